/*
 * Runs effects, timed movement, the pause panel and small visual components in a simulated world
 * whose clock moves only through Step. The fixture supplies an effect table, a sound table, object
 * templates and an audio manager; a test then starts something, steps to just before and just
 * after a deadline, and compares the state. Delayed work goes through timers, so tests also check
 * that none stays pending under its name. Hooks on the Instance objects stand in for the rest of
 * the game, and one further fixture reads the shipped tables instead.
 */
#include <gtest/gtest.h>

#include <set>

#include "config/table_rows.h"
#include "engine/audio.h"
#include "engine/canvas_ui.h"
#include "engine/render/render.h"
#include "framework/audio/audio_components.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/effects/commom_effect.h"
#include "framework/effects/effect_components.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/pause_game_manager.h"
#include "framework/time/timer_util.h"
#include "support/world_fixture.h"

namespace {

using Rows = std::vector<testing_support::TableRow>;

class EffectTest : public testing_support::WorldTest {
 protected:
  EffectTest() {
    // The template below names its components by type, so they must be registered before it is
    // instantiated.
    RegisterFrameworkAudioComponents();
    // Row 2 has fractional times and row 3 points to a path for which no template is written;
    // later tests rely on both.
    testing_support::SetTable("effectConfig", "ResourceID", Rows{
        {{"ResourceID", "1"}, {"name", "ef_levelup"}, {"path", "effect/ef_levelup"}, {"delay", "0"},
         {"relyon", "0"}, {"positionType", "1"}, {"position", "0|1|2"}, {"directionType", "1"},
         {"direction", "0|0|1"}, {"time", "2"}, {"loop", "1"}, {"effectVoice", "UI_levelup_hero"}},
        {{"ResourceID", "2"}, {"name", "ef_hit_spark"}, {"path", "effect/ef_hit_spark"}, {"delay", "0.1"},
         {"relyon", "1"}, {"time", "0.5"}, {"loop", "0"}, {"effectVoice", "-1"}},
        {{"ResourceID", "3"}, {"name", "ef_gone"}, {"path", "effect/none"}, {"time", "0"}},
    });
    engine::AudioClips::Add("audio/sound/UI_levelup_hero", "UI_levelup_hero", 0.5);
    testing_support::SetTable("allAudio", "ID", Rows{
        {{"ID", "1"}, {"name", "UI_levelup_hero"}, {"path", "audio/sound/UI_levelup_hero"}, {"volume", "1"}}});
    WriteTemplate("effect/ef_levelup", R"({"name": "ef_levelup"})");
    WriteTemplate("effect/ef_hit_spark", R"({"name": "ef_hit_spark"})");
    WriteTemplate("actor/common/AudioMgr", R"({"name": "AudioMgr", "components": [
        {"type": "AudioSource"}, {"type": "AudioMusicManager"}]})");
    engine::Resources::Instantiate("actor/common/AudioMgr");
    Step();  // game time runs before anything is scheduled
  }
};

TEST_F(EffectTest, EffectInfoReadsTheRowWithLoopAndRelyOnCrossed) {
  EffectInfo a(1);
  EXPECT_EQ(a.m_ID, 1);
  EXPECT_EQ(a.m_effectID, 1);
  EXPECT_EQ(a.m_effectpath, "effect/ef_levelup");
  EXPECT_EQ(a.m_effectName, "ef_levelup");
  // The cell "0|1|2" is split at the bars into x, y and z.
  EXPECT_EQ(a.m_position, glm::vec3(0, 1, 2));
  EXPECT_EQ(a.m_rotation, glm::vec3(0, 0, 1));
  EXPECT_FLOAT_EQ(a.m_playTime, 2);
  EXPECT_TRUE(a.m_IsRelyOn);  // from `loop`
  EXPECT_FALSE(a.m_IsLoop);   // from `relyon`
  EffectInfo b(2);
  EXPECT_TRUE(b.m_IsLoop);
  EXPECT_FALSE(b.m_IsRelyOn);
  EXPECT_FLOAT_EQ(b.m_delayTime, -1);  // integer reads of fractional cells
  EXPECT_FLOAT_EQ(b.m_playTime, -1);
  // Loading another row into the same object replaces what the first row left in it.
  EXPECT_TRUE(b.LoadEffectByID(1));
  EXPECT_EQ(b.m_effectName, "ef_levelup");
}

