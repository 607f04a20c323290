#pragma once
// Scene-object and text helpers.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Animator;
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

  // Clone copies a value by its own copy; DeepCopy copies what a shared
  // pointer points at, so the two share nothing (null stays null).
  template <class T>
  static T Clone(const T& value) {
    return value;
  }
  template <class T>
  static std::shared_ptr<T> DeepCopy(const std::shared_ptr<T>& value) {
    return value ? std::make_shared<T>(*value) : nullptr;
  }

  // --- scene objects (a null or destroyed object changes nothing)
  // One component of the world position, or all of it.
  static void SetPosition_X(engine::Object* object, float x);
  static void SetPosition_Y(engine::Object* object, float y);
  static void SetPosition_Z(engine::Object* object, float z);
  static void SetPosition_Pos(engine::Object* object, const glm::vec3& position);
  // Changes the flag only when it differs.
  static void SetActive(engine::Object* object, bool active);

  // The first T below the object, depth first (the object itself excluded).
  template <class T>
  static T* FindFirstComponentInChild(const engine::Object* object, bool includeInactive = true) {
    if (!Usable(object)) return nullptr;
    for (engine::Object* child : object->children()) {
      if (!Usable(child) || (!includeInactive && !child->activeSelf())) continue;
      if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }
  template <class T>
  static bool TryFindFirstComponentInChild(const engine::Object* object, T*& found, bool includeInactive = true) {
    found = FindFirstComponentInChild<T>(object, includeInactive);
    return found != nullptr;
  }
  // The object's T, added when it has none.
  template <class T>
  static T* RequireComponent(engine::Object* object) {
    if (!Usable(object)) return nullptr;
    if (T* existing = object->GetComponent<T>()) return existing;
    return object->AddComponent<T>();
  }
  // A new object "NewObject_" + the type's name, under `parent`, holding a new T.
  template <class T>
  static T* NewComponent(engine::Object* parent = nullptr) {
    std::string_view type = engine::ComponentRegistry::NameOf<T>();
    engine::Object* object = engine::Object::Create("NewObject_" + std::string(type.empty() ? typeid(T).name() : type),
                                                    Usable(parent) ? parent : nullptr);
    return object->AddComponent<T>();
  }
  // Destroys the object of the component; the object; the component alone.
  static void DestroySelf(engine::Component* component);
  static void DestroyObject(engine::Object* object);
  static void Destroy(engine::Component* component);
  // Every object below carrying a T, with its subtree; the number destroyed.
  template <class T>
  static int DestroyChildrenWith(engine::Object* object) {
    if (!Usable(object)) return 0;
    int count = 0;
    const std::vector<engine::Object*> children = object->children();
    for (engine::Object* child : children) {
      if (!Usable(child)) continue;
      if (child->GetComponent<T>()) {
        engine::Object::Destroy(child);
        ++count;
      } else {
        count += DestroyChildrenWith<T>(child);
      }
    }
    return count;
  }
  // The direct child with the name, created when there is none.
  static engine::Object* FindOrCreateChild(engine::Object* object, std::string_view name);

  // Identity local transform.
  static void ResetTransform(engine::Object* object);
  // A new root object "temp trans" at the object's world position, rotation and scale.
  static engine::Object* CopyTempTransform(const engine::Object* object);
  // To the scene root, its world placement kept.
  static void ResetParent(engine::Object* object);
  // Under `parent` (null: the scene root) keeping its local placement.
  static void WrappedSetParent(engine::Object* object, engine::Object* parent);
  // Turns about z so that +x points at the target (or along dir) in the x-y
  // plane; LookAtDir turns forward along dir. A zero direction changes nothing.
  static void LookAt_2D(engine::Object* object, const glm::vec2& target);
  static void LookAtDir(engine::Object* object, const glm::vec3& dir);
  static void LookAtDir_2D(engine::Object* object, const glm::vec2& dir);
  // Destroys every child.
  static void Clear(engine::Object* object);
  // Length in seconds of the playing, and of the next, state of a layer; 0 when none.
  static float GetCurrentClipLength(const engine::Animator* animator, int layer = 0);
  static float GetNextClipLength(const engine::Animator* animator, int layer = 0);

 private:
  static bool Usable(const engine::Object* object) { return object && !object->destroyed(); }
};
