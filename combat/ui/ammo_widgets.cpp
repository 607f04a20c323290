// The reload button, the special bullets, the medical kit and the item buttons.
#include <algorithm>
#include <cstdio>
#include <string>

#include "combat/player/player_data.h"
#include "combat/services/battle_services.h"
#include "combat/ui/battle_ui_manager.h"
#include "combat/ui/battle_widgets.h"
#include "combat/ui/widget_services.h"
#include "combat/weapons/weapon_records.h"
#include "engine/audio.h"
#include "engine/canvas_find.h"
#include "engine/canvas_ui.h"
#include "engine/context.h"
#include "engine/prefs_batch.h"
#include "engine/random.h"
#include "engine/tween/tween.h"
#include "engine/world.h"
#include "framework/data/game_define.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/pools/resouces_loading.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "profile/services.h"

using R = GlobalEventRegistry;

namespace {
using engine::canvas::SetText;

// This cross-hair shows only while the player crouches: UIAddBullet hides it, and
// ReloadBulletSucess brings it back only if the crouch button reports a crouch.
constexpr const char* kStandCrossHair = "Crosshair/CrouchCrosshair/crossHairImage";
constexpr const char* kAddBulletEffect = "addBulletEffect/addBulletEffectImage";
constexpr std::int32_t kTutorialMagazine = 999;
// An exclusive bound for the guide step: on adventure level 1, step 17 still gets 999 rounds per
// magazine, step 18 gets the weapons' own sizes.
constexpr std::int32_t kTutorialLastStep = 18;

// A bag without the service counts as empty, and a negative stored number reads as 0, so callers
// can compare with 1 without further checks.
std::int32_t ItemCount(std::int32_t id) {
  profile::ItemCounts* items = engine::Service<profile::ItemCounts>();
  return items ? std::max(0, items->getItemNumById(id)) : 0;
}

// The count is signed: a purchase passes a positive number, SpendOne passes -1 to take one out.
// Without the service nothing changes.
void GrantItems(std::int32_t id, std::int32_t count) {
  if (profile::ObjectGrants* objects = engine::Service<profile::ObjectGrants>())
    objects->AddObjectByObjectInfo({GameDefine::EN_ObjectType::ObjectItem, id, count});
}

// One item out of the bag, counted among the day's used items.
void SpendOne(std::int32_t id) {
  GrantItems(id, -1);
  SaveManager::Instance().addDailyDataByType(static_cast<int>(GameDefine::DailyDataType::e_useItem), 1);
}

// Cuts toward zero, so a magazine size of 30.9 gives 30 whole rounds.
int Truncated(float v) { return static_cast<int>(v); }

// Accepts null so that callers can pass a lookup result straight in. The clamp lets timers
// overshoot: an elapsed share of 1.04 still draws a full bar.
void SetFill(engine::Object* o, float fill) {
  if (o)
    if (auto* i = o->GetComponent<engine::canvas::Image>()) i->fillAmount = std::clamp(fill, 0.0f, 1.0f);
}

}  // namespace



// ---- AddBulletButtonPress ------------------------------------------------------------

void AddBulletButtonPress::Awake() {
  On(EventName::GETCURRENTBULLET, [this] { return m_currentBullet; });
  // Refills the weapon in hand at once, without a reload. With no player or weapon both numbers
  // become 0, which also turns the reload button off because they are equal.
  On(EventName::REFRESHBULLETNUM, [this] {
    HeroWeaponData* w = Player() ? Player()->WeaponData() : nullptr;
    m_maxBullet = m_currentBullet = w ? Truncated(w->Weapon_magazine_size()) : 0;
    updateBulletNum();
  });
  On(EventName::UIADDBULLET, [this](int type) { UIAddBullet(type); });
}

// Fills the per-class magazine sizes first, then copies them to the loaded rounds, so the battle
// starts with class 0 in hand and every class full.
void AddBulletButtonPress::Start() {
  Player();
  auto& profile = PlayerDataManager::GetInstance();
  const std::int32_t step = combat::Services::Instance().guideStep;
  const bool tutorial = GlobalData::Instance().m_curModeType == EN_MODETYPE::E_Adventure &&
                        GlobalData::levelNum() == 1 && step >= 0 && step < kTutorialLastStep;
  for (std::size_t i = 0; i < m_maxBulletArr.size(); ++i) {
    if (tutorial) {
      m_maxBulletArr[i] = kTutorialMagazine;
      continue;
    }
    // An empty slot or a record of another kind makes the cast null, and that class then gets a
    // magazine of 0.
    auto* record = dynamic_cast<HeroWeaponData*>(profile.m_weaponData[i].get());
    m_maxBulletArr[i] = record ? Truncated(record->Weapon_magazine_size()) : 0;
  }
  m_maxBullet = m_currentBullet = m_maxBulletArr[0];
  m_curBulletArr = m_maxBulletArr;
  m_canAddBullet = false;
  m_isAddBullet = false;
  setBulletStatus(false);
  updateBulletNum();
  ApplyLock(combat::ui::kLockFire);
}

