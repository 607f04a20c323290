/*
 * Covers a scene switch with a loading screen and moves its bar while the scene loads, either as a
 * toolkit view on a UI layer or as a component of a canvas loading scene. Both hand the switch to
 * LoadSceneBehindBar and differ in the callbacks they pass. LoadingView keeps the current
 * context's implementation; its Init builds the toolkit component, attaches an FGUILoadingView and
 * installs it. A toolkit view shows only if the layer named in its data exists, so the layers have
 * to be set up first.
 */
#include "framework/ui/loading_view.h"

#include <stdexcept>

#include "engine/application.h"
#include "engine/canvas_ui.h"
#include "engine/context.h"
#include "engine/random.h"
#include "engine/world.h"
#include "framework/data/global_data.h"
#include "engine/logger.h"
#include "config/config_manager.h"
#include "framework/loading/scene_load.h"
#include "framework/ui/layer_manager.h"

using engine::ui::GComponent;
using engine::ui::GRoot;

namespace {
struct Facade {
  std::shared_ptr<ILoadingView> owned;
  engine::Handle<FGUILoadingView> view;
};
Facade& F() { return engine::Slot<Facade>(); }

FGUILoadingView* BareView() {
  engine::Object* o = engine::Object::Create("FGUILoadingView");
  engine::Object::DontDestroyOnLoad(o);
  return o->AddComponent<FGUILoadingView>();
}
}  // namespace

// --- view ---------------------------------------------------------------------

void FGUILoadingView::__lookUpChildren() {
  GComponent* v = __view.get();
  // Without a view the handles stay as they are. A missing child gives a null handle, which the
  // code using it tests for.
  if (!v) return;
  __barView = engine::Handle<engine::ui::GProgressBar>(v->GetChild("progressBarLoading") ? v->GetChild("progressBarLoading")->asProgress() : nullptr);
  __titleView = engine::Handle<engine::ui::GTextField>(v->GetChild("Progresstxt") ? v->GetChild("Progresstxt")->asTextField() : nullptr);
  __tipsView = engine::Handle<engine::ui::GTextField>(v->GetChild("tips") ? v->GetChild("tips")->asTextField() : nullptr);
}

void FGUILoadingView::Init(const FGUILoadingData& data) {
  __data = data;
  __hasData = true;
  __lookUpChildren();
  if (auto* b = __barView.get()) b->SetValue(0);
  if (auto* t = __titleView.get()) t->SetText("0%");
  // The flag is set here when Show was called before there was a view. It is carried out now with
  // type 0, as the earlier type was not kept.
  if (__isShowing) {
    __isShowing = false;
    Show(0);
  }
}

bool FGUILoadingView::onLayer() const {
  GComponent* v = __view.get();
  return v && v->parent() != nullptr;
}

void FGUILoadingView::Show(int type) {
  // Set before the early return so that a call without a view is remembered. A view already on a
  // layer keeps its bar, text and page.
  __isShowing = true;
  GComponent* v = __view.get();
  if (!v || onLayer()) return;
  time = engine::Time::time();
  ILayer* layer = LayerManager::GetLayer(__data.layerId);
  if (!layer) throw std::runtime_error("不存在：" + __data.layerId + "层");
  GRoot* root = GRoot::inst();
  v->SetSize(root->width(), root->height());
  v->AddRelation(root, engine::ui::RelationType::Size);
  layer->addChildToLayer(v);
  __lookUpChildren();
  if (auto* b = __barView.get()) b->SetValue(0);
  if (auto* t = __titleView.get()) t->SetText("0%");
  // Only an existing page is selected: with two pages, types 0 and 1 switch, while 2 or -1 leaves
  // the page alone.
  if (auto* c = v->GetController("c1"); c && type >= 0 && type < c->pageCount()) c->SetSelectedIndex(type);
}

void FGUILoadingView::Hide(std::function<void()> callback) {
  __isShowing = false;
  GComponent* v = __view.get();
  // The callback runs only when the view is really taken off a layer, not when there was nothing
  // to hide.
  if (!v || !onLayer()) return;
  ILayer* layer = LayerManager::GetLayer(__data.layerId);
  if (!layer) throw std::runtime_error("不存在：" + __data.layerId + "层");
  layer->removeChildFromLayer(v);
  if (callback) callback();
}

void FGUILoadingView::UpdateProgress(double progress, const std::optional<std::string>& msg,
                                     const std::optional<std::string>& title) {
  if (!__view.get()) return;
  auto* bar = __barView.get();
  if (progress >= 0 && bar) bar->SetValue(progress * 100);
  if (title)
    if (auto* t = __titleView.get()) {
      // With a bar the given text is shown as it is. Without one the title stands in for the bar
      // and shows the percentage cut to a whole number: 0.456 gives "45%".
      if (bar)
        t->SetText(*title);
      else if (progress >= 0)
        t->SetText(std::to_string(int(progress * 100)) + "%");
    }
  if (msg)
    if (auto* tips = __tipsView.get()) tips->SetText(*msg);
}

engine::RoutineHandle FGUILoadingView::LoadScene(const std::string& sceneName, std::function<void()> callback) {
  return LoadScene(sceneName, std::move(callback), {});
}

