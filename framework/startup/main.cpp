/*
 * Takes the game from its start object to the hall. Awake checks the tables and creates the start
 * objects; Start runs the game-data steps, announces the sound switches and begins a chain of
 * callbacks: click sound, UI toolkit with the loading screen, then a VellEngine for the tables and
 * shared widgets. A problem found in Awake shortens this path, and failures the chain reports meet
 * in __engineError. Later the object sends the countdown tick and can switch scenes behind the
 * loading bar.
 */
#include "framework/startup/main.h"

#include "engine/application.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/data/global_data.h"
#include "engine/logger.h"
#include "framework/loading/scene_load.h"
#include "framework/startup/startup_services.h"
#include "framework/title/loading_onces.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/loading_view.h"
#include "framework/ui/ui_names.h"

Main::RunFlags& Main::Run() { return engine::Slot<RunFlags>(); }

// An object that cannot be created is logged and the start goes on without it.
void CreateStartObjects() {
  auto& scenes = engine::World::Get().scenes();
  if (engine::Object* audio = scenes.Instantiate("actor/common/AudioMgr")) {
    audio->SetName(Startup::services().AudioManagerName());
    engine::Object::DontDestroyOnLoad(audio);
  } else {
    LogSystem::Logger::LogError("cannot create the audio manager from actor/common/AudioMgr");
  }
  if (!LoadingOnces::Instance()) {
    if (engine::Object* once = scenes.Instantiate("LoadingOnce/LoadingOnce"))
      once->SetName("LoadingOnces");
    else
      LogSystem::Logger::LogError("cannot create LoadingOnce/LoadingOnce");
  }
}

void Main::Reflect(engine::Fields& f) {
  f.Field("DebugLoad", DebugLoad);
  f.Field("BeDebugGuide", BeDebugGuide);
  f.Field("DebugGuideId", DebugGuideId);
  f.Field("BeDebugHideGuide", BeDebugHideGuide);
}

void Main::Awake() {
  EventBehaviour::Awake();
  LiveInstance<Main>() = this;
  GlobalData::Instance().m_curScene = "Enter";
  engine::Application::SetTargetFrameRate(60);
  m_tableProblem = Startup::services().CheckRequiredTables();
  if (m_tableProblem.empty()) CreateStartObjects();
  engine::Object::DontDestroyOnLoad(object());
}

void Main::OnDestroy() {
  engine::Handle<Main>& live = LiveInstance<Main>();
  // A newer Main may have taken the slot; destroying this one must not clear that entry.
  if (live.get() == this) live.reset();
}

void Main::Start() {
  StartupServices& services = Startup::services();
  if (!m_tableProblem.empty()) {
    // Nothing of the profile is read or stored from damaged tables: the chain
    // only goes as far as the loading screen, which tells what is wrong.
    LogSystem::Logger::LogError("start-up stopped before the game data: " + m_tableProblem);
    StartChain();
    return;
  }
  if (BeDebugGuide) {
    services.SetGuideId(DebugGuideId);
    services.SetGuideThrowGrend(0);
  }
  // Must precede the reading of the sound switches, which come from the profile these steps
  // prepare. A step that throws is logged and does not stop the start.
  Startup::RunGameDataSteps();
  // The player's stored switches, so that a start never overwrites them.
  SoundSwitches sound = services.SavedSoundSwitches();
  GlobalEventRegistry::Send(EventName::MUSIC, sound.musicOff);
  GlobalEventRegistry::Send(EventName::EFFECT, sound.effectOff);
  StartChain();
  // With BeDebugGuide also set, 888 is the tutorial step set last.
  if (DebugLoad) {
    services.UnlockAllWeaponsAndCurrencies();
    services.SetGuideId(888);
  }
}

void Main::StartChain() {
  languageStep = std::make_shared<LanguageInitiator>();
  languageStep->loaderCompleteHandler.Add([this] { __languageComplete(); });
  languageStep->loaderErrorHandler.Add([this](const std::string& t) { __engineError(t); });
  languageStep->startup(std::any{});
  languageStep->StartLoad();
}

