/*
 * Runs the touch widgets for firing, aiming, crouching and moving left or right, on a shared base
 * that gives each widget named timers, event subscriptions and lookups below the canvas root.
 * Presses go out as named events, and events coming back, such as UICROUCH or RUNSIDE, update the
 * looks. The fire button also spends rounds itself, through the reload and special-bullet widgets,
 * before it announces a shot. Awake subscribes; Start finds the sibling widgets and applies the
 * tutorial lock. Two states then gate input: m_isShowButton for the lock, and each widget's own
 * flag for what is possible at the moment.
 */
#include "combat/ui/battle_widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "combat/camera/camera_root_controller.h"
#include "combat/camera/crosshair.h"
#include "combat/player/covers_manager.h"
#include "combat/player/player_data.h"
#include "combat/ui/battle_ui_manager.h"
#include "combat/ui/widget_services.h"
#include "combat/weapons/weapon_records.h"
#include "engine/canvas_ui.h"
#include "engine/world.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/timer_util.h"

using R = GlobalEventRegistry;

// ---- BattleWidget ------------------------------------------------------------------

void BattleWidget::Update() { Step(); }

namespace {
// A call is due within this much of its time: frame times add up with
// rounding, and a call 0.2 s ahead is due on the twelfth 1/60 s frame.
constexpr double kDueSlack = 1e-9;
}  // namespace

// Per widget: the timers cancel and answer by name across all their users.
std::string BattleWidget::TimerName(std::string_view name) const {
  return std::string(name) + "#" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
}

// The calls waiting under a name; none when the timers hold none of them
// (they may have been dropped all at once).
int& BattleWidget::Waiting(std::string_view name) {
  // The map compares with std::less<>, so the lookup needs no temporary string. The returned
  // reference survives later insertions, since std::map nodes do not move.
  auto it = m_waiting.find(name);
  if (it == m_waiting.end()) it = m_waiting.emplace(std::string(name), 0).first;
  if (!TimerUtil::IsPending(TimerName(name))) it->second = 0;
  return it->second;
}

// A call no longer waits once it runs: asked from inside, the name answers
// for the others.
void BattleWidget::Invoke(std::string_view name, double delay, std::function<void()> fn) {
  // Counted before scheduling: Waiting clears a stale count only while no timer is pending under
  // the name. With the new timer already in place, a leftover 1 would survive and become 2.
  ++Waiting(name);
  // The lambda owns a copy of the name, because the caller's string_view may be gone when the
  // timer fires.
  TimerUtil::Callback call(EventOwner(this), TimerName(name), [this, key = std::string(name), fn = std::move(fn)] {
    if (auto it = m_waiting.find(key); it != m_waiting.end() && it->second > 0) --it->second;
    fn();
  });
  TimerUtil::In(std::max(0.0, delay - kDueSlack), std::move(call));
}

void BattleWidget::InvokeRepeating(std::string_view name, double delay, double period, std::function<void()> fn) {
  // The count goes up once for the whole repeat and no run lowers it, so IsInvoking holds until
  // CancelInvoke or until the timers drop the call.
  ++Waiting(name);
  Repeat(TimerName(name), engine::Time::time() + delay, period, std::make_shared<std::function<void()>>(std::move(fn)));
}

// Each run schedules the next one from its own due time, so that the period
// holds on average whatever the frame times; the next one is scheduled first,
// which a cancel from inside the call ends too.
void BattleWidget::Repeat(std::string timer, double due, double period, std::shared_ptr<std::function<void()>> fn) {
  // Measured from the due time, not from now: with a period of 0.1, a run due at 10.0 but made at
  // 10.03 leaves the next due at 10.1, a wait of 0.07. A due time already past gives 0.
  const double delay = std::max(0.0, due - engine::Time::time() - kDueSlack);
  // Every link of the chain shares one callable through the shared_ptr, so state kept inside it
  // carries over from run to run.
  TimerUtil::Callback call(EventOwner(this), timer, [this, timer, due, period, fn] {
    Repeat(timer, due + period, period, fn);
    (*fn)();
  });
  TimerUtil::In(delay, std::move(call));
}

void BattleWidget::CancelInvoke(std::string_view name) {
  TimerUtil::CancelAll(TimerName(name));
  if (auto it = m_waiting.find(name); it != m_waiting.end()) it->second = 0;
}

