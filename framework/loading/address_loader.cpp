/*
 * Loads asset batches through pooled loaders and scenes through components on one persistent
 * object. An asset loader moves from Create to Load, reports through its delegates as the batch
 * calls back, and returns to the pool through Recovery. A scene load polls progress in Update and
 * ends in its completion callback, which reports the outcome and then removes the component or the
 * whole shared object.
 */
#include "framework/loading/address_loader.h"

#include <algorithm>
#include <stdexcept>

#include "engine/context.h"
#include "engine/object.h"
#include "engine/logger.h"

namespace {

struct LoaderPool {
  std::vector<std::shared_ptr<AddressLoader>> loaders;
};
std::vector<std::shared_ptr<AddressLoader>>& Pool() { return engine::Slot<LoaderPool>().loaders; }

}  // namespace

// --- AddressLoader

std::shared_ptr<AddressLoader> AddressLoader::Create() {
  auto& pool = Pool();
  if (pool.empty()) return std::make_shared<AddressLoader>();
  // Reuse is first in, first out: loaders are taken from the front and returned at the back.
  auto loader = pool.front();
  pool.erase(pool.begin());
  return loader;
}

void AddressLoader::Recovery(const std::shared_ptr<AddressLoader>& loader) {
  if (!loader) return;
  auto& pool = Pool();
  // A loader pooled twice would be handed to two callers, who would then share its batch and
  // subscribers.
  if (std::find(pool.begin(), pool.end(), loader) != pool.end()) throw std::runtime_error("重复回收！");
  pool.push_back(loader);
}

const std::vector<std::shared_ptr<AddressLoader>>& AddressLoader::POOL() { return Pool(); }

void AddressLoader::Load(const std::vector<std::string>& urls, std::any callBackData) {
  __urls = urls;
  __callBackData = std::move(callBackData);
  __loadIndex = 0;
  if (__urls.empty()) throw std::invalid_argument("加载内容未空！");
  __dropBatch();
  // The callbacks hold only a weak reference, so a running batch does not keep its loader alive;
  // once the loader is gone they do nothing.
  std::weak_ptr<AddressLoader> self = weak_from_this();
  __batch = engine::Assets::LoadBatch(
      __urls,
      [self](const engine::AssetPtr& asset) {
        if (auto me = self.lock()) me->__onAsset(asset);
      },
      [self](engine::AssetBatch& batch) {
        if (auto me = self.lock()) me->__onCompleted(batch);
      });
}

void AddressLoader::__onAsset(const engine::AssetPtr&) {
  ++__loadIndex;
  loaderProgressHandler(static_cast<float>(__loadIndex));
}

void AddressLoader::__onCompleted(engine::AssetBatch& batch) {
  switch (batch.status()) {
    case engine::LoadStatus::Failed:
      batch.completed = nullptr;
      loaderErrorHandler(batch.debugName());
      break;
    case engine::LoadStatus::Succeeded: {
      batch.completed = nullptr;
      // Copies: a subscriber may recycle the loader and start a new batch.
      const std::vector<engine::AssetPtr> result = batch.result();
      const std::any data = __callBackData;
      loaderCompleteHandler(result, data);
      break;
    }
    default:
      LogSystem::Logger::Log("asset batch [" + batch.debugName() + "] still running");
      break;
  }
}

void AddressLoader::__dropBatch() {
  if (!__batch) return;
  // A batch still on its way must not report to whoever uses the loader next.
  if (!__batch->isDone()) engine::Assets::Release(__batch);
  // Both callbacks are detached before the handle is let go, so the batch can no longer reach this
  // loader even if something else still holds it.
  __batch->onAsset = nullptr;
  __batch->completed = nullptr;
  __batch.reset();
}

// Pooling comes last, so the loader is already stripped of its batch, data and subscribers when
// Create can hand it out again.
void AddressLoader::Recovery() {
  __urls.clear();
  __callBackData.reset();
  __dropBatch();
  loaderCompleteHandler.Clear();
  loaderProgressHandler.Clear();
  loaderErrorHandler.Clear();
  Recovery(shared_from_this());
}

// --- AddressSceneLoader

std::string AddressSceneLoader::SceneNameOf(const std::string& address) {
  // The folder is cut off first so that a dot in a folder name is not taken for the extension:
  // "a.b/Level.v2.unity" gives "Level.v2". A name whose only dot is its first character, such as
  // ".menu", stays whole.
  auto slash = address.find_last_of('/');
  std::string file = slash == std::string::npos ? address : address.substr(slash + 1);
  auto dot = file.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

AddressSceneLoader* AddressSceneLoader::Load(const std::string& address) {
  engine::Object* shared = engine::Object::FindByName(kObjectName);
  if (!shared) {
    shared = engine::Object::Create(kObjectName);
    engine::Object::DontDestroyOnLoad(shared);
  }
  // Every load gets its own component, so loads that overlap keep separate delegates and progress.
  auto* loader = shared->AddComponent<AddressSceneLoader>();
  loader->__sceneLoader = engine::SceneManager::LoadSceneAsync(SceneNameOf(address), kLoadPriority);
  loader->__sceneLoader->SetAllowSceneActivation(true);
  // The component may be destroyed before the operation ends, so the callback goes through a
  // handle and checks it instead of keeping the raw pointer.
  engine::Handle<AddressSceneLoader> self(loader);
  // Told once, when the scene is active or the load failed.
  loader->__sceneLoader->completed = [self](engine::AsyncOperation& op) {
    if (AddressSceneLoader* me = self.get()) me->__onCompleted(op);
  };
  loader->__loading = true;
  return loader;
}

void AddressSceneLoader::Update() {
  if (__loading && __sceneLoader) loaderProgressHandler(static_cast<double>(__sceneLoader->progress()));
}

void AddressSceneLoader::__onCompleted(engine::AsyncOperation& op) {
  // Cleared before the handlers run, so they see loading() as false and Update sends no further
  // progress.
  __loading = false;
  if (op.failed())
    loaderErrorHandler(op.error());
  else
    loaderCompleteHandler();
  // The shared object goes once no load on it is running any more.
  engine::Object* shared = object();
  if (!shared) return;
  for (AddressSceneLoader* other : shared->GetComponents<AddressSceneLoader>())
    if (other != this && other->__loading) {
      // With two loads running, the first to finish removes just its own component; the second
      // finds no other load and destroys the shared object.
      engine::Object::DestroyComponent(this);
      return;
    }
  engine::Object::Destroy(shared);
}
