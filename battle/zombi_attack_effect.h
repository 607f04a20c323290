#pragma once
// The claw overlay of the battle canvas: when a zombie's hand strikes the
// player (SHOW_ZOMBIE_ATTACK: the zombie, hand 1 for the right hand, any other
// value the left), one of four scratch pictures (children "leftImage",
// "rightImage", "leftImageBig", "rightImageBig") flashes opaque and fades out
// over m_hitHideMaxTime seconds of game time. The male and female zombies
// (enemy types 18 and 19) leave the small scratches and play their attack
// voice on their own audio source; any other kind leaves a large scratch in
// silence. A new strike on a picture still fading takes the fade over: the
// picture follows the last strike only.
#include <array>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "engine/tween/tween.h"

class EnemyModel;
namespace engine::canvas {
class Image;
}

class ZombiAttackEffect : public engine::Component {
 public:
  static constexpr int kMaleZombie = 18, kFemaleZombie = 19;

  void Awake() override;
  void OnDestroy() override;
  void Reflect(engine::Fields& f) override;

  void ShowZombieAttack(engine::Handle<EnemyModel> zombie, int hand);

  float m_hitHideMaxTime = 2;
  engine::Handle<engine::canvas::Image> m_image_left, m_image_right, m_image_leftBig, m_image_rightBig;

 private:
  void Flash(engine::canvas::Image* image);
  engine::Subscriptions m_subscriptions;
  // The running fade of each picture, in the order of the fields above.
  std::array<engine::tween::TweenPtr, 4> m_fades;
};