// The colour is remembered even while the button is hidden, but the image takes it only if
// m_isShowButton is set; otherwise the image stays at kHidden.
void AddBulletButtonPress::ShowCanAdd() {
  if (auto* button = GetComponent<engine::canvas::Button>()) button->SetEnabled(m_canAddBullet);
  m_showColor = m_canAddBullet ? kShown : kDimmed;
  if (auto* image = OwnImage()) image->color = m_isShowButton ? m_showColor : kHidden;
}

// Call it after writing m_currentBullet and m_maxBullet, because the HUD reads both fields back
// from this widget. Reloading is allowed whenever they differ: 29 of 30 lights the button, 30 of
// 30 dims it.
void AddBulletButtonPress::updateBulletNum() {
  if (BattleUIManager* hud = Hud()) hud->ChangeWeapon();
  m_canAddBullet = m_currentBullet != m_maxBullet;
  ShowCanAdd();
}

// Overrides the rule of updateBulletNum until that method next runs. UIAddBullet uses this to
// refuse a second reload while one is under way, although the magazine is not full.
void AddBulletButtonPress::setBulletStatus(bool canAdd) {
  m_canAddBullet = canAdd;
  ShowCanAdd();
}

void AddBulletButtonPress::setCurrentBullet(int count) {
  m_currentBullet = count;
  updateBulletNum();
}

void AddBulletButtonPress::OnPointerClick(const engine::PointerEvent&) {
  if (!object()->activeInHierarchy()) return;
  if (m_isShowButton) addBullet();
  // Reached when special rounds are selected. RELOADCLIP 0 goes out here even with a full
  // magazine, a case that addBullet turns down.
  if (!m_IsButtonSelect) {
    R::Send(EventName::RELOADCLIP, 0);
    SelectBullet(true);
  }
  // Runs last: the HUD takes the selection away from the special button and redraws the counter
  // with the ordinary rounds.
  if (BattleUIManager* hud = Hud()) hud->CommonBulletClick();
}

// Sends the request only; the magazine is filled later, when UIADDBULLET has come back and its
// timer has run out. A full magazine or an item held by either item button stops the request.
void AddBulletButtonPress::addBullet() {
  if (!m_canAddBullet) return;
  for (const char* path : {"itemManager/item_1", "itemManager/item_2"})
    if (auto* item = Under<ThrowGrenades>(path); item && item->GetIsCatchGrenades()) return;
  R::Send(EventText::GUIDE_FINISH, 9);
  R::Send(EventName::RELOADCLIP, 0);
}

// Read from the weapon at each call, by the timer and by the progress bar alike. No weapon, or a
// negative value, gives 0 and thus an immediate reload.
float AddBulletButtonPress::ReloadTime() {
  HeroWeaponData* w = Player() ? Player()->WeaponData() : nullptr;
  return w ? std::max(0.0f, w->Weapon_reload_speed()) : 0;
}

// Type 0 reloads the ordinary magazine, type 1 the special one. This widget shows the progress for
// both, while SpecialBulletButtonPress runs its own timer for type 1 and fills its own magazine.
void AddBulletButtonPress::UIAddBullet(int type) {
  if (type != 0 && type != 1) return;
  if (auto* crouch = InControl<CrouchButtonPress>()) crouch->playerCrouch();
  if (type == 0) setBulletStatus(false);
  m_isAddBullet = true;
  m_updateTime = 0;
  SetActive(kStandCrossHair, false);
  SetActive(kAddBulletEffect, true);
  // The type is captured by value because the callback runs after this call has returned. For type
  // 1 only the display is cleaned up and the ordinary rounds stay as they were.
  Invoke("Reload", ReloadTime(), [this, type] {
    if (type == 0) addBulletSurcess();
    else ReloadBulletSucess();
  });
}

// Draws the progress only; the callback set up in UIAddBullet ends the reload. With a reload time
// of 2 s and 0.5 s gone, the bar stands at 0.25 and the text reads 1.5.
void AddBulletButtonPress::FixedUpdate() {
  if (!m_isAddBullet) return;
  m_updateTime += static_cast<float>(engine::Time::fixedDeltaTime());
  const float total = ReloadTime();
  // A reload time of 0 shows a full bar instead of dividing by zero.
  SetFill(object()->FindDescendant("addbullet_progress"), total > 0 ? m_updateTime / total : 1);
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(std::max(0.0f, total - m_updateTime)));
  SetText(object()->FindDescendant("addbullet_text"), text);
}

