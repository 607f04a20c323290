/*
 * Plays named sound effects from a clip bank held in per-context state, on emitters reached
 * through handles that can turn null. Awake publishes the manager's object and emitter into that
 * state and fills the bank, so it has to run before a play call can find a clip by name. A play
 * call looks up clip and volume, honours the effects switch and the pause flag, and starts the
 * emitter. Sounds that need later control go into one of two lists: the pool, which the stop,
 * pause and recover calls walk, and the timed list, which Update counts down.
 */
#include "framework/audio/audio_music_manager.h"

#include <algorithm>

#include "engine/context.h"
#include "engine/world.h"
#include "engine/logger.h"
#include "config/config_manager.h"

using engine::AudioSource;
using Logger = LogSystem::Logger;

// These base answers read the manager's own flags, so with no settings installed LocalSoundSet
// writes each flag back unchanged.
bool AudioSoundSettings::IsMusicClose() const { return AudioMusicManager::Instance().IsMusicClose; }
bool AudioSoundSettings::IsEffectClose() const { return AudioMusicManager::Instance().IsEffectClose; }

AudioMusicManager::State& AudioMusicManager::Instance() { return engine::Slot<State>(); }

const AudioSoundSettings& AudioMusicManager::soundSettings() {
  if (const auto* installed = engine::Service<AudioSoundSettings>()) return *installed;
  return Instance().fallbackSettings;
}

void AudioMusicManager::LoadBank() {
  State& s = Instance();
  const auto& table = config::tables::allAudio::Instance();
  for (int i = 0; i < table.num(); ++i) {
    std::string name = table.get(i, "name").value_or("");
    // A row without a name is filed under the empty string, so a second such row also counts as a
    // repeat.
    if (s.audioList.count(name)) {
      // The table must not repeat a name; the first row stands.
      Logger::LogError("allAudio repeats the sound name " + name);
      continue;
    }
    s.audioList.emplace(name, engine::AudioClips::Load(table.get(i, "path").value_or("")));
    s.audioVolumeList.emplace(name, table.getFloat(i, "volume"));
  }
}

void AudioMusicManager::Awake() {
  State& s = Instance();
  // The manager that woke last takes over the shared object and default emitter. Update compares
  // itself with this object, which is how earlier managers stop counting.
  s.object = object();
  s.m_audiosourceObj = GetComponent<AudioSource>();
  audiosourceObj = s.m_audiosourceObj;
  m_playingEffect = CountEffect{};
  // The bank outlives the manager in the context's state, so a later manager reuses it. If the
  // table gave no rows, the next Awake reads it again.
  if (s.audioList.empty()) LoadBank();
}

void AudioMusicManager::Start() { LocalSoundSet(); }

void AudioMusicManager::LocalSoundSet() {
  const AudioSoundSettings& settings = soundSettings();
  const bool music = settings.IsMusicClose();
  const bool effect = settings.IsEffectClose();
  State& s = Instance();
  s.IsMusicClose = music;
  s.IsEffectClose = effect;
}

// Sampled when a sound is started: an effect begun at scale 0.5 gets pitch 0.5, and this class
// does not adjust it if the scale changes while it plays.
float AudioMusicManager::PitchForTimeScale() {
  const double scale = engine::Time::timeScale();
  return scale > 0 ? static_cast<float>(scale) : 1.0f;
}

// Matches on the clip each emitter holds now, not on the name it was pooled under, so an emitter
// that has since been given another clip no longer counts for the old one. Whether it is sounding
// is not checked: effects stopped by PauseAllEffect still match.
bool AudioMusicManager::PooledHas(const std::string& clipName) {
  State& s = Instance();
  return std::any_of(s.playingEffectPool.begin(), s.playingEffectPool.end(), [&](const auto& h) {
    AudioSource* a = h.get();
    return a && a->clip() && a->clip()->name == clipName;
  });
}

// An unknown name leaves the emitter's clip and volume as they were, so the clip checks in the
// callers turn away only an emitter that had no clip at all.
void AudioMusicManager::TakeClip(AudioSource& emitter, const std::string& name) {
  State& s = Instance();
  if (auto it = s.audioList.find(name); it != s.audioList.end()) emitter.SetClip(it->second);
  if (auto it = s.audioVolumeList.find(name); it != s.audioVolumeList.end()) emitter.SetVolume(it->second);
}

// ---- 2D -----------------------------------------------------------------------

void AudioMusicManager::PlayEffectByID(const std::string& name) {
  PlayEffectByID(name, Instance().m_audiosourceObj.get(), 0, false);
}