void Main::__languageComplete() {
  guiStep = std::make_shared<GUIInitiator>();
  guiStep->loaderCompleteHandler.Add([this] { __guiComplete(); });
  guiStep->loaderErrorHandler.Add([this](const std::string& t) { __engineError(t); });
  // This runs inside the language step's completion call, outside its try block, so an exception
  // from the toolkit set-up would escape without reaching m_failure.
  try {
    guiStep->startup(std::any{});
  } catch (const std::exception& e) {
    __engineError(std::string("GUIInitiator: ") + e.what());
    return;
  }
  guiStep->StartLoad();
}

void Main::__guiComplete() {
  // GUIInitiator::OnLoaded has shown the loading screen by now, so the problem can be displayed
  // before the packed tables are loaded.
  if (!m_tableProblem.empty()) {
    __engineError(m_tableProblem);
    return;
  }
  __engine = std::make_shared<VellEngine>();
  __engine->AddInitiator(std::make_shared<ConfigInitiator>());
  __engine->AddInitiator(std::make_shared<PreloadingInitiator>());
  __engine->loaderCompleteHandler.Add([this] { __engineComplete(); });
  __engine->loaderProgressHandler.Add([this](float p) { __engineProgress(p); });
  __engine->loaderErrorHandler.Add([this](const std::string& t) { __engineError(t); });
  __engine->startup(std::any{});
}

void Main::__engineProgress(float progress) {
  Startup::services().OnLoadingProgress(progress);
  LoadingView::Update(progress);
}

// Called from within PreloadingInitiator's completion report, so the hall is requested before that
// step's AfterComplete opens the tutorial overlay.
void Main::__engineComplete() {
  m_startupDone = true;
  LoadingView::Hide();
  GUIManager::Call(UINames::HALL_UI, true);
}

// The click sound or the loading package can fail before the loading view exists; the log and the
// services still get the text then.
void Main::__engineError(const std::string& text) {
  m_failure = text;
  LogSystem::Logger::LogError("start-up failed: " + text);
  // The loading screen stays up; it tells what went wrong.
  if (FGUILoadingView* view = LoadingView::fgui(); view && view->view())
    LoadingView::Update(-1, "Start-up failed: " + text, std::string("Error"));
  Startup::services().OnStartupFailed(text);
}

void Main::Update() {
  if (!firstGoHall) return;
  m_beginTime += static_cast<float>(engine::Time::deltaTime());
  // At 60 frames per second, 59 frames sum to about 0.983 and the 60th passes 0.99; a threshold of
  // 1 could slip a frame through rounding. The excess is dropped, so 0.4 s frames tick every 1.2
  // s.
  if (m_beginTime > m_intervalTime) {
    m_beginTime = 0;
    GlobalEventRegistry::Send(EventText::UpdateCountdown);
  }
}

void Main::CleanAllCatchData() { engine::Prefs::DeleteAll(); }

void Main::LoadScene(const std::string& scene) {
  // Set first, because ShowLoading reads the name from here as soon as it is called.
  GlobalData::Instance().m_nextScene = scene;
  LoadingView::Show(0);
  StartRoutine(ShowLoading());
}

// Not a coroutine itself: the resets happen at the call, before the returned routine is started.
// The callbacks hold `this`, which outlasts the scene change because Awake marks the object to be
// kept.
engine::Routine Main::ShowLoading() {
  time = static_cast<float>(engine::Time::time());
  progress = 0;
  return LoadSceneBehindBar({.scene = GlobalData::Instance().m_nextScene,
                             .minimum = _bannarShowTime,
                             .place =
                                 [this](double v) {
                                   progress = static_cast<float>(v);
                                   LoadingView::Update(v);
                                 },
                             .started = [this](const std::shared_ptr<engine::AsyncOperation>& op) { async = op; },
                             .activated = [] { LoadingView::Hide(); }});
}

void Main::OpenAllLevel() {
  // Level state 2 with 3 stars for levels 1 to 40 of the current mode.
  Startup::services().OpenAllLevels(40, true);
}
