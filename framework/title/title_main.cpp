/*
 * Runs the title scene and the small components around it. TitleMain registers itself in Awake,
 * then Start plays the intro, does the work needed once per run and binds the buttons. From there
 * LoadScene goes to the menu behind a bar in this scene, while EnterGame goes through the separate
 * loading scene; both store the next scene's name in GlobalData first. RegisterStartupComponents
 * makes the component classes known by name.
 */
#include "framework/title/title_main.h"

#include "engine/application.h"
#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/data/global_data.h"
#include "engine/logger.h"
#include "framework/loading/asset_collection.h"
#include "framework/loading/scene_load.h"
#include "framework/startup/main.h"
#include "framework/startup/startup_services.h"
#include "framework/title/loading_onces.h"
#include "framework/title/title_platform.h"
#include "framework/ui/loading_view.h"

namespace {
engine::Object* FindObject(const std::string& name) {
  if (name.empty()) return nullptr;
  return engine::Object::FindByName(name);
}
}  // namespace

void TitleMain::Reflect(engine::Fields& f) {
  f.Field("bottomGrid", bottomGrid);
  f.Field("_image_SliderContent", _image_SliderContent);
  f.Field("_bannarShowTime", _bannarShowTime);
}

TitleMain::State& TitleMain::ContextState() { return engine::Slot<State>(); }

void TitleMain::Awake() {
  LiveInstance<TitleMain>() = this;
  GlobalData::Instance().m_curScene = "TitleScene";
  engine::Application::SetTargetFrameRate(60);
  CreateStartObjects();
}

void TitleMain::OnDestroy() {
  engine::Handle<TitleMain>& live = LiveInstance<TitleMain>();
  // A newer title object may already have taken the place in its own Awake, and it keeps it.
  if (live.get() == this) live.reset();
}

void TitleMain::Start() {
  // The first start on a device cannot skip the intro; later ones can.
  if (engine::Prefs::GetInt("seeCg") == 1) {
    TitlePlatform::video().PlayFullScreenMovie("cg.mp4", "black", FullScreenMovieControlMode::CancelOnInput,
                                               FullScreenMovieScalingMode::None);
  } else {
    // Stored as soon as the first start gets here, not after the movie has ended, so an intro
    // broken off halfway still counts as seen.
    engine::Prefs::SetInt("seeCg", 1);
    TitlePlatform::video().PlayFullScreenMovie("cg.mp4", "black", FullScreenMovieControlMode::Hidden,
                                               FullScreenMovieScalingMode::None);
  }

  StartupServices& services = Startup::services();
  // These flags live in the context and not in the component, so a return to the title scene with
  // a new TitleMain does not repeat the two blocks below.
  State& state = ContextState();
  if (state.m_isSdk) {
    if (engine::Application::platform() == engine::Platform::Android) {
      AndroidActivity& jaro = TitlePlatform::currentActivity();
      services.SetChannel(jaro.request("getchannelid"));
      // The request key is built from the service's name: a service called "abc" is asked for as
      // "getabcappid".
      services.SetCrashReportAppId(jaro.request("get" + services.CrashReportServiceName() + "appid"));
      auto analytics = services.AnalyticsServices();
      // The id is stored under the service's position in the list, so the index must match the
      // order AnalyticsServices returns.
      for (size_t i = 0; i < analytics.size(); ++i)
        services.SetAnalyticsAppId(static_cast<int>(i), jaro.request("get" + analytics[i] + "appid"));
      services.SetVersion(jaro.request("getgameversion"));
    }
    // Cleared on every platform, also where there was nothing to ask.
    state.m_isSdk = false;
  }

  if (state.m_isInit) {
    Startup::RunGameDataSteps();
    if (engine::Application::platform() == engine::Platform::Android) {
      // Both events carry "off", the inverse of the platform's setting: music on sends false.
      bool off = !services.PlatformMusicOn();
      GlobalEventRegistry::Send(EventName::MUSIC, off);
      GlobalEventRegistry::Send(EventName::EFFECT, off);
    }
    state.m_isInit = false;
  }

  BindButton("StartButton", &TitleMain::LoadScene);
  BindButton("SettingButton", &TitleMain::GoSetting);
  BindButton("BackTitleButton", &TitleMain::BackTitle);
  BindButton("BackSettingButton", &TitleMain::BackSetting);
}

