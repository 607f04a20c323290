/*
 * Runs the battle HUD: it turns button presses into events for the rest of the battle and turns
 * incoming events into changes on screen. OnShow subscribes, attaches the click handlers and then
 * either starts a battle from scratch or returns to the one whose state is still in the fields.
 * Firing splits in FirePress: rifles repeat FireStep through the timer named "Fire", while the
 * sniper is a state machine that Update advances through SnipeRun. Both paths share the round
 * count, the crouch flag and the reload flags, so a reload or a run holds back either of them.
 * FixedUpdate opens and closes the crosshair, and LateUpdate drives the countdown.
 */
#include "battle/battle_mediator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/game_statistics.h"
#include "battle/intro_level.h"
#include "battle/level_countdown.h"
#include "combat/player/covers_manager.h"
#include "combat/player/player_data.h"
#include "combat/weapons/weapon_records.h"
#include "config/config_manager.h"
#include "enemies/drop_items.h"
#include "enemies/enemy_model.h"
#include "engine/random.h"
#include "engine/world.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/timer_util.h"
#include "framework/ui/fgui_loader.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/loading_view.h"
#include "framework/ui/ui_names.h"
#include "profile/hero_data.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "ui_packages/Battle.h"

namespace {

using R = GlobalEventRegistry;
using T = EN_WeaponTakeType;

// False covers e_Null as well as the sniper, so a false result alone does not prove that a sniper
// is in hand.
bool Rifle(T t) { return t == T::e_Carbine || t == T::e_Autocannons; }

// Accepts null, so delayed callbacks can pass a widget without testing it first.
void Show(engine::ui::GObject* o, bool on) {
  if (o) o->SetVisible(on);
}

// The fold calls Show once per argument, so the pointers may be of different widget types and a
// null among them is skipped.
template <class... O>
void Hide(O*... objects) {
  (Show(objects, false), ...);
}

// Stops a transition (without its completion) and plays it again.
void Restart(const engine::ui::TransitionRef& t, std::function<void()> done) {
  // Without a transition, done is dropped as well, so callers must not count on it running.
  if (!t) return;
  if (t->playing()) t->Stop();
  t->Play(std::move(done));
}

}  // namespace

// Collects the subscription in m_subscriptions, which lets UnregisterEvents drop the handlers
// together.
template <class E, class M>
void BattleMediator::On(const E& e, M method) {
  m_subscriptions += R::Subscribe(e, this, method);
}

// For lambdas, which have no member pointer to tell them apart; the owner and the tag are passed
// explicitly instead.
template <class E, class F>
void BattleMediator::OnTag(const E& e, const char* tag, F&& fn) {
  m_subscriptions += R::Subscribe(e, EventOwner(this), MethodTag(tag), std::forward<F>(fn));
}

// For events known by a text name. The name doubles as the tag, and the caller spells out the
// argument types, as in OnText<float>.
template <class... A, class F>
void BattleMediator::OnText(const char* name, F&& fn) {
  m_subscriptions += R::Subscribe<A...>(name, EventOwner(this), MethodTag(name), std::forward<F>(fn));
}

// Caches the cast after the first success. A failed cast leaves m_view null, so the next call
// tries again.
Battle::UI_Battle* BattleMediator::view() const {
  if (!m_view) m_view = dynamic_cast<Battle::UI_Battle*>(GUIMediator::view());
  return m_view;
}

// ---- frame ---------------------------------------------------------------------

void BattleMediator::OnInit() {
  auto* v = view();
  if (!v) return;
  if (auto* btn = v->m_firePressBtn.get()) {
    auto* press = btn->AddGesture<engine::ui::LongPressGesture>();
    // No hold time is required, so a short tap counts as a press and not just a long one.
    press->trigger = 0;
    press->interval = static_cast<float>(engine::Time::fixedDeltaTime());
    press->onBegin.Add([this](engine::ui::EventContext&) { FirePress(); });
    press->onEnd.Add([this](engine::ui::EventContext&) { FireRelease(); });
  }
  if (auto* c = v->m_fireCrosshairCom.get()) {
    // The rest positions of the four arms are read once, before anything moves them. Spread,
    // FixedUpdate and GetCrossHairDistance measure the opening against them, so reading them later
    // from an opened crosshair would shift its zero point.
    m_fireLeftPos = c->m_fireLeft->xy();
    m_fireRightPos = c->m_fireRight->xy();
    m_fireUpPos = c->m_fireUp->xy();
    m_fireDownPos = c->m_fireDown->xy();
  }
}

void BattleMediator::AttachHandlers() {
  auto* v = view();
  // The handlers below are appended with Add, so attaching them on each show would make one click
  // act several times. The flag is set only once a view exists, which leaves a later show free to
  // try again.
  if (m_attached || !v) return;
  m_attached = true;
  v->m_leftArrowBtn->onClick.Add([this](engine::ui::EventContext&) { LeftArrowClick(); });
  v->m_rightArrowBtn->onClick.Add([this](engine::ui::EventContext&) { RightArrowClick(); });
  v->m_mainGunCom->onClick.Add([this](engine::ui::EventContext&) { MainGunClick(); });
  v->m_subGunCom->onClick.Add([this](engine::ui::EventContext&) { SubGunClick(); });
  v->m_battleFade->onClick.Add([this](engine::ui::EventContext&) { FadeClick(); });
  AttachItemHandlers();
}

void BattleMediator::OnShow() {
  ReSize();
  RegisterEvents();
  AttachHandlers();
  // Set replaces the earlier handler, so this line may run on each show without the m_attached
  // guard.
  if (auto* v = view()) v->m_battleTopCom->m_pauseBtn->onClick.Set([this](engine::ui::EventContext&) { PauseClick(); });
  m_shown = true;
  if (!m_playerData) m_playerData = R::Ask(EventName::GETPLAYERDATA);
  // Holds on both paths below: the player is taken to be in cover, so the next press of the fire
  // button stands up before it shoots.
  m_isCrouch = true;
  // Only backType 1 keeps the rounds, the countdown and the selected gun; other values, or no
  // data, start the battle anew.
  if (!data() || data()->backType != 1) {
    m_isAddBullet = false;
    BattleStart();
    return;
  }
  auto* v = view();
  if (!v) return;
  auto* top = v->m_battleTopCom.get();
  Hide(v->m_snipeCrosshair.get(), v->m_commboKillCom.get(), v->m_headshotCom.get(), top->m_itemDrop.get(),
       top->m_headshotDrop.get(), top->m_killDrop.get(), top->m_diamonDrop.get());
  // OnHide switches the sniper routine off, which can cut short the wait that leads to its reload.
  // An empty sniper therefore asks again here, and m_canAddBullet still decides whether the
  // request goes out.
  if (m_currentBullet <= 0 && WeaponTakeType() == T::e_Snipe) RequestReload();
}

