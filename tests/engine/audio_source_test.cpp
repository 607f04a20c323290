/*
 * Checks how an audio source starts, times and ends sounds, by stepping a test world in fixed
 * frames and reading back the source's state and the plays the audio output recorded. The fixture
 * adds clips of known length, so a test can work out by which frame a sound must be over. The
 * source's own clip and its one-shots are told apart: isPlaying answers for both, isPlayingClip
 * for the own clip alone.
 */
#include <gtest/gtest.h>

#include "engine/audio.h"
#include "support/world_fixture.h"

namespace {

class AudioSourceTest : public testing_support::WorldTest {
 protected:
  AudioSourceTest() {
    engine::ComponentRegistry::Register<engine::AudioSource>("AudioSource");
    shortClip_ = engine::AudioClips::Add("audio/sound/short", "short", 0.5);
    longClip_ = engine::AudioClips::Add("audio/sound/long", "long", 2.0);
    obj_ = engine::Object::Create("speaker");
    src_ = obj_->AddComponent<engine::AudioSource>();
  }
  engine::AudioClipRef shortClip_, longClip_;
  engine::Object* obj_ = nullptr;
  engine::AudioSource* src_ = nullptr;
};

TEST_F(AudioSourceTest, ClipIndexFromDataFolder) {
  data_.Write("audio/clips.json", R"({"clips": {"audio/music/a": {"name": "BG_a", "length": 12.5}}})");
  auto clip = engine::AudioClips::Load("audio/music/a");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "BG_a");
  EXPECT_DOUBLE_EQ(clip->length, 12.5);
  EXPECT_EQ(engine::AudioClips::Load("audio/music/missing"), nullptr);
  EXPECT_EQ(log_.Count(engine::LogType::Warning, "audio/music/missing"), 1u);
}

TEST_F(AudioSourceTest, ClipFieldOfTemplateLoadsTheClip) {
  WriteTemplate("speaker", R"({"name": "s", "components": [{"type": "AudioSource",
      "fields": {"clip": "audio/sound/long", "volume": 0.5, "loop": true}}]})");
  engine::Object* o = engine::Resources::Instantiate("speaker");
  auto* a = o->GetComponent<engine::AudioSource>();
  ASSERT_TRUE(a->clip());
  EXPECT_EQ(a->clip()->name, "long");
  EXPECT_FLOAT_EQ(a->volume(), 0.5f);
  EXPECT_TRUE(a->loop());
}

TEST_F(AudioSourceTest, PlayEndsAfterClipLengthOnRealTimeEvenWhenTimeStands) {
  src_->SetClip(shortClip_);
  src_->Play();
  EXPECT_TRUE(src_->isPlaying());
  // Game time is frozen here, so only the real frame length can bring the sound to its end.
  world().SetTimeScale(0);
  Step(20, 0.02);  // 0.4 s
  EXPECT_TRUE(src_->isPlaying());
  Step(6, 0.02);  // 0.52 s
  EXPECT_FALSE(src_->isPlaying());
  ASSERT_EQ(engine::AudioOutput::Plays().size(), 1u);
  EXPECT_EQ(engine::AudioOutput::Plays()[0].kind, engine::AudioPlay::Kind::Play);
}

TEST_F(AudioSourceTest, PitchIsPlaybackSpeed) {
  src_->SetClip(shortClip_);
  src_->SetPitch(0.5f);
  src_->Play();
  Step(40, 0.02);  // 0.8 s real = 0.4 s of clip
  EXPECT_TRUE(src_->isPlaying());
  // 55 frames make 1.1 s real, which at half speed is 0.55 s of clip, just past its 0.5 s.
  Step(15, 0.02);
  EXPECT_FALSE(src_->isPlaying());
}

