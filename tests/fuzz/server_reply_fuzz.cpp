// Fuzz target for the game-server replies: the activity list (inflate, then
// JSON with the reward rule) and the gift-code reply. Whatever the bytes, a
// read either fails whole or gives elements whose rewards are all grantable
// and whose ratios lie in range. The first byte picks the reading.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/zlib_stream.h"
#include "meta/cd_key_manager.h"
#include "meta/http_utility.h"

namespace {
void CheckRewards(const std::vector<GameDefine::ObjectInfo>& rewards) {
  for (const auto& r : rewards)
    if (!activity::IsValidReward(r)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::vector<std::int32_t> counts{2, 2, 1, 0, 1, 2, 1, 1};
  std::string error;
  switch (data[0] % 3) {
    case 0: {  // raw bytes, as the server sent them
      auto acts = activity::ReadActivityReply(input, activity::BodyForm::ZlibOrPlain, counts, &error);
      if (!acts && error.empty()) std::abort();
      if (acts) {
        if (acts->size() > counts.size()) std::abort();
        for (const auto& a : *acts) {
          if (a.m_dropRatio < activity::kMinRatio || a.m_dropRatio > activity::kMaxRatio) std::abort();
          for (const auto& [n, list] : a.m_rewards) CheckRewards(list);
        }
      }
      break;
    }
    case 1: {  // the bytes as the JSON text inside a valid stream
      auto plain = activity::ReadActivityReply(input, activity::BodyForm::ZlibOrPlain, counts, &error);
      auto packed = activity::ReadActivityReply(engine::Deflate(input), activity::BodyForm::Zlib, counts, &error);
      if (!engine::LooksLikeZlib(input) && plain.has_value() != packed.has_value()) std::abort();
      break;
    }
    default: {
      auto reply = giftcode::ReadReply(input, &error);
      if (reply && reply->code == 0) CheckRewards(reply->rewards);
      break;
    }
  }
  return 0;
}
