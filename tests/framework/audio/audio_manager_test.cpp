/*
 * Plays effects and music through the audio manager and judges the outcome by the recorded plays,
 * the emitters' state, the manager's pools and the log. The fixture puts clips, a volume table and
 * an object template in place, then instantiates the manager, whose one shared instance the static
 * calls work on. Looping and long effects are found again through playingEffectPool, timed ones
 * through playingOnSpecifyTime, and the switches IsEffectClose and isPause keep new plays of both
 * kinds from sounding. Music runs on a separate component that answers the MUSICSTOP event. The
 * last test uses the shipped data instead of the fixture's.
 */
#include <gtest/gtest.h>

#include "config/table_rows.h"
#include "engine/audio.h"
#include "engine/context.h"
#include "framework/audio/audio_components.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "engine/logger.h"
#include "framework/audio/single_audio_source.h"
#include "support/case_names.h"
#include "support/world_fixture.h"

namespace {

using engine::AudioOutput;
using engine::AudioSource;

class AudioManagerTest : public testing_support::WorldTest {
 protected:
  AudioManagerTest() {
    // The template below names its components by type string, so the types are registered before
    // it is instantiated; clips and table also come first, because the tests expect a filled bank
    // as soon as the manager exists.
    RegisterFrameworkAudioComponents();
    engine::AudioClips::Add("audio/sound/UI_button", "UI_button", 0.3);
    engine::AudioClips::Add("audio/sound/fight_bomb", "fight_bomb", 1.0);
    engine::AudioClips::Add("audio/sound/BOSS_warning", "BOSS_warning", 3.0);
    engine::AudioClips::Add("audio/music/BG_in_music", "BG_in_music", 40.0);
    // Five rows give four bank entries: row 4 repeats UI_button with another path and volume and
    // must lose to row 1, while row 5 names a clip that was not added and is kept with a null
    // clip.
    testing_support::SetTable("allAudio", "ID", std::vector<testing_support::TableRow>{
                  {{"ID", "1"}, {"name", "UI_button"}, {"path", "audio/sound/UI_button"}, {"volume", "0.6"}},
                  {{"ID", "2"}, {"name", "fight_bomb"}, {"path", "audio/sound/fight_bomb"}, {"volume", "0.8"}},
                  {{"ID", "3"}, {"name", "BOSS_warning"}, {"path", "audio/sound/BOSS_warning"}, {"volume", "1"}},
                  {{"ID", "4"}, {"name", "UI_button"}, {"path", "audio/sound/fight_bomb"}, {"volume", "0.1"}},
                  {{"ID", "5"}, {"name", "no_clip"}, {"path", "audio/sound/absent"}, {"volume", "1"}},
              });
    WriteTemplate("actor/common/AudioMgr", R"({"name": "AudioMgr", "components": [
        {"type": "AudioSource"}, {"type": "AudioMusicManager"}],
      "children": [{"name": "e1", "components": [{"type": "AudioSource"}]},
                   {"name": "e2", "components": [{"type": "AudioSource"}]}]})");
    mgr_ = engine::Resources::Instantiate("actor/common/AudioMgr");
    Step();
  }
  AudioSource* Default() { return mgr_->GetComponent<AudioSource>(); }
  AudioSource* Child(int i) { return mgr_->children()[static_cast<size_t>(i)]->GetComponent<AudioSource>(); }
  AudioSource* Scene3D(const char* name) {
    return engine::Object::Create(name)->AddComponent<AudioSource>();
  }
  engine::Object* mgr_ = nullptr;
};

TEST_F(AudioManagerTest, BankLoadsOnceWithVolumesAndTheFirstOfARepeatedName) {
  EXPECT_EQ(AudioMusicManager::Instance().audioList.size(), 4u);
  EXPECT_FLOAT_EQ(AudioMusicManager::Instance().audioVolumeList["UI_button"], 0.6f);
  EXPECT_EQ(AudioMusicManager::Instance().audioList["UI_button"]->name, "UI_button");
  EXPECT_EQ(AudioMusicManager::Instance().audioList["no_clip"], nullptr);
  EXPECT_EQ(log_.Count(engine::LogType::Error, "UI_button"), 1u);
  EXPECT_EQ(AudioMusicManager::Instance().m_audiosourceObj.get(), Default());
  // A second manager object reuses the bank.
  engine::Resources::Instantiate("actor/common/AudioMgr");
  // A second load would meet the repeated UI_button row again and bring the count to 2.
  EXPECT_EQ(log_.Count(engine::LogType::Error, "UI_button"), 1u);
}

