/*
 * Answers requests for the gun object, draws a short laser streak and shows the chosen character.
 * Shoot enables the line and stamps the time; LateUpdate turns the line off once that stamp is
 * older than m_enableTimeC, and until then fits it to a ray cast along the forward axis.
 * PlayerManager does its work in Awake, from the saved character id.
 */
#include "combat/player/gun_markers.h"

#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/render/render.h"
#include "engine/world.h"
#include "framework/core/layers.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "profile/save_manager.h"

void PlayerGun::Awake() {
  // The object is worked out at each request, so a later change of m_tag still counts.
  m_subscriptions += GlobalEventRegistry::Subscribe(EventText::PlayerGun, EventOwner(this), MethodTag("GetPlayerGun"),
                                                    [this] { return engine::Handle<engine::Object>(GetPlayerGun()); });
}

void PlayerLaser::Reflect(engine::Fields& f) {
  f.Field("maxWidth", maxWidth);
  f.Field("minWidth", minWidth);
}

void PlayerLaser::Start() {
  m_render = engine::Handle<engine::Renderer>(GetComponent<engine::Renderer>());
  lRenderer = engine::Handle<engine::LineRenderer>(GetComponent<engine::LineRenderer>());
  // Drawn once in Start, so the streaks of one laser all last equally long.
  m_enableTimeC = engine::Random::Range(0.2f, 0.35f);
  if (engine::LineRenderer* line = lRenderer.get()) line->SetEnabled(true);
}

void PlayerLaser::Shoot(bool /*value*/) {
  if (engine::LineRenderer* line = lRenderer.get()) line->SetEnabled(true);
  m_enableTime = engine::World::Get().time();
}

void PlayerLaser::LateUpdate() {
  engine::LineRenderer* line = lRenderer.get();
  if (!line) return;
  auto& world = engine::World::Get();
  if (world.time() - m_enableTime > m_enableTimeC) line->SetEnabled(false);
  if (!line->enabled()) return;
  engine::RaycastHit hit;
  const bool hitSomething =
      engine::Physics::Raycast(transform().position(), transform().forward(), &hit, kRayLength, Layers::Mask::BulletBlockers());
  engine::Material* material = nullptr;
  if (engine::Renderer* r = m_render.get()) material = r->sharedMaterial.get();
  if (material) {
    auto& main = material->texture();
    // The main texture scrolls by frame steps and so pauses while the line is hidden; the noise
    // offset comes from absolute time and runs the other way. Over 2 s of display they move by 1
    // and -1.
    main.offset = {main.offset.x + static_cast<float>(world.deltaTime()) * 0.5f, 0};
    material->SetTextureOffset("_NoiseTex", {static_cast<float>(world.time()) * -0.5f, 0});
  }
  line->startWidth = minWidth;
  line->endWidth = minWidth;
  if (hitSomething) {
    line->SetPosition(1, {0, 0, hit.distance * 64.0f});
    if (material) {
      material->SetTextureScale("_MainTex", {hit.distance * 10.1f, 10});
      material->SetTextureScale("_NoiseTex", {hit.distance * 10.1f, 10});
    }
  } else {
    // Without a hit the length is fixed, and the texture scales keep their last values.
    line->SetPosition(1, {0, 0, 200});
  }
}

void PlayerManager::Awake() {
  m_playerList.clear();
  // A name without a match still takes a place, so list positions keep matching character ids.
  for (const std::string& name : m_playerNames)
    m_playerList.emplace_back(object()->FindDescendant(name));
  const int chosen = SaveManager::Instance().GetCharacterId();
  for (std::size_t i = 0; i < m_playerList.size(); ++i)
    if (engine::Object* o = m_playerList[i].get()) o->SetActive(static_cast<int>(i) == chosen);
}
