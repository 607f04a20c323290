/*
 * Runs the end of a battle on boards whose children are looked up by path. The two result boards
 * work out their amounts, show them, and pay them during Start, without waiting for a button. The
 * level-complete board then plays its experience bar as a chain of segments, NextSegment to
 * FixedUpdate to SegmentDone and back, until LevelEnd unlocks the buttons. The revive board pauses
 * the game and polls the run's m_isReborn flag while counting down; when time runs out,
 * AfterReborn leads to the endless or the fail board. The fail board leaves through the loading
 * scene, with a flag for the chosen menu page.
 */
#include "battle/canvas_boards.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "battle/battle_canvas.h"
#include "battle/endless_calculation.h"
#include "battle/game_statistics.h"
#include "combat/ui/battle_ui_manager.h"
#include "config/config_manager.h"
#include "enemies/drop_items.h"
#include "enemies/enemy_born_manager.h"
#include "config/function_switch.h"
#include "engine/canvas_find.h"
#include "engine/canvas_ui.h"
#include "engine/prefs.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/startup/main.h"
#include "framework/time/pause_game_manager.h"
#include "framework/time/timer_util.h"
#include "meta/add_object_manager.h"
#include "meta/advert_manager.h"
#include "meta/buy_manager.h"
#include "meta/pop_ui_manager.h"
#include "meta/rank_manager.h"
#include "meta/reward_icons.h"
#include "meta/vip_manage.h"
#include "profile/hero_data.h"
#include "profile/luck_bag_manager.h"
#include "profile/player_data_manager.h"
#include "profile/pref_keys.h"
#include "profile/save_manager.h"

namespace {
using engine::canvas::SetText;
using R = GlobalEventRegistry;
using EN_ObjectType = GameDefine::EN_ObjectType;

// A null object or a missing child is passed over silently, so a board that lacks one of the
// optional parts still works.
void SetShown(const engine::Object* o, std::string_view path, bool shown) {
  if (engine::Object* c = o ? o->Find(path) : nullptr) c->SetActive(shown);
}
// The listener is added only when the child exists and carries a Button. Callers capture a handle
// instead of a raw pointer, because the click may come after the board is gone.
void Bind(const engine::Object* o, std::string_view path, std::function<void()> fn) {
  engine::Object* c = o ? o->Find(path) : nullptr;
  if (auto* b = c ? c->GetComponent<engine::canvas::Button>() : nullptr) b->AddListener(std::move(fn));
}
// Rounds to the nearest whole percent instead of cutting, since a float product can land just
// below the whole number: 0.25 gives "+25%".
std::string Percent(float bonus) { return "+" + std::to_string(static_cast<int>(std::lround(bonus * 100))) + "%"; }

config::CSVReader& Level() { return config::ConfigManager::GetCsvData("level"); }
std::string LevelRow() { return std::to_string(GlobalData::levelNum()); }

// One row per dropped item under the list, from the drop template.
void ShowDrops(const engine::Object* board) {
  engine::Object* list = board ? board->Find("sucess_ScrollP/sucess_ScrollZ") : nullptr;
  if (!list) return;
  const config::CSVReader& items = config::ConfigManager::GetCsvData("items");
  for (const auto& [id, drop] : DropItemDataManger::Instance().GetItems()) {
    engine::Object* row = engine::Resources::Instantiate(SucessBoardManager::kDropItem, list);
    if (!row) return;
    const std::string key = std::to_string(id);
    // Id 1234 gets its name here and not from the items table. For other ids a missing name shows
    // as "-1".
    SetText(row, "name", id == 1234 ? std::string("Lucky Bag") : items.getById(key, "items_name").value_or("-1"));
    SetText(row, "num", std::to_string(GlobalData::GetDropCount(drop.itemCount)));
    if (engine::Object* icon = row->FindChild("icon"))
      if (auto* image = icon->GetComponent<engine::canvas::Image>()) image->sprite = IconManager::Instance().GetItemNameByItemId(id);
    if (engine::Object* bg = row->FindChild("iconbg"))
      if (auto* image = bg->GetComponent<engine::canvas::Image>())
        image->sprite = IconManager::GetBoardNameByTypeAndId(static_cast<std::int32_t>(EN_ObjectType::ObjectItem), id);
  }
}

// The board may be destroyed within the delay, so the callback holds a handle and looks the object
// up again before switching the animation child on.
void TitleEffectLater(CanvasWidget* board) {
  engine::Handle<engine::Object> self(board->object());
  TimerUtil::In(SucessBoardManager::kTitleDelay, TimerUtil::Callback(EventOwner(board), "TitleEffect", [self] {
                  if (engine::Object* o = self.get())
                    if (engine::Object* anim = o->FindChild("Amin")) anim->SetActive(true);
                }));
}

void Grant(EN_ObjectType type, std::int32_t id, std::int32_t count) {
  AddObjectManager::Instance().AddObjectByObjectInfo({type, id, count});
}

std::int32_t DiamondDrops() {
  return DropItemDataManger::Instance().GetDropItemNumByType(static_cast<std::int32_t>(EN_DropItemType::e_diamond));
}
}  // namespace