void BattleMediator::OnHide() {
  m_shown = false;
  // A closed HUD fires nothing: the held press ends with the screen.
  m_snipe = Snipe::Off;
  bePress = false;
  // The repeating shot lives in a timer, apart from the sniper state, and has to be stopped by
  // name. A reload delay already under way is not cancelled here.
  TimerUtil::CancelAll("Fire");
  UnregisterEvents();
}

void BattleMediator::RegisterEvents() {
  // A second show without a hide in between must not subscribe twice, or each event would be
  // handled twice.
  if (!m_subscriptions.empty()) return;
  On(EventName::UPDATEPROGRESS, &BattleMediator::UpdateProgress);
  On(EventName::SETPLAYERHP, &BattleMediator::SetPlayerHp);
  OnTag(EventName::GAME_END, "GameEnd",
              [this] { GameStatistics::setCostTime(CostTime()); });
  On(EventName::GIVEUPFIRE, &BattleMediator::GiveUpFire);
  On(EventName::BUTTONFIREUP, &BattleMediator::ButtonFireUp);
  On(EventName::UIADDBULLET, &BattleMediator::AddBullet);
  OnTag(EventName::RESURGENCE, "Resurgence", [this] { m_isCrouch = true; });
  On(EventName::UICROUCH, &BattleMediator::UiCrouch);
  OnTag(EventName::UILEFTMOVE, "UILEFTMOVE", [this] { RunSide(0); });
  OnTag(EventName::UIRIGHTMOVE, "UIRIGHTMOVE", [this] { RunSide(0); });
  On(EventName::RUNSIDE, &BattleMediator::RunSide);
  On(EventName::UICHANGEWEAPON, &BattleMediator::ChangeWeaponStart);
  On(EventName::CHANGEWEAPONFINISH, &BattleMediator::ChangeWeaponFinish);
  On(EventName::SNIPERAIM, &BattleMediator::SniperAim);
  // This handler returns a value: it answers a question from the sender, as the UIWeaponType
  // handler below does.
  OnTag(EventName::GETCROSSHAIRDISTANCE, "GetCrossHairDistance",
              [this] { return GetCrossHairDistance(); });
  On(EventName::PLAYER_GUN_ENEMY, &BattleMediator::GunHitEnemy);
  OnText<bool>("SetCrosshairColor", [this](bool on) { CrosshairColor(on); });
  On(EventName::ENEMYDEAD_SHOW, &BattleMediator::EnemyDeadShow);
  OnTag(EventName::DROPITEM, "DropItem",
              [this](const DropItem& item) { DropItemShow(item); });
  OnText<bool>("ShowBossHPBar", [this](bool show) { ShowBossHPBar(show); });
  OnText<float>("InitBossHP", [this](float max) { InitBossHP(max); });
  OnText<float>("SetBossHPBar", [this](float hp) { SetBossHPBar(hp); });
  OnTag(EventName::UIWeaponType, "ui_weapontype", [this] { return WeaponTakeType(); });
  OnText("ShowAxe", [this] { ShowAxe(); });
  OnText("ShowFade", [this] { ShowFade(); });
  On(EventName::PLAYER_HURT, &BattleMediator::PlayerHurt);
  OnTag(EventName::GRENDALERT, "GrendAlert", [this] {
    auto* w = view() ? view()->m_warningGrenade.get() : nullptr;
    if (!w) return;
    w->SetVisible(true);
    // The callback keeps a handle and not the raw pointer, since it runs only when the transition
    // ends; Show copes with a null from it.
    Restart(w->m_t0, [h = engine::Handle<engine::ui::GObject>(w)] { Show(h.get(), false); });
  });
  // The explosion ends the warning at once, without waiting for its transition.
  OnTag(EventName::GRENADERBOOM, "GrenaderBoom",
              [this] { Show(view() ? view()->m_warningGrenade.get() : nullptr, false); });
  OnTag(EventName::RPGALERT, "RpgAlert", [this] {
    auto* w = view() ? view()->m_warningCom.get() : nullptr;
    if (!w) return;
    w->SetVisible(true);
    w->m_c1->SetSelectedIndex(1);
    Restart(w->m_t0, [h = engine::Handle<engine::ui::GObject>(w)] { Show(h.get(), false); });
  });
  OnText("ShowGuideHand", [this] {
    Show(view()->m_hand.get(), true);
    Show(view()->m_NoticeTxt.get(), true);
  });
  RegisterItemEvents();
}

void BattleMediator::UnregisterEvents() {
  // Emptying the collection also reopens the guard at the top of RegisterEvents for the next show.
  m_subscriptions.Clear();
}

void BattleMediator::ReSize() {
  auto* v = view();
  auto* root = engine::ui::GRoot::inst();
  // The height is a divisor below, so a root without a size is left alone.
  if (!v || !root || root->height() <= 0) return;
  // Compares the screen's width, at a height scaled to 1280, with a 720 wide layout. A 1080x2400
  // screen gives 1080 / 1.875 = 576, so f = 0.8 and the top bar and gun buttons shrink to 0.8
  // while the scope stays at 1. A 1536x2048 screen gives 960, so f is about 1.33: the scope grows
  // to cover the width and the buttons stay at 1.
  const float f = (root->width() / (root->height() / 1280.0f)) / 720.0f;
  const float g = f < 1 ? f : 1;
  v->m_snipeCrosshair->SetScale(f > 1 ? f : 1, f > 1 ? f : 1);
  v->m_battleTopCom->SetScale(g, g);
  v->m_mainGunCom->SetScale(g, g);
  v->m_subGunCom->SetScale(g, g);
}

