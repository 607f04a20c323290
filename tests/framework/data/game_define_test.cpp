/*
 * Pins the numbers and strings of GameDefine so that an edit to an enum or a table shows up as a
 * failure. It goes from the mapping of events to actions, through the numeric codes and string
 * constants, to the two tables of state names. The last two tests belong together: m_ActionDir
 * gives the state name of an action, and G_ActionArray must list names found there.
 */
#include "framework/data/game_define.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using GD = GameDefine;
using RAT = GameDefine::RoleActionType;
using AE = GameDefine::ActionEvent;

TEST(GameDefineTest, EveryActionEventAsksForTheActionOfTheSameNumber) {
  struct Case {
    AE event;
    RAT action;
  };
  const Case cases[] = {
      {AE::Event_UpEnable, RAT::E_UpEnable},     {AE::Event_UpIdle, RAT::E_UpIdle},
      {AE::Event_Empty, RAT::E_Empty},           {AE::Event_Idle, RAT::E_Idle},
      {AE::Event_Run, RAT::E_Run},               {AE::Event_Fire, RAT::E_Fire},
      {AE::Event_Crouch, RAT::E_Crouch},         {AE::Event_Reload, RAT::E_Reload},
      {AE::Event_Swap, RAT::E_SwapWeapon},       {AE::Event_GrendeAim, RAT::E_GrenadesAim},
      {AE::Event_GrendeFire, RAT::E_GrenadesFire}, {AE::Event_CrouchAim, RAT::E_CrouchAim},
      {AE::Event_Slide, RAT::E_Slide},           {AE::Event_Dead, RAT::E_Dead},
      {AE::Event_RunRight, RAT::E_RunRight},     {AE::Event_RunLeft, RAT::E_RunLeft},
      {AE::Event_CrouchRight, RAT::E_CrouchRight}, {AE::Event_CrouchLeft, RAT::E_CrouchLeft},
      {AE::Event_ReloadRight, RAT::E_ReloadRight}, {AE::Event_ReloadLeft, RAT::E_ReloadLeft},
      {AE::Event_SlideRight, RAT::E_SlideRight}, {AE::Event_SlideLeft, RAT::E_SlideLeft},
      {AE::Event_RPGAim, RAT::E_RPG_Aim},        {AE::Event_RPGFire, RAT::E_RPG_Fire},
      {AE::Event_AvatarSkill, RAT::E_AvatarSkill}, {AE::Event_Victory, RAT::E_Vectory},
  };
  // The pairs are written out because names cannot be matched mechanically: Event_Swap asks for
  // E_SwapWeapon and Event_Victory for E_Vectory.
  for (const Case& c : cases) {
    EXPECT_EQ(GD::ActionFor(c.event), c.action) << static_cast<int>(c.event);
  }
  // These values lie far from the small consecutive codes, so inserting an enumerator elsewhere
  // must not shift them.
  EXPECT_EQ(static_cast<int>(AE::Event_ForceCrouch), 999);
  EXPECT_EQ(static_cast<int>(AE::Event_Reborn), 1001);
  EXPECT_EQ(static_cast<int>(RAT::E_RunForward), 10001);
}