// ---- SucessBoardManager ------------------------------------------------------------------------

void SucessBoardManager::Start() {
  // The judgement comes first because the objectives, the amounts, the bar and the payment all
  // read m_result.
  m_result = battle::JudgeWonLevel();
  ShowObjectives();
  ShowAmounts();
  ShowDrops(object());
  TitleEffectLater(this);
  R::Send(EventName::MUSICSTOP, true);
  AudioMusicManager::PlayEffectByID("BG_sucess");
  R::Send(EventName::NEXT_LEVEL);
  Bind(object(), "exitButtonFirst", [h = engine::Handle<SucessBoardManager>(this)] {
    if (SucessBoardManager* s = h.get()) s->Exit();
  });
  // Both buttons stay locked until LevelEnd, so the player cannot leave while the bar is still
  // running.
  for (const char* b : {"exitButtonFirst", "nextLevel"})
    if (engine::Object* o = object()->Find(b))
      if (auto* button = o->GetComponent<engine::canvas::Button>()) button->interactable = false;
  // The bar starts from the hero as it was; the result is stored before it runs.
  const HeroData* hero = PlayerDataManager::GetInstance().m_playerData.get();
  m_levelShown = hero ? hero->hero_cur_level : 0;
  m_road = battle::ExperienceRoad::FromProfile(m_result.experience);
  // The fill is the share of the current level's need, for example 30 of 120 gives 0.25. A need of
  // 0 would divide by zero, so the bar then starts empty. NextSegment takes this value over as its
  // start.
  m_endFill = m_road->need() > 0 ? m_road->curExp() / m_road->need() : 0;
  battle::GrantWonLevel(m_result);
  // With no experience to play, the road is already done and this call goes straight to LevelEnd,
  // unlocking the buttons within Start.
  NextSegment();
}

void SucessBoardManager::ShowObjectives() {
  m_finishMissionCount = m_result.stars;
  // Objectives are numbered 1 to 3 in the child paths and the texts but stored from 0, hence n -
  // 1.
  for (int n = 1; n <= 3; ++n) {
    const std::string s = std::to_string(n);
    SetShown(object(), "awardInfo_" + s + "/award_" + s, m_result.objectives[static_cast<size_t>(n - 1)]);
    SetText(object(), "awardInfo_" + s + "/award_text_" + s, MissionInfo::GetMissionInfo(GlobalData::levelNum(), n));
  }
}

void SucessBoardManager::ShowAmounts() {
  const float exp = Level().getFloatById(LevelRow(), "reward_exp");
  SetText(object(), "passImg/goldImg/coin_value", std::to_string(m_result.shownGold));
  SetText(object(), "passImg/diamondImg/diamond_value", std::to_string(m_result.shownDiamonds));
  SetText(object(), "expImg/expCount", std::to_string(static_cast<int>(GlobalData::GetExpCount(exp))));
  const VipManage& vip = VipManage::GetInstance();
  const std::array<std::pair<const char*, float>, 3> labels{{{"expImg/expPercent", vip.GetExpAdd()},
                                                             {"passImg/goldImg/goldPercent", vip.GetGoldAdd()},
                                                             {"passImg/diamondImg/dimondPercent", vip.GetDiamondAdd()}}};
  for (const auto& [path, bonus] : labels) {
    SetShown(object(), path, m_result.vip);
    if (m_result.vip) SetText(object(), std::string(path) + "/vipValue", Percent(bonus));
  }
  const HeroData* hero = PlayerDataManager::GetInstance().m_playerData.get();
  SetText(object(), "lvBG/lvNumber", std::to_string(hero ? hero->hero_cur_level : 0));
}

