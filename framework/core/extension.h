#pragma once
// Scene-object and text helpers.
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Object;
}

class Extension {
 public:
  // Puts the object on `layer` when it exists and is not on it already; with
  // withChildren, every object below it too (inactive ones included).
  static void SetLayer(engine::Object* object, int layer, bool withChildren);

  // The text without the prefix (or suffix) when it has one, else unchanged.
  static std::string RemovePrefixString(std::string_view text, std::string_view prefix);
  static std::string RemoveSuffixString(std::string_view text, std::string_view suffix);
  // Whether the whole text matches the regular expression (ECMAScript); an
  // invalid expression matches nothing.
  static bool RegexMatch(std::string_view text, std::string_view pattern);
  static bool IsEmail(std::string_view text);
  static bool IsDomain(std::string_view text);
  // Dotted IPv4 address, each part 0 to 255.
  static bool IsIP(std::string_view text);
  // Eleven digits starting with 1.
  static bool IsMobilePhone(std::string_view text);
  // MD5 of the text with each byte as 2, 3 or 4 lower-case hex digits
  // (zero-padded); ConvertToMD5 is the 2-digit form.
  static std::string ConvertToMD5(std::string_view text);
  static std::string ConvertToMD5_32(std::string_view text);
  static std::string ConvertToMD5_48(std::string_view text);
  static std::string ConvertToMD5_64(std::string_view text);
  // The whole text as a decimal integer, else `fallback`.
  static int ToInt(std::string_view text, int fallback = 0);
  // "<color=#" + colour + ">" + text + "</color>".
  static std::string ChangeTxtColor(std::string_view text, std::string_view colour);

  // A stored preference; a missing key first stores the default (and saves).
  static std::string Prefs_GetString(std::string_view key, std::string_view defaultValue = {});
  static int Prefs_GetInt(std::string_view key, int defaultValue = 0);
  static float Prefs_GetFloat(std::string_view key, float defaultValue = 0.f);
};
