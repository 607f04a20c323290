/*
 * Loads images whose url lies among the addressed assets through engine::Assets and leaves others
 * to GLoader. The callback holds a handle to the loader and a copy of the url, and compares both
 * with the present state before it hands over a texture. The asset handle is kept until the next
 * addressed load or FreeExternal releases it.
 */
#include "framework/ui/fgui_loader.h"

#include <algorithm>
#include <cctype>

#include "engine/logger.h"

void FGUILoader::LoadExternal() {
  if (!addressed) addressed = url().find("AddressableRes") != std::string::npos;
  if (!addressed) {
    GLoader::LoadExternal();
    return;
  }
  const std::string u = url();
  if (u.empty() || std::all_of(u.begin(), u.end(), [](unsigned char c) { return std::isspace(c); })) return;
  if (__loader) engine::Assets::Release(__loader);
  engine::Handle<FGUILoader> self(this);
  __loader = engine::Assets::LoadTexture(u, [self, u](engine::AssetBatch& batch) {
    FGUILoader* me = self.get();
    batch.completed = nullptr;
    // The url can change while the texture loads; a result for the old one is ignored.
    if (!me || me->url() != u) return;
    if (batch.status() == engine::LoadStatus::Failed) {
      me->OnExternalLoadFailed();
      LogSystem::Logger::Log(u + "加载失败");
    } else if (batch.status() == engine::LoadStatus::Succeeded && !batch.result().empty()) {
      me->OnExternalLoadSuccess(batch.result().front());
      LogSystem::Logger::Log(u + "加载完成");
    } else {
      return;
    }
    // Runs after a failure as well as after a success.
    if (me->loadComplete) me->loadComplete(me);
  });
}

void FGUILoader::FreeExternal() {
  if (__loader) engine::Assets::Release(__loader);
  __loader.reset();
}

void FGUILoader::OnDestroy() {
  if (addressed) {
    try {
      FreeExternal();
    } catch (...) {
      LogSystem::Logger::Log("尝试删除回调");
    }
  }
  GLoader::OnDestroy();
}
