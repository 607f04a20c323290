// Fuzz target for the profile ciphers. The first byte picks a key of 16 or 24
// bytes from the input, the rest is the text: Triple DES under any key gives
// the text back, and decrypting arbitrary input answers a text or a failure;
// the substitution tables invert each other; the request frame holds the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/context.h"
#include "profile/archive_data.h"

namespace {
// 24 bytes "0123456789abcdefghijklmn" as Base64.
constexpr std::string_view kKey = "MDEyMzQ1Njc4OWFiY2RlZmdoaWprbG1u";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  auto decrypted = EncryptHelper::DecryptString3DES(input, kKey);
  if (!decrypted && decrypted.error.rfind("Error in Decrypting ", 0) != 0) std::abort();

  if (size == 0) return 0;
  const size_t keyLength = (data[0] & 1) ? 24 : 16;
  if (size < 1 + keyLength) return 0;
  const std::string key = EncryptHelper::Base64Encode(input.substr(1, keyLength));
  const std::string_view text = input.substr(1 + keyLength);

  auto encrypted = EncryptHelper::EncryptString3DES(text, key);
  if (!encrypted) std::abort();
  auto back = EncryptHelper::DecryptString3DES(*encrypted.value, key);
  if (!back || *back.value != text) std::abort();
  (void)EncryptHelper::DecryptString3DES(text, key);

  if (SampleCrypt::Decode(SampleCrypt::Encode(text)) != text) std::abort();

  engine::Context context;  // holds the last frame
  char out[4] = {};
  int outLength = 0;
  if (HttpCrypt::Encrypt(text.data(), static_cast<int>(text.size()), out, &outLength)) std::abort();
  const auto& frame = HttpCrypt::LastFrame();
  if (text.size() + 2 <= size_t(HttpCrypt::kWorkSize) / 2 &&
      (frame.size() != size_t(HttpCrypt::kWorkSize) || std::string_view(frame.data() + 2, text.size()) != text))
    std::abort();
  return 0;
}
