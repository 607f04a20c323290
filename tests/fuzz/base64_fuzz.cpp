// Fuzz target for Base64: a text that decodes is the one canonical encoding of
// its bytes, and any bytes encode to a text that decodes back to them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "profile/archive_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (auto bytes = EncryptHelper::Base64Decode(input)) {
    if (EncryptHelper::Base64Encode(*bytes) != input) std::abort();
  }
  const std::string text = EncryptHelper::Base64Encode(input);
  if (text.size() != (size + 2) / 3 * 4) std::abort();
  auto back = EncryptHelper::Base64Decode(text);
  if (!back || *back != input) std::abort();
  return 0;
}
