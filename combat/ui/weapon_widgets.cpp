// The weapon switch and the air strike.
#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "combat/player/player_data.h"
#include "combat/services/battle_services.h"
#include "combat/ui/battle_ui_manager.h"
#include "combat/ui/battle_widgets.h"
#include "combat/ui/widget_services.h"
#include "combat/weapons/weapon_records.h"
#include "config/config_manager.h"
#include "engine/audio.h"
#include "engine/canvas_ui.h"
#include "engine/context.h"
#include "engine/world.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/pools/resouces_loading.h"
#include "profile/hero_data.h"
#include "profile/player_data_manager.h"
#include "profile/services.h"

using R = GlobalEventRegistry;

namespace {

constexpr const char* kFireCrossHair = "Crosshair/FireCrosshair/CrosshairImage";
constexpr const char* kSnipeCrossHair = "Crosshair/snipeCrossHair/snipeCrossHairImage";
// Start indexes these by weapon class to read each class's own picture; RefreshPictures indexes
// them by slot to draw the picture there.
constexpr const char* kSlotNames[kWeaponClasses] = {"weapon_1", "weapon_2", "weapon_3"};

engine::canvas::Image* ImageOf(engine::Object* o) { return o ? o->GetComponent<engine::canvas::Image>() : nullptr; }

}  // namespace

// ---- ChangeWeapon ------------------------------------------------------------------------

void ChangeWeapon::Awake() {
  // Only remembers the class. The slots move later, when UICHANGEWEAPON arrives, so SWAPWEAPON has
  // to come first for the request to count.
  On(EventName::SWAPWEAPON, [this](int type) { m_requested = type; });
  On(EventName::UICHANGEWEAPON, [this] { UIChangeWeapon(m_requested); });
  On(EventName::CHANGEWEAPONFINISH, [this] { WeaponChangeFinish(); });
  On(EventName::SNIPERAIM, [this](bool open) { openSnipeCamera(open); });
  // Award kind 1 brings the class 0 weapon into the big slot if it is carried and another weapon,
  // or none, is there. The two trade places: class 0 in slot 1 and class 1 in slot 0 end up as 0
  // and 1.
  On(EventName::SENDGUIDEAWARD, [this](int kind, int) {
    if (kind != 1 || ClassInSlot(0) == kWeaponCarbine || m_BattleWeapons[0].m_weaponID <= 0) return;
    const int from = m_BattleWeapons[0].m_pos;
    // The big slot's holder is looked up before class 0 moves in; afterwards two weapons would
    // claim slot 0 and ClassInSlot would return the lower class.
    if (const std::int32_t big = ClassInSlot(0); big >= 0) m_BattleWeapons[static_cast<std::size_t>(big)].m_pos = from;
    m_BattleWeapons[0].m_pos = 0;
    RefreshPictures(false);
    CrossHailChangeFinish();
  });
  On(EventName::UIWeaponType, [this] { return static_cast<EN_WeaponTakeType>(GetCurWeaponType()); });
}

// Rebuilds the weapon table from the profile with full magazines, one entry per class. The class
// is the array index and stays fixed; m_pos is the slot and is what a swap changes. Slot 0 holds
// the weapon in use.
void ChangeWeapon::Start() {
  SetImageProgress(0);
  m_WeaponNum = 0;
  auto& profile = PlayerDataManager::GetInstance();
  for (int k = 0; k < kWeaponClasses; ++k) {
    WeaponInfo& info = m_BattleWeapons[static_cast<std::size_t>(k)];
    info = WeaponInfo();
    info.m_weaponType = k;
    for (const auto& loaded : profile.m_weaponData) {
      auto* record = dynamic_cast<HeroWeaponData*>(loaded.get());
      // Record types count from 1 and classes from 0, so wpn_type 2 fills entry 1.
      if (!record || record->wpn_ID <= 0 || record->wpn_type != k + 1) continue;
      info.m_TotalBullet = static_cast<int>(record->Weapon_magazine_size());
      info.m_CurBullet = info.m_TotalBullet;
      info.m_weaponID = static_cast<float>(record->wpn_ID);
      info.m_pos = k;
      ++m_WeaponNum;
    }
    // Must be read before RefreshPictures runs, because that overwrites the slot images with the
    // pictures of whatever weapon sits there.
    if (auto* image = ImageOf(object()->FindDescendant(kSlotNames[k]))) info.m_WeaponImage = image->sprite;
  }
  // Without a carbine the first carried weapon takes the big slot.
  if (ClassInSlot(0) < 0)
    for (WeaponInfo& info : m_BattleWeapons)
      if (info.m_pos > 0) {
        const std::int32_t other = ClassInSlot(0);
        if (other >= 0) m_BattleWeapons[static_cast<std::size_t>(other)].m_pos = info.m_pos;
        info.m_pos = 0;
        break;
      }
  // Read after the slots are settled, so the count shown belongs to the weapon that ended up in
  // slot 0.
  const WeaponInfo& cur = m_BattleWeapons[static_cast<std::size_t>(GetCurWeaponIndex())];
  m_TextCurnum = cur.m_CurBullet;
  m_TextMaxNum = cur.m_TotalBullet;
  RefreshPictures(true);
  ShowCount();
}

