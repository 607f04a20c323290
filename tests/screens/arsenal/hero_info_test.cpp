/*
 * Checks the hero screen: choosing a hero, the model with its gun, the figures shown and the timed
 * idle animation. The model is reached through the mediator's obj(), whose MainModelChange holds
 * the hero models and the one gun that moves between their hands. A choice made by button or
 * Select method ends in the saved character id and a ChangeHero event, while a new weapon is
 * picked up when WEAPONEQUIPCHANGE is sent. StartProfile runs before a screen is opened, because
 * the hero record and the weapon data belong to the profile.
 */
#include <gtest/gtest.h>

#include "arsenal_fixture.h"
#include "engine/layers.h"
#include "engine/prefs.h"
#include "framework/core/tools.h"
#include "profile/hero_data.h"
#include "profile/save_manager.h"
#include "screens/arsenal/hero_info_mediator.h"
#include "screens/arsenal/main_model_change.h"
#include "ui_packages/HeroInfo.h"

using namespace arsenal_test;

namespace {

class HeroInfoTest : public ArsenalTest {
 protected:
  void SetUp() override { StartProfile(); }
  HeroInfoMediator* OpenHero() { return Open<HeroInfoMediator>(UINames::HEROINFO_UI); }
  HeroInfo::UI_HeroInfo* Root(HeroInfoMediator* m) { return dynamic_cast<HeroInfo::UI_HeroInfo*>(m->view()); }
  HeroInfo::UI_Com_infos* Infos(HeroInfoMediator* m) { return Root(m)->m_infoTCom->m_infoCom.get(); }
  // Null while the screen has no model object, so callers assert the result before using it.
  MainModelChange* Model(HeroInfoMediator* m) {
    return m->obj() ? m->obj()->GetComponentInChildren<MainModelChange>(true) : nullptr;
  }
  // The placeholder gun of a hero model.
  engine::Object* Placeholder(MainModelChange* model, int hero) {
    // The index follows the character id: 0 Simon, 1 Lily, 2 Tom. Each model needs its own
    // gun_temp under Hand_R, as the chain does not check for null.
    return model->PlayerList()[static_cast<size_t>(hero)]->FindChild("Hand_R")->FindChild("gun_temp");
  }
};

// The gun sits in the shown hero's hand, in the placeholder's pose, and the
// placeholder is hidden: after the first showing and after each change of hero.
TEST_F(HeroInfoTest, ChoosingAHeroStoresItAndMovesTheGunIntoTheNewHand) {
  auto* m = OpenHero();
  MainModelChange* model = Model(m);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(m->obj()->children().front()->transform().localScale().x, 280);
  EXPECT_EQ(Root(m)->m_heroModel->nativeObject(), m->obj());
  int changes = 0;
  Count(EventText::ChangeHero, "ChangeHero");
  // The rows end on the hero they began with, so the gun goes from hand 0 to 1 to 2 and back, and
  // also has to fit a hand it has left before.
  const struct { void (HeroInfoMediator::*select)(); int hero; const char* name; } cases[] = {
      {&HeroInfoMediator::SelectSimon, 0, "SIMON"},  // already shown: nothing happens
      {&HeroInfoMediator::SelectLily, 1, "LILY"},
      {&HeroInfoMediator::SelectTom, 2, "TOM"},
      {&HeroInfoMediator::SelectSimon, 0, "SIMON"},
  };
  for (const auto& c : cases) {
    engine::Object* gun = model->gun();
    ASSERT_NE(gun, nullptr);
    (m->*c.select)();
    // Only the first row leaves the count alone, being hero 0 with no change so far. The last row
    // is hero 0 again, but by then changes is 2, so it counts and ends at 3.
    if (!(c.hero == 0 && changes == 0)) ++changes;
    EXPECT_EQ(seen_["ChangeHero"], changes) << c.name;
    EXPECT_EQ(SaveManager::Instance().GetCharacterId(), c.hero);
    EXPECT_EQ(engine::Prefs::GetInt("CharacterId"), c.hero);
    EXPECT_EQ(Infos(m)->m_name->text(), c.name);
    EXPECT_EQ(Root(m)->m_herosCom->m_c1->selectedIndex(), c.hero);
    const auto heroes = model->PlayerList();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(heroes[static_cast<size_t>(i)]->activeSelf(), i == c.hero) << c.name;
    engine::Object* temp = Placeholder(model, c.hero);
    EXPECT_EQ(model->gun(), gun) << "the same gun is moved, not reloaded";
    // The gun is a sibling of the placeholder, not its child; below the hidden placeholder it
    // would be hidden as well.
    EXPECT_EQ(gun->parent(), temp->parent()) << c.name;
    EXPECT_FALSE(temp->activeSelf()) << c.name;
    EXPECT_EQ(gun->transform().localPosition(), temp->transform().localPosition());
    EXPECT_EQ(gun->transform().localScale(), temp->transform().localScale());
    EXPECT_EQ(gun->layer(), engine::LayerNames::NameToLayer("UI"));
  }
  EXPECT_EQ(model->triggers.back(), "born");
}

TEST_F(HeroInfoTest, TheClickedButtonsChooseTheHero) {
  auto* m = OpenHero();
  Count(EventText::ChangeHero, "ChangeHero");
  Root(m)->m_herosCom->m_tomCom->SimulateClick();
  EXPECT_EQ(SaveManager::Instance().GetCharacterId(), 2);
  // Tom is already chosen, so this click sends nothing and three clicks give two events.
  Root(m)->m_herosCom->m_tomCom->SimulateClick();
  Root(m)->m_herosCom->m_lilyCom->SimulateClick();
  EXPECT_EQ(SaveManager::Instance().GetCharacterId(), 1);
  EXPECT_EQ(seen_["ChangeHero"], 2);
}

TEST_F(HeroInfoTest, ANewMainWeaponIsLoadedOnceAndReplacesTheOld) {
  auto* m = OpenHero();
  MainModelChange* model = Model(m);
  ASSERT_NE(model->gun(), nullptr);
  const std::string first = model->selectGun;
  engine::Object* old = model->gun();
  GlobalEventRegistry::Send(EventName::WEAPONEQUIPCHANGE);  // the same gun: kept
  EXPECT_EQ(model->gun(), old);
  // Changes the data of the main weapon only; the model follows when the event is sent.
  profile().m_weaponData[0]->LoadDataById("1102001");
  GlobalEventRegistry::Send(EventName::WEAPONEQUIPCHANGE);
  Step(1);
  EXPECT_EQ(model->selectGun, "wpn_model_AK47");
  ASSERT_NE(model->gun(), nullptr);
  EXPECT_NE(model->gun(), old);
  EXPECT_EQ(model->gun()->name(), "wpn_model_AK47");
  EXPECT_EQ(model->gun()->parent(), Placeholder(model, 0)->parent());
  // Guards the test itself: had the first gun been the AK47 already, the new name would prove
  // nothing.
  EXPECT_NE(first, model->selectGun);
}

TEST_F(HeroInfoTest, ShowsTheHeroValuesAndTheCareerRecord) {
  profile().P_gameData.m_KillNum = 120;
  profile().P_gameData.m_HeadShootNum = 33;
  SaveManager::Instance().saveLevelStatus(1, 2);
  SaveManager::Instance().saveLevelStatus(2, 1);
  SaveManager::Instance().saveFailNum();
  auto* m = OpenHero();
  auto* info = Infos(m);
  const HeroData& hero = *profile().m_playerData;
  // Compared with the hero record instead of fixed numbers, so changed tables do not break the
  // test. The crit rate is stored as a fraction: 0.05 would read 5%.
  EXPECT_EQ(info->m_hp->text(), std::to_string(hero.hero_total_HP));
  EXPECT_EQ(info->m_crit->text(), Tools::FormatDecimal(hero.hero_total_crit * 100) + "%");
  EXPECT_EQ(info->m_kills->text(), "120");
  EXPECT_EQ(info->m_headshots->text(), "33");
  EXPECT_EQ(info->m_passlevel->text(), "Chapter1-2");
  EXPECT_EQ(info->m_failres->text(), std::to_string(SaveManager::Instance().loadFailNum()));
  EXPECT_EQ(info->m_name->text(), "SIMON");
}

TEST_F(HeroInfoTest, TheHeroIdlesFirstAfterFiveSecondsThenEveryFifteenToTwentyFive) {
  std::vector<std::string> got;
  GlobalEventRegistry::Register(EventText::SetAniTrigger, EventOwner(this), "idle",
                                [&](std::string s) { got.push_back(s); });
  OpenHero();
  // Opening the screen may send triggers of its own; from here on only the idle ones are
  // collected.
  got.clear();
  // At 60 steps a second this is 4 s, short of the first wait of 5 s; the 2 s after it go past
  // that wait.
  Step(60 * 4);
  EXPECT_TRUE(got.empty());
  Step(60 * 2);
  ASSERT_EQ(got, std::vector<std::string>{"show"});
  Step(60 * 14);
  EXPECT_EQ(got.size(), 1u);
  // The clock now stands at about 32 s. The second idle is due by 5 + 25 = 30 s at the latest and
  // a third not before 5 + 15 + 15 = 35 s, so the count is 2 whatever waits were drawn.
  Step(60 * 12);
  EXPECT_EQ(got.size(), 2u);
}

}  // namespace
