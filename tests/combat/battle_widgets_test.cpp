// The canvas battle controls of "PlayScene_1" driven by pointer events: the
// widgets send their events, the player's controller acts and confirms, the
// widgets follow. Every run is stepped at 60 frames a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "combat/action_fixture.h"
#include "combat/aim_roster.h"
#include "combat/camera/camera_root_controller.h"
#include "combat/combat_components.h"
#include "combat/player/player_data.h"
#include "combat/player/player_root_controller.h"
#include "combat/player/role_controller.h"
#include "combat/services/battle_services.h"
#include "combat/ui/battle_ui_manager.h"
#include "combat/ui/battle_widgets.h"
#include "combat/ui/widget_services.h"
#include "combat/weapons/weapon_records.h"
#include "config/table_rows.h"
#include "engine/canvas_ui.h"
#include "engine/context.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/pointer.h"
#include "engine/random.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/pools/resouces_loading.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "profile/services.h"
#include "support/installed_fake.h"

namespace {

using testing_support::EconomyTest;
using testing_support::RecordingScreens;
using R = GlobalEventRegistry;
using RAT = GameDefine::RoleActionType;

// The item bag: counts by id; a grant of type 4 adds (or removes) and is announced.
class Bag final : public profile::ItemCounts, public profile::ObjectGrants {
 public:
  // An id that was never written reads as 0, because indexing the map inserts a zero entry. A test
  // can therefore leave an item out to mean that none is owned.
  std::int32_t getItemNumById(std::int32_t id) override { return items[id]; }
  // The grant is logged before its type is looked at, so tests can tell "no grant was made" from
  // "a grant changed no count". A negative objectNum takes items out: 3 with a grant of -1 becomes
  // 2. The count changes before PLAYERDATACHANGE goes out, so a widget that re-reads the bag
  // inside the event sees the new number.
  void AddObjectByObjectInfo(const GameDefine::ObjectInfo& info) override {
    grants.push_back(info);
    if (info.objectType != GameDefine::EN_ObjectType::ObjectItem) return;
    items[info.objectId] += info.objectNum;
    R::Send(EventName::PLAYERDATACHANGE);
  }
  // Tests also write here directly. That announces nothing, so they follow it with
  // PLAYERDATACHANGE or UPDATESPECIALBULLET to make the widgets read the bag again.
  std::map<std::int32_t, std::int32_t> items;
  std::vector<GameDefine::ObjectInfo> grants;
};

// Answers the widgets' question whether an interface id is locked. The set starts empty, so
// nothing is locked unless a fixture fills it in Lock().
class Locks final : public combat::ui::InterfaceLock {
 public:
  bool GetInterfaceIsLock(std::int32_t id) override { return locked.count(id) > 0; }
  std::set<std::int32_t> locked;
};

// Keeps the ids of requested pop-ups in order and opens nothing, so a purchase offer shows up as a
// number in `opened`. The second argument is ignored.
class PopUpLog final : public combat::ui::PopUps {
 public:
  void ShowPopUI(std::int32_t id, bool) override { opened.push_back(id); }
  std::vector<std::int32_t> opened;
};

// Loads the battle scene with a fake bag, lock table and pop-up log, and records what the widgets
// send. Derived fixtures change the starting state through Loadout() and Lock(), which run before
// the scene is loaded; their own SetUp code runs after it, when the widgets already exist.
class BattleWidgetsTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    // A fixed seed makes the random draws repeat from run to run, so the frame counts and angles
    // checked below stay the same.
    engine::Random::InitState(19);
    Layers::NameGameLayers();
    RegisterCombatComponents();
    GUIManager::SetImpl(std::make_unique<RecordingScreens>(&screens_));
    // The pools of the air strike's bombs and of the held grenade, its aim marker and arc.
    testing_support::SetRowsOf(&ResoucesLoading::PrefabTable, "PREFEB_CONFIG", "name", std::vector<testing_support::TableRow>{{{"name", "AvatarBomb"}, {"path", "prefabs/"}, {"count", "6"}},
                                                  {{"name", "PlayerGrenade"}, {"path", "prefabs/"}, {"count", "3"}},
                                                  {{"name", "ef_shoulei_yujing_lvse"}, {"path", "effect/"}, {"count", "3"}},
                                                  {{"name", "line"}, {"path", "prefabs/"}, {"count", "1"}}});
    // The level is set before Loadout(), which TutorialMagazineTest relies on: it adds a guide
    // step to level 1 to get the tutorial's magazines.
    GlobalData::Instance().m_levelNum = 1;
    profile().P_weaponData[1].m_weaponID = 1201001;  // sniper rifle
    profile().P_weaponData[2].m_weaponID = 1301001;  // machine gun
    // Must come before initWeapenData, which is handed P_weaponData: a fixture that puts another
    // weapon in a slot, as NoSpecialAmmoTest does, would otherwise come too late. It follows the
    // two assignments above, so it can also override those.
    Loadout();
    profile().initWeapenData(profile().P_weaponData);
    testing_support::InstallFake<profile::ItemCounts>(bag_);
    testing_support::InstallFake<profile::ObjectGrants>(bag_);
    testing_support::InstallFake<combat::ui::InterfaceLock>(locks_);
    testing_support::InstallFake<combat::ui::PopUps>(popups_);
    // Runs with the lock table already installed and the scene not yet loaded, so the ids a
    // fixture locks are in place when the widgets come to life.
    Lock();
    Record(EventName::FIRE, "fire");
    Record(EventName::FIREUP, "fireUp");
    Record(EventName::RELEASSKILL, "skill");
    R::Register(EventName::CROUCH, EventOwner(this), MethodTag("crouch"), [this](bool c) { crouches_.push_back(c); });
    R::Register(EventName::RELOADCLIP, EventOwner(this), MethodTag("clip"), [this](int t) { clips_.push_back(t); });
    R::Register(EventName::SWAPWEAPON, EventOwner(this), MethodTag("swap"), [this](int t) { swaps_.push_back(t); });
    // Everything the widgets may look up while the scene starts has to be ready by now: weapon
    // data, pools, fakes and locks. The event recorders are registered before it too, so requests
    // sent during loading are logged as well.
    ASSERT_TRUE(engine::SceneManager::LoadScene("PlayScene_1"));
    police_ = engine::Object::FindByName("Police");
    ASSERT_NE(police_, nullptr);
    data_ = police_->GetComponent<PlayerData>();
    ctl_ = police_->GetComponent<RoleController>();
    control_ = engine::Object::FindByName("joyStickControl");
    ASSERT_NE(control_, nullptr);
    // Gives the scene two frames before the test body starts. Tests that skip Settle(), such as
    // those on magazine sizes, read the widgets straight after this.
    Step(2);
  }
  void TearDown() override {
    // The bag is a member of this fixture and dies with it, so both of its registrations are taken
    // out of the context while it still exists.
    engine::Context::Current().Uninstall<profile::ItemCounts>();
    engine::Context::Current().Uninstall<profile::ObjectGrants>();
    EconomyTest::TearDown();
  }
  virtual void Loadout() {}
  virtual void Lock() {}

  void Record(const events::EventDef<events::Plain<>>& e, const std::string& name) {
    // The name is captured by value because the handler lives on after Record returns. It also
    // serves as the method tag, so each recorded event needs a name of its own.
    R::Register(e, EventOwner(this), MethodTag(name), [this, name] { log_.push_back(name); });
  }
  // Counts since SetUp, not since the last check. A test that cares about one step alone stores
  // the count first and compares with it plus one.
  int Seen(const std::string& name) const { return static_cast<int>(std::count(log_.begin(), log_.end(), name)); }

  void Step(int frames = 1) { engine::World::Get().StepFrames(frames, 1.0 / 60.0); }
  void StepFor(double seconds) { engine::World::Get().StepFor(seconds, 1.0 / 60.0); }

  // Runs to the first cover and waits until the turn to the battle centre ends.
  void Settle() {
    // Starts the run to the first cover. The loop below allows 600 frames, or 10 seconds, and the
    // assertion after it turns a player who never arrives into a failure instead of an endless
    // loop.
    R::Send(EventName::NEWLEVEL);
    for (int i = 0; i < 60 * 10 && (ctl_->IsRunToTarget || !ctl_->m_IsReachEnd); ++i) Step();
    ASSERT_TRUE(ctl_->m_IsReachEnd);
    auto* root = engine::Object::FindByName("Player")->GetComponent<PlayerRootController>();
    // The wait stands before the loop on m_IsSmoothRotate because a turn that had not begun yet
    // would let that loop end at once, and the test would start with the view still moving.
    StepFor(0.6);
    for (int i = 0; i < 60 * 5 && root->m_IsSmoothRotate; ++i) Step();
    StepFor(0.5);
    ASSERT_FALSE(R::Ask(EventName::RUNSTATE));
  }

  engine::Object* Element(const std::string& path) const { return control_->Find(path); }
  // Adds the anchored positions from the element up through its parents, since each one is
  // relative to the parent above. Objects without a RectTransform add nothing. A path that is not
  // found gives (0, 0), so a mistyped name makes the pointer land elsewhere instead of failing
  // here.
  glm::vec2 Centre(const std::string& path) const {
    glm::vec2 c{0, 0};
    for (const engine::Object* o = Element(path); o; o = o->parent())
      if (auto* r = o->GetComponent<engine::canvas::RectTransform>()) c += r->anchoredPosition;
    return c;
  }
  // Neither Press nor Release steps a frame, and tests rely on the widget having reacted by the
  // time the call returns. A finger pressed here stays down until it is released under the same
  // number.
  void Press(const std::string& path, int finger = 1) { engine::Pointer::Down(finger, Centre(path)); }
  void Release(const std::string& path, int finger = 1) { engine::Pointer::Up(finger, Centre(path)); }
  // Uses finger 3 by default, so a tap can happen while finger 1 holds another button. The frame
  // after the release gives the controller a chance to act on the request.
  void Tap(const std::string& path, int finger = 3) {
    Press(path, finger);
    Release(path, finger);
    Step();
  }
  template <class T>
  T* Widget() const {
    return control_->GetComponentInChildren<T>(true);
  }
  // Looks the weapon up anew on each call, so after a swap it gives the new weapon. A reference
  // kept across a swap may belong to the one put away.
  HeroWeaponData& Held() const { return *data_->WeaponData(); }
  // Taps the weapon switch and waits for the swap to end.
  void Swap() {
    // One tap moves one place on in the loadout: carbine to sniper rifle, then machine gun, then
    // back to the carbine. The wait must outlast the switch, since a tap during it is ignored.
    Tap("wp_change");
    StepFor(1.5);
  }

  Bag bag_;
  Locks locks_;
  PopUpLog popups_;
  std::vector<std::pair<std::string, int>> screens_;
  std::vector<std::string> log_;
  // The CROUCH requests in order: true asks to go down into cover, false to stand up.
  std::vector<bool> crouches_;
  // The RELOADCLIP requests in order: 0 for common bullets, 1 for the special clip.
  std::vector<int> clips_;
  // The SWAPWEAPON requests in order, each the index of the wanted weapon: 0 carbine, 1 sniper
  // rifle, 2 machine gun.
  std::vector<int> swaps_;
  engine::Object* police_ = nullptr;
  engine::Object* control_ = nullptr;
  PlayerData* data_ = nullptr;
  RoleController* ctl_ = nullptr;
};

