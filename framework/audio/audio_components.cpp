/*
 * Fills the component registry: a guard keyed by the function's own address turns repeated calls
 * away, then five classes are registered by name and two further registration functions are
 * called.
 */
#include "framework/audio/audio_components.h"

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/spawn_pool.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/effects/effect_components.h"
#include "framework/pools/resouces_loading.h"
#include "framework/audio/single_audio_source.h"
#include "framework/ui/debug_overlays.h"

void RegisterFrameworkAudioComponents() {
  if (!engine::ComponentRegistry::FirstCall(&RegisterFrameworkAudioComponents)) return;
  using engine::ComponentRegistry;
  ComponentRegistry::Register<engine::AudioSource>("AudioSource");
  ComponentRegistry::Register<engine::SpawnPool>("SpawnPool");
  ComponentRegistry::Register<AudioMusicManager>("AudioMusicManager");
  ComponentRegistry::Register<SingleAudioSource>("SingleAudioSource");
  // The string is the lookup key, so scenes and templates must use this exact spelling.
  ComponentRegistry::Register<ResoucesLoading>("ResoucesLoading");
  RegisterEffectComponents();
  RegisterDebugOverlays();
}
