#pragma once
// The screen framework: screens are opened and closed by key through the
// static facade GUIManager. One proxy per screen lives for the run: it
// loads the package on first opening, creates the view and its mediator,
// adds the view to its layer and calls the mediator's hooks.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/ui/ui.h"
#include "framework/ui/gui_mediator.h"
#include "framework/ui/ui_key.h"

class IGUIManager {
 public:
  virtual ~IGUIManager() = default;
  virtual void Call(const UIKey& info, bool open, std::shared_ptr<ProxyData> data) = 0;
  virtual bool IsOpen(const UIKey& info) = 0;
  virtual void CloseAll(const std::vector<const UIKey*>& excludes) = 0;
  virtual FGUIMediator* GetMediator(const UIKey& info) = 0;
};

class GUIProxy {
 public:
  virtual ~GUIProxy() = default;
  virtual void Init(const UIKey& i) { info = &i; }
  virtual void Show(std::shared_ptr<ProxyData> data) {
    _data = std::move(data);
    _showing = true;
  }
  virtual void Hide() { _showing = false; }
  virtual void Destroy() {}

  float _closeTime = 0;
  engine::Handle<engine::ui::GComponent> _view;
  bool _showing = false;
  std::shared_ptr<ProxyData> _data;
  bool _inited = false;
  const UIKey* info = nullptr;
};

class FGUIManager;

class FGUIProxy : public GUIProxy, public std::enable_shared_from_this<FGUIProxy> {
 public:
  void Init(const UIKey& info) override;
  void Show(std::shared_ptr<ProxyData> data) override;
  void Hide() override;
  void Destroy() override;

  // Whether the view is on its layer now.
  bool onLayer() const;
  bool loading() const { return __loader != nullptr; }

  engine::Handle<FGUIMediator> mediator;
  engine::AssetHandle __loader;
  int __loadIndex = 0, __loadTotal = 0;
  engine::Handle<engine::ui::GGraph> __modalView;
  int __dataBaseIndex = 0, __dataBaseTotal = 0;
  std::vector<engine::ui::TransitionRef> currentAnimations;
  bool isShowAnimation = false;
  int animationIndex = 0;
  const FGUIKey* __fguiInfo = nullptr;

  // Told when the package or the view could not be made; the manager then
  // forgets the opening so that a later one tries again.
  std::function<void()> onFailed;

 private:
  void __startLoad(std::vector<std::string> addresses);
  void __loadComplete(engine::AssetBatch& batch);
  void __createChildren();
  void __createModal();
  void __OnShow();
  void OnHide();
  void PlayAnimation(const std::vector<engine::ui::TransitionRef>& list, bool isShow);
  void __animationComplete(int generation);
  void __dataBaseInitHandler(const std::string& key);
  void __fail();
  std::vector<std::shared_ptr<DataBase>> __subscriptions;
  int __animationGeneration = 0;
};

class FGUIManager : public IGUIManager {
 public:
  void Call(const UIKey& info, bool open, std::shared_ptr<ProxyData> data) override;
  bool IsOpen(const UIKey& info) override;
  void CloseAll(const std::vector<const UIKey*>& excludes) override;
  FGUIMediator* GetMediator(const UIKey& info) override;

  // "<packageName>_<key>"; throws std::invalid_argument for a key that is not an FGUIKey.
  static std::string MapKey(const UIKey& info);
  std::shared_ptr<FGUIProxy> proxy(const UIKey& info) const;

  std::map<std::string, std::shared_ptr<FGUIProxy>> instanceMap;
  std::map<std::string, std::shared_ptr<FGUIProxy>> showedMap;
};

// The screen manager of the current context (an FGUIManager until one is set).
struct GUIManager {
  // Opening a held screen does nothing; closing it still passes.
  static void Call(const UIKey& info, bool open, std::shared_ptr<ProxyData> data = nullptr) {
    if (open && IsHeld(info)) return;
    impl().Call(info, open, std::move(data));
  }
  // Holds the screen closed (closing it now if open) until released: for a
  // scene whose own content takes the screen's place.
  static void Hold(const UIKey& info, bool held);
  static bool IsHeld(const UIKey& info);
  static bool isOpen(const UIKey& info) { return impl().IsOpen(info); }
  static void CloseAll(const std::vector<const UIKey*>& excludes = {}) { impl().CloseAll(excludes); }
  static FGUIMediator* GetMediator(const UIKey& info) { return impl().GetMediator(info); }
  static void InitLayer(engine::ui::GComponent* root, const std::vector<std::string>& layerIds);

  static IGUIManager& impl();
  static void SetImpl(std::unique_ptr<IGUIManager> impl);
};