TEST_F(BattleWidgetsTest, TheCanvasCarriesEveryControlAndServesAsTheBattleHud) {
  for (const char* path : {"fireButton", "joystick", "crouchButton", "leftDirection", "rightDirection", "addBulletButton",
                           "addHpButton", "ReloadSpecialBullet", "wp_change", "skillButton", "itemManager/item_1",
                           "itemManager/item_2", "Crosshair/FireCrosshair/CrosshairImage"})
    EXPECT_NE(Element(path), nullptr) << path;
  // Other code reaches the battle HUD through the service table, so the entry there has to be the
  // very component on this canvas and not merely one of the same type.
  EXPECT_EQ(combat::Services::Instance().hud, control_->GetComponent<BattleUIManager>());
}

TEST_F(BattleWidgetsTest, HoldingFireShootsAtTheFireRateAndReleaseStops) {
  Settle();
  auto* reload = Widget<AddBulletButtonPress>();
  const int magazine = reload->getCurrentBullet();
  const double period = 1.0 / Held().Weapon_fire_rate();
  // Ten shots are fired below. With a smaller magazine the automatic reload would cut in and spoil
  // the count.
  ASSERT_GT(magazine, 12);
  Press("fireButton");
  Step();
  // Crouched behind cover: the first press stands the player up instead of shooting.
  EXPECT_EQ(Seen("fire"), 0);
  ASSERT_FALSE(crouches_.empty());
  EXPECT_FALSE(crouches_.back());
  // The first repeat comes 0.1 s after the press and nine more follow one period apart, which
  // makes ten. At 10 shots a second they would fall at 0.1, 0.2 and so on to 1.0 s, and the hold
  // would be 1.008 s. The extra half frame lets the tenth shot through despite rounding, without
  // leaving room for an eleventh.
  const double hold = 0.1 + 9 * period + 0.5 / 60;
  // One frame of the hold has already passed in the Step() after the press, so it is taken off
  // here.
  StepFor(hold - 1.0 / 60);
  EXPECT_EQ(Seen("fire"), 10);  // the repeats after 0.1 s, one per period
  EXPECT_EQ(reload->getCurrentBullet(), magazine - 10);
  Release("fireButton");
  EXPECT_EQ(Seen("fireUp"), 1);
  EXPECT_TRUE(crouches_.back());  // back into cover
  StepFor(1);
  EXPECT_EQ(Seen("fire"), 10);
}

TEST_F(BattleWidgetsTest, ASecondPressWhileStandingShootsAtOnce) {
  Settle();
  // Finger 1 stays down to keep the player standing. No frame passes between the second press and
  // the check, so the shot counted must come from the press itself and not from the 0.1 s repeat.
  Press("fireButton");
  Step();
  Press("fireButton", 2);  // a second finger while standing
  EXPECT_EQ(Seen("fire"), 1);
}

TEST_F(BattleWidgetsTest, CrouchAndStand) {
  Settle();
  auto* crouch = Widget<CrouchButtonPress>();
  EXPECT_TRUE(crouch->getCrouchStatus());
  Swap();  // the sniper rifle: releasing fire leaves the player standing
  ASSERT_EQ(Widget<ChangeWeapon>()->GetCurWeaponType(), kWeaponSnipe);
  // From cover this tap fires nothing and just stands the player up. With the carbine the release
  // would send the player back down, and there would be no standing state to crouch from.
  Tap("fireButton");
  StepFor(0.5);
  EXPECT_FALSE(crouch->getCrouchStatus());
  EXPECT_NE(R::Ask(EventName::ROLESTATE), RAT::E_Crouch);
  Tap("crouchButton");
  StepFor(0.5);
  EXPECT_TRUE(crouch->getCrouchStatus());
  EXPECT_EQ(R::Ask(EventName::ROLESTATE), RAT::E_Crouch);
  // Crouched, the crouch button asks nothing more.
  const auto sent = crouches_.size();
  Tap("crouchButton");
  EXPECT_EQ(crouches_.size(), sent);
}

TEST_F(BattleWidgetsTest, AnEmptyMagazineReloadsByItselfAndRefillsAfterTheReloadTime) {
  Settle();
  auto* reload = Widget<AddBulletButtonPress>();
  const int magazine = reload->m_maxBullet;
  // One bullet is enough to reach the empty state by a real shot: the press stands the player up
  // and the repeat after 0.1 s takes the last round, which must send reload request 0 without a
  // touch on the reload button.
  reload->setCurrentBullet(1);
  Press("fireButton");  // stands up; the first repeat shoots the last bullet
  StepFor(0.1 + 1.0 / 60);
  EXPECT_EQ(reload->getCurrentBullet(), 0);
  ASSERT_FALSE(clips_.empty());
  EXPECT_EQ(clips_.back(), 0);
  StepFor(0.1);
  ASSERT_TRUE(reload->getAddBulletStatus());
  // Timing starts up to 0.1 s after the reload was confirmed, because of the wait above, and the
  // tolerance of 0.1 s covers that. The loop gives up one second after the expected end, so a
  // reload that hangs fails the check.
  const double started = engine::Time::time();
  const double time = Held().Weapon_reload_speed();
  while (reload->getAddBulletStatus() && engine::Time::time() - started < time + 1) Step();
  EXPECT_NEAR(engine::Time::time() - started, time, 0.1);
  EXPECT_EQ(reload->getCurrentBullet(), magazine);
  Release("fireButton");
}

TEST_F(BattleWidgetsTest, TheReloadButtonIsDimmedWhileTheMagazineIsFull) {
  Settle();
  auto* reload = Widget<AddBulletButtonPress>();
  auto* image = Element("addBulletButton")->GetComponent<engine::canvas::Image>();
  // A full magazine dims the button to 0.3, and its tap sends no reload request. One missing
  // bullet brings it back to 1.0 within setCurrentBullet itself, as no frame is stepped before the
  // check.
  EXPECT_FLOAT_EQ(image->color.w, 0.3f);
  Tap("addBulletButton");
  EXPECT_TRUE(clips_.empty());
  reload->setCurrentBullet(reload->m_maxBullet - 1);
  EXPECT_FLOAT_EQ(image->color.w, 1.0f);
}

