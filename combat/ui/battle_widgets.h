#pragma once
// The touch widgets of the canvas battle layer, below the canvas object
// "joyStickControl": fire, look-drag area, crouch, left and right, reload,
// medical kit, special bullets, weapon switch, air strike and the two item
// buttons. A widget never acts on the player directly: it sends named events
// that the player controller turns into actions and updates its looks from
// the controller's confirmations. Pointer input arrives through the engine's
// pointer events (engine/pointer.h).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "combat/items/item_use_data.h"
#include "combat/weapons/weapon_records.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/pointer.h"
#include "framework/events/event_types.h"
#include "framework/events/global_event_registry.h"

class BattleUIManager;
class CameraRootController;
class CrossHairSight;
class FireCrosshairEffect;
class PlayerData;
namespace engine::canvas {
class Button;
class Image;
class Text;
}  // namespace engine::canvas

// Weapon classes (ChangeWeapon.EN_WeaponTakeType).
inline constexpr std::int32_t kWeaponCarbine = 0;
inline constexpr std::int32_t kWeaponSnipe = 1;
inline constexpr std::int32_t kWeaponAutocannons = 2;
inline constexpr std::int32_t kWeaponClasses = 3;

// Common ground of the widgets: the lock flag, the control root, own calls
// on game time and event registrations removed on destruction.
class BattleWidget : public engine::Component, public engine::PointerHandler {
 public:
  static constexpr const char* kControlName = "joyStickControl";
  static inline const glm::vec4 kShown{1, 1, 1, 1};
  static inline const glm::vec4 kDimmed{1, 1, 1, 0.3f};
  static inline const glm::vec4 kHidden{1, 1, 1, 0};

  bool m_isShowButton = true;  // unlocked

  // Locks (false) or unlocks the widget; the image shows its show colour or nothing.
  virtual void SetButtonStatus(bool status);
  // Whether a call of this widget under the name waits.
  bool IsInvoking(std::string_view name) const;

  void Update() override;