// Asks again for as long as the handle is empty, so the HUD may be up before the player can be
// found.
PlayerData* BattleMediator::Player() {
  if (!m_playerData) m_playerData = R::Ask(EventName::GETPLAYERDATA);
  return m_playerData.get();
}

// The data comes from the player and not from selectMainGun, and is null without a player, so
// callers test it and fall back to a default.
HeroWeaponData* BattleMediator::Weapon() {
  PlayerData* p = Player();
  return p ? p->WeaponData() : nullptr;
}

int BattleMediator::SlotWeaponId(int slot) const {
  auto& pdm = PlayerDataManager::GetInstance();
  return slot == 0 ? pdm.GetFirstWeaponIDs() : pdm.GetSecondWeaponIDs();
}

EN_WeaponTakeType BattleMediator::SlotType(int slot) const {
  const int id = SlotWeaponId(slot);
  // Ids below 1 mark an empty slot.
  if (id < 1) return T::e_Null;
  // The table counts weapon types from 1 and the enum from 0, hence the subtraction. A wpn_type of
  // 3 becomes 2 and is accepted; 0 becomes -1 and 4 becomes 3, and both end as e_Null.
  const int type = config::ConfigManager::GetCsvData("wpnConfig").getIntById(PlayerData::WeaponRowKey(id), "wpn_type") - 1;
  return type >= 0 && type < 3 ? static_cast<T>(type) : T::e_Null;
}

EN_WeaponTakeType BattleMediator::WeaponTakeType() const { return SlotType(selectMainGun ? 0 : 1); }

void BattleMediator::BattleStart() {
  auto* v = view();
  if (!v) return;
  // Asked anew even if a handle is already held, so that a new battle does not go on with the
  // player of an earlier one.
  m_playerData = R::Ask(EventName::GETPLAYERDATA);
  if (data() && data()->mainIndex == 1) {
    SetArrow(v->m_leftArrowBtn.get(), false);
    SetArrow(v->m_rightArrowBtn.get(), false);
  }
  // The cover positions are counted half a second after the start, when the callback runs. With
  // one position or none there is nowhere to run to, so both arrows are hidden.
  TimerUtil::In(0.5, TimerUtil::Callback(EventOwner(this), "DelayStart", [this] {
    auto* vv = view();
    CoversManager* covers = CoversManager::Instance();
    const bool show = covers && covers->GetPosListCount() > 1;
    if (vv) {
      vv->m_leftArrowBtn->SetVisible(show);
      vv->m_rightArrowBtn->SetVisible(show);
    }
  }));
  if (PlayerData* p = m_playerData.get(); p && p->HeroData1()) m_maxHP = static_cast<float>(p->HeroData1()->hero_total_HP);
  // Fills the bar to 100. It has to follow the line that sets m_maxHP, because a maximum of zero
  // would take the branch that announces the player's death.
  UpdateProgress(m_maxHP);
  // Countdown.
  const auto& level = config::ConfigManager::GetCsvData("level");
  // Levels count from 1 and table rows from 0, so level 3 reads row 2. A time of 150 becomes 2
  // minutes and 30 seconds, and a negative one becomes zero.
  maxTime = std::max(0, level.getInt(GlobalData::levelNum() - 1, "time"));
  minute = maxTime / 60;
  second = maxTime % 60;
  // Cleared before ShowCountdown, which sets it again at once if the level has no time at all.
  m_timeOut = false;
  m_time = engine::Time::time();
  ShowCountdown();
  // Magazines.
  auto& pdm = PlayerDataManager::GetInstance();
  for (int slot = 0; slot < 2; ++slot) {
    // A slot with no weapon data, data of another type or no weapon id gets a magazine of 0.
    auto* w = dynamic_cast<HeroWeaponData*>(pdm.m_weaponData[static_cast<size_t>(slot)].get());
    m_maxBulletArr[static_cast<size_t>(slot)] = w && SlotWeaponId(slot) >= 1 ? static_cast<int>(w->Weapon_magazine_size()) : 0;
  }
  // Taken before the override below, so the opening label shows the real magazine size and not
  // 999. The first SetBullet rewrites the label with the values in use.
  const int shownMain = m_maxBulletArr[0];
  if (GlobalData::Instance().m_curModeType == EN_MODETYPE::E_Adventure && GlobalData::levelNum() == 1 &&
      SaveManager::Instance().GetGuideId() == 1)
    m_maxBulletArr[0] = 999;
  m_curBulletArr = m_maxBulletArr;
  selectMainGun = true;
  // A full magazine takes no reload. A rifle's first shot lifts this, while the sniper path does
  // so when the last round is gone.
  m_canAddBullet = false;
  m_isAddBullet = false;
  m_isChangeWeaponFinish = true;
  m_currentBullet = m_maxBulletArr[0];
  v->m_mainGunCom->m_c1->SetSelectedIndex(1);
  v->m_subGunCom->m_c1->SetSelectedIndex(0);
  for (int slot = 0; slot < 2; ++slot) {
    auto* btn = slot == 0 ? v->m_mainGunCom.get() : v->m_subGunCom.get();
    const int id = SlotWeaponId(slot);
    if (id < 1) {
      v->m_subGunCom->m_c1->SetSelectedIndex(0);
      // SubGunClick reads this page and refuses the swap while it is 1.
      v->m_subGunCom->m_c2->SetSelectedIndex(1);
      continue;
    }
    btn->m_c2->SetSelectedIndex(0);
    const int size = slot == 0 ? shownMain : m_maxBulletArr[1];
    btn->m_bullets->SetText(std::to_string(size) + "/" + std::to_string(size));
    // The gun pictures are package pictures, never addressed assets.
    if (auto* loader = dynamic_cast<FGUILoader*>(btn->m_gunIcon.get())) loader->addressed = false;
    btn->m_gunIcon->SetUrl(
        config::ConfigManager::GetCsvData("wpnConfig").getById(PlayerData::WeaponRowKey(id), "wpn_config").value_or(""));
  }
  // Matches the crouch flag set in OnShow: in cover only the crouch crosshair shows, and standing
  // up brings the gun's own.
  v->m_fireCrosshairCom->SetVisible(false);
  v->m_snipeCrosshair->SetVisible(false);
  v->m_crouchCrosshair->SetVisible(true);
  m_commboCount = 0;
  m_headCount = 0;
  auto* top = v->m_battleTopCom.get();
  Hide(v->m_commboKillCom.get(), v->m_headshotCom.get(), top->m_itemDrop.get(), top->m_headshotDrop.get(),
       top->m_killDrop.get(), top->m_diamonDrop.get(), v->m_bossHPProg.get(), v->m_bossAxe.get(),
       v->m_battleFade.get(), v->m_playerHurtEffect.get(), v->m_warningCom.get(), v->m_warningGrenade.get(),
       v->m_hand.get(), v->m_NoticeTxt.get());
  for (auto* t : {top->m_itemDropTxt.get(), top->m_headshotDropTxt.get(), top->m_killDropTxt.get(), top->m_diamonDropTxt.get()})
    t->SetText("0");
  ItemButtonsStart();
}

