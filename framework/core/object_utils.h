#pragma once
// Named fields of components (those a component binds in Reflect), looked up,
// listed and copied by name.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

class ObjectUtils {
 public:
  struct NamedField {
    std::string name, type, value;  // value as GetObjectPropertyValue writes it
  };
  // The component's named fields, in binding order.
  static std::vector<NamedField> Fields(engine::Component& component);
  // Copies each field of `from` into the field of `to` with the same name and
  // type; fields named "Error" or "Item" are left as they are.
  static void Copy(engine::Component& from, engine::Component& to);
  static bool ContainProperty(engine::Component& component, std::string_view name);
  // The field's value as text (lists and vectors joined by "|", raw values as
  // JSON); none when the component has no field of that name.
  static std::optional<std::string> GetObjectPropertyValue(engine::Component& component, std::string_view name);
  // "name=" + name + ";type=" + type + ";value=" + value + "<br />" for each
  // field, in binding order.
  static std::string GetObjectProperty(engine::Component& component);
};