// With no emitter given, the manager object's own source plays, at the 0.8 of the table row. A
// one-shot that does not loop leaves no pool entry.
TEST_F(AudioManagerTest, PlayEffectByIdPlaysAOneShotWithTableVolume) {
  AudioMusicManager::PlayEffectByID("fight_bomb");
  ASSERT_EQ(AudioOutput::Plays().size(), 1u);
  const auto& p = AudioOutput::Plays()[0];
  EXPECT_EQ(p.kind, engine::AudioPlay::Kind::OneShot);
  EXPECT_EQ(p.clip, "fight_bomb");
  EXPECT_FLOAT_EQ(p.volume, 0.8f);
  EXPECT_EQ(p.emitter, "AudioMgr");
  EXPECT_TRUE(AudioMusicManager::Instance().playingEffectPool.empty());
}

TEST_F(AudioManagerTest, UnknownNameWarnsAndPlaysNothing) {
  AudioMusicManager::PlayEffectByID("nope");
  AudioMusicManager::Play3DEffectByID("nope", Scene3D("enemy"));
  EXPECT_TRUE(AudioOutput::Plays().empty());
  EXPECT_EQ(log_.Count(engine::LogType::Warning, "sound not Add to AudioMgr:nope"), 2u);
  // Both calls warn about the name, but only one of them goes on to report the null clip.
  EXPECT_EQ(log_.Count(engine::LogType::Error, "clip is null !!!"), 1u);
}

TEST_F(AudioManagerTest, MissingOrInactiveEmittersAreHandled) {
  engine::Object::Destroy(mgr_);
  Step();
  AudioMusicManager::PlayEffectByID("fight_bomb");
  AudioMusicManager::Play3DEffectByID("fight_bomb");
  AudioMusicManager::PlayEffectByIDSpecityTime(nullptr, "fight_bomb", 1, 0);
  AudioMusicManager::PlayEffectByIDSpecityTimes(nullptr, "fight_bomb", 1, 0);
  // The four calls without a usable emitter yield four errors in all, 1 + 1 + 2, and none of them
  // may reach the destroyed manager object.
  EXPECT_EQ(log_.Count(engine::LogType::Error, "m_audiosourceObj is null"), 1u);
  EXPECT_EQ(log_.Count(engine::LogType::Error, "source is null !!!"), 1u);
  EXPECT_EQ(log_.Count(engine::LogType::Error, "_audio is null!!"), 2u);
  AudioSource* hidden = Scene3D("hidden");
  hidden->object()->SetActive(false);
  AudioMusicManager::PlayEffectByID("fight_bomb", hidden, 0, false);
  EXPECT_EQ(hidden->clip(), nullptr);
  EXPECT_TRUE(AudioOutput::Plays().empty());
}

TEST_F(AudioManagerTest, EffectsOffKeepTheClipAndStartNothing) {
  AudioMusicManager::Instance().IsEffectClose = true;
  AudioSource* e = Scene3D("gun");
  AudioMusicManager::PlayEffectByID("fight_bomb", e, 0, false);
  EXPECT_EQ(e->clip(), nullptr);
  // fight_bomb is in the bank, so while effects are off this warning does not mean an unknown
  // name. The emitter gets a clip next to show that one it already holds survives the refused
  // play.
  EXPECT_EQ(log_.Count(engine::LogType::Warning, "sound not Add to AudioMgr:fight_bomb"), 1u);
  e->SetClip(AudioMusicManager::Instance().audioList["UI_button"]);
  AudioMusicManager::PlayEffectByID("fight_bomb", e, 0, false);
  EXPECT_EQ(e->clip()->name, "UI_button");  // not replaced
  AudioMusicManager::Play3DEffectByID("fight_bomb", e);
  AudioMusicManager::PlayEffectByIDSpecityTime(e, "fight_bomb", 2, 0);
  EXPECT_TRUE(AudioOutput::Plays().empty());
  EXPECT_FALSE(e->isPlaying());
}