TEST_F(BattleWidgetsTest, TheWeaponSwitchCyclesThroughTheLoadoutAndKeepsEachMagazine) {
  Settle();
  auto* weapons = Widget<ChangeWeapon>();
  auto* reload = Widget<AddBulletButtonPress>();
  EXPECT_EQ(weapons->GetCurWeaponType(), kWeaponCarbine);
  // Five bullets short of full marks the carbine's magazine. When the third swap brings the
  // carbine back, the same number must return, while the untouched weapons show full ones.
  reload->setCurrentBullet(reload->m_maxBullet - 5);
  const int carbineLeft = reload->getCurrentBullet();
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    Swap();
    seen.push_back(weapons->GetCurWeaponType());
    EXPECT_EQ(static_cast<int>(R::Ask(EventName::UIWeaponType)), seen.back());
    // The widget counts weapon types from 0 and the weapon data from 1, so the machine gun is 2
    // here and 3 there. The two must stay one apart after each swap.
    EXPECT_EQ(Held().wpn_type, seen.back() + 1);
    if (seen.back() == kWeaponCarbine) EXPECT_EQ(reload->getCurrentBullet(), carbineLeft);
    else EXPECT_EQ(reload->getCurrentBullet(), reload->m_maxBullet);
    EXPECT_EQ(weapons->m_TextCurnum, reload->getCurrentBullet());
  }
  // Four swaps over three weapons cover the wrap-around: the third returns to the carbine and the
  // fourth starts the round again.
  EXPECT_EQ(seen, (std::vector<int>{kWeaponSnipe, kWeaponAutocannons, kWeaponCarbine, kWeaponSnipe}));
  EXPECT_EQ(swaps_, (std::vector<int>{1, 2, 0, 1}));
}

TEST_F(BattleWidgetsTest, ASwapTheWidgetDidNotAskForStillShowsTheWeaponInHand) {
  Settle();
  auto* weapons = Widget<ChangeWeapon>();
  // Goes past the widget, which has to learn of the change from the controller. Index 2 becomes
  // wpn_type 3. The Swap() that follows checks that the widget then counts on from the weapon in
  // hand and not from the last one it asked for itself.
  R::Send(EventName::SWAPWEAPON, 2);  // the machine gun, asked elsewhere
  StepFor(1.5);
  EXPECT_EQ(Held().wpn_type, 3);
  EXPECT_EQ(weapons->GetCurWeaponType(), kWeaponAutocannons);
  Swap();
  EXPECT_EQ(Held().wpn_type, weapons->GetCurWeaponType() + 1);
}

TEST_F(BattleWidgetsTest, TapsDuringASwitchOrAReloadDoNothing) {
  Settle();
  Tap("wp_change");
  Tap("wp_change");  // within 0.2 s
  EXPECT_EQ(swaps_.size(), 1u);
  StepFor(1.5);
  auto* reload = Widget<AddBulletButtonPress>();
  // An empty magazine gives the reload button something to do. Once the controller has confirmed
  // the reload, the weapon switch must refuse its tap, so the swap count stays at 1 from the first
  // half of the test.
  reload->setCurrentBullet(0);
  Tap("addBulletButton");
  StepFor(0.1);
  ASSERT_TRUE(reload->getAddBulletStatus());
  Tap("wp_change");
  EXPECT_EQ(swaps_.size(), 1u);
}

TEST_F(BattleWidgetsTest, LookDragTurnsTheRigAtTheStoredLookSpeed) {
  Settle();
  auto* rig = R::Ask(EventName::GETCAMARE).get();
  ASSERT_NE(rig, nullptr);
  const glm::vec2 at{640, 600};  // the drag area, clear of every button
  // Returns how far one horizontal drag of dx pixels turns the rig. The frames after the press let
  // the drag begin, since the press itself turns nothing. The remainder folds the difference into
  // -180 to 180, so going from 359 to 1 degrees counts as 2 and not as -358.
  auto drag = [&](float dx) {
    const float before = rig->m_RootAngle.y;
    engine::Pointer::Down(5, at);
    Step();
    Step();
    engine::Pointer::Move(5, at + glm::vec2(dx, 0));
    Step();
    engine::Pointer::Up(5, at + glm::vec2(dx, 0));
    Step();
    return std::remainder(rig->m_RootAngle.y - before, 360.0f);
  };
  rig->CameraMoveSpeed(CameraRootController::kDefaultSpeed);
  const float slow = drag(36);  // 0.05 of the reference width
  // A drag across the full reference width turns the view by twice m_UpAngle at the default speed,
  // so 0.05 of the width gives a tenth of m_UpAngle.
  EXPECT_NEAR(slow, rig->m_UpAngle * 2 * 0.05f, 1e-3f);
  rig->CameraMoveSpeed(2 * CameraRootController::kDefaultSpeed);
  EXPECT_NEAR(drag(36), 2 * slow, 1e-3f);
  EXPECT_EQ(PlayerDataManager::GetInstance().P_playerinfo.m_TouchSen, 100);
}

// With the aim assist on, a drag away from the only visible enemy turns the
// view by what the finger asks; once the finger is up the assist turns the
// view back to the enemy.
TEST_F(BattleWidgetsTest, ADragAwayFromTheAssistsEnemyEndsWhereTheFingerAsks) {
  Settle();
  ASSERT_TRUE(profile().IsAssistAim());
  testing_support::AimRoster roster;
  combat::AimTargets::Instance().roster = &roster;
  engine::Object* cam = engine::Object::FindByName("Main Camera");
  // Yaw in degrees from the camera's own forward vector, not from the rig, so it includes whatever
  // the assist adds. Looking along +z gives 0 and along +x gives 90.
  auto viewYaw = [&] {
    const glm::vec3 f = cam->transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  };
  const glm::vec3 eye = cam->transform().position();
  const float yaw0 = viewYaw();
  const glm::vec3 ahead = glm::normalize(glm::vec3(std::sin(glm::radians(yaw0)), 0, std::cos(glm::radians(yaw0))));
  const glm::vec3 side{ahead.z, 0, -ahead.x};
  // Puts the enemy 12 ahead and 2 to the right on the ground plane. At yaw 0, ahead is (0, 0, 1)
  // and side is (1, 0, 0), which places it about 9.5 degrees to the right: far enough off centre
  // to show that the assist really turned the view.
  const glm::vec3 at = glm::vec3(eye.x, 0, eye.z) + ahead * 12.0f + side * 2.0f;
  roster.Add("enemy", at);
  const float enemyYaw = glm::degrees(std::atan2(at.x - eye.x, at.z - eye.z));
  StepFor(1.0);
  ASSERT_NEAR(std::remainder(viewYaw() - enemyYaw, 360.0f), 0, 1.0f) << "the assist aims first";

  auto* rig = R::Ask(EventName::GETCAMARE).get();
  const float perPixel = rig->m_UpAngle * 2 / Joystick::sceenWidth;
  const float dx = -9;  // away from the enemy, a frame at a time
  const int moves = 12;
  // Twelve moves of -9 pixels make -108 pixels in all. The assertion below demands more than 25
  // degrees from them, so the 0.5 degree tolerance later can tell a free drag from one the assist
  // holds back.
  const float asked = perPixel * dx * moves;
  ASSERT_LT(asked, -25);
  const float start = viewYaw();
  glm::vec2 finger{640, 600};
  engine::Pointer::Down(5, finger);
  Step();
  Step();
  for (int i = 0; i < moves; ++i) {
    finger.x += dx;
    engine::Pointer::Move(5, finger);
    Step();
  }
  // Checked with the finger still down. An assist that kept pulling towards the enemy during the
  // drag would leave the view short of the asked angle.
  EXPECT_NEAR(std::remainder(viewYaw() - start, 360.0f), asked, 0.5f);
  EXPECT_TRUE(rig->m_bDraging);
  engine::Pointer::Up(5, finger);
  Step();
  EXPECT_FALSE(rig->m_bDraging);
  StepFor(1.5);
  EXPECT_NEAR(std::remainder(viewYaw() - enemyYaw, 360.0f), 0, 1.0f) << "the assist aims again";
  combat::AimTargets::Instance().roster = nullptr;
}

TEST_F(BattleWidgetsTest, LookingNeedsAPointerDownOnTheDragArea) {
  Settle();
  auto* rig = R::Ask(EventName::GETCAMARE).get();
  auto* drag = Widget<Joystick>();
  const float before = rig->m_RootAngle.y;
  // A finger that went down on the fire button does not look around.
  Press("fireButton");
  Step();
  // The 100 pixels would turn the view plainly if they counted. A drag belongs to the finger that
  // went down on the drag area, so moving a finger in from a button must not start one.
  engine::Pointer::Move(1, Centre("fireButton") + glm::vec2(100, 0));
  Step();
  EXPECT_FALSE(drag->m_bDraging);
  EXPECT_FLOAT_EQ(rig->m_RootAngle.y, before);
  engine::Pointer::Up(1, Centre("fireButton"));
  // A tiny movement is ignored; the down frame itself turns nothing.
  engine::Pointer::Down(2, {640, 600});
  Step();
  EXPECT_TRUE(drag->m_bDraging);
  // Half a pixel is below what the joystick reacts to, so the angle must stay exactly as it was
  // although the drag itself has begun.
  engine::Pointer::Move(2, {640.5f, 600});
  Step();
  EXPECT_FLOAT_EQ(rig->m_RootAngle.y, before);
  engine::Pointer::Up(2, {640.5f, 600});
  Step();
  EXPECT_FALSE(drag->m_bDraging);
  // The HUD can switch touch off.
  combat::Services::Instance().hud->SetTouchEnable(false);
  engine::Pointer::Down(2, {640, 600});
  Step();
  // The same finger and starting point as before, but moved 100 pixels, well past the ignored
  // range. Only the disabled touch can keep the view still here.
  engine::Pointer::Move(2, {740, 600});
  Step();
  EXPECT_FLOAT_EQ(rig->m_RootAngle.y, before);
}

