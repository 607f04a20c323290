/*
 * Opens and closes screens by key. GUIManager forwards to the context's IGUIManager; FGUIManager
 * keeps the created proxies in instanceMap and the open ones in showedMap. A new FGUIProxy loads
 * the missing assets, builds view and mediator, waits for the mediator's data sources and then
 * puts the view on its layer. Closing takes the view off after its hide transitions but keeps
 * proxy and view for the next opening. Loading, data and transition callbacks hold weak pointers
 * to the proxy, and _showing tells late ones whether the screen is still wanted.
 */
#include "framework/ui/gui_manager.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "engine/context.h"
#include "engine/world.h"
#include "engine/logger.h"
#include "framework/ui/layer_manager.h"
#include "framework/ui/loading_view.h"
#include "framework/ui/notice_manager.h"

using engine::ui::GComponent;
using engine::ui::GRoot;
using engine::ui::TransitionRef;
using engine::ui::UIPackage;

namespace {
// Turns an unknown layer id into an exception, so callers can use the result without a null test.
ILayer* LayerOrThrow(const std::string& id) {
  ILayer* layer = LayerManager::GetLayer(id);
  if (!layer) throw std::runtime_error("不存在：" + id + "层");
  return layer;
}
}  // namespace

// --- proxy ----------------------------------------------------------------------

void FGUIProxy::Init(const UIKey& i) {
  GUIProxy::Init(i);
  // Both info and __fguiInfo point at the caller's key rather than a copy, so the key must live as
  // long as the proxy uses it.
  __fguiInfo = dynamic_cast<const FGUIKey*>(&i);
  if (!__fguiInfo) throw std::invalid_argument("screen key '" + i.key + "' is not an FGUIKey");
  std::vector<std::string> addresses;
  // Asks only for what is not there yet: package a/Login, when unregistered, adds
  // a/Login_fui.bytes, and each uncached image adds its own address.
  if (!UIPackage::GetByName(__fguiInfo->packageName)) addresses.push_back(__fguiInfo->packageName + "_fui.bytes");
  for (const auto& image : __fguiInfo->images)
    if (!UIPackage::TextureCached(image)) addresses.push_back(image);
  // With everything cached the view is built inside Init, before the manager has called Show.
  // _showing is then still false, and the manager's own Show opens the screen.
  if (addresses.empty()) {
    __createChildren();
    return;
  }
  __startLoad(std::move(addresses));
}

void FGUIProxy::__startLoad(std::vector<std::string> addresses) {
  __loadIndex = 0;
  __loadTotal = int(addresses.size());
  std::weak_ptr<FGUIProxy> weak = weak_from_this();
  __loader = engine::Assets::LoadBatch(
      addresses,
      [weak](const engine::AssetPtr&) {
        auto self = weak.lock();
        if (!self) return;
        // Counts arrivals for the progress bar: the first of four addresses reports 0.25.
        ++self->__loadIndex;
        LoadingView::Update(double(self->__loadIndex) / double(self->__loadTotal));
      },
      [weak](engine::AssetBatch& batch) {
        if (auto self = weak.lock()) self->__loadComplete(batch);
      });
  if (__fguiInfo->needShowLoading) LoadingView::Show(0);
}

void FGUIProxy::__loadComplete(engine::AssetBatch& batch) {
  batch.completed = nullptr;
  if (batch.status() == engine::LoadStatus::Failed) {
    LogSystem::Logger::LogError("screen '" + info->key + "': " + batch.error());
    __fail();
    throw std::runtime_error("加载" + __fguiInfo->packageName + "出错");
  }
  if (batch.status() != engine::LoadStatus::Succeeded) {
    LogSystem::Logger::Log("screen load still running: " + batch.debugName());
    return;
  }
  try {
    // Only the atlases were missing: the registered package stays, the
    // arrived atlases join the shared texture cache.
    const std::string desc = __fguiInfo->packageName + "_fui.bytes";
    // Init requests the description only for an unregistered package, so its presence in the batch
    // tells a full package load from a load of images alone.
    bool hasDescription = std::any_of(batch.result().begin(), batch.result().end(),
                                      [&](const engine::AssetPtr& a) { return a && a->address == desc; });
    if (!hasDescription && UIPackage::GetByName(__fguiInfo->packageName)) {
      for (const auto& a : batch.result())
        if (a && a->kind == engine::AssetKind::Texture) UIPackage::CacheTexture(a);
    } else {
      UIPackage::AddPackage(__fguiInfo->packageName, batch.result());
    }
  } catch (const std::exception& e) {
    LogSystem::Logger::LogError("screen '" + info->key + "': " + e.what());
    __fail();
    throw std::runtime_error("加载" + __fguiInfo->packageName + "出错");
  }
  __createChildren();
}

