/*
 * Converts dates between the text form and engine::DateTime, and bounds the numbers a server list
 * brings before the manager uses them. FormatDateTime and ParseDateTime are a pair: what the first
 * writes for a four-digit year the second reads back. The functions keep no state, but the instant
 * a text stands for depends on the device's UTC offset at the time of the call.
 */
#include "meta/ud_act.h"

#include <cmath>
#include <cstdio>

namespace activity {

float ClampRatio(double ratio) {
  // NaN compares false with both bounds, so without this line it would pass the two tests below
  // and come back unchanged.
  if (!std::isfinite(ratio)) return std::isnan(ratio) ? kMinRatio : (ratio > 0 ? kMaxRatio : kMinRatio);
  if (ratio < kMinRatio) return kMinRatio;
  if (ratio > kMaxRatio) return kMaxRatio;
  return static_cast<float>(ratio);
}

std::string FormatDateTime(const engine::DateTime& t) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

std::string FormatDate(const engine::DateTime& t) {
  char text[24];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
  return text;
}

namespace {
// Reads 1 to `maxDigits` digits at `pos`.
bool Digits(std::string_view s, size_t& pos, size_t maxDigits, int& out) {
  size_t n = 0;
  out = 0;
  // The limit leaves a surplus digit unread for the caller to refuse: in "2024-123-01" the month
  // reads 12 and the '3' is not the separator.
  while (pos < s.size() && n < maxDigits && s[pos] >= '0' && s[pos] <= '9') {
    out = out * 10 + (s[pos] - '0');
    ++pos;
    ++n;
  }
  return n > 0;
}
}  // namespace

std::optional<engine::DateTime> ParseDateTime(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  size_t p = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // The year needs exactly four digits, so "24-03-05" is refused.
  if (!Digits(text, p, 4, year) || p != 4) return std::nullopt;
  const char sep = p < text.size() ? text[p] : '\0';
  if (sep != '-' && sep != '/') return std::nullopt;
  ++p;
  if (!Digits(text, p, 2, month) || p >= text.size() || text[p] != sep) return std::nullopt;
  ++p;
  if (!Digits(text, p, 2, day)) return std::nullopt;
  if (p < text.size()) {
    if (text[p] != ' ' && text[p] != 'T') return std::nullopt;
    ++p;
    if (!Digits(text, p, 2, hour) || p >= text.size() || text[p] != ':') return std::nullopt;
    ++p;
    if (!Digits(text, p, 2, minute)) return std::nullopt;
    if (p < text.size()) {
      if (text[p] != ':') return std::nullopt;
      ++p;
      if (!Digits(text, p, 2, second)) return std::nullopt;
    }
    if (p != text.size()) return std::nullopt;
  }
  // The month is tested first, so DaysInMonth gets one from 1 to 12.
  if (month < 1 || month > 12 || day < 1 || day > engine::DaysInMonth(year, month) || hour > 23 || minute > 59 ||
      second > 59)
    return std::nullopt;
  // One offset serves both conversions, so the fields come back as they were read.
  const int offset = engine::Clock::UtcOffsetMinutes();
  return engine::FromUnix(engine::ToUnix(year, month, day, hour, minute, second, offset), offset);
}

bool IsValidReward(const GameDefine::ObjectInfo& info) {
  const auto type = static_cast<int>(info.objectType);
  // Only a weapon or an item is named by its id; a currency row ignores it.
  const bool named = info.objectType == GameDefine::EN_ObjectType::ObjectWeapen ||
                     info.objectType == GameDefine::EN_ObjectType::ObjectItem;
  return type >= 1 && type <= 6 && (!named || info.objectId > 0) && info.objectNum >= 1 && info.objectNum <= 9999999;
}

}  // namespace activity