TEST_F(EffectTest, CreateShowAndAutoHide) {
  engine::Object* parent = engine::Object::Create("enemy");
  parent->transform().SetPosition(glm::vec3(5, 0, 1));
  CommomEffect e;
  e.CreateEffect(parent, 1);
  engine::Object* inst = e.m_effect.get();
  ASSERT_TRUE(inst);
  // Creating only places the instance, hidden, at the world position of the parent it was given;
  // showing is a separate call.
  EXPECT_FALSE(inst->activeSelf());
  EXPECT_EQ(inst->transform().position(), glm::vec3(5, 0, 1));
  EXPECT_EQ(inst->parent(), nullptr);  // m_transform is never set
  e.ShowEffect(true, 0.5f);
  // 20 steps of 0.02 s are 0.4 s, short of the 0.5 s delay. The next ten bring it to 0.6 s, after
  // the instance has appeared and its sound has played once.
  Step(20, 0.02);
  EXPECT_FALSE(inst->activeSelf());
  Step(10, 0.02);
  EXPECT_TRUE(inst->activeSelf());
  EXPECT_EQ(engine::AudioOutput::CountOf("UI_levelup_hero"), 1u);
  // The clock is now at 0.6 + 1.6 = 2.2 s. The row's play time of 2 s counts from creation, not
  // from the moment the effect became visible.
  Step(80, 0.02);  // 2 s after creation: hidden by itself
  EXPECT_FALSE(inst->activeSelf());
}

TEST_F(EffectTest, CreateTwiceReusesTheInstanceAtTheNewPlace) {
  engine::Object* a = engine::Object::Create("a");
  engine::Object* b = engine::Object::Create("b");
  b->transform().SetPosition(glm::vec3(0, 3, 0));
  CommomEffect e;
  e.CreateEffect(a, 2);
  engine::Object* first = e.m_effect.get();
  e.CreateEffect(b, 2);
  // A second call moves the existing instance instead of loading another, so the scene must hold
  // just one object of that name.
  EXPECT_EQ(e.m_effect.get(), first);
  EXPECT_EQ(first->transform().position(), glm::vec3(0, 3, 0));
  EXPECT_EQ(engine::Object::FindAllContaining("ef_hit_spark").size(), 1u);
}

TEST_F(EffectTest, ShowWithoutAnInstanceWarns) {
  CommomEffect e;
  // The first warning comes from an effect that was never created, the second from one whose
  // template could not be loaded; neither may crash.
  e.ShowEffect(true, 0);
  e.CreateEffect(engine::Object::Create("p"), 3);  // its template is missing
  e.ShowEffect(true, 0);
  EXPECT_EQ(log_.Count(engine::LogType::Warning, "m_effect is null"), 2u);
}

TEST_F(EffectTest, ScheduledStepsOfAGoneEffectAreSkipped) {
  auto e = std::make_unique<CommomEffect>();
  e->CreateEffect(engine::Object::Create("p"), 1);
  // A separate handle to the instance is kept because the effect that owns m_effect is about to be
  // destroyed.
  engine::Handle<engine::Object> inst = e->m_effect;
  e->ShowEffect(true, 0.2f);
  e.reset();
  // 0.6 s passes the 0.2 s delay, so the scheduled show comes due after its effect is gone. It
  // must not run, and the instance stays hidden.
  Step(30, 0.02);
  EXPECT_FALSE(inst->activeSelf());
}

