/*
 * Support code in three groups: MD5 digests, a DES cipher with a Base64 form, and splitting and
 * joining of delimited text, beside a few device queries. Encryption and decryption share one
 * routine, which reads the initialisation vector from DesSettings at each call, so data reads back
 * only under the key bytes and vector it was written with. Failures in the cipher and in strict
 * parsing come back as an empty optional, and the text forms are thin layers over the byte forms.
 */
#include "framework/core/util.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <charconv>
#include <istream>
#include <memory>

#include "engine/context.h"
#include "engine/device.h"
#include "engine/files.h"

namespace {

// High half of each byte first: 0x3f gives "3f".
std::string Hex(const unsigned char* data, size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
using Cipher = std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)>;
using LibCtx = std::unique_ptr<OSSL_LIB_CTX, decltype(&OSSL_LIB_CTX_free)>;
using Provider = std::unique_ptr<OSSL_PROVIDER, decltype(&OSSL_PROVIDER_unload)>;

// Single DES lives in OpenSSL's legacy provider, loaded into a library
// context of its own for the one operation.
struct DesLibrary {
  // Member order matters: each initialiser uses the one before, and destruction runs backwards, so
  // the cipher goes before its provider and the provider before the library context. A failed step
  // leaves null, which the later ones pass on, so testing `cipher` covers all three.
  LibCtx lib{OSSL_LIB_CTX_new(), OSSL_LIB_CTX_free};
  Provider legacy{lib ? OSSL_PROVIDER_load(lib.get(), "legacy") : nullptr, OSSL_PROVIDER_unload};
  Cipher cipher{legacy ? EVP_CIPHER_fetch(lib.get(), "DES-CBC", nullptr) : nullptr, EVP_CIPHER_free};
};

std::optional<std::string> Des(std::string_view in, std::string_view key, bool encrypt) {
  const std::string& iv = DesSettings::Instance().iv;
  // Only the first 8 key bytes take part, so longer keys that agree in them are equivalent. The
  // vector is replaceable at run time, hence its length check before OpenSSL reads 8 bytes from
  // it.
  if (key.size() < 8 || iv.size() != 8) return std::nullopt;
  DesLibrary des;
  CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!des.cipher || !ctx) return std::nullopt;
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
  if (EVP_CipherInit_ex2(ctx.get(), des.cipher.get(), k, v, encrypt ? 1 : 0, nullptr) != 1) return std::nullopt;
  // Padding adds 1 to 8 bytes, so the output is at most one 8-byte block longer than the input: 5
  // bytes become 8, and 8 become 16. The extra 16 covers that.
  std::string out(in.size() + 16, '\0');
  int n = 0, tail = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(in.data()),
                       static_cast<int>(in.size())) != 1)
    return std::nullopt;
  // Writes behind the n bytes already produced. When decrypting, this step checks and strips the
  // padding, so a wrong key or a damaged ending usually fails here.
  if (EVP_CipherFinal_ex(ctx.get(), o + n, &tail) != 1) return std::nullopt;
  out.resize(static_cast<size_t>(n + tail));
  return out;
}

std::string Base64(std::string_view bytes) {
  // The extra byte is for the terminating NUL that EVP_EncodeBlock writes but does not count. For
  // 5 bytes the buffer is 4 * 2 + 1 = 9 and n is 8, so the resize drops the NUL.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::optional<std::string> FromBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  size_t size = static_cast<size_t>(n);
  // EVP_DecodeBlock counts padding as decoded zero bytes. "TQ==" yields n = 3, and its two "="
  // bring the size down to 1, the byte "M". "TR==" decodes to the same byte but encodes back as
  // "TQ==", so the comparison below refuses it.
  for (size_t i = text.size(); i > 0 && text[i - 1] == '=' && size > 0; --i) --size;
  out.resize(size);
  // Strict: only the one canonical text of its bytes (no blanks, no stray
  // padding or trailing bits) is read.
  if (Base64(out) != text) return std::nullopt;
  return out;
}

}  // namespace

DesSettings& DesSettings::Instance() { return engine::Slot<DesSettings>(); }

bool Util::NetAvailable() {
  return engine::Device::internetReachability() != engine::NetworkReachability::NotReachable;
}
bool Util::IsWifi() {
  return engine::Device::internetReachability() == engine::NetworkReachability::ViaLocalAreaNetwork;
}
std::string Util::DeviceID() { return engine::Device::uniqueIdentifier(); }

std::string Util::MD5_bytes(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &n, EVP_md5(), nullptr);
  return Hex(digest, n);
}
std::string Util::MD5(std::string_view text) { return MD5_bytes(text); }
std::optional<std::string> Util::MD5File(const std::filesystem::path& path) {
  std::optional<std::string> content = engine::ReadFile(path);
  if (!content) return std::nullopt;
  return MD5_bytes(*content);
}
std::string Util::MD5_16bit(std::string_view text) { return MD5(text).substr(8, 16); }

