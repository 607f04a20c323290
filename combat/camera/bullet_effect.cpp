#include "combat/camera/bullet_effect.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "combat/player/role_controller.h"
#include "combat/shooting/shooting.h"
#include "engine/audio.h"
#include "engine/world.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/timer_util.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"

namespace {

// The kill bullet of the scene in play.
struct LiveBullet {
  engine::Handle<BulletEffect> bullet;
};

}  // namespace

KillMessageReader& KillMessageReader::Instance() { return engine::Slot<KillMessageReader>(); }

bool KillCameraLink::WillPlay() {
  BulletEffect* bullet = engine::Slot<LiveBullet>().bullet.get();
  return bullet && bullet->WillPlay();
}

void BulletEffect::Awake() {
  using R = GlobalEventRegistry;
  m_subscriptions += R::Subscribe(EventName::BULLETTARGET, this, &BulletEffect::EventTarget);
  m_subscriptions += R::Subscribe(EventName::ENEMYTARGET, this, &BulletEffect::EventSetEnemy);
  m_subscriptions += R::Subscribe(EventName::LASTBULLET, this, &BulletEffect::EventLastbullet);
  m_subscriptions += R::Subscribe(EventName::LASTBULLETEND, this, &BulletEffect::EventLastbulletEnd);
  m_subscriptions += R::Subscribe(EventName::GETBULLET, this, &BulletEffect::EventBullet);
  engine::Slot<LiveBullet>().bullet = this;
  m_BulletTransform = object()->FindChild("bullet");
  transform().SetRotation(engine::Transform::FromEuler(m_orgAngles));
  transform().SetLocalPosition(m_orgPosition);
  m_IsMoveBullet = false;
  if (engine::Object* police = engine::Object::FindByName("Police"))
    if (auto* role = police->GetComponentInChildren<RoleController>(true))
      if (auto* muzzle = role->object()->GetComponentInChildren<MuzzleFireOwer>(true)) m_parentTransform = muzzle->object();
  m_speedFactor = 1000;
}

void BulletEffect::Start() { m_TailObject = object()->FindChild("bulletTail"); }

void BulletEffect::OnDestroy() {
  if (engine::Slot<LiveBullet>().bullet.get() == this) engine::Slot<LiveBullet>().bullet.reset();
}

bool BulletEffect::WillPlay() { return m_parentTransform && isActiveAndEnabled(); }

void BulletEffect::EventTarget(const std::any& message) {
  m_ms = message;
  const auto& read = KillMessageReader::Instance().hitPos;
  if (auto p = read ? read(message) : std::nullopt) {
    m_hitPos = *p;
  } else if (const auto* v = std::any_cast<glm::vec3>(&message)) {
    m_hitPos = *v;
  }
}

void BulletEffect::EventLastbullet() {
  GUIManager::Call(UINames::BATTLE_UI, false);
  TimerUtil::InSchedule(0, TIMER_METHOD(this, BulletUpdate), kHoming);
  object()->SetActive(true);
  if (engine::Object* tail = m_TailObject.get()) tail->SetActive(true);
  ShootBullet();
  GlobalEventRegistry::Send(EventName::BULLETTARGETDIS, glm::distance(m_hitPos, transform().position()));
}

void BulletEffect::ShootBullet() {
  AudioMusicManager::Play3DEffectByID("fight_bullet_fly", GetComponent<engine::AudioSource>());
  m_lastDis = 10000;
  m_speedFactor = 50;
  if (engine::Object* muzzle = m_parentTransform.get()) {
    object()->SetParent(muzzle, false);
    transform().SetLocalPosition(m_orgPosition);
  }
  transform().LookAt(m_hitPos);
  object()->SetParent(nullptr, true);
  m_IsMoveBullet = true;
}

void BulletEffect::BulletUpdate() {
  if (m_IsMoveBullet) transform().LookAt(m_hitPos);
}

void BulletEffect::Update() {
  if (!m_IsMoveBullet) return;
  if (engine::Object* model = m_BulletTransform.get()) {
    engine::Transform& t = model->transform();
    t.SetLocalRotation(t.localRotation() * glm::angleAxis(glm::radians(5.0f), glm::vec3(0, 0, 1)));
  }
  m_limitTime = std::min(static_cast<float>(engine::Time::deltaTime()), kMaxStep);
  transform().SetPosition(transform().position() + transform().forward() * m_speedFactor * m_limitTime);
  m_speedFactor += 10;
  m_curDis = glm::distance(transform().position(), m_hitPos);
  if (m_curDis < kNear) GlobalEventRegistry::Send(EventText::MessageType, 0);
  if (m_curDis < kArrive || m_curDis > m_lastDis) {
    GlobalEventRegistry::Send(EventName::BULLETCLOSE, 0.0f);
    const std::any message = m_ms;
    GlobalEventRegistry::Send(EventName::LASTBULLETEND, message);
  }
  m_lastDis = m_curDis;
}

void BulletEffect::EventLastbulletEnd(const std::any& message) {
  if (auto* audio = GetComponent<engine::AudioSource>()) audio->Stop();
  TimerUtil::CancelAll("BulletUpdate");
  if (engine::Object* tail = m_TailObject.get()) tail->SetActive(false);
  m_IsMoveBullet = false;
  if (engine::Object* enemy = m_EnemyObject.get())
    GlobalEventRegistry::SendTarget(enemy, EventName::LASTBULLETEND, message);
  Park();
}

void BulletEffect::Park() {
  if (engine::Object* muzzle = m_parentTransform.get()) object()->SetParent(muzzle, false);
  transform().SetLocalPosition(m_orgPosition);
  transform().SetLocalEulerAngles(m_orgAngles);
}
