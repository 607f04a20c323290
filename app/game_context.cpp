#include "app/game_context.h"

#include <algorithm>

#include "app/battle_camera_links.h"
#include "app/enemy_guide_link.h"
#include "app/older_menu_links.h"
#include "battle/battle_canvas.h"
#include "battle/battle_flow_components.h"
#include "battle/battle_mediator.h"
#include "battle/game_mode_manager.h"
#include "battle/game_guide_mediator.h"
#include "battle/game_mode_manager.h"
#include "battle/game_statistics.h"
#include "battle/older_guide.h"
#include "battle/result_screens.h"
#include "combat/combat_components.h"
#include "config/csv_reader.h"
#include "enemies/ai_behavior_tree_cache.h"
#include "enemies/enemy_markers.h"
#include "enemies/enemy_components.h"
#include "enemies/weapons/enemy_weapons.h"
#include "enemies/enemy_services.h"
#include "engine/context.h"
#include "framework/effects/effect_components.h"
#include "combat/weapons/weapon_data_manager.h"
#include "combat/weapons/weapon_records.h"
#include "config/config_manager.h"
#include "config/function_switch.h"
#include "config/guide_step_info.h"
#include "config/table_check.h"
#include "engine/application.h"
#include "engine/assets.h"
#include "engine/battle_components.h"
#include "engine/audio.h"
#include "engine/device.h"
#include "engine/spawn_pool.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "framework/audio/audio_components.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/effects/effect_components.h"
#include "framework/events/global_event_registry.h"
#include "framework/data/global_data.h"
#include "engine/logger.h"
#include "framework/time/pause_game_manager.h"
#include "framework/pools/resouces_loading.h"
#include "framework/startup/main.h"
#include "framework/time/timer_util.h"
#include "framework/title/loading_onces.h"
#include "framework/title/title_main.h"
#include "framework/title/title_platform.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/layer_manager.h"
#include "framework/ui/loading_view.h"
#include "framework/ui/notice_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/add_object_manager.h"
#include "meta/attendance_manager.h"
#include "meta/cd_key_manager.h"
#include "meta/energy_mgr.h"
#include "meta/mission_manager.h"
#include "meta/mission_mediator.h"
#include "meta/platform_bridge.h"
#include "meta/pop_ui_manager.h"
#include "meta/rank_manager.h"
#include "meta/item_cells.h"
#include "meta/item_manager.h"
#include "meta/lobby_services.h"
#include "meta/startup_services.h"
#include "meta/ud_act_mgr.h"
#include "meta/vip_manage.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "profile/services.h"
#include "screens/arsenal/arsenal_screens.h"
#include "screens/arsenal/older_canvas_common.h"
#include "screens/lobby/activity_centre.h"
#include "screens/lobby/attendance.h"
#include "screens/lobby/hall_mediator.h"
#include "screens/lobby/level_map.h"
#include "screens/lobby/older_menus.h"
#include "screens/lobby/lobby_screens.h"
#include "screens/lobby/rank_ui.h"
#include "screens/lobby/shop_mediator.h"
#include "screens/lobby/sign_mediator.h"
#include "screens/lobby/switch_manager.h"

namespace app {

namespace {

class SaveState final : public GlobalSaveState {
 public:
  int MaxLevelCount() const override { return SaveManager::Instance().m_maxLevelCount; }
  int MaxReachedLevel() const override { return SaveManager::Instance().GetMaxLevel(); }
  ModeData* ModeGroupEntry(int mode) override {
    auto& save = SaveManager::Instance();
    if (save.ModeGroup.empty()) save.LoadModeData();
    if (mode < 0 || mode >= static_cast<int>(save.ModeGroup.size())) return nullptr;
    return &save.ModeGroup[static_cast<size_t>(mode)];
  }
};

// The editor-only push configuration: the text of table Sample, row 0.
engine::Value SamplePushConfig() {
  std::string text = config::ConfigManager::GetCsvData("Sample").get(0, "Sample").value_or("");
  for (size_t p = 0; (p = text.find("\"\"", p)) != std::string::npos;) text.replace(p, 2, "\"");
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; }), text.end());
  if (text.size() < 2) throw std::runtime_error("table Sample: no push configuration");
  std::string error;
  auto value = engine::Value::ParseJson(text.substr(1, text.size() - 2), &error);
  if (!value) throw std::runtime_error("table Sample: " + error);
  return *value;
}