TEST_F(AudioManagerTest, LoopingPlayIsPooledOnceAndStopTakesTheFirst) {
  AudioSource* a = Scene3D("a");
  AudioSource* b = Scene3D("b");
  AudioMusicManager::PlayEffectByID("fight_bomb", a, 0, true);
  AudioMusicManager::PlayEffectByID("fight_bomb", b, 0, true);
  EXPECT_TRUE(a->isPlayingClip());
  EXPECT_TRUE(b->isPlayingClip());
  // One entry serves the name, not the emitter: a got in first, so stopping by name cannot reach
  // b, which has to be stopped through its own source.
  ASSERT_EQ(AudioMusicManager::Instance().playingEffectPool.size(), 1u);
  EXPECT_TRUE(AudioMusicManager::CheckIsPlayingEffect("fight_bomb"));
  AudioMusicManager::StopEffectByID("fight_bomb");
  EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(b->isPlaying());  // not pooled, not stopped
  EXPECT_FALSE(AudioMusicManager::CheckIsPlayingEffect("fight_bomb"));
}

TEST_F(AudioManagerTest, DestroyedPooledEmittersAreSkipped) {
  AudioSource* a = Scene3D("a");
  AudioMusicManager::PlayEffectByID("fight_bomb", a, 0, true);
  // The pool still refers to a when its object goes, so the calls below have to pass over a dead
  // emitter rather than use it.
  engine::Object::Destroy(a->object());
  Step();
  EXPECT_FALSE(AudioMusicManager::CheckIsPlayingEffect("fight_bomb"));
  AudioMusicManager::StopEffectByID("fight_bomb");
  AudioMusicManager::PauseAllEffect();
  AudioMusicManager::RecoverAllEffect();
  AudioMusicManager::ClearPool();
  EXPECT_TRUE(AudioMusicManager::Instance().playingEffectPool.empty());
}

TEST_F(AudioManagerTest, DelayedPlayStartsAfterTheDelay) {
  AudioMusicManager::PlayEffectByID("UI_button", Child(0), 0.5f, false);
  EXPECT_TRUE(AudioOutput::Plays().empty());
  Step(40, 0.02);
  EXPECT_EQ(AudioOutput::CountOf("UI_button"), 1u);
}

TEST_F(AudioManagerTest, DefaultEmitterPlayTakesTheFirstIdleChildThenTheDefault) {
  AudioMusicManager::PlayEffectDefaultEmitter("fight_bomb");
  AudioMusicManager::PlayEffectDefaultEmitter("fight_bomb");
  AudioMusicManager::PlayEffectDefaultEmitter("fight_bomb");
  ASSERT_EQ(AudioOutput::Plays().size(), 3u);
  // Each play leaves its emitter busy, so the next call moves on: e1, then e2, then the manager's
  // own source once both children are taken. Then 70 steps of 0.02 s make 1.4 s, longer than the
  // 1.0 s clip, and e1 is idle again.
  EXPECT_EQ(AudioOutput::Plays()[0].emitter, "e1");
  EXPECT_EQ(AudioOutput::Plays()[1].emitter, "e2");
  EXPECT_EQ(AudioOutput::Plays()[2].emitter, "AudioMgr");
  Step(70, 0.02);  // the clips ended
  EXPECT_EQ(AudioMusicManager::GetOneEmitter(), Child(0));
}

TEST_F(AudioManagerTest, ThreeDPlayIgnoresTableVolumeAndPoolsLongClips) {
  AudioSource* e = Scene3D("boss");
  e->object()->transform().SetPosition(glm::vec3(4, 0, 2));
  e->SetVolume(0.5f);
  AudioMusicManager::Play3DEffectByID("fight_bomb", e);
  // fight_bomb lasts 1 s and stays out of the pool, BOSS_warning lasts 3 s and goes in, so a long
  // clip can be found by name even though no loop was asked for.
  EXPECT_TRUE(AudioMusicManager::Instance().playingEffectPool.empty());
  AudioMusicManager::Play3DEffectByID("BOSS_warning", e);
  ASSERT_EQ(AudioOutput::Plays().size(), 2u);
  EXPECT_FLOAT_EQ(AudioOutput::Plays()[0].volume, 0.5f);  // emitter volume x 1.0
  EXPECT_EQ(AudioOutput::Plays()[1].position, glm::vec3(4, 0, 2));
  EXPECT_EQ(e->clip()->name, "BOSS_warning");
  EXPECT_TRUE(AudioMusicManager::CheckIsPlayingEffect("BOSS_warning"));
  // The overload taking a clip plays a third time but adds no entry, as the pool already has one
  // for BOSS_warning. The paused call after it leaves the count at 3.
  AudioMusicManager::Play3DEffectByID(AudioMusicManager::Instance().audioList["BOSS_warning"], Scene3D("other"));
  EXPECT_EQ(AudioMusicManager::Instance().playingEffectPool.size(), 1u);
  AudioMusicManager::Instance().isPause = true;
  AudioMusicManager::Play3DEffectByID("fight_bomb", e);
  EXPECT_EQ(AudioOutput::Plays().size(), 3u);
}

