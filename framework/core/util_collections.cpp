/*
 * Both parsers are all or nothing: one unreadable or out-of-range piece makes the whole result
 * nullopt, while an empty byte text is a valid empty array.
 */
#include <charconv>

#include "framework/core/util.h"

std::optional<std::vector<uint8_t>> Util::StrBytesToArray(std::string_view text, std::string_view separator) {
  if (text.empty()) return std::vector<uint8_t>{};
  const std::optional<std::vector<int>> values = SplitToInts(text, separator);
  if (!values) return std::nullopt;
  std::vector<uint8_t> bytes;
  bytes.reserve(values->size());
  for (int v : *values) {
    if (v < 0 || v > 255) return std::nullopt;
    bytes.push_back(uint8_t(v));
  }
  return bytes;
}

std::optional<int64_t> Util::WholeInteger(std::string_view text) {
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars stops at the first character it cannot use, so the end check refuses "12a".
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}
