/*
 * Plays the actions of a simple character by cross-fading animator states, and reads the points of
 * its route. The Role methods choose an action, some of them by runDir, and pass it to Play
 * directly or through RoleActbyType, which drops repeats; Update plays a recover action when one
 * is waiting. PathManager finds its waypoints by name or from the scene's cover objects and works
 * out points, lengths and a smooth curve from them.
 */
#include "enemies/base_enemy.h"

#include <algorithm>
#include <cmath>

#include "combat/scene_names.h"
#include "enemies/ai_behavior_tree_cache.h"
#include "engine/anim/animator.h"
#include "engine/object.h"
#include "engine/world.h"

using RAT = GameDefine::RoleActionType;

namespace {
constexpr float kRecoverDelay = 0.15f;
}

void BaseEnemy::Awake() {
  m_transform = object();
  runDir = 1;
  RegisterAll();
}

void BaseEnemy::Start() {
  // Until this has run, m_animator is empty: Play does nothing and GetRoleState answers 0.
  m_animator = engine::Handle<engine::Animator>(object()->GetComponentInChildren<engine::Animator>(true));
}

void BaseEnemy::Update() {
  if (m_recoverLeft < 0) return;
  // With 0.15 s to go and frames of 0.1 s, the first leaves 0.05 and the second -0.05, which
  // starts the fade. Setting the value back to -1 makes it start just once.
  m_recoverLeft -= static_cast<float>(engine::Time::deltaTime());
  if (m_recoverLeft > 0) return;
  m_recoverLeft = -1;
  Play(m_recoverAction, 0.1f);
}

void BaseEnemy::OnDestroy() { UnregisterAll(); }

int BaseEnemy::GetRoleState() const {
  const engine::Animator* a = m_animator.get();
  return a ? a->GetInteger(Behave_state) : 0;
}

bool BaseEnemy::CheckIsArrived(const glm::vec3& point) {
  const glm::vec3 p = transform().position();
  const float dx = p.x - point.x, dz = p.z - point.z;
  // Height is left out, and a distance of exactly 1 does not count yet. The flag is not tied to
  // the point: once set, a call with another point returns true too.
  if (std::sqrt(dx * dx + dz * dz) < 1.0f) {
    m_IsArrived = true;
    return true;
  }
  return m_IsArrived;
}

void BaseEnemy::Play(RAT action, float time) {
  engine::Animator* a = m_animator.get();
  if (!a) return;
  const auto& table = GameDefine::m_ActionDir();
  auto it = table.find(action);
  if (it == table.end()) return;
  for (int layer = 0; layer < a->layerCount(); ++layer) a->CrossFade(it->second, time, layer);
}

void BaseEnemy::RoleActbyType(RAT action) {
  if (action == m_RoleActionType) return;
  // Records the action for the repeat check. Methods that call Play directly, such as RoleFire and
  // RoleReload, leave this value as it was.
  m_RoleActionType = action;
  Play(action, 0.1f);
}

void BaseEnemy::RoleWalk() {
  if (engine::Animator* a = m_animator.get()) a->CrossFade("movecover", 0.1f);
}

void BaseEnemy::RoleRun() {
  // A role that already runs keeps its side even if runDir has changed; another recorded action
  // has to come in between. A runDir of 0 counts as right.
  if (m_RoleActionType == RAT::E_RunRight || m_RoleActionType == RAT::E_RunLeft) return;
  RoleActbyType(runDir >= 0 ? RAT::E_RunRight : RAT::E_RunLeft);
}

void BaseEnemy::RoleSlide() {
  if (m_RoleActionType == RAT::E_SlideRight || m_RoleActionType == RAT::E_SlideLeft) return;
  RoleActbyType(runDir >= 0 ? RAT::E_SlideRight : RAT::E_SlideLeft);
}

void BaseEnemy::RoleCrouch(bool crouch) {
  if (m_RoleActionType == RAT::E_CrouchRight || m_RoleActionType == RAT::E_CrouchLeft) return;
  if (crouch) RoleActbyType(runDir >= 0 ? RAT::E_CrouchRight : RAT::E_CrouchLeft);
  else Play(RAT::E_Idle, 0.1f);
}

void BaseEnemy::RoleIdle() { RoleActbyType(RAT::E_Idle); }
void BaseEnemy::RoleFire(bool fire) { Play(fire ? RAT::E_Fire : RAT::E_Idle, 0.1f); }
void BaseEnemy::RoleDie() { Play(RAT::E_Dead, 0.1f); }
void BaseEnemy::RoleDead() { Play(RAT::E_Dead, 0.1f); }
void BaseEnemy::RoleGrenadesAim() { Play(RAT::E_GrenadesAim, 0.1f); }
void BaseEnemy::RoleGrenadesFire() { Play(RAT::E_GrenadesFire, 0.1f); }

