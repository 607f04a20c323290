/*
 * Gathers typed access to stored preferences, Base64, Triple DES, a byte substitution, framing for
 * HTTP, and the copying of role, weapon and item data into PlayerDataManager. EncryptString3DES
 * ciphers and then encodes as Base64, DecryptString3DES goes the other way, and both share
 * Run3DES; their failures come back as text in Result. HttpCrypt::Encrypt leaves its frame in
 * state of the current context, where LastFrame reads it.
 */
#include "profile/archive_data.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>

#include "engine/context.h"
#include "engine/prefs.h"
#include "framework/core/crc16.h"
#include "profile/player_data_manager.h"
#include "profile/pref_keys.h"

using engine::Prefs;

// ---- ArchiveData ----

ArchiveData& ArchiveData::GetInstance() { return engine::Slot<ArchiveData>(); }
std::string ArchiveData::GetLocalArchiveData(std::string_view key, std::string_view d) {
  return Prefs::HasKey(key) ? Prefs::GetString(key, d) : std::string(d);
}
std::int32_t ArchiveData::GetLocalArchiveData(std::string_view key, std::int32_t d) { return Prefs::GetInt(key, d); }
float ArchiveData::GetLocalArchiveData(std::string_view key, float d) { return Prefs::GetFloat(key, d); }
void ArchiveData::SetLocalArchiveData(std::string_view key, std::string_view v) { Prefs::SetString(key, v); }
void ArchiveData::SetLocalArchiveData(std::string_view key, std::int32_t v) { Prefs::SetInt(key, v); }
void ArchiveData::SetLocalArchiveData(std::string_view key, float v) { Prefs::SetFloat(key, v); }
void ArchiveData::DeletePrefsValue(std::string_view key) { Prefs::DeleteKey(key); }
std::int32_t ArchiveData::GetIsCostMoney() { return Prefs::GetInt(prefkeys::kIsCostMoney, 0); }
void ArchiveData::SetIsCostMoney(std::int32_t value) { Prefs::SetInt(prefkeys::kIsCostMoney, value); }

// ---- Base64 ----

namespace {
constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int B64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

std::string OpenSslError(std::string_view what) {
  std::string text(what);
  // Takes the oldest queued error; clearing the queue afterwards keeps leftovers out of the next
  // message.
  unsigned long code = ERR_get_error();
  if (code != 0) {
    char buf[256];
    ERR_error_string_n(code, buf, sizeof buf);
    text += ": ";
    text += buf;
  }
  ERR_clear_error();
  return text;
}

using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

EncryptHelper::Result Run3DES(std::string_view input, std::string_view keyB64, bool encrypt) {
  EncryptHelper::Result r;
  auto key = EncryptHelper::Base64Decode(keyB64);
  if (!key) {
    r.error = "the key is not Base64";
    return r;
  }
  const EVP_CIPHER* cipher = nullptr;
  // The decoded length picks the form: 24 bytes are three DES keys, 16 are two, with the first
  // used again as the third.
  if (key->size() == 24) cipher = EVP_des_ede3_ecb();
  else if (key->size() == 16) cipher = EVP_des_ede_ecb();
  else {
    r.error = "the key is " + std::to_string(key->size()) + " bytes; Triple DES takes 16 or 24";
    return r;
  }
  CtxPtr ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx) {
    r.error = OpenSslError("no cipher context");
    return r;
  }
  if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, reinterpret_cast<const unsigned char*>(key->data()), nullptr,
                        encrypt ? 1 : 0) != 1) {
    r.error = OpenSslError("cipher set-up failed");
    return r;
  }
  EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
  // Padding rounds up to the next full block of 8. Encrypting 13 bytes, the buffer holds 29, the
  // update writes 8, the final step 8 more, and the resize below cuts it to 16.
  std::string out(input.size() + 16, '\0');
  int n1 = 0, n2 = 0;
  if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n1,
                       reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(input.size())) != 1) {
    r.error = OpenSslError("cipher failed");
    return r;
  }
  // The last block is held back until this call. When decrypting, its padding is checked here, so
  // a wrong key usually shows at this point and not earlier.
  if (EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) != 1) {
    r.error = OpenSslError(encrypt ? "cipher failed" : "bad padding or wrong key");
    return r;
  }
  out.resize(static_cast<size_t>(n1 + n2));
  r.value = std::move(out);
  return r;
}
}  // namespace

