#include "config/row_binding.h"

#include <charconv>
#include <cmath>

#include "config/csv_text.h"

namespace config {
namespace {

constexpr std::string_view kSpace = " \t\n\r\v\f";

// The decimal text of a cell: surrounding white space and a '+' before a digit
// dropped; none when nothing is left.
std::optional<std::string_view> NumberText(std::string_view text) {
  const size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return std::nullopt;
  std::string_view s = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
  if (s.size() >= 2 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  return s;
}

template <class T>
std::optional<T> ParseWhole(std::string_view text, T value = {}) {
  auto s = NumberText(text);
  if (!s) return std::nullopt;
  std::from_chars_result r{};
  if constexpr (std::is_floating_point_v<T>) {
    // Plain decimal syntax: a digit or a point leads (no "inf", "nan").
    const size_t lead = s->front() == '-' ? 1 : 0;
    if (s->size() <= lead || !(std::isdigit(static_cast<unsigned char>((*s)[lead])) || (*s)[lead] == '.'))
      return std::nullopt;
    r = std::from_chars(s->data(), s->data() + s->size(), value, std::chars_format::general);
    if (r.ec == std::errc() && !std::isfinite(value)) return std::nullopt;
  } else {
    r = std::from_chars(s->data(), s->data() + s->size(), value, 10);
  }
  if (r.ec != std::errc() || r.ptr != s->data() + s->size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::int64_t> ParseInt64(std::string_view text) { return ParseWhole<std::int64_t>(text); }
std::optional<double> ParseDouble(std::string_view text) { return ParseWhole<double>(text); }

std::string NumberedColumn(std::string_view column, int n) {
  const size_t at = column.find('#');
  std::string name(column.substr(0, at));
  if (at == std::string_view::npos) return name;
  name += std::to_string(n);
  name += column.substr(at + 1);
  return name;
}

std::int32_t RowLookup::Int(std::string_view column) const {
  return m_byIndex ? m_table.getInt(m_index, column) : m_table.getIntById(m_id, column);
}

float RowLookup::Float(std::string_view column) const {
  return m_byIndex ? m_table.getFloat(m_index, column) : m_table.getFloatById(m_id, column);
}

std::optional<std::string> RowLookup::Text(std::string_view column) const {
  return m_byIndex ? m_table.get(m_index, column) : m_table.getById(m_id, column);
}

// The wider numbers parse the cell text themselves; whatever does not parse
// goes to the reader's own lookup, which answers its fallback and reports the
// cell as it does for any number.
std::int64_t RowLookup::Int64(std::string_view column) const {
  auto text = Text(column);
  if (auto v = text ? ParseInt64(*text) : std::nullopt) return *v;
  return Int(column);
}

double RowLookup::Double(std::string_view column) const {
  auto text = Text(column);
  if (auto v = text ? ParseDouble(*text) : std::nullopt) return *v;
  return Float(column);
}

std::vector<std::string> RowLookup::Array(std::string_view column) const {
  if (!m_byIndex) return m_table.getArrayById(m_id, column);
  std::vector<std::string> parts;
  auto text = Text(column);
  if (!text || text->empty() || *text == "-1") return parts;
  for (std::string_view part : SplitArray(*text)) parts.emplace_back(part);
  return parts;
}

glm::vec3 RowLookup::Vect3(std::string_view column) const {
  if (!m_byIndex) return m_table.GetVect3ById(m_id, column);
  const std::vector<std::string> parts = Array(column);
  glm::vec3 v(0.0f);
  if (parts.size() != 3) return v;
  for (int k = 0; k < 3; ++k) {
    auto part = ParseFloat(parts[static_cast<size_t>(k)]);
    if (!part) {
      (void)Float(column);  // reports the cell
      return glm::vec3(0.0f);
    }
    v[k] = *part;
  }
  return v;
}

}  // namespace config
