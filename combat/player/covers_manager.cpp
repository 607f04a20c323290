/*
 * Turns the covers a level names into a sorted list of points and steps through that list.
 * AddSceneCovers looks up each tag, AddSceneCover places a point for it, and AddByTag files the
 * point by index. PeekNextIndex picks a neighbouring list position, and getNextItem stores that
 * choice in curIndex and runDir. An entry's index is its place in the level's tag array, not its
 * position in the list: when the second of three tags has no cover, indices 0 and 2 sit at
 * positions 0 and 1.
 */
#include "combat/player/covers_manager.h"

#include <algorithm>

#include "combat/scene_names.h"
#include "combat/services/battle_services.h"
#include "config/csv_reader.h"
#include "engine/anim/animator.h"
#include "engine/context.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"

namespace {
struct CoversInstance {
  engine::Handle<CoversManager> manager;
};
}  // namespace

CoversManager* CoversManager::Instance() { return engine::Slot<CoversInstance>().manager.get(); }

void CoversManager::Awake() { engine::Slot<CoversInstance>().manager = engine::Handle<CoversManager>(this); }

void CoversManager::OnDestroy() {
  auto& slot = engine::Slot<CoversInstance>();
  // Another manager may have taken the slot since, and its entry must survive this one's end.
  if (slot.manager.get() == this) slot.manager = nullptr;
}

void CoversManager::AddSceneCovers() {
  // The scene is searched only while the map is empty; later calls reuse the stored handles.
  if (m_barriers.empty()) {
    if (engine::Object* barrier = engine::Object::FindByName(scene_names::kPlayerCoverParent))
      for (SceneCover* cover : barrier->GetComponentsInChildren<SceneCover>(true))
        m_barriers[std::to_string(cover->m_tag)] = engine::Handle<SceneCover>(cover);
  }
  m_endPosList.clear();
  // Hiding comes before the loop that shows the level's covers; the reverse order would leave them
  // all hidden.
  for (auto& [tag, cover] : m_barriers)
    if (SceneCover* c = cover.get()) c->object()->SetActive(false);

  auto& services = combat::Services::Instance();
  const std::vector<std::string> tags = services.LevelData().getArrayById(services.LevelId(), "player_move_point");
  for (std::size_t i = 0; i < tags.size(); ++i) {
    auto found = m_barriers.find(tags[i]);
    SceneCover* cover = found == m_barriers.end() ? nullptr : found->second.get();
    if (!cover) {
      LogSystem::Logger::LogWarning("no player cover tagged " + tags[i]);
      continue;
    }
    AddSceneCover(static_cast<std::int32_t>(i), *cover->object());
    cover->object()->SetActive(true);
  }
}

void CoversManager::AddSceneCover(std::int32_t index, engine::Object& cover) {
  const engine::Transform& t = cover.transform();
  // The distance follows the cover's z scale: a scale of 4 puts the point 3 units along its
  // forward axis.
  const glm::vec3 point = t.position() + t.forward() * (t.localScale().z / 4.0f * 3.0f);
  // The points lie at the height of the rig that runs between them.
  const engine::Animator* rig = GetComponent<engine::Animator>();
  const float height = (rig ? rig->transform() : transform()).position().y;
  AddByTag({index, glm::vec3(point.x, height, point.z), engine::Handle<engine::Object>(&cover), true});
}

void CoversManager::AddByTag(const CoverPointEntry& entry) {
  for (auto it = m_endPosList.begin(); it != m_endPosList.end(); ++it) {
    if (it->index == entry.index) return;
    if (it->index > entry.index) {
      m_endPosList.insert(it, entry);
      return;
    }
  }
  m_endPosList.push_back(entry);
}

void CoversManager::AddEndItem(const CoverPointEntry& entry) {
  m_endPosList.insert(m_endPosList.begin(), entry);
  m_endPosList.push_back(entry);
}

void CoversManager::DeleteEndItem(std::int32_t i) {
  if (i >= 0 && i < GetPosListCount()) m_endPosList.erase(m_endPosList.begin() + i);
}

const CoversManager::CoverPointEntry* CoversManager::getItemByIndex(std::int32_t i) const {
  return i >= 0 && i < GetPosListCount() ? &m_endPosList[static_cast<std::size_t>(i)] : nullptr;
}

std::int32_t CoversManager::PeekNextIndex(std::int32_t dir, std::int32_t index) const {
  std::int32_t next = 0;
  // With three points, forward from position 2 would give 3, so 1 is taken; backward from 0 also
  // gives 1. With a single point the bounce lands on -1 or 1, both outside the list.
  if (dir == 1)
    next = index + 1 > GetPosListCount() - 1 ? index - 1 : index + 1;
  else
    next = index - 1 < 0 ? index + 1 : index - 1;
  return next >= 0 && next < GetPosListCount() ? next : -1;
}

const CoversManager::CoverPointEntry* CoversManager::getNextItem(std::int32_t dir, std::int32_t index) {
  const std::int32_t next = PeekNextIndex(dir, index);
  if (next < 0) return nullptr;
  // A step against the requested direction means an end was reached, so the stored direction
  // flips: forward from position 2 of three stores position 1 and runDir -1. Unlike RunDir, this
  // sends no event.
  const bool bounced = dir == 1 ? next < index : next > index;
  curIndex = next;
  runDir = bounced ? (dir == 1 ? -1 : 1) : dir;
  return &m_endPosList[static_cast<std::size_t>(next)];
}

void CoversManager::RunDir(std::int32_t dir) {
  runDir = dir;
  GlobalEventRegistry::Send(EventName::ROLEACTIONDIR, static_cast<float>(dir), m_RoleID);
}