void AudioMusicManager::PlayEffectByID(const std::string& name, AudioSource* emitter, float delay, bool loop) {
  State& s = Instance();
  if (!emitter) emitter = s.m_audiosourceObj.get();
  if (!emitter) {
    Logger::LogError("m_audiosourceObj is null");
    return;
  }
  if (!emitter->object()->activeInHierarchy()) return;
  if (!s.IsEffectClose) TakeClip(*emitter, name);
  if (!emitter->clip()) {
    Logger::LogWarning("sound not Add to AudioMgr:" + name);
    return;
  }
  emitter->SetPitch(PitchForTimeScale());
  emitter->SetLoop(loop);
  if (!s.isPause && !s.IsEffectClose) {
    // PlayOneShot is handed the clip, while Play and PlayDelayed take none and depend on the one
    // set on the emitter above.
    if (delay <= 0) {
      if (loop) emitter->Play();
      else emitter->PlayOneShot(emitter->clip());
    } else {
      emitter->PlayDelayed(delay);
    }
  }
  // Reached even when nothing was started: a loop requested during a pause is pooled here, and
  // RecoverAllEffect starts it later.
  if (loop && !PooledHas(name)) s.playingEffectPool.push_back(emitter);
}

// Searches direct children only and takes the first whose source is idle. The result can be null
// when no manager has woken yet; PlayEffectByID logs that case.
AudioSource* AudioMusicManager::GetOneEmitter() {
  State& s = Instance();
  if (engine::Object* own = s.object.get()) {
    for (engine::Object* child : own->children()) {
      if (child->destroyed()) continue;
      if (auto* a = child->GetComponent<AudioSource>(); a && !a->isPlaying()) return a;
    }
  }
  return s.m_audiosourceObj.get();
}

void AudioMusicManager::PlayEffectDefaultEmitter(const std::string& name) {
  PlayEffectByID(name, GetOneEmitter(), 0, false);
}

// ---- 3D -----------------------------------------------------------------------

void AudioMusicManager::Play3DEffectByID(const std::string& name) {
  Play3DEffectByID(name, Instance().m_audiosourceObj.get());
}

void AudioMusicManager::Play3DEffectByID(const std::string& name, AudioSource* emitter) {
  State& s = Instance();
  if (s.IsEffectClose || s.isPause) return;
  engine::AudioClipRef clip;
  // An unknown name goes on with an empty clip, which the overload below rejects, so the emitter's
  // previous clip is not played in its place.
  if (auto it = s.audioList.find(name); it != s.audioList.end()) clip = it->second;
  else Logger::LogWarning("sound not Add to AudioMgr:" + name);
  Play3DEffectByID(clip, emitter);
}

void AudioMusicManager::Play3DEffectByID(const engine::AudioClipRef& clip, AudioSource* emitter) {
  State& s = Instance();
  if (s.IsEffectClose || s.isPause) return;
  if (!emitter) emitter = s.m_audiosourceObj.get();
  if (!emitter) {
    Logger::LogError("source is null !!!");
    return;
  }
  if (!emitter->object()->activeInHierarchy()) return;
  if (!clip) {
    Logger::LogError("clip is null !!!");
    return;
  }
  // The pool finds sounds by the emitter's own clip, and RecoverAllEffect replays that clip, so a
  // long one-shot has to be set on the emitter as well. A 3-second clip is pooled; one of exactly
  // 2.5 seconds is not.
  if (clip->length > kLong3DClip) {
    emitter->SetClip(clip);
    if (!PooledHas(clip->name)) s.playingEffectPool.push_back(emitter);
  }
  emitter->PlayOneShot(clip, 1.0f);
}

// ---- timed loops ----------------------------------------------------------------

void AudioMusicManager::PlayEffectByIDSpecityTimes(AudioSource* emitter, const std::string& name, int count,
                                                   float delay) {
  State& s = Instance();
  if (!emitter) {
    Logger::LogError("_audio is null!!");
    return;
  }
  // The clip is needed already here for its length. With effects off the length comes from
  // whatever clip the emitter holds.
  if (!s.IsEffectClose) TakeClip(*emitter, name);
  if (!emitter->clip()) {
    // Unknown name, or effects off on an emitter without a clip: nothing to time.
    Logger::LogWarning("sound not Add to AudioMgr:" + name);
    return;
  }
  // Twice the length of `count` repetitions, as the callers are tuned to it.
  const float time = static_cast<float>(2.0 * emitter->clip()->length * count);
  // A 1.5-second clip with a count of 3 gives 2 * 1.5 * 3 = 9 seconds.
  PlayEffectByIDSpecityTime(emitter, name, time, delay);
}