float SucessBoardManager::Fill() const {
  engine::Object* bar = object()->Find("prgressUnderboard/currentProgress");
  const auto* image = bar ? bar->GetComponent<engine::canvas::Image>() : nullptr;
  return image ? image->fillAmount : 0;
}

// Each segment starts where the last one ended, so m_endFill must hold the bar's present fill on
// entry. When the road is done, a gained level opens the level-up pop-up, otherwise a guide step
// is sent; either way LevelEnd follows.
void SucessBoardManager::NextSegment() {
  if (!m_road || m_road->done()) {
    m_animating = false;
    if (m_levelGained)
      PopUiManager::GetInstance().ShowPopUI(PopUiManager::EN_PopType::e_LevelUp, false);
    else
      R::Send(EventText::GUIDE_START, 53);
    LevelEnd();
    return;
  }
  m_startFill = m_endFill;
  const battle::ExperienceRoad::Step step = m_road->Next();
  m_segmentFull = step.levelUp;
  // The road gives its target in percent while the image fill runs from 0 to 1, so a target of 40
  // becomes 0.4.
  m_endFill = step.barTarget / 100;
  m_elapsed = 0;
  m_animating = true;
}

void SucessBoardManager::FixedUpdate() {
  if (!m_animating) return;
  m_elapsed += static_cast<float>(engine::Time::fixedDeltaTime());
  // Capping t at 1 keeps a late step from overshooting the target. From 0.25 to 1, after 0.4 s of
  // 0.8 s, t is 0.5 and the fill is 0.625.
  const float t = std::min(1.0f, m_elapsed / kSegmentTime);
  if (engine::Object* bar = object()->Find("prgressUnderboard/currentProgress"))
    if (auto* image = bar->GetComponent<engine::canvas::Image>()) image->fillAmount = m_startFill + (m_endFill - m_startFill) * t;
  if (t >= 1) SegmentDone();
}

void SucessBoardManager::SegmentDone() {
  if (m_segmentFull) {
    // A level gained: the label counts up and the next segment starts empty.
    m_levelGained = true;
    SetText(object(), "lvBG/lvNumber", std::to_string(++m_levelShown));
    if (engine::Object* bar = object()->Find("prgressUnderboard/currentProgress"))
      if (auto* image = bar->GetComponent<engine::canvas::Image>()) image->fillAmount = 0;
    // NextSegment copies this into m_startFill; left at the full value, the next segment would run
    // backwards from a full bar.
    m_endFill = 0;
  }
  NextSegment();
}

void SucessBoardManager::LevelEnd() {
  // Makes the ending happen once, so SENDPOP is not sent a second time.
  if (m_rewarded) return;
  m_rewarded = true;
  for (const char* b : {"exitButtonFirst", "nextLevel"})
    if (engine::Object* o = object()->Find(b))
      if (auto* button = o->GetComponent<engine::canvas::Button>()) button->interactable = true;
  R::Send(EventName::SENDPOP);
}

void SucessBoardManager::Exit() {
  R::Send(EventText::GUIDE_FINISH, 14);
  RsetScene::SuccessReturn();
}

// ---- SucessBoardManager2 -----------------------------------------------------------------------

float SucessBoardManager2::EndlessCoins(int infiniteLevelCount, int currentLevel) {
  const config::CSVReader& table = config::ConfigManager::GetCsvData("endless_level");
  float coins = 0;
  // The current wave is not counted as passed. With a count of 4 and level 2, waves 1 to 3 read
  // rows 1, 2 and 2; a count of 0 or 1 gives no coins. Negative table values count as 0.
  for (int i = 1; i <= infiniteLevelCount - 1; ++i)
    coins += std::max(0.0f, table.getFloatById(std::to_string(std::min(i, currentLevel)), "reward_coin"));
  return coins;
}