// The magazine is filled before the shared clean-up, so the HUD redraw at its end already shows
// the new count.
void AddBulletButtonPress::addBulletSurcess() {
  R::Send(EventText::GUIDE_START, 3);
  m_currentBullet = m_maxBullet;
  updateBulletNum();
  ReloadBulletSucess();
}

void AddBulletButtonPress::ReloadBulletSucess() {
  m_isAddBullet = false;
  m_updateTime = 0;
  auto* crouch = InControl<CrouchButtonPress>();
  SetActive(kStandCrossHair, crouch && crouch->getCrouchStatus());
  SetActive(kAddBulletEffect, false);
  SetFill(object()->FindDescendant("addbullet_progress"), 0);
  if (BattleUIManager* hud = Hud()) hud->ChangeWeapon();
}

// The count in hand is stored under the old class before the index moves. With 12 of 30 left in
// class 0, a switch to class 1 and back finds 12 again. A type outside the range is ignored, which
// keeps m_curBulletType a valid index.
void AddBulletButtonPress::changeWeaponBullet(std::int32_t type) {
  if (type < 0 || type >= kWeaponClasses) return;
  m_curBulletArr[static_cast<std::size_t>(m_curBulletType)] = m_currentBullet;
  m_maxBullet = m_maxBulletArr[static_cast<std::size_t>(type)];
  m_currentBullet = m_curBulletArr[static_cast<std::size_t>(type)];
  m_curBulletType = type;
  updateBulletNum();
}

// Changes only the flag and the highlight and sends no event, so the HUD can call it while it
// moves the selection between the two ammunition buttons.
void AddBulletButtonPress::SelectBullet(bool select) {
  m_IsButtonSelect = select;
  if (engine::Object* image = object()->FindDescendant("SelectImage"))
    if (auto* i = image->GetComponent<engine::canvas::Image>()) i->color = select ? kShown : kHidden;
}

// ---- BaseButton and SpecialBulletButtonPress -------------------------------------------------

void BaseButton::SetIsEnable(bool enable) {
  if (auto* button = GetComponent<engine::canvas::Button>()) button->interactable = enable;
  if (auto* image = OwnImage()) image->color = enable ? m_ColorEnable : m_ColorDisable;
}

// Showing also enables the button. Hiding changes only the colour here and leaves interactable as
// it was.
void BaseButton::SetIsVisiable(bool visible) {
  if (visible) SetIsEnable(true);
  else if (auto* image = OwnImage()) image->color = m_ColorDisVisiable;
}

void SpecialBulletButtonPress::Awake() {
  On(EventName::UIADDBULLET, [this](int type) { UIAddBullet(type); });
  // The purchase pop-up has charged and granted the clips: show them.
  On(EventName::BUYSPECIALBULLET, [this] { ShowBoughtClips(); });
  // The weapon and the bag are read again before drawing, since UpdateUI prints only the stored
  // numbers.
  On(EventName::UPDATESPECIALBULLET, [this] {
    InitData();
    UpdateUI();
  });
  On(EventName::UNUSESPECIALBULLET, [this] { UnUseSpecialBulletCip(); });
}

void SpecialBulletButtonPress::Start() {
  Player();
  m_IsLoadSpecialBullet = false;
  // No class has special rounds loaded when the battle starts; the first ones come out of a clip
  // from the bag.
  m_curBulletArr.fill(0);
  InitData();
  SetIsEnable(true);
  UpdateUI();
  if (combat::BattleHud* hud = combat::Services::Instance().hud) hud->HideEventMask(false, BattleUIManager::E_commom);
  SetIsVisiable(!LockedById(combat::ui::kLockFire));
  // The resting place is taken before any purchase moves the text. ShowCost puts the text back
  // here each time, so repeated purchases do not push it further up.
  if (engine::Object* cost = FindUnder("CostText"))
    if (auto* rect = cost->GetComponent<engine::canvas::RectTransform>()) m_costTextOrgPos = rect->anchoredPosition;
  if (LockedById(combat::ui::kLockReloadSpecialBullet)) object()->SetActive(false);
}

// m_IsEnable is the flag that OnPointerClick tests. HideWithoutAmmo must come after the base call,
// which has just given the image a visible colour again.
void SpecialBulletButtonPress::SetIsEnable(bool enable) {
  BaseButton::SetIsEnable(enable);
  m_IsEnable = enable;
  HideWithoutAmmo();
}

void SpecialBulletButtonPress::SetIsVisiable(bool visible) {
  BaseButton::SetIsVisiable(visible);
  m_IsEnable = visible;
  if (!visible) SetActive("ef_teshudanjia_jihuo", false);
  HideWithoutAmmo();
}

void SpecialBulletButtonPress::HideWithoutAmmo() {
  if (HasSpecialAmmo()) return;
  if (auto* image = OwnImage()) image->color = kHidden;
  for (engine::Object* child : object()->children()) child->SetActive(false);
}