// Starts the loop and files a countdown that Update finishes. An emitter that is already timed
// keeps its running entry, so a second call can change its sound but not its end.
void AudioMusicManager::PlayEffectByIDSpecityTime(AudioSource* emitter, const std::string& name, float time,
                                                  float delay) {
  State& s = Instance();
  if (!emitter) {
    Logger::LogError("_audio is null!!");
    return;
  }
  if (!s.IsEffectClose && !s.isPause) {
    TakeClip(*emitter, name);
    if (!emitter->clip()) {
      Logger::LogWarning("sound not Add to AudioMgr:" + name);
      return;
    }
    emitter->SetPitch(PitchForTimeScale());
    emitter->SetLoop(true);
    // The countdown does not wait for the delay, so the delay is taken out of `time`.
    if (delay > 0) emitter->PlayDelayed(delay);
    else emitter->Play();
  }
  // Counted even while effects are off or paused: the entry still ends the
  // emitter's sound after `time`, and callers see the emitter as timed.
  if (!CheckIsPlayingSpecifyEffect(emitter)) s.playingOnSpecifyTime.push_back(CountEffect{emitter, name, time});
}

// Timed entries count down on game time (real frame time times the time scale),
// so they wait while the game is paused. An entry ends once it has fallen below
// minus one frame; entries whose emitter is gone wait for ClearPool.
void AudioMusicManager::Update() {
  State& s = Instance();
  if (object() != s.object.get()) return;  // an older duplicate manager does not count twice
  const double frame = engine::Time::unscaledDeltaTime();
  const double step = frame * engine::Time::timeScale();
  for (size_t i = 0; i < s.playingOnSpecifyTime.size();) {
    CountEffect& e = s.playingOnSpecifyTime[i];
    e.m_time -= static_cast<float>(step);
    m_playingEffect = e;
    // With 0.5-second frames at scale 1, a time of 1 runs 0.5, 0, -0.5, -1 and ends on the fourth
    // update, because -0.5 is not below -0.5.
    if (e.m_time < -frame) {
      if (AudioSource* a = e.m_audio.get()) {
        a->Stop();
        s.playingOnSpecifyTime.erase(s.playingOnSpecifyTime.begin() + static_cast<std::ptrdiff_t>(i));
        // The erase moved the next entry into slot i and left `e` stale, so the increment must be
        // skipped and `e` not touched again.
        continue;
      }
    }
    ++i;
  }
  m_playingEffect = CountEffect{};
}

// ---- pooled effects ---------------------------------------------------------------

void AudioMusicManager::StopEffectByID(const std::string& name) {
  State& s = Instance();
  for (auto it = s.playingEffectPool.begin(); it != s.playingEffectPool.end(); ++it) {
    AudioSource* a = it->get();
    if (a && a->clip() && a->clip()->name == name) {
      a->Stop();
      // Erasing invalidates the iterator, so the loop has to end here; only the first match is
      // stopped.
      s.playingEffectPool.erase(it);
      return;
    }
  }
}

bool AudioMusicManager::CheckIsPlayingEffect(const std::string& name) { return PooledHas(name); }

bool AudioMusicManager::CheckIsPlayingSpecifyEffect(const AudioSource* emitter) {
  State& s = Instance();
  // Entries whose emitter is gone yield null from their handle, so without this check a null
  // argument would match them.
  if (!emitter) return false;
  return std::any_of(s.playingOnSpecifyTime.begin(), s.playingOnSpecifyTime.end(),
                     [&](const CountEffect& e) { return e.m_audio.get() == emitter; });
}

// The pool is kept so that RecoverAllEffect can restart it, but timed entries are dropped and do
// not come back. The pause flag is not set here.
void AudioMusicManager::PauseAllEffect() {
  State& s = Instance();
  for (auto& h : s.playingEffectPool)
    if (AudioSource* a = h.get()) a->Stop();
  for (auto& e : s.playingOnSpecifyTime)
    if (AudioSource* a = e.m_audio.get()) a->Stop();
  s.playingOnSpecifyTime.clear();
}

void AudioMusicManager::RecoverAllEffect() {
  State& s = Instance();
  // A caller ending a pause must clear isPause first, or nothing is restarted.
  if (s.IsEffectClose || s.isPause) return;
  for (auto& h : s.playingEffectPool)
    if (AudioSource* a = h.get()) a->Play();
}

// Unlike PauseAllEffect this also empties the pool, so nothing is left to recover. No other method
// here removes dead handles from the pool.
void AudioMusicManager::ClearPool() {
  State& s = Instance();
  for (auto& h : s.playingEffectPool)
    if (AudioSource* a = h.get()) a->Stop();
  s.playingEffectPool.clear();
  for (auto& e : s.playingOnSpecifyTime)
    if (AudioSource* a = e.m_audio.get()) a->Stop();
  s.playingOnSpecifyTime.clear();
}
