#pragma once
// Scene-object helpers.
namespace engine {
class Object;
}

class Extension {
 public:
  // Puts the object on `layer` when it exists and is not on it already; with
  // withChildren, every object below it too (inactive ones included).
  static void SetLayer(engine::Object* object, int layer, bool withChildren);
};