// Rebuilds the state for the weapon in hand: sizes from its record, loaded rounds from the
// per-class array, clips from the bag. Without a weapon the sizes are 0 and the item is looked up
// for id 0.
void SpecialBulletButtonPress::InitData() {
  HeroWeaponData* w = Player() ? Player()->WeaponData() : nullptr;
  reloadSpeed = w ? w->Weapon_reload_speed() : 0;
  m_MaxBulletnum = w ? Truncated(w->Weapon_magazine_size()) : 0;
  m_CurBulletnum = m_curBulletArr[static_cast<std::size_t>(m_curBulletType)];
  m_item.LoadSpecialBulletItem(w ? w->wpn_ID : 0);
  m_BulletClipnum = HasSpecialAmmo() ? ItemCount(m_item.item_ID) : 0;
  m_isAddBullet = false;
  // A weapon without special ammunition shows no button.
  for (engine::Object* child : object()->children()) child->SetActive(HasSpecialAmmo());
  if (auto* image = OwnImage()) image->color = HasSpecialAmmo() ? (m_IsEnable ? m_ColorEnable : m_ColorDisable) : kHidden;
}

void SpecialBulletButtonPress::UpdateUI() {
  SetText(object()->FindDescendant("bulletNum"), std::to_string(m_CurBulletnum) + "/" + std::to_string(m_MaxBulletnum));
  SetText(object()->FindDescendant("bulletClipNum"), std::to_string(m_BulletClipnum));
  UpdateSelectState();
}

// Safe from endless calls between button and HUD: the HUD is told only when the flag is set, and
// its SpecialBulletClick does not call back into this button.
void SpecialBulletButtonPress::UpdateSelectState() {
  if (m_IsLoadSpecialBullet)
    if (BattleUIManager* hud = Hud()) hud->SpecialBulletClick();
  SetActive("ef_teshudanjia_jihuo", m_IsLoadSpecialBullet);
  if (engine::Object* image = object()->FindDescendant("SelectImage"))
    if (auto* i = image->GetComponent<engine::canvas::Image>()) i->color = m_IsLoadSpecialBullet ? kShown : kHidden;
}

// The first tap selects special rounds, a later one tops up the magazine, and a tap with neither
// rounds nor clips leads to a purchase. Taps are ignored while the button is disabled or a reload
// runs.
void SpecialBulletButtonPress::OnPointerClick(const engine::PointerEvent&) {
  if (!object()->activeInHierarchy() || !m_IsEnable || m_isAddBullet) return;
  if (!HasSpecialAmmo()) return;
  R::Send(EventText::GUIDE_FINISH, 53);
  bool acted = false;
  if (!m_IsLoadSpecialBullet) {
    if (m_CurBulletnum >= 1 || m_BulletClipnum >= 1) {
      // Tells ReloadBulletSucess whether to use a clip. With 5 rounds loaded the tap only switches
      // ammunition; with 0 rounds and 2 clips it fills the magazine and leaves 1 clip.
      m_IsReload = m_CurBulletnum <= 0 && m_BulletClipnum > 0;
      m_IsLoadSpecialBullet = true;
      R::Send(EventName::RELOADSPECIALCLIP, true);
      R::Send(EventName::RELOADCLIP, 1);
      // Blocks further taps until ReloadBulletSucess enables the button again.
      SetIsEnable(false);
      acted = true;
    }
  } else if (m_CurBulletnum < m_MaxBulletnum && m_BulletClipnum > 0) {
    // Topping up costs a whole clip however many rounds are left: 10 of 30 with 3 clips becomes 30
    // of 30 with 2 clips.
    m_IsReload = true;
    R::Send(EventName::RELOADCLIP, 1);
    SetIsEnable(false);
    acted = true;
  }
  UpdateSelectState();
  // A purchase is considered only if the tap did nothing else and there is nothing left to load.
  if (acted || m_CurBulletnum > 0 || m_BulletClipnum > 0) return;
  if (PlayerDataManager::GetInstance().IsPopBuyUI()) combat::ui::ShowPopUI(20);
  else BuyBullet();
}

void SpecialBulletButtonPress::BuyBullet() {
  if (!HasSpecialAmmo()) return;  // item 0 is never bought
  auto& profile = PlayerDataManager::GetInstance();
  const auto price = static_cast<std::int32_t>(m_item.item_price);
  // A negative price would add gold through MoneyChange(-price), and an empty package would charge
  // for nothing, so both are turned down just like too little gold.
  if (price < 0 || m_item.item_number <= 0 || profile.GoldMoney() < price) {
    combat::ui::ShowPopUI(13);
    return;
  }
  {
    // The charge and the clips are stored together.
    engine::PrefsBatch batch;
    // A refused charge leaves before the grant, so no clips are given without payment.
    if (!profile.MoneyChange(-price)) return;
    BuyBulletSucess();
  }
  ShowBoughtClips();
}

