/*
 * Turns typed arrays into one preference string and back, and supplies the date stamp and
 * percent-encoding helpers. Writers join their elements and store the text under a single key,
 * refusing an empty array before the store is touched. Readers check that the key exists, split
 * the text, and convert each part with the ParsePart overload for the element type. Text arrays
 * skip that conversion, so their parts come back exactly as split. A three-float vector travels
 * through the float array path.
 */
#include "profile/save_utilty.h"

#include <charconv>
#include <cstdio>

#include "engine/clock.h"
#include "engine/prefs.h"
#include "engine/logger.h"

namespace {

// Floats go through FloatText because std::to_string would give a fixed six decimals and lose
// precision.
template <class T>
std::string JoinNumbers(const std::vector<T>& values) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += '|';
    if constexpr (std::is_same_v<T, float>) {
      out += SaveUtilty::FloatText(values[i]);
    } else {
      out += std::to_string(values[i]);
    }
  }
  return out;
}

// The whole trimmed part must be a number, so "12x" fails. A false result can still have changed
// out, here to 12, so callers must not use it then.
bool ParsePart(std::string_view s, std::int32_t& out) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  // std::from_chars rejects a leading plus sign, so one is removed first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}
bool ParsePart(std::string_view s, float& out) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}
// Letter case is ignored, so the "True" that SetBoolArray writes matches. Unlike the number
// overloads this one trims nothing, and " true" fails.
bool ParsePart(std::string_view s, bool& out) {
  auto lower = [](std::string_view t) {
    std::string l(t);
    for (auto& c : l) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return l;
  };
  std::string l = lower(s);
  if (l == "true") { out = true; return true; }
  if (l == "false") { out = false; return true; }
  return false;
}

// Stops at the first bad part: "3|x|5" gives {3}. A key holding an empty text splits into one
// empty part, which fails for numbers and flags alike, giving an empty array and a logged error.
template <class T>
std::vector<T> ReadArray(std::string_view key) {
  std::vector<T> out;
  if (!engine::Prefs::HasKey(key)) return out;
  std::string text = engine::Prefs::GetString(key);
  for (const auto& part : SaveUtilty::Split(text, '|')) {
    T v{};
    if (!ParsePart(part, v)) {
      LogSystem::Logger::LogError("stored array " + std::string(key) + " holds \"" + part +
                                  "\", which is not a value; read up to it");
      break;
    }
    out.push_back(v);
  }
  return out;
}

// The default fills in only for an absent key. A stored array keeps its own length, so the result
// can be shorter or longer than size; a negative size counts as 0.
template <class T>
std::vector<T> ReadArrayOr(std::string_view key, T value, int size) {
  if (!engine::Prefs::HasKey(key)) return std::vector<T>(static_cast<size_t>(size < 0 ? 0 : size), value);
  return ReadArray<T>(key);
}

}  // namespace

std::string SaveUtilty::FloatText(float value) {
  char buf[64];
  // The shortest round-trip text of a float fits well within 64 bytes, so the result's error code
  // is not examined.
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

// Always returns one part more than there are separators: "a||b" gives "a", "" and "b", and an
// empty text gives one empty part.
std::vector<std::string> SaveUtilty::Split(std::string_view text, char separator) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      out.emplace_back(text.substr(start));
      break;
    }
    out.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
  return out;
}

