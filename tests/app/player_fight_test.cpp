// The player's fight in the shipped game: what the controls send acts, and
// the looks of the fight (the laser sights, the hurt overlay, the effects on
// the player) show where a player sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <iostream>
#include <string>
#include <vector>

#include "app/battle_road.h"
#include "combat/player/player_data.h"
#include "combat/player/role_controller.h"
#include "combat/player/role_effects.h"
#include "combat/shooting/shooting.h"
#include "enemies/enemy_born_manager.h"
#include "enemies/enemy_model.h"
#include "engine/audio.h"
#include "engine/canvas_ui.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "framework/data/game_define.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "profile/player_data_manager.h"

namespace {

using R = GlobalEventRegistry;

class PlayerFight : public app_test::BattleRoad {
 protected:
  ~PlayerFight() override {
    if (HasFailure())
      for (const auto& e : log_.entries()) std::cerr << "log: " << e.text << "\n";
  }
  // The battle of `level` after the tutorial, from the moment the player has
  // settled at the first cover.
  void Fight(int level) {
    engine::Prefs::SetInt("ShootGuideId", 888);
    StartBattle(level);
    for (int f = 0; f < 60 * 30 && !Settled(); ++f) Step();
    ASSERT_TRUE(Settled());
  }
  bool Settled() {
    RoleController* role = Police() ? Police()->GetComponent<RoleController>() : nullptr;
    return role && !role->m_IsFirstTarget && role->m_IsReachEnd && !R::Ask(EventName::RUNSTATE);
  }
  static std::vector<LaserScope*> Beams(engine::Object* under) {
    return under ? under->GetComponentsInChildren<LaserScope>(true) : std::vector<LaserScope*>{};
  }
  size_t Logged(std::string_view text) const {
    return log_.Count(engine::LogType::Warning, text) + log_.Count(engine::LogType::Error, text);
  }