// Gives the class of the carried weapon in a slot, or -1 if the slot is empty. The search runs
// from class 0 up, so code that moves weapons must look up every class it needs before it writes
// the first m_pos.
std::int32_t ChangeWeapon::ClassInSlot(int slot) const {
  for (const WeaponInfo& info : m_BattleWeapons)
    if (info.m_pos == slot && info.m_weaponID > 0) return info.m_weaponType;
  return -1;
}

// An empty big slot falls back to entry 0, which keeps the result usable as an array index.
std::int32_t ChangeWeapon::GetCurWeaponIndex() const { return std::max(0, ClassInSlot(0)); }

// Puts each carried weapon's picture into its current slot; a slot without a weapon keeps the
// picture it had. With checkCount, fewer than two weapons turn swapping off, and nothing here
// turns it on again.
void ChangeWeapon::RefreshPictures(bool checkCount) {
  int shown = 0;
  for (const WeaponInfo& info : m_BattleWeapons) {
    if (info.m_weaponID <= 0 || info.m_pos < 0) continue;
    if (auto* image = ImageOf(object()->FindDescendant(kSlotNames[info.m_pos]))) image->sprite = info.m_WeaponImage;
    ++shown;
  }
  if (checkCount && shown < 2) m_isChangeWeapon = false;
}

void ChangeWeapon::ShowCount() {
  if (engine::Object* text = object()->FindDescendant("reloadbulletNum"))
    if (auto* t = text->GetComponent<engine::canvas::Text>())
      t->text = std::to_string(m_TextCurnum) + "/" + std::to_string(m_TextMaxNum);
  // 15 of 30 rounds fill half the ring; a maximum of 0 gives an empty ring instead of a division
  // by zero.
  SetImageProgress(m_TextMaxNum > 0 ? static_cast<float>(m_TextCurnum) / static_cast<float>(m_TextMaxNum) : 0);
}

void ChangeWeapon::SetBulletNum(int cur, int max) {
  // Special rounds are shown but not stored, so the gun's own count survives until the special
  // magazine is gone.
  if (!m_IsLoadSpecialBullet) m_BattleWeapons[static_cast<std::size_t>(GetCurWeaponIndex())].m_CurBullet = cur;
  m_TextCurnum = cur;
  // A max of 0 means "keep the maximum shown so far".
  if (max != 0) m_TextMaxNum = max;
  ShowCount();
}

void ChangeWeapon::Fire(int cur) {
  m_TextCurnum = cur;
  ShowCount();
}

void ChangeWeapon::SetImageProgress(float fill) {
  if (auto* image = ImageOf(object()->FindDescendant("reloadTimeCount"))) image->fillAmount = std::clamp(fill, 0.0f, 1.0f);
}

void ChangeWeapon::OnPointerClick(const engine::PointerEvent&) {
  if (object()->activeInHierarchy() && m_isShowButton) ClickChangeButton();
}

// Asks for a swap but moves no slot itself. It is refused while a grenade is held, while swapping
// is off or still settling from the last swap, and during a reload.
void ChangeWeapon::ClickChangeButton() {
  for (const char* path : {"itemManager/item_1", "itemManager/item_2"})
    if (auto* item = Under<ThrowGrenades>(path); item && item->GetIsCatchGrenades()) return;
  if (!m_isChangeWeapon || !m_isChangeWeaponFinish) return;
  if (auto* reload = InControl<AddBulletButtonPress>(); reload && reload->getAddBulletStatus()) return;
  m_changeType = ClassInSlot(1);
  m_changePos = 1;
  // Slot 1 can be empty while slot 2 is not: with only classes 1 and 2 carried, Start moves class
  // 1 from slot 1 to slot 0 and leaves class 2 in slot 2.
  if (m_changeType < 0) {
    m_changeType = ClassInSlot(2);
    m_changePos = 2;
  }
  if (m_changeType < 0) return;
  R::Send(EventName::SWAPWEAPON, m_changeType);
}