bool SaveUtilty::SetIntArray(std::string_view key, const std::vector<std::int32_t>& values) {
  // Returning here leaves any earlier array under the key in place, so saving an empty array does
  // not clear it.
  if (values.empty()) return false;
  engine::Prefs::SetString(key, JoinNumbers(values));
  return true;
}
bool SaveUtilty::SetFloatArray(std::string_view key, const std::vector<float>& values) {
  if (values.empty()) return false;
  engine::Prefs::SetString(key, JoinNumbers(values));
  return true;
}
bool SaveUtilty::SetBoolArray(std::string_view key, const std::vector<bool>& values) {
  if (values.empty()) return false;
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += '|';
    out += values[i] ? "True" : "False";
  }
  engine::Prefs::SetString(key, out);
  return true;
}
std::vector<std::int32_t> SaveUtilty::GetIntArray(std::string_view key) { return ReadArray<std::int32_t>(key); }
std::vector<float> SaveUtilty::GetFloatArray(std::string_view key) { return ReadArray<float>(key); }
std::vector<bool> SaveUtilty::GetBoolArray(std::string_view key) { return ReadArray<bool>(key); }
std::vector<std::int32_t> SaveUtilty::GetIntArray(std::string_view key, std::int32_t v, int n) {
  return ReadArrayOr<std::int32_t>(key, v, n);
}
std::vector<float> SaveUtilty::GetFloatArray(std::string_view key, float v, int n) {
  return ReadArrayOr<float>(key, v, n);
}
std::vector<bool> SaveUtilty::GetBoolArray(std::string_view key, bool v, int n) { return ReadArrayOr<bool>(key, v, n); }

// The separator is not escaped inside the texts, so a text containing it reads back as several.
bool SaveUtilty::SetStringArray(std::string_view key, char separator, const std::vector<std::string>& texts) {
  if (texts.empty()) return false;
  std::string out;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i) out += separator;
    out += texts[i];
  }
  engine::Prefs::SetString(key, out);
  return true;
}
bool SaveUtilty::SetStringArray(std::string_view key, const std::vector<std::string>& texts) {
  return SetStringArray(key, '\n', texts);
}
std::vector<std::string> SaveUtilty::GetStringArray(std::string_view key, char separator) {
  if (!engine::Prefs::HasKey(key)) return {};
  return Split(engine::Prefs::GetString(key), separator);
}
std::vector<std::string> SaveUtilty::GetStringArray(std::string_view key) { return GetStringArray(key, '\n'); }
std::vector<std::string> SaveUtilty::GetStringArray(std::string_view key, char separator,
                                                    std::string_view defaultValue, int defaultSize) {
  if (!engine::Prefs::HasKey(key))
    return std::vector<std::string>(static_cast<size_t>(defaultSize < 0 ? 0 : defaultSize), std::string(defaultValue));
  return Split(engine::Prefs::GetString(key), separator);
}
std::vector<std::string> SaveUtilty::GetStringArray(std::string_view key, std::string_view defaultValue,
                                                    int defaultSize) {
  return GetStringArray(key, '\n', defaultValue, defaultSize);
}

bool SaveUtilty::SetVector3(std::string_view key, const glm::vec3& v) {
  SetFloatArray(key, {v.x, v.y, v.z});
  return true;
}
glm::vec3 SaveUtilty::GetVector3(std::string_view key) {
  auto a = GetFloatArray(key);
  // A missing or cut-short record reads as the zero vector; values past the third are ignored.
  if (a.size() < 3) return glm::vec3(0.f);
  return glm::vec3(a[0], a[1], a[2]);
}

// Day 60 of 2024 gives 20240060. The day takes the low four digits, so stamps of different days
// differ and later dates compare greater.
std::int32_t DayStampOf(int year, int dayOfYear) { return year * 10000 + dayOfYear; }
std::int32_t DayStamp() {
  auto now = engine::Clock::Now();
  return DayStampOf(now.year, now.dayOfYear);
}

namespace profile {

std::string UrlEscape(std::string_view text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  // Bytes are taken as unsigned so that c >> 4 stays within 0..15 for bytes above 127; a space
  // becomes "%20".
  for (unsigned char c : text) {
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                c == '_' || c == '.' || c == '~';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string UrlUnescape(std::string_view text) {
  auto val = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so a trailing "%4" is copied literally. "%41" gives 4
    // * 16 + 1 = 65, the letter A.
    if (text[i] == '%' && i + 2 < text.size() && val(text[i + 1]) >= 0 && val(text[i + 2]) >= 0) {
      out += static_cast<char>(val(text[i + 1]) * 16 + val(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace profile
