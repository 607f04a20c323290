/*
 * Reads a named asset list from serialized fields and loads a fixed UI package when its component
 * starts. Start requests the batch, its callback registers the package from the result, and
 * OnDestroy releases the batch handle.
 */
#include "framework/loading/asset_collection.h"

#include <exception>

#include "engine/log.h"
#include "engine/ui/package.h"
#include "engine/value.h"

void AssetCollection::Reflect(engine::Fields& fields) {
  fields.Field("typeName", typeName);
  engine::Value list;
  fields.Field("assets", list);
  // Anything but an array leaves the current assets untouched; an array replaces them, skipping
  // entries without a string name.
  if (!list.isArray()) return;
  assets.clear();
  for (const auto& entry : list.asArray())
    if (entry.isObject() && entry["name"].isString()) assets.push_back({entry["name"].asString()});
}

std::vector<std::string> GUITest::Addresses() {
  return {"Assets/FGUI/Res/Loading_fui.bytes", "Assets/FGUI/Res/Loading_atlas0.png"};
}

void GUITest::Start() {
  __loader = engine::Assets::LoadBatch(Addresses(), {}, [](engine::AssetBatch& batch) {
    if (batch.status() != engine::LoadStatus::Succeeded) {
      engine::Log::Error("GUITest: " + batch.error());
      return;
    }
    engine::Log::Info("1");
    // A package that cannot be added is logged here, so the exception does not escape into the
    // batch's callback.
    try {
      engine::ui::UIPackage::AddPackage(kPackagePath, batch.result());
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("GUITest: ") + e.what());
    }
  });
}

void GUITest::OnDestroy() { engine::Assets::Release(__loader); }

void RegisterAssetCollectionComponents() {
  engine::ComponentRegistry::Register<AssetCollection>("AssetCollection");
  engine::ComponentRegistry::Register<GUITest>("GUITest");
}
