#pragma once
// Sound without output: clips known by name and length, and emitter
// components that keep the state a real player would have (clip, volume,
// pitch, loop, what is sounding and until when). Every start of a sound is
// written to AudioOutput, the recording stand-in for the speakers.
//
// Clips come from the index data/audio/clips.json:
//   {"clips": {"<resource path>": {"name": "UI_button", "length": 0.35}, ...}}
// A path missing from the index has no clip. The clips and the recorded plays
// belong to the current context.
//
// Timing: an emitter plays on real time scaled by its pitch (pitch is the
// playback speed), as a sound card would; the game's time scale does not stop
// it. A sound ends once its clip length has played; a looping own clip plays
// until stopped.
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {

struct AudioClip {
  std::string name;
  double length = 0;  // seconds
  std::string path;   // resource path it was loaded from
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioClips {
 public:
  // The clip at a resource path; none (and a warning) when the index lacks it.
  static AudioClipRef Load(const std::string& path);
  // Adds or replaces a clip (tests, generated content).
  static AudioClipRef Add(const std::string& path, std::string name, double length);
};

class AudioSource;

// One started sound, as the stand-in heard it.
struct AudioPlay {
  enum class Kind { Play, OneShot };
  Kind kind = Kind::Play;
  std::string clip;         // clip name
  std::string emitter;      // name of the emitter's object
  Handle<AudioSource> source;
  float volume = 1;         // emitter volume times the one-shot scale
  float pitch = 1;
  bool loop = false;
  glm::vec3 position{0, 0, 0};  // emitter's world position
  double realTime = 0;      // real time of the start
};

class AudioOutput {
 public:
  static const std::vector<AudioPlay>& Plays();
  // Starts of a clip name (all emitters).
  static size_t CountOf(const std::string& clipName);

 private:
  friend class AudioSource;
  static void Record(AudioPlay play);
};

class AudioSource : public Component {
 public:
  const AudioClipRef& clip() const { return clip_; }
  // A different clip stops the own clip (one-shots go on); the same clip changes nothing.
  void SetClip(AudioClipRef clip);
  float volume() const { return volume_; }
  void SetVolume(float v);  // clamped to 0..1
  float pitch() const { return pitch_; }
  void SetPitch(float p);   // clamped to 0..3
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool v) { playOnAwake_ = v; }

  // True while the own clip plays (or waits for its delayed start) or any
  // one-shot is still sounding.
  bool isPlaying() const;
  // True while the own clip plays or waits for its delayed start.
  bool isPlayingClip() const { return clipPlaying_ || delayed_; }
  int oneShotsSounding() const { return static_cast<int>(oneShots_.size()); }
  // Seconds of the own clip played.
  double time() const { return clipTime_; }

  // Starts the own clip from the beginning. Nothing without a clip or while
  // the emitter is not active and enabled.
  void Play();
  // Starts the own clip after `seconds` of real time (at once when <= 0).
  void PlayDelayed(double seconds);
  // Plays a clip over whatever sounds; several overlap. Volume = volume * scale.
  void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1.0f);
  // Stops the own clip, a pending delayed start and every one-shot.
  void Stop();

  // Fields: "clip" (resource path), "volume", "pitch", "loop", "playOnAwake".
  void Reflect(Fields& fields) override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void StartClip();
  void Advance(double realSeconds);

  AudioClipRef clip_;
  std::string clipPath_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool playOnAwake_ = false;
  bool clipPlaying_ = false;
  double clipTime_ = 0;
  bool delayed_ = false;
  double delayLeft_ = 0;
  std::vector<double> oneShots_;  // seconds left of each one-shot
};

}  // namespace engine