TEST_F(AudioSourceTest, LoopPlaysUntilStopped) {
  src_->SetClip(shortClip_);
  src_->SetLoop(true);
  src_->Play();
  // 2 s is four lengths of the clip, so without the loop it would be long over.
  Step(100, 0.02);
  EXPECT_TRUE(src_->isPlaying());
  src_->Stop();
  EXPECT_FALSE(src_->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndCountAsPlaying) {
  src_->SetVolume(0.5f);
  src_->PlayOneShot(shortClip_, 0.5f);
  src_->PlayOneShot(longClip_);
  EXPECT_EQ(src_->oneShotsSounding(), 2);
  EXPECT_TRUE(src_->isPlaying());
  EXPECT_FALSE(src_->isPlayingClip());
  // The source's volume times the shot's own scale: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(engine::AudioOutput::Plays()[0].volume, 0.25f);
  Step(30, 0.02);  // 0.6 s
  EXPECT_EQ(src_->oneShotsSounding(), 1);
  // 2.2 s in all, past the 2 s of the long clip.
  Step(80, 0.02);
  EXPECT_FALSE(src_->isPlaying());
}

TEST_F(AudioSourceTest, NewClipStopsTheOwnClipButNotOneShots) {
  src_->SetClip(longClip_);
  src_->Play();
  src_->PlayOneShot(longClip_);
  src_->SetClip(longClip_);  // same clip: nothing changes
  EXPECT_TRUE(src_->isPlayingClip());
  // A different clip ends the own one; isPlaying stays true only through the one-shot.
  src_->SetClip(shortClip_);
  EXPECT_FALSE(src_->isPlayingClip());
  EXPECT_TRUE(src_->isPlaying());
}

TEST_F(AudioSourceTest, DelayedPlayStartsLaterAndStopCancelsIt) {
  src_->SetClip(shortClip_);
  src_->PlayDelayed(0.3);
  // A pending start already counts as playing, though nothing has reached the output yet.
  EXPECT_TRUE(src_->isPlaying());
  EXPECT_TRUE(engine::AudioOutput::Plays().empty());
  Step(20, 0.02);
  EXPECT_EQ(engine::AudioOutput::CountOf("short"), 1u);
  // The second start is cancelled while still pending, so 0.4 s later the count is still 1.
  src_->PlayDelayed(0.3);
  src_->Stop();
  Step(20, 0.02);
  EXPECT_EQ(engine::AudioOutput::CountOf("short"), 1u);
}

TEST_F(AudioSourceTest, OneShotsKeepEndingWhileADelayedClipStarts) {
  src_->SetClip(longClip_);
  src_->PlayOneShot(shortClip_);  // 0.5 s
  src_->PlayDelayed(0.25);
  // Frames of 0.125 s add up without rounding, so the delay of 0.25 s is met exactly and the times
  // can be compared exactly.
  Step(2, 0.125);  // the delayed clip starts in the second frame
  EXPECT_EQ(engine::AudioOutput::CountOf("long"), 1u);
  EXPECT_DOUBLE_EQ(src_->time(), 0.0);
  EXPECT_EQ(src_->oneShotsSounding(), 1);
  Step(2, 0.125);  // 0.5 s in all: the one-shot is over
  EXPECT_EQ(src_->oneShotsSounding(), 0);
  EXPECT_DOUBLE_EQ(src_->time(), 0.25);
}

TEST_F(AudioSourceTest, InactiveOrClipLessEmitterPlaysNothing) {
  src_->Play();  // no clip
  // From here a clip is set, so only the inactive object can keep the calls silent.
  obj_->SetActive(false);
  src_->SetClip(shortClip_);
  src_->Play();
  src_->PlayOneShot(shortClip_);
  EXPECT_FALSE(src_->isPlaying());
  EXPECT_TRUE(engine::AudioOutput::Plays().empty());
}

TEST_F(AudioSourceTest, DeactivatingStopsTheSound) {
  src_->SetClip(shortClip_);
  src_->SetLoop(true);
  src_->Play();
  // A looping clip does not run out, so only the deactivation can have ended it.
  obj_->SetActive(false);
  EXPECT_FALSE(src_->isPlaying());
}

}  // namespace
