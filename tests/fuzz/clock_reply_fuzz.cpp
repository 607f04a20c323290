// Fuzz target for the clock replies of the date server and the game server:
// any body is refused or read as a valid date, never a crash or an overflow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/clock.h"
#include "engine/context.h"
#include "meta/http_utility.h"
#include "meta/net_time.h"

namespace {
void CheckDate(const engine::DateTime& t) {
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
      t.minute > 59 || t.second < 0 || t.second > 60)
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Context context;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  if (auto t = ParseDateServerReply(body)) CheckDate(*t);
  if (auto t = HttpUtility::StrToDateTime(body)) CheckDate(*t);
  return 0;
}