bool BattleWidget::IsInvoking(std::string_view name) const {
  auto it = m_waiting.find(name);
  // Both tests are needed: the count leaves out a call that is running now, and the pending check
  // catches timers dropped without CancelInvoke. Being const, this cannot go through Waiting,
  // which may insert or reset an entry.
  return it != m_waiting.end() && it->second > 0 && TimerUtil::IsPending(TimerName(name));
}

void BattleWidget::SetButtonStatus(bool status) {
  // Unlocking restores m_showColor, which may be a dimmed look, rather than plain white. Pointer
  // handlers test the flag, so it must change together with the button and the colour.
  m_isShowButton = status;
  if (auto* button = GetComponent<engine::canvas::Button>()) button->interactable = status;
  if (auto* image = OwnImage()) image->color = status ? m_showColor : kHidden;
}

engine::Object* BattleWidget::Control() const {
  // The walk starts at the widget's own object, so a widget on the root itself finds it too. The
  // search by name serves widgets placed outside that branch.
  for (engine::Object* o = object(); o; o = o->parent())
    if (o->name() == kControlName) return o;
  return engine::Object::FindByName(kControlName);
}

engine::Object* BattleWidget::FindUnder(std::string_view path) const {
  engine::Object* root = Control();
  return root ? root->Find(path) : nullptr;
}

engine::canvas::Image* BattleWidget::OwnImage() const { return GetComponent<engine::canvas::Image>(); }

void BattleWidget::SetActive(std::string_view path, bool active) const {
  if (engine::Object* o = FindUnder(path)) o->SetActive(active);
}

bool BattleWidget::LockedById(std::int32_t id) { return combat::ui::Locked(id); }

PlayerData* BattleWidget::Player() {
  // Asked again as long as the handle is empty, so a widget that starts before the player data
  // exists picks it up later. Callers must accept null.
  if (!m_playerData) m_playerData = R::Ask(EventName::GETPLAYERDATA);
  return m_playerData.get();
}

std::int32_t BattleWidget::WeaponClass() const {
  // Looked up on each call, so a weapon change needs no notice to the widgets.
  auto* weapons = InControl<ChangeWeapon>();
  return weapons ? weapons->GetCurWeaponType() : kWeaponCarbine;
}

BattleUIManager* BattleWidget::Hud() const {
  engine::Object* root = Control();
  return root ? root->GetComponent<BattleUIManager>() : nullptr;
}

namespace {

constexpr const char* kCrouchCrossHair = "Crosshair/CrouchCrosshair/crossHairImage";
constexpr const char* kFireCrossHairImg = "Crosshair/FireCrosshair/CrosshairImage";
constexpr const char* kSnipeCrossHair = "Crosshair/snipeCrossHair/snipeCrossHairImage";
constexpr const char* kAddBulletEffect = "addBulletEffect/addBulletEffectImage";

bool Automatic(std::int32_t type) { return type == kWeaponCarbine || type == kWeaponAutocannons; }

}  // namespace

// ---- FireButtonPress ---------------------------------------------------------------

void FireButtonPress::Awake() {
  On(EventName::GIVEUPFIRE, [this] { GiveFire(); });
  On(EventName::BUTTONFIREUP, [this] { GiveUpFireUI(); });
}

void FireButtonPress::Start() {
  m_showColor = kHidden;  // an invisible touch area
  // Looked up once and kept as raw pointers: a widget missing now stays null for good, hence the
  // null tests where they are used.
  m_addBulletScript = InControl<AddBulletButtonPress>();
  m_SpecialBullet = InControl<SpecialBulletButtonPress>();
  m_crouchScript = InControl<CrouchButtonPress>();
  m_throwGrenades1 = Under<ThrowGrenades>("itemManager/item_1");
  m_throwGrenades2 = Under<ThrowGrenades>("itemManager/item_2");
  m_weaponManager = Under<ChangeWeapon>("wp_change");
  ApplyLock(combat::ui::kLockFire);
}

void FireButtonPress::SetButtonStatus(bool status) {
  BattleWidget::SetButtonStatus(status);
  // The base call has just coloured the image by the lock; this keeps the area invisible when
  // unlocked as well.
  if (auto* image = OwnImage()) image->color = kHidden;
}

