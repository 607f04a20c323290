/*
 * Turns the fields a component binds in Reflect into a list of names and typed pointers, which the
 * lookups, listings and copies then work on. Each call reflects afresh and keeps no list between
 * calls. The pointers lead into the live component, so reading text goes through them and copying
 * writes through them, and a list is good only while its component stays alive.
 */
#include "framework/core/object_utils.h"

#include <sstream>
#include <utility>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "engine/value.h"

namespace {

using FieldRef = std::variant<bool*, int*, float*, double*, std::string*, glm::vec3*, std::vector<std::string>*,
                              std::vector<int>*, std::vector<float>*, engine::Value*>;

// Indexed by FieldRef::index(), so the order must follow the variant's alternatives: an int* has
// index 1 and gives "int". A type added to FieldRef needs its name here at the same position.
constexpr const char* kTypeNames[] = {"bool",     "int",   "float",   "double", "string",
                                      "vector3", "string[]", "int[]", "float[]", "value"};

struct Collected {
  std::string name;
  FieldRef ref;
};

class Collector final : public engine::Fields {
 public:
  std::vector<Collected> fields;
  void Field(std::string_view n, bool& v) override { Add(n, &v); }
  void Field(std::string_view n, int& v) override { Add(n, &v); }
  void Field(std::string_view n, float& v) override { Add(n, &v); }
  void Field(std::string_view n, double& v) override { Add(n, &v); }
  void Field(std::string_view n, std::string& v) override { Add(n, &v); }
  void Field(std::string_view n, glm::vec3& v) override { Add(n, &v); }
  void Field(std::string_view n, std::vector<std::string>& v) override { Add(n, &v); }
  void Field(std::string_view n, std::vector<int>& v) override { Add(n, &v); }
  void Field(std::string_view n, std::vector<float>& v) override { Add(n, &v); }
  void Field(std::string_view n, engine::Value& v) override { Add(n, &v); }

 private:
  void Add(std::string_view n, FieldRef ref) { fields.push_back({std::string(n), ref}); }
};

std::vector<Collected> FieldsOf(engine::Component& component) {
  Collector collector;
  component.Reflect(collector);
  // A member of a local is not moved from implicitly; without std::move the whole vector would be
  // copied.
  return std::move(collector.fields);
}

// The first of several equal names wins. The result points into `fields`, so the vector must
// outlive it.
const Collected* Find(const std::vector<Collected>& fields, std::string_view name) {
  for (const Collected& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}

template <class T>
std::string Joined(const std::vector<T>& items) {
  std::ostringstream out;
  for (size_t i = 0; i < items.size(); ++i) out << (i ? "|" : "") << items[i];
  return out.str();
}

std::string Text(const FieldRef& ref) {
  return std::visit(
      [](auto* p) -> std::string {
        using T = std::remove_pointer_t<decltype(p)>;
        // Must come before the arithmetic branch: bool is arithmetic too and would otherwise print
        // as 1 or 0.
        if constexpr (std::is_same_v<T, bool>) {
          return *p ? "true" : "false";
        } else if constexpr (std::is_same_v<T, std::string>) {
          return *p;
        } else if constexpr (std::is_same_v<T, glm::vec3>) {
          return Joined(std::vector<float>{p->x, p->y, p->z});
        } else if constexpr (std::is_same_v<T, engine::Value>) {
          return p->ToJson();
        } else if constexpr (std::is_arithmetic_v<T>) {
          // The stream's default precision of 6 significant digits applies, so 0.1234567 reads
          // "0.123457".
          std::ostringstream out;
          out << *p;
          return out.str();
        } else {
          return Joined(*p);
        }
      },
      ref);
}

}  // namespace

void ObjectUtils::Copy(engine::Component& from, engine::Component& to) {
  if (&from == &to) return;
  const std::vector<Collected> source = FieldsOf(from);
  const std::vector<Collected> target = FieldsOf(to);
  for (const Collected& t : target) {
    if (t.name == "Error" || t.name == "Item") continue;
    const Collected* s = Find(source, t.name);
    // No conversion between types: an int field is skipped when its namesake is a float. Equal
    // indices also guarantee that the std::get below finds the pointer type it asks for.
    if (!s || s->ref.index() != t.ref.index()) continue;
    std::visit(
        [&s](auto* dst) {
          using P = decltype(dst);
          *dst = *std::get<P>(s->ref);
        },
        t.ref);
  }
}

bool ObjectUtils::ContainProperty(engine::Component& component, std::string_view name) {
  return Find(FieldsOf(component), name) != nullptr;
}

std::optional<std::string> ObjectUtils::GetObjectPropertyValue(engine::Component& component, std::string_view name) {
  const std::vector<Collected> fields = FieldsOf(component);
  const Collected* f = Find(fields, name);
  if (!f) return std::nullopt;
  return Text(f->ref);
}

std::vector<ObjectUtils::NamedField> ObjectUtils::Fields(engine::Component& component) {
  std::vector<NamedField> out;
  for (const Collected& f : FieldsOf(component)) out.push_back({f.name, kTypeNames[f.ref.index()], Text(f.ref)});
  return out;
}

std::string ObjectUtils::GetObjectProperty(engine::Component& component) {
  std::string out;
  for (const NamedField& f : Fields(component))
    out += "name=" + f.name + ";type=" + f.type + ";value=" + f.value + "<br />";
  return out;
}