// Looks only below this component's own object. A missing object or one without a Button is passed
// over silently, so a scene may leave out some of the buttons.
void TitleMain::BindButton(const std::string& name, void (TitleMain::*op)()) {
  engine::Object* o = object()->FindDescendant(name);
  auto* button = o ? o->GetComponent<engine::canvas::Button>() : nullptr;
  if (button) button->AddListener(this, op);
}

void TitleMain::LoadScene() {
  GlobalData::Instance().m_nextScene = "MenuScene";
  Startup::services().CheckToday();
  MeasureBarImage(_image_SliderContent, _bulletPositionY, _bulletWidth);
  time = static_cast<float>(engine::Time::time());
  // The place callback reads the bar's width and position from this component on each call, so it
  // sees their current values, not copies from this moment. The started callback keeps the load
  // operation in async.
  StartRoutine(LoadSceneBehindBar(
      {.scene = "MenuScene",
       .minimum = _bannarShowTime,
       .place = [this](double v) { PlaceBarImage(_image_SliderContent, _bulletWidth, _bulletPositionY, float(v)); },
       .started = [this](const std::shared_ptr<engine::AsyncOperation>& op) { async = op; }}));
  engine::Object* grid = FindObject(bottomGrid);
  auto* rect = grid ? grid->GetComponent<engine::canvas::RectTransform>() : nullptr;
  // LoadingOnces stays across scenes, so the grid's size can still be read after the title scene
  // is gone. Without a grid or a live LoadingOnces the stored size stays as it was.
  if (rect && LoadingOnces::Instance()) {
    LoadingOnces::Instance()->screenWidth = rect->sizeDelta.x;
    LoadingOnces::Instance()->screenHeight = rect->sizeDelta.y;
  }
}

void TitleMain::GoSetting() { AudioMusicManager::PlayEffectByID("UI_button"); }
void TitleMain::BackTitle() { AudioMusicManager::PlayEffectByID("UI_button"); }
void TitleMain::BackSetting() { AudioMusicManager::PlayEffectByID("UI_button"); }
void TitleMain::ClearAllCatch() { engine::Prefs::DeleteAll(); }
void TitleMain::OpenAllLevel() { Startup::services().OpenAllLevels(80, false); }

void EnterGame::Start() {
  if (auto* button = GetComponent<engine::canvas::Button>()) button->AddListener(this, &EnterGame::OnClick);
}

void EnterGame::OnClick() {
  // Stored before the switch, so the name is already there whenever the loading scene starts.
  GlobalData::Instance().m_nextScene = "MenuScene";
  engine::SceneManager::LoadScene("loading");
  Startup::services().CheckToday();
}

void EnterChoose::Start() {
  if (auto* button = GetComponent<engine::canvas::Button>()) button->AddListener(this, &EnterChoose::EnterChooseItem);
}

void EnterChoose::EnterChooseItem() {
  GlobalEventRegistry::Send(EventText::GUIDE_FINISH, 4);
  AudioMusicManager::PlayEffectByID("UI_button");
}

void GameStart::Awake() {
  // The flag sits on an object that outlives the scene, so later GameStart objects find it already
  // set. Without a live LoadingOnces nothing is recorded.
  if (LoadingOnces* once = LoadingOnces::Instance(); once && !once->m_isShowAds) once->m_isShowAds = true;
}

void GameStart::Start() { Startup::services().CreateOlderGuideManager(); }

// Replaces the 60 frames per second TitleMain::Awake asked for; whichever of the two ran last
// decides.
void GameSetting::Start() { engine::Application::SetTargetFrameRate(GAME_FPS); }

void RegisterStartupComponents() {
  // The function's own address serves as the key, so a repeated call returns here before
  // registering anything, including the canvas and asset collection components.
  if (!engine::ComponentRegistry::FirstCall(&RegisterStartupComponents)) return;
  engine::canvas::RegisterCanvasComponents();
  engine::ComponentRegistry::Register<Main>("Main");
  engine::ComponentRegistry::Register<LoadingOnces>("LoadingOnces");
  engine::ComponentRegistry::Register<TitleMain>("TitleMain");
  engine::ComponentRegistry::Register<EnterGame>("EnterGame");
  engine::ComponentRegistry::Register<EnterChoose>("EnterChoose");
  engine::ComponentRegistry::Register<GameStart>("GameStart");
  engine::ComponentRegistry::Register<GameSetting>("GameSetting");
  engine::ComponentRegistry::Register<Loading>("Loading");
  engine::ComponentRegistry::Register<HighRecommentInLoading>("HighRecommentInLoading");
  RegisterAssetCollectionComponents();
}
