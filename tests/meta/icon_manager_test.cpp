// Picture names and quality boards of every reward object, on the shipped tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/ui/ui.h"
#include "framework/ui/fgui_loader.h"
#include "framework/ui/ui_names.h"
#include "meta/reward_icons.h"
#include "meta_fixture.h"
#include "ui_packages/Common.h"

namespace {

using Obj = GameDefine::EN_ObjectType;

// Adds nothing to MetaTest, so these tests run on exactly the setup that fixture gives. Names and
// sprites are asked of the one shared IconManager; boards come from its static functions and need
// no instance.
class Icons : public testing_support::MetaTest {};

// 1234, 7777, 8888 and 9999 are reserved ids with fixed names. The last case, 31337, must give the
// text "-1", so a caller can't find an unknown id by testing for an empty name.
TEST_F(Icons, ReservedIdsAndItemsHaveTheirPictureNames) {
  const auto& icons = IconManager::Instance();
  struct Case {
    int id;
    const char* name;
  };
  for (Case c : {Case{1234, "luckBag"}, Case{7777, "icon_tl"}, Case{8888, "z_diamond1"}, Case{9999, "z_gold2"},
                 Case{403, "item_medkit"}, Case{502, "part_kit2"}, Case{612, "medal_silver"},
                 Case{701, "clip_piercing"}, Case{31337, "-1"}}) {
    // The cases share one EXPECT line, so the trace puts the failing id into the message.
    SCOPED_TRACE(c.id);
    EXPECT_EQ(icons.GetItemNameByItemId(c.id), c.name);
  }
}

TEST_F(Icons, RewardUnitsOfEveryObjectTypeHaveAnIcon) {
  struct Case {
    Obj type;
    int id;
    const char* name;
  };
  for (Case c : {Case{Obj::ObjectGold, 9999, "z_gold2"}, Case{Obj::ObjectDiamond, 8888, "z_diamond1"},
                 Case{Obj::ObjectEnergy, 7777, "icon_tl"}, Case{Obj::ObjectItem, 401, "item_grenade"},
                 Case{Obj::ObjectItem, 503, "part_kit3"}, Case{Obj::ObjectItem, 611, "medal_bronze"},
                 Case{Obj::ObjectWeapen, 1101, "ui://Icon/wpn_model_M4A1"}}) {
    SCOPED_TRACE(c.id);
    // The braces build a reward of type, id and count. The count is 1 throughout, so only type and
    // id decide the name.
    EXPECT_EQ(meta::RewardIconName({c.type, c.id, 1}), c.name);
  }
}

// Type and id decide together: 503 is graded under type 4 but gets the normal board under type 3.
// Other ids of type 4, such as 611 and 401, get the normal board too. The board names are compared
// letter by letter.
TEST_F(Icons, OnlyGradedItemsGetAColouredBoard) {
  struct Case {
    int type, id;
    const char* board;
  };
  for (Case c : {Case{4, 501, "contianer_bag_green"}, Case{4, 502, "contianer_bag_blue"},
                 Case{4, 503, "contianer_bag_perpul"}, Case{3, 503, "contianer_bag_normal"},
                 Case{4, 611, "contianer_bag_normal"}, Case{4, 401, "contianer_bag_normal"},
                 Case{2, 9999, "contianer_bag_normal"}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(IconManager::GetBoardNameByTypeAndId(c.type, c.id), c.board);
  }
  // Colours 0 and 4 have no board of their own and fall back to the normal one.
  EXPECT_EQ(IconManager::GetBoardNameOfColor(0), "contianer_bag_normal");
  EXPECT_EQ(IconManager::GetBoardNameOfColor(4), "contianer_bag_normal");
}

TEST_F(Icons, MissingPictureIsLoggedAndGivesNoSprite) {
  std::vector<std::string> errors;
  // SetSink hands back the sink it replaces. The new one writes into a local vector, so the old
  // one has to return before that vector goes out of scope.
  auto previous = engine::Log::SetSink([&errors](engine::LogType type, std::string_view text) {
    if (type == engine::LogType::Error) errors.emplace_back(text);
  });
  EXPECT_EQ(IconManager::Instance().GetSpriteByImgName("battleUI/hitHead_2"), nullptr);
  EXPECT_EQ(IconManager::Instance().GetSpriteOfGold(), nullptr);
  // A file that is no picture is none either, with or without its extension.
  EXPECT_EQ(IconManager::Instance().GetSpriteByImgName("Config/Dict/GuideStepInfo.json"), nullptr);
  EXPECT_EQ(IconManager::Instance().GetSpriteByImgName("Config/Dict/GuideStepInfo"), nullptr);
  // Restored before the ASSERT below, which leaves the test at once when it fails.
  engine::Log::SetSink(previous);
  // Four lookups, four errors: each failed lookup logs exactly once. The indexing that follows
  // relies on this count.
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_NE(errors[0].find("can not load battleUI/hitHead_2"), std::string::npos);
  // GetSpriteOfGold takes no name, yet its error shows that it looks for z_gold2.
  EXPECT_NE(errors[1].find("can not load z_gold2"), std::string::npos);
  EXPECT_NE(errors[2].find("can not load Config/Dict/GuideStepInfo.json"), std::string::npos);
}

// The battle canvas's kill pictures ship: looked up by their bare names, as
// the canvas HUD looks them up, or with their extension, each is a picture
// and nothing is logged.
TEST_F(Icons, TheKillPicturesLoadByTheirBareNames) {
  // Unlike the test above, this sink keeps messages of every type, so even a warning fails the
  // final comparison.
  std::vector<std::string> logged;
  auto previous = engine::Log::SetSink([&logged](engine::LogType, std::string_view text) { logged.emplace_back(text); });
  for (const char* name : {"battleUI/hitDead_1", "battleUI/hitDead_4", "battleUI/hitDead_7", "battleUI/hitHead_1",
                           "battleUI/hitDead_7.png"}) {
    engine::AssetPtr sprite = IconManager::Instance().GetSpriteByImgName(name);
    ASSERT_NE(sprite, nullptr) << name;
    EXPECT_EQ(sprite->kind, engine::AssetKind::Texture) << name;
    EXPECT_GT(sprite->width, 0) << name;
  }
  engine::Log::SetSink(previous);
  EXPECT_EQ(logged, std::vector<std::string>{});
}

// Builds three real reward cells from the Common package for FillRewardList to work on.
class RewardList : public testing_support::MetaTest {
 protected:
  // The search root is added before the package, whose path is relative. All of this has to be
  // done before SetUp creates the first component.
  void InstallServices() override {
    MetaTest::InstallServices();
    UINames::BindAll();
    engine::Assets::AddSearchRoot(SP_TEST_DATA_DIR);
    engine::ui::UIPackage::AddPackage("Assets/FGUI/Res/Common");
  }
  void SetUp() override {
    MetaTest::SetUp();
    for (int i = 0; i < 3; ++i) {
      auto* c = ::Common::UI_Com_rewardSmall::CreateInstance();
      ASSERT_NE(c, nullptr);
      // Set to true beforehand so that the test can see the fill turn it off again.
      if (auto* loader = dynamic_cast<FGUILoader*>(c->m_icon.get())) loader->addressed = true;
      engine::ui::GRoot::inst()->AddChild(c);
      cells_.push_back({c, c->m_icon.get(), c->m_count.get(), c->m_c1});
    }
  }
  // The position in this vector is the fill order: reward 0 goes to cell 0.
  std::vector<meta::RewardCell> cells_;
};

TEST_F(RewardList, FillsItsCellsInOrderAndHidesTheSpareOnes) {
  meta::FillRewardList(cells_, {{Obj::ObjectGold, 9999, 100}, {Obj::ObjectItem, 502, 2}});
  struct Case {
    size_t cell;
    const char* url;
    const char* count;
    int page;
  };
  // The page follows the item's grade: 502, which has the blue board, selects page 2, and ungraded
  // gold selects page 0. The count is written with an x in front, so 100 reads "x100".
  for (Case c : {Case{0, "z_gold2", "x100", 0}, Case{1, "part_kit2", "x2", 2}}) {
    SCOPED_TRACE(c.cell);
    const meta::RewardCell& cell = cells_[c.cell];
    EXPECT_TRUE(cell.root->visible());
    EXPECT_EQ(cell.icon->url(), c.url);
    EXPECT_EQ(cell.count->text(), c.count);
    EXPECT_EQ(cell.quality->selectedIndex(), c.page);
    EXPECT_FALSE(dynamic_cast<FGUILoader*>(cell.icon)->addressed);
  }
  EXPECT_FALSE(cells_[2].root->visible());
  // A longer list refills from the first cell; what does not fit is not shown.
  meta::FillRewardList(cells_, {{Obj::ObjectDiamond, 8888, 5}, {Obj::ObjectEnergy, 7777, 1},
                                {Obj::ObjectItem, 401, 3}, {Obj::ObjectGold, 9999, 9}});
  // Four rewards meet three cells, so the last one, 9 gold, is dropped without a trace.
  EXPECT_EQ(cells_[0].icon->url(), "z_diamond1");
  EXPECT_EQ(cells_[1].icon->url(), "icon_tl");
  EXPECT_EQ(cells_[2].icon->url(), "item_grenade");
  // The first fill hid this cell, so a fill must also show the cells it uses, not only hide the
  // spare ones.
  EXPECT_TRUE(cells_[2].root->visible());
  EXPECT_EQ(cells_[2].count->text(), "x3");
}

}  // namespace