// The boss tip's present board (SENDPOP): the VIP present, pausing while it shows.
class BossTipPresents final : public EnemyPresents {
 public:
  void ShowVipPresent() override {
    PopUiManager& pop = PopUiManager::GetInstance();
    pop.m_isPause = true;
    pop.ShowPresentPopUI(PopUiManager::EN_PopType::e_Vip);
    pop.m_isPause = false;
  }
};

}  // namespace

std::string GameStartupServices::AudioManagerName() { return std::string(config::FunctionSwitch::AUDIOMGR); }

namespace {
// What a new profile is built from: every value initDefaultData reads, in the
// range the profile can hold. Ids are looked up (-1 is an empty weapon slot).
constexpr double kIdMax = 99999999;
constexpr double kMoneyMax = PlayerDataManager::kCurrencyMax;
constexpr config::ColumnRule kInitialInfo[] = {
    {"aim_assist", 0, 1},        {"diamond_nub", 0, kMoneyMax}, {"gold_nub", 0, kMoneyMax},
    {"hero_EXP", 0, kMoneyMax},  {"hero_all_ID", 1, kIdMax},    {"equip_all_ID1", 1, kIdMax},
    {"equip_all_ID2", 1, kIdMax}, {"equip_all_ID3", 1, kIdMax}, {"equip_all_ID4", 1, kIdMax},
    {"equip_all_ID5", 1, kIdMax}, {"item_ID1", 1, kIdMax},      {"item_ID2", 1, kIdMax},
    {"item_ID3", 1, kIdMax},     {"item_nub1", 0, 9999},        {"item_nub2", 0, 9999},
    {"item_nub3", 0, 9999},      {"level_no", 1, 9999},         {"music", 0, 1},
    {"sensitivity", 1, 100},     {"sound_effect", 0, 1},        {"wpn_all_ID1", 1, kIdMax},
    {"wpn_all_ID2", -1, kIdMax}, {"wpn_all_ID3", -1, kIdMax},   {"wpn_lv1", 1, 9999},
    {"wpn_lv2", 1, 9999},        {"wpn_lv3", 1, 9999}};
// The new hero's row: its hero and level.
constexpr config::ColumnRule kHeroUp[] = {{"hero_ID", 1, kIdMax}, {"hero_LV", 1, 9999}};
}  // namespace

std::string GameStartupServices::CheckRequiredTables() {
  // What the start objects, the game-data steps and a new profile read, and
  // the rest of the weapon and item records.
  static constexpr config::TableRules kRequired[] = {
      {"allAudio", {}}, {"hero", {}},  {"hero_up", kHeroUp}, {"initial_info", kInitialInfo}, {"wpnConfig", {}},
      {"wpn_parts", {}}, {"wpn_up", {}}, {"items", {}},       {"equip", {}},                  {"equip_up", {}},
      {"defense", {}},  {"online_time_reward", {}}};
  if (std::string problem = config::CheckTables(kRequired); !problem.empty()) return problem;
  // The new hero's row must be there: a missing one would start the hero at level 0.
  const auto& info = config::ConfigManager::GetCsvData("initial_info");
  const std::string hero = info.get(0, "hero_all_ID").value_or("");
  if (!config::ConfigManager::GetCsvData("hero_up").FindRow(hero))
    return "table initial_info line 3: hero_all_ID " + hero + " is no row of table hero_up";
  return {};
}

std::vector<GameDataStep> GameStartupServices::GameDataSteps() {
  std::vector<GameDataStep> steps;
  steps.push_back({"BugReportManager", [] { meta::startup::BugReportManager::instance().InitCrashReport(); }});
  steps.push_back({"WeaponDataManager.weaponDataInitLocal", [] { WeaponDataManager::Instance().weaponDataInitLocal(); }});
  steps.push_back({"ItemManager.initItems", [] { ItemManager::instance().initItems(); }});
  steps.push_back({"SaveManager.LoadFirstGame", [this] {
                     newPlayer = SaveManager::Instance().LoadFirstGame() == 0;
                     GlobalData::Instance().m_isNewPlayer = newPlayer;
                     auto& player = PlayerDataManager::GetInstance();
                     if (newPlayer)
                       player.initDefaultData();
                     else
                       player.LoadPlayerData();
                   }});
  steps.push_back({"PlayerDataManager.Init", [this] {
                     // The day reset below clears the missions' collected flags
                     // through the mission manager, so it exists first.
                     MissionManager::Instance();
                     auto& player = PlayerDataManager::GetInstance();
                     player.Init();
                     player.SavePlayerData();
                     // Marked once the whole new profile is stored, so that an
                     // end of the process in between starts a new player again.
                     if (newPlayer) SaveManager::Instance().SaveFirstGame(1);
                   }});
  steps.push_back({"RankManager.Init", [] { RankManager::Instance().Init(); }});
  steps.push_back({"SaveManager.LoadOnlineData", [] { SaveManager::Instance().LoadOnlineData(); }});
  steps.push_back({"EnergyMgr.Init", [] { EnergyMgr::Instance().Init(); }});
  if (engine::Application::isEditor() && engine::Application::platform() == engine::Platform::Desktop)
    steps.push_back({"PushManager.GetConfig", [] { PushManager::Instance().GetConfig(SamplePushConfig()); }});
  return steps;
}

