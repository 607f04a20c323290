/*
 * Plays no sound: it keeps a table of clips and a list of started sounds for the current context,
 * and runs a playback clock in each emitter. Starts of the own clip, direct, delayed or on awake,
 * pass through StartClip, which resets the clock and records the start; PlayOneShot records itself
 * and keeps just the seconds left. Update then hands the unscaled frame time to Advance, which
 * moves the delay, the own clip and the one-shots forward.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/context.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/value.h"
#include "engine/world.h"

namespace engine {

namespace {

struct ClipIndex {
  bool read = false;
  std::map<std::string, AudioClipRef, std::less<>> clips;
};

ClipIndex& Index() { return Slot<ClipIndex>(); }

void ReadIndex(ClipIndex& index) {
  // Set before the file is read, so a missing or broken index is tried once and not again on each
  // Load.
  index.read = true;
  auto text = DataFiles::ReadText("audio/clips.json");
  if (!text) return;
  std::string err;
  auto v = Value::ParseJson(*text, &err);
  if (!v || !v->isObject()) {
    Log::Error("audio/clips.json is broken: " + (v ? std::string("not an object") : err));
    return;
  }
  for (const auto& [path, d] : (*v)["clips"].asObject()) {
    if (index.clips.count(path)) continue;  // added in memory first
    auto clip = std::make_shared<AudioClip>();
    clip->path = path;
    // Without a name the last part of the path serves: "ui/click" gives "click". With no slash,
    // npos + 1 wraps to 0 and the whole path is kept.
    clip->name = d["name"].isString() ? d["name"].asString() : path.substr(path.find_last_of('/') + 1);
    const double length = d["length"].asDouble(0);
    clip->length = std::isfinite(length) && length > 0 ? length : 0;
    index.clips.emplace(path, std::move(clip));
  }
}

struct Recorded {
  std::vector<AudioPlay> plays;
};
std::vector<AudioPlay>& PlayList() { return Slot<Recorded>().plays; }

}  // namespace

AudioClipRef AudioClips::Load(const std::string& path) {
  ClipIndex& index = Index();
  if (!index.read) ReadIndex(index);
  auto it = index.clips.find(path);
  if (it == index.clips.end()) {
    Log::Warning("audio clip '" + path + "' not found");
    return nullptr;
  }
  return it->second;
}

AudioClipRef AudioClips::Add(const std::string& path, std::string name, double length) {
  auto clip = std::make_shared<AudioClip>();
  clip->path = path;
  clip->name = std::move(name);
  clip->length = std::max(0.0, length);
  // Works before or after the index is read, as ReadIndex skips paths already present. Sources
  // holding a replaced clip keep it through their shared pointer.
  Index().clips[path] = clip;
  return clip;
}

const std::vector<AudioPlay>& AudioOutput::Plays() { return PlayList(); }

size_t AudioOutput::CountOf(const std::string& clipName) {
  return static_cast<size_t>(std::count_if(PlayList().begin(), PlayList().end(),
                                           [&](const AudioPlay& p) { return p.clip == clipName; }));
}

void AudioOutput::Record(AudioPlay play) { PlayList().push_back(std::move(play)); }

void AudioSource::SetClip(AudioClipRef clip) {
  // Compares pointers, so a clip added again under the same path counts as different and stops
  // playback.
  if (clip == clip_) return;
  clip_ = std::move(clip);
  clipPath_ = clip_ ? clip_->path : std::string();
  clipPlaying_ = false;
  delayed_ = false;
  clipTime_ = 0;
}

void AudioSource::SetVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }

void AudioSource::SetPitch(float p) { pitch_ = std::clamp(p, 0.0f, 3.0f); }

bool AudioSource::isPlaying() const { return clipPlaying_ || delayed_ || !oneShots_.empty(); }

void AudioSource::StartClip() {
  delayed_ = false;
  clipPlaying_ = true;
  clipTime_ = 0;
  AudioPlay p;
  p.kind = AudioPlay::Kind::Play;
  p.clip = clip_->name;
  p.emitter = object()->name();
  p.source = this;
  p.volume = volume_;
  p.pitch = pitch_;
  p.loop = loop_;
  p.position = transform().position();
  p.realTime = World::Get().unscaledTime();
  AudioOutput::Record(std::move(p));
}

void AudioSource::Play() {
  if (!clip_ || !isActiveAndEnabled()) return;
  StartClip();
}

void AudioSource::PlayDelayed(double seconds) {
  if (!clip_ || !isActiveAndEnabled()) return;
  if (seconds <= 0) {
    StartClip();
    return;
  }
  // A clip already sounding is cut off now, not when the delay ends.
  clipPlaying_ = false;
  clipTime_ = 0;
  delayed_ = true;
  delayLeft_ = seconds;
}

void AudioSource::PlayOneShot(const AudioClipRef& clip, float volumeScale) {
  if (!clip || !isActiveAndEnabled()) return;
  oneShots_.push_back(clip->length);
  AudioPlay p;
  p.kind = AudioPlay::Kind::OneShot;
  p.clip = clip->name;
  p.emitter = object()->name();
  p.source = this;
  // The scale has no upper limit: volume 0.8 with scale 2 records 1.6.
  p.volume = volume_ * std::max(0.0f, volumeScale);
  p.pitch = pitch_;
  p.loop = false;
  p.position = transform().position();
  p.realTime = World::Get().unscaledTime();
  AudioOutput::Record(std::move(p));
}

void AudioSource::Stop() {
  clipPlaying_ = false;
  delayed_ = false;
  clipTime_ = 0;
  oneShots_.clear();
}

void AudioSource::Reflect(Fields& fields) {
  fields.Field("clip", clipPath_);
  fields.Field("volume", volume_);
  fields.Field("pitch", pitch_);
  fields.Field("loop", loop_);
  fields.Field("playOnAwake", playOnAwake_);
  // Field gets the members themselves, past the setters, so the setters' limits are applied here.
  volume_ = std::clamp(volume_, 0.0f, 1.0f);
  pitch_ = std::clamp(pitch_, 0.0f, 3.0f);
  if (!clipPath_.empty() && (!clip_ || clip_->path != clipPath_)) clip_ = AudioClips::Load(clipPath_);
}

void AudioSource::Start() {
  if (playOnAwake_) Play();
}

void AudioSource::Advance(double realSeconds) {
  const double played = realSeconds * pitch_;
  bool startedNow = false;
  if (delayed_) {
    // The delay runs in real seconds; pitch does not shorten it.
    delayLeft_ -= realSeconds;
    if (delayLeft_ <= 0) {
      if (clip_) StartClip();
      else delayed_ = false;
      startedNow = true;  // the frame of the start counts as the clip's beginning
    }
  }
  if (clipPlaying_ && clip_ && !startedNow) {
    clipTime_ += played;
    if (clipTime_ >= clip_->length) {
      // A 2 s clip at 1.8 s with 0.5 s played reaches 2.3 and wraps to 0.3. A zero-length clip
      // must take the other branch, since subtracting 0 would never end the loop.
      if (loop_ && clip_->length > 0) {
        while (clipTime_ >= clip_->length) clipTime_ -= clip_->length;
      } else {
        clipPlaying_ = false;
        clipTime_ = 0;
      }
    }
  }
  // The current pitch applies to one-shots already sounding; pitch 0 holds them where they are.
  for (double& left : oneShots_) left -= played;
  std::erase_if(oneShots_, [](double left) { return left <= 0; });
}

void AudioSource::Update() { Advance(World::Get().unscaledDeltaTime()); }

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