engine::RoutineHandle FGUILoadingView::LoadScene(const std::string& sceneName, std::function<void()> callback,
                                                 std::function<void()> failed) {
  time = engine::Time::realtimeSinceStartup();
  _bannarShowTime = sceneName == "Menu" ? 1 : 3;
  // The load runs on the UI root and can outlive this component, so the callbacks hold a handle
  // and look the view up on each call.
  engine::Handle<FGUILoadingView> self(this);
  SceneLoadBar load{.scene = sceneName,
                    .minimum = _bannarShowTime,
                    .realTime = true,
                    .place =
                        [self](double v) {
                          if (FGUILoadingView* view = self.get()) view->UpdateProgress(v, std::nullopt, std::nullopt);
                        },
                    .alive = [self] { return self.get() != nullptr; },
                    .failed =
                        [self, failed = std::move(failed)] {
                          if (FGUILoadingView* view = self.get()) view->Hide({});
                          if (failed) failed();
                        },
                    .activated = callback ? std::move(callback) : [] {}};
  // Runs on the UI root, which is always active and kept across scenes.
  return GRoot::inst()->StartRoutine(LoadSceneBehindBar(std::move(load)));
}

engine::RoutineHandle FGUILoadingView::StartLoadScene(std::function<void()> callback, std::function<void()> failed) {
  engine::Handle<FGUILoadingView> self(this);
  return LoadScene(
      GlobalData::Instance().m_nextScene,
      [self, callback = std::move(callback)] {
        // Runs while the loading screen is still up. The hide after it goes through the facade and
        // so reaches whichever implementation is current by then.
        if (callback) callback();
        LoadingView::Hide();
        (void)self;
      },
      std::move(failed));
}

// --- the canvas loading scene -------------------------------------------------

void Loading::Reflect(engine::Fields& f) {
  f.Field("_image_SliderContent", _image_SliderContent);
  f.Field("_bannarShowTime", _bannarShowTime);
}

void Loading::Start() {
  // Releasing unused assets and collecting garbage have nothing to do here.
  time = static_cast<float>(engine::Time::time());
  if (engine::Object* o = engine::Object::FindByName("TextTip"))
    if (auto* text = o->GetComponent<engine::canvas::Text>()) {
      // The last row of the table is never drawn.
      const auto& tips = config::tables::tips::Instance();
      text->text = tips.get(engine::Random::Range(0, tips.num() - 1), "tips_word").value_or("");
    }
  const std::string scene = GlobalData::Instance().m_nextScene;
  // Has to come before the routine starts, as the place callback reads the same position and width
  // fields.
  MeasureBarImage(_image_SliderContent, _bulletPositionY, _bulletWidth);
  // Set before the value is passed as .minimum below; a later change would come too late for this
  // load.
  if (scene == "MenuScene") _bannarShowTime = 1;
  StartRoutine(LoadSceneBehindBar(
      {.scene = scene,
       .minimum = _bannarShowTime,
       .place = [this](double v) { PlaceBarImage(_image_SliderContent, _bulletWidth, _bulletPositionY, float(v)); },
       .started = [this](const std::shared_ptr<engine::AsyncOperation>& op) { async = op; }}));
}

void HighRecommentInLoading::Start() {
  if (auto* button = GetComponent<engine::canvas::Button>())
    button->AddListener(this, &HighRecommentInLoading::OnClick);
}

void HighRecommentInLoading::OnClick() {
  engine::Application::OpenURL("market://details?id=" + _highlyGamePackageId);
}

// --- facade -------------------------------------------------------------------

ILoadingView& LoadingView::impl() {
  auto& f = F();
  // A set implementation comes first, then a live toolkit view. Failing both, a bare view is made
  // on an object kept across scenes, so that Show works before Init and its wish survives a scene
  // switch.
  if (f.owned) return *f.owned;
  if (FGUILoadingView* v = f.view.get()) return *v;
  f.view = engine::Handle<FGUILoadingView>(BareView());
  return *f.view.get();
}

FGUILoadingView* LoadingView::fgui() {
  auto& f = F();
  // Unlike impl(), this creates nothing, so a caller can get null before Init.
  if (f.owned) return dynamic_cast<FGUILoadingView*>(f.owned.get());
  return f.view.get();
}

void LoadingView::SetImpl(std::shared_ptr<ILoadingView> i) {
  F().owned = std::move(i);
  F().view.reset();
}

void LoadingView::SetImpl(FGUILoadingView* v) {
  // Both overloads clear the other member, so at most one of owned and view is in use.
  F().owned.reset();
  F().view = engine::Handle<FGUILoadingView>(v);
}

void LoadingView::Init(const FGUILoadingData& data) {
  engine::ui::GObject* obj = engine::ui::UIPackage::CreateObject(data.packageName, data.componentName);
  GComponent* com = obj ? obj->asCom() : nullptr;
  // Nothing has been replaced yet, so a failure here leaves the present implementation in place.
  if (!com) {
    if (obj) obj->Dispose();
    throw std::runtime_error("创建UI失败：" + data.packageName);
  }
  bool wished = false;
  // Only a view without a component, such as the one impl() makes, is destroyed here. Its pending
  // Show passes to the new view, whose Init carries it out.
  if (FGUILoadingView* old = F().view.get(); old && !old->__view.get()) {
    wished = old->__isShowing;
    engine::Object::Destroy(old->object());
  }
  auto* view = com->displayObject()->AddComponent<FGUILoadingView>();
  view->__view = engine::Handle<GComponent>(com);
  view->__isShowing = wished;
  SetImpl(view);
  view->Init(data);
}