std::int32_t SucessBoardManager2::Score(float totalScore, bool vip) {
  // The bonus is applied before the cut to a whole number, so fractions are dropped from the final
  // score only.
  return static_cast<std::int32_t>(std::trunc(totalScore * (1 + (vip ? EndlessCalculation::kVipBonus : 0.0f))));
}

void SucessBoardManager2::Start() {
  const VipManage& vip = VipManage::GetInstance();
  const EndlessCalculation* endless = EndlessCalculation::Instance();
  m_score = Score(endless ? endless->TotalScore() : 0, vip.GetIsBuyVip());
  SetText(object(), "endCounts/allCount", std::to_string(m_score));
  SetText(object(), "endCounts/headCount", "Headshot : " + std::to_string(endless ? endless->HeadCount() : 0));
  SetText(object(), "endCounts/comboMax", "Maximum Continuous Kill : " + std::to_string(endless ? endless->ComboMax() : 0));
  const bool bought = vip.GetIsBuyVip();
  SetShown(object(), "endCounts/vipPercent", bought);
  if (bought) {
    SetText(object(), "endCounts/vipPercent",
            "V I P Score Addition : " + std::to_string(static_cast<int>(std::lround(EndlessCalculation::kVipBonus * 100))) + "%");
  }
  for (const auto& [path, bonus] : {std::pair{"passImg/goldImg/goldPercent", vip.GetGoldAdd()},
                                    std::pair{"passImg/diamondImg/dimondPercent", vip.GetDiamondAdd()}}) {
    SetShown(object(), path, bought);
    if (bought) SetText(object(), std::string(path) + "/vipValue", Percent(bonus));
  }
  EnemyBornManager* spawner = EnemyBornManager::instance();
  int current = 1;
  // The spawner's level id is text. Text that is not a number reads as 0 and is lifted to 1, so
  // the row lookup starts at the first level at the lowest.
  if (spawner) current = std::max(1, std::atoi(spawner->GetLevelId().c_str()));
  m_coins = EndlessCoins(GlobalData::Instance().InfiniteLevelCount, current);
  m_diamonds = DiamondDrops();
  SetText(object(), "passImg/goldImg/coin_value", MissionInfo::NumberText(m_coins));
  SetText(object(), "passImg/diamondImg/diamond_value", std::to_string(m_diamonds));
  ShowDrops(object());
  TitleEffectLater(this);
  // Must come after m_score, m_coins and m_diamonds are set, because LevelEnd ranks and pays from
  // these fields.
  LevelEnd();
}

void SucessBoardManager2::LevelEnd() {
  const VipManage& vip = VipManage::GetInstance();
  RankManager::Instance().SetPlayerScore(m_score);
  // The label shows the coins before the bonus, with the percentage beside it, while the payment
  // includes it: 101 coins with a bonus of 0.5 pay 151, the fraction being cut.
  Grant(EN_ObjectType::ObjectGold, 0, static_cast<std::int32_t>(std::trunc(m_coins * (1 + vip.GetGoldAdd()))));
  Grant(EN_ObjectType::ObjectDiamond, 0, static_cast<std::int32_t>(std::trunc((1 + vip.GetDiamondAdd()) * m_diamonds)));
  for (const auto& [id, drop] : DropItemDataManger::Instance().GetItems()) {
    // The lucky bag is counted as a bag, as on the level-complete board, not as an item.
    if (id == 1234) {
      LuckBagManager::AddNumber(drop.itemCount);
      SaveManager::Instance().saveLuckBag();
    } else {
      Grant(EN_ObjectType::ObjectItem, id, drop.itemCount);
    }
  }
}

// ---- ReBornManager -----------------------------------------------------------------------------

