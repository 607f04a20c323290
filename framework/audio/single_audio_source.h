#pragma once
// The music player: one looping background track on its object's emitter,
// switched by the player's music setting. MUSICSTOP re-applies the current
// setting (stop when music is off, start from the beginning when on).
#include "engine/audio.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"

class SingleAudioSource : public engine::Component {
 public:
  bool isLoop = true;
  bool isPlayOnAwake = true;
  bool isMusicClose = false;  // copied from the player's setting on the first frame
  engine::Handle<engine::AudioSource> m_audio;

  // Stops when off is true, else plays.
  void SwitchMusic(bool off);
  // Handler of MUSICSTOP; the sent value is ignored.
  void StopMusic(bool ignored);
  void ChangeVolume(float volume);

  // Fields: "isLoop", "isPlayOnAwake".
  void Reflect(engine::Fields& fields) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Subscription m_stopMusic;
};