TEST(GameDefineTest, CodesHaveTheirFixedNumbers) {
  // Casting to int lets enumerators of unrelated types share one table. The name is needed in the
  // failure message because numbers repeat; 5 belongs to both ObjectEnergy and E_KNIFE.
  struct Case {
    int actual, expected;
    const char* name;
  };
  const Case cases[] = {
      {static_cast<int>(GD::EN_ObjectType::ObjectDiamond), 1, "ObjectDiamond"},
      {static_cast<int>(GD::EN_ObjectType::ObjectGold), 2, "ObjectGold"},
      {static_cast<int>(GD::EN_ObjectType::ObjectWeapen), 3, "ObjectWeapen"},
      {static_cast<int>(GD::EN_ObjectType::ObjectItem), 4, "ObjectItem"},
      {static_cast<int>(GD::EN_ObjectType::ObjectEnergy), 5, "ObjectEnergy"},
      {static_cast<int>(GD::EN_ObjectType::ObjectVip), 6, "ObjectVip"},
      {static_cast<int>(GD::EN_ObjectType::ObjectMax), 7, "ObjectMax"},
      {static_cast<int>(GD::EN_WPN_TYPE::E_KNIFE), 5, "E_KNIFE"},
      {static_cast<int>(GD::itemIDs::E_LUCKBAG), 1234, "E_LUCKBAG"},
      {static_cast<int>(GD::EN_UnitType::UnitNull), -1, "UnitNull"},
      {static_cast<int>(GD::EN_UnitType::UnitGold), 3, "UnitGold"},
      {static_cast<int>(GD::ConditiopnID::C_NO), -1, "C_NO"},
      {static_cast<int>(GD::ConditiopnID::C_Force), 3, "C_Force"},
      {static_cast<int>(GD::EN_ITEM_TYPE::E_ZOMBIEBOMB), 10, "E_ZOMBIEBOMB"},
      {static_cast<int>(GD::AIActType::Act_RPGFire), 14, "Act_RPGFire"},
      {static_cast<int>(GD::CannonState::S_Die), 7, "S_Die"},
      {static_cast<int>(GD::DailyDataType::e_useItem), 8, "e_useItem"},
      {static_cast<int>(GD::E_GameState::E_GamePlay), 3, "E_GamePlay"},
      {static_cast<int>(GD::E_EffectType::E_BulletLine), 4, "E_BulletLine"},
      {GD::IntAVATARBOMB_ID, 901, "IntAVATARBOMB_ID"},
      {GD::MONEY_UP_LINE, 9999999, "MONEY_UP_LINE"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
  // The strings are compared exactly as spelled, "BG_sucess" included, so correcting a spelling in
  // the definition alone fails here. The digits in a constant's name need not match its value:
  // combo_audio4 holds "combo_9_unstoppable".
  EXPECT_EQ(GD::GRENADE_ID, "401");
  EXPECT_EQ(GD::ActionString, "State");
  EXPECT_EQ(GD::UpActionString, "UpState");
  EXPECT_EQ(GD::BG_success, "BG_sucess");
  EXPECT_EQ(GD::combo_audio4, "combo_9_unstoppable");
  EXPECT_EQ(GD::kill, "kill1");
  EXPECT_EQ(GD::headShot, "head_Shot");
}

TEST(GameDefineTest, ObjectInfoIsAValueRecord) {
  GD::ObjectInfo a{GD::EN_ObjectType::ObjectItem, 401, -1};
  GD::ObjectInfo b = a;
  // Only the copy changes. The two records then differ in this one field, so the inequality below
  // also shows that objectNum takes part in the comparison.
  b.objectNum = 5;
  EXPECT_EQ(a.objectNum, -1);
  EXPECT_NE(a, b);
}

TEST(GameDefineTest, ActionDirHas23RowsAndNoneForFourActions) {
  const auto& dir = GD::m_ActionDir();
  // The 26 actions paired with events above and E_RunForward make 27; less the four missing ones,
  // that is 23.
  EXPECT_EQ(dir.size(), 23u);
  for (RAT missing : {RAT::E_UpEnable, RAT::E_Empty, RAT::E_CrouchAim, RAT::E_AvatarSkill}) {
    EXPECT_EQ(dir.count(missing), 0u) << static_cast<int>(missing);
    // Callers cannot look up these actions with at() without handling std::out_of_range. The cast
    // to void discards the result, since only the exception matters.
    EXPECT_THROW((void)dir.at(missing), std::out_of_range);
  }
  EXPECT_EQ(dir.at(RAT::E_Idle), "StandingAim");
  EXPECT_EQ(dir.at(RAT::E_SwapWeapon), "Sweapweapon");
  EXPECT_EQ(dir.at(RAT::E_RunForward), "run_forward");
  EXPECT_EQ(dir.at(RAT::E_Vectory), "victory");
}

TEST(GameDefineTest, ActionArrayHoldsTwentyNamesInOrder) {
  const auto& arr = GD::G_ActionArray();
  // Positions matter as well as contents, so samples from the start, the middle and the end would
  // reveal an inserted or reordered name.
  EXPECT_EQ(arr[0], "FireTree");
  EXPECT_EQ(arr[1], "StandingAim");
  EXPECT_EQ(arr[13], "aim_stand_RPG_right");
  EXPECT_EQ(arr[19], "ReloadTree");
  // Every name is a state of the action table, and three states are not listed.
  std::set<std::string> names;
  for (const auto& [action, name] : GD::m_ActionDir()) names.insert(name);
  // The set is keyed by std::string, so each name is converted for the lookup.
  for (auto n : arr) EXPECT_EQ(names.count(std::string(n)), 1u) << n;
  // These three account for the difference between the 23 table rows and the 20 array entries.
  for (const char* absent : {"ReloadLeft", "ReloadRight", "run_forward"}) {
    EXPECT_EQ(std::count(arr.begin(), arr.end(), absent), 0) << absent;
  }
}

}  // namespace
