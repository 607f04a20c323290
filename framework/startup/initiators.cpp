/*
 * Implements the start-up steps and the engine that runs them in turn. startup() lists a step's
 * assets and takes a loader; StartLoad() begins the load, and the loader's reports come back
 * through the step's own delegates. On arrival OnLoaded installs the assets, then completion is
 * reported, then AfterComplete runs. VellEngine advances from each completion callback, so a step
 * that reports none holds the sequence.
 */
#include "framework/startup/initiators.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/ui/ui.h"
#include "engine/logger.h"
#include "framework/startup/startup_services.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/layer_manager.h"
#include "framework/ui/loading_view.h"
#include "framework/ui/ui_names.h"

// --- BaseInitiator --------------------------------------------------------------

void BaseInitiator::startup(const std::any&) { throw std::logic_error("startup: not implemented"); }

void BaseInitiator::destroy() {
  loaderCompleteHandler.Clear();
  loaderProgressHandler.Clear();
  loaderErrorHandler.Clear();
}

std::string BaseInitiator::getName() const { throw std::logic_error("getName: not implemented"); }

// --- LoaderInitiator ------------------------------------------------------------

void LoaderInitiator::TakeLoader() {
  // The lambdas hold a bare `this`, so the step must outlive the loader's last report. Completion
  // goes through __loaderComplete so that OnLoaded runs before subscribers hear of it.
  __loader = AddressLoader::Create();
  __loader->loaderCompleteHandler.Add(
      [this](const std::vector<engine::AssetPtr>& result, const std::any&) { __loaderComplete(result); });
  __loader->loaderProgressHandler.Add([this](float p) { loaderProgressHandler(p); });
  __loader->loaderErrorHandler.Add([this](const std::string& text) { loaderErrorHandler(text); });
}

void LoaderInitiator::StartLoad() {
  BaseInitiator::StartLoad();
  // Thrown to the caller instead of sent to loaderErrorHandler, since it means the call order was
  // broken.
  if (!__loader) throw std::logic_error(getName() + ": StartLoad before startup");
  try {
    __loader->Load(assets);
  } catch (const std::exception& e) {
    ReportError(getName() + ": " + e.what());
  }
}

void LoaderInitiator::ReportError(const std::string& text) { loaderErrorHandler(text); }

void LoaderInitiator::__loaderComplete(const std::vector<engine::AssetPtr>& result) {
  try {
    OnLoaded(result);
  } catch (const std::exception& e) {
    ReportError(getName() + ": " + e.what());
    // Without this return a failed OnLoaded would also report completion, and VellEngine would
    // start the next step.
    return;
  }
  // Outside the try, so a subscriber's exception is not reported as this step's error. The next
  // step may already have started when AfterComplete runs.
  loaderCompleteHandler();
  AfterComplete();
}

// --- the steps ------------------------------------------------------------------

void LanguageInitiator::startup(const std::any&) {
  assets = {kClickSound};
  assetCount = 1;
  TakeLoader();
}

void LanguageInitiator::OnLoaded(const std::vector<engine::AssetPtr>& result) {
  LogSystem::Logger::Log("sound loaded");
  for (const auto& a : result) {
    // Null entries and other names are skipped; if nothing matches, the sound settings stay as
    // they were and the step still completes.
    if (!a || a->name != "Common_9l0j2f") continue;
    if (a->kind != engine::AssetKind::Audio) continue;
    auto& cfg = engine::ui::GRoot::config();
    cfg.soundEnabled = true;
    cfg.buttonSound = a->address;
    cfg.buttonSoundVolumeScale = 1;
  }
}

void GUIInitiator::startup(const std::any&) {
  auto& cfg = engine::ui::GRoot::config();
  cfg.fonts["GBK"] = "GBK";
  cfg.defaultFont = "GBK";
  cfg.enhancedTextOutline = true;
  UINames::BindAll();
  LayerManager::Init(engine::ui::GRoot::inst(), LayerIDS::All());
  cfg.addressedPackageResources = true;
  assets = {"Assets/FGUI/Res/FGUILoading_atlas0.png", "Assets/FGUI/Res/FGUILoading_fui.bytes"};
  assetCount = 2;
  TakeLoader();
}

