#pragma once
// The player's cover route of a battle scene: the covers the level uses (its
// `player_move_point` tags, in array order) as ordered points, shown while
// the scene's other covers are hidden, and the next point in a running
// direction, bouncing at either end.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/handle.h"

// One player cover in the scene (below the object "barrier"). Field "m_tag".
class SceneCover : public engine::Component {
 public:
  std::int32_t m_tag = 0;
  void Reflect(engine::Fields& f) override { f.Field("m_tag", m_tag); }
};

class CoversManager : public engine::Component {
 public:
  struct CoverPointEntry {
    std::int32_t index = 0;
    glm::vec3 targetPosition{0.0f};
    engine::Handle<engine::Object> targetTransform;
    bool ShouldStop = true;
  };

  // The manager of the scene, set when its object is created.
  static CoversManager* Instance();

  void Reflect(engine::Fields& f) override { f.Field("m_RoleID", m_RoleID); }
  void Awake() override;
  void OnDestroy() override;

  // Builds the list for the level in play.
  void AddSceneCovers();
  // Makes one point in front of the cover and adds it.
  virtual void AddSceneCover(std::int32_t index, engine::Object& cover);
  // Sorted insert by index; an index already in the list is not added again.
  void AddByTag(const CoverPointEntry& entry);
  // Inserts the entry at the front and appends it at the end.
  void AddEndItem(const CoverPointEntry& entry);
  void DeleteEndItem(std::int32_t i);
  void RemoveAllEndItem() { m_endPosList.clear(); }

  const CoverPointEntry* getCurItem() const { return getItemByIndex(curIndex); }
  // Null outside the list.
  const CoverPointEntry* getItemByIndex(std::int32_t i) const;
  std::int32_t GetPosListCount() const { return static_cast<std::int32_t>(m_endPosList.size()); }
  // The index getNextItem would choose (bouncing at the ends); -1 when that
  // index is outside the list (a list of one point or none).
  std::int32_t PeekNextIndex(std::int32_t dir, std::int32_t index) const;
  // The next point from `index` in direction `dir` (1 forward, anything
  // else backward), bouncing at the ends; the chosen index and direction are
  // kept. Null, with nothing changed, when the chosen index is outside the list.
  const CoverPointEntry* getNextItem(std::int32_t dir, std::int32_t index);

  std::int32_t RunDir() const { return runDir; }
  // Stores the direction and sends ROLEACTIONDIR (direction, m_RoleID).
  void RunDir(std::int32_t dir);

  const std::vector<CoverPointEntry>& points() const { return m_endPosList; }

  std::int32_t m_RoleID = 11;
  std::int32_t curIndex = 0;
  std::int32_t runDir = 1;
  std::map<std::string, engine::Handle<SceneCover>> m_barriers;

 private:
  std::vector<CoverPointEntry> m_endPosList;
};
