#pragma once
// Scene-held lists of asset names, and a component that loads the "Loading"
// UI package on its first frame.
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/component.h"

// A named list of assets set up in a scene:
//   {"type": "AssetCollection", "fields": {"typeName": "weapons",
//    "assets": [{"name": "ak47"}, {"name": "m4"}]}}
// An entry that is not an object with a text "name" is skipped.
class AssetCollection : public engine::Component {
 public:
  struct AssetInfo {
    std::string name;
  };

  std::string typeName;
  std::vector<AssetInfo> assets;

  void Reflect(engine::Fields& fields) override;
};

// On its first frame loads the description and atlas of the "Loading"
// package as one union batch; once they have arrived, logs "1" and registers
// them as the package kPackagePath. A failed batch, or a description that
// cannot be read, registers nothing and is logged as an error.
class GUITest : public engine::Component {
 public:
  static constexpr const char* kPackagePath = "Assets/FGUI/Res/Loading_fui.bytes";
  static std::vector<std::string> Addresses();

  void Start() override;
  void OnDestroy() override;

 private:
  engine::AssetHandle __loader;
};

// Registers AssetCollection and GUITest for scenes and templates.
void RegisterAssetCollectionComponents();