void GUIInitiator::OnLoaded(const std::vector<engine::AssetPtr>& result) {
  engine::ui::UIPackage::AddPackage("Assets/FGUI/Res/FGUILoading", result);
  LoadingView::Init(FGUILoadingData{"FGUILoading", "FGUILoading", LayerIDS::Loading});
  LoadingView::Show(1);
  LogSystem::Logger::Log("show loading");
}

void ConfigInitiator::startup(const std::any&) {
  assets = {"Assets/Config/Dict/GuideStepInfo.bytes"};
  assetCount = 1;
  TakeLoader();
}

void ConfigInitiator::OnLoaded(const std::vector<engine::AssetPtr>& result) {
  Startup::services().LoadPackedTables(result);
}

void PreloadingInitiator::startup(const std::any&) {
  assets = {"Assets/FGUI/Res/Common_atlas0.png", "Assets/FGUI/Res/Common_atlas0_1.png",
            "Assets/FGUI/Res/Common_fui.bytes"};
  assetCount = 3;
  TakeLoader();
}

void PreloadingInitiator::OnLoaded(const std::vector<engine::AssetPtr>& result) {
  engine::ui::UIPackage::AddPackage("Assets/FGUI/Res/Common", result);
}

void PreloadingInitiator::AfterComplete() { GUIManager::Call(UINames::GUIDE_UI, true); }

void FlyWeaponInitiator::startup(const std::any&) {
  assets.clear();
  assetCount = 0;
}

void FlyWeaponInitiator::StartLoad() {
  BaseInitiator::StartLoad();
  loaderCompleteHandler();
}

// --- VellEngine -----------------------------------------------------------------

void VellEngine::AddInitiator(std::shared_ptr<BaseInitiator> step) {
  if (!step) throw std::invalid_argument("AddInitiator: no step");
  // Compares pointers, so two separate steps of one class are both accepted.
  if (std::find(__list.begin(), __list.end(), step) != __list.end()) throw std::invalid_argument("重复添加！");
  __list.push_back(std::move(step));
}

void VellEngine::startup(const std::any& data) {
  __data = data;
  __index = 0;
  allCount = 0;
  currentCount = 0;
  // All steps are prepared first so that allCount is complete before any progress tick:
  // ConfigInitiator's 1 plus PreloadingInitiator's 3 gives 4.
  for (auto& step : __list) {
    step->startup(std::any{});
    allCount += step->assetCount;
  }
  __tryNext();
}

void VellEngine::__tryNext() {
  if (__index >= __list.size()) {
    loaderCompleteHandler();
    return;
  }
  __currentInitiator = __list[__index];
  // Must move on before StartLoad: FlyWeaponInitiator completes inside that call and re-enters
  // __tryNext through __onComplete, which would otherwise pick the same step again.
  ++__index;
  BaseInitiator& step = *__currentInitiator;
  step.loaderProgressHandler.Add([this](float p) { __onProgress(p); });
  step.loaderErrorHandler.Add([this](const std::string& text) { __onError(text); });
  step.loaderCompleteHandler.Add([this] { __onComplete(); });
  step.StartLoad();
}

void VellEngine::__onComplete() {
  // Drops the subscriptions made in __tryNext, so a second run does not get reports twice. __list
  // still owns the step, which has yet to run AfterComplete.
  if (__currentInitiator) __currentInitiator->destroy();
  __currentInitiator.reset();
  __tryNext();
}

void VellEngine::__onProgress(float) {
  if (loaderProgressHandler.empty()) return;
  // Counts ticks and ignores the step's own fraction: with allCount 4 the third tick gives 0.75.
  ++currentCount;
  loaderProgressHandler(allCount > 0 ? static_cast<float>(currentCount) / static_cast<float>(allCount) : 1.0f);
}

void VellEngine::__onError(const std::string& text) { loaderErrorHandler(text); }