void FireButtonPress::OnPointerDown(const engine::PointerEvent&) {
  // Cleared even when the press is refused below, so a mark left by an earlier press cannot
  // swallow this press's release.
  m_isGiveFire = false;
  if (!object()->activeInHierarchy() || !m_isShowButton) return;
  R::Send(EventText::GUIDE_FINISH, 13);
  // The first shot comes at once from the call at the end, the repeat starts 0.1 s later. At a
  // rate of 8 the calls fall at 0, 0.1, 0.225 and 0.35 s.
  if (Automatic(WeaponClass())) {
    const HeroWeaponData* w = Player() ? Player()->WeaponData() : nullptr;
    const float rate = w ? const_cast<HeroWeaponData*>(w)->Weapon_fire_rate() : 0;
    // A weapon without a usable fire rate fires once per press.
    if (rate > 0) InvokeRepeating("Fire", 0.1, 1.0 / rate, [this] { Fire(); });
  }
  Fire();
}

void FireButtonPress::OnPointerUp(const engine::PointerEvent&) {
  // The mark means an event has already stopped the fire during this press, so the release only
  // clears it and sends no second FIREUP.
  if (m_isGiveFire) {
    m_isGiveFire = false;
  } else if (m_isShowButton) {
    CancelInvoke("Fire");
    FireUp();
  }
  const bool crouched = m_crouchScript && m_crouchScript->getCrouchStatus();
  // Letting go asks for a crouch again, except with the sniper class, which stays up between
  // shots.
  if (WeaponClass() != kWeaponSnipe && !crouched) R::Send(EventName::CROUCH, true);
}

void FireButtonPress::OnPointerMove(const engine::PointerEvent&) {
  if (m_isShowButton) R::Send(EventName::CAMERAMOVE);
}

// The first case that applies takes the call: reloading or running, a held item of either button,
// rising from a crouch, nothing loaded, and only then a shot. Hence a press while crouched
// normally just raises the player, and an automatic weapon starts shooting with the repeat 0.1 s
// later.
void FireButtonPress::Fire() {
  AddBulletButtonPress* reload = m_addBulletScript;
  const bool reloading = reload && reload->getAddBulletStatus();
  const std::int32_t type = WeaponClass();
  const bool special = m_SpecialBullet && m_SpecialBullet->GetIsLoadSpecialBullet();
  auto fired = [&] {
    if (BattleUIManager* hud = Hud()) hud->Fire();
    R::Send(EventName::FIRE);
  };
  if (reloading || R::Ask(EventName::RUNSTATE)) {
    StartReloadIfEmpty();
    return;
  }
  if (m_throwGrenades1 && m_throwGrenades1->GetIsCatchGrenades()) {
    R::Send(EventName::RPG_FIRE);
    StartReloadIfEmpty();
    return;
  }
  if (m_throwGrenades2 && m_throwGrenades2->GetIsCatchGrenades()) {
    engine::Object* sightObject = FindUnder("Crosshair/CrossHairSight");
    CrossHairSight* sight = sightObject ? sightObject->GetComponent<CrossHairSight>() : nullptr;
    // The sight in the canvas gives the target point; the event is asked only when that sight is
    // missing.
    R::Send(EventName::GRENADE_FIRE, sight ? sight->GetSightPoint() : R::Ask(EventName::GETSIGHTPOINT));
    m_fireDelay = true;
    Invoke("FireDelay", 0.8, [this] { m_fireDelay = false; });
    StartReloadIfEmpty();
    return;
  }
  if (m_crouchScript && m_crouchScript->getCrouchStatus() && !m_fireDelay) {
    R::Send(EventName::CROUCH, false);
    // Cleared here without waiting for a confirmation: otherwise the next repeat would find the
    // player still crouched and send CROUCH again instead of shooting.
    m_crouchScript->setCrouchStatus(false);
    SetActive(kCrouchCrossHair, false);
    if (Automatic(type)) SetActive(kFireCrossHairImg, true);
    StartReloadIfEmpty();
    return;
  }
  // A missing reload widget counts as 0 loaded and ends in the return below, which is why the
  // common shot further down can use the pointer unchecked.
  const int loaded = special ? m_SpecialBullet->CurBulletnum() : (reload ? reload->getCurrentBullet() : 0);
  if (loaded <= 0) {
    StartReloadIfEmpty();
    return;
  }
  if (type == kWeaponSnipe) {
    if (IsInvoking("snipeCloseDelay")) return;
    // The count was read before this shot, so below 2 means the last round. The close must be
    // scheduled before the final StartReloadIfEmpty, which holds the reload back while it waits;
    // the scope thus stays up for closeSnipeTime after the shot.
    if (loaded < 2) {
      m_isChangeWP = false;
      Invoke("snipeCloseDelay", closeSnipeTime, [this] { snipeCloseDelay(); });
    }
    if (special) m_SpecialBullet->Shoot(0.75f);
    else if (reload) reload->setCurrentBullet(reload->getCurrentBullet() - 1);
    fired();
  } else if (special) {
    m_SpecialBullet->Shoot(0);
    if (m_SpecialBullet->CurBulletnum() <= 0) {
      StartReloadIfEmpty();
      return;
    }
    fired();
    if (auto* kick = InControl<FireCrosshairEffect>()) kick->FireEffect();
  } else {
    reload->setCurrentBullet(reload->getCurrentBullet() - 1);
    reload->setBulletStatus(true);
    fired();
    if (auto* kick = InControl<FireCrosshairEffect>()) kick->FireEffect();
  }
  StartReloadIfEmpty();
}