  engine::LogCapture log_;
};

// Two shots asked in one frame (a fast fire button at a low frame rate) are
// two shots, in two frames.
TEST_F(PlayerFight, TwoFireEventsInOneFrameFireTwoShots) {
  Fight(2);
  Shoot* gun = engine::Object::FindByName("Main Camera")->GetComponent<Shoot>();
  ASSERT_NE(gun, nullptr);
  const auto before = gun->m_shootCount;
  R::Send(EventName::FIRE);
  R::Send(EventName::FIRE);
  Step();
  EXPECT_EQ(gun->m_shootCount - before, 1);
  Step();
  EXPECT_EQ(gun->m_shootCount - before, 2);
  Step();
  EXPECT_EQ(gun->m_shootCount - before, 2);
}

// The enemies' guns carry their laser sights: the beams are made from the
// shipped templates and the lines are drawn along the guns.
TEST_F(PlayerFight, TheEnemiesGunsDrawTheirLaserSights) {
  Fight(2);
  EnemyBornManager* spawner = EnemyBornManager::instance();
  ASSERT_NE(spawner, nullptr);
  size_t beams = 0;
  bool drawn = false;
  for (int f = 0; f < 60 * 60 && !drawn; ++f) {
    Step();
    beams = 0;
    for (auto& h : spawner->m_enemys)
      if (EnemyModel* m = h.get())
        for (LaserScope* beam : Beams(m->object())) {
          ++beams;
          drawn = drawn || (beam->LineOn() && beam->m_length > 0 && beam->object()->activeInHierarchy());
        }
  }
  EXPECT_GT(beams, 0u);
  EXPECT_TRUE(drawn);
  EXPECT_EQ(Logged("effect/Laser"), 0u);
  EXPECT_EQ(Logged("laser"), 0u);
}

// The kill camera's bullet is heard when it leaves the muzzle, the victory
// when the player celebrates.
TEST_F(PlayerFight, TheKillCameraAndTheVictoryAreHeard) {
  Fight(2);
  engine::Object* cam = engine::Object::FindByName("Main Camera");
  ASSERT_NE(cam, nullptr);
  const size_t flights = engine::AudioOutput::CountOf("fight_bullet_fly");
  R::Send(EventName::BULLETTARGET, std::any(cam->transform().position() + cam->transform().forward() * 10.0f));
  R::Send(EventName::LASTBULLET);
  EXPECT_EQ(engine::AudioOutput::CountOf("fight_bullet_fly") - flights, 1u);
  const size_t cheers = engine::AudioOutput::CountOf("fight_yes");
  R::Send(EventName::GAMESUCESS);
  EXPECT_EQ(engine::AudioOutput::CountOf("fight_yes") - cheers, 1u);
  EXPECT_EQ(Logged("sound not"), 0u);
  EXPECT_EQ(Logged("clip is null"), 0u);
}

// ---- the player's template ------------------------------------------------------------

// The player as the battle scenes place it: the shipped template in a scene
// of its own, over the profile of a started game.
class PlayerTemplate : public PlayerFight {
 protected:
  void Place() {
    ToHall();
    if (!HasFatalFailure()) Put();
  }
  // Into the scene, from the hall.
  void Put() {
    ASSERT_TRUE(engine::SceneManager::LoadScene("PlayScene_Base"));
    log_.Clear();
    ASSERT_NE(engine::Resources::Instantiate("prefabs/Player"), nullptr);
    for (int f = 0; f < 3; ++f) Step();
    ASSERT_NE(Police(), nullptr);
  }
  engine::Object* Slot() const { return Police()->object()->Find("LaserOwer"); }
};

struct HeldCase {
  const char* name;
  int slot;             // its class
  std::int32_t weapon;  // the one weapon record
  std::size_t beams;
};

class PlayerLaser : public PlayerTemplate, public testing::WithParamInterface<HeldCase> {};

// The laser slot is there whatever the gun; a machine gun gets its fan of
// nine steady beams, drawn along the gun.
TEST_P(PlayerLaser, TheSlotCarriesTheMachineGunsBeams) {
  ToHall();
  auto& profile = PlayerDataManager::GetInstance();
  profile.P_weaponData = {};
  profile.P_weaponData[static_cast<std::size_t>(GetParam().slot)].m_weaponID = GetParam().weapon;
  Put();
  EXPECT_EQ(Logged("slot is null"), 0u);
  EXPECT_EQ(Logged("when create laser"), 0u);
  ASSERT_NE(Slot(), nullptr);
  const std::vector<LaserScope*> beams = Beams(Slot());
  ASSERT_EQ(beams.size(), GetParam().beams);
  for (LaserScope* beam : beams) {
    EXPECT_TRUE(beam->LineOn());
    EXPECT_GT(beam->m_length, 0);
  }
  EXPECT_EQ(Logged("effect/laser1"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Guns, PlayerLaser,
                         testing::Values(HeldCase{"Carbine", 0, 1101001, 0}, HeldCase{"MachineGun", 2, 1301001, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTemplate, TheHurtOverlayFlashesOnAHitAndPulsesWhileHealthIsLow) {
  Place();
  auto* overlay = Police()->object()->parent()->Find("hurtOverlay");
  ASSERT_NE(overlay, nullptr);
  ASSERT_NE(overlay->GetComponent<PlayerHurtEffect>(), nullptr);
  auto* image = overlay->GetComponent<engine::canvas::Image>();
  ASSERT_NE(image, nullptr);
  auto alphas = [&](double seconds) {
    std::vector<float> seen;
    for (int f = 0; f < seconds * 60; ++f) {
      Step();
      seen.push_back(image->color.w);
    }
    return seen;
  };
  PlayerData* player = Police();
  const int max = player->HeroData1()->GetHeroMaxHP();
  std::vector<float> seen = alphas(0.5);
  EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 0) << "no hit, full health";
  player->ChangeHp(-1);
  EXPECT_EQ(image->color.w, 1) << "a hit flashes";
  alphas(0.6);
  seen = alphas(0.5);
  EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 0) << "the flash is over";
  player->ChangeHp(-(player->Hero_CurHP() - max / 5));  // 20 % left
  seen = alphas(1.0);
  EXPECT_GT(*std::max_element(seen.begin(), seen.end()), 0.9f) << "low health pulses";
  EXPECT_LT(*std::min_element(seen.begin() + 5, seen.end()), 0.1f);
}

TEST_F(PlayerTemplate, TheRoleEffectsShowByKind) {
  Place();
  using E = GameDefine::E_EffectType;
  std::vector<EffectOnRole*> effects = Police()->object()->GetComponentsInChildren<EffectOnRole>(true);
  auto shown = [&](E kind) {
    for (EffectOnRole* e : effects)
      if (e->m_curEffctType == kind) return e->m_effect.get() && e->m_effect.get()->activeSelf();
    ADD_FAILURE() << "no effect of kind " << static_cast<int>(kind);
    return false;
  };
  for (E kind : {E::E_Resurgence, E::E_Vectory, E::E_BulletLine}) EXPECT_FALSE(shown(kind));
  R::Send(EventName::ROLEEFFECT, E::E_Vectory);
  EXPECT_TRUE(shown(E::E_Vectory));
  EXPECT_FALSE(shown(E::E_Resurgence));
  R::Send(EventName::ROLEEFFECT, E::E_Resurgence);
  EXPECT_TRUE(shown(E::E_Resurgence));
}

}  // namespace