struct PitchCase {
  const char* name;
  double timeScale;
  float pitch;
};
class AudioPitchTest : public AudioManagerTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(AudioPitchTest, PitchFollowsTheTimeScaleButNeverZero) {
  world().SetTimeScale(GetParam().timeScale);
  AudioSource* e = Scene3D("e");
  AudioMusicManager::PlayEffectByID("fight_bomb", e, 0, false);
  EXPECT_FLOAT_EQ(e->pitch(), GetParam().pitch);
  AudioSource* t = Scene3D("t");
  AudioMusicManager::PlayEffectByIDSpecityTime(t, "fight_bomb", 1, 0);
  EXPECT_FLOAT_EQ(t->pitch(), GetParam().pitch);
}
INSTANTIATE_TEST_SUITE_P(Scales, AudioPitchTest,
                         ::testing::Values(PitchCase{"NormalTime", 1.0, 1.0f}, PitchCase{"HalfTime", 0.5, 0.5f},
                                           PitchCase{"StoppedTime", 0.0, 1.0f}),
                         testing_support::CaseName{});

TEST_F(AudioManagerTest, TimedEffectStopsAfterItsTimeOnGameTime) {
  AudioSource* e = Scene3D("fuse");
  AudioMusicManager::PlayEffectByIDSpecityTime(e, "UI_button", 1.0f, 0);
  EXPECT_TRUE(e->loop());
  EXPECT_TRUE(AudioMusicManager::CheckIsPlayingSpecifyEffect(e));
  // e is already being timed, so this call neither adds an entry nor extends the first one: 45
  // steps reach 0.9 s, 10 more reach 1.1 s, and the sound stops after its 1 s, not after 5. The
  // loop is what carries the 0.3 s clip that far.
  AudioMusicManager::PlayEffectByIDSpecityTime(e, "UI_button", 5.0f, 0);
  EXPECT_EQ(AudioMusicManager::Instance().playingOnSpecifyTime.size(), 1u);
  Step(45, 0.02);  // 0.9 s
  EXPECT_TRUE(e->isPlaying());
  Step(10, 0.02);
  EXPECT_FALSE(e->isPlaying());
  EXPECT_FALSE(AudioMusicManager::CheckIsPlayingSpecifyEffect(e));
}

// With effects off or paused nothing sounds, but the emitter is still timed:
// the entry counts down and ends by itself.
TEST_F(AudioManagerTest, TimedEffectWhileSilencedIsStillCounted) {
  for (bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "effects off");
    AudioMusicManager::Instance().IsEffectClose = !paused;
    AudioMusicManager::Instance().isPause = paused;
    AudioSource* e = Scene3D("fuse");
    AudioMusicManager::PlayEffectByIDSpecityTime(e, "UI_button", 0.5f, 0);
    EXPECT_TRUE(AudioOutput::Plays().empty());
    EXPECT_EQ(e->clip(), nullptr);  // the clip is not taken either
    ASSERT_TRUE(AudioMusicManager::CheckIsPlayingSpecifyEffect(e));
    EXPECT_FLOAT_EQ(AudioMusicManager::Instance().playingOnSpecifyTime[0].m_time, 0.5f);
    AudioMusicManager::PlayEffectByIDSpecityTime(e, "UI_button", 3.0f, 0);
    EXPECT_EQ(AudioMusicManager::Instance().playingOnSpecifyTime.size(), 1u);
    // 30 steps make 0.6 s: enough to end the 0.5 s entry, too little had the second call changed
    // it to 3 s.
    Step(30, 0.02);
    EXPECT_FALSE(AudioMusicManager::CheckIsPlayingSpecifyEffect(e));
    AudioMusicManager::ClearPool();
  }
}