// Puts the proxy back into its closed state and gives up the assets before telling the manager.
// onFailed comes last because it drops the manager's references to this proxy.
void FGUIProxy::__fail() {
  if (__loader) engine::Assets::Release(__loader);
  __loader.reset();
  _showing = false;
  _data.reset();
  if (onFailed) onFailed();
}

void FGUIProxy::__createChildren() {
  const std::string& path = __fguiInfo->packageName;
  // Keeps the part after the last slash, so a/Login becomes Login. Without a slash, npos + 1 wraps
  // to 0 and the whole name stays.
  std::string shortName = path.substr(path.find_last_of('/') + 1);
  engine::ui::GObject* obj = nullptr;
  try {
    obj = UIPackage::CreateObject(shortName, info->key);
  } catch (const std::exception& e) {
    LogSystem::Logger::LogError("screen '" + info->key + "': " + e.what());
    obj = nullptr;
  }
  GComponent* com = obj ? obj->asCom() : nullptr;
  FGUIMediator* med = nullptr;
  if (com) {
    // The mediator is a component created by class name on the view's display object, so it ends
    // together with the view.
    engine::Component* c = engine::ComponentRegistry::Create(*com->displayObject(), __fguiInfo->mediatorClass);
    med = dynamic_cast<FGUIMediator*>(c);
    if (!med) {
      // A component of another type was still attached to the object and has to be taken off
      // again.
      if (c) engine::Object::DestroyComponent(c);
      LogSystem::Logger::LogError("screen '" + info->key + "': mediator class '" + __fguiInfo->mediatorClass +
                                  "' is not a registered FGUIMediator");
    }
  }
  if (!com || !med) {
    if (obj) obj->Dispose();
    if (__loader) engine::Assets::Release(__loader);
    __loader.reset();
    __fail();
    throw std::runtime_error("创建UI失败：" + path);
  }
  _view = engine::Handle<GComponent>(com);
  if (__fguiInfo->modal) __createModal();
  _inited = true;
  mediator = engine::Handle<FGUIMediator>(med);
  // The mediator gets its view and key before any hook runs. Data sources and sub-views are
  // created before OnInit, and the sub-views are initialised after it, so they can rely on the
  // mediator's own setup.
  med->__view = _view;
  med->info = info;
  med->CreateDataBases();
  med->CreateSubLogicViews();
  med->OnInit();
  for (SubLogicView* v : med->subLogicViews()) v->OnInit(med);
  // Completes an opening that was requested during the load. If the screen was closed meanwhile,
  // _showing is false and the view stays ready but unshown.
  if (_showing) Show(_data);
}

void FGUIProxy::__createModal() {
  GRoot* root = GRoot::inst();
  auto* g = engine::ui::NewObject<engine::ui::GGraph>("modal");
  g->SetSize(root->width(), root->height());
  g->AddRelation(root, engine::ui::RelationType::Size);
  g->DrawRect(root->width(), root->height(), 0, {0, 0, 0, 1}, {0, 0, 0, __fguiInfo->modalAlpha});
  if (__fguiInfo->modalClose) {
    const UIKey* key = info;
    // Closes through the facade rather than on the proxy, so that the manager's showedMap is
    // updated too.
    g->onClick.Add([key](engine::ui::EventContext&) { GUIManager::Call(*key, false); });
  }
  // Index 0 places the modal behind the view's other children.
  _view->AddChildAt(g, 0);
  __modalView = engine::Handle<engine::ui::GGraph>(g);
}

void FGUIProxy::Show(std::shared_ptr<ProxyData> data) {
  GUIProxy::Show(std::move(data));
  // Until the view exists, only the data and the wish to show are stored; __createChildren calls
  // Show again when it is done.
  if (!_inited) return;
  FGUIMediator* med = mediator.get();
  if (!med) return;
  auto sources = med->dataBases();
  if (!sources.empty()) {
    __dataBaseIndex = 0;
    __dataBaseTotal = int(sources.size());
    // A reopening can come before the previous round of sources has finished. Dropping the old
    // subscriptions keeps that round from counting into the new one.
    for (auto& s : __subscriptions) s->eventHandler.Remove(EventOwner(this), "__dataBaseInitHandler");
    __subscriptions.clear();
    std::weak_ptr<FGUIProxy> weak = weak_from_this();
    for (auto& s : sources) {
      s->eventHandler.Add(EventOwner(this), "__dataBaseInitHandler",
                          [weak](const std::string& key, const std::any&, const std::any&) {
                            if (auto self = weak.lock()) self->__dataBaseInitHandler(key);
                          });
      __subscriptions.push_back(s);
    }
    // Starts only after every handler is attached and the total is set, so a source that reports
    // at once is counted. The loop runs over the local list because the last report clears
    // __subscriptions.
    for (auto& s : sources) s->Init();
    return;
  }
  __OnShow();
}

