#pragma once
// Arrays in stored preferences as text: numbers and flags joined with "|",
// texts with a chosen separator (a line feed by default). An empty array is
// never written. Numbers use one invariant form ("C" locale, shortest round trip).
//
// A stored text with a part that does not convert (hand-edited, truncated) does
// not stop the reader: the read answers the array of the parts before it and logs
// an error naming the key.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

class SaveUtilty {
 public:
  static bool SetIntArray(std::string_view key, const std::vector<std::int32_t>& values);
  static bool SetFloatArray(std::string_view key, const std::vector<float>& values);
  static bool SetBoolArray(std::string_view key, const std::vector<bool>& values);
  static std::vector<std::int32_t> GetIntArray(std::string_view key);
  static std::vector<float> GetFloatArray(std::string_view key);
  static std::vector<bool> GetBoolArray(std::string_view key);
  static std::vector<std::int32_t> GetIntArray(std::string_view key, std::int32_t defaultValue, int defaultSize);
  static std::vector<float> GetFloatArray(std::string_view key, float defaultValue, int defaultSize);
  static std::vector<bool> GetBoolArray(std::string_view key, bool defaultValue, int defaultSize);

  static bool SetStringArray(std::string_view key, char separator, const std::vector<std::string>& texts);
  static bool SetStringArray(std::string_view key, const std::vector<std::string>& texts);
  static std::vector<std::string> GetStringArray(std::string_view key, char separator);
  static std::vector<std::string> GetStringArray(std::string_view key);
  static std::vector<std::string> GetStringArray(std::string_view key, char separator, std::string_view defaultValue,
                                                 int defaultSize);
  static std::vector<std::string> GetStringArray(std::string_view key, std::string_view defaultValue, int defaultSize);

  static bool SetVector3(std::string_view key, const glm::vec3& vector);
  static glm::vec3 GetVector3(std::string_view key);

  // Text forms shared with other readers.
  static std::string FloatText(float value);
  static std::vector<std::string> Split(std::string_view text, char separator);
};

// year * 10000 + day of year (1..366) of the local date of engine::Clock.
std::int32_t DayStamp();
std::int32_t DayStampOf(int year, int dayOfYear);

namespace profile {
// Percent-encoding of every byte outside A-Z a-z 0-9 - _ . ~ (UTF-8 bytes as %XX).
std::string UrlEscape(std::string_view text);
// The reverse; a malformed escape is kept as it stands.
std::string UrlUnescape(std::string_view text);
}  // namespace profile