SoundSwitches GameStartupServices::SavedSoundSwitches() {
  const auto& info = PlayerDataManager::GetInstance().P_playerinfo;
  return {info.m_IsMusicClose, info.m_IsEffectclose};
}

void GameStartupServices::LoadPackedTables(const std::vector<engine::AssetPtr>& assets) {
  Dict::DictManager::LoadConfigs(assets);
}

void GameStartupServices::SetGuideId(int step) { SaveManager::Instance().SetGuideId(step); }
void GameStartupServices::SetGuideThrowGrend(int value) { SaveManager::Instance().SetGuideThrowGrend(value); }

void GameStartupServices::UnlockAllWeaponsAndCurrencies() {
  auto& weapons = WeaponDataManager::Instance();
  for (auto* map : {&weapons.m_dicWeaponTuji, &weapons.m_dicWeaponSniper, &weapons.m_dicWeaponMachine}) {
    std::vector<std::int32_t> ids;
    for (const auto& [id, info] : *map) ids.push_back(id);
    for (std::int32_t id : ids) weapons.weaponUnLock(id);
  }
  auto& player = PlayerDataManager::GetInstance();
  player.DiamondsChange(999999);
  player.MoneyChange(999999);
}

void GameStartupServices::CheckToday() { SaveManager::Instance().checkTodayDayOfYear(); }

void GameStartupServices::OpenAllLevels(int count, bool withStars) {
  auto& save = SaveManager::Instance();
  for (int level = 1; level <= count; ++level) {
    save.saveLevelStatus(level, 2);
    if (withStars) save.saveLevelStar(level, 3);
  }
}

void GameStartupServices::SetChannel(const std::string& channel) { config::FunctionSwitch::Instance().CHANNEL = channel; }
void GameStartupServices::SetCrashReportAppId(const std::string& id) {
  config::FunctionSwitch::Instance().CrashReportAppId = id;
}
void GameStartupServices::SetAnalyticsAppId(int service, const std::string& id) {
  if (service < 0) return;
  if (analyticsAppIds.size() <= static_cast<size_t>(service)) analyticsAppIds.resize(static_cast<size_t>(service) + 1);
  analyticsAppIds[static_cast<size_t>(service)] = id;
}
void GameStartupServices::SetVersion(const std::string& version) { config::FunctionSwitch::Instance().VERSION = version; }
bool GameStartupServices::PlatformMusicOn() { return BuyCallBackManager::Instance().isMusic; }
void GameStartupServices::CreateOlderGuideManager() { battle::GuideManager::Instance(); }

void GameStartupServices::OnGameDataStep(std::string_view name) {
  if (onStep)
    onStep(name);
  else
    StartupServices::OnGameDataStep(name);
}
void GameStartupServices::OnLoadingProgress(double fraction) {
  if (onProgress)
    onProgress(fraction);
  else
    StartupServices::OnLoadingProgress(fraction);
}
void GameStartupServices::OnStartupFailed(std::string_view text) {
  if (onFailed) onFailed(text);
}