void BaseEnemy::RoleReload() {
  if (engine::Animator* a = m_animator.get(); a && a->layerCount() > 1) a->SetLayerWeight(1, 1);
  // Left for a right-hand run direction, unlike the other actions: as the clips are named.
  Play(runDir >= 0 ? RAT::E_ReloadLeft : RAT::E_ReloadRight, 0.1f);
}

void BaseEnemy::RoleSwapWeapon() { ChangeStateRecover(RAT::E_SwapWeapon, 0.1f, RAT::E_UpIdle, true); }

void BaseEnemy::ChangeStateRecover(RAT action, float time) { Play(action, time); }

void BaseEnemy::ChangeStateRecover(RAT action, float time, RAT recoverAction, bool recover) {
  Play(action, time);
  // Without recover, a countdown from an earlier call keeps running. With it, the countdown
  // restarts and the new recover action replaces the waiting one.
  if (!recover) return;
  m_recoverAction = recoverAction;
  m_recoverLeft = kRecoverDelay;
}

// --- the route ------------------------------------------------------------------------------

void PathManager::Reflect(engine::Fields& f) { f.Field("waypoints", waypointNames_); }

void PathManager::Start() {
  // Returns before the clear, so waypoints set by InitAllPoints survive when no names are given.
  if (waypointNames_.empty()) return;
  m_WayPointsTr.clear();
  for (const auto& name : waypointNames_)
    if (engine::Object* o = engine::Object::FindByName(name)) m_WayPointsTr.emplace_back(o);
}

void PathManager::GetObjectByContainStr(const std::string& text) {
  m_targetObj.clear();
  for (engine::Object* o : engine::Object::FindAllContaining(text)) m_targetObj.emplace_back(o);
}

void PathManager::InitAllPoints() {
  GetObjectByContainStr(scene_names::kEnemyCoverPrefix);
  m_WayPointsTr = m_targetObj;
}

glm::vec3 PathManager::GetMovePoint(int index) const {
  if (m_WayPointsTr.empty()) return glm::vec3(0.0f);
  const int last = static_cast<int>(m_WayPointsTr.size()) - 1;
  // With four waypoints, index 1 gives 1, while -1, 3 and 7 all give 3.
  const int i = index < 0 || index >= last ? last : index;
  const engine::Object* o = m_WayPointsTr[static_cast<size_t>(i)].get();
  return o ? o->transform().position() : glm::vec3(0.0f);
}

glm::vec3 PathManager::GetlastPoint() const { return GetMovePoint(static_cast<int>(m_WayPointsTr.size()) - 1); }

std::vector<glm::vec3> PathManager::GetPathPoints() const {
  std::vector<glm::vec3> out;
  // Waypoints whose object is gone are skipped, so the result can be shorter than m_WayPointsTr
  // and its indices need not match those of GetMovePoint.
  for (const auto& h : m_WayPointsTr)
    if (const engine::Object* o = h.get()) out.push_back(o->transform().position());
  return out;
}

float PathManager::GetPathLength(const std::vector<glm::vec3>& points) {
  float sum = 0;
  // Adds up straight distances, not the curve of GetPoint; fewer than two points give 0.
  for (size_t i = 1; i < points.size(); ++i) sum += glm::distance(points[i - 1], points[i]);
  return sum;
}

glm::vec3 PathManager::GetPoint(const std::vector<glm::vec3>& points, float t) {
  if (points.empty()) return glm::vec3(0.0f);
  if (points.size() == 1) return points.front();
  // Catmull-Rom through the points, the ends repeated.
  const int segments = static_cast<int>(points.size()) - 1;
  const float u = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(segments);
  // Four points make 3 segments: t = 0.5 gives u = 1.5, segment 1 and f = 0.5, between points[1]
  // and points[2]. At t = 1, u is 3; the min keeps segment 2 with f = 1, which lands on the last
  // point instead of reading past the end.
  const int s = std::min(static_cast<int>(u), segments - 1);
  const float f = u - static_cast<float>(s);
  auto at = [&](int i) { return points[static_cast<size_t>(std::clamp(i, 0, segments))]; };
  const glm::vec3 p0 = at(s - 1), p1 = at(s), p2 = at(s + 1), p3 = at(s + 2);
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * f + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * f * f +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * f * f * f);
}

void RegisterEnemyTreeComponents() {
  if (!engine::ComponentRegistry::FirstCall(&RegisterEnemyTreeComponents)) return;
  engine::ComponentRegistry::Register<EnemyTreeAgent>("EnemyTreeAgent");
  engine::ComponentRegistry::Register<BaseEnemy>("BaseEnemy");
  engine::ComponentRegistry::Register<PathManager>("PathManager");
}