// ---- hit points ------------------------------------------------------------------

void BattleMediator::UpdateProgress(float hp) {
  auto* bar = view() ? view()->m_battleTopCom->m_hpProg.get() : nullptr;
  if (!bar) return;
  // hp is in points and the bar in percent: 45 of 180 sets it to 25. Zero or less empties the bar
  // and reports the death.
  if (hp > 0 && m_maxHP > 0) {
    bar->SetValue(hp / m_maxHP * 100.0);
  } else {
    bar->SetValue(0);
    R::Send(EventName::GAMEFAIL_ROLEDEAD);
  }
  // Comes after the bar is set, because SetPlayerHp reads the percentage back from it.
  SetPlayerHp();
}

void BattleMediator::SetPlayerHp() {
  // The cast drops the fraction, so 33.9 percent is stored as 33.
  if (auto* v = view()) GameStatistics::setHpPercent(static_cast<int>(v->m_battleTopCom->m_hpProg->value()));
}

void BattleMediator::PlayerHurt() {
  // A second hit inside the half second must restart the delay; otherwise the first hit's timer
  // would hide the effect too early.
  TimerUtil::CancelAll("HidePlayerHurtEffect");
  // FixedUpdate rewrites the effect's visibility on each step, so it is this flag that keeps the
  // effect on. For the same reason it stays visible after the timer while the bar is below 30.
  showHurtEffect = true;
  Show(view()->m_playerHurtEffect.get(), true);
  TimerUtil::In(0.5, TimerUtil::Callback(EventOwner(this), "HidePlayerHurtEffect", [this] {
    showHurtEffect = false;
    Show(view()->m_playerHurtEffect.get(), false);
  }));
}

// ---- countdown -------------------------------------------------------------------

void BattleMediator::LateUpdate() {
  if (!m_shown) return;
  Tick();
}

void BattleMediator::Tick() {
  // Once time has run out nothing is counted any more, so the countdown reports its failure once
  // per battle.
  if (m_timeOut || !battle::CountdownDue(engine::Time::time(), m_time)) return;
  battle::CountdownTick(minute, second);
  ShowCountdown();
}

std::string BattleMediator::CountdownText() const { return battle::CountdownText(minute, second); }

void BattleMediator::ShowCountdown() {
  if (auto* v = view()) v->m_battleTopCom->m_timeCountDown->SetText(CountdownText());
  // Stored on each change of the clock, so the statistics stay current without waiting for the end
  // of the battle.
  GameStatistics::setCostTime(CostTime());
  if (minute <= 0 && second <= 0) {
    m_timeOut = true;
    R::Send(EventName::GAMEFAIL_NODEAD);
  }
}

// ---- ammunition and swaps --------------------------------------------------------------

void BattleMediator::SetBullet(int n) {
  // Changes the count and the selected gun's label together, for example to 29/30. m_curBulletArr
  // is left alone; it receives the count only when ChangeWeaponFinish puts the gun away.
  m_currentBullet = n;
  auto* btn = selectMainGun ? view()->m_mainGunCom.get() : view()->m_subGunCom.get();
  btn->m_bullets->SetText(std::to_string(n) + "/" + std::to_string(m_maxBulletArr[selectMainGun ? 0 : 1]));
}

void BattleMediator::RequestReload() {
  // Only asks for a reload. The rounds come back in AddBullet, which runs on UIADDBULLET.
  if (m_canAddBullet) R::Send(EventName::RELOADCLIP, 0);
}

void BattleMediator::AddBullet(int type) {
  // Type 0 refills the magazine after the reload time. Type 1 only blocks firing and swapping for
  // that time and leaves the count as it is.
  if (type != 0 && type != 1) return;
  // m_isCrouch is not changed here; it follows in UiCrouch when the crouch is reported back.
  if (!m_isCrouch) R::Send(EventName::CROUCH, true);
  // Keeps RequestReload from asking a second time while this reload runs; the timer below sets it
  // again.
  if (type == 0) m_canAddBullet = false;
  m_isAddBullet = true;
  HeroWeaponData* w = Weapon();
  const double reload = w ? std::max(0.0f, w->Weapon_reload_speed()) : 0.0;
  if (type == 0) {
    TimerUtil::In(reload, TimerUtil::Callback(EventOwner(this), "addBulletSurcess", [this] {
      // The gun is looked up when the timer fires. It is still the one being reloaded, because
      // both gun buttons refuse a swap while m_isAddBullet is set.
      SetBullet(m_maxBulletArr[selectMainGun ? 0 : 1]);
      m_canAddBullet = true;
      m_isAddBullet = false;
    }));
  } else {
    TimerUtil::In(reload, TimerUtil::Callback(EventOwner(this), "ReloadBulletSucess", [this] { m_isAddBullet = false; }));
  }
}

