#pragma once
// Small persistence helpers beside the save manager: direct preference access
// (ArchiveData), the Triple-DES text cipher (EncryptHelper), the byte
// substitution cipher (SampleCrypt), the request frame (HttpCrypt) and the
// profile setters of GameDataHandle.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data/game_define.h"

class ArchiveData {
 public:
  static ArchiveData& GetInstance();

  std::string GetLocalArchiveData(std::string_view key, std::string_view defaultValue);
  std::int32_t GetLocalArchiveData(std::string_view key, std::int32_t defaultValue);
  float GetLocalArchiveData(std::string_view key, float defaultValue);
  void SetLocalArchiveData(std::string_view key, std::string_view value);
  void SetLocalArchiveData(std::string_view key, std::int32_t value);
  void SetLocalArchiveData(std::string_view key, float value);
  void DeletePrefsValue(std::string_view key);

  // "IsCostMoney": 1 once a purchase was completed.
  std::int32_t GetIsCostMoney();
  void SetIsCostMoney(std::int32_t value);
};

// Triple DES (ECB, PKCS #7 padding) over Base64 texts. A failure is answered as
// a failure with its reason, never as a text that looks like a result.
class EncryptHelper {
 public:
  struct Result {
    std::optional<std::string> value;  // set on success
    std::string error;                 // the reason on failure
    explicit operator bool() const { return value.has_value(); }
  };

  // The UTF-8 bytes of value encrypted under the key (Base64 of 16 or 24 bytes),
  // as Base64. iv has no effect in ECB mode.
  static Result EncryptString3DES(std::string_view value, std::string_view key, std::string_view iv = {});
  // Base64 in, UTF-8 text out.
  static Result DecryptString3DES(std::string_view value, std::string_view key, std::string_view iv = {});

  static std::string Base64Encode(std::string_view bytes);
  // None when the text is not canonical Base64.
  static std::optional<std::string> Base64Decode(std::string_view text);
};

// Byte-for-byte substitution through two fixed tables (inverse of each other).
class SampleCrypt {
 public:
  static const std::array<std::uint8_t, 256>& EncodeTable();
  static const std::array<std::uint8_t, 256>& DecodeTable();
  static std::string Encode(std::string_view chars);
  static std::string Decode(std::string_view chars);
  // In place forms: answer 0 and change nothing.
  static int Encode(char* buf, int len);
  static int Decode(char* buf, int len);
};

class HttpCrypt {
 public:
  static constexpr int kWorkSize = 16384;
  // Builds the frame (CRC-16 high byte, low byte, then the input) when
  // inlen + 2 <= kWorkSize / 2. Always answers false; outbuf is not written.
  static bool Encrypt(const char* inbuf, int inlen, char* outbuf, int* outlen);
  static bool Decrypt(const char* inbuf, int inlen, char* outbuf, int* outlen);
  static bool EncodeBase16(const char* inbuf, int inlen, char* outbuf, int* outlen);
  static int Digit(char c);
  static void mem_copy(char* dst, int dstOffset, const char* src, int srcOffset, int len);
  // The frame of the last Encrypt in the current context (for inspection).
  static const std::vector<char>& LastFrame();
};

class GameDataHandle {
 public:
  static GameDataHandle& GetInstance();
  // Hands a role record with a unique id to the profile.
  void SetPlayerData(const GameDefine::P_RoleData& role);
  void SavePlayerData(const GameDefine::P_RoleData&) {}
  void SetPlayerWeaponPackageData(const std::vector<GameDefine::P_WeaponData>& weapons);
  void SetPlayerItemData(const std::vector<GameDefine::P_ItemData>& items);
};