void FGUIProxy::__dataBaseInitHandler(const std::string& key) {
  if (key != DataEvent::EVENT_INIT) return;
  // With three sources the first two reports return here and the third goes on to show the screen.
  if (++__dataBaseIndex < __dataBaseTotal) return;
  for (auto& s : __subscriptions) s->eventHandler.Remove(EventOwner(this), "__dataBaseInitHandler");
  __subscriptions.clear();
  // A screen closed while its sources were loading stays closed.
  if (_showing) __OnShow();
}

void FGUIProxy::__OnShow() {
  ILayer* layer = LayerOrThrow(info->layerId);
  GComponent* view = _view.get();
  FGUIMediator* med = mediator.get();
  if (!view || !med) return;
  // A reopening ends hide transitions that still run: their end must not
  // take the reopened view off its layer.
  if (!isShowAnimation && !currentAnimations.empty()) {
    for (auto& t : currentAnimations)
      if (auto* tr = t.get()) tr->Stop();
    currentAnimations.clear();
    // Completions that carry an older generation are ignored by __animationComplete, so the ended
    // hide cannot reach OnHide.
    ++__animationGeneration;
  }
  layer->addChildToLayer(view);
  GRoot* root = GRoot::inst();
  view->SetSize(root->width(), root->height());
  view->AddRelation(root, engine::ui::RelationType::Size);
  auto show = med->GetShowAnimation();
  if (!show.empty()) PlayAnimation(show, true);
  // Data is handed over before OnShow, and the view is already on its layer and sized by then.
  // Sub-views follow the mediator.
  med->_data = _data;
  med->OnShow();
  for (SubLogicView* v : med->subLogicViews()) v->OnShow();
}

void FGUIProxy::Hide() {
  GUIProxy::Hide();
  FGUIMediator* med = mediator.get();
  // A screen closed while still loading has no mediator yet; clearing _showing is enough to keep
  // it from appearing.
  if (!med) return;
  auto hide = med->GetHideAnimations();
  if (!hide.empty()) {
    // The view stays on its layer until the last hide transition ends, and only then does OnHide
    // run.
    PlayAnimation(hide, false);
    return;
  }
  OnHide();
}

void FGUIProxy::OnHide() {
  ILayer* layer = LayerOrThrow(info->layerId);
  // The view is only taken off its layer, not disposed, so a reopening can use it again. The
  // OnHide hooks run after it has left.
  if (GComponent* view = _view.get()) layer->removeChildFromLayer(view);
  if (FGUIMediator* med = mediator.get()) {
    med->OnHide();
    for (SubLogicView* v : med->subLogicViews()) v->OnHide();
  }
  _closeTime = float(engine::Time::time());
}

void FGUIProxy::PlayAnimation(const std::vector<TransitionRef>& list, bool isShow) {
  for (auto& t : currentAnimations)
    if (auto* tr = t.get()) tr->Stop();
  animationIndex = 0;
  currentAnimations = list;
  isShowAnimation = isShow;
  // Each start gets its own number, which its callbacks carry back, so completions of an earlier
  // list are not counted for this one.
  int generation = ++__animationGeneration;
  std::weak_ptr<FGUIProxy> weak = weak_from_this();
  for (auto& t : list)
    if (auto* tr = t.get())
      tr->Play([weak, generation] {
        if (auto self = weak.lock()) self->__animationComplete(generation);
      });
}

void FGUIProxy::__animationComplete(int generation) {
  if (generation != __animationGeneration) return;
  ++animationIndex;
  // Of two hide transitions the first brings the index to 1 and returns; the second brings it to 2
  // and hides the view. Show transitions have nothing to do at their end.
  if (animationIndex < int(currentAnimations.size()) || isShowAnimation) return;
  currentAnimations.clear();
  OnHide();
}

void FGUIProxy::Destroy() {
  if (__loader) engine::Assets::Release(__loader);
  __loader.reset();
  if (auto* m = __modalView.get()) {
    // The click handler is removed before disposal, so the modal can no longer ask for a close.
    m->onClick.Clear();
    m->Dispose();
  }
  if (auto* v = _view.get()) v->Dispose();  // the mediator's OnDestroy runs with it
  mediator.reset();
  _view.reset();
  info = nullptr;
}

bool FGUIProxy::onLayer() const {
  GComponent* v = _view.get();
  if (!v || !v->parent()) return false;
  return dynamic_cast<FGUILayer*>(v->parent()) != nullptr;
}

// --- manager --------------------------------------------------------------------

std::string FGUIManager::MapKey(const UIKey& info) {
  auto* k = dynamic_cast<const FGUIKey*>(&info);
  if (!k) throw std::invalid_argument("screen key '" + info.key + "' is not an FGUIKey");
  return k->packageName + "_" + k->key;
}

