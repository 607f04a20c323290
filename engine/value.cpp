/*
 * Converts between JSON text and Value, and gives forgiving read access to a Value. ParseJson has
 * nlohmann::json build its tree, which FromJson copies into Values; ToJson goes the other way
 * through ToJsonValue. The accessors do not fail on a wrong type: they return the caller's default
 * or a reference to a shared empty constant, so lookups can be chained without checks. Arrays and
 * objects sit behind shared pointers, so copying a Value shares its container.
 */
#include "engine/value.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace engine {
namespace {
// Accessors hand these out by reference, so they need static lifetime; a local would leave the
// caller with a dangling reference.
const std::string kEmptyString;
const Value::Array kEmptyArray;
const Value::Object kEmptyObject;
const Value kNull;
// Deeper nesting is refused: reading and freeing a value recurse once per level.
constexpr int kMaxDepth = 512;

Value FromJson(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::boolean: return Value(j.get<bool>());
    case nlohmann::json::value_t::number_integer: return Value(j.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned: {
      // Above the signed range the number is kept as a double rather than wrapped negative.
      const uint64_t u = j.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return Value(static_cast<double>(u));
      return Value(static_cast<int64_t>(u));
    }
    case nlohmann::json::value_t::number_float: return Value(j.get<double>());
    case nlohmann::json::value_t::string: return Value(j.get<std::string>());
    case nlohmann::json::value_t::array: {
      Value::Array a;
      a.reserve(j.size());
      for (const auto& e : j) a.push_back(FromJson(e));
      return Value(std::move(a));
    }
    case nlohmann::json::value_t::object: {
      Value::Object o;
      for (auto it = j.begin(); it != j.end(); ++it) o.emplace(it.key(), FromJson(it.value()));
      return Value(std::move(o));
    }
    // Null lands here, and so do kinds with no counterpart in Value, such as binary.
    default: return Value();
  }
}

nlohmann::json ToJsonValue(const Value& v) {
  if (v.isBool()) return v.asBool();
  // Tested before isNumber, which is also true for integers: through asDouble, 3 would be written
  // as 3.0 and integers beyond 2^53 could lose digits.
  if (v.isInt()) return v.asInt();
  if (v.isNumber()) return v.asDouble();
  if (v.isString()) return v.asString();
  if (v.isArray()) {
    auto a = nlohmann::json::array();
    for (const auto& e : v.asArray()) a.push_back(ToJsonValue(e));
    return a;
  }
  if (v.isObject()) {
    auto o = nlohmann::json::object();
    for (const auto& [k, e] : v.asObject()) o[k] = ToJsonValue(e);
    return o;
  }
  return nullptr;
}
}  // namespace

bool Value::asBool(bool def) const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  if (auto* i = std::get_if<int64_t>(&v_)) return *i != 0;
  if (auto* d = std::get_if<double>(&v_)) return std::isnan(*d) ? def : *d != 0;
  return def;
}
int64_t Value::asInt(int64_t def) const {
  if (auto* i = std::get_if<int64_t>(&v_)) return *i;
  if (auto* d = std::get_if<double>(&v_)) {
    // Truncates toward zero; out-of-range numbers stop at the limits.
    if (std::isnan(*d)) return def;
    // The bound is 2^63 because the int64_t maximum has no exact double. Casting a double outside
    // the range is undefined, so both ends are checked first; in range, -2.9 gives -2.
    if (*d >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    if (*d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(*d);
  }
  if (auto* b = std::get_if<bool>(&v_)) return *b ? 1 : 0;
  return def;
}
// Unlike asInt, this does not convert a bool: true gives def here but 1 there.
double Value::asDouble(double def) const {
  if (auto* d = std::get_if<double>(&v_)) return *d;
  if (auto* i = std::get_if<int64_t>(&v_)) return static_cast<double>(*i);
  return def;
}
const std::string& Value::asString() const {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  return kEmptyString;
}
const Value::Array& Value::asArray() const {
  if (auto* a = std::get_if<std::shared_ptr<Array>>(&v_)) return **a;
  return kEmptyArray;
}
const Value::Object& Value::asObject() const {
  if (auto* o = std::get_if<std::shared_ptr<Object>>(&v_)) return **o;
  return kEmptyObject;
}
// A value that is not an object is searched as an empty one, so a chained lookup through a missing
// key ends in null.
const Value& Value::operator[](std::string_view key) const {
  const auto& o = asObject();
  auto it = o.find(key);
  return it == o.end() ? kNull : it->second;
}
// Tells a key stored with null from an absent key, which operator[] cannot.
bool Value::has(std::string_view key) const { return asObject().find(key) != asObject().end(); }
size_t Value::size() const { return isArray() ? asArray().size() : asObject().size(); }

std::optional<Value> Value::ParseJson(std::string_view text, std::string* error) {
  try {
    auto limit = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
      // The depth counts enclosing containers, so the outermost opens at 0: 512 nested levels pass
      // and the 513th throws. The catch below turns that into the error text, before FromJson
      // recurses.
      if ((event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start) &&
          depth >= kMaxDepth)
        throw std::runtime_error("nested deeper than " + std::to_string(kMaxDepth) + " levels");
      return true;
    };
    return FromJson(nlohmann::json::parse(text.begin(), text.end(), limit));
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

// Bytes that are not UTF-8 are written as U+FFFD instead of failing the whole text.
std::string Value::ToJson(int indent) const {
  return ToJsonValue(*this).dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