// Only adds the clips to the bag; charging comes before it and drawing after it, both in
// BuyBullet.
void SpecialBulletButtonPress::BuyBulletSucess() {
  if (!HasSpecialAmmo() || m_item.item_number <= 0) return;
  GrantItems(m_item.item_ID, m_item.item_number);
}

void SpecialBulletButtonPress::ShowBoughtClips() {
  if (!HasSpecialAmmo()) return;
  InitData();
  m_BulletClipnum = ItemCount(m_item.item_ID);
  UpdateUI();
  ShowCost();
}

void SpecialBulletButtonPress::ShowCost() {
  engine::Object* cost = FindUnder("CostText");
  auto* text = cost ? cost->GetComponent<engine::canvas::Text>() : nullptr;
  if (!text) return;
  auto* rect = cost->GetComponent<engine::canvas::RectTransform>();
  // Stops the animation of an earlier purchase before the text, colour and position are set again,
  // so two quick purchases do not pull at the same text.
  engine::tween::Tweens::Kill(text);
  text->text = "-" + std::to_string(Truncated(m_item.item_price));
  text->color = kCostColor;
  engine::tween::Fade(*text, 0, kCostFadeTime);
  if (!rect) return;
  rect->anchoredPosition = m_costTextOrgPos;
  // The callback runs over later frames, when the object may be gone, so it holds a handle and
  // checks it at each step instead of keeping the raw pointer.
  engine::Handle<engine::canvas::RectTransform> held(rect);
  const glm::vec2 from = m_costTextOrgPos;
  engine::tween::FloatFrom(
      0, kCostRise, kCostFadeTime,
      [held, from](float up) {
        if (auto* r = held.get()) r->anchoredPosition = from + glm::vec2(0, up);
      },
      text);
}

// Type 0 belongs to the ordinary magazine and is ignored here. The wait uses reloadSpeed as
// InitData last read it.
void SpecialBulletButtonPress::UIAddBullet(int type) {
  if (type != 1) return;
  m_isAddBullet = true;
  Invoke("ReloadBulletSucess", reloadSpeed, [this] { ReloadBulletSucess(); });
}

// Changes the shown clips and the bag by the same signed amount. Taking a clip when none is left
// does nothing, so neither number is pushed below zero from here.
void SpecialBulletButtonPress::ChangeClips(int count) {
  if (count < 0 && m_BulletClipnum <= 0) return;
  m_BulletClipnum = std::max(0, m_BulletClipnum + count);
  GrantItems(m_item.item_ID, count);
}

void SpecialBulletButtonPress::ReloadBulletSucess() {
  m_IsReloading = false;
  m_isAddBullet = false;
  SetActive(kAddBulletEffect, false);
  // False when the player merely switched to rounds that were already loaded, or when the last
  // clip was gone; then no clip is taken.
  if (m_IsReload) {
    m_CurBulletnum = m_MaxBulletnum;
    ChangeClips(-1);
  }
  SetIsEnable(true);
  UpdateUI();
  if (BattleUIManager* hud = Hud()) hud->ChangeWeapon();
}

// Counts one special shot. The flag on the weapon decides whether special rounds are in use, and
// m_IsReloading keeps further shots from being counted until ReloadBulletSucess clears it.
void SpecialBulletButtonPress::Shoot(float delay) {
  HeroWeaponData* w = Player() ? Player()->WeaponData() : nullptr;
  if (!w || !w->m_IsLoadSpecialBullet || m_IsReloading) return;
  if (m_CurBulletnum > 0) --m_CurBulletnum;
  // The shot that takes the last round starts the change itself: going from 1 to 0 either falls
  // back to ordinary rounds or begins the next clip, without waiting for another shot.
  if (m_CurBulletnum <= 0) {
    m_IsReloading = true;
    if (m_BulletClipnum <= 0) {
      if (BattleUIManager* hud = Hud()) hud->CommonBulletClick();
      // With this false, ReloadBulletSucess enables the button again without filling the magazine
      // or taking a clip.
      m_IsReload = false;
      Invoke("ReloadBulletDelay", delay, [] { R::Send(EventName::RELOADCLIP, 1); });
      SetIsEnable(false);
      m_BulletClipnum = 0;
      m_IsLoadSpecialBullet = false;
      R::Send(EventName::RELOADSPECIALCLIP, false);
      UpdateSelectState();
    } else {
      // At least one clip is left, so special rounds stay selected and ReloadBulletSucess loads a
      // full magazine from it.
      m_IsReload = true;
      Invoke("ReloadBulletDelay", delay, [] { R::Send(EventName::RELOADCLIP, 1); });
      SetIsEnable(false);
    }
  }
  UpdateUI();
}

// Unlike the ordinary button's method of this name, this one also announces the choice through
// RELOADSPECIALCLIP.
void SpecialBulletButtonPress::SelectBullet(bool select) {
  m_IsLoadSpecialBullet = select;
  R::Send(EventName::RELOADSPECIALCLIP, select);
  UpdateSelectState();
}