TEST_F(BattleWidgetsTest, ASniperShotThatEmptiesTheMagazineClosesTheScopeThenReloads) {
  Settle();
  Swap();
  ASSERT_EQ(Widget<ChangeWeapon>()->GetCurWeaponType(), kWeaponSnipe);
  auto* reload = Widget<AddBulletButtonPress>();
  Tap("fireButton");  // stands up
  StepFor(0.3);
  reload->setCurrentBullet(1);
  // Drops earlier reload requests, so the checks below see just those that follow the last shot.
  clips_.clear();
  const int fired = Seen("fire");
  Tap("fireButton");
  EXPECT_EQ(Seen("fire"), fired + 1);
  EXPECT_EQ(reload->getCurrentBullet(), 0);
  StepFor(0.3);
  Tap("fireButton");  // within the scope-close wait: nothing
  EXPECT_EQ(Seen("fire"), fired + 1);
  EXPECT_TRUE(clips_.empty());
  // The tap above came about a third of a second after the shot and found no reload yet. This half
  // second brings the total to about 0.83 s, by when the scope-close wait must be over and the
  // common reload requested.
  StepFor(0.5);
  ASSERT_FALSE(clips_.empty());
  EXPECT_EQ(clips_.front(), 0);
}

TEST_F(BattleWidgetsTest, TheMoveButtonsFollowTheSideOfTheRoute) {
  Settle();
  std::vector<std::string> moves;
  R::Register(EventName::LEFTMOVE, EventOwner(this), MethodTag("left"), [&] { moves.push_back("left"); });
  R::Register(EventName::RIGHTMOVE, EventOwner(this), MethodTag("right"), [&] { moves.push_back("right"); });
  // Side 1 leaves only the right button working and side 2 only the left one. Of the four taps two
  // must therefore be refused, which gives "right" and then "left".
  R::Send(EventName::RUNSIDE, 1);  // at the first cover
  Tap("leftDirection");
  Tap("rightDirection");
  R::Send(EventName::RUNSIDE, 2);  // at the last one
  Tap("rightDirection");
  Tap("leftDirection");
  EXPECT_EQ(moves, (std::vector<std::string>{"right", "left"}));
  // Both handlers hold a reference to the local `moves`, so they have to go before the vector
  // does. A move event sent later would otherwise write to a dead object.
  R::Unregister(EventName::LEFTMOVE, EventOwner(this), MethodTag("left"));
  R::Unregister(EventName::RIGHTMOVE, EventOwner(this), MethodTag("right"));
}

class TutorialMagazineTest : public BattleWidgetsTest {
 protected:
  // Set before the scene loads, together with level 1 from SetUp. The test reads the magazines
  // without any further event, so they must be right from the start.
  void Loadout() override { combat::Services::Instance().guideStep = 5; }
};

TEST_F(TutorialMagazineTest, TheFirstLevelsTutorialGivesEveryClass999Bullets) {
  auto* reload = Widget<AddBulletButtonPress>();
  EXPECT_EQ(reload->m_maxBulletArr, (std::array<int, 3>{999, 999, 999}));
  EXPECT_EQ(reload->getCurrentBullet(), 999);
}

TEST_F(BattleWidgetsTest, OutsideTheTutorialMagazinesComeFromTheWeapons) {
  auto* reload = Widget<AddBulletButtonPress>();
  EXPECT_EQ(reload->getCurrentBullet(), static_cast<int>(Held().Weapon_magazine_size()));
}

TEST(SpecialBulletItemTest, FindsTheClipOfAWeaponOrLevelIdAndNoneForOthers) {
  // There is no fixture behind this test, so it points the data files at the test tables itself
  // before the first lookup.
  engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
  struct Case {
    std::int32_t weapon;
    std::int32_t item;
  };
  // Ids come in a four-digit form and in a seven-digit one such as 1201001, and the lookup takes
  // either. Weapon 1102001 and id 0 have no clip: the item id stays 0, which HasItem() reports as
  // false.
  for (const Case& c : {Case{1101, 701}, Case{1201001, 702}, Case{1301, 703}, Case{1102001, 0}, Case{0, 0}}) {
    SpecialBulletItem item;
    item.LoadSpecialBulletItem(c.weapon);
    EXPECT_EQ(item.item_ID, c.item) << c.weapon;
    EXPECT_EQ(item.HasItem(), c.item != 0);
  }
  SpecialBulletItem piercing;
  piercing.LoadSpecialBulletItem(1101001);
  EXPECT_EQ(piercing.item_number, 30);
  EXPECT_FLOAT_EQ(piercing.item_price, 50);
  EXPECT_EQ(piercing.fixed_damage, 20);
}

// ---- special bullets -----------------------------------------------------------------

class SpecialBulletTest : public BattleWidgetsTest {
 protected:
  void SetUp() override {
    BattleWidgetsTest::SetUp();
    special_ = Widget<SpecialBulletButtonPress>();
    // A copy, so item_ keeps the clip's id, price and lot size as they were at set-up whatever the
    // widget does afterwards.
    item_ = special_->m_item;
    ASSERT_TRUE(special_->HasSpecialAmmo());
  }
  // Reads the bag and not the widget's m_BulletClipnum, so the tests can check the one against the
  // other.
  int Clips() { return bag_.items[item_.item_ID]; }
  void WaitReload() { StepFor(Held().Weapon_reload_speed() + 0.5); }
  SpecialBulletButtonPress* special_ = nullptr;
  SpecialBulletItem item_;
};

TEST_F(SpecialBulletTest, AClipIsSelectedReloadedSpentAndTheWidgetFallsBackToCommonBullets) {
  // One clip makes the spending visible: the tap selects it and requests reload 1, and once the
  // reload is over the bag is at 0 and the special magazine full.
  bag_.items[item_.item_ID] = 1;
  R::Send(EventName::UPDATESPECIALBULLET);
  Settle();
  Tap("ReloadSpecialBullet");
  EXPECT_TRUE(special_->GetIsLoadSpecialBullet());
  EXPECT_TRUE(Held().m_IsLoadSpecialBullet);
  EXPECT_EQ(clips_, (std::vector<int>{1}));
  WaitReload();
  EXPECT_EQ(special_->CurBulletnum(), special_->m_MaxBulletnum);
  EXPECT_EQ(Clips(), 0);
  EXPECT_EQ(special_->m_BulletClipnum, 0);
  auto* reload = Widget<AddBulletButtonPress>();
  const int common = reload->getCurrentBullet();
  // Fire the special magazine out: the press stands up, the repeats shoot.
  special_->m_CurBulletnum = 2;
  const int fired = Seen("fire");
  Press("fireButton");
  StepFor(0.1 + 1.0 / 60);
  EXPECT_EQ(Seen("fire"), fired + 1);
  EXPECT_EQ(special_->CurBulletnum(), 1);
  StepFor(1.0 / Held().Weapon_fire_rate());
  Release("fireButton");
  Step();
  // The last special bullet sends no shot and goes back to common bullets.
  EXPECT_EQ(Seen("fire"), fired + 1);
  EXPECT_EQ(special_->CurBulletnum(), 0);
  EXPECT_FALSE(special_->GetIsLoadSpecialBullet());
  EXPECT_FALSE(Held().m_IsLoadSpecialBullet);
  EXPECT_EQ(reload->getCurrentBullet(), common);
  EXPECT_EQ(clips_.back(), 1);  // the delayed special reload of 0 s
}

TEST_F(SpecialBulletTest, SelectingAFullMagazineSpendsNoClip) {
  bag_.items[item_.item_ID] = 2;
  R::Send(EventName::UPDATESPECIALBULLET);
  Settle();
  // A magazine that is already full needs no clip. The tap still selects the special bullets, but
  // both clips stay in the bag.
  special_->m_CurBulletnum = special_->m_MaxBulletnum;
  Tap("ReloadSpecialBullet");
  WaitReload();
  EXPECT_TRUE(special_->GetIsLoadSpecialBullet());
  EXPECT_EQ(Clips(), 2);
  EXPECT_EQ(special_->CurBulletnum(), special_->m_MaxBulletnum);
}

