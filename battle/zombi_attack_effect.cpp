/*
 * Turns each zombie strike event into one scratch picture that flashes and fades. Awake finds the
 * four pictures, hides them and subscribes; ShowZombieAttack then picks a picture by enemy kind
 * and hand, and Flash runs its fade. The fades are kept per picture, so a new strike or the
 * component's destruction can stop them.
 */
#include "battle/zombi_attack_effect.h"

#include <string>

#include "enemies/enemy_model.h"
#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"

namespace {
using R = GlobalEventRegistry;

// Null when the child is missing or has no Image; Awake and Flash both skip such a picture.
engine::canvas::Image* ImageOf(engine::Object* root, std::string_view name) {
  engine::Object* o = root->FindDescendant(name);
  return o ? o->GetComponent<engine::canvas::Image>() : nullptr;
}
}  // namespace

void ZombiAttackEffect::Reflect(engine::Fields& f) { f.Field("hitHideMaxTime", m_hitHideMaxTime); }

void ZombiAttackEffect::Awake() {
  m_image_left = ImageOf(object(), "leftImage");
  m_image_right = ImageOf(object(), "rightImage");
  m_image_leftBig = ImageOf(object(), "leftImageBig");
  m_image_rightBig = ImageOf(object(), "rightImageBig");
  for (auto* image : {m_image_left.get(), m_image_right.get(), m_image_leftBig.get(), m_image_rightBig.get()})
    if (image) image->color = {1, 1, 1, 0};
  m_subscriptions += R::Subscribe(EventName::SHOW_ZOMBIE_ATTACK, this, &ZombiAttackEffect::ShowZombieAttack);
}

void ZombiAttackEffect::OnDestroy() {
  for (auto& fade : m_fades)
    if (fade) fade->Kill();
}

void ZombiAttackEffect::ShowZombieAttack(engine::Handle<EnemyModel> zombie, int hand) {
  const EnemyModel* enemy = zombie.get();
  // A zombie that no longer resolves counts as kind 0, so it takes the large-scratch branch, which
  // never reads `enemy`.
  const int kind = enemy ? enemy->enemy_type : 0;
  const bool right = hand == 1;
  if (kind == kMaleZombie || kind == kFemaleZombie) {
    // A female zombie with hand 1 plays "Zombie_Female_Attack01" and flashes the left picture.
    const std::string voice = std::string(kind == kFemaleZombie ? "Zombie_Female_Attack0" : "Zombie_Male_Attack0") +
                              (right ? "1" : "2");
    AudioMusicManager::PlayEffectByID(voice, enemy->m_Audio.get(), 0, false);
    Flash(right ? m_image_left.get() : m_image_right.get());
  } else {
    Flash(right ? m_image_leftBig.get() : m_image_rightBig.get());
  }
}

void ZombiAttackEffect::Flash(engine::canvas::Image* image) {
  if (!image) return;
  // Must keep the order of m_fades, since the index found here selects the fade.
  const engine::canvas::Image* images[] = {m_image_left.get(), m_image_right.get(), m_image_leftBig.get(),
                                           m_image_rightBig.get()};
  size_t slot = 0;
  while (slot < m_fades.size() && images[slot] != image) ++slot;
  if (slot == m_fades.size()) return;
  // Killed before the alpha is reset, or the earlier fade would keep driving the same colour.
  if (auto& earlier = m_fades[slot]) earlier->Kill();
  image->color = {1, 1, 1, 1};
  auto fade = engine::tween::Fade(*image, 0, m_hitHideMaxTime);
  fade->SetEase(engine::tween::Ease::Linear);
  m_fades[slot] = fade;
}
