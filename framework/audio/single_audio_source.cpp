/*
 * Ties an emitter's playback to the player's music setting. Awake subscribes to MUSICSTOP and
 * takes the emitter, Start applies the setting once, and later events go through StopMusic to
 * SwitchMusic. With no emitter, these methods leave playback alone.
 */
#include "framework/audio/single_audio_source.h"

#include "framework/audio/audio_music_manager.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"

void SingleAudioSource::Reflect(engine::Fields& fields) {
  fields.Field("isLoop", isLoop);
  fields.Field("isPlayOnAwake", isPlayOnAwake);
}

void SingleAudioSource::Awake() {
  m_stopMusic = GlobalEventRegistry::Subscribe(EventName::MUSICSTOP, this, &SingleAudioSource::StopMusic);
  m_audio = GetComponent<engine::AudioSource>();
}

void SingleAudioSource::Start() {
  isMusicClose = AudioMusicManager::soundSettings().IsMusicClose();
  engine::AudioSource* a = m_audio.get();
  if (!a) return;
  // With isLoop false the emitter's own loop flag is left as it is.
  if (isLoop) a->SetLoop(true);
  if (isPlayOnAwake) {
    if (isMusicClose) a->Stop();
    else a->Play();
  }
}

void SingleAudioSource::SwitchMusic(bool off) {
  engine::AudioSource* a = m_audio.get();
  if (!a) return;
  if (off) a->Stop();
  else a->Play();
}

void SingleAudioSource::StopMusic(bool /*ignored*/) {
  // Reads the setting anew instead of using isMusicClose, which Start copied earlier.
  SwitchMusic(AudioMusicManager::soundSettings().IsMusicClose());
}

void SingleAudioSource::ChangeVolume(float volume) {
  if (engine::AudioSource* a = m_audio.get()) a->SetVolume(volume);
}

void SingleAudioSource::OnDestroy() {
  if (engine::AudioSource* a = m_audio.get()) a->Stop();
}
