#pragma once
// The sound bank and the player of sound effects.
//
// Loads every clip of table `allAudio` once per run and plays effects by
// name: 2D on the default emitter (the one on the manager's own object), on an
// idle child emitter or on a given emitter; 3D one-shots on scene emitters;
// timed loops that stop by themselves. Looping and long 3D effects are kept in
// `playingEffectPool` so that they can be stopped, paused and resumed.
//
// The bank, the switches and the pools belong to the current context
// (AudioMusicManager::Instance()): callers use the static operations without a
// reference. The manager lives on the persistent object made from
// "actor/common/AudioMgr".
//
// Pitch follows the time scale (slow motion lowers it), except that a time
// scale of 0 plays at pitch 1: a paused game must not silence the sounds of
// its pause, fail and revive screens.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/handle.h"

// Where the manager reads the player's sound switches (true = off). The game
// installs the profile's stored switches; with none installed this class
// answers the manager's own switches, which the profile's MUSIC and EFFECT
// handlers write.
class AudioSoundSettings {
 public:
  virtual ~AudioSoundSettings() = default;
  virtual bool IsMusicClose() const;
  virtual bool IsEffectClose() const;
};

// A timed effect that stops by itself.
struct CountEffect {
  engine::Handle<engine::AudioSource> m_audio;
  std::string m_nameID;
  float m_time = 0;  // seconds left
};

class AudioMusicManager : public engine::Component {
 public:
  // ---- the state shared by every manager of the context
  struct State {
    bool IsMusicClose = false;   // music switch as last set (true = off)
    bool IsEffectClose = false;  // effects switch (true = off)
    bool isPause = false;        // effects paused (pause screen open)
    engine::Handle<engine::AudioSource> m_audiosourceObj;  // the default emitter
    std::map<std::string, engine::AudioClipRef> audioList;
    std::map<std::string, float> audioVolumeList;
    std::vector<engine::Handle<engine::AudioSource>> playingEffectPool;
    std::vector<CountEffect> playingOnSpecifyTime;

   private:
    friend class AudioMusicManager;
    engine::Handle<engine::Object> object;  // the manager's own object
    AudioSoundSettings fallbackSettings;
  };
  // The current context's state, made on first use.
  static State& Instance();

  // Clips longer than this become the emitter's own clip in a 3D play and are pooled.
  static constexpr double kLong3DClip = 2.5;

  // ---- instance fields
  engine::Handle<engine::AudioSource> audiosourceObj;
  CountEffect m_playingEffect;

  // ---- 2D
  static void PlayEffectByID(const std::string& name);
  static void PlayEffectByID(const std::string& name, engine::AudioSource* emitter, float delay, bool loop);
  // On the first idle child emitter (the default emitter when all are busy).
  static void PlayEffectDefaultEmitter(const std::string& name);
  static engine::AudioSource* GetOneEmitter();

  // ---- 3D one-shots
  static void Play3DEffectByID(const std::string& name);
  static void Play3DEffectByID(const std::string& name, engine::AudioSource* emitter);
  static void Play3DEffectByID(const engine::AudioClipRef& clip, engine::AudioSource* emitter);

  // ---- timed loops
  // Loops the clip for 2 x clip length x count seconds.
  static void PlayEffectByIDSpecityTimes(engine::AudioSource* emitter, const std::string& name, int count,
                                         float delay);
  static void PlayEffectByIDSpecityTime(engine::AudioSource* emitter, const std::string& name, float time,
                                        float delay);

  // ---- pooled effects
  static void StopEffectByID(const std::string& name);
  static bool CheckIsPlayingEffect(const std::string& name);
  static bool CheckIsPlayingSpecifyEffect(const engine::AudioSource* emitter);
  static void PauseAllEffect();
  static void RecoverAllEffect();
  static void ClearPool();

  // Copies the player's switches into IsMusicClose and IsEffectClose.
  static void LocalSoundSet();
  static const AudioSoundSettings& soundSettings();

  // The manager's own object (its children are the pool of extra emitters).
  static engine::Object* ownObject() { return Instance().object.get(); }

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  static void LoadBank();
  static float PitchForTimeScale();
  static bool PooledHas(const std::string& clipName);
  // Sets clip and volume of a known name (2D play step 3).
  static void TakeClip(engine::AudioSource& emitter, const std::string& name);
};
