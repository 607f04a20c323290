// Picture names and quality boards of every reward object, on the shipped tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "meta/reward_icons.h"
#include "meta_fixture.h"

namespace {

using Obj = GameDefine::EN_ObjectType;

class Icons : public testing_support::MetaTest {};

TEST_F(Icons, ReservedIdsAndItemsHaveTheirPictureNames) {
  const auto& icons = IconManager::Instance();
  struct Case {
    int id;
    const char* name;
  };
  for (Case c : {Case{1234, "luckBag"}, Case{7777, "icon_tl"}, Case{8888, "z_diamond1"}, Case{9999, "z_gold2"},
                 Case{403, "item_medkit"}, Case{502, "part_kit2"}, Case{612, "medal_silver"},
                 Case{701, "clip_piercing"}, Case{31337, "-1"}}) {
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
    EXPECT_EQ(meta::RewardIconName({c.type, c.id, 1}), c.name);
  }
}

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
  EXPECT_EQ(IconManager::GetBoardNameOfColor(0), "contianer_bag_normal");
  EXPECT_EQ(IconManager::GetBoardNameOfColor(4), "contianer_bag_normal");
}

TEST_F(Icons, MissingPictureIsLoggedAndGivesNoSprite) {
  std::vector<std::string> errors;
  auto previous = engine::Log::SetSink([&errors](engine::LogType type, std::string_view text) {
    if (type == engine::LogType::Error) errors.emplace_back(text);
  });
  EXPECT_EQ(IconManager::Instance().GetSpriteByImgName("battleUI/hitHead_1"), nullptr);
  EXPECT_EQ(IconManager::Instance().GetSpriteOfGold(), nullptr);
  engine::Log::SetSink(previous);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("can not load battleUI/hitHead_1"), std::string::npos);
  EXPECT_NE(errors[1].find("can not load z_gold2"), std::string::npos);
}

}  // namespace