void BattleMediator::MainGunClick() {
  if (selectMainGun || !m_isChangeWeaponFinish || m_isAddBullet) return;
  // Flipped before the event goes out, since ChangeWeaponStart and ChangeWeaponFinish read it to
  // find the new gun.
  selectMainGun = true;
  R::Send(EventName::SWAPWEAPON, 0);
}

void BattleMediator::SubGunClick() {
  if (!selectMainGun || view()->m_subGunCom->m_c2->selectedIndex() == 1 || !m_isChangeWeaponFinish || m_isAddBullet)
    return;
  selectMainGun = false;
  R::Send(EventName::SWAPWEAPON, 1);
}

void BattleMediator::ChangeWeaponStart() {
  AudioMusicManager::PlayEffectDefaultEmitter("UI_button");
  // Tells a pending SnipeClose to do nothing, so that it does not hide the crosshair chosen here
  // for the new gun.
  m_isChangeWP = true;
  m_isChangeWeaponFinish = false;
  // For these 0.2 seconds further clicks on the gun buttons are ignored.
  TimerUtil::In(0.2, TimerUtil::Callback(EventOwner(this), "changeWeaponFinish", [this] { m_isChangeWeaponFinish = true; }));
  const T type = WeaponTakeType();
  // In cover the crouch crosshair stays, and the new gun's crosshair waits until the player stands
  // up.
  if (type == T::e_Null || m_isCrouch) return;
  auto* v = view();
  const bool rifle = Rifle(type);
  v->m_fireCrosshairCom->SetVisible(rifle);
  v->m_snipeCrosshair->SetVisible(!rifle);
  R::Send(EventName::OPENSNIPEGLASS, !rifle);
}

void BattleMediator::ChangeWeaponFinish() {
  auto* v = view();
  const size_t now = selectMainGun ? 0 : 1, away = 1 - now;
  v->m_mainGunCom->m_c1->SetSelectedIndex(selectMainGun ? 1 : 0);
  v->m_subGunCom->m_c1->SetSelectedIndex(selectMainGun ? 0 : 1);
  // The old count must be saved before the new one is loaded. Going from main with 12 rounds to
  // sub gives now = 1 and away = 0, so slot 0 keeps 12 and the count comes from slot 1. This
  // relies on one call per swap: a second one would write the new gun's count into the old gun's
  // slot.
  m_curBulletArr[away] = m_currentBullet;
  m_currentBullet = m_curBulletArr[now];
}

// ---- move arrows and crouch -------------------------------------------------------

void BattleMediator::SetArrow(Battle::UI_Btn_arrow* arrow, bool enabled) {
  if (!arrow) return;
  arrow->SetEnabled(enabled);
  if (auto* n3 = arrow->GetChild("n3")) n3->SetAlpha(enabled ? 1.0f : 0.3f);
}

// Side 1 switches off the left arrow, side 2 the right one and 0 both; other values enable both.
void BattleMediator::RunSide(int side) {
  // 0: a run has started.
  SetArrow(view()->m_leftArrowBtn.get(), side != 0 && side != 1);
  SetArrow(view()->m_rightArrowBtn.get(), side != 0 && side != 2);
}

void BattleMediator::LeftArrowClick() {
  // Both arrows are disabled during a run, so a click then records nothing and sends nothing.
  if (!view()->m_leftArrowBtn->enabled()) return;
  SaveManager::Instance().SetGuideThrowGrend(1);
  R::Send(EventName::LEFTMOVE);
}

void BattleMediator::RightArrowClick() {
  if (!view()->m_rightArrowBtn->enabled()) return;
  SaveManager::Instance().SetGuideThrowGrend(1);
  R::Send(EventName::RIGHTMOVE);
}

void BattleMediator::UiCrouch() {
  // This is where a crouch the HUD has asked for takes effect in its own state. Standing up
  // differs: FireStep and SnipeRun clear the flag themselves right after sending the event.
  m_isCrouch = true;
  auto* v = view();
  v->m_crouchCrosshair->SetVisible(true);
  const T type = WeaponTakeType();
  if (Rifle(type)) v->m_fireCrosshairCom->SetVisible(false);
  if (type == T::e_Snipe) {
    v->m_snipeCrosshair->SetVisible(false);
    R::Send(EventName::OPENSNIPEGLASS, false);
  }
}

void BattleMediator::PauseClick() {
  auto d = std::make_shared<ProxyData>();
  d->mainIndex = 1;
  GUIManager::Call(UINames::SETTING_UI, true, d);
}

// ---- fire control --------------------------------------------------------------------

bool BattleMediator::Running() { return R::Ask(EventName::RUNSTATE); }

void BattleMediator::FirePress() {
  // Clears what GiveUpFire or ButtonFireUp may have left from an earlier press, so that this
  // release ends its burst normally.
  m_isGiveFire = false;
  bePress = true;
  const T type = WeaponTakeType();
  if (Rifle(type)) {
    HeroWeaponData* w = Weapon();
    const float rate = w ? w->Weapon_fire_rate() : 0;
    // A missing or zero rate would schedule without pause; such a gun fires once per press.
    if (rate > 0)
      TimerUtil::InSchedule(0.2, TimerUtil::Callback(EventOwner(this), "Fire", [this] { FireStep(); }), 1.0 / rate);
    // The first step runs at once and the timer takes over after 0.2 seconds; a rate of 10 then
    // gives a step every 0.1 seconds. From cover this first step is spent on standing up, so the
    // first shot comes with a later step.
    FireStep();
  } else {
    m_snipe = Snipe::Start;
    // Called directly so that the routine starts with the press and not at the next Update.
    SnipeRun();
  }
  Show(view()->m_hand.get(), false);
  Show(view()->m_NoticeTxt.get(), false);
}