TEST(CheckPointInTriangleTest, InsideOutsideVertexAndEdge) {
  const glm::vec2 t1(0, 0), t2(4, 0), t3(0, 4);
  struct Case {
    glm::vec2 p;
    bool inside;
  } cases[] = {{{1, 1}, true}, {{5, 5}, false}, {{0, 0}, false}, {{2, 0}, false}, {{-1, 1}, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(GameCommomHandle::CheckPointInTriangle(c.p, t1, t2, t3), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_EQ(GameCommomHandle::CheckPointInTriangle(c.p, t1, t3, t2), c.inside);  // either winding
  }
}

TEST_F(EffectTest, LerpPositionRunsFourTimesAndMovesOntoTheTargetFirst) {
  engine::Object* o = engine::Object::Create("cam");
  int calls = 0;
  // The factor starts at 1.0 and falls by the 0.25 interval with each run: 1.0, 0.75, 0.5, 0.25,
  // then nothing is left. A factor of 1.0 covers the full distance, so the first run already lands
  // on the target.
  GameCommomHandle::GetInstance().LerpPosition(o, glm::vec3(10, 0, 0), 1.0f, 0.25f, [&] { ++calls; });
  Step(14, 0.02);  // 0.28 s: the first run
  EXPECT_EQ(o->transform().localPosition(), glm::vec3(10, 0, 0));
  EXPECT_EQ(calls, 1);
  Step(100, 0.02);
  EXPECT_EQ(calls, 4);  // every run within 0.5 calls back
  EXPECT_FALSE(TimerUtil::IsPending("PositionUpdate"));
}

// The rotation turn: half way per step, ending once the forward direction is
// within a degree of the target's; a small factor ends when it is used up.
TEST_F(EffectTest, LerpRotationTurnsUntilWithinADegreeOrFactorUsedUp) {
  engine::Object* o = engine::Object::Create("rig");
  const glm::quat target = engine::Transform::FromEuler({0, 90, 0});
  int calls = 0;
  GameCommomHandle::GetInstance().CTLerpRotation(o, target, 0.5f, 0.1f, [&] { ++calls; });
  Step(6, 0.02);  // 0.12 s: the first step, half way
  EXPECT_NEAR(o->transform().localEulerAngles().y, 45, 0.1);
  EXPECT_TRUE(TimerUtil::IsPending("RotationUpdate"));
  Step(100, 0.02);
  EXPECT_FALSE(TimerUtil::IsPending("RotationUpdate"));
  // The factor (0.5) runs out after five steps of 0.1, before a degree is reached.
  EXPECT_EQ(calls, 0);
  // Each step turns by the current factor of the angle still left. The factors 0.5, 0.4, 0.3, 0.2
  // and 0.1 leave 0.5 * 0.6 * 0.7 * 0.8 * 0.9 = 0.1512 of 90 degrees, about 13.6, which is why the
  // callback has not run.
  EXPECT_NEAR(o->transform().localEulerAngles().y, 90 * (1 - 0.5 * 0.6 * 0.7 * 0.8 * 0.9), 0.1);

  // Back to no rotation, so that the second turn again has the full 90 degrees to cover.
  o->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  GameCommomHandle::GetInstance().CTLerpRotation(o, target, 1.0f, 0.1f, [&] { ++calls; });
  Step(100, 0.02);
  EXPECT_EQ(calls, 1);  // the first step lands on the target
  EXPECT_NEAR(o->transform().localEulerAngles().y, 90, 0.01);
  EXPECT_FALSE(TimerUtil::IsPending("RotationUpdate"));
}

TEST_F(EffectTest, GrayImageSharesOneGreyMaterial) {
  auto* a = engine::Object::Create("a")->AddComponent<engine::canvas::Image>();
  auto* b = engine::Object::Create("b")->AddComponent<engine::canvas::Image>();
  GameCommomHandle::GetInstance().GrayImage(a);
  GameCommomHandle::GetInstance().GrayImage(b);
  GameCommomHandle::GetInstance().GrayImage(nullptr);
  ASSERT_NE(a->material, nullptr);
  EXPECT_EQ(a->material->name(), "GrayMaterial");
  // Compares the pointers: the images must share one material object, not hold equal copies.
  EXPECT_EQ(a->material, b->material);
}

TEST_F(EffectTest, LerpStartedWhilePausedStillEnds) {
  engine::Object* o = engine::Object::Create("turret");
  // With time stopped, an interval multiplied by the time scale would be 0, and a factor reduced
  // by 0 would never run out.
  world().SetTimeScale(0);
  int calls = 0;
  GameCommomHandle::GetInstance().LerpPosition(o, glm::vec3(1, 0, 0), 0.5f, 0.25f,
                                               [&](const std::any& a) { calls += std::any_cast<int>(a); }, 2);
  world().SetTimeScale(1);
  Step(100, 0.02);
  // The object stands at 0.5 after the first run, exactly 0.5 from the target, which does not
  // count as within. The second run covers 0.25 of the rest and reaches 0.625. The callback adds
  // its argument, 2, so a total of 2 means one call.
  EXPECT_EQ(calls, 2);  // two runs (0.5, then 0.625): only the second is within 0.5
  EXPECT_FALSE(TimerUtil::IsPending("PositionUpdate"));
}

TEST_F(EffectTest, LerpWithArgumentScalesItsIntervalAndCancelStopsIt) {
  engine::Object* o = engine::Object::Create("turret");
  world().SetTimeScale(0.5);
  int calls = 0;
  GameCommomHandle& h = GameCommomHandle::GetInstance();
  h.LerpPosition(o, glm::vec3(10, 0, 0), 1.0f, 0.5f, [&](const std::any&) { ++calls; }, 1);
  // The requested 0.5 is multiplied by the time scale of 0.5.
  EXPECT_FLOAT_EQ(h.m_PreTime, 0.25f);
  Step(30, 0.02);  // 0.3 s of game time: one run
  EXPECT_EQ(o->transform().localPosition(), glm::vec3(10, 0, 0));
  EXPECT_EQ(calls, 1);
  // Moved away from the target first, so that a run surviving the cancel would show as a changed
  // position.
  o->transform().SetLocalPosition(glm::vec3(0));
  h.CancelLerpPosition();
  EXPECT_FALSE(TimerUtil::IsPending("PositionUpdate"));
  Step(200, 0.02);
  EXPECT_EQ(o->transform().localPosition(), glm::vec3(0));
  EXPECT_EQ(calls, 1);
}

TEST_F(EffectTest, PausePanelTogglesPauseAndEffects) {
  engine::Object* panel = engine::Object::Create("pause");
  auto* t = panel->AddComponent<ActiveStateToggler>();
  std::vector<int> guide;
  // Records the guide numbers in the order they are sent; the two toggles below must produce 45
  // and then 46, with no repeats.
  GlobalEventRegistry::Register(EventText::GUIDE_FINISH, EventOwner(&guide), "rec",
                                [&](int v) { guide.push_back(v); });
  // The toggle decides by the panel's present state, so the panel has to be hidden for the first
  // call to mean "pause".
  panel->SetActive(false);
  t->panel = panel;
  t->ToggleActive();  // hidden: show and pause
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(world().timeScale(), 0);
  EXPECT_TRUE(AudioMusicManager::Instance().isPause);
  t->ToggleActive();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(world().timeScale(), 1);
  EXPECT_FALSE(AudioMusicManager::Instance().isPause);
  EXPECT_EQ(guide, (std::vector<int>{45, 46}));
}

// The older HUD as the pause panel sees it.
struct FakeHud : OlderBattleHud {
  int stage = 0;
  engine::Handle<engine::Object> mask;
  int m_hideMaskType() const override { return stage; }
  void SetHideMaskType(int s) override { stage = s; }
  engine::Object* m_EventMask() const override { return mask.get(); }
};

TEST_F(EffectTest, PausePanelClicksAndPausesPooledLoops) {
  // The new context starts without the fixture's registrations, so components, clips and the table
  // are set up again before the audio manager is instantiated.
  engine::Context run;  // a manager whose bank comes from the table below
  engine::Log::SetEcho(false);
  engine::DataFiles::SetRoot(data_.path());
  RegisterFrameworkAudioComponents();
  engine::AudioClips::Add("audio/sound/UI_button", "UI_button", 0.2);
  engine::AudioClips::Add("audio/sound/fire_loop", "fire_loop", 1.0);
  testing_support::SetTable("allAudio", "ID", Rows{
      {{"ID", "1"}, {"name", "UI_button"}, {"path", "audio/sound/UI_button"}, {"volume", "1"}},
      {{"ID", "2"}, {"name", "fire_loop"}, {"path", "audio/sound/fire_loop"}, {"volume", "1"}}});
  engine::Resources::Instantiate("actor/common/AudioMgr");
  Step();
  auto* loop = engine::Object::Create("fire")->AddComponent<engine::AudioSource>();
  // The loop is started through the manager rather than on the source itself, which is how the
  // pause comes to know about it.
  AudioMusicManager::PlayEffectByID("fire_loop", loop, 0, true);
  engine::Object* panel = engine::Object::Create("pause");
  auto* t = panel->AddComponent<ActiveStateToggler>();
  panel->SetActive(false);
  t->panel = panel;
  t->ToggleActive();
  // The order inside the toggle matters: a click requested after the pause flag would not be
  // heard.
  EXPECT_EQ(engine::AudioOutput::CountOf("UI_button"), 1u);  // clicked before the pause flag is set
  EXPECT_FALSE(loop->isPlaying());
  t->ToggleActive();
  EXPECT_TRUE(loop->isPlayingClip());
  // The count includes starts, so the resumed loop adds a second one.
  EXPECT_EQ(engine::AudioOutput::CountOf("fire_loop"), 2u);  // started again from its beginning
}

TEST_F(EffectTest, PausePanelHidesTheHudMaskOnlyBeyondArrive) {
  struct Case {
    int stage;
    bool hidden;
    int after;
  } cases[] = {{OlderBattleHud::E_Arrive, false, OlderBattleHud::E_Arrive},
               {OlderBattleHud::E_Arrive + 1, true, OlderBattleHud::E_commom},
               {20, true, OlderBattleHud::E_commom}};
  // Each round installs a new HUD with its own mask, so a mask hidden in one case cannot affect
  // the next.
  for (const auto& c : cases) {
    auto hud = std::make_shared<FakeHud>();
    hud->stage = c.stage;
    hud->mask = engine::Object::Create("EventMask");
    ActiveStateToggler::Instance().Hud = hud;
    engine::Object* panel = engine::Object::Create("pause");
    auto* t = panel->AddComponent<ActiveStateToggler>();
    t->ToggleActive();  // an active panel: hide it and resume
    // The stage E_Arrive itself leaves mask and stage alone; one above it already hides the mask
    // and sets the stage back to E_commom.
    EXPECT_EQ(hud->mask->activeSelf(), !c.hidden) << c.stage;
    EXPECT_EQ(hud->stage, c.after) << c.stage;
  }
}

TEST_F(EffectTest, BuffEffectStagesTheThreeChildren) {
  // ShowBuffInterface is handed the parent of the effect's parent, so the test needs this exact
  // nesting of board, panel and effect.
  engine::Object* board = engine::Object::Create("ItemChooseBoard");
  engine::Object* mid = engine::Object::Create("panel", board);
  engine::Object* fx = engine::Object::Create("buff", mid);
  engine::Object* c1 = engine::Object::Create(BufferEffect::kFirst, fx);
  engine::Object* c2 = engine::Object::Create(BufferEffect::kSecond, fx);
  engine::Object* c3 = engine::Object::Create(BufferEffect::kThird, fx);
  // All three start hidden, otherwise the first stage could not be told from the initial state.
  for (engine::Object* c : {c1, c2, c3}) c->SetActive(false);
  std::vector<engine::Object*> shown;
  BufferEffect::Instance().ShowBuffInterface = [&](engine::Object* b) { shown.push_back(b); };
  auto* buff = fx->AddComponent<BufferEffect>();
  // Lets the new component go through a frame before it is used.
  Step();
  auto states = [&] { return std::vector<bool>{c1->activeSelf(), c2->activeSelf(), c3->activeSelf()}; };
  buff->PlayBuffEffect();
  EXPECT_EQ(states(), (std::vector<bool>{true, false, false}));
  // The times in these comments add up from PlayBuffEffect. Each pair of steps brackets one
  // change: the second child appears between 0.16 and 0.2 s, the third between 0.66 and 0.72 s,
  // and all are hidden between 2.16 and 2.24 s.
  Step(8, 0.02);  // 0.16 s
  EXPECT_EQ(states(), (std::vector<bool>{true, false, false}));
  Step(2, 0.02);  // 0.2 s
  EXPECT_EQ(states(), (std::vector<bool>{true, true, false}));
  Step(23, 0.02);  // 0.66 s
  EXPECT_EQ(states(), (std::vector<bool>{true, true, false}));
  EXPECT_TRUE(shown.empty());
  Step(3, 0.02);  // 0.72 s
  EXPECT_EQ(states(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(shown, std::vector<engine::Object*>{board});  // the board two levels up
  Step(72, 0.02);  // 2.16 s
  EXPECT_EQ(states(), (std::vector<bool>{true, true, true}));
  Step(4, 0.02);  // 2.24 s
  EXPECT_EQ(states(), (std::vector<bool>{false, false, false}));
}

TEST_F(EffectTest, ANewContextHasNoneOfTheInstalledHooks) {
  SelfRotataion::Instance().CurrentWeaponIndex = [] { return 0; };
  BufferEffect::Instance().ShowBuffInterface = [](engine::Object*) {};
  ActiveStateToggler::Instance().Hud = std::make_shared<FakeHud>();
  engine::Object* o = engine::Object::Create("cam");
  GameCommomHandle::GetInstance().LerpPosition(o, glm::vec3(1, 0, 0), 1.0f, 0.25f, [] {});
  // Constructing a context makes it the current one, so the Instance calls below reach fresh
  // objects, and the timer started above belongs to the previous context.
  engine::Context next;
  EXPECT_FALSE(SelfRotataion::Instance().CurrentWeaponIndex);
  EXPECT_FALSE(BufferEffect::Instance().ShowBuffInterface);
  EXPECT_FALSE(ActiveStateToggler::Instance().Hud);
  EXPECT_FALSE(TimerUtil::IsPending("PositionUpdate"));
}

// The shipped effect rows: whole seconds where the columns are read as
// integers, templates that load and sounds of the bank.
class ShippedEffectsTest : public testing_support::WorldTest {
 protected:
  ShippedEffectsTest() {
    // Points the data files at the shipped data, so this fixture writes no rows or templates of
    // its own.
    engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
    RegisterFrameworkAudioComponents();
  }
};

TEST_F(ShippedEffectsTest, EveryRowReadsWithoutFallbacks) {
  auto effects = testing_support::ShippedTable("effectConfig");
  auto audio = testing_support::ShippedTable("allAudio");
  ASSERT_TRUE(effects && audio);
  // Without rows the loop below would check nothing and still pass.
  ASSERT_GT(effects->num(), 0);
  std::set<std::string> sounds;
  for (int i = 0; i < audio->num(); ++i) sounds.insert(audio->get(i, "name").value_or(""));
  for (int i = 0; i < effects->num(); ++i) {
    const int id = effects->getInt(i, "ResourceID");
    EffectInfo info(id);
    // Integer reads fall back to -1 for a cell such as "0.1", so a negative time here means a
    // fractional or unreadable cell in the shipped table.
    EXPECT_GE(info.m_delayTime, 0) << id;
    EXPECT_GE(info.m_playTime, 0) << id;
    EXPECT_TRUE(engine::Prefab::Load(info.m_effectpath)) << info.m_effectpath;
    // "-1" marks a row without a sound; any other name must exist in the sound table.
    if (info.m_effectVoice != "-1") {
      EXPECT_TRUE(sounds.count(info.m_effectVoice)) << info.m_effectVoice;
    }
  }
  EXPECT_EQ(log_.Count(engine::LogType::Warning), 0u);
}

TEST_F(EffectTest, PresentationParameterLogic) {
  engine::Object* cam = engine::Object::Create("cam");
  auto* glow = cam->AddComponent<GlowEffect>();
  glow->glowIntensity = 20;
  glow->blurIterations = -3;
  glow->blurSpread = 0.1f;
  // One value lies above its range and two below: 20 comes down to 10, -3 goes up to 0 and 0.1 up
  // to 0.5.
  glow->ClampParameters();
  EXPECT_FLOAT_EQ(glow->glowIntensity, 10);
  EXPECT_EQ(glow->blurIterations, 0);
  EXPECT_FLOAT_EQ(glow->blurSpread, 0.5f);
  Step();
  EXPECT_FALSE(glow->enabled());
  EXPECT_TRUE(log_.Contains("No downsample shader assigned! Disabling glow."));

  Gradient g;
  std::vector<Gradient::Vertex> v(3);
  v[0].position.y = 0;
  v[1].position.y = 1;
  v[2].position.y = 2;
  // Colours follow the height of a vertex within the range of all vertices: y = 1 between 0 and 2
  // is half way, so it gets an even mix of the two colours.
  g.ModifyVertices(v);
  EXPECT_EQ(v[0].color, g.bottomColor);
  EXPECT_EQ(v[2].color, g.topColor);
  EXPECT_EQ(v[1].color, glm::mix(g.bottomColor, g.topColor, 0.5f));

  engine::Object* fx = engine::Object::Create("fx");
  // Set before the component is added, because ParticleScaler records the scale at that moment,
  // without waiting for a step.
  fx->transform().SetLocalScale(glm::vec3(2));
  auto* ps = fx->AddComponent<ParticleScaler>();
  EXPECT_EQ(ps->prevScale, glm::vec3(2));
  auto* trail = engine::Object::Create("trail", fx)->AddComponent<TrailRenderer>();
  trail->startWidth = 1;
  trail->endWidth = 0.5f;
  // Both widths are multiplied by the factor, and the trail is found on a child object rather than
  // on the scaler's own.
  ps->ScaleTrailRenderers(2);
  EXPECT_FLOAT_EQ(trail->startWidth, 2);
  EXPECT_FLOAT_EQ(trail->endWidth, 1);
}

TEST_F(EffectTest, WeaponPreviewScaleByIndex) {
  engine::Object* o = engine::Object::Create("preview");
  o->AddComponent<SelfRotataion>();
  EXPECT_NEAR(o->transform().localEulerAngles().x, 348, 1e-3);  // -12
  int index = 0;
  // Captures the variable by reference, so the loop can change the weapon without installing the
  // hook again.
  SelfRotataion::Instance().CurrentWeaponIndex = [&] { return index; };
  struct Case {
    int index;
    float scale;
  } cases[] = {{0, 9}, {2, 8}, {5, 6}, {6, 7}, {9, 7}};  // 9 leaves the last scale
  for (const auto& c : cases) {
    index = c.index;
    // The scale is worked out when this event arrives, so changing the index alone has no visible
    // effect.
    GlobalEventRegistry::Send(EventName::WEAPONUIREFRESH);
    EXPECT_EQ(o->transform().localScale(), glm::vec3(c.scale)) << c.index;
  }
}

}  // namespace