// Moves the requested weapon into the big slot and shows its stored count. The pictures and the
// live counts follow in WeaponChangeFinish.
void ChangeWeapon::UIChangeWeapon(std::int32_t requested) {
  m_isChangeWeaponFinish = false;
  // Blocks ClickChangeButton for 0.2 seconds of game time after a swap.
  Invoke("changeWeaponFinish", 0.2, [this] { m_isChangeWeaponFinish = true; });
  R::Send(EventText::GUIDE_FINISH, 34);
  if (auto* fire = InControl<FireButtonPress>()) fire->m_isChangeWP = true;
  // The slots follow the weapon the controller swapped to.
  if (requested < 0 || requested >= kWeaponClasses || m_BattleWeapons[static_cast<std::size_t>(requested)].m_weaponID <= 0)
    requested = ClassInSlot(1) >= 0 ? ClassInSlot(1) : ClassInSlot(2);
  // The request may still be -1 here if no second weapon is carried; then the slots stay as they
  // are and only the count and crosshair are refreshed.
  const std::int32_t big = ClassInSlot(0);
  if (requested >= 0 && requested != big) {
    WeaponInfo& next = m_BattleWeapons[static_cast<std::size_t>(requested)];
    const int from = next.m_pos;
    const std::int32_t third = ClassInSlot(2);
    // This rotation lets repeated clicks reach all three weapons. Starting with classes 0, 1, 2 in
    // slots 0, 1, 2, the first click gives 1, 2, 0, the second 2, 0, 1 and the third 0, 1, 2
    // again. A plain exchange would only alternate between the first two.
    if (m_WeaponNum >= 3 && from == 1 && big >= 0 && third >= 0) {
      // The slot-1 weapon to the big slot, the big one to slot 2, the slot-2 one to slot 1.
      m_BattleWeapons[static_cast<std::size_t>(third)].m_pos = 1;
      m_BattleWeapons[static_cast<std::size_t>(big)].m_pos = 2;
    } else if (big >= 0) {
      // In the other cases the two weapons exchange slots.
      m_BattleWeapons[static_cast<std::size_t>(big)].m_pos = from;
    }
    next.m_pos = 0;
  }
  const WeaponInfo& cur = m_BattleWeapons[static_cast<std::size_t>(GetCurWeaponIndex())];
  m_TextCurnum = cur.m_CurBullet;
  m_TextMaxNum = cur.m_TotalBullet;
  ShowCount();
  CrossHailChangeFinish();
  AudioMusicManager::PlayEffectDefaultEmitter("UI_button");
}

void ChangeWeapon::CrossHailChangeFinish() {
  // While crouching, the crosshairs and the sniper glass are left untouched.
  if (auto* crouch = InControl<CrouchButtonPress>(); crouch && crouch->getCrouchStatus()) return;
  const bool sniper = GetCurWeaponType() == kWeaponSnipe;
  SetActive(kFireCrossHair, !sniper);
  SetActive(kSnipeCrossHair, sniper);
  // Sent with false as well, so listeners also learn that the sniper weapon was put away.
  R::Send(EventName::OPENSNIPEGLASS, sniper);
}

// Second half of a swap, run on CHANGEWEAPONFINISH. It redraws the slots and replaces the stored
// count from UIChangeWeapon with the one held by the reload button, or by the special bullet
// button while special rounds are loaded.
void ChangeWeapon::WeaponChangeFinish() {
  RefreshPictures(false);
  const std::int32_t type = GetCurWeaponType();
  if (BattleUIManager* hud = Hud()) hud->SweaponWeapon(type);
  auto* reload = InControl<AddBulletButtonPress>();
  // Told of the new type before its m_currentBullet and m_maxBullet are read below.
  if (reload) reload->changeWeaponBullet(type);
  SetImageProgress(0);
  auto* special = InControl<SpecialBulletButtonPress>();
  if (special && special->GetIsLoadSpecialBullet()) {
    m_TextCurnum = special->CurBulletnum();
    m_TextMaxNum = special->m_MaxBulletnum;
  } else if (reload) {
    m_TextCurnum = reload->m_currentBullet;
    m_TextMaxNum = reload->m_maxBullet;
  }
  ShowCount();
}

