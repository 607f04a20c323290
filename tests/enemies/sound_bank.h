#pragma once
// The shipped sound bank on an "AudioMgr" object, so that sounds are heard.
#include "engine/audio.h"
#include "engine/object.h"
#include "framework/audio/audio_music_manager.h"

namespace testing_support {

inline void SoundBank() {
  engine::Object* bank = engine::Object::Create("AudioMgr");
  bank->AddComponent<engine::AudioSource>();
  bank->AddComponent<AudioMusicManager>();
}

}  // namespace testing_support