void FireButtonPress::StartReloadIfEmpty() {
  AddBulletButtonPress* reload = m_addBulletScript;
  // Looks at the common magazine, not the special clip. Repeated calls do nothing while a reload
  // runs or the sniper close is waiting.
  if (reload && reload->getCurrentBullet() <= 0 && !reload->getAddBulletStatus() &&
      !IsInvoking("snipeCloseDelay"))
    reload->addBullet();
}

void FireButtonPress::snipeCloseDelay() {
  // With m_isChangeWP set during the wait, the crosshairs, the scope and the reload are all left
  // alone.
  if (m_isChangeWP) return;
  if (m_addBulletScript) m_addBulletScript->setBulletStatus(true);
  SetActive(kCrouchCrossHair, true);
  SetActive(kSnipeCrossHair, false);
  R::Send(EventName::OPENSNIPEGLASS, false);
  R::Send(EventName::SHOWPLAYER, true);
  // Gets through although this is the delayed call itself: Invoke lowers the count before running
  // it, so IsInvoking already answers false.
  StartReloadIfEmpty();
}

void FireButtonPress::FireUp() {
  AddBulletButtonPress* reload = m_addBulletScript;
  const bool crouched = m_crouchScript && m_crouchScript->getCrouchStatus();
  // FIREUP goes out only when the player could have been shooting: not reloading, running or
  // crouched, and with rounds in the common magazine.
  if (reload && !reload->getAddBulletStatus() && !R::Ask(EventName::RUNSTATE) && !crouched &&
      reload->getCurrentBullet() > 0)
    R::Send(EventName::FIREUP);
}

void FireButtonPress::GiveFire() {
  m_isGiveFire = true;
  CancelInvoke("Fire");
  FireUp();
}

// Like GiveFire, but without FIREUP; the mark still makes the coming release skip its own.
void FireButtonPress::GiveUpFireUI() {
  m_isGiveFire = true;
  CancelInvoke("Fire");
}

// ---- Joystick ----------------------------------------------------------------------

void Joystick::Awake() {
  GlobalData::Instance().m_curScene = "PlayScene";
  SetActive("Crosshair/FireCrosshair", true);
  On(EventName::CAMERAMOVE, [] {});
  On(EventName::PLAYARRIVE, [this] { PlayerArrive(); });
}

void Joystick::Start() {
  m_basePoint.fill(glm::vec2(0));
  m_touchCount = 0;
  m_camera = R::Ask(EventName::GETCAMARE);
  ApplyLock(combat::ui::kLockFire);
  if (engine::Object* sight = R::Ask(EventName::GETUISLIP).get())
    m_CrossHairSight = engine::Handle<CrossHairSight>(sight->GetComponent<CrossHairSight>());
}