TEST_F(SpecialBulletTest, WithNothingLeftAClipIsBoughtOnceAtItsPrice) {
  struct Case {
    bool confirm;
    std::int32_t gold;
    std::int32_t goldAfter;
    int clipsAfter;
    std::vector<std::int32_t> popups;
  };
  const auto price = static_cast<std::int32_t>(item_.item_price);
  // In order: bought at once, too poor, and asked first. At a price of 50 and a lot of 30, 1000
  // gold becomes 950 with 30 clips, while 49 gold buys nothing and opens pop-up 13. With the
  // confirmation on, pop-up 20 opens and neither gold nor clips change.
  for (const Case& c : {Case{false, 1000, 1000 - price, item_.item_number, {}},
                        Case{false, price - 1, price - 1, 0, {13}},
                        Case{true, 1000, 1000, 0, {20}}}) {
    SCOPED_TRACE(c.gold);
    // The cases share one scene, so each starts with no clips, a widget that knows it, an empty
    // pop-up log and its own gold.
    bag_.items[item_.item_ID] = 0;
    R::Send(EventName::UPDATESPECIALBULLET);
    popups_.opened.clear();
    profile().SetIsPopBuyUI(c.confirm);
    SetGold(c.gold);
    Tap("ReloadSpecialBullet");
    EXPECT_EQ(profile().GoldMoney(), c.goldAfter);
    EXPECT_EQ(Clips(), c.clipsAfter);
    EXPECT_EQ(popups_.opened, c.popups);
  }
  // The purchase pop-up charged and granted the lot and announces it: the
  // button shows the clips and grants nothing more.
  bag_.items[item_.item_ID] = item_.item_number;
  bag_.grants.clear();
  R::Send(EventName::BUYSPECIALBULLET);
  EXPECT_EQ(Clips(), item_.item_number);
  EXPECT_TRUE(bag_.grants.empty());
  EXPECT_EQ(special_->m_BulletClipnum, item_.item_number);
}

TEST_F(SpecialBulletTest, AnUntouchedMagazineGivesItsClipBackAtTheEnd) {
  bag_.items[item_.item_ID] = 1;
  R::Send(EventName::UPDATESPECIALBULLET);
  Settle();
  Tap("ReloadSpecialBullet");
  WaitReload();
  ASSERT_EQ(Clips(), 0);
  // The clip left the bag at the reload, but no bullet of it was fired, so it goes back when the
  // battle ends. The magazine is emptied along with it, which is why a second GAMEOVER finds
  // nothing to return.
  R::Send(EventName::GAMEOVER);
  EXPECT_EQ(Clips(), 1);
  EXPECT_EQ(special_->CurBulletnum(), 0);
  R::Send(EventName::GAMEOVER);  // only once
  EXPECT_EQ(Clips(), 1);
}

class NoSpecialAmmoTest : public BattleWidgetsTest {
 protected:
  void Loadout() override { profile().P_weaponData[0].m_weaponID = 1102001; }  // no special clip item
};

TEST_F(NoSpecialAmmoTest, AWeaponWithoutSpecialAmmunitionShowsNoButtonAndNeverBuysItemZero) {
  auto* special = Widget<SpecialBulletButtonPress>();
  EXPECT_FALSE(special->HasSpecialAmmo());
  EXPECT_FLOAT_EQ(Element("ReloadSpecialBullet")->GetComponent<engine::canvas::Image>()->color.w, 0.0f);
  // With the confirmation off and gold to spare, a purchase would go through at once. Unchanged
  // gold, no grants and no pop-ups after all four routes, the tap, the two direct calls and the
  // event, show that each of them stops when there is no clip item.
  profile().SetIsPopBuyUI(false);
  SetGold(1000);
  Tap("ReloadSpecialBullet");
  special->BuyBullet();
  special->BuyBulletSucess();
  R::Send(EventName::BUYSPECIALBULLET);
  EXPECT_EQ(profile().GoldMoney(), 1000);
  EXPECT_TRUE(bag_.grants.empty());
  EXPECT_TRUE(clips_.empty());
  EXPECT_TRUE(popups_.opened.empty());
}

// ---- medical kit ---------------------------------------------------------------------

TEST_F(BattleWidgetsTest, TheMedicalKitSpendsOneKitAndCoolsDownOnlyWhenItHeals) {
  bag_.items[AddHpButton::kKitItem] = 2;
  R::Send(EventName::PLAYERDATACHANGE);
  Settle();
  auto* kit = Widget<AddHpButton>();
  EXPECT_EQ(kit->m_itemNum, 2);
  // Invulnerable: no heal, the kit is kept and no cooldown starts.
  profile().m_gameState = GameDefine::E_GameState::E_God;
  Tap("addHpButton");
  EXPECT_EQ(bag_.items[AddHpButton::kKitItem], 2);
  EXPECT_FALSE(kit->m_isCoolingTime);
  profile().m_gameState = GameDefine::E_GameState::E_GamePlay;
  // Takes half the current health away, since a heal needs something to restore before the gain
  // can be measured.
  data_->ChangeHp(-data_->Hero_CurHP() / 2);
  const int hurt = data_->Hero_CurHP();
  Tap("addHpButton");
  EXPECT_GT(data_->Hero_CurHP(), hurt);
  EXPECT_EQ(bag_.items[AddHpButton::kKitItem], 1);
  EXPECT_EQ(kit->m_itemNum, 1);
  EXPECT_TRUE(kit->m_isCoolingTime);
  Tap("addHpButton");  // cooling
  EXPECT_EQ(bag_.items[AddHpButton::kKitItem], 1);
  // Outlasts the kit's cooldown with a small margin. The tap before it spent nothing because the
  // cooldown was still running.
  StepFor(3.1);
  EXPECT_FALSE(kit->m_isCoolingTime);
  Tap("addHpButton");
  EXPECT_EQ(bag_.items[AddHpButton::kKitItem], 0);
  StepFor(3.1);
  // None left: a purchase pop-up instead.
  Tap("addHpButton");
  ASSERT_EQ(popups_.opened.size(), 1u);
  EXPECT_TRUE(popups_.opened[0] == 8 || popups_.opened[0] == 29);
}

TEST_F(BattleWidgetsTest, UnlimitedKitsSpendNoneOfTheBag) {
  bag_.items[AddHpButton::kKitItem] = 2;
  profile().m_battlebuffID = AddHpButton::kUnlimitedKitsBuff;
  R::Send(EventName::PLAYERDATACHANGE);
  Settle();
  auto* kit = Widget<AddHpButton>();
  // The shown number comes from the buff and not from the two kits in the bag. Unlike the item
  // buttons, whose 999 counts down as they are used, it stays put after a heal. The cooldown still
  // applies.
  EXPECT_EQ(kit->m_itemNum, AddHpButton::kUnlimitedKits);
  data_->ChangeHp(-data_->Hero_CurHP() / 2);
  Tap("addHpButton");
  EXPECT_TRUE(kit->m_isCoolingTime);
  EXPECT_EQ(bag_.items[AddHpButton::kKitItem], 2);
  EXPECT_EQ(kit->m_itemNum, AddHpButton::kUnlimitedKits);
}

// ---- air strike ---------------------------------------------------------------------------

TEST_F(BattleWidgetsTest, WithoutAStrikeTheButtonOffersThePurchase) {
  Settle();
  Tap("skillButton");
  // With no strike item owned the tap leads to pop-up 21, and RELEASSKILL must not be sent, as
  // that would start the strike.
  EXPECT_EQ(popups_.opened, (std::vector<std::int32_t>{21}));
  EXPECT_EQ(Seen("skill"), 0);
}

