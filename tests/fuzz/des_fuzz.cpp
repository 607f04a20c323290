// Fuzz target for the framework's DES and Base64 helpers: a text that
// decrypts is the one canonical Base64 of its cipher text (strict, like the
// archive's Base64), and any text encrypts to one that decrypts back to it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/context.h"
#include "framework/core/util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Context context;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view kKey = "12345678";
  if (auto plain = Util::DecryptDES(input, kKey)) {
    if (Util::EncryptDES(*plain, kKey) != input) std::abort();
  }
  if (auto bytes = Util::Decrypt(input, kKey)) {
    if (Util::Encrypt(*bytes, kKey) != input) std::abort();
  }
  auto text = Util::EncryptDES(input, kKey);
  if (!text) std::abort();
  auto back = Util::DecryptDES(*text, kKey);
  if (!back || *back != input) std::abort();
  return 0;
}
