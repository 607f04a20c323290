#pragma once
// The loading screen (package "FGUILoading" on layer "10") and the scene
// switch behind it.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"

struct FGUILoadingData {
  std::string packageName;
  std::string componentName;
  std::string layerId;
};

class ILoadingView {
 public:
  virtual ~ILoadingView() = default;
  virtual void Init(const FGUILoadingData& data) = 0;
  virtual void Show(int type) = 0;
  // progress is a fraction 0..1; a negative one leaves the bar; msg and title
  // change the texts only when given.
  virtual void UpdateProgress(double progress, const std::optional<std::string>& msg,
                              const std::optional<std::string>& title) = 0;
  virtual void Hide(std::function<void()> callback) = 0;
  virtual engine::RoutineHandle LoadScene(const std::string& sceneName, std::function<void()> callback) = 0;
};

class FGUILoadingView : public engine::Component, public ILoadingView {
 public:
  void Init(const FGUILoadingData& data) override;
  void Show(int type) override;
  void UpdateProgress(double progress, const std::optional<std::string>& msg,
                      const std::optional<std::string>& title) override;
  void Hide(std::function<void()> callback) override;
  // Loads `sceneName` with activation held back until it reached 0.9 and the
  // minimum display time (1 s for "Menu", else 3 s, real time) has passed,
  // then runs `callback`. A scene that fails to load ends the switch: the
  // failure is logged and the loading screen hides; `callback` does not run,
  // `failed` (if any) does, after the hide.
  engine::RoutineHandle LoadScene(const std::string& sceneName, std::function<void()> callback) override;
  engine::RoutineHandle LoadScene(const std::string& sceneName, std::function<void()> callback,
                                  std::function<void()> failed);
  // Switches to GlobalData::Instance().m_nextScene, runs `callback` when the new scene is
  // active, then hides the loading screen; `failed` runs when the scene cannot be loaded.
  engine::RoutineHandle StartLoadScene(std::function<void()> callback = {}, std::function<void()> failed = {});

  bool onLayer() const;
  engine::ui::GComponent* view() const { return __view.get(); }
  engine::ui::GProgressBar* bar() const { return __barView.get(); }
  engine::ui::GTextField* title() const { return __titleView.get(); }
  engine::ui::GTextField* tips() const { return __tipsView.get(); }

  FGUILoadingData __data;
  bool __hasData = false;
  bool __isShowing = false;
  engine::Handle<engine::ui::GComponent> __view;
  engine::Handle<engine::ui::GProgressBar> __barView;
  engine::Handle<engine::ui::GTextField> __titleView, __tipsView;
  double time = 0;
  double _bannarShowTime = 5;

 private:
  void __lookUpChildren();
};

// The loading scene "loading" of the canvas UI: shows a random tip of table
// "tips" in the text "TextTip" and loads GlobalData::Instance().m_nextScene behind a
// moving bar image, on game time, for at least _bannarShowTime seconds (1 s
// for "MenuScene").
class Loading : public engine::Component {
 public:
  // Scene object name of the bar's moving image (a canvas RectTransform).
  std::string _image_SliderContent = "SliderContent";
  float _bannarShowTime = 5;
  std::shared_ptr<engine::AsyncOperation> async;
  float _bulletPositionY = 0;
  float _bulletWidth = 666;
  float time = 0;

  void Reflect(engine::Fields& f) override;
  void Start() override;
};

// A store button of the canvas UI: a click opens the store page of
// _highlyGamePackageId.
class HighRecommentInLoading : public engine::Component {
 public:
  std::string _highlyGamePackageId;
  void Reflect(engine::Fields& f) override { f.Field("_highlyGamePackageId", _highlyGamePackageId); }
  void Start() override;
  void OnClick();
};

// The loading screen of the current context.
struct LoadingView {
  static void Init(const FGUILoadingData& data);
  static void Show(int type) { impl().Show(type); }
  static void Update(double progress, const std::optional<std::string>& msg = std::nullopt,
                     const std::optional<std::string>& title = std::nullopt) {
    impl().UpdateProgress(progress, msg, title);
  }
  static void Hide(std::function<void()> callback = {}) { impl().Hide(std::move(callback)); }
  // The implementation; a bare FGUILoadingView without a view when none was set.
  static ILoadingView& impl();
  // The implementation as the toolkit loading view, or null.
  static FGUILoadingView* fgui();
  static void SetImpl(std::shared_ptr<ILoadingView> impl);
  static void SetImpl(FGUILoadingView* view);
};