TEST_F(BattleWidgetsTest, TheAirStrikeSpendsOneItemAndDropsSixBombsOnTheGrid) {
  bag_.items[901] = 1;
  R::Send(EventName::PLAYSKILLUPDATE);
  Settle();
  struct Drop {
    double time;
    glm::vec3 target;
  };
  std::vector<Drop> drops;
  // The bombs falling at this moment. A bomb enters when m_IsFire turns true and leaves when it
  // turns false, so each fall is noted once at either end, even if a pooled bomb is used again.
  std::set<const AvatarBomb*> falling;
  std::vector<std::pair<double, glm::vec3>> explosions;
  Tap("skillButton");
  EXPECT_EQ(Seen("skill"), 1);
  // Taken right after the tap, because the targets are laid out from where the player stands and
  // faces when the strike is called.
  const glm::vec3 p = police_->transform().position(), f = police_->transform().forward(),
                  r = police_->transform().right();
  for (int frame = 0; frame < 60 * 5; ++frame) {
    for (engine::Object* o : engine::Object::FindAllContaining("AvatarBomb")) {
      auto* bomb = o->GetComponent<AvatarBomb>();
      if (!bomb) continue;
      if (bomb->m_IsFire && !falling.count(bomb)) {
        falling.insert(bomb);
        drops.push_back({engine::Time::time(), bomb->m_target});
        // Bombs start 10 above their target. The check runs once a frame, so one may already have
        // dropped a little: AvatarBombTest has them cover 12 units in 0.6 s, which is about 0.33
        // in a frame and inside the 0.5 allowed.
        EXPECT_NEAR(o->transform().position().y, bomb->m_target.y + 10, 0.5f);
      } else if (!bomb->m_IsFire && falling.count(bomb)) {
        falling.erase(bomb);
        explosions.emplace_back(engine::Time::time(), bomb->m_target);
      }
    }
    Step();
  }
  EXPECT_EQ(bag_.items[901], 0);
  ASSERT_EQ(drops.size(), 6u);
  ASSERT_EQ(explosions.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    // Drops are compared by position in the list, so the bombs must not only hit the six grid
    // points but fall in BombTarget's order.
    const glm::vec3 want = PlaySkills::BombTarget(i, p, f, r);
    EXPECT_LT(glm::length(drops[static_cast<std::size_t>(i)].target - want), 1e-3f) << i;
    if (i > 0) {
      // Bombs follow each other by 0.267 s, about 16 frames, and explode some 0.45 s after they
      // start. The last one ends near 5 x 0.267 + 0.45 = 1.8 s, well within the five seconds
      // watched.
      EXPECT_NEAR(drops[static_cast<std::size_t>(i)].time - drops[static_cast<std::size_t>(i - 1)].time, 0.267, 1.5 / 60);
    }
    EXPECT_NEAR(explosions[static_cast<std::size_t>(i)].first - drops[static_cast<std::size_t>(i)].time, 0.45, 2.0 / 60);
  }
  // Three columns 4 apart across the view, rows 6 and 2 ahead.
  EXPECT_LT(glm::length(PlaySkills::BombTarget(0, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}) - glm::vec3(-4, 0, 6)), 1e-5f);
  // Index 5 is the corner opposite index 0. With forward along +z and right along +x it lies 4 to
  // the right and 2 ahead.
  EXPECT_LT(glm::length(PlaySkills::BombTarget(5, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}) - glm::vec3(4, 0, 2)), 1e-5f);
  // A second call with none left drops nothing.
  R::Send(EventText::SkillAct);
  // Still 0 and not -1: the strike checks the bag before it takes an item.
  EXPECT_EQ(bag_.items[901], 0);
}

TEST(AvatarBombTest, ALongFrameStopsTheBombAtItsTarget) {
  engine::Object* o = engine::Object::Create("AvatarBomb");
  o->transform().SetPosition({0, 10, 0});
  auto* bomb = o->AddComponent<AvatarBomb>();
  // Gives the new component one ordinary frame before the bomb is armed.
  engine::World::Get().StepFrames(1, 1.0 / 60);
  bomb->CreateAvaterBomb(DamageType{}, ItemUseData(), {0, 0, 0});
  // The target is 10 below, so an unchecked step of 12 would carry the bomb to -2. It must stop at
  // 0 and count as finished in that same frame.
  engine::World::Get().StepFrames(1, 0.6);  // 12 units in one frame
  EXPECT_FALSE(bomb->m_IsFire);
  EXPECT_LT(glm::length(o->transform().position()), 1e-4f);
}

// ---- tutorial locks ------------------------------------------------------------------------

class LockedWidgetsTest : public BattleWidgetsTest {
 protected:
  void Lock() override { locks_.locked = {1, 3, 5, 6, 7, 10}; }
};

TEST_F(LockedWidgetsTest, EveryLockedWidgetIgnoresItsTouches) {
  // Kits and items are in stock, so a refused tap can only come from the lock and not from an
  // empty bag.
  bag_.items[AddHpButton::kKitItem] = 2;
  bag_.items[401] = 2;
  bag_.items[402] = 2;
  R::Send(EventName::PLAYERDATACHANGE);
  Settle();
  for (const char* path : {"fireButton", "joystick", "crouchButton", "leftDirection", "rightDirection", "addBulletButton",
                           "addHpButton", "itemManager/item_1", "itemManager/item_2"}) {
    SCOPED_TRACE(path);
    auto* widget = Element(path)->GetComponent<BattleWidget>();
    ASSERT_NE(widget, nullptr);
    EXPECT_FALSE(widget->m_isShowButton);
  }
  EXPECT_FALSE(Element("skillButton")->activeSelf());
  const std::size_t crouchesBefore = crouches_.size();
  // Three bullets leave the magazine short of full. The reload button would otherwise ignore the
  // tap for a reason that has nothing to do with the lock.
  Widget<AddBulletButtonPress>()->setCurrentBullet(3);
  for (const char* path : {"fireButton", "crouchButton", "addBulletButton", "addHpButton", "itemManager/item_2"}) Tap(path);
  EXPECT_EQ(Seen("fire"), 0);
  EXPECT_TRUE(clips_.empty());
  EXPECT_EQ(bag_.items[AddHpButton::kKitItem], 2);
  EXPECT_EQ(bag_.items[401], 2);
  EXPECT_FALSE(Widget<ThrowGrenades>()->GetIsCatchGrenades());
  EXPECT_EQ(crouches_.size(), crouchesBefore);
  // Unlocked by the tutorial, the fire button shoots.
  Widget<FireButtonPress>()->SetButtonStatus(true);
  // Tells the widget that the player is standing. Otherwise the first press on the fire button
  // would ask to stand up instead of shooting, and the check below would see no shot.
  Widget<CrouchButtonPress>()->setCrouchStatus(false);
  Tap("fireButton");
  EXPECT_EQ(Seen("fire"), 1);
}

TEST_F(SpecialBulletTest, ABoughtClipShowsItsCostRisingAndFading) {
  profile().SetIsPopBuyUI(false);
  bag_.items[item_.item_ID] = 0;
  R::Send(EventName::UPDATESPECIALBULLET);
  SetGold(1000);
  engine::Object* cost = Element("CostText");
  ASSERT_NE(cost, nullptr);
  auto* text = cost->GetComponent<engine::canvas::Text>();
  auto* rect = cost->GetComponent<engine::canvas::RectTransform>();
  // The label's resting place, which all heights below are measured from. After half a second it
  // must be more than 20 higher and partly faded. By 1.1 s the rise has reached kCostRise and the
  // text is invisible.
  const glm::vec2 start = rect->anchoredPosition;
  Tap("ReloadSpecialBullet");
  ASSERT_EQ(Clips(), item_.item_number);
  EXPECT_EQ(text->text, "-" + std::to_string(static_cast<int>(item_.item_price)));
  EXPECT_EQ(glm::vec3(text->color), glm::vec3(0, 1, 0));
  EXPECT_GT(text->color.w, 0.9f);
  StepFor(0.5);
  EXPECT_GT(rect->anchoredPosition.y, start.y + 20);
  EXPECT_LT(text->color.w, 0.9f);
  StepFor(0.6);
  EXPECT_NEAR(rect->anchoredPosition.y, start.y + SpecialBulletButtonPress::kCostRise, 1e-3);
  EXPECT_FLOAT_EQ(text->color.w, 0);
  // A second purchase starts again from the start position, fully shown.
  bag_.items[item_.item_ID] = 0;
  R::Send(EventName::UPDATESPECIALBULLET);
  Tap("ReloadSpecialBullet");
  // One frame of the new rise has passed, hence a range and not the exact start. Carrying on from
  // the old end position would fail this.
  EXPECT_LT(rect->anchoredPosition.y, start.y + 10);
  EXPECT_GT(text->color.w, 0.9f);
}

// ---- grenade and rocket buttons ------------------------------------------------------

class Counting final : public combat::BattleStatistics {
 public:
  void setOnlyUseWeapon(bool) override {}
  void addRPGCount(std::int32_t n) override { rockets += n; }
  void addGreanadeCount(std::int32_t n) override { grenades += n; }
  // Sums of the reported amounts, so a single call that reports 2 would show up as 2.
  int rockets = 0;
  int grenades = 0;
};