void SpecialBulletButtonPress::UnUseSpecialBulletCip() {
  // Cleared before the HUD call, so CommonBulletClick finds nothing selected, skips SelectBullet
  // and sends no RELOADSPECIALCLIP from here.
  m_IsLoadSpecialBullet = false;
  UpdateSelectState();
  if (BattleUIManager* hud = Hud()) hud->CommonBulletClick();
}

void SpecialBulletButtonPress::SweapBullet(std::int32_t type) {
  if (type < 0 || type >= kWeaponClasses) return;
  // Stored under the old class before the index changes, because InitData then overwrites
  // m_CurBulletnum with the new class's entry.
  m_curBulletArr[static_cast<std::size_t>(m_curBulletType)] = m_CurBulletnum;
  m_curBulletType = type;
  InitData();
  UpdateUI();
  // A weapon change goes back to ordinary rounds, even if special ones were selected before.
  if (BattleUIManager* hud = Hud()) hud->CommonBulletClick();
}

// Gives an untouched magazine back as one clip when the battle ends: 30 of 30 returns a clip, 29
// of 30 returns none. Setting the count to 0 first keeps a second call from returning it again.
void SpecialBulletButtonPress::GameCount() {
  if (!HasSpecialAmmo() || m_MaxBulletnum <= 0 || m_CurBulletnum != m_MaxBulletnum) return;
  m_CurBulletnum = 0;
  ChangeClips(1);
}

// ---- AddHpButton -----------------------------------------------------------------------

void AddHpButton::Awake() {
  On(EventName::PLAYERDATACHANGE, [this] { updateItemNum(); });
  On(EventName::UIADDHP, [this] { UIAddHp(); });
  On(EventName::UIHPEFEECT, [this](bool show) { ShowHPEffect(show); });
}

bool AddHpButton::Unlimited() const { return PlayerDataManager::GetInstance().m_battlebuffID == kUnlimitedKitsBuff; }

void AddHpButton::Start() {
  m_isCoolingTime = false;
  m_updateTime = 0;
  updateItemNum();
  ApplyLock(combat::ui::kLockMedicalKit);
}

void AddHpButton::SetButtonStatus(bool status) {
  BattleWidget::SetButtonStatus(status);
  if (engine::Object* image = object()->Find("Image"))
    if (auto* i = image->GetComponent<engine::canvas::Image>()) i->color = status ? kShown : kHidden;
}

void AddHpButton::updateItemNum() {
  m_itemNum = Unlimited() ? kUnlimitedKits : ItemCount(kKitItem);
  ShowCount();
}

void AddHpButton::ShowCount() { SetText(object()->Find("Text"), std::to_string(m_itemNum)); }

void AddHpButton::OnPointerClick(const engine::PointerEvent&) {
  if (!object()->activeInHierarchy() || m_isCoolingTime || !m_isShowButton) return;
  // The tap only asks for the healing. The kit is spent in UIAddHp, when UIADDHP arrives, so a
  // request without that answer costs nothing.
  if (m_itemNum >= 1) R::Send(EventName::SKILLADDHP);
  else combat::ui::ShowPopUI(engine::Random::Value() > 0.5f ? 8 : 29);
}

void AddHpButton::UIAddHp() {
  R::Send(EventText::GUIDE_FINISH, 27);
  minItemNum(kKitItem);
  if (combat::BattleStatistics* stats = combat::Services::Instance().statistics) stats->addHpItemCount();
  m_isCoolingTime = true;
  m_updateTime = 0;
  SetFill(object()->FindDescendant("coolingProgress"), 1);
  // This timer ends the cooldown; Step only draws the bar that goes with it.
  Invoke("CoolingEnding", kCoolingTime, [this] { m_isCoolingTime = false; });
}

void AddHpButton::minItemNum(std::int32_t id) {
  // Unlimited kits spend none of the bag.
  if (Unlimited()) return;
  if (ItemCount(id) >= 1) {
    SpendOne(id);
    // The grant's change notice may already have re-read the bag: count once.
    m_itemNum = ItemCount(id);
  } else {
    // The bag holds none, so only the shown number goes down, and it stops at 0.
    m_itemNum = std::max(0, m_itemNum - 1);
  }
  ShowCount();
}

void AddHpButton::Step() {
  if (!m_isCoolingTime) return;
  m_updateTime += static_cast<float>(engine::Time::deltaTime());
  // The bar runs from full to empty: after half of kCoolingTime it stands at 0.5.
  SetFill(object()->FindDescendant("coolingProgress"), 1 - std::min(1.0f, m_updateTime / kCoolingTime));
}

void AddHpButton::ShowHPEffect(bool show) {
  if (!m_isShowButton) return;
  SetActive("item_4", show);
  SetActive("HpEffect", show);
}