std::optional<std::string> Util::MD5_Stream(std::istream& stream) {
  if (!stream) return std::nullopt;  // e.g. a file that did not open
  using DigestCtx = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;
  DigestCtx ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) return std::nullopt;
  char buffer[8192];
  // The last, partial read sets the fail state yet still delivers bytes, which gcount reveals.
  // 10000 bytes arrive as 8192 and then 1808, and the next read delivers 0 and ends the loop.
  while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
    if (EVP_DigestUpdate(ctx.get(), buffer, size_t(stream.gcount())) != 1) return std::nullopt;
  }
  // Reaching the end sets eof and fail but not bad, so this singles out a real read error, where
  // the digest would cover only part of the data.
  if (stream.bad()) return std::nullopt;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest, &n) != 1) return std::nullopt;
  return Hex(digest, n);
}

std::optional<std::string> Util::Encrypt(std::string_view bytes, std::string_view key) { return Des(bytes, key, true); }
std::optional<std::string> Util::Decrypt(std::string_view bytes, std::string_view key) {
  return Des(bytes, key, false);
}
std::optional<std::string> Util::EncryptDES(std::string_view text, std::string_view key) {
  std::optional<std::string> bytes = Encrypt(text, key);
  if (!bytes) return std::nullopt;
  return Base64(*bytes);
}
// Undoes EncryptDES in reverse order: Base64 first, then the cipher. Text that is not canonical
// Base64 is refused before any decryption.
std::optional<std::string> Util::DecryptDES(std::string_view base64, std::string_view key) {
  std::optional<std::string> bytes = FromBase64(base64);
  if (!bytes) return std::nullopt;
  return Decrypt(*bytes, key);
}

std::vector<std::string> Util::GetAllMatchedItems(std::string_view text, std::string_view begin,
                                                  std::string_view end) {
  std::vector<std::string> items;
  // Two empty markers would match forever without moving on.
  if (begin.empty() || end.empty()) return items;
  size_t at = 0;
  while ((at = text.find(begin, at)) != std::string_view::npos) {
    const size_t from = at + begin.size();
    const size_t to = text.find(end, from);
    if (to == std::string_view::npos) break;
    items.emplace_back(text.substr(from, to - from));
    // Searching resumes after the end marker, so one marker cannot close an item and open the
    // next: with "|" as both, "|a|b|c|" gives "a" and "c". A begin without a later end stops the
    // search.
    at = to + end.size();
  }
  return items;
}

std::string Util::Match(std::string_view text, std::string_view begin, std::string_view end) {
  std::vector<std::string> items = GetAllMatchedItems(text, begin, end);
  return items.empty() ? std::string() : items.front();
}

std::vector<std::string> Util::Split(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  // An empty separator would be found at `from` each time and never advance, so the text stays
  // whole.
  if (separator.empty()) {
    parts.emplace_back(text);
    return parts;
  }
  size_t from = 0;
  for (size_t at; (at = text.find(separator, from)) != std::string_view::npos; from = at + separator.size())
    parts.emplace_back(text.substr(from, at - from));
  // The rest after the last separator is added even when empty, so the result has at least one
  // part: "a|" gives "a" and "", and "" gives one empty part.
  parts.emplace_back(text.substr(from));
  return parts;
}

std::optional<std::vector<int>> Util::SplitToInts(std::string_view text, std::string_view separator) {
  std::vector<int> values;
  for (const std::string& part : Split(text, separator)) {
    int v = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    // The whole part must be consumed, so "2x", " 2" and "+2" are refused, as are values outside
    // int. Empty text is one empty part and therefore gives none, not an empty list.
    if (ec != std::errc() || end != part.data() + part.size() || part.empty()) return std::nullopt;
    values.push_back(v);
  }
  return values;
}

std::map<std::string, std::string> Util::SplitToDict(std::string_view text, std::string_view separator,
                                                     std::string_view keySeparator) {
  std::map<std::string, std::string> dict;
  if (text.empty()) return dict;
  for (const std::string& entry : Split(text, separator)) {
    const size_t at = keySeparator.empty() ? std::string::npos : entry.find(keySeparator);
    if (at == std::string::npos) continue;
    // Splits at the first key separator only: "a:b:c" stores "b:c" under "a". A repeated key keeps
    // its last value.
    dict[entry.substr(0, at)] = entry.substr(at + keySeparator.size());
  }
  return dict;
}

std::string Util::DictToSplitStr(const std::map<std::string, std::string>& dict, std::string_view separator,
                                 std::string_view keySeparator) {
  std::string out;
  // The map iterates in key order, so "b:2|a:1" read by SplitToDict comes back as "a:1|b:2".
  // Nothing is escaped: to read back the same, keys must contain neither separator and values must
  // not contain the entry separator.
  for (const auto& [key, value] : dict) {
    if (!out.empty()) out += separator;
    out += key;
    out += keySeparator;
    out += value;
  }
  return out;
}