TEST_F(AudioManagerTest, TimedEffectStartedAtTimeScaleZeroWaitsForTime) {
  world().SetTimeScale(0);
  AudioSource* e = Scene3D("fuse");
  AudioMusicManager::PlayEffectByIDSpecityTime(e, "UI_button", 0.5f, 0);
  // At time scale 0 these 200 steps add no game time and m_time stays at 0.5. At scale 1 the next
  // 30 steps bring 0.6 s, which ends the entry.
  Step(200, 0.02);
  EXPECT_TRUE(e->isPlaying());
  EXPECT_FLOAT_EQ(AudioMusicManager::Instance().playingOnSpecifyTime[0].m_time, 0.5f);
  world().SetTimeScale(1);
  Step(30, 0.02);
  EXPECT_FALSE(e->isPlaying());
}

TEST_F(AudioManagerTest, RepeatCountPlaysTwiceTheLengthOfTheRepetitions) {
  AudioSource* e = Scene3D("alarm");
  AudioMusicManager::PlayEffectByIDSpecityTimes(e, "fight_bomb", 3, 0);
  ASSERT_EQ(AudioMusicManager::Instance().playingOnSpecifyTime.size(), 1u);
  // Clip length times count times two: 1.0 * 3 * 2 = 6.0 s.
  EXPECT_FLOAT_EQ(AudioMusicManager::Instance().playingOnSpecifyTime[0].m_time, 6.0f);
}

// The duration is worked out from a clip, so without one there is nothing to time and no entry is
// made. That differs from PlayEffectByIDSpecityTime, which counts a silenced emitter because its
// time is given by the caller.
TEST_F(AudioManagerTest, RepeatCountWithoutAClipDoesNotCrash) {
  AudioSource* e = Scene3D("alarm");
  AudioMusicManager::PlayEffectByIDSpecityTimes(e, "nope", 2, 0);
  AudioMusicManager::Instance().IsEffectClose = true;
  AudioMusicManager::PlayEffectByIDSpecityTimes(e, "fight_bomb", 2, 0);
  EXPECT_TRUE(AudioMusicManager::Instance().playingOnSpecifyTime.empty());
  EXPECT_FALSE(e->isPlaying());
}

TEST_F(AudioManagerTest, PauseStopsEverythingAndRecoverRestartsOnlyLoops) {
  AudioSource* loop = Scene3D("loop");
  AudioSource* timed = Scene3D("timed");
  AudioMusicManager::PlayEffectByID("fight_bomb", loop, 0, true);
  AudioMusicManager::PlayEffectByIDSpecityTime(timed, "UI_button", 5, 0);
  Step(10, 0.02);
  // PauseAllEffect stops the sources, while isPause is set by the caller and blocks
  // RecoverAllEffect, so it has to be cleared before the loops can come back. The loop stays
  // pooled for that; timed entries are dropped and cannot be resumed.
  AudioMusicManager::Instance().isPause = true;
  AudioMusicManager::PauseAllEffect();
  EXPECT_FALSE(loop->isPlaying());
  EXPECT_FALSE(timed->isPlaying());
  EXPECT_EQ(AudioMusicManager::Instance().playingEffectPool.size(), 1u);
  EXPECT_TRUE(AudioMusicManager::Instance().playingOnSpecifyTime.empty());
  AudioMusicManager::RecoverAllEffect();  // still paused: nothing
  EXPECT_FALSE(loop->isPlaying());
  AudioMusicManager::Instance().isPause = false;
  AudioMusicManager::RecoverAllEffect();
  EXPECT_TRUE(loop->isPlayingClip());
  EXPECT_DOUBLE_EQ(loop->time(), 0.0);  // from its start
  EXPECT_FALSE(timed->isPlaying());
  AudioMusicManager::ClearPool();
  EXPECT_FALSE(loop->isPlaying());
  EXPECT_TRUE(AudioMusicManager::Instance().playingEffectPool.empty());
}

TEST_F(AudioManagerTest, LocalSoundSetCopiesThePlayersSwitches) {
  struct Profile : AudioSoundSettings {
    bool IsMusicClose() const override { return true; }
    bool IsEffectClose() const override { return true; }
  };
  engine::Context::Current().Install<AudioSoundSettings>(std::make_shared<Profile>());
  AudioMusicManager::LocalSoundSet();
  EXPECT_TRUE(AudioMusicManager::Instance().IsMusicClose);
  EXPECT_TRUE(AudioMusicManager::Instance().IsEffectClose);
}

