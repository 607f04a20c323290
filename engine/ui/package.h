#pragma once
// UI packages and the object factory.
//
// A package description is a JSON text of our own, stored under the
// package's description address ("<path>_fui.bytes"):
//   {"format": "sp-ui-package", "version": 1, "id": "ee4hz1wh", "name": "Common",
//    "atlases": ["Assets/FGUI/Res/Common_atlas0.png"],
//    "items": [
//      {"id": "kmdpk", "name": "Tips", "type": "component"|"button"|"progressbar"|"slider"|
//                                          "image"|"sound"|"movieclip",
//       "exported": true, "width": 400, "height": 60,
//       "controllers": [{"name": "c1", "pages": ["a", "b"], "selected": 0}],
//       "children": [{"name": "title", "type": "text"|"richtext"|"image"|"loader"|"graph"|
//                                               "movieclip"|"list"|"component"|"button"|
//                                               "progressbar"|"slider",
//                     "id": "n1", "src": "ui://<pkg id><item id>" or "<item id>" (component kinds),
//                     "x": 0, "y": 0, "width": 10, "height": 10, "visible": true,
//                     "text": "", "url": "", "fontSize": 12, "value": 0, "max": 100,
//                     "defaultItem": "ui://...", "controller": "c1", "page": 0}],
//       "transitions": [{"name": "t0", "duration": 0.5}],
//       "mode": "common"|"check"|"radio"}]}
// Components built from a package run their construction hook after their
// children, controllers and transitions exist. Packages, cached textures and
// the factory's registrations belong to the current context.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/ui/gobject.h"

namespace engine::ui {

class UIPackage;

struct PackageItem {
  UIPackage* owner = nullptr;
  std::string id, name, type;
  Value description;
  std::string url() const;
};

class UIObjectFactory {
 public:
  using Creator = std::function<GObject*(Object&)>;
  // Builds the item of this URL as the class the creator makes; a later
  // registration replaces an earlier one.
  static void SetPackageItemExtension(const std::string& url, Creator creator);
  template <class T>
  static void SetPackageItemExtension(const std::string& url) {
    SetPackageItemExtension(url, [](Object& o) -> GObject* { return o.AddComponent<T>(); });
  }
  static bool HasExtension(const std::string& url);
  // The class of every loader element.
  static void SetLoaderExtension(Creator creator);
  template <class T>
  static void SetLoaderExtension() {
    SetLoaderExtension([](Object& o) -> GObject* { return o.AddComponent<T>(); });
  }
  // A new object of an element kind (or the class registered for the URL).
  static GObject* NewObject(const std::string& kind, const std::string& url = {});
};

class UIPackage {
 public:
  // Registers a package from loaded assets: the description (name ending in
  // "_fui") and its atlases (kept in the shared texture cache). Throws
  // std::runtime_error naming the address when the description is missing
  // or broken. Registered under `path` and under the package's own name and id.
  static UIPackage* AddPackage(const std::string& path, const std::vector<AssetPtr>& assets);
  // Reads the description at "<path>_fui.bytes" at once (tests, tools).
  static UIPackage* AddPackage(const std::string& path);
  static UIPackage* GetByName(const std::string& name);
  static UIPackage* GetById(const std::string& id);
  static void RemovePackage(const std::string& name);
  static void RemoveAllPackages();
  static std::vector<std::string> packageNames();

  // Creates an exported item by package and item name; null when the package
  // is not registered or has no such item. Layout errors of generated
  // classes propagate as exceptions.
  static GObject* CreateObject(const std::string& packageName, const std::string& itemName);
  static GObject* CreateObjectFromURL(const std::string& url);
  static const PackageItem* GetItemByURL(const std::string& url);
  static std::string GetItemURL(const std::string& packageName, const std::string& itemName);

  // Shared texture cache, keyed by atlas address.
  static bool TextureCached(const std::string& address);
  static AssetPtr GetTexture(const std::string& address);
  static void CacheTexture(const AssetPtr& texture);

  const std::string& id() const { return id_; }
  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  const PackageItem* GetItem(const std::string& id) const;
  const PackageItem* GetItemByName(const std::string& name) const;
  const std::vector<PackageItem>& items() const { return items_; }

  // Parses a description text; throws std::runtime_error naming `address`.
  static std::unique_ptr<UIPackage> Parse(std::string_view text, const std::string& address);

  // Builds one item (a component kind).
  static GObject* Build(const PackageItem& item, int depth = 0);

 private:
  std::string id_, name_, path_;
  std::vector<PackageItem> items_;
};

}  // namespace engine::ui