void BattleMediator::FireStep() {
  // Read on each step, because the gun can change while the "Fire" timer runs; that is how a step
  // can meet a sniper here although FirePress starts the timer only for rifles. One step does one
  // thing: it stands up or fires a single round.
  const T type = WeaponTakeType();
  if (!m_isAddBullet && !Running()) {
    if (m_isCrouch) {
      R::Send(EventName::CROUCH, false);
      m_isCrouch = false;
      view()->m_crouchCrosshair->SetVisible(false);
      if (Rifle(type)) view()->m_fireCrosshairCom->SetVisible(true);
    } else if (m_currentBullet >= 1) {
      if (Rifle(type)) {
        SetBullet(m_currentBullet - 1);
        // The magazine is no longer full, so a reload may be asked for from here on.
        m_canAddBullet = true;
        R::Send(EventName::FIRE);
        Spread();
      } else if (type == T::e_Snipe && !TimerUtil::IsPending("snipeCloseDelay")) {
        // The last sniper round keeps the scope open for closeSnipeTime. While that delay is
        // pending no further shot is taken and the reload below is held back, as SnipeClose asks
        // for it. Clearing m_isChangeWP first lets SnipeClose act unless a new swap begins.
        if (m_currentBullet < 2) {
          m_isChangeWP = false;
          SetBullet(m_currentBullet - 1);
          TimerUtil::In(closeSnipeTime, TimerUtil::Callback(EventOwner(this), "snipeCloseDelay", [this] { SnipeClose(); }));
        } else {
          SetBullet(m_currentBullet - 1);
        }
        R::Send(EventName::FIRE);
      }
    }
  }
  if (m_currentBullet <= 0 && !m_isAddBullet && !TimerUtil::IsPending("snipeCloseDelay")) RequestReload();
}

void BattleMediator::FireRelease() {
  bePress = false;
  m_snipe = Snipe::Off;
  // The flag means that GiveUpFire or ButtonFireUp has already stopped the timer, so the release
  // only clears it and does not end the burst a second time.
  if (m_isGiveFire) {
    m_isGiveFire = false;
  } else {
    TimerUtil::CancelAll("Fire");
    EndBurst();
  }
  // Letting go of the button sends a standing player back into cover.
  if (!m_isCrouch) R::Send(EventName::CROUCH, true);
  // Also serves a sniper whose wait after the last round was just cut off by Snipe::Off.
  if (m_currentBullet <= 0) RequestReload();
}

void BattleMediator::EndBurst() {
  // FIREUP goes out only from a state in which shots were possible: standing, not running, not
  // reloading and with rounds left.
  if (!m_isAddBullet && !Running() && !m_isCrouch && m_currentBullet > 0) R::Send(EventName::FIREUP);
}

// Stops the burst while the button is still held and reports its end; ButtonFireUp stops it
// without that report.
void BattleMediator::GiveUpFire() {
  m_isGiveFire = true;
  TimerUtil::CancelAll("Fire");
  EndBurst();
}

void BattleMediator::ButtonFireUp() {
  m_isGiveFire = true;
  TimerUtil::CancelAll("Fire");
}

void BattleMediator::SnipeClose() {
  // A swap has begun since the last shot, and ChangeWeaponStart has already set the crosshairs for
  // the new gun.
  if (m_isChangeWP) return;
  // Must come before RequestReload below, which does nothing while this is false.
  m_canAddBullet = true;
  view()->m_crouchCrosshair->SetVisible(true);
  view()->m_snipeCrosshair->SetVisible(false);
  R::Send(EventName::OPENSNIPEGLASS, false);
  R::Send(EventName::SHOWPLAYER, true);
  if (m_currentBullet <= 0 && !m_isAddBullet) RequestReload();
}

void BattleMediator::Update() {
  if (m_shown && m_snipe != Snipe::Off) SnipeRun();
}

// The sniper routine: runs until it waits; real-time waits resume in a later frame.
void BattleMediator::SnipeRun() {
  // In the switch, break goes on to the next state within this call and return leaves it for a
  // later frame. A held press passes Start, Ready, StandWait and Shot, then alternates ShotWait
  // and Shot until the last round leads through CloseWait and EmptyWait back to Start. The waits
  // compare against real time, so the game's time scale does not stretch them.
  const double now = engine::Time::realtimeSinceStartup();
  for (;;) {
    switch (m_snipe) {
      case Snipe::Off:
        return;
      case Snipe::Start:
        if (!bePress) {
          if (m_currentBullet <= 0) RequestReload();
          m_snipe = Snipe::Off;
          return;
        }
        m_snipe = Snipe::Ready;
        break;
      case Snipe::Ready:
        if (m_isAddBullet || Running()) return;  // again at the next frame
        // Already standing, so the wait for getting up is skipped.
        if (!m_isCrouch) {
          m_snipe = Snipe::Shot;
          break;
        }
        R::Send(EventName::CROUCH, false);
        m_isCrouch = false;
        view()->m_crouchCrosshair->SetVisible(false);
        m_snipe = Snipe::StandWait;
        // The first shot waits openSnipeTime after the player starts to rise.
        m_snipeAt = now + openSnipeTime;
        return;
      case Snipe::StandWait:
      case Snipe::ShotWait:
        // Both waits share the deadline in m_snipeAt and lead to the next shot.
        if (now < m_snipeAt) return;
        m_snipe = Snipe::Shot;
        break;
      case Snipe::Shot: {
        if (m_currentBullet <= 0 || m_isAddBullet) {
          if (m_currentBullet <= 0) RequestReload();
          // Has to be followed by a return. EmptyWait, Start and Ready can lead straight back here
          // while the player stands with an empty gun, so going on in the same call would loop
          // without end.
          m_snipe = Snipe::EmptyWait;
          return;
        }
        R::Send(EventName::FIRE);
        SetBullet(m_currentBullet - 1);
        if (m_currentBullet <= 0) {
          // Allows the reload that CloseWait asks for after the closing delay.
          m_canAddBullet = true;
          m_isChangeWP = false;
          m_snipe = Snipe::CloseWait;
          m_snipeAt = now + closeSnipeTime;
          return;
        }
        HeroWeaponData* w = Weapon();
        const float rate = w ? w->Weapon_fire_rate() : 0;
        m_snipe = Snipe::ShotWait;
        // A rate of 0.8 gives 1.25 seconds between shots; a missing or zero rate falls back to one
        // second and avoids the division.
        m_snipeAt = now + (rate > 0 ? 1.0 / rate : 1.0);
        return;
      }
      case Snipe::CloseWait:
        if (now < m_snipeAt) return;
        SnipeClose();
        RequestReload();
        m_snipe = Snipe::EmptyWait;
        return;
      case Snipe::EmptyWait:
        // While the button stays held the routine goes round again and then rests in Ready until
        // the reload is done, so firing resumes without a new press.
        m_snipe = Snipe::Start;
        break;
    }
  }
}