class ItemButtonsTest : public BattleWidgetsTest {
 protected:
  void SetUp() override {
    BattleWidgetsTest::SetUp();
    // Set once the scene is up, so the buttons have to look the statistics up when an item is
    // used. The pointer leads to a member of this fixture, and TearDown clears it before the base
    // class takes the battle down.
    combat::Services::Instance().statistics = &stats_;
    R::Register(EventName::GRENADE_AIM, EventOwner(this), MethodTag("gaim"), [this] { log_.push_back("grenadeAim"); });
    R::Register(EventName::RPG_AIM, EventOwner(this), MethodTag("raim"), [this] { log_.push_back("rpgAim"); });
    R::Register(EventName::GRENADE_FIRE, EventOwner(this), MethodTag("gfire"),
                [this](const glm::vec3&) { log_.push_back("grenadeFire"); });
    // Three of each replace whatever Loadout() put in the bag. UnlimitedItemsTest depends on that
    // order: its buttons read the bag while the scene loads and must not follow this refill.
    bag_.items[ThrowGrenades::kGrenadeItem] = 3;
    bag_.items[ThrowGrenades::kRocketItem] = 3;
    R::Send(EventName::PLAYERDATACHANGE);
    Settle();
    // Both buttons carry the same component type, so they are fetched by path: item_2 is the
    // grenade and item_1 the rocket.
    grenade_ = Element("itemManager/item_2")->GetComponent<ThrowGrenades>();
    rocket_ = Element("itemManager/item_1")->GetComponent<ThrowGrenades>();
  }
  void TearDown() override {
    combat::Services::Instance().statistics = nullptr;
    BattleWidgetsTest::TearDown();
  }
  float Fill(const std::string& path) const { return Element(path)->GetComponent<engine::canvas::Image>()->fillAmount; }
  std::string Shown(const std::string& button) const {
    return Element(button + "/Text")->GetComponent<engine::canvas::Text>()->text;
  }
  static int UsedToday() {
    return SaveManager::Instance().loadDailyDataByType(static_cast<int>(GameDefine::DailyDataType::e_useItem));
  }
  // Takes two touches: the first brings the rocket out and the second fires it. Up to 60 frames go
  // by in between, because the second one counts as a shot only after the controller has confirmed
  // that the rocket is in hand.
  void FireRocket() {
    Tap("itemManager/item_1");
    for (int i = 0; i < 60 && !rocket_->GetIsCatchGrenades(); ++i) Step();
    ASSERT_TRUE(rocket_->GetIsCatchGrenades());
    Tap("itemManager/item_1");
    WaitThrown(rocket_);
  }
  void ThrowGrenade() {
    TakeGrenade();
    Tap("itemManager/item_2");
    WaitThrown(grenade_);
    StepFor(1.5);  // spent when it leaves the hand
  }
  // Takes the grenade out and waits until the controller confirms.
  void TakeGrenade() {
    Tap("itemManager/item_2");
    for (int i = 0; i < 60 && !grenade_->GetIsCatchGrenades(); ++i) Step();
    ASSERT_TRUE(grenade_->GetIsCatchGrenades());
  }
  // The button lets go of its item when the controller reports the throw, not at the touch. The
  // loop allows two seconds for that.
  void WaitThrown(ThrowGrenades* item) {
    for (int i = 0; i < 120 && item->GetIsCatchGrenades(); ++i) Step();
    ASSERT_FALSE(item->GetIsCatchGrenades());
  }
  static constexpr const char* kHoldBar = ThrowGrenades::kHoldBar;
  Counting stats_;
  ThrowGrenades* grenade_ = nullptr;
  ThrowGrenades* rocket_ = nullptr;
};

TEST_F(ItemButtonsTest, AHeldGrenadeShowsMarkerArcAndHoldBarAndASecondTouchThrowsIt) {
  TakeGrenade();
  engine::Object* marker = grenade_->m_warningEffect.get();
  ASSERT_NE(marker, nullptr);
  // The marker lies where the player aims and shows only while that point is on the floor, so its
  // visibility is compared with the answer to ISFLOOR and not with a fixed value.
  EXPECT_EQ(marker->transform().position(), glm::vec3(R::Ask(EventName::GETSIGHTPOINT)));
  EXPECT_EQ(marker->activeSelf(), R::Ask(EventName::ISFLOOR));
  ASSERT_NE(grenade_->m_line.get(), nullptr);
  EXPECT_NE(R::Ask(EventName::GETBEZIER), nullptr);
  // Not exactly 1, because the bar has been draining since the grenade was confirmed in hand.
  EXPECT_GT(Fill(kHoldBar), 0.8f);
  EXPECT_FALSE(Element("Crosshair/CrouchCrosshair/crossHairImage")->activeSelf());
  EXPECT_TRUE(Element("Crosshair/FireCrosshair/CrosshairImage")->activeSelf());
  StepFor(0.5);
  // The bar empties evenly over the hold time. With two seconds, half a second plus the frame
  // already gone leaves 1 - 0.517 / 2, or about 0.74.
  EXPECT_NEAR(Fill(kHoldBar), 1 - (0.5f + 1.0f / 60) / ThrowGrenades::kHoldTime, 0.03f);
  EXPECT_EQ(Seen("grenadeFire"), 0);
  Tap("itemManager/item_2");
  EXPECT_EQ(Seen("grenadeFire"), 1);
  WaitThrown(grenade_);
  EXPECT_EQ(stats_.grenades, 1);
  EXPECT_EQ(stats_.rockets, 0);
  EXPECT_EQ(grenade_->m_line.get(), nullptr);
  EXPECT_FLOAT_EQ(Fill(kHoldBar), 0);
  EXPECT_TRUE(grenade_->m_isCoolingTime);
  EXPECT_GT(Fill("itemManager/item_2/item_progress"), 0.9f);
  EXPECT_TRUE(Element("Crosshair/CrouchCrosshair/crossHairImage")->activeSelf());
  EXPECT_FALSE(Element("Crosshair/FireCrosshair/CrosshairImage")->activeSelf());
  StepFor(1.5);
  EXPECT_EQ(bag_.items[ThrowGrenades::kGrenadeItem], 2);  // spent when it left the hand
  // Half of the three-second cooldown is over after 1.5 s, so the cover over the button has shrunk
  // to about half.
  EXPECT_NEAR(Fill("itemManager/item_2/item_progress"), 0.5f, 0.1f);
}

TEST_F(ItemButtonsTest, TheCoolDownRefusesTouchesForThreeSeconds) {
  TakeGrenade();
  Tap("itemManager/item_2");
  WaitThrown(grenade_);
  const int aims = Seen("grenadeAim");
  // Two seconds are still inside the cooldown, so the tap must neither take out a grenade nor
  // throw one. With the frame of that tap and the further 1.2 s the total is about 3.2 s, just
  // past the end.
  StepFor(2);
  Tap("itemManager/item_2");
  EXPECT_EQ(Seen("grenadeAim"), aims);
  EXPECT_EQ(Seen("grenadeFire"), 1);
  StepFor(1.2);
  EXPECT_FALSE(grenade_->m_isCoolingTime);
  EXPECT_FLOAT_EQ(Fill("itemManager/item_2/item_progress"), 0);
  Tap("itemManager/item_2");
  EXPECT_EQ(Seen("grenadeAim"), aims + 1);
}

TEST_F(ItemButtonsTest, AGrenadeHeldForTwoSecondsGoesOffByItself) {
  TakeGrenade();
  // Stops 0.1 s short of the limit to show that nothing goes off early. The next 0.2 s cross it.
  StepFor(ThrowGrenades::kHoldTime - 0.1);
  EXPECT_EQ(Seen("grenadeFire"), 0);
  StepFor(0.2);
  // More than one throw request is accepted here. What has to be exactly one is the grenade
  // counted in the statistics.
  EXPECT_GE(Seen("grenadeFire"), 1);
  WaitThrown(grenade_);
  EXPECT_EQ(stats_.grenades, 1);
}

TEST_F(ItemButtonsTest, ARocketCountsAndIsSpentWhenFired) {
  Tap("itemManager/item_1");
  for (int i = 0; i < 60 && !rocket_->GetIsCatchGrenades(); ++i) Step();
  ASSERT_TRUE(rocket_->GetIsCatchGrenades());
  EXPECT_NE(rocket_->m_warningEffect.get(), nullptr);
  EXPECT_EQ(rocket_->m_line.get(), nullptr);  // no arc for the rocket
  Tap("itemManager/item_1");
  WaitThrown(rocket_);
  EXPECT_EQ(stats_.rockets, 1);
  EXPECT_EQ(stats_.grenades, 0);
  // The rocket leaves the bag as soon as it is fired, so this needs no extra 1.5 s as the grenade
  // does. The cooldown also belongs to the one button: the grenade stays ready.
  EXPECT_EQ(bag_.items[ThrowGrenades::kRocketItem], 2);
  EXPECT_TRUE(rocket_->m_isCoolingTime);
  EXPECT_FALSE(grenade_->m_isCoolingTime);
}

TEST_F(ItemButtonsTest, GivingUpTheGrenadeHidesTheMarkerAndCountsNothing) {
  TakeGrenade();
  // Puts the grenade away without a throw. The marker is hidden but still exists, while the arc is
  // gone, and neither the bag, the statistics nor the cooldown may be touched.
  R::Send(EventName::GRENADE_GIVEUP);
  EXPECT_FALSE(grenade_->GetIsCatchGrenades());
  EXPECT_FALSE(grenade_->m_isCoolingTime);
  EXPECT_FALSE(grenade_->m_warningEffect->activeSelf());
  EXPECT_EQ(grenade_->m_line.get(), nullptr);
  EXPECT_FLOAT_EQ(Fill(kHoldBar), 0);
  EXPECT_TRUE(Element("Crosshair/CrouchCrosshair/crossHairImage")->activeSelf());
  EXPECT_EQ(stats_.grenades, 0);
  EXPECT_EQ(bag_.items[ThrowGrenades::kGrenadeItem], 3);
}