void ChangeWeapon::openSnipeCamera(bool open) {
  // Closing leaves the fire crosshair as it is; CrossHailChangeFinish is what shows it.
  if (open) SetActive(kFireCrossHair, false);
  SetActive(kSnipeCrossHair, open);
}

void ChangeWeapon::SetButtonStatus(bool status) {
  // The button is hidden by colour alone and its object stays active, so OnPointerClick needs this
  // flag to ignore clicks on it.
  m_isShowButton = status;
  const glm::vec4 color = status ? kShown : kHidden;
  if (auto* image = OwnImage()) image->color = color;
  for (const char* name : {"wp_change_1", "wp_change_2", "weapon_1", "weapon_2"})
    if (auto* image = ImageOf(object()->FindDescendant(name))) image->color = color;
}

// ---- PlaySkills --------------------------------------------------------------------------

namespace {

// No installed item service counts as holding none, and a negative count is raised to 0.
std::int32_t ItemCount(std::int32_t id) {
  profile::ItemCounts* items = engine::Service<profile::ItemCounts>();
  return items ? std::max(0, items->getItemNumById(id)) : 0;
}

}  // namespace

void PlaySkills::Awake() {
  On(EventText::SkillAct, [this] { SkillRelease(); });
  On(EventName::PLAYSKILLUPDATE, [this] {
    m_curNum = ItemCount(m_ItemnID);
    UpdateUI();
  });
  On(EventName::SHOW_BIG_SKILL, [this] { object()->SetActive(true); });
  On(EventName::BUYITEMS, [this] {
    // Adds the pack size from the item table to the shown count without asking the inventory; the
    // next PLAYSKILLUPDATE or click replaces it with the real count.
    m_curNum += m_buyNum;
    UpdateUI();
  });
  On(EventName::UPDATESKILL, [this] { UpdateUI(); });
}

void PlaySkills::Start() {
  m_curNum = ItemCount(m_ItemnID);
  m_buyNum = config::tables::item_use::Instance().getIntById(std::to_string(m_ItemnID), "item_nub");
  Player();
  UpdateUI();
  // Hidden while the tutorial lock holds it; SHOW_BIG_SKILL shows it later.
  object()->SetActive(!LockedById(combat::ui::kLockBigSkill));
}

void PlaySkills::UpdateUI() {
  if (engine::Object* text = object()->FindDescendant("BombNumText"))
    if (auto* t = text->GetComponent<engine::canvas::Text>()) t->text = std::to_string(m_curNum);
}

void PlaySkills::OnPointerClick(const engine::PointerEvent&) {
  if (object()->activeInHierarchy()) PlaySkillClick();
}

// A click takes nothing from the inventory. It checks a fresh count, opens a pop-up if none is
// held, and otherwise sends RELEASSKILL; the item is paid in SkillRelease, on the SkillAct event.
void PlaySkills::PlaySkillClick() {
  m_curNum = ItemCount(m_ItemnID);
  if (m_curNum < 1) {
    combat::ui::ShowPopUI(21);
    return;
  }
  R::Send(EventName::RELEASSKILL);
}

void PlaySkills::SkillRelease() {
  // The strike is paid when it is called; without one held nothing drops.
  if (ItemCount(m_ItemnID) < 1) return;
  m_curNum = std::max(0, m_curNum - 1);
  // The grant of -1 is the payment, made once for the whole strike and not per bomb.
  if (profile::ObjectGrants* objects = engine::Service<profile::ObjectGrants>())
    objects->AddObjectByObjectInfo({GameDefine::EN_ObjectType::ObjectItem, m_ItemnID, -1});
  StartRoutine(FireDelay());
  UpdateUI();
}

// Lays the bombs out in pairs, far one first, moving right by 4 per pair. With the player at the
// origin, forward (0,0,1) and right (1,0,0), bombs 0 to 3 aim at (-4,0,6), (-4,0,2), (0,0,6) and
// (0,0,2).
glm::vec3 PlaySkills::BombTarget(int i, const glm::vec3& position, const glm::vec3& forward, const glm::vec3& right) {
  const glm::vec3 base = position + 6.0f * forward - 4.0f * right;
  // i / 2 is integer division, so bombs 2 and 3 share a column.
  return base + right * static_cast<float>(i / 2) * 4.0f - forward * static_cast<float>(i % 2) * 4.0f;
}