// ---- ThrowGrenades ---------------------------------------------------------------------

void ThrowGrenades::Awake() {
  // The object's name decides the kind: item_1 is the rocket launcher, any other name the grenade.
  // It must be set before the subscriptions below, which depend on it.
  m_itemType = name() == "item_1" ? 1 : 2;
  On(EventName::GRENADERBOOM, [this] {
    if (engine::Object* marker = m_warningEffect.get()) marker->SetActive(false);
  });
  if (m_itemType == 1) {
    On(EventName::UITAKERPG, [this] { Take(); });
    On(EventName::UITHROWRPG, [this] { Thrown(); });
    On(EventName::RPG_GIVEUP, [this] { Cancel(); });
  } else {
    On(EventName::UITAKEGRENADE, [this] { Take(); });
    On(EventName::UITHROWGRENADE, [this] { Thrown(); });
    // A grenade leaves the bag on this separate event, whereas a rocket is spent inside Thrown.
    On(EventName::GRENADE_THROWOUT, [this] { Spend(); });
    On(EventName::GRENADE_GIVEUP, [this] { Cancel(); });
  }
  On(EventName::PLAYERDATACHANGE, [this] { LoadCounts(false); });
}

void ThrowGrenades::Start() {
  m_isCatchGrenades = m_isCoolingTime = false;
  m_coolingUpdateTime = m_throwUpdateTime = 0;
  LoadCounts(true);
  ApplyLock(m_itemType == 1 ? 10 : 5);
}

bool ThrowGrenades::Unlimited() {
  const std::int32_t buff = PlayerDataManager::GetInstance().m_battlebuffID;
  return buff == kUnlimitedGrenadesBuff || buff == kUnlimitedRocketsBuff;
}

// With setUp the matching buff replaces the bag count by kUnlimited. Later calls return early
// under either buff, so a change notice does not overwrite that number with the bag's.
void ThrowGrenades::LoadCounts(bool setUp) {
  if (!setUp && Unlimited()) return;
  const std::int32_t buff = PlayerDataManager::GetInstance().m_battlebuffID;
  m_itemNum1 = setUp && buff == kUnlimitedRocketsBuff ? kUnlimited : ItemCount(kRocketItem);
  m_itemNum2 = setUp && buff == kUnlimitedGrenadesBuff ? kUnlimited : ItemCount(kGrenadeItem);
  ShowCount();
}

void ThrowGrenades::ShowCount() { SetText(object()->FindChild("Text"), std::to_string(Count())); }

void ThrowGrenades::SetButtonStatus(bool status) {
  BattleWidget::SetButtonStatus(status);
  const glm::vec4 color = status ? kShown : kHidden;
  for (const char* name : {"Image", "item_progress"})
    if (engine::Object* child = object()->FindChild(name))
      if (auto* image = child->GetComponent<engine::canvas::Image>()) image->color = color;
  if (engine::Object* child = object()->FindChild("Text"))
    if (auto* text = child->GetComponent<engine::canvas::Text>()) text->color = color;
}

void ThrowGrenades::OnPointerClick(const engine::PointerEvent&) {
  if (object()->activeInHierarchy()) TouchItem(m_itemType);
}

ThrowGrenades* ThrowGrenades::Other() const {
  return Under<ThrowGrenades>(m_itemType == 1 ? "itemManager/item_2" : "itemManager/item_1");
}

// A grenade needs the point it is thrown at, asked for at the moment of firing; the rocket event
// carries no target.
void ThrowGrenades::FireHeld(int type) const {
  if (type == 1) R::Send(EventName::RPG_FIRE);
  else R::Send(EventName::GRENADE_FIRE, R::Ask(EventName::GETSIGHTPOINT));
}

void ThrowGrenades::TouchItem(int type) {
  if (!m_isShowButton) return;
  if (auto* reload = Under<AddBulletButtonPress>("addBulletButton"); reload && reload->getAddBulletStatus()) return;
  m_itemType = type;
  R::Send(EventText::GUIDE_FINISH, type == 1 ? 28 : 26);
  if (Count() < 1) {
    combat::ui::ShowPopUI(8);
    return;
  }
  if (ThrowGrenades* other = Other(); other && other->GetIsCatchGrenades()) {
    // The held item stays held; the action state machine decides on the fire.
    FireHeld(type);
    return;
  }
  if (m_isCoolingTime) return;
  // The first tap asks to aim, and Take sets this flag once the item is really in hand; the next
  // tap then fires it.
  if (m_isCatchGrenades) {
    FireHeld(type);
    return;
  }
  // No aiming starts while RUNSTATE answers true.
  if (R::Ask(EventName::RUNSTATE)) return;
  R::Send(type == 1 ? EventName::RPG_AIM : EventName::GRENADE_AIM);
}