TEST_F(ItemButtonsTest, WithNoneLeftATouchOffersTheItem) {
  bag_.items[ThrowGrenades::kGrenadeItem] = 0;
  R::Send(EventName::PLAYERDATACHANGE);
  Tap("itemManager/item_2");
  EXPECT_EQ(popups_.opened, std::vector<std::int32_t>{8});
  EXPECT_EQ(Seen("grenadeAim"), 0);
}

TEST_F(ItemButtonsTest, EachButtonShowsItsCountAndEverySpentItemIsCountedForTheDay) {
  EXPECT_EQ(Shown("itemManager/item_1"), "3");
  EXPECT_EQ(Shown("itemManager/item_2"), "3");
  EXPECT_EQ(UsedToday(), 0);
  ThrowGrenade();
  EXPECT_EQ(bag_.items[ThrowGrenades::kGrenadeItem], 2);
  EXPECT_EQ(Shown("itemManager/item_2"), "2");  // once, though the bag's notice came first
  // The spent grenade reaches the button twice, through its own throw and through the bag's
  // notice. The count must go from 3 to 2 and not to 1.
  EXPECT_EQ(grenade_->m_itemNum2, 2);
  EXPECT_EQ(UsedToday(), 1);
  StepFor(3.1);
  FireRocket();
  EXPECT_EQ(Shown("itemManager/item_1"), "2");
  EXPECT_EQ(UsedToday(), 2);
  // The bag's notice re-reads both counts.
  bag_.items[ThrowGrenades::kRocketItem] = 7;
  R::Send(EventName::PLAYERDATACHANGE);
  EXPECT_EQ(Shown("itemManager/item_1"), "7");
  EXPECT_EQ(Shown("itemManager/item_2"), "2");
}

TEST_F(BattleWidgetsTest, AHealFromTheBagIsCountedForTheDay) {
  bag_.items[AddHpButton::kKitItem] = 1;
  R::Send(EventName::PLAYERDATACHANGE);
  Settle();
  data_->ChangeHp(-data_->Hero_CurHP() / 2);
  Tap("addHpButton");
  EXPECT_EQ(bag_.items[AddHpButton::kKitItem], 0);
  // The heal adds one to the same daily tally that grenades and rockets add to.
  EXPECT_EQ(SaveManager::Instance().loadDailyDataByType(static_cast<int>(GameDefine::DailyDataType::e_useItem)), 1);
  EXPECT_EQ(Element("addHpButton/Text")->GetComponent<engine::canvas::Text>()->text, "0");
}

// A battle under an unlimited-item buff, with this bag at set-up.
struct BuffCase {
  std::int32_t buff;
  // Kept as text because it is compared with the label. The test turns it into a number when it
  // needs the count after one use.
  const char* rocketsShown;
  const char* grenadesShown;
};

class UnlimitedItemsTest : public ItemButtonsTest, public testing::WithParamInterface<BuffCase> {
 protected:
  // Two rockets and no grenades are in the bag as the scene loads. The button without a buff keeps
  // showing that number, and the other one shows 999.
  void Loadout() override {
    profile().m_battlebuffID = GetParam().buff;
    bag_.items[ThrowGrenades::kRocketItem] = 2;
    bag_.items[ThrowGrenades::kGrenadeItem] = 0;
  }
};

TEST_P(UnlimitedItemsTest, ItsItemShows999AndNothingIsTakenFromTheBag) {
  const BuffCase& c = GetParam();
  // The bag's later notices (the fixture's refill among them) change no count.
  EXPECT_EQ(Shown("itemManager/item_1"), c.rocketsShown);
  EXPECT_EQ(Shown("itemManager/item_2"), c.grenadesShown);
  // Changes both counts behind the buttons' backs. The labels must keep the numbers of the
  // battle's start, and the bag must still hold one of each at the end.
  bag_.items[ThrowGrenades::kRocketItem] = 1;
  bag_.items[ThrowGrenades::kGrenadeItem] = 1;
  R::Send(EventName::PLAYERDATACHANGE);
  EXPECT_EQ(Shown("itemManager/item_1"), c.rocketsShown);
  const std::size_t grants = bag_.grants.size();
  const int rockets = std::stoi(c.rocketsShown), grenades = std::stoi(c.grenadesShown);
  // Under the grenade buff a throw takes the label from 999 to 998. Under the rocket buff there
  // are no grenades at all, so the touch offers the item instead, although the bag now holds one.
  if (grenades > 0) {
    ThrowGrenade();
    EXPECT_EQ(Shown("itemManager/item_2"), std::to_string(grenades - 1));
  } else {
    Tap("itemManager/item_2");
    EXPECT_EQ(popups_.opened, std::vector<std::int32_t>{8});
  }
  StepFor(3.1);
  FireRocket();
  EXPECT_EQ(Shown("itemManager/item_1"), std::to_string(rockets - 1));
  // Using items under a buff sends no grant, so neither item is taken from the bag, not even the
  // one without the buff, and the daily tally stays at 0.
  EXPECT_EQ(bag_.grants.size(), grants);
  EXPECT_EQ(bag_.items[ThrowGrenades::kRocketItem], 1);
  EXPECT_EQ(bag_.items[ThrowGrenades::kGrenadeItem], 1);
  EXPECT_EQ(UsedToday(), 0);
}

INSTANTIATE_TEST_SUITE_P(Buffs, UnlimitedItemsTest,
                         testing::Values(BuffCase{ThrowGrenades::kUnlimitedGrenadesBuff, "2", "999"},
                                         BuffCase{ThrowGrenades::kUnlimitedRocketsBuff, "999", "0"}));

// ---- locking by the tutorial -------------------------------------------------------------

TEST_F(BattleWidgetsTest, ALockedWidgetHidesItsPicturesAndUnlockedShowsThemAsBefore) {
  bag_.items[ThrowGrenades::kGrenadeItem] = 2;
  R::Send(EventName::PLAYERDATACHANGE);
  Settle();
  struct Case {
    const char* path;
    std::vector<const char*> parts;  // children that hide and show with it
    bool button;                     // the engine button follows the lock
  } cases[] = {
      {"fireButton", {}, false},
      {"joystick", {"joystickImage"}, false},
      {"crouchButton", {}, true},
      {"leftDirection", {}, true},
      {"rightDirection", {}, true},
      {"addBulletButton", {}, true},
      {"addHpButton", {"Image"}, true},
      {"wp_change", {"wp_change_1", "wp_change_2", "weapon_1", "weapon_2"}, false},
      {"itemManager/item_1", {"Image", "item_progress", "Text"}, true},
      {"itemManager/item_2", {"Image", "item_progress", "Text"}, true},
  };
  // Reads the alpha of a picture or, failing that, of a label. Each child listed in the table must
  // carry one of the two, since the second lookup is used without a check.
  auto alpha = [](engine::Object* o) {
    if (auto* i = o->GetComponent<engine::canvas::Image>()) return i->color.w;
    return o->GetComponent<engine::canvas::Text>()->color.w;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    engine::Object* o = Element(c.path);
    auto* widget = o->GetComponent<BattleWidget>();
    auto* own = o->GetComponent<engine::canvas::Image>();
    auto* button = o->GetComponent<engine::canvas::Button>();
    ASSERT_NE(widget, nullptr);
    // Remembers the whole colour before locking, because shown does not always mean an alpha of 1:
    // the reload button is dimmed to 0.3 while its magazine is full and has to come back that way.
    const glm::vec4 look = own ? own->color : glm::vec4(0);
    widget->SetButtonStatus(false);
    EXPECT_FALSE(widget->m_isShowButton);
    if (own) { EXPECT_FLOAT_EQ(own->color.w, 0); }
    for (const char* part : c.parts) EXPECT_FLOAT_EQ(alpha(o->FindChild(part)), 0) << part;
    if (c.button) { EXPECT_FALSE(button->interactable); }
    widget->SetButtonStatus(true);
    EXPECT_TRUE(widget->m_isShowButton);
    if (own) { EXPECT_EQ(own->color, look); }
    for (const char* part : c.parts) EXPECT_FLOAT_EQ(alpha(o->FindChild(part)), 1) << part;
    if (c.button) { EXPECT_TRUE(button->interactable); }
  }
  // Locked, the item button refuses its touch; unlocked, it takes the grenade out.
  auto* grenade = Element("itemManager/item_2")->GetComponent<ThrowGrenades>();
  grenade->SetButtonStatus(false);
  Tap("itemManager/item_2");
  StepFor(0.5);
  EXPECT_FALSE(grenade->GetIsCatchGrenades());
  grenade->SetButtonStatus(true);
  Tap("itemManager/item_2");
  for (int i = 0; i < 60 && !grenade->GetIsCatchGrenades(); ++i) Step();
  EXPECT_TRUE(grenade->GetIsCatchGrenades());
}

}  // namespace