// ---- crosshair ------------------------------------------------------------------------

float BattleMediator::SpreadLimit() {
  HeroWeaponData* w = Weapon();
  // The farthest an arm may move from rest, at 50 screen units per unit of spread. An accuracy of
  // 0.8 with para_2 of 4 gives 0.2 * 4 * 0.5 * 50 = 20, and an accuracy of 1 gives 0, so the
  // crosshair stays closed.
  return w ? (1 - w->Weapon_accuracy()) * w->para_2 * 0.5f * 50 : 0;
}

void BattleMediator::Spread() {
  HeroWeaponData* w = Weapon();
  if (!w) return;
  const float rate = w->Weapon_fire_rate();
  // The crosshair opens for half of the time between two shots and closes in the rest: at a rate
  // of 10, it opens for 0.05 seconds.
  m_fireTime = rate > 0 ? (1 / rate) * 0.5f : 0;
  m_fireDistance = w->increase_spped * 50;
  m_recoverDistance = w->decrease_speed * 50;
  const auto* left = view()->m_fireCrosshairCom->m_fireLeft.get();
  // The left arm stands for all four, as they move by equal steps. At the limit the opening time
  // is not extended, so the crosshair begins to close once the earlier time is over.
  if (left->x() - m_fireLeftPos.x > -SpreadLimit()) m_scaleTime = engine::Time::time() + m_fireTime;
}

void BattleMediator::FixedUpdate() {
  if (!m_shown) return;
  auto* v = view();
  auto* c = v->m_fireCrosshairCom.get();
  const float dt = static_cast<float>(engine::Time::fixedDeltaTime());
  auto* l = c->m_fireLeft.get();
  auto* r = c->m_fireRight.get();
  auto* u = c->m_fireUp.get();
  auto* d = c->m_fireDown.get();
  auto* hit = c->m_crossFireHit.get();
  if (engine::Time::time() < m_scaleTime) {
    const float m = SpreadLimit();
    const float step = dt * m_fireDistance;
    // The test comes before the step, so an arm can end past the limit by less than one step: with
    // a limit of 20 and a step of 3, an offset of 18 becomes 21. Closing in the other branch
    // passes the rest position in the same way.
    if (l->x() - m_fireLeftPos.x > -m) l->SetX(l->x() - step);
    if (r->x() - m_fireRightPos.x < m) r->SetX(r->x() + step);
    if (u->y() - m_fireUpPos.y > -m) u->SetY(u->y() - step);
    if (d->y() - m_fireDownPos.y < m) d->SetY(d->y() + step);
    if (hit->width() < m_hitV.x + m) hit->SetSize(hit->width() + step * 0.5f, hit->height() + step * 0.5f);
  } else {
    // The hit marker lasts only while the crosshair opens and disappears on the first step after
    // that.
    if (hit->visible()) hit->SetVisible(false);
    const float step = dt * m_recoverDistance;
    if (l->x() < m_fireLeftPos.x) l->SetX(l->x() + step);
    if (r->x() > m_fireRightPos.x) r->SetX(r->x() - step);
    if (u->y() < m_fireUpPos.y) u->SetY(u->y() + step);
    if (d->y() > m_fireDownPos.y) d->SetY(d->y() - step);
    if (hit->width() > m_hitV.x) hit->SetSize(hit->width() - step, hit->height() - step);
  }
  const double hp = v->m_battleTopCom->m_hpProg->value();
  // Below 30 percent the effect stays on; above that it shows only for the half second that
  // PlayerHurt sets.
  v->m_playerHurtEffect->SetVisible(hp < 30 || showHurtEffect);
}

float BattleMediator::GetCrossHairDistance() const {
  auto* v = view();
  // Turns the opening back into units of spread, undoing the factor of 50: an arm 10 units from
  // rest gives 0.2.
  return v ? (v->m_fireCrosshairCom->m_fireRight->x() - m_fireRightPos.x) / 50.0f : 0;
}

void BattleMediator::GunHitEnemy() {
  auto* hit = view()->m_fireCrosshairCom->m_crossFireHit.get();
  // A marker already on screen keeps the size it has grown to; only a new one starts from m_hitV.
  if (hit->visible()) return;
  hit->SetSize(m_hitV.x, m_hitV.y);
  hit->SetVisible(true);
}

void BattleMediator::CrosshairColor(bool onTarget) {
  auto* v = view();
  // Both crosshairs are marked, so the state stays right when the player stands up or crouches.
  v->m_crouchCrosshair->color = onTarget ? engine::ui::Color{1, 0, 0, 1} : engine::ui::Color{1, 1, 1, 1};
  v->m_fireCrosshairCom->m_c1->SetSelectedIndex(onTarget ? 1 : 0);
}

void BattleMediator::SniperAim(bool open) {
  // Opening the scope hides the rifle crosshair, but closing it does not bring that back.
  if (open) view()->m_fireCrosshairCom->SetVisible(false);
  view()->m_snipeCrosshair->SetVisible(open);
}

// ---- feedback -------------------------------------------------------------------------

void BattleMediator::EnemyDeadShow(engine::Handle<EnemyModel> enemy, int head) {
  // The combo lasts as long as its transition. Each kill restarts that transition, and since
  // Restart drops the old completion, the count returns to zero only when a whole run passes
  // without another kill.
  ++m_commboCount;
  // A kill without a head shot ends the head shot streak, so ShowKillPicture is then given the
  // combo count.
  m_headCount = head == 1 ? m_headCount + 1 : 0;
  GameStatistics::setMaxCommboCount(m_commboCount);
  if (m_commboCount > 1 && engine::Random::Value() < 0.5f && m_commbos.size() > 1) {
    const auto& voice = m_commbos[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(m_commbos.size())))];
    AudioMusicManager::PlayEffectByID(voice, AudioMusicManager::Instance().m_audiosourceObj.get(), 0.25f, false);
  }
  ShowKillPicture(enemy.get(), head, m_headCount > 0 ? m_headCount : m_commboCount);
  auto* combo = view()->m_commboKillCom.get();
  combo->SetVisible(true);
  combo->m_killCount->SetText(std::to_string(m_commboCount));
  combo->m_c1->SetSelectedIndex(m_commboCount >= 10 ? 1 : 0);
  Restart(combo->m_t0, [this] {
    Show(view()->m_commboKillCom.get(), false);
    m_commboCount = 0;
  });
}