namespace {
// The sound switches as the player set them: the profile's stored values.
class ProfileSoundSettings final : public AudioSoundSettings {
 public:
  bool IsMusicClose() const override { return PlayerDataManager::GetInstance().P_playerinfo.m_IsMusicClose; }
  bool IsEffectClose() const override { return PlayerDataManager::GetInstance().P_playerinfo.m_IsEffectclose; }
};

// The services the lower layers ask for, each answered by its manager (made
// on first use). The loadout's weapon records are the combat records from the
// first profile on: a profile made before them would keep empty stand-ins,
// whose magazines the battle HUD reads as 0.
void InstallServices(engine::Context& context) {
  context.Install<StartupServices, GameStartupServices>();
  context.Install<GlobalSaveState, SaveState>();
  context.Install<AudioSoundSettings, ProfileSoundSettings>();
  context.Install<profile::WeaponStore, WeaponDataManager>();
  context.Install<profile::ItemCounts, ItemManager>();
  context.Install<profile::ObjectGrants, AddObjectManager>();
  context.Install<profile::DailyMissions, MissionManager>();
  context.Install<profile::ActivityStatistics, UDActMgr>();
  context.Install<profile::VipStatus, VipManage>();
  context.Install<meta::ServerActivities, UDActMgr>();
  context.Install<meta::PresentBoards, PopUiManager>();
  context.Install<meta::EnergyStore, EnergyMgr>();
  // The older tutorial's locks on the battle controls and the lobby interfaces.
  context.Install<meta::TutorialLock, LevelLockManager>();
  context.Install<combat::ui::InterfaceLock, LevelLockManager>();
  context.Install<combat::ui::PopUps, PopUiManager>();
  // The enemies ask the battle's mode manager for the level mode, and the boss
  // tip opens the VIP present.
  context.Install<EnemyGameMode, GameModeAnswers>();
  context.Install<EnemyPresents, BossTipPresents>();
}

// Every component class the scenes and screens name.
void RegisterGameComponents() {
  engine::RegisterBattleComponents();
  RegisterFrameworkAudioComponents();
  RegisterCombatComponents();
  RegisterEnemyComponents();
  RegisterEffectComponents();
  RegisterBattleFlowComponents();
  RegisterStartupComponents();
  engine::ComponentRegistry::Register<HallMediator>(UINames::HALL_UI.mediatorClass);
  engine::ComponentRegistry::Register<GameGuideMediator>(UINames::GUIDE_UI.mediatorClass);
  engine::ComponentRegistry::Register<BattleMediator>(UINames::BATTLE_UI.mediatorClass);
  RegisterResultScreens();
  RegisterArsenalMediators();
  engine::ComponentRegistry::Register<MissionMediator>(UINames::MISSION_UI.mediatorClass);
  engine::ComponentRegistry::Register<SignMediator>(UINames::SIGN_UI.mediatorClass);
  engine::ComponentRegistry::Register<ShopMediator>(UINames::SHOP_UI.mediatorClass);
  RegisterLobbyBarMediators();
  RegisterPopUpComponents();
  RegisterItemCells();
  engine::ComponentRegistry::Register<AttendanceManager>("AttendanceManager");
  RegisterAttendanceComponents();
  engine::ComponentRegistry::Register<cdKeyManager>("cdKeyManager");
  RegisterActivityCentreComponents();
  RegisterPlatformComponents();
  RegisterRankComponents();
  RegisterSwitchComponents();
  RegisterLevelMapComponents();
  RegisterOlderArsenalComponents();
  RegisterOlderMenuComponents();
}
}  // namespace

GameContext::GameContext() : startup_(context_.Emplace<GameStartupServices>()) {
  RegisterGameComponents();
  // The device id the servers and the advert layer see is this game's own.
  engine::Device::SetApplicationId(std::string(kApplicationId));
  InstallServices(context_);
  // The enemies' behaviour trees: their tasks, and the trees loaded with the spawn pools.
  InstallEnemyTrees();
  // Damage numbers, countdown markers and body effects of the enemies.
  InstallEnemyMarkers();
  // The reward service is there from the start: it answers the timed-energy check.
  AddObjectManager::Instance();
  // Energy: the economy's store and the start-up step.
  EnergyMgr::Instance();
  RankManager::Instance();
  // The server activities: the battle statistics and the daily first login reach them.
  UDActMgr::Instance();
  // The battle statistics the player's controller and the enemies feed.
  combat::Services::Instance().statistics = &context_.Emplace<BattleStatisticsService>();
  // What the enemies' homing rockets and aims turn to: the mode's target.
  EnemyTargets::Instance().target = [](int kind) { return GameModeManager::GetEnemyTarget(kind); };
  // The older pop-up boards answer the economy's dialogs and offers.
  PopUiManager::GetInstance();
  // The receiver of the platform's messages.
  BuyCallBackManager::Instance();
  // The older weapon preview scales by the gun the weapon records show.
  SelfRotataion::Instance().CurrentWeaponIndex = [] { return WeaponDataManager::Instance().m_currentDataIndex(); };
  InstallBattleCameraLinks(context_);
  InstallEnemyGuideLink(context_);
  InstallOlderMenuLinks(context_);
}

// The game ends with its context: every manager and service it made, newest first.
GameContext::~GameContext() = default;

}  // namespace app