void Joystick::SetButtonStatus(bool status) {
  m_isShowButton = status;
  if (engine::Object* image = object()->Find("joystickImage"))
    if (auto* i = image->GetComponent<engine::canvas::Image>()) i->color = status ? kShown : kHidden;
}

CameraRootController* Joystick::Rig() {
  if (!m_camera) m_camera = R::Ask(EventName::GETCAMARE);
  return m_camera.get();
}

// The drag on the area is the rig's drag: while it lasts the aim assist leaves
// the view to the finger.
void Joystick::OnPointerDown(const engine::PointerEvent& e) {
  m_bDraging = true;
  m_touchCount = 0;  // the touches are based anew
  m_dragFinger = e.fingerId;
  if (CameraRootController* rig = Rig()) rig->OnDrag();
}

void Joystick::OnPointerUp(const engine::PointerEvent& e) {
  // Another finger lifting leaves the drag going; only the finger that last pressed the area ends
  // it.
  if (e.fingerId != m_dragFinger) return;
  m_bDraging = false;
  m_dragFinger = -1;
  if (CameraRootController* rig = Rig()) rig->OnDrop();
}

void Joystick::PlayerArrive() {
  BattleUIManager* hud = Hud();
  // Only a level above E_Arrive (11) is cleared, in practice the default 12. A mask held at a
  // lower level, such as E_Pause (8), stays up.
  if (!hud || hud->m_hideMaskType <= BattleUIManager::E_Arrive) return;
  if (engine::Object* mask = hud->m_EventMask.get()) mask->SetActive(false);
  hud->m_hideMaskType = BattleUIManager::E_commom;
}

void Joystick::Step() {
  if (!m_bDraging || !m_isShowButton || !m_bTouch) return;
  m_direction = glm::vec2(0);
  // Takes the touches of the whole screen, not just the dragging finger, and keeps the first five
  // to fit m_basePoint.
  std::vector<engine::Touch> touches = engine::Pointer::Touches();
  if (touches.size() > kMaxTouches) touches.resize(kMaxTouches);
  const int count = static_cast<int>(touches.size());
  if (count == 0) {
    m_touchCount = 0;
    return;
  }
  // When a finger is added or lifted, an index may now mean another finger. All bases are retaken
  // and the frame gives no movement, or the view would jump by the distance between fingers.
  if (count != m_touchCount) {
    m_basePoint.fill(glm::vec2(0));
    for (int i = 0; i < count; ++i) m_basePoint[static_cast<std::size_t>(i)] = touches[static_cast<std::size_t>(i)].position;
    m_touchCount = count;
    return;
  }
  for (int i = 0; i < count; ++i) {
    const engine::Touch& t = touches[static_cast<std::size_t>(i)];
    glm::vec2& base = m_basePoint[static_cast<std::size_t>(i)];
    if (t.phase == engine::TouchPhase::Began) {
      base = t.position;
    } else if (t.phase == engine::TouchPhase::Moved) {
      // Movement since the last frame as a share of 720 by 1280: 36 units to the right give x =
      // 0.05. It is assigned, not summed, so the last moved touch in the list decides.
      m_direction = {(t.position.x - base.x) / sceenWidth, (t.position.y - base.y) / sceenHeight};
      base = t.position;
    } else if (t.phase == engine::TouchPhase::Ended) {
      m_direction = glm::vec2(0);
    }
  }
  // Drops movement of up to about 0.72 units across and 1.28 units up or down, but only when both
  // axes are that small.
  if (std::abs(m_direction.x) <= 0.001f && std::abs(m_direction.y) <= 0.001f) return;
  if (CameraRootController* rig = Rig()) rig->UpDateCameraRoot(m_direction);
  if (CrossHairSight* sight = m_CrossHairSight.get()) {
    if (m_direction.x < 0) sight->aimAssist(true);
    else if (m_direction.x > 0) sight->aimAssist(false);
  }
}

// ---- CrouchButtonPress -------------------------------------------------------------

void CrouchButtonPress::Awake() {
  On(EventName::RESURGENCE, [this] { setCrouchStatus(true); });
  On(EventName::UICROUCH, [this] { UICrouch(); });
}

void CrouchButtonPress::Start() {
  m_isCrouch = true;
  setCrouchStatus(true);
  ApplyLock(combat::ui::kLockFire);
}