void BattleMediator::ShowKillPicture(const EnemyModel* /*enemy*/, int head, int count) {
  auto* pic = view()->m_headshotCom.get();
  pic->SetVisible(true);
  if (head == 1) {
    // The head shot is counted with the kill (it lands when the HUD is closed too).
    AudioMusicManager::PlayEffectDefaultEmitter("head_Shot");
    pic->m_c1->SetSelectedIndex(0);
  } else {
    // Page 0 belongs to the head shot, so other kills use pages 1 to 7; a combo of 9 still shows
    // page 7.
    pic->m_c1->SetSelectedIndex(std::clamp(count, 1, 7));
  }
  Restart(pic->m_t0, [this] { Show(view()->m_headshotCom.get(), false); });
}

void BattleMediator::DropItemShow(const DropItem& item) {
  int kind = 0;
  constexpr int kLuck = static_cast<int>(EN_DropItemType::e_luck);
  if (item.itemId == kLuck) {
    kind = kLuck;
  } else {
    const int id = item.itemId;
    // Reduces the item to the kind under which it is counted: three ids have their own, and other
    // items fall under 0. An items_type of 2 or 4 then overrides this with 2, whatever the id.
    kind = id == 5001 || id == 5002 || id == 8888 ? id : 0;
    const int type = config::ConfigManager::GetCsvData("items").getIntById(std::to_string(id), "items_type");
    if (type == 2 || type == 4) kind = 2;
  }
  if (item.itemCount <= 0) return;
  auto& drops = DropItemDataManger::Instance();
  drops.AddDropItemNumByType(kind, item.itemCount);
  // The label shows the running total and not this drop: 3 and then 2 of one kind read 5.
  const int n = drops.GetDropItemNumByType(kind);
  auto* top = view()->m_battleTopCom.get();
  engine::ui::GTextField* text = nullptr;
  engine::ui::GObject* icon = nullptr;
  engine::ui::TransitionRef t;
  switch (kind) {
    case 2: text = top->m_itemDropTxt.get(), icon = top->m_itemDrop.get(), t = top->m_t0; break;
    case 5001: text = top->m_killDropTxt.get(), icon = top->m_killDrop.get(), t = top->m_t2; break;
    case 5002: text = top->m_headshotDropTxt.get(), icon = top->m_headshotDrop.get(), t = top->m_t1; break;
    case 8888: text = top->m_diamonDropTxt.get(), icon = top->m_diamonDrop.get(), t = top->m_t3; break;
    default: break;
  }
  // Kinds without a counter on the top bar are still tallied but show nothing.
  if (text) {
    text->SetText(std::to_string(n));
    icon->SetVisible(true);
    Restart(t, [h = engine::Handle<engine::ui::GObject>(icon)] { Show(h.get(), false); });
  }
  // Tallied by the real item id besides the kind; 8888 is left out of this second tally.
  if (item.itemId != 8888) drops.AddDropRealItemNumByType(item.itemId, item.itemCount);
}

void BattleMediator::ShowBossHPBar(bool show) { view()->m_bossHPProg->SetVisible(show); }

void BattleMediator::InitBossHP(float max) {
  // Has to be set before SetBossHPBar can move the bar, which needs the maximum to work out a
  // percentage.
  maxBossHP = max;
  view()->m_bossHPProg->SetValue(100);
}

void BattleMediator::SetBossHPBar(float hp) {
  // Without a known maximum the bar keeps its value.
  if (maxBossHP <= 0) return;
  // 300 of 1200 points moves the bar to 25, eased over 0.2 seconds.
  view()->m_bossHPProg->TweenValue(hp / maxBossHP * 100.0, 0.2f);
}

void BattleMediator::ShowAxe() {
  view()->m_bossAxe->SetVisible(true);
  TimerUtil::In(2.0, TimerUtil::Callback(EventOwner(this), "HideAxe", [this] { Show(view()->m_bossAxe.get(), false); }));
}

void BattleMediator::ShowFade() {
  auto* fade = view()->m_battleFade.get();
  fade->SetVisible(true);
  if (fade->m_t0) fade->m_t0->Play();
}

void BattleMediator::FadeClick() {
  auto* fade = view()->m_battleFade.get();
  // Clicks count only after the fade started by ShowFade has finished, so the level cannot be left
  // halfway through it.
  if (fade->m_t0 && fade->m_t0->playing()) return;
  battle::RecordIntroLevelPassed();
  GameStatistics::ResetData();
  // LeaveIntroLevel reads the scene name from here after its wait.
  GlobalData::Instance().m_nextScene = "Menu";
  AudioMusicManager::ClearPool();
  PlayerDataManager::GetInstance().BattleOver();
  LoadingView::Show(0);
  // The HUD closes itself, so the switch runs on the UI root.
  engine::ui::GRoot::inst()->StartRoutine(LeaveIntroLevel());
}

engine::Routine BattleMediator::LeaveIntroLevel() {
  // Waits in real time, so a changed time scale cannot hold up the switch. The routine uses only
  // global objects and no members, so it can go on after the HUD is closed on the next line.
  co_await engine::WaitForRealSeconds{0.5};
  GUIManager::Call(UINames::BATTLE_UI, false);
  // The menus open in the callback and the loading view is hidden last, so it covers the screen
  // until they are up.
  LoadingView::impl().LoadScene(GlobalData::Instance().m_nextScene, [] {
    GUIManager::Call(UINames::HALL_UI, true);
    GUIManager::Call(UINames::TOPMENU_UI, true);
    GUIManager::Call(UINames::BOTTOMMENU_UI, true);
    LoadingView::Hide();
  });
}