 protected:
  // The canvas root above this widget (or the scene's "joyStickControl").
  engine::Object* Control() const;
  engine::Object* FindUnder(std::string_view path) const;
  template <class T>
  T* Under(std::string_view path) const {
    engine::Object* o = FindUnder(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  template <class T>
  T* InControl() const {
    engine::Object* root = Control();
    return root ? root->GetComponentInChildren<T>(true) : nullptr;
  }
  engine::canvas::Image* OwnImage() const;
  void SetActive(std::string_view path, bool active) const;
  // Applies the tutorial lock of the id.
  void ApplyLock(std::int32_t id) { SetButtonStatus(!LockedById(id)); }
  static bool LockedById(std::int32_t id);
  PlayerData* Player();
  // The held weapon's class from the weapon switch (carbine without one).
  std::int32_t WeaponClass() const;
  BattleUIManager* Hud() const;
  virtual void Step() {}

  // Subscribes for the widget's life.
  template <class E, class F>
  void On(const E& event, F&& fn) {
    const MethodTag tag(std::string(className()) + "#" + std::to_string(m_subscriptions.size()));
    m_subscriptions += GlobalEventRegistry::Subscribe(event, EventOwner(this), tag, std::forward<F>(fn));
  }

  // The widget's own calls on the shared timers (game time), known by name
  // per widget: a call runs once after `delay`, a repeat first after `delay`
  // and then every `period` of game time (at most once a frame), until
  // cancelled or the widget goes.
  void Invoke(std::string_view name, double delay, std::function<void()> fn);
  void InvokeRepeating(std::string_view name, double delay, double period, std::function<void()> fn);
  void CancelInvoke(std::string_view name);

  glm::vec4 m_showColor = kShown;
  engine::Handle<PlayerData> m_playerData;

 private:
  std::string TimerName(std::string_view name) const;
  int& Waiting(std::string_view name);
  void Repeat(std::string timer, double due, double period, std::shared_ptr<std::function<void()>> fn);
  std::map<std::string, int, std::less<>> m_waiting;  // calls not yet run, by name
  engine::Subscriptions m_subscriptions;
};

class AddBulletButtonPress;
class SpecialBulletButtonPress;
class CrouchButtonPress;
class ThrowGrenades;
class ChangeWeapon;

class FireButtonPress : public BattleWidget {
 public:
  float closeSnipeTime = 0.75f;
  bool m_isGiveFire = false;
  bool m_isChangeWP = false;
  bool m_fireDelay = false;

  void Awake() override;
  void Start() override;
  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;
  void OnPointerMove(const engine::PointerEvent& e) override;
  void SetButtonStatus(bool status) override;
  void Fire();
  void FireUp();
  void GiveFire();
  void GiveUpFireUI();

 private:
  void snipeCloseDelay();
  void StartReloadIfEmpty();
  AddBulletButtonPress* m_addBulletScript = nullptr;
  SpecialBulletButtonPress* m_SpecialBullet = nullptr;
  CrouchButtonPress* m_crouchScript = nullptr;
  ThrowGrenades* m_throwGrenades1 = nullptr;
  ThrowGrenades* m_throwGrenades2 = nullptr;
  ChangeWeapon* m_weaponManager = nullptr;
};

// The look-and-aim drag area: dragging from a pointer down on it until that
// pointer goes up turns the camera rig by the touches' movement.
class Joystick : public BattleWidget {
 public:
  static constexpr float sceenWidth = 720;
  static constexpr float sceenHeight = 1280;
  static constexpr int kMaxTouches = 5;

  glm::vec2 m_direction{0, 0};
  std::array<glm::vec2, kMaxTouches> m_basePoint{};
  int m_touchCount = 0;
  bool m_bDraging = false;
  bool m_bTouch = true;

  void Awake() override;
  void Start() override;
  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;
  void SetButtonStatus(bool status) override;
  void SetTouchEnable(bool enable) { m_bTouch = enable; }
  void setJoystickCanMove(bool canMove) { m_isShowButton = canMove; }
  void PlayerArrive();

 protected:
  void Step() override;

 private:
  CameraRootController* Rig();
  engine::Handle<CameraRootController> m_camera;
  engine::Handle<CrossHairSight> m_CrossHairSight;
  int m_dragFinger = -1;
};

class CrouchButtonPress : public BattleWidget {
 public:
  bool m_isCrouch = true;

  void Awake() override;
  void Start() override;
  void OnPointerClick(const engine::PointerEvent& e) override;
  bool getCrouchStatus() const { return m_isCrouch; }
  void setCrouchStatus(bool crouch);
  void playerCrouch();
  void UICrouch();
  void changeCrossCircle();
};

// Left (dir -1) and right (dir 1) move buttons.
class DirectionButtonPress : public BattleWidget {
 public:
  bool m_isShow = false;  // a move that way is possible

  void Awake() override;
  void Start() override;
  void OnPointerDown(const engine::PointerEvent& e) override;
  void setButtonStatus(bool isShow);

 protected:
  virtual int Dir() const = 0;

 private:
  void MoveStarted();
};

class LeftDirectionButtonPress : public DirectionButtonPress {
 protected:
  int Dir() const override { return -1; }
};

class RightDirectionButtonPress : public DirectionButtonPress {
 protected:
  int Dir() const override { return 1; }
};

// The reload button and the common magazine count per weapon class.
class AddBulletButtonPress : public BattleWidget {
 public:
  std::array<int, kWeaponClasses> m_maxBulletArr{};
  std::array<int, kWeaponClasses> m_curBulletArr{};
  int m_maxBullet = 0;
  int m_currentBullet = 0;
  std::int32_t m_curBulletType = kWeaponCarbine;
  bool m_canAddBullet = false;
  bool m_isAddBullet = false;
  float m_updateTime = 0;
  bool m_IsButtonSelect = true;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnPointerClick(const engine::PointerEvent& e) override;

  int getCurrentBullet() const { return m_currentBullet; }
  void setCurrentBullet(int count);
  bool getAddBulletStatus() const { return m_isAddBullet; }
  void addBullet();
  void setBulletStatus(bool canAdd);
  void changeWeaponBullet(std::int32_t type);
  void SelectBullet(bool select);
  void UIAddBullet(int type);

 private:
  void updateBulletNum();
  void ShowCanAdd();
  void addBulletSurcess();
  void ReloadBulletSucess();
  float ReloadTime();
};

class AddHpButton : public BattleWidget {
 public:
  static constexpr std::int32_t kKitItem = 403;
  static constexpr std::int32_t kUnlimitedKitsBuff = 609;
  static constexpr float kCoolingTime = 3;
  static constexpr int kUnlimitedKits = 999;

  bool m_isCoolingTime = false;
  float m_updateTime = 0;
  int m_itemNum = 0;

  void Awake() override;
  void Start() override;
  void OnPointerClick(const engine::PointerEvent& e) override;
  void SetButtonStatus(bool status) override;
  void UIAddHp();
  void ShowHPEffect(bool show);
  void updateItemNum();

 protected:
  void Step() override;

 private:
  bool Unlimited() const;
  void minItemNum(std::int32_t id);
  void ShowCount();
};

// Base of the special-bullet widget: enabled, dimmed and invisible looks.
class BaseButton : public BattleWidget {
 public:
  glm::vec4 m_ColorEnable = kShown;
  glm::vec4 m_ColorDisable = kDimmed;
  glm::vec4 m_ColorVisiable = kShown;
  glm::vec4 m_ColorDisVisiable = kHidden;
  virtual void SetIsEnable(bool enable);
  virtual void SetIsVisiable(bool visible);
};

class SpecialBulletButtonPress : public BaseButton {
 public:
  int m_CurBulletnum = 0;
  int m_MaxBulletnum = 0;
  int m_BulletClipnum = 0;
  float reloadSpeed = 0;
  bool m_IsEnable = true;
  bool m_IsLoadSpecialBullet = false;
  bool m_IsReload = false;
  bool m_IsReloading = false;
  bool m_isAddBullet = false;
  std::array<int, kWeaponClasses> m_curBulletArr{};
  std::int32_t m_curBulletType = kWeaponCarbine;
  SpecialBulletItem m_item;
  static constexpr float kCostRise = 100;     // canvas units the cost text rises
  static constexpr float kCostFadeTime = 1;   // seconds of the rise and fade
  static inline const glm::vec4 kCostColor{0, 1, 0, 1};
  glm::vec2 m_costTextOrgPos{0, 0};

  void Awake() override;
  void Start() override;
  void OnPointerClick(const engine::PointerEvent& e) override;
  void SetIsEnable(bool enable) override;
  void SetIsVisiable(bool visible) override;

  int CurBulletnum() const { return m_CurBulletnum; }
  bool GetIsLoadSpecialBullet() const { return m_IsLoadSpecialBullet; }
  // The held weapon has special ammunition.
  bool HasSpecialAmmo() const { return m_item.HasItem(); }
  void Shoot(float delay);
  void SelectBullet(bool select);
  void SweapBullet(std::int32_t type);
  void GameCount();
  void BuyBullet();
  // Grants one bought lot of clips.
  void BuyBulletSucess();
  // Shows the clips in the bag after a purchase.
  void ShowBoughtClips();

 private:
  void InitData();
  void UpdateUI();
  void UpdateSelectState();
  void UIAddBullet(int type);
  void ReloadBulletSucess();
  void UnUseSpecialBulletCip();
  void ChangeClips(int count);
  void HideWithoutAmmo();
  void ShowCost();
};

// The weapon switch: the held weapon in the big slot, the others in two small ones.
class ChangeWeapon : public BattleWidget {
 public:
  struct WeaponInfo {
    std::int32_t m_weaponType = -1;
    float m_weaponID = 0;
    int m_TotalBullet = 0;
    int m_CurBullet = 0;
    std::string m_WeaponImage;
    int m_pos = -1;
  };
  std::array<WeaponInfo, kWeaponClasses> m_BattleWeapons{};
  bool m_isChangeWeapon = true;
  bool m_isChangeWeaponFinish = true;
  int m_changeType = -1;
  int m_changePos = 0;
  int m_WeaponNum = 0;
  bool m_IsLoadSpecialBullet = false;
  int m_TextMaxNum = 0;
  int m_TextCurnum = 0;

  void Awake() override;
  void Start() override;
  void OnPointerClick(const engine::PointerEvent& e) override;
  void SetButtonStatus(bool status) override;
  void ClickChangeButton();
  std::int32_t GetCurWeaponType() const { return GetCurWeaponIndex(); }
  std::int32_t GetCurWeaponIndex() const;
  void SetBulletNum(int cur, int max);
  void Fire(int cur);
  void SetImageProgress(float fill);
  // The class carried in a slot, -1 when none.
  std::int32_t ClassInSlot(int slot) const;

 private:
  void UIChangeWeapon(std::int32_t requested);
  void WeaponChangeFinish();
  void RefreshPictures(bool checkCount);
  void ShowCount();
  void CrossHailChangeFinish();
  void openSnipeCamera(bool open);
  std::int32_t m_requested = -1;  // the class of the last SWAPWEAPON
};

class ChangeFunc : public engine::Component {};

// The grenade ("item_2", type 2) and rocket ("item_1", type 1) buttons.
class ThrowGrenades : public BattleWidget {
 public:
  static constexpr std::int32_t kRocketItem = 402;
  static constexpr std::int32_t kGrenadeItem = 401;
  static constexpr float kCoolingTime = 3.0f;
  static constexpr float kHoldTime = 2.0f;  // a held item goes off by itself after it
  static constexpr const char* kHoldBar = "Crosshair/CrouchCrosshair/grenadesProgress";
  // Battle buffs: either spends no item; each shows its own item as unlimited.
  static constexpr std::int32_t kUnlimitedGrenadesBuff = 607;
  static constexpr std::int32_t kUnlimitedRocketsBuff = 608;
  static constexpr int kUnlimited = 999;
  int m_itemType = 2;
  int m_itemNum1 = 0;  // rockets left, shown by the rocket button
  int m_itemNum2 = 0;  // grenades left, shown by the grenade button
  bool m_isCatchGrenades = false;
  bool m_isCoolingTime = false;
  float m_coolingUpdateTime = 0;
  float m_throwUpdateTime = 0;
  engine::Handle<engine::Object> m_warningEffect;  // the green aim marker
  engine::Handle<engine::Object> m_line;           // the aiming arc of a held grenade

  void Awake() override;
  void Start() override;
  void OnPointerClick(const engine::PointerEvent& e) override;
  void SetButtonStatus(bool status) override;
  bool GetIsCatchGrenades() const { return m_isCatchGrenades; }
  int GetThrowType() const { return m_itemType; }
  void TouchItem(int type);

 protected:
  void Step() override;

 private:
  std::int32_t ItemId() const { return m_itemType == 1 ? kRocketItem : kGrenadeItem; }
  ThrowGrenades* Other() const;
  void Take();
  void FireHeld(int type) const;
  void Thrown();
  void Cancel();
  void ShowHeldCrosshair(bool held) const;
  void DropLine();
  void Spend();
  static bool Unlimited();
  // Reads both counts (at set-up an active buff gives its own item 999).
  void LoadCounts(bool setUp);
  int& Count() { return m_itemType == 1 ? m_itemNum1 : m_itemNum2; }
  void ShowCount();
};

// The air strike button (item 901).
class PlaySkills : public BattleWidget {
 public:
  static constexpr std::int32_t kBombs = 6;
  static constexpr double kBombGap = 0.267;
  int m_curNum = 0;
  std::int32_t m_ItemnID = 901;
  int m_buyNum = 0;  // strikes per purchase (item_nub)

  void Awake() override;
  void Start() override;
  void OnPointerClick(const engine::PointerEvent& e) override;
  void PlaySkillClick();
  void SkillRelease();
  // The impact point of bomb i around the player's place and directions.
  static glm::vec3 BombTarget(int i, const glm::vec3& position, const glm::vec3& forward, const glm::vec3& right);

 private:
  engine::Routine FireDelay();
  void UpdateUI();
  ItemUseData m_itemData;
};

// The falling bomb of the air strike.
class AvatarBomb : public engine::Component {
 public:
  bool m_IsFire = false;
  float m_speed = 20;
  float m_CheckDistence = 150;
  glm::vec3 m_target{0};
  glm::vec3 m_pos{0};
  DamageType m_damageType{};
  ItemUseData m_itemData;

  void Awake() override;
  void Update() override;
  void CreateAvaterBomb(DamageType type, const ItemUseData& item, glm::vec3 target);

 private:
  void DoExplosion();
  engine::Subscriptions m_subscriptions;
};