class MusicTest : public AudioManagerTest {
 protected:
  // Clip and isPlayOnAwake are set before the Step, because the component decides on its first
  // frame whether to play.
  engine::Object* MakeMusic(bool playOnAwake) {
    engine::Object* o = engine::Object::Create("music");
    auto* a = o->AddComponent<AudioSource>();
    a->SetClip(AudioMusicManager::Instance().audioList.count("UI_button")
                   ? engine::AudioClips::Load("audio/music/BG_in_music")
                   : nullptr);
    auto* m = o->AddComponent<SingleAudioSource>();
    m->isPlayOnAwake = playOnAwake;
    Step();
    return o;
  }
};

TEST_F(MusicTest, PlaysOnItsFirstFrameWhenMusicIsOn) {
  engine::Object* o = MakeMusic(true);
  auto* a = o->GetComponent<AudioSource>();
  EXPECT_TRUE(a->isPlayingClip());
  EXPECT_TRUE(a->loop());
  Step(100, 0.5);  // far past the clip length: it loops
  EXPECT_TRUE(a->isPlayingClip());
}

TEST_F(MusicTest, MusicStopAppliesTheCurrentSwitch) {
  AudioMusicManager::Instance().IsMusicClose = true;
  engine::Object* o = MakeMusic(true);
  auto* a = o->GetComponent<AudioSource>();
  EXPECT_FALSE(a->isPlaying());
  AudioMusicManager::Instance().IsMusicClose = false;
  // The handler reads the switch as it stands, so sending true starts the music here and sending
  // false below stops it.
  GlobalEventRegistry::Send(EventName::MUSICSTOP, true);  // the value is ignored
  EXPECT_TRUE(a->isPlayingClip());
  AudioMusicManager::Instance().IsMusicClose = true;
  GlobalEventRegistry::Send(EventName::MUSICSTOP, false);
  EXPECT_FALSE(a->isPlaying());
}

// The settings screen stores the switch in the profile, then sends MUSICSTOP
// before MUSIC: the track follows the profile, not the manager's last copy.
TEST_F(MusicTest, FollowsThePlayersSwitchBeforeTheManagerHearsOfIt) {
  struct Profile : AudioSoundSettings {
    bool musicOff = false;
    bool IsMusicClose() const override { return musicOff; }
    bool IsEffectClose() const override { return false; }
  };
  auto profile = std::make_shared<Profile>();
  engine::Context::Current().Install<AudioSoundSettings>(profile);
  engine::Object* o = MakeMusic(true);
  auto* a = o->GetComponent<AudioSource>();
  ASSERT_TRUE(a->isPlayingClip());
  profile->musicOff = true;
  GlobalEventRegistry::Send(EventName::MUSICSTOP, true);
  // The manager's copy still says music is on, so the stop can only have come from the profile.
  EXPECT_FALSE(AudioMusicManager::Instance().IsMusicClose);
  EXPECT_FALSE(a->isPlaying());
}

TEST_F(MusicTest, DestroyingUnregistersAndStops) {
  engine::Object* o = MakeMusic(true);
  EXPECT_EQ(GlobalEventRegistry::ListenerCount(EventName::MUSICSTOP), 1u);
  engine::Object::Destroy(o);
  Step();
  EXPECT_EQ(GlobalEventRegistry::ListenerCount(EventName::MUSICSTOP), 0u);
  // With the listener gone this must reach nobody; a registration left behind would call into the
  // destroyed component.
  GlobalEventRegistry::Send(EventName::MUSICSTOP, true);
}

// The shipped template and clip index.
TEST(AudioDataTest, ShippedAudioManagerTemplateHasADefaultAndChildEmitters) {
  engine::Log::SetEcho(false);
  engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
  RegisterFrameworkAudioComponents();
  engine::Object* o = engine::Resources::Instantiate("actor/common/AudioMgr");
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->GetComponent<AudioMusicManager>());
  EXPECT_TRUE(o->GetComponent<AudioSource>());
  int emitters = 0;
  for (engine::Object* c : o->children()) emitters += c->GetComponent<AudioSource>() ? 1 : 0;
  // A lower bound, so the shipped template may gain child emitters; with fewer, overlapping
  // default plays would fall back to the manager's own source sooner.
  EXPECT_GE(emitters, 2);
  auto clip = engine::AudioClips::Load("audio/sound/UI_button");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "UI_button");
  EXPECT_GT(clip->length, 0);
}

}  // namespace
