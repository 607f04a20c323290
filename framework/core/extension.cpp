/*
 * Implements the text, preference and layer helpers, which keep no state of their own. The format
 * checks all go through RegexMatch and the MD5 variants through Md5Digits, so a change in either
 * reaches the whole group. The preference getters can also write: a missing key is stored before
 * it is read.
 */
#include "framework/core/extension.h"

#include <charconv>
#include <regex>

#include "engine/object.h"
#include "engine/prefs.h"
#include "framework/core/util.h"

namespace {

void SetTree(engine::Object& object, int layer) {
  object.SetLayer(layer);
  for (engine::Object* child : object.children())
    if (child) SetTree(*child, layer);
}

}  // namespace

void Extension::SetLayer(engine::Object* object, int layer, bool withChildren) {
  // An object already on the layer ends the call here, so its children are not visited even when
  // withChildren is set.
  if (object == nullptr || object->destroyed() || object->layer() == layer) return;
  if (withChildren) {
    SetTree(*object, layer);
  } else {
    object->SetLayer(layer);
  }
}

std::string Extension::RemovePrefixString(std::string_view text, std::string_view prefix) {
  // At most one occurrence goes: "aab" without the prefix "a" is "ab".
  if (text.starts_with(prefix)) text.remove_prefix(prefix.size());
  return std::string(text);
}

std::string Extension::RemoveSuffixString(std::string_view text, std::string_view suffix) {
  if (text.ends_with(suffix)) text.remove_suffix(suffix.size());
  return std::string(text);
}

bool Extension::RegexMatch(std::string_view text, std::string_view pattern) {
  try {
    // The expression is compiled on every call. Errors thrown while matching, not just while
    // compiling, also end in the catch and count as no match.
    return std::regex_match(text.begin(), text.end(), std::regex(pattern.begin(), pattern.end()));
  } catch (const std::regex_error&) {
    return false;
  }
}

bool Extension::IsEmail(std::string_view text) {
  return RegexMatch(text, R"([A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)*\.[A-Za-z]{2,})");
}

bool Extension::IsDomain(std::string_view text) {
  // A label is one alphanumeric, optionally followed by up to 61 characters and a closing
  // alphanumeric, so 63 at most and no hyphen at either end. The size test comes first and spares
  // long texts the regex.
  return text.size() <= 253 &&
         RegexMatch(text, R"(([A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?\.)+[A-Za-z]{2,63})");
}

bool Extension::IsIP(std::string_view text) {
  return RegexMatch(text, R"(((25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)\.){3}(25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d))");
}

bool Extension::IsMobilePhone(std::string_view text) { return RegexMatch(text, R"(1\d{10})"); }

namespace {

// Pads each pair of hex digits on the left to `width`: with width 3, "d4" becomes "0d4". Width
// must be at least 2, since width - 2 is converted to an unsigned count.
std::string Md5Digits(std::string_view text, int width) {
  const std::string hex = Util::MD5(text);
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.append(static_cast<size_t>(width - 2), '0');
    out += hex.substr(i, 2);
  }
  return out;
}

}  // namespace

std::string Extension::ConvertToMD5(std::string_view text) { return Md5Digits(text, 2); }
std::string Extension::ConvertToMD5_32(std::string_view text) { return Md5Digits(text, 2); }
std::string Extension::ConvertToMD5_48(std::string_view text) { return Md5Digits(text, 3); }
std::string Extension::ConvertToMD5_64(std::string_view text) { return Md5Digits(text, 4); }

int Extension::ToInt(std::string_view text, int fallback) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The end test rejects trailing characters, so "12a" gives the fallback. So do a leading space
  // or plus sign and a number too large for int; "-5" is accepted.
  return ec == std::errc() && end == text.data() + text.size() && !text.empty() ? v : fallback;
}

std::string Extension::ChangeTxtColor(std::string_view text, std::string_view colour) {
  std::string out = "<color=#";
  out += colour;
  out += '>';
  out += text;
  out += "</color>";
  return out;
}

std::string Extension::Prefs_GetString(std::string_view key, std::string_view defaultValue) {
  // Testing for the key, not the value, keeps a stored empty text from being replaced by the
  // default.
  if (!engine::Prefs::HasKey(key)) {
    engine::Prefs::SetString(key, defaultValue);
    engine::Prefs::Save();
  }
  return engine::Prefs::GetString(key, defaultValue);
}

int Extension::Prefs_GetInt(std::string_view key, int defaultValue) {
  if (!engine::Prefs::HasKey(key)) {
    engine::Prefs::SetInt(key, defaultValue);
    engine::Prefs::Save();
  }
  return engine::Prefs::GetInt(key, defaultValue);
}

float Extension::Prefs_GetFloat(std::string_view key, float defaultValue) {
  if (!engine::Prefs::HasKey(key)) {
    engine::Prefs::SetFloat(key, defaultValue);
    engine::Prefs::Save();
  }
  return engine::Prefs::GetFloat(key, defaultValue);
}