void ReBornManager::Awake() {
  // Any purchase report, successful or not, lets the countdown go on; the revive itself comes
  // through the run's flag.
  On(EventName::BUYSTATE, "SetBuyState", [this] { m_isBuyIng = false; });
  // While the preference is unset or 0 the first-time offer applies. It is read once here, and
  // OnEnable picks the button and the text from it.
  m_first = engine::Prefs::GetInt(prefkeys::kGameFirstReBorn, 0) == 0;
  // The board holds the game still while it is up.
  m_paused = true;
  // m_paused records that this board owes one resume. Close and OnDestroy both clear it when
  // paying that back, so the pause counter is lowered once.
  PauseGameManager::Instance().PauseGame();
  Bind(object(), "PanelBg/ImageBg/ButtonReborn", [h = engine::Handle<ReBornManager>(this)] {
    if (ReBornManager* s = h.get()) s->Buy(kNormalKind);
  });
  Bind(object(), "PanelBg/ImageBg/ButtonFirstReborn", [h = engine::Handle<ReBornManager>(this)] {
    if (ReBornManager* s = h.get()) s->Buy(kFirstKind);
  });
  Bind(object(), "PanelBg/ImageBg/ButtonFree", [h = engine::Handle<ReBornManager>(this)] {
    if (ReBornManager* s = h.get()) s->Free();
  });
}

void ReBornManager::OnEnable() {
  SetShown(object(), "PanelBg/ImageBg/ButtonFirstReborn", m_first);
  SetShown(object(), "PanelBg/ImageBg/ButtonReborn", !m_first);
  SetShown(object(), "PanelBg/ImageBg/ButtonFree", !GameStatistics::data().beFreeReborn);
  SetText(object(), "PanelBg/ImageBg/curebag/TextIntro", m_first ? kFirstText : kNormalText);
}

// The zero before the number is fixed text, so the display fits a single digit, as with the 5 s
// default.
std::string ReBornManager::CountdownText() const { return "0 0 : 0 " + std::to_string(m_duringTime) + " Auto Off"; }

void ReBornManager::Start() {
  m_duringTime = m_rebornTime;
  SetText(object(), "PanelBg/ImageBg/rebornClock/clockTime", CountdownText());
  // Real time is used because the board has paused the game.
  m_exeTime = engine::Time::realtimeSinceStartup();
  if (auto* hud = combat::Services::Instance().hud) hud->HideEventMask(true, BattleUIManager::E_commom);
}

void ReBornManager::Update() {
  if (m_closed) return;
  auto& run = Main::Run();
  // The flag is tested before the countdown, so a revive that arrives in the same frame as the
  // last second still wins. Closing first gives back the pause before RESURGENCE goes out, and
  // clearing the flag keeps it from reviving again later.
  if (run.m_isReborn) {
    Close();
    run.m_isReborn = false;
    R::Send(EventName::RESURGENCE);
    return;
  }
  if (m_isBuyIng) {
    // The countdown goes on from where it stood once the purchase reports.
    m_exeTime = engine::Time::realtimeSinceStartup();
    return;
  }
  if (m_duringTime < 1 || engine::Time::realtimeSinceStartup() < m_exeTime + 1) return;
  // Adds exactly one second instead of taking the current time, so a late frame does not stretch
  // the countdown: a tick handled at 1.02 s is still followed by one due at 2 s. After a long
  // stall the seconds are caught up one per frame.
  m_exeTime += 1;
  --m_duringTime;
  SetText(object(), "PanelBg/ImageBg/rebornClock/clockTime", CountdownText());
  if (m_duringTime > 0) return;
  Close();
  AfterReborn();
}

void ReBornManager::Close() {
  // Update, the countdown and a late video reward may all meet a board that is already closing;
  // m_closed makes the first close final.
  if (m_closed) return;
  m_closed = true;
  if (m_paused) {
    m_paused = false;
    PauseGameManager::Instance().ResumeGame();
  }
  // The board normally sits inside a holder, which has to go with it; without a parent the board
  // itself is destroyed.
  engine::Object* holder = object()->parent() ? object()->parent() : object();
  engine::Object::Destroy(holder);
}

void ReBornManager::OnDestroy() {
  // Covers removal without Close, for instance with the scene. At engine shutdown there may be no
  // current context, and then the pause manager is left alone.
  if (m_paused && engine::Context::HasCurrent()) {
    m_paused = false;
    PauseGameManager::Instance().ResumeGame();
  }
  CanvasWidget::OnDestroy();
}

