#pragma once
// Table rows bound to records by declaration. A record lists the fields it
// takes from a row once, each with its column and the lookup that reads it;
// reading a row (by id or by index) fills the record with the reader's own
// fallbacks and number checks:
//
//   struct Gun { std::int32_t type = 0; float rate = 0; std::string name; };
//   constexpr auto kGunRow = Bind<Gun>(Int(&Gun::type, "gun_type"),
//                                      Float(&Gun::rate, "gun_rate"),
//                                      Text(&Gun::name, "gun_name"));
//   kGunRow.Read(table, "1101", gun);     // by row id
//   kGunRow.ReadAt(table, 0, gun);        // by row index
//
// Field kinds and what a missing row, an empty cell or a missing column gives:
//   Int, Int64, Float, Double   -1 (a cell that is not the number: -1, logged once)
//   Bool                        a whole number above 0; false on -1
//   Text                        "-1" by id, "" by index; a missing column gives
//                               the fallback of .Or() ("-1" unless set)
//   Array                       the "|" parts; none for "-1" or an empty cell
//   Vect3                       three "|" numbers; (0,0,0) otherwise
// Numbered column families: a column with "#" is read once per number. Into a
// std::array member, "#" runs 1..N ("equip_all_ID#"); Group reads a run of
// elements into a vector, the count fixed or taken from a field read before it
// ("obj_ID_#", "obj_nub_#" for 1..cost_type).
//
// Fields are read in the order they are declared. Every field kind names its
// lookup in the declaration, so the data check finds the columns bound as
// numbers in the sources as it finds direct lookups.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "config/csv_reader.h"

