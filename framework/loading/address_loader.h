#pragma once
// Batch loading of addressed assets and addressed scenes.
//
// AddressLoader fetches a list of addresses as one batch (union rule: every
// asset found under any of the addresses, each once) and reports to its
// three delegates in later frames:
//   loaderProgressHandler(n)          once per arrived asset, n = 1, 2, 3, ...
//                                     (a count, not a fraction)
//   loaderCompleteHandler(list, data) once, when the whole batch has arrived
//   loaderErrorHandler(debugName)     once, when the batch failed; the text is
//                                     the batch's debug name (its addresses)
// An address that resolves to nothing fails the whole batch before any asset
// is delivered: no progress report fires, not even for the addresses that
// exist. An asset that cannot be read fails the batch at that asset; the
// reports of the assets before it have already fired.
//
// Loaders are pooled: Create() takes one from the pool, Recovery() returns it
// without subscribers. A loader runs one batch at a time; Load() while a
// batch is still running is a caller error (both batches would report to the
// same subscribers and share the count).
//
//   auto loader = AddressLoader::Create();
//   loader->loaderCompleteHandler.Add([](const auto& assets, const std::any&) { ... });
//   loader->Load({"Assets/FGUI/Res/Common_fui.bytes"});
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/scene.h"
#include "framework/startup/delegate.h"

class AddressLoader : public std::enable_shared_from_this<AddressLoader> {
 public:
  using LoaderComplete = Delegate<const std::vector<engine::AssetPtr>&, const std::any&>;
  using LoaderProgress = Delegate<float>;
  using LoaderError = Delegate<const std::string&>;

  // Takes the first pooled loader (removing it from the pool) or makes a new one.
  static std::shared_ptr<AddressLoader> Create();
  // Puts a loader into the pool; a loader already pooled is refused with "重复回收！".
  static void Recovery(const std::shared_ptr<AddressLoader>& loader);
  // The loaders waiting for reuse (the current context's).
  static const std::vector<std::shared_ptr<AddressLoader>>& POOL();

  // Starts the batch; an empty list is refused with "加载内容未空！".
  void Load(const std::vector<std::string>& urls, std::any callBackData = {});
  // Drops the batch, its data and every subscriber, then returns the loader
  // to the pool ("重复回收！" when it is already there).
  void Recovery();

  LoaderComplete loaderCompleteHandler;
  LoaderProgress loaderProgressHandler;
  LoaderError loaderErrorHandler;

  const std::vector<std::string>& urls() const { return __urls; }
  const std::any& callBackData() const { return __callBackData; }
  int loadIndex() const { return __loadIndex; }
  // Whether a batch is still on its way.
  bool loading() const { return __batch && !__batch->isDone(); }

 private:
  void __onAsset(const engine::AssetPtr& asset);
  void __onCompleted(engine::AssetBatch& batch);
  void __dropBatch();

  std::vector<std::string> __urls;
  std::any __callBackData;
  int __loadIndex = 0;
  engine::AssetHandle __batch;
};

// Loads an addressed scene as the only scene and activates it when loaded.
// The scene name is the address's file name without folder and extension
// ("Assets/Scenes/Menu.unity" -> "Menu"). Each load is a component on the
// shared persistent object "AddressSceneLoader".
//
// loaderProgressHandler receives the load's progress (0 to 1) on each frame
// while loading; loaderCompleteHandler is told once the scene is active;
// loaderErrorHandler receives the error text of a failed load (a missing or
// broken scene). A finished load removes its component; the shared object
// goes with the last one.
class AddressSceneLoader : public engine::Component {
 public:
  static constexpr const char* kObjectName = "AddressSceneLoader";

  // Starts the load; the answer is valid for this frame (keep a Handle).
  static AddressSceneLoader* Load(const std::string& address);
  // The scene name an address stands for.
  static std::string SceneNameOf(const std::string& address);

  Delegate<> loaderCompleteHandler;
  Delegate<double> loaderProgressHandler;
  Delegate<const std::string&> loaderErrorHandler;

  bool loading() const { return __loading; }

  void Update() override;

 private:
  void __onCompleted(engine::AsyncOperation& op);

  std::shared_ptr<engine::AsyncOperation> __sceneLoader;
  bool __loading = false;
};
