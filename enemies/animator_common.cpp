/*
 * Keeps one animator controller for each enemy kind, keyed by the kind's number. Init fills the
 * map for the kinds in EnemyKindTrees and GetAnimator fills a gap on demand; both go through
 * Create, which picks the resource name, loads it and copies the result.
 */
#include "enemies/animator_common.h"

#include <memory>

#include "enemies/ai_behavior_tree_cache.h"
#include "engine/context.h"
#include "engine/logger.h"

AnimatorCommon& AnimatorCommon::Instance() { return engine::Slot<AnimatorCommon>(); }

std::string AnimatorCommon::ResourceOf(int kind) {
  switch (static_cast<E_ENEMY_TYPE>(kind)) {
    case E_ENEMY_TYPE::BUST: return "enemy_bust";
    case E_ENEMY_TYPE::PEOPLE:
    case E_ENEMY_TYPE::FLEEPEOPLE:
    case E_ENEMY_TYPE::SURRENDERPEOPLE: return "enemy_people1";
    case E_ENEMY_TYPE::ESCAPEENMEY:
    case E_ENEMY_TYPE::ESCAPCOMMON: return "enemy_escape";
    case E_ENEMY_TYPE::KIDNAP: return "enemy_kidnap";
    case E_ENEMY_TYPE::KINGSHIELD: return "enemy_dunwang";
    case E_ENEMY_TYPE::COWBOY: return "enemy_niuzai";
    case E_ENEMY_TYPE::BOSSSHOOTER: return "Boss_Shooter";
    case E_ENEMY_TYPE::UAV: return "enemy_uav";
    case E_ENEMY_TYPE::ZOMBIE_NM1: return "enemy_zombie_nm1";
    case E_ENEMY_TYPE::ZOMBIE_NF1:
    case E_ENEMY_TYPE::ZOMBIE_THROW: return "enemy_zombie_nf1";
    case E_ENEMY_TYPE::ZOMBIE_BOMB: return "enemy_zombie_bomb";
    case E_ENEMY_TYPE::ZOMBIE_SHEILD: return "enemy_zombie_sheild";
    case E_ENEMY_TYPE::ZOMBIE_BOSS1: return "enemy_zombie_boss1";
    // Takes the kinds not listed above, such as NORMAL, SNIPE and CANNON, and also numbers that
    // are no kind at all, so Create has a name to load in either case.
    default: return "enemy_normal";
  }
}

engine::AnimatorControllerRef AnimatorCommon::Create(int kind) {
  const std::string resource = ResourceOf(kind);
  std::string error;
  engine::AnimatorControllerRef loaded = engine::AnimatorController::Load(resource, &error);
  if (!loaded) {
    // The kind's bodies get no controller; the others still load.
    LogSystem::Logger::LogError("enemy kind " + std::to_string(kind) + ": no animator controller " + resource +
                                (error.empty() ? "" : " (" + error + ")"));
    return nullptr;
  }
  // Each kind its own copy, also where kinds share a resource.
  return std::make_shared<const engine::AnimatorController>(*loaded);
}

void AnimatorCommon::Init() {
  m_animtorDict.clear();
  for (const EnemyKindTree& k : EnemyKindTrees()) {
    const int kind = static_cast<int>(k.kind);
    m_animtorDict[kind] = Create(kind);
  }
}

engine::AnimatorControllerRef AnimatorCommon::GetAnimator(int kind) {
  auto it = m_animtorDict.find(kind);
  // A null from a failed load is stored as well, so a missing resource is tried and logged once,
  // not at each request. Clear or Init makes way for a new try.
  if (it == m_animtorDict.end()) it = m_animtorDict.emplace(kind, Create(kind)).first;
  return it->second;
}