namespace config {

enum class CellKind { Int, Int64, Float, Double, Bool, Text, Array, Vect3 };

// Whether a kind reads its cell as a number (Vect3: as three numbers).
constexpr bool ReadsNumbers(CellKind kind) { return kind != CellKind::Text && kind != CellKind::Array; }

// A column a binding reads as a number or numbers. Columns of families keep
// their "#".
struct NumberColumn {
  std::string_view column;
  CellKind kind;
  bool operator==(const NumberColumn&) const = default;
};

// Decimal parses of the wider kinds, with the rules of ParseInt / ParseFloat.
std::optional<std::int64_t> ParseInt64(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

// `column` with its "#" replaced by n.
std::string NumberedColumn(std::string_view column, int n);

// One row of one table, by id or by index, answering the reader's lookups.
class RowLookup {
 public:
  static RowLookup ById(const CSVReader& table, std::string_view id) { return RowLookup(table, id, 0, false); }
  static RowLookup AtIndex(const CSVReader& table, int index) { return RowLookup(table, {}, index, true); }

  std::int32_t Int(std::string_view column) const;
  std::int64_t Int64(std::string_view column) const;
  float Float(std::string_view column) const;
  double Double(std::string_view column) const;
  bool Bool(std::string_view column) const { return Int(column) > 0; }
  std::optional<std::string> Text(std::string_view column) const;
  std::vector<std::string> Array(std::string_view column) const;
  glm::vec3 Vect3(std::string_view column) const;

 private:
  RowLookup(const CSVReader& table, std::string_view id, int index, bool byIndex)
      : m_table(table), m_id(id), m_index(index), m_byIndex(byIndex) {}

  const CSVReader& m_table;
  std::string_view m_id;
  int m_index;
  bool m_byIndex;
};

namespace binding {

template <CellKind K>
struct Value;
template <> struct Value<CellKind::Int> { using type = std::int32_t; };
template <> struct Value<CellKind::Int64> { using type = std::int64_t; };
template <> struct Value<CellKind::Float> { using type = float; };
template <> struct Value<CellKind::Double> { using type = double; };
template <> struct Value<CellKind::Bool> { using type = bool; };
template <> struct Value<CellKind::Text> { using type = std::string; };
template <> struct Value<CellKind::Array> { using type = std::vector<std::string>; };
template <> struct Value<CellKind::Vect3> { using type = glm::vec3; };

template <class T>
struct ArrayOf {
  static constexpr bool value = false;
  using element = T;
};
template <class T, size_t N>
struct ArrayOf<std::array<T, N>> {
  static constexpr bool value = true;
  using element = T;
};

template <CellKind K, class M>
constexpr bool Storable() {
  using V = typename Value<K>::type;
  if constexpr (std::is_arithmetic_v<V>) {
    if constexpr (K == CellKind::Bool) return std::is_same_v<M, bool>;
    // An integer or number kept as bool would turn the -1 fallback into true.
    return (std::is_arithmetic_v<M> || std::is_enum_v<M>) && !std::is_same_v<M, bool>;
  } else {
    return std::is_same_v<M, V>;
  }
}

template <CellKind K>
typename Value<K>::type Fetch(const RowLookup& row, std::string_view column, std::string_view missingText) {
  if constexpr (K == CellKind::Int) return row.Int(column);
  else if constexpr (K == CellKind::Int64) return row.Int64(column);
  else if constexpr (K == CellKind::Float) return row.Float(column);
  else if constexpr (K == CellKind::Double) return row.Double(column);
  else if constexpr (K == CellKind::Bool) return row.Bool(column);
  else if constexpr (K == CellKind::Text) return row.Text(column).value_or(std::string(missingText));
  else if constexpr (K == CellKind::Array) return row.Array(column);
  else return row.Vect3(column);
}

// One field: a member of C read from one column (or from a numbered family
// into a std::array member).
template <CellKind K, class C, class M>
struct Field {
  using Record = C;
  static constexpr bool kFamily = ArrayOf<M>::value;
  using Element = typename ArrayOf<M>::element;
  using Value = typename binding::Value<K>::type;
  static constexpr bool kBounded = std::is_arithmetic_v<Value> && K != CellKind::Bool;
  using Bound = std::conditional_t<kBounded, Value, char>;
  static_assert(Storable<K, Element>(), "the member cannot hold what this field kind reads");

  M C::*member;
  std::string_view column;
  std::string_view missingText = "-1";  // Text: a missing column
  bool clamped = false;                  // numbers: raised to `floor`
  Bound floor{};

  // Text: what a missing column gives.
  constexpr Field Or(std::string_view text) const {
    static_assert(K == CellKind::Text, "Or is a fallback of text fields");
    Field f = *this;
    f.missingText = text;
    return f;
  }
  // Numbers: a value below `least` is raised to it.
  constexpr Field AtLeast(Bound least) const {
    static_assert(kBounded, "AtLeast bounds numbers");
    Field f = *this;
    f.clamped = true;
    f.floor = least;
    return f;
  }

  Value Get(const RowLookup& row, std::string_view name) const {
    Value v = Fetch<K>(row, name, missingText);
    if constexpr (kBounded) {
      if (clamped && v < floor) v = floor;
    }
    return v;
  }
  static void Store(Element& out, Value&& v) {
    if constexpr (std::is_arithmetic_v<Value>) out = static_cast<Element>(v);
    else out = std::move(v);
  }

  // n: the number of the family element being read (0 outside families).
  template <class R>
  bool Read(const RowLookup& row, R& record, int n) const {
    if constexpr (ArrayOf<M>::value) {
      auto& all = record.*member;
      for (size_t i = 0; i < all.size(); ++i)
        Store(all[i], Get(row, NumberedColumn(column, static_cast<int>(i) + 1)));
    } else if (n > 0) {
      Store(record.*member, Get(row, NumberedColumn(column, n)));
    } else {
      Store(record.*member, Get(row, column));
    }
    return true;
  }
  void AddNumberColumns(std::vector<NumberColumn>& out) const {
    if (ReadsNumbers(K)) out.push_back({column, K});
  }
};

// A field of a group element that decides whether the element is kept: when
// `keep` refuses the value, the element is dropped and its later fields are
// not read.
template <class F>
struct Kept {
  using Record = typename F::Record;
  static constexpr bool kGroupOnly = true;
  F field;
  bool (*keep)(typename F::Value);

  template <class R>
  bool Read(const RowLookup& row, R& record, int n) const {
    auto v = field.Get(row, NumberedColumn(field.column, n));
    if (!keep(v)) return false;
    F::Store(record.*field.member, std::move(v));
    return true;
  }
  void AddNumberColumns(std::vector<NumberColumn>& out) const { field.AddNumberColumns(out); }
};

template <CellKind K, class C, class M>
constexpr Kept<Field<K, C, M>> Keep(Field<K, C, M> field, bool (*keep)(typename Field<K, C, M>::Value)) {
  static_assert(!ArrayOf<M>::value, "a kept field reads one cell");
  return {field, keep};
}

template <class F>
constexpr bool GroupOnly() {
  if constexpr (requires { F::kGroupOnly; }) return F::kGroupOnly;
  else return false;
}
template <class F>
constexpr bool Family() {
  if constexpr (requires { F::kFamily; }) return F::kFamily;
  else return false;
}

template <class F, class R>
bool ReadAll(const F& fields, const RowLookup& row, R& record, int n) {
  return std::apply([&](const auto&... f) { return (f.Read(row, record, n) && ...); }, fields);
}

template <class F>
void AddAll(const F& fields, std::vector<NumberColumn>& out) {
  std::apply([&](const auto&... f) { (f.AddNumberColumns(out), ...); }, fields);
}

// A numbered family of elements E (numbers 1..count) appended to a vector
// member after clearing it. Count: a fixed number, or an int member of the
// record read by an earlier field.
template <class C, class E, class Count, class... F>
struct Group {
  using Record = C;
  std::vector<E> C::*member;
  Count count;
  std::tuple<F...> fields;

  template <class R>
  bool Read(const RowLookup& row, R& record, int) const {
    int n = 0;
    if constexpr (std::is_integral_v<Count>) n = static_cast<int>(count);
    else n = static_cast<int>(record.*count);
    auto& out = record.*member;
    out.clear();
    for (int k = 1; k <= n; ++k) {
      E element{};
      if (ReadAll(fields, row, element, k)) out.push_back(std::move(element));
    }
    return true;
  }
  void AddNumberColumns(std::vector<NumberColumn>& out) const { AddAll(fields, out); }
};

}  // namespace binding

// The fields of record R. A binding is also a field: the binding of a base
// record can open the list of a derived one.
template <class R, class... F>
class RowBinding {
 public:
  using Record = R;
  constexpr explicit RowBinding(F... fields) : m_fields(fields...) {}

  // Fills record from the row of `id`.
  void Read(const CSVReader& table, std::string_view id, R& record) const {
    binding::ReadAll(m_fields, RowLookup::ById(table, id), record, 0);
  }
  // Fills record from the row at `index` (0 .. num()-1).
  void ReadAt(const CSVReader& table, int index, R& record) const {
    binding::ReadAll(m_fields, RowLookup::AtIndex(table, index), record, 0);
  }
  // Every column read as a number, in declaration order.
  std::vector<NumberColumn> NumberColumns() const {
    std::vector<NumberColumn> out;
    AddNumberColumns(out);
    return out;
  }

  template <class T>
  bool Read(const RowLookup& row, T& record, int n) const {
    return binding::ReadAll(m_fields, row, record, n);
  }
  void AddNumberColumns(std::vector<NumberColumn>& out) const { binding::AddAll(m_fields, out); }

 private:
  std::tuple<F...> m_fields;
};

template <class R, class... F>
constexpr RowBinding<R, F...> Bind(F... fields) {
  static_assert((std::is_base_of_v<typename F::Record, R> && ...), "a field of another record");
  static_assert((!binding::GroupOnly<F>() && ...), "Keep decides on group elements only");
  return RowBinding<R, F...>(fields...);
}

// ---- field kinds, each called with a member pointer and a column ----
namespace binding {
template <CellKind K>
struct FieldKind {
  template <class C, class M>
  constexpr Field<K, C, M> operator()(M C::*member, std::string_view column) const {
    return {member, column};
  }
};
}  // namespace binding

inline constexpr binding::FieldKind<CellKind::Int> Int{};
inline constexpr binding::FieldKind<CellKind::Int64> Int64{};
inline constexpr binding::FieldKind<CellKind::Float> Float{};
inline constexpr binding::FieldKind<CellKind::Double> Double{};
inline constexpr binding::FieldKind<CellKind::Bool> Bool{};
inline constexpr binding::FieldKind<CellKind::Text> Text{};
inline constexpr binding::FieldKind<CellKind::Array> Array{};
inline constexpr binding::FieldKind<CellKind::Vect3> Vect3{};

// A group element is kept only when `keep` accepts the value of this field;
// its later fields are then not read.
using binding::Keep;

// Elements 1..count of a numbered family (count fixed, or an int member read before).
template <class C, class E, class Count, class... F>
constexpr binding::Group<C, E, Count, F...> Group(std::vector<E> C::*member, Count count, F... fields) {
  static_assert(std::is_integral_v<Count> || std::is_member_object_pointer_v<Count>, "a count or a count member");
  static_assert((std::is_base_of_v<typename F::Record, E> && ...), "a field of another element");
  static_assert((!binding::Family<F>() && ...), "an element field reads one cell per element");
  return {member, count, std::tuple<F...>(fields...)};
}

}  // namespace config
