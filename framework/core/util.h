#pragma once
// Shared support operations: network and device facts, MD5 digests, the DES
// text cipher, byte copies of plain records and text splitting.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The DES initialisation vector of this context (8 bytes); starts at the
// shipped value and may be replaced by the running code.
struct DesSettings {
  static constexpr uint8_t kDefaultIv[8] = {0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF};
  std::string iv{reinterpret_cast<const char*>(kDefaultIv), 8};
  static DesSettings& Instance();
};

class Util {
 public:
  // Any network reachable; reachable through the local network.
  static bool NetAvailable();
  static bool IsWifi();
  static std::string DeviceID();

  // MD5 digests as 32 lower-case hex digits.
  static std::string MD5(std::string_view text);
  static std::string MD5_bytes(std::string_view bytes);
  // None when the file cannot be read.
  static std::optional<std::string> MD5File(const std::filesystem::path& path);
  // The middle 16 digits (8 to 23) of MD5.
  static std::string MD5_16bit(std::string_view text);

  // DES (CBC, PKCS #7 padding) under the first 8 bytes of key (a shorter key
  // is refused) and the context's initialisation vector. Bytes in and out;
  // none on any failure.
  static std::optional<std::string> Encrypt(std::string_view bytes, std::string_view key);
  static std::optional<std::string> Decrypt(std::string_view bytes, std::string_view key);
  // Text in, Base64 out, and back.
  static std::optional<std::string> EncryptDES(std::string_view text, std::string_view key);
  static std::optional<std::string> DecryptDES(std::string_view base64, std::string_view key);

  // The bytes of a plain record, and a record from exactly that many bytes.
  template <class T>
  static std::string StructToBytes(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::string(reinterpret_cast<const char*>(&value), sizeof(T));
  }
  template <class T>
  static std::optional<T> BytesToStruct(std::string_view bytes) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_default_constructible_v<T>);
    if (bytes.size() != sizeof(T)) return std::nullopt;
    T value;
    std::memcpy(&value, bytes.data(), sizeof(T));
    return value;
  }

  // Every text between `begin` and the next `end` after it, in order.
  static std::vector<std::string> GetAllMatchedItems(std::string_view text, std::string_view begin,
                                                     std::string_view end);
  // The first such text, or the empty text.
  static std::string Match(std::string_view text, std::string_view begin, std::string_view end);
  // Parts between separators (empty parts kept).
  static std::vector<std::string> Split(std::string_view text, std::string_view separator = "|");
  // Parts parsed as integers; none when a part is not one.
  static std::optional<std::vector<int>> SplitToInts(std::string_view text, std::string_view separator = "|");
  // "k1:v1|k2:v2" to a map (an entry without its key separator is skipped) and back.
  static std::map<std::string, std::string> SplitToDict(std::string_view text, std::string_view separator = "|",
                                                        std::string_view keySeparator = ":");
  static std::string DictToSplitStr(const std::map<std::string, std::string>& dict,
                                    std::string_view separator = "|", std::string_view keySeparator = ":");
};
