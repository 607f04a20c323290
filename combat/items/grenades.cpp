/*
 * Carries a grenade from the hand through its lob and fuse to the blast and back to the pool.
 * initGrenades sets the type and item data, Update keeps the grenade at the hand, ThrowGrenades
 * starts the tweens of LobTo, and their end calls Land, which starts the fuse that leads to
 * Explode. Since the object is pooled, these delayed steps carry the throw number and do nothing
 * once it has changed. The trail and the aiming curve are separate components; the grenade
 * switches the trail itself.
 */
#include "combat/items/grenades.h"

#include <utility>

#include "engine/audio.h"
#include "engine/scene.h"
#include "engine/tween/tween.h"
#include "framework/audio/audio_music_manager.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/pools/resouces_loading.h"
#include "framework/time/timer_util.h"

namespace tween = engine::tween;

void LobTo(engine::Object& mover, engine::Object* body, const glm::vec3& target, float height, float time,
           std::function<void()> landed) {
  tween::Move(mover.transform(), target, time)->SetEase(tween::Ease::Linear);
  // With nothing to raise, a plain interval of the same length stands in for the arc, so landed
  // still runs when the mover arrives.
  if (!body) {
    tween::NewSequence()->AppendInterval(time).AppendCallback(std::move(landed));
    return;
  }
  // Both halves are relative, so the body ends at the local height it started from: with height 2
  // and time 1.2 it gains 2 in 0.6 s and loses 2 in the next 0.6 s.
  auto up = tween::LocalMoveY(body->transform(), height, time * 0.5f);
  up->SetRelative().SetEase(tween::Ease::OutQuad);
  auto down = tween::LocalMoveY(body->transform(), -height, time * 0.5f);
  down->SetRelative().SetEase(tween::Ease::InCubic);
  auto seq = tween::NewSequence();
  seq->Append(up).Append(down);
  seq->OnComplete(std::move(landed));
}

// ---- GrenadesTail ------------------------------------------------------------

void GrenadesTail::Awake() {
  // Both effects are created once as children and stay hidden until Fire; a failed instantiation
  // leaves an empty handle, which Fire skips.
  for (auto [slot, path] : {std::pair{&m_tail, kTrail}, std::pair{&m_GrenadeWarnning, kGlow}}) {
    engine::Object* o = engine::Resources::Instantiate(path, glm::vec3(0), glm::quat(1, 0, 0, 0), object());
    if (o) o->SetActive(false);
    *slot = engine::Handle<engine::Object>(o);
  }
}

void GrenadesTail::Fire(bool on) {
  for (auto* slot : {&m_tail, &m_GrenadeWarnning})
    if (engine::Object* o = slot->get()) {
      o->SetActive(on);
      o->transform().SetLocalPosition(glm::vec3(0));
    }
}

bool GrenadesTail::IsOn() const {
  const engine::Object* o = m_tail.get();
  return o && o->activeSelf();
}

// ---- MyBezier ----------------------------------------------------------------

void MyBezier::Awake() {
  // The answer points at the member that Update rewrites, so an asker sees the current curve but
  // must not keep the pointer beyond this component's life.
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::GETBEZIER, EventOwner(this), MethodTag("GetBezier"),
                                                    [this] { return Curve(); });
  Yellowline = engine::Handle<engine::Object>(object()->FindChild("Yellowline"));
}

void MyBezier::Start() {
  engine::Object* line = Yellowline.get();
  YellowlineRenderer = engine::Handle<engine::LineRenderer>(line ? line->GetComponent<engine::LineRenderer>() : nullptr);
  if (engine::LineRenderer* r = YellowlineRenderer.get()) r->SetPositionCount(kPoints);
}

void MyBezier::Update() {
  engine::Object* hand = GlobalEventRegistry::Ask(EventName::RIGHTHAND).get();
  const glm::vec3 from = hand ? hand->transform().position() : glm::vec3(0);
  const glm::vec3 to = GlobalEventRegistry::Ask(EventName::GETSIGHTPOINT);
  const glm::vec3 handle(hSliderValue1, hSliderValue0, 0);
  myBezier = Bezier(from, handle, handle, to);
  engine::LineRenderer* r = YellowlineRenderer.get();
  if (!r) return;
  // Counting from 1 puts the first point at t = 1/30 and the last at t = 1, so the line ends
  // exactly at the sight point and starts slightly off the hand.
  for (int i = 1; i <= kPoints; ++i)
    r->SetPosition(i - 1, myBezier.GetPointAtTime(static_cast<float>(i) / kPoints));
}

// ---- Grenades ----------------------------------------------------------------

void Grenades::Awake() {
  if (!object()->children().empty()) m_core = engine::Handle<engine::Object>(object()->children().front());
}