// Fills the item record once, then drops the bombs one by one with a pause of kBombGap after each.
engine::Routine PlaySkills::FireDelay() {
  auto& row = config::tables::item_use::Instance();
  const std::string id = std::to_string(m_ItemnID);
  m_itemData = ItemUseData();
  m_itemData.Item_ID(id);
  m_itemData.Item_type(9);
  // Whole values: the strike's range and damage have no fractions.
  auto whole = [&](const char* column) { return std::trunc(row.getFloatById(id, column)); };
  m_itemData.Item_range(whole("item_range"));
  m_itemData.Item_damage_lower(whole("item_damage_lower"));
  m_itemData.Item_damage_upper(whole("item_damage_upper"));
  PlayerData* data = Player();
  const float power = data && data->HeroData1() ? data->HeroData1()->hero_total_item_power : 0;
  // The hero's item power is added on top of the record's own factor; without hero data it adds 0.
  m_itemData.AddFactor(m_itemData.AddFactor() + power);
  for (int i = 0; i < kBombs; ++i) {
    // Fetched again for each bomb, because the player may have moved or gone during the pause. The
    // pattern therefore follows the player, and the strike ends early without one.
    data = Player();
    if (!data) co_return;
    const engine::Transform& player = data->transform();
    const glm::vec3 target = BombTarget(i, player.position(), player.forward(), player.right());
    ResoucesLoading* pool = ResoucesLoading::Instance();
    // The bomb starts 10 units above its target with no rotation.
    engine::Object* bomb =
        pool ? pool->Instantiate(ResoucesLoading::AVATAR_BOMB, target + glm::vec3(0, 10, 0), glm::quat(1, 0, 0, 0)) : nullptr;
    if (bomb) R::SendTarget(bomb, EventName::CREATE_AVATARBOMB, kPlayerExplosion, m_itemData, target);
    co_await engine::WaitForSeconds{kBombGap};
  }
}

// ---- AvatarBomb ----------------------------------------------------------------------------

void AvatarBomb::Awake() {
  // Bound to this bomb's own object, so an order sent to one bomb does not start the others.
  m_subscriptions +=
      R::SubscribeTarget(object(), EventName::CREATE_AVATARBOMB, EventOwner(this), MethodTag("CreateAvaterBomb"),
                         [this](DamageType type, const ItemUseData& item, glm::vec3 target) {
                           CreateAvaterBomb(type, item, target);
                         });
}

// Arms the bomb: Update does nothing until m_IsFire is set here. The item record is kept because
// the explosion hands it on.
void AvatarBomb::CreateAvaterBomb(DamageType type, const ItemUseData& item, glm::vec3 target) {
  m_damageType = type;
  m_itemData = item;
  m_target = target;
  if (auto* source = GetComponent<engine::AudioSource>()) AudioMusicManager::Play3DEffectByID("fight_rocket", source);
  m_IsFire = true;
  // A bomb already at its target has no direction to look in, so it keeps its rotation.
  if (glm::length(target - transform().position()) > 1e-4f) transform().LookAt(target);
}

void AvatarBomb::Update() {
  if (!m_IsFire) return;
  const glm::vec3 at = transform().position();
  if (glm::length(at - m_pos) > m_CheckDistence) {
    DoExplosion();
    return;
  }
  const glm::vec3 to = m_target - at;
  // With m_speed 20 and a 0.1 s frame the step is 2: 10 units left become 8, while 1.5 left would
  // land exactly on the target.
  const float step = static_cast<float>(engine::Time::deltaTime()) * m_speed;
  const float left = glm::length(to);
  // A long frame stops at the target instead of carrying the bomb past it.
  if (left <= step) transform().SetPosition(m_target);
  else if (left > 0) transform().SetPosition(at + to / left * step);
  // Within 1 unit counts as a hit.
  if (glm::length(m_target - transform().position()) < 1) DoExplosion();
}

void AvatarBomb::DoExplosion() {
  // Sent before the object goes back to the pool. Clearing m_IsFire keeps a reused bomb still
  // until its next CREATE_AVATARBOMB.
  R::SendTarget(object(), EventName::EXPLOSION_CREATE, m_damageType, m_itemData);
  m_IsFire = false;
  if (ResoucesLoading* pool = ResoucesLoading::Instance()) pool->Remove(object());
}
