// Fuzz target for stored preference value strings (arrays, vectors, escaped
// texts): any stored text reads without a crash, and what it reads as is
// written back and read again unchanged.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "profile/save_utilty.h"

// Stores the raw input under "k" and lets each typed reader parse that same text. Values read back
// are written under the separate keys "i", "b" and "f", so "k" still holds the input for the
// readers that follow. Array, escape or compare mismatches abort; the later string, default-sized
// and vector reads only have to return.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Context context;
  engine::Log::SetEcho(false);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::Prefs::SetString("k", text);

  const auto ints = SaveUtilty::GetIntArray("k");
  if (!ints.empty() && (!SaveUtilty::SetIntArray("i", ints) || SaveUtilty::GetIntArray("i") != ints)) std::abort();
  const auto bools = SaveUtilty::GetBoolArray("k");
  if (!bools.empty() && (!SaveUtilty::SetBoolArray("b", bools) || SaveUtilty::GetBoolArray("b") != bools))
    std::abort();
  const auto floats = SaveUtilty::GetFloatArray("k");
  if (!floats.empty()) {
    SaveUtilty::SetFloatArray("f", floats);
    const auto back = SaveUtilty::GetFloatArray("f");
    if (back.size() != floats.size()) std::abort();
    // NaN differs from itself under ==, so a pair of NaNs counts as equal here.
    for (size_t i = 0; i < back.size(); ++i)
      if (!(back[i] == floats[i] || (std::isnan(back[i]) && std::isnan(floats[i])))) std::abort();
  }
  const auto texts = SaveUtilty::GetStringArray("k", '|');
  (void)SaveUtilty::GetStringArray("k");
  (void)SaveUtilty::GetIntArray("k", 7, 3);
  (void)SaveUtilty::GetVector3("k");
  (void)texts;
  // The input need not be in escaped form, so the round trip starts from its unescaped value.
  const std::string unescaped = profile::UrlUnescape(text);
  if (profile::UrlUnescape(profile::UrlEscape(unescaped)) != unescaped) std::abort();
  return 0;
}