void ThrowGrenades::ShowHeldCrosshair(bool held) const {
  SetActive(kStandCrossHair, !held);
  SetActive("Crosshair/FireCrosshair/CrosshairImage", held);
}

void ThrowGrenades::Take() {
  const glm::vec3 sight = R::Ask(EventName::GETSIGHTPOINT);
  ResoucesLoading* pools = ResoucesLoading::Instance();
  // The marker is made once and then reused: GRENADERBOOM and Cancel only hide it, so it must be
  // shown and moved again below.
  if (!m_warningEffect.get() && pools)
    m_warningEffect = engine::Handle<engine::Object>(
        pools->Instantiate(ResoucesLoading::GRENADE_WARNING_GREEN, sight, glm::quat(1, 0, 0, 0)));
  if (engine::Object* marker = m_warningEffect.get()) {
    marker->SetActive(true);
    marker->transform().SetPosition(sight);
  }
  SetFill(FindUnder(kHoldBar), 1);
  m_throwUpdateTime = 0;
  ShowHeldCrosshair(true);
  if (m_itemType == 2 && pools && !m_line.get())
    m_line = engine::Handle<engine::Object>(
        pools->Instantiate(ResoucesLoading::GRENADELINE, glm::vec3(0), glm::quat(1, 0, 0, 0)));
  // From here on Step runs the hold timer, which was set to zero above.
  m_isCatchGrenades = true;
}

void ThrowGrenades::Step() {
  const float dt = static_cast<float>(engine::Time::deltaTime());
  if (m_isCoolingTime) {
    m_coolingUpdateTime += dt;
    const float fill = 1 - std::min(1.0f, m_coolingUpdateTime / kCoolingTime);
    SetFill(object()->FindDescendant("item_progress"), fill);
    // The cooldown ends in the step in which the bar reaches empty, so the button opens again
    // exactly when the bar shows it.
    if (fill <= 0) m_isCoolingTime = false;
  }
  if (!m_isCatchGrenades) return;
  m_throwUpdateTime += dt;
  const float fill = 1 - std::min(1.0f, m_throwUpdateTime / kHoldTime);
  SetFill(FindUnder(kHoldBar), fill);
  if (engine::Object* marker = m_warningEffect.get()) {
    marker->transform().SetPosition(R::Ask(EventName::GETSIGHTPOINT));
    // The marker follows the sight point but shows only while ISFLOOR answers true.
    marker->SetActive(R::Ask(EventName::ISFLOOR));
  }
  if (fill <= 0) FireHeld(m_itemType);  // again each step until the throw is reported
}

// The line goes back to the pool, and the handle is cleared so that the next Take fetches a new
// one instead of using an object that was given away.
void ThrowGrenades::DropLine() {
  if (engine::Object* line = m_line.get())
    if (ResoucesLoading* pools = ResoucesLoading::Instance()) pools->Remove(line);
  m_line = nullptr;
}

void ThrowGrenades::Thrown() {
  // A report without an item in hand is ignored, so a repeated one neither spends a second rocket
  // nor restarts the cooldown.
  if (!m_isCatchGrenades) return;
  if (m_itemType == 1) Spend();
  ShowHeldCrosshair(false);
  m_isCatchGrenades = false;
  SetFill(FindUnder(kHoldBar), 0);
  if (combat::BattleStatistics* stats = combat::Services::Instance().statistics) {
    if (m_itemType == 1) stats->addRPGCount(1);
    else stats->addGreanadeCount(1);
  }
  if (m_itemType == 2) DropLine();
  // The cooldown begins with the throw, not with the aiming. The marker is left alone here and
  // stays until GRENADERBOOM hides it.
  m_coolingUpdateTime = 0;
  SetFill(object()->FindDescendant("item_progress"), 1);
  m_isCoolingTime = true;
}

// Puts the item away unused: nothing is spent or counted, and no cooldown is left running.
void ThrowGrenades::Cancel() {
  engine::Object* marker = m_warningEffect.get();
  if (marker) marker->SetActive(false);
  if (m_isCatchGrenades) {
    ShowHeldCrosshair(false);
    if (m_itemType == 2) {
      DropLine();
      if (auto* audio = marker ? marker->GetComponent<engine::AudioSource>() : nullptr) audio->Stop();
    }
  }
  m_isCatchGrenades = false;
  m_isCoolingTime = false;
  SetFill(FindUnder(kHoldBar), 0);
}

void ThrowGrenades::Spend() {
  // The grant's change notice may re-read the bag first: lower the count seen before it.
  const int before = Count();
  if (!Unlimited() && ItemCount(ItemId()) >= 1) SpendOne(ItemId());
  // Starting from 3 this gives 2, even if the notice has already set the count to 2; lowering the
  // live count would then give 1.
  Count() = std::max(0, before - 1);
  ShowCount();
}