void CrouchButtonPress::setCrouchStatus(bool crouch) {
  m_isCrouch = crouch;
  if (auto* button = GetComponent<engine::canvas::Button>()) button->SetEnabled(crouch);
  m_showColor = crouch ? kDimmed : kShown;
  // While locked, the new look is only stored in m_showColor; unlocking brings it out.
  if (auto* image = OwnImage()) image->color = m_isShowButton ? m_showColor : kHidden;
}

void CrouchButtonPress::OnPointerClick(const engine::PointerEvent&) {
  if (object()->activeInHierarchy() && m_isShowButton) playerCrouch();
}

void CrouchButtonPress::playerCrouch() {
  R::Send(EventText::GUIDE_START, 42);
  // Only a request: m_isCrouch changes when UICROUCH comes back and runs UICrouch.
  if (!m_isCrouch) R::Send(EventName::CROUCH, true);
}

void CrouchButtonPress::UICrouch() {
  R::Send(EventText::GUIDE_FINISH, 8);
  setCrouchStatus(true);
  changeCrossCircle();
}

void CrouchButtonPress::changeCrossCircle() {
  engine::Object* effect = FindUnder(kAddBulletEffect);
  // The crouch crosshair stays off while the add-bullet effect is showing.
  if (!effect || !effect->activeInHierarchy()) SetActive(kCrouchCrossHair, true);
  const std::int32_t type = WeaponClass();
  if (Automatic(type)) {
    SetActive(kFireCrossHairImg, false);
  } else if (type == kWeaponSnipe) {
    SetActive(kSnipeCrossHair, false);
    R::Send(EventName::OPENSNIPEGLASS, false);
  }
}

// ---- Left and right ------------------------------------------------------------------

void DirectionButtonPress::Awake() {
  // Side 1 dims the left button and lights the right one, 2 does the reverse, and another value
  // lights both.
  On(EventName::RUNSIDE, [this](int side) { setButtonStatus(side != (Dir() < 0 ? 1 : 2)); });
  if (Dir() < 0) On(EventName::UILEFTMOVE, [this] { MoveStarted(); });
  else On(EventName::UIRIGHTMOVE, [this] { MoveStarted(); });
}

void DirectionButtonPress::Start() {
  setButtonStatus(m_isShow);
  ApplyLock(combat::ui::kLockMove);
  Invoke("CheckCovers", 0.5, [this] {
    CoversManager* covers = CoversManager::Instance();
    // With one cover position or none there is nowhere to move, so the button is locked and
    // hidden, not merely dimmed.
    if (!covers || covers->GetPosListCount() <= 1) SetButtonStatus(false);
  });
}

// Differs from SetButtonStatus by more than the capital: this one says whether a move that way is
// possible and dims the button, the other is the lock and hides it. A press needs both.
void DirectionButtonPress::setButtonStatus(bool isShow) {
  m_isShow = isShow;
  if (auto* button = GetComponent<engine::canvas::Button>()) button->SetEnabled(isShow);
  m_showColor = isShow ? kShown : kDimmed;
  if (auto* image = OwnImage()) image->color = m_isShowButton ? m_showColor : kHidden;
}

void DirectionButtonPress::OnPointerDown(const engine::PointerEvent&) {
  if (!object()->activeInHierarchy() || !m_isShow || !m_isShowButton) return;
  R::Send(Dir() < 0 ? EventName::LEFTMOVE : EventName::RIGHTMOVE);
}

void DirectionButtonPress::MoveStarted() {
  R::Send(EventText::GUIDE_FINISH, Dir() < 0 ? 25 : 24);
  // One side's event dims both buttons, inactive ones included, so no second move can be pressed
  // until RUNSIDE lights them again. Without a control root the widget dims just itself.
  for (auto* side : Control() ? Control()->GetComponentsInChildren<DirectionButtonPress>(true)
                              : std::vector<DirectionButtonPress*>{this})
    side->setButtonStatus(false);
  if (auto* crouch = InControl<CrouchButtonPress>()) {
    // A move puts the crouch state back, so the next fire press has to raise the player first.
    crouch->setCrouchStatus(true);
    crouch->changeCrossCircle();
  }
}