// Endless mode has no failure to record and goes to its result board. The other modes count the
// defeat and report the level before the fail board opens.
void ReBornManager::AfterReborn() {
  if (GlobalData::CurModeType() == EN_MODETYPE::E_Infinite) {
    R::Send(EventName::ENDLESS_BOARD);
    return;
  }
  ++GlobalData::Instance().m_totalBattleFaile;
  PushManager::Instance().PushPoint("failPush", std::to_string(GlobalData::levelNum()));
  R::Send(EventName::POPFAILBOARD);
}

void ReBornManager::Free() {
  if (m_closed || GameStatistics::data().beFreeReborn) return;
  AdvertManager* ads = AdvertManager::instance();
  if (!ads) return;
  ads->ShowRewardVedio("reborn", [h = engine::Handle<ReBornManager>(this)](bool earned) {
    ReBornManager* s = h.get();
    // A reward that arrives once the offer is over revives nothing.
    if (!earned || !s || s->m_closed) return;
    // The callback only raises the flag; Update does the closing and reviving. Setting
    // beFreeReborn here, after the reward is earned, means an abandoned video does not use up the
    // free revive.
    PlayerDataManager::GetInstance().m_IsGameOver = false;
    Main::Run().m_isReborn = true;
    GameStatistics::data().beFreeReborn = true;
    SetShown(s->object(), "PanelBg/ImageBg/ButtonFree", false);
  });
}

void ReBornManager::Buy(std::int32_t kind) {
  // Set before ShopBuy so that a report arriving during the call can still clear it; set
  // afterwards, it would hold the countdown for good. With SDK 0 the countdown is not held.
  if (config::FunctionSwitch::Instance().SDK != 0) m_isBuyIng = true;
  PlayerDataManager::GetInstance().m_IsGameOver = false;
  BuyManager::GetInstance().ShopBuy(static_cast<EN_KindType>(kind));
}

// ---- FailBoardManager --------------------------------------------------------------------------

void FailBoardManager::Awake() {
  engine::Handle<FailBoardManager> h(this);
  Bind(object(), "exit", [h] {
    if (FailBoardManager* s = h.get()) s->Return();
  });
  Bind(object(), "gotoShopButton", [h] {
    if (FailBoardManager* s = h.get()) s->GoTo(&GlobalData::m_exitToShop);
  });
  Bind(object(), "gotoWeaponButton", [h] {
    if (FailBoardManager* s = h.get()) s->GoTo(&GlobalData::m_exitToWeapon);
  });
  Bind(object(), "gotoEquipButton", [h] {
    if (FailBoardManager* s = h.get()) s->GoTo(&GlobalData::m_exitToEquip);
  });
}

void FailBoardManager::Start() {
  R::Send(EventName::MUSICSTOP, true);
  AudioMusicManager::PlayEffectByID("BG_fail");
}

void FailBoardManager::OnEnable() {
  // Only adventure levels below 5 lock the three buttons; a later level or another mode unlocks
  // them again, as this runs on every enable.
  const bool early = GlobalData::CurModeType() == EN_MODETYPE::E_Adventure && GlobalData::levelNum() < kGoToFromLevel;
  for (const char* b : {"gotoEquipButton", "gotoWeaponButton", "gotoShopButton"})
    if (engine::Object* o = object()->Find(b))
      if (auto* button = o->GetComponent<engine::canvas::Button>()) button->interactable = !early;
}

// One handler serves the three buttons through a pointer to the flag. The flag is raised before
// Return, which starts the scene change.
void FailBoardManager::GoTo(bool GlobalData::*flag) {
  GlobalData::Instance().*flag = true;
  Return();
}

void FailBoardManager::Return() {
  GameStatistics::ResetData();
  // The destination has to be stored before the loading scene is requested, since only the loading
  // scene is named in that call.
  GlobalData::Instance().m_nextScene = RsetScene::kMenuScene;
  engine::SceneManager::LoadScene(RsetScene::kLoadingScene);
  PauseGameManager::Instance().ResumeGame();
  AudioMusicManager::PlayEffectByID("UI_button");
}