bool Grenades::initGrenades(engine::Object* hand, DamageType type, const ItemUseData& item) {
  m_damageType = type;
  m_itemData = item;
  // The flags may still hold the state of the previous use, as the object comes back from a pool.
  m_IsThrow = false;
  m_landed = false;
  if (!rightHand.get()) rightHand = engine::Handle<engine::Object>(hand);
  OnHand();
  return true;
}

void Grenades::OnHand() {
  m_IsThrow = false;
  // A grenade that is inactive when handed over does not count as held, and Update then leaves its
  // position alone.
  m_holding = object()->activeInHierarchy();
  // Places the grenade at once, so it isn't seen at its old position until the next frame.
  Update();
}

void Grenades::Update() {
  if (!m_holding || m_IsThrow) return;
  if (engine::Object* hand = rightHand.get())
    transform().SetPosition(hand->transform().position() - 0.11f * hand->transform().up());
}

void Grenades::ThrowGrenades(const glm::vec3& target) {
  // The grenade leaves its current parent before the tween starts, so movement of that parent
  // can't disturb the flight.
  ResoucesLoading::Instance()->RestParent(object());
  if (!m_tail.get()) m_tail = engine::Handle<GrenadesTail>(GetComponentInChildren<GrenadesTail>(true));
  if (GrenadesTail* tail = m_tail.get()) tail->Fire(true);
  AudioMusicManager::PlayEffectByID("fight_grenade_fly", GetComponent<engine::AudioSource>(), 0, false);
  m_IsThrow = true;
  m_holding = false;
  lobHeight = 2.0f;
  // If this is throw 1, OnDestroyByCustom raises the count to 2 and the next throw to 3, so a late
  // callback that still carries 1 fails the comparison.
  const std::uint64_t throwNo = ++m_throw;
  engine::Handle<Grenades> self(this);
  LobTo(*object(), m_core.get(), target, lobHeight, lobTime, [self, throwNo] {
    if (Grenades* g = self.get(); g && g->m_throw == throwNo) g->Land();
  });
}

void Grenades::Land() {
  m_landed = true;
  switch (m_damageType) {
    case DamageType::EnemyExplosion: {
      // The marker goes where the visible body came down; the root's position serves only when the
      // body is gone.
      engine::Object* body = m_core.get();
      const glm::vec3 at = body ? body->transform().position() : transform().position();
      m_waringground = engine::Handle<engine::Object>(ResoucesLoading::Instance()->Instantiate(
          ResoucesLoading::GRENADE_WARNING_RED, at, glm::quat(1, 0, 0, 0)));
      m_explodeTime = kEnemyFuse;
      AudioMusicManager::Play3DEffectByID("fight_grenade_countdown", GetComponent<engine::AudioSource>());
      break;
    }
    case DamageType::PlayerExplosion:
      m_explodeTime = kPlayerFuse;
      break;
    // Any other type is only logged; the fuse still runs with the time already stored, and Explode
    // then returns the grenade to its pool without a blast.
    default:
      LogSystem::Logger::LogWarning("not SetOwner");
      break;
  }
  const std::uint64_t throwNo = m_throw;
  engine::Handle<Grenades> self(this);
  TimerUtil::In(m_explodeTime, TimerUtil::Callback(EventOwner(this), "Explosion", [self, throwNo] {
    if (Grenades* g = self.get(); g && g->m_throw == throwNo) g->Explode();
  }));
  GlobalEventRegistry::Send(EventName::GRENDALERT);
}

void Grenades::Explode() {
  switch (m_damageType) {
    case DamageType::PlayerExplosion:
      // A grenade whose body is gone only goes back to its pool.
      if (!m_core.get()) break;
      // The blast event is addressed to this object, so it must go out before OnDestroyByCustom
      // hands the object back.
      GlobalEventRegistry::SendTarget(object(), EventName::EXPLOSION_CREATE, m_damageType, m_itemData);
      GlobalEventRegistry::Send(EventName::GRENADERBOOM);
      break;
    case DamageType::EnemyExplosion:
      GlobalEventRegistry::SendTarget(object(), EventName::EXPLOSION_CREATE, m_damageType, m_itemData);
      break;
    default:
      LogSystem::Logger::LogWarning("not SetOwner");
      break;
  }
  OnDestroyByCustom();
}

void Grenades::OnDestroyByCustom() {
  if (GrenadesTail* tail = m_tail.get()) tail->Fire(false);
  m_holding = false;
  ++m_throw;  // a pending fuse of this grenade is void now
  ResoucesLoading::Instance()->Remove(object());
  if (engine::Object* marker = m_waringground.get()) ResoucesLoading::Instance()->Remove(marker);
  // Clearing the handle keeps a second call from returning the same marker twice.
  m_waringground = nullptr;
}