std::string EncryptHelper::Base64Encode(std::string_view bytes) {
  std::string out;
  size_t i = 0;
  // Written as i + 2 so that a size below 2 does not wrap around in unsigned arithmetic.
  for (; i + 2 < bytes.size(); i += 3) {
    // Without the casts a byte above 127 could be a negative char and set bits of its neighbours.
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += kB64[(v >> 18) & 63];
    out += kB64[(v >> 12) & 63];
    out += kB64[(v >> 6) & 63];
    out += kB64[v & 63];
  }
  size_t rest = bytes.size() - i;
  // One byte left gives two digits and "==", two bytes give three digits and '='; the missing low
  // bits are zero: "M" becomes "TQ==", "Ma" becomes "TWE=".
  if (rest == 1) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += kB64[(v >> 18) & 63];
    out += kB64[(v >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += kB64[(v >> 18) & 63];
    out += kB64[(v >> 12) & 63];
    out += kB64[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

std::optional<std::string> EncryptHelper::Base64Decode(std::string_view text) {
  // Canonical text only: whole groups of four, padding only at the very end.
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < text.size(); i += 4) {
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      char c = text[i + static_cast<size_t>(k)];
      // Padding can stand just in the third and fourth place of the last group; its value 0 keeps
      // the bit layout intact.
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        v[k] = 0;
        ++pad;
        continue;
      }
      if (pad > 0) return std::nullopt;  // data after padding
      v[k] = B64Value(c);
      if (v[k] < 0) return std::nullopt;
    }
    unsigned bits = (static_cast<unsigned>(v[0]) << 18) | (static_cast<unsigned>(v[1]) << 12) |
                    (static_cast<unsigned>(v[2]) << 6) | static_cast<unsigned>(v[3]);
    // The bits below the last whole byte must be zero: "QR==" is not "QQ==".
    if ((pad == 1 && (bits & 0xFF) != 0) || (pad == 2 && (bits & 0xFFFF) != 0)) return std::nullopt;
    // "QQ==" gives the bits 0x410000 and two pads, so one byte comes out, 'A'.
    out += static_cast<char>((bits >> 16) & 255);
    if (pad < 2) out += static_cast<char>((bits >> 8) & 255);
    if (pad < 1) out += static_cast<char>(bits & 255);
  }
  return out;
}

EncryptHelper::Result EncryptHelper::EncryptString3DES(std::string_view value, std::string_view key,
                                                       std::string_view) {
  auto r = Run3DES(value, key, true);
  if (r.value) r.value = Base64Encode(*r.value);
  else r.error = "Error in Encrypting " + r.error;
  return r;
}

EncryptHelper::Result EncryptHelper::DecryptString3DES(std::string_view value, std::string_view key,
                                                       std::string_view) {
  auto bytes = Base64Decode(value);
  if (!bytes) {
    Result r;
    r.error = "Error in Decrypting the input is not Base64";
    return r;
  }
  auto r = Run3DES(*bytes, key, false);
  if (!r.value) r.error = "Error in Decrypting " + r.error;
  return r;
}

// ---- SampleCrypt ----

const std::array<std::uint8_t, 256>& SampleCrypt::EncodeTable() {
  static const auto table = [] {
    std::array<std::uint8_t, 256> t{};
    // An odd multiplier makes this a permutation of 0 to 255, so no two bytes share a code and
    // DecodeTable can invert it. 0 maps to 89, and 1 to 167 + 89 = 256, which wraps to 0.
    for (unsigned i = 0; i < 256; ++i) t[i] = static_cast<std::uint8_t>((i * 167u + 89u) & 255u);
    return t;
  }();
  return table;
}
const std::array<std::uint8_t, 256>& SampleCrypt::DecodeTable() {
  static const auto table = [] {
    std::array<std::uint8_t, 256> t{};
    const auto& e = EncodeTable();
    // The inverse: with the values above, t[89] is 0 and t[0] is 1.
    for (unsigned i = 0; i < 256; ++i) t[e[i]] = static_cast<std::uint8_t>(i);
    return t;
  }();
  return table;
}
std::string SampleCrypt::Encode(std::string_view chars) {
  std::string out(chars);
  for (auto& c : out) c = static_cast<char>(EncodeTable()[static_cast<unsigned char>(c)]);
  return out;
}
std::string SampleCrypt::Decode(std::string_view chars) {
  std::string out(chars);
  for (auto& c : out) c = static_cast<char>(DecodeTable()[static_cast<unsigned char>(c)]);
  return out;
}
int SampleCrypt::Encode(char*, int) { return 0; }
int SampleCrypt::Decode(char*, int) { return 0; }

// ---- HttpCrypt ----

namespace {
// The frame of the current context's last Encrypt.
struct HttpFrame {
  std::vector<char> bytes;
};
std::vector<char>& Frame() { return engine::Slot<HttpFrame>().bytes; }
}  // namespace

// The reference stays tied to the context's buffer: it is empty before the first accepted Encrypt,
// and the next one overwrites it.
const std::vector<char>& HttpCrypt::LastFrame() { return Frame(); }

bool HttpCrypt::Encrypt(const char* inbuf, int inlen, char*, int*) {
  // The payload and its two CRC bytes must fit in half of kWorkSize. A refused call leaves the
  // previous frame as it was.
  if (!inbuf || inlen < 0 || inlen > kWorkSize / 2 - 2) return false;
  std::vector<char>& buf = Frame();
  // The whole buffer is zeroed, so no tail of a longer earlier frame remains; its size is
  // kWorkSize, not the payload's length.
  buf.assign(kWorkSize, '\0');
  std::uint16_t crc = CRC16::CalcCRC16(std::string_view(inbuf, static_cast<size_t>(inlen)), inlen);
  // High byte first: a CRC of 0x1234 is stored as 0x12, 0x34, and the payload follows at offset 2.
  buf[0] = static_cast<char>((crc >> 8) & 0xFF);
  buf[1] = static_cast<char>(crc & 0xFF);
  mem_copy(buf.data(), 2, inbuf, 0, inlen);
  SampleCrypt::Encode(buf.data(), inlen + 2);
  return false;
}
bool HttpCrypt::Decrypt(const char*, int, char*, int*) { return false; }
bool HttpCrypt::EncodeBase16(const char*, int, char*, int*) { return false; }
int HttpCrypt::Digit(char) { return 0; }
void HttpCrypt::mem_copy(char* dst, int dstOffset, const char* src, int srcOffset, int len) {
  for (int i = 0; i < len; ++i) dst[dstOffset + i] = src[srcOffset + i];
}

// ---- GameDataHandle ----

GameDataHandle& GameDataHandle::GetInstance() { return engine::Slot<GameDataHandle>(); }
void GameDataHandle::SetPlayerData(const GameDefine::P_RoleData& role) {
  // A role with id 0 is ignored, so the current data stays.
  if (role.m_UniqueID != 0) PlayerDataManager::GetInstance().SetPlayerData(role);
}
// An empty list changes nothing. Otherwise slots are replaced from the front up to the shorter
// length, so slots beyond the given weapons keep their contents.
void GameDataHandle::SetPlayerWeaponPackageData(const std::vector<GameDefine::P_WeaponData>& weapons) {
  if (weapons.empty()) return;
  auto& slots = PlayerDataManager::GetInstance().P_weaponData;
  for (size_t i = 0; i < slots.size() && i < weapons.size(); ++i) slots[i] = weapons[i];
}
void GameDataHandle::SetPlayerItemData(const std::vector<GameDefine::P_ItemData>& items) {
  if (items.empty()) return;
  // A reference, so the loop writes into the manager's own slots; surplus items are dropped.
  auto& slots = PlayerDataManager::GetInstance().P_itemData;
  for (size_t i = 0; i < slots.size() && i < items.size(); ++i) slots[i] = items[i];
}
