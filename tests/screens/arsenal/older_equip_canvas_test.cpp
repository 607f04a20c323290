/*
 * Drives the equipment page built from "menu/EquipCanvas" and checks what an upgrade changes: the
 * stored piece, the money and materials, the counters, the page's texts and markers, the effects
 * and the tutorial codes. The usual path is Wear and SetGold to set the state, Open to build the
 * page, a piece selected by tap or Select, and a click on a buy button. Worn levels live in the
 * profile, so they are set before the page is opened. Derived fixtures swap in table rows or audio
 * through Tables, which runs before the profile starts.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "combat/services/guide_mode_flags.h"
#include "config/table_rows.h"
#include "engine/audio.h"
#include "engine/prefs.h"
#include "framework/audio/audio_music_manager.h"
#include "engine/render/render.h"
#include "meta/item_cells.h"
#include "meta/reward_icons.h"
#include "older_canvas_fixture.h"
#include "profile/hero_data.h"
#include "profile/save_manager.h"
#include "screens/arsenal/older_equip_canvas.h"

using older_test::OlderCanvasTest;

namespace {

// Every piece has levels 1 to 5; levels 1-3 always succeed.
class OlderEquipCanvasTest : public OlderCanvasTest {
 protected:
  void SetUp() override {
    Tables();
    StartProfile();
  }
  virtual void Tables() {}
  // UpgradeEquip takes a number of steps, so the difference from the current level is passed: from
  // level 1, Wear(0, 3) passes 2. The difference may be negative, as when the diamond cases go
  // from level 4 back to 3.
  void Wear(int slot, int level) {
    auto& hero = *profile().m_playerData;
    hero.UpgradeEquip(slot, level - static_cast<int>(hero.m_equipsData[static_cast<size_t>(slot)].m_equip_curlevel));
  }
  // A stored id is the piece times 1000 plus the level, with slot 0 as piece 201. Slot 2 at level
  // 5 is 203005, and the id modulo 100 gives the level.
  std::int32_t Stored(int slot) { return profile().P_playerData.m_equipID[static_cast<size_t>(slot)]; }
  // The page runs one frame before this returns, with slot 0 selected.
  EquipManager* Open() {
    page_ = Canvas("menu/EquipCanvas");
    return page_->GetComponent<EquipManager>();
  }
  engine::Object* page_ = nullptr;
};

TEST_F(OlderEquipCanvasTest, TheSceneKnowsItsPanel) {
  // The instance exists only while a page does: null before the first one, and null again a frame
  // after it is destroyed.
  EXPECT_EQ(EquipManager::Instance(), nullptr);
  EquipManager* m = Open();
  EXPECT_EQ(EquipManager::Instance(), m);
  engine::Object::Destroy(page_);
  Step(1);
  EXPECT_EQ(EquipManager::Instance(), nullptr);
}

TEST_F(OlderEquipCanvasTest, ABoughtMaximumRaisesTheSelectedPiece) {
  // Level 2 leaves three steps to go, yet the purchase is recorded once.
  Wear(2, 2);
  EquipManager* m = Open();
  m->Select(2);
  Click(page_, "equipBg/OnceMax");
  EXPECT_EQ(Stored(2), 203005);
  EXPECT_EQ(profile().m_playerData->m_equipsData[2].m_equip_curlevel, 5);
  EXPECT_TRUE(m->m_equipDatas[2].m_isMax);
  // A bought maximum is recorded as one entry of 40, where a single gold step records 1.
  EXPECT_EQ(stats_.added, (std::vector<std::pair<int, int>>{{3, 40}}));
  EXPECT_EQ(SaveManager::Instance().loadEquipUpNum(), 1);
  EXPECT_EQ(TextOf(page_, "equipBg/curEquipLevelText"), "Lv.5");
  EXPECT_FALSE(Active(page_, "equipBg/OnceMax"));
  // The other pieces stay, and the maximum is not bought again.
  EXPECT_EQ(Stored(0), 201001);
  // Click still reaches the hidden button, so the page itself has to refuse a piece already at its
  // maximum.
  Click(page_, "equipBg/OnceMax");
  EXPECT_EQ(stats_.added.size(), 1u);
}

TEST_F(OlderEquipCanvasTest, AllMaxRaisesEveryPieceAndCountsOnlyThoseRaised) {
  // Slots 1, 2 and 4 start below level 5, so three purchases are expected; the two full pieces
  // must add nothing.
  for (auto [slot, level] : {std::pair{0, 5}, {1, 1}, {2, 3}, {3, 5}, {4, 4}}) Wear(slot, level);
  EquipManager* m = Open();
  Click(page_, "equipBg/AllMax");
  // The last two digits of the stored id are the level, compared with the piece's own maximum.
  for (int slot = 0; slot < 5; ++slot)
    EXPECT_EQ(Stored(slot) % 100, m->m_equipDatas[static_cast<size_t>(slot)].m_maxData.m_level) << slot;
  EXPECT_EQ(stats_.added, (std::vector<std::pair<int, int>>{{3, 40}, {3, 40}, {3, 40}}));
  EXPECT_EQ(SaveManager::Instance().loadEquipUpNum(), 3);
  EXPECT_EQ(GetAllEquipUpCount(), 0);
}

TEST_F(OlderEquipCanvasTest, GoldUpgradeAndItsRefusals) {
  int guides38 = 0, guides39 = 0;
  // Counts two codes apart, since opening the page finishes 38 and pressing the gold button
  // finishes 39. The listener is registered before Open, or the first code would be missed.
  GlobalEventRegistry::Register(EventText::GUIDE_FINISH, EventOwner(this), MethodTag("g"), [&](int code) {
    guides38 += code == 38;
    guides39 += code == 39;
  });
  EquipManager* m = Open();
  EXPECT_EQ(guides38, 1);  // slot 0 selected when shown
  // Gold is set only now, as selecting the slot costs nothing.
  SetGold(100000);
  Click(page_, "equipBg/LevelUp");
  EXPECT_EQ(Stored(0), 201002);
  EXPECT_EQ(stats_.added, (std::vector<std::pair<int, int>>{{3, 1}}));
  EXPECT_EQ(SaveManager::Instance().loadEquipUpNum(), 1);
  EXPECT_EQ(guides39, 1);
  // Short of gold: the gold board, nothing taken.
  SetGold(10);
  Click(page_, "equipBg/LevelUp");
  EXPECT_EQ(Stored(0), 201002);
  // Asserted rather than expected, because the next line reads the first element.
  ASSERT_EQ(boards_.shown.size(), 1u);
  EXPECT_EQ(boards_.shown[0].first, 13);
  EXPECT_EQ(profile().GoldMoney(), 10);
  // At the last level nothing is paid.
  SetGold(100000);
  Wear(1, 5);
  // The page is built anew after Wear, so it starts from the changed level.
  engine::Object::Destroy(page_);
  Step(1);
  m = Open();
  m->Select(1);
  Click(page_, "equipBg/LevelUp");
  EXPECT_EQ(profile().GoldMoney(), 100000);
  // Still the one upgrade from the beginning: neither the refusal for gold nor the click at the
  // last level is counted.
  EXPECT_EQ(SaveManager::Instance().loadEquipUpNum(), 1);
}

// The helmet's first step needs one 501; the medal's fourth never succeeds.
class OlderEquipRowsTest : public OlderEquipCanvasTest {
  void Tables() override {
    // Only these two steps differ from the shipped table. The 1200 in the second row is the gold
    // price that the failed roll still takes.
    UseRows("equip_up", {"201001,201,1,0,0,0,0,0,0,0,0,300,-1,2,1",
                           "205004,205,4,30,60,6,0.006,-0.03,-0.03,0.03,0.03,1200,14,1,0"});
  }
};

TEST_F(OlderEquipRowsTest, ShortMaterialsShowTheDialog) {
  // Plenty of gold leaves the missing material as the only reason to refuse.
  SetGold(100000);
  Hold(501, 0);
  Open();
  Click(page_, "equipBg/LevelUp");
  EXPECT_EQ(Stored(0), 201001);
  // The material check comes before any payment, so a refusal leaves the gold whole.
  EXPECT_EQ(profile().GoldMoney(), 100000);
  ASSERT_EQ(boards_.shown.size(), 1u);
  EXPECT_EQ(boards_.shown[0], (std::pair<int, std::string>{23, EquipManager::kShortMaterials}));
  // The material row: one cell, red while short; a tap asks for the source panel.
  engine::Object* row = page_->Find("equipBg/needMaters");
  ASSERT_EQ(row->children().size(), 1u);
  engine::Object* cell = row->children()[0];
  // The text is held over needed: none held, one needed.
  EXPECT_EQ(TextOf(cell, "count"), "0/1");
  EXPECT_EQ(cell->Find("count")->GetComponent<engine::canvas::Text>()->color, glm::vec4(1, 0, 0, 1));
  cell->GetComponent<engine::canvas::Button>()->Click();
  EXPECT_TRUE(Active(page_, "PanelItemGet"));
  EXPECT_EQ(TextOf(page_, "PanelItemGet/Panel/TextItemNumGet"), "0");
  // With the material the step is bought and the material taken.
  Hold(501, 1);
  Click(page_, "equipBg/LevelUp");
  EXPECT_EQ(Stored(0), 201002);
  EXPECT_EQ(items().getItemNumById(501), 0);
}

TEST_F(OlderEquipRowsTest, AFailedRollIsPaidAndCountedButRaisesNothing) {
  Wear(4, 4);
  SetGold(100000);
  EquipManager* m = Open();
  // The page opens on slot 0, so the medal has to be selected before the click.
  m->Select(4);
  Click(page_, "equipBg/LevelUp");
  EXPECT_EQ(Stored(4), 205004);
  EXPECT_EQ(profile().GoldMoney(), 100000 - 1200);
  // This counter goes up for a paid attempt, while stats_ gets an entry only when the piece is
  // raised.
  EXPECT_EQ(SaveManager::Instance().loadEquipUpNum(), 1);
  EXPECT_TRUE(stats_.added.empty());
  EXPECT_TRUE(boards_.shown.empty());
}

TEST_F(OlderEquipCanvasTest, UpgradeMarkersFollowWhatCanBeBought) {
  // A piece at its last level has no marker, however much gold there is.
  Wear(3, 5);
  Open();
  EXPECT_TRUE(Active(page_, "equipBg/canLevelUp_0"));
  EXPECT_FALSE(Active(page_, "equipBg/canLevelUp_3"));
  SetGold(0);
  // The markers are worked out again on this event, and with no gold slot 0 loses its marker.
  GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
  EXPECT_FALSE(Active(page_, "equipBg/canLevelUp_0"));
}

TEST_F(OlderEquipCanvasTest, BackLeavesForTheMainMenu) {
  Open();
  GlobalEventRegistry::SendTarget(page_, EventName::MAINMENUBACK);
  EXPECT_EQ(steps_, std::vector<std::string>{"back"});
}

// ---- the selected piece on the figure, its stats and the upgrade effects

struct PieceCase {
  int slot;
  const char* mark;
  const char* frame;  // "" for a piece without a frame
  const char* trail;
  const char* icon;
  const char* otherName;
  const char* otherNow;
  const char* otherNext;
};

TEST_F(OlderEquipCanvasTest, ATappedPieceShowsItsMarksAndStats) {
  const PieceCase cases[] = {
      {0, "eyeMarkSmall", "eyeFrame", "eyeTrail", "equip_helmet", "Crit Rate:", "0.4%", "0.6%"},
      {1, "armorMarkSmall", "armorFrame", "armorTrail", "equip_vest", "Reloading:", "0.02", "0.03"},
      {2, "bduMarkSmall", "budFrame", "bduTrail", "equip_gloves", "Item Cooling:", "0.02", "0.03"},
      {3, "shoeMarkSmall", "shoeFrame", "shoeTrail", "equip_boots", "Moving Speed:", "0.12", "0.13"},
      {4, "gloveMarkSmall", "", "gloveTrail", "equip_medal", "Item Bonus:", "7%", "8%"},
  };
  // Every piece is at level 3, so the level and power texts are the same for each row and only the
  // extra stat differs.
  for (int slot = 0; slot < 5; ++slot) Wear(slot, 3);
  Open();
  // Listed apart from the cases because slot 4 has no frame: its empty name matches none of these,
  // so all four must be off.
  const char* frames[] = {"eyeFrame", "armorFrame", "budFrame", "shoeFrame"};
  for (const PieceCase& c : cases) {
    Click(page_, "equipBg/equipSingleNormal_" + std::to_string(c.slot));
    // Going through all pieces also proves that the marks and trail of the piece tapped before are
    // turned off.
    for (const PieceCase& other : cases) {
      const bool on = other.slot == c.slot;
      EXPECT_EQ(Active(page_, std::string("equipBg/Mark/") + other.mark), on) << c.slot << " " << other.mark;
      EXPECT_EQ(Active(page_, std::string("equipBg/trail/") + other.trail), on) << c.slot << " " << other.trail;
    }
    for (const char* f : frames)
      EXPECT_EQ(Active(page_, std::string("equipBg/frame/") + f), std::string(f) == c.frame) << c.slot << " " << f;
    EXPECT_EQ(page_->Find("equipBg/Icon/curIcon")->GetComponent<engine::canvas::Image>()->sprite, c.icon);
    EXPECT_EQ(TextOf(page_, "equipBg/curEquipLevelText"), "Lv.3") << c.slot;
    EXPECT_EQ(TextOf(page_, "equipBg/nextEquipLevelText"), "Lv.4") << c.slot;
    EXPECT_EQ(TextOf(page_, "equipBg/curPowerText"), "70") << c.slot;
    EXPECT_EQ(TextOf(page_, "equipBg/nextPowerText"), "80") << c.slot;
    EXPECT_EQ(TextOf(page_, "equipBg/otherNameText"), c.otherName);
    EXPECT_EQ(TextOf(page_, "equipBg/curOtherText"), c.otherNow) << c.slot;
    EXPECT_EQ(TextOf(page_, "equipBg/nextOtherText"), c.otherNext) << c.slot;
  }
  // Defence adds the piece's own value: the helmet has 5.
  Click(page_, "equipBg/equipSingleNormal_0");
  // Without the piece's own 5, level 3 gives 4 and level 4 gives 6.
  EXPECT_EQ(TextOf(page_, "equipBg/curDefenseText"), "9");
  EXPECT_EQ(TextOf(page_, "equipBg/nextDefenseText"), "11");
}

TEST_F(OlderEquipCanvasTest, TheLastLevelShowsMaxForTheNextColumn) {
  // At level 5 there is no next row to read, so each text of the next column falls back to a word,
  // and the cost line gives way to the maximum sign.
  Wear(0, 5);
  Open();
  EXPECT_EQ(TextOf(page_, "equipBg/curEquipLevelText"), "Lv.5");
  for (const char* path : {"equipBg/nextEquipLevelText", "equipBg/nextPowerText", "equipBg/nextDefenseText",
                           "equipBg/nextOtherText"})
    EXPECT_EQ(TextOf(page_, path), "MAX") << path;
  EXPECT_TRUE(Active(page_, "equipBg/max"));
  EXPECT_FALSE(Active(page_, "equipBg/consumeText"));
}

class OlderEquipEffectsTest : public OlderEquipCanvasTest {
 protected:
  // The sound needs both a row in the audio table and an object that plays it, and both have to
  // exist before an upgrade asks for it.
  void Tables() override {
    testing_support::SetTable("allAudio", "ID", std::vector<testing_support::TableRow>{{{"ID", "10"},
                                                                              {"name", "UI_levelup_wpn"},
                                                                              {"path", "audio/sound/UI_levelup_wpn"},
                                                                              {"volume", "1"}}});
    auto* bank = engine::Object::Create("AudioMgr");
    bank->AddComponent<engine::AudioSource>();
    bank->AddComponent<AudioMusicManager>();
  }
  // The particle system sits on the effect's first child. A null effect gives null, but an effect
  // without children makes at(0) throw.
  engine::ParticleSystem* Particles(engine::Object* effect) {
    return effect ? effect->children().at(0)->GetComponent<engine::ParticleSystem>() : nullptr;
  }
  void TearDown() override {  }
  // Counts by sound name how often it was put out, so a doubled sound shows up as well as a
  // missing one.
  static size_t Sounds() { return engine::AudioOutput::CountOf("UI_levelup_wpn"); }
};

TEST_F(OlderEquipEffectsTest, AnUpgradePlaysTheBigEffectAtOnceAndTheSmallOneAndTheSoundLater) {
  SetGold(100000);
  EquipManager* m = Open();
  ASSERT_NE(m->bigEffectObject(), nullptr);
  ASSERT_NE(m->smallEffectObject(), nullptr);
  EXPECT_FALSE(Particles(m->bigEffectObject())->isPlaying());
  // The piece is moved to a place of its own, so the position checked at the end can only have
  // come from it.
  page_->Find("equipBg/equipSingleNormal_2")->transform().SetLocalPosition({120, -40, 0});
  Click(page_, "equipBg/equipSingleNormal_2");
  Click(page_, "equipBg/LevelUp");
  ASSERT_EQ(Stored(2), 203002);
  // Checked before any frame has passed: the big effect starts within the click itself.
  EXPECT_TRUE(Particles(m->bigEffectObject())->isPlaying());
  EXPECT_FALSE(Particles(m->smallEffectObject())->isPlaying());
  EXPECT_EQ(Sounds(), 0u);
  // The steps add up to 0.25, 0.35 and 0.55 seconds, so the sound's 0.3 and the small effect's 0.5
  // are each crossed in a separate step.
  Step(1, 0.25);
  EXPECT_EQ(Sounds(), 0u);
  Step(1, 0.1);  // past the sound's delay of 0.3 s
  EXPECT_EQ(Sounds(), 1u);
  EXPECT_FALSE(Particles(m->smallEffectObject())->isPlaying());
  Step(1, 0.2);  // past 0.5 s: the small effect on the upgraded piece
  EXPECT_TRUE(Particles(m->smallEffectObject())->isPlaying());
  EXPECT_EQ(m->smallEffectObject()->transform().localPosition(), glm::vec3(120, -40, 0));
  EXPECT_EQ(Sounds(), 1u);
}

TEST_F(OlderEquipEffectsTest, NothingPlaysForARefusalOrAClosedPanel) {
  SetGold(10);
  EquipManager* m = Open();
  Click(page_, "equipBg/LevelUp");
  // Enough frames for a delayed sound or effect to show itself, had the refused click started one.
  Step(60);
  EXPECT_FALSE(Particles(m->bigEffectObject())->isPlaying());
  EXPECT_FALSE(Particles(m->smallEffectObject())->isPlaying());
  EXPECT_EQ(Sounds(), 0u);
  // Destroyed before its delays ran out: the delayed steps are dropped.
  SetGold(100000);
  Click(page_, "equipBg/LevelUp");
  // No frame runs between the click and this, so the delays are still pending when the page goes.
  engine::Object::Destroy(page_);
  Step(60);
  EXPECT_EQ(Sounds(), 0u);
}

TEST_F(OlderEquipEffectsTest, AllMaxSoundsOncePerPieceRaised) {
  // Only slots 1 and 4 are below level 5, which makes two sounds.
  for (auto [slot, level] : {std::pair{0, 5}, {1, 1}, {2, 5}, {3, 5}, {4, 4}}) Wear(slot, level);
  EquipManager* m = Open();
  Click(page_, "equipBg/AllMax");
  Step(60);
  EXPECT_EQ(Sounds(), 2u);
  // Unlike a single upgrade, raising everything at once does not play the big effect.
  EXPECT_FALSE(Particles(m->bigEffectObject())->isPlaying());
}

TEST_F(OlderEquipCanvasTest, DiamondUpgradeSpendsOnlyDiamondsAndOnlyWhereTheStepHasAPrice) {
  struct Case {
    const char* name;
    int level, diamonds;
    int stored, diamondsAfter;
    bool counted;
  };
  // Level 3 of the helmet costs 13 diamonds; level 1 has no diamond price.
  const Case cases[] = {
      {"priced", 3, 100, 201004, 87, true},
      {"short", 3, 5, 201003, 5, false},
      {"no price", 1, 100, 201001, 100, false},
  };
  for (const Case& c : cases) {
    // The cases share one profile, so each sets its level afresh, even downwards.
    Wear(0, c.level);
    // Without gold, an upgrade can only have been paid in diamonds.
    SetGold(0);
    SetDiamonds(c.diamonds);
    // Entries of the case before would otherwise be counted again below.
    stats_.added.clear();
    EquipManager* m = Open();
    EXPECT_EQ(Active(page_, "equipBg/DiamondUp"), c.level == 3) << c.name;
    // Called directly, because at level 1 the button is hidden and the method itself must refuse.
    // In the priced case 100 - 13 leaves 87.
    m->DiamondUpgrade();
    EXPECT_EQ(Stored(0), c.stored) << c.name;
    EXPECT_EQ(profile().Diamonds(), c.diamondsAfter) << c.name;
    EXPECT_EQ(profile().GoldMoney(), 0) << c.name;
    // Looks only for the single-step entry; other entries in the list don't matter here.
    const auto upgrades = std::count(stats_.added.begin(), stats_.added.end(), std::pair<int, int>{3, 1});
    EXPECT_EQ(upgrades, c.counted ? 1 : 0) << c.name;
    EXPECT_EQ(GuideModeFlags::GetGuideModeStatus(2), c.counted) << c.name;
    engine::Object::Destroy(page_);
    Step(1);
    // The first case leaves the lesson marked as done. Deleting the key lets the next one start
    // with it open, or its expected false could not hold.
    engine::Prefs::DeleteKey("equipUpgrade");
  }
}

// ---- the older tutorial's hooks

class OlderEquipGuideTest : public OlderEquipCanvasTest {
 protected:
  // Called before Open, since the page sends codes as soon as it shows. Both events go into one
  // list, so their order relative to each other can be checked.
  void Listen() {
    GlobalEventRegistry::Register(EventText::GUIDE_START, EventOwner(this), MethodTag("start"),
                                  [this](int code) { codes_.push_back("start " + std::to_string(code)); });
    GlobalEventRegistry::Register(EventText::GUIDE_FINISH, EventOwner(this), MethodTag("finish"),
                                  [this](int code) { codes_.push_back("finish " + std::to_string(code)); });
  }
  std::vector<std::string> codes_;
};

TEST_F(OlderEquipGuideTest, TheChapterStartsOnceAndEveryShowSelectsTheFirstPiece) {
  Listen();
  Open();
  EXPECT_EQ(codes_, (std::vector<std::string>{"finish 38", "start 39"}));
  codes_.clear();
  // Hiding and showing the same page selects the first piece again and finishes 38, but must not
  // start 39 a second time.
  page_->SetActive(false);
  page_->SetActive(true);
  Step(1);
  EXPECT_EQ(codes_, std::vector<std::string>{"finish 38"});
  codes_.clear();
  // Selecting another piece finishes nothing; the gold button finishes 39.
  Click(page_, "equipBg/equipSingleNormal_3");
  EXPECT_TRUE(codes_.empty());
  // With no gold the upgrade is refused, yet pressing the button is enough to finish 39.
  SetGold(0);
  Click(page_, "equipBg/LevelUp");
  EXPECT_EQ(codes_, std::vector<std::string>{"finish 39"});
  codes_.clear();
  GlobalEventRegistry::SendTarget(page_, EventName::MAINMENUBACK);
  // Leaving the page finishes a code of its own, besides the menu step.
  EXPECT_EQ(codes_, std::vector<std::string>{"finish 29"});
}

TEST_F(OlderEquipGuideTest, TheEquipmentLessonCountsAsDoneOnlyOnceSomethingWasRaisedOrBought) {
  Open();
  // Too little for the first step, so this click is refused and must leave the lesson open.
  SetGold(10);
  Click(page_, "equipBg/LevelUp");
  EXPECT_FALSE(GuideModeFlags::GetGuideModeStatus(2)) << "a refused upgrade";
  SetGold(100000);
  Click(page_, "equipBg/LevelUp");
  EXPECT_TRUE(GuideModeFlags::GetGuideModeStatus(2));
  // The flag of another lesson stays as it was.
  EXPECT_FALSE(GuideModeFlags::GetGuideModeStatus(1));
}

TEST_F(OlderEquipGuideTest, BuyingTheMaximumCountsTheLessonAsDone) {
  Open();
  // No gold is set up here: the maximum is bought by another route than the gold button.
  Click(page_, "equipBg/OnceMax");
  EXPECT_TRUE(GuideModeFlags::GetGuideModeStatus(2));
}

// ---- the item source panel of a material

TEST_F(OlderEquipRowsTest, AMaterialsSourcePanelListsItsLevelsOnce) {
  // Two are held, so the source panel has a count other than zero to show.
  Hold(501, 2);
  Open();
  engine::Object* cell = page_->Find("equipBg/needMaters")->children().at(0);
  EXPECT_EQ(cell->Find("background")->GetComponent<engine::canvas::Image>()->sprite,
            IconManager::GetBoardNameByTypeAndId(4, 501));
  // Counts the level rows alone; the panel's fixed children don't carry ItemSingleGet.
  auto rows = [this] {
    int n = 0;
    for (engine::Object* o : page_->Find("PanelItemGet")->children()) n += o->GetComponent<ItemSingleGet>() != nullptr;
    return n;
  };
  cell->GetComponent<engine::canvas::Button>()->Click();
  Step(1);
  EXPECT_TRUE(Active(page_, "PanelItemGet"));
  EXPECT_EQ(TextOf(page_, "PanelItemGet/Panel/TextItemNameGet"), "PartKitSmall");
  EXPECT_EQ(TextOf(page_, "PanelItemGet/Panel/TextItemNumGet"), "2");
  EXPECT_EQ(rows(), 3);  // levels 3, 7 and 12
  // Tapped again while open: the rows are not doubled.
  cell->GetComponent<engine::canvas::Button>()->Click();
  // The frame passes before the count, so the rows are looked at in their settled state.
  Step(1);
  EXPECT_EQ(rows(), 3);
  Click(page_, "PanelItemGet/Button");
  Step(1);
  EXPECT_FALSE(Active(page_, "PanelItemGet"));
  // Closing takes the rows away, so the next opening starts from an empty list.
  EXPECT_EQ(rows(), 0);
}

}  // namespace
