#pragma once
// Helpers of the generated package bindings: fields bound by index with a
// checked kind.
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "engine/ui/ui.h"

namespace engine::ui::binding {

// The child at `index` as T; throws std::out_of_range past the end and
// std::runtime_error ("invalid cast") for a child of another kind.
template <class T>
Handle<T> ChildAs(GComponent* owner, int index, const char* field) {
  GObject* child = owner->GetChildAt(index);
  T* t = dynamic_cast<T*>(child);
  if (!t)
    throw std::runtime_error("invalid cast: child " + std::to_string(index) + " ('" + child->name() + "', " +
                             child->kind() + ") of '" + owner->name() + "' does not fit field " + field);
  return Handle<T>(t);
}

// Creates a package item as its generated class; null when the package is
// not loaded or has no such item; throws std::bad_cast for another class.
template <class T>
T* CreateAs(const std::string& packageName, const std::string& itemName) {
  GObject* o = UIPackage::CreateObject(packageName, itemName);
  if (!o) return nullptr;
  T* t = dynamic_cast<T*>(o);
  if (!t) {
    o->Dispose();
    throw std::bad_cast();
  }
  return t;
}

}  // namespace engine::ui::binding
