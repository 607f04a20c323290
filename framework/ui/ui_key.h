#pragma once
// Screen identities, layer ids and the argument record of an opening.
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "framework/data/game_define.h"

// A screen's identity: its component name and the layer it is drawn on.
// The screen framework finds a screen by its package path and key; the
// exclusion list of CloseAll compares key objects.
class UIKey {
 public:
  UIKey(std::string key_, std::string layerId_) : key(std::move(key_)), layerId(std::move(layerId_)) {}
  virtual ~UIKey() = default;
  std::string key;
  std::string layerId;
};

// A screen of the UI toolkit: package, atlases and the mediator class (by its
// registered component class name; the class must derive from FGUIMediator).
class FGUIKey : public UIKey {
 public:
  FGUIKey(std::string key_, std::string layerId_, std::string packageName_, std::vector<std::string> images_,
          std::string mediatorClass_)
      : UIKey(std::move(key_), std::move(layerId_)),
        packageName(std::move(packageName_)),
        images(std::move(images_)),
        mediatorClass(std::move(mediatorClass_)) {}
  std::string packageName;  // "Assets/FGUI/Res/Hall"
  std::vector<std::string> images;
  std::string mediatorClass;
  bool modal = false;
  bool modalClose = false;
  float modalAlpha = 0.8f;
  bool needShowLoading = false;
};

// The layers, drawn in the order "0" to "10" ("9" has no name).
struct LayerIDS {
  static inline const std::string View = "0";
  static inline const std::string View1 = "1";
  static inline const std::string View2 = "2";
  static inline const std::string Menu = "3";
  static inline const std::string Pop = "4";
  static inline const std::string Pop1 = "5";
  static inline const std::string Pop2 = "6";
  static inline const std::string Pop3 = "7";
  static inline const std::string Guide = "8";
  static inline const std::string tips = "8";
  static inline const std::string Loading = "10";
  // The ids start-up creates, in drawing order.
  static std::vector<std::string> All() { return {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}; }
};

// The argument record of one opening; each screen reads the fields it knows.
// The records of later layers (EquipUIData, ItemMember, CL_WEAPONINFO) are
// held as values of their own type.
class ProxyData {
 public:
  int mainIndex = 0;
  int backType = 0;
  float scale = 0;
  float delay = 0;
  std::function<void()> callback;
  std::vector<GameDefine::ObjectInfo> objectInfos;
  std::any equipData;
  std::any bagItemData;
  std::any weaponData;
};