std::shared_ptr<FGUIProxy> FGUIManager::proxy(const UIKey& info) const {
  auto it = instanceMap.find(MapKey(info));
  return it == instanceMap.end() ? nullptr : it->second;
}

void FGUIManager::Call(const UIKey& info, bool open, std::shared_ptr<ProxyData> data) {
  const std::string key = MapKey(info);
  if (open) {
    // A screen that is already open is left as it is, and the new data is dropped.
    if (showedMap.count(key)) return;
    std::shared_ptr<FGUIProxy> p;
    if (auto it = instanceMap.find(key); it != instanceMap.end()) {
      p = it->second;
    } else {
      p = std::make_shared<FGUIProxy>();
      // A failed package or view: the opening is forgotten, a later one tries again.
      p->onFailed = [this, key, weak = std::weak_ptr<FGUIProxy>(p)] {
        // The lambda is stored in the proxy itself, so a strong pointer would keep the proxy alive
        // through its own member. Comparing with self leaves entries alone that belong to another
        // proxy.
        auto self = weak.lock();
        if (auto i = instanceMap.find(key); i != instanceMap.end() && i->second == self) instanceMap.erase(i);
        if (auto s = showedMap.find(key); s != showedMap.end() && s->second == self) showedMap.erase(s);
      };
      // Init runs before the proxy enters the map: if it throws, no entry is left behind and the
      // next opening starts afresh.
      p->Init(info);
      instanceMap[key] = p;
    }
    // Marked open before Show, so hooks that run inside Show already see the screen as open and
    // can close it.
    showedMap[key] = p;
    p->Show(std::move(data));
    return;
  }
  auto inst = instanceMap.find(key);
  auto shown = showedMap.find(key);
  if (inst == instanceMap.end() || shown == showedMap.end()) return;
  auto p = shown->second;
  // IsOpen turns false here, even though hide transitions may still run. An opening during them
  // reaches __OnShow, which stops them.
  showedMap.erase(shown);
  p->Hide();
}

bool FGUIManager::IsOpen(const UIKey& info) { return showedMap.count(MapKey(info)) != 0; }

void FGUIManager::CloseAll(const std::vector<const UIKey*>& excludes) {
  // Keys are collected first because Call erases from showedMap, which would break the loop over
  // it. Excludes are matched by address, so they must be the same key objects the screens were
  // opened with.
  std::vector<const UIKey*> close;
  for (const auto& [k, p] : showedMap)
    if (std::find(excludes.begin(), excludes.end(), p->info) == excludes.end()) close.push_back(p->info);
  for (const UIKey* k : close)
    if (k) Call(*k, false, nullptr);
}

FGUIMediator* FGUIManager::GetMediator(const UIKey& info) {
  auto it = showedMap.find(MapKey(info));
  // Null for a screen that is not open, and also for an open one whose view is still loading.
  return it == showedMap.end() ? nullptr : it->second->mediator.get();
}

// --- facade ---------------------------------------------------------------------

namespace {
struct Installed {
  std::unique_ptr<IGUIManager> impl;
};
std::unique_ptr<IGUIManager>& Impl() { return engine::Slot<Installed>().impl; }
struct HeldScreens {
  std::set<std::string> keys;
};
}  // namespace

void GUIManager::Hold(const UIKey& info, bool held) {
  if (!held) {
    // Releasing without a current context, or without a set of held screens in it, changes
    // nothing.
    if (!engine::Context::HasCurrent()) return;
    if (auto* h = engine::Context::Current().Find<HeldScreens>()) h->keys.erase(info.key);
    return;
  }
  // Recorded before the close, so a hook that runs during it cannot reopen the screen through
  // GUIManager::Call. Holds go by info.key alone, without the package name.
  engine::Slot<HeldScreens>().keys.insert(info.key);
  if (impl().IsOpen(info)) impl().Call(info, false, nullptr);
}
bool GUIManager::IsHeld(const UIKey& info) {
  const auto* h = engine::Context::HasCurrent() ? engine::Context::Current().Find<HeldScreens>() : nullptr;
  return h && h->keys.count(info.key) > 0;
}

IGUIManager& GUIManager::impl() {
  // Created on first use; a manager set before that is kept, and setting null brings a fresh
  // FGUIManager on the next call.
  if (!Impl()) Impl() = std::make_unique<FGUIManager>();
  return *Impl();
}
void GUIManager::SetImpl(std::unique_ptr<IGUIManager> i) { Impl() = std::move(i); }
void GUIManager::InitLayer(GComponent* root, const std::vector<std::string>& layerIds) {
  LayerManager::Init(root, layerIds);
}

