#pragma once
// Navigation: a walkable mesh built from the scene's floor boxes (minus the
// obstacle boxes), and agents that follow paths over it in the update phase.
//
// The mesh is (re)built at the next frame after floors or obstacles were
// added, removed, enabled or disabled, so a loaded scene has its mesh before
// its agents' first move. Without any floor, agents move in a straight line.
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine {

// A box of the navigation mesh's input, in its object's space. Fields "center", "size".
class NavBox : public Component {
 public:
  glm::vec3 center{0, 0, 0};
  glm::vec3 size{1, 1, 1};
  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  // Floors are walked on; other boxes are walked round.
  virtual bool walkable() const = 0;
};

// A box whose top is walked on.
class NavFloor final : public NavBox {
 public:
  NavFloor() { size = {10, 0.2f, 10}; }
  bool walkable() const override { return true; }
};

// A box that agents walk around.
class NavObstacle final : public NavBox {
 public:
  bool walkable() const override { return false; }
};

enum class NavPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

// Fields "speed", "radius", "stoppingDistance", "updateRotation".
class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;
  float radius = 0.5f;
  float stoppingDistance = 0;
  bool updateRotation = true;
  bool isStopped = false;

  // Plans a path to the point from the next tick on; false (logged) while the
  // agent is disabled or inactive.
  bool SetDestination(const glm::vec3& target);
  const glm::vec3& destination() const { return destination_; }
  // True from SetDestination until the next navigation tick planned it.
  bool pathPending() const { return pending_; }
  NavPathStatus pathStatus() const { return status_; }
  bool hasPath() const { return !corners_.empty(); }
  // Distance along the rest of the path; infinity while pending, 0 without a path.
  float remainingDistance() const;
  // The agent's place (its object's position).
  glm::vec3 nextPosition() const { return transform().position(); }
  glm::vec3 velocity() const { return velocity_; }
  // Remaining corners of the path, the next one first.
  const std::vector<glm::vec3>& corners() const { return corners_; }
  // Puts the agent at a point at once and drops its path.
  void Warp(const glm::vec3& position);
  void ResetPath();

  // One navigation tick (called by the navigation service).
  void Tick(float dt);

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  glm::vec3 destination_{0, 0, 0};
  glm::vec3 velocity_{0, 0, 0};
  std::vector<glm::vec3> corners_;
  NavPathStatus status_ = NavPathStatus::PathInvalid;
  bool pending_ = false;
};

struct NavMeshSettings {
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
  float agentHeight = 2.0f;
  float agentRadius = 0.4f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.0f;
};

// The navigation mesh of the current context.
class NavMesh {
 public:
  // Builds now from the enabled floors and obstacles; false when there is no
  // floor or the build failed (logged).
  static bool Build();
  static bool ready();
  static int polygonCount();
  static void SetSettings(const NavMeshSettings& settings);
  static NavMeshSettings settings();
  // Nearest mesh point within maxDistance of p.
  static bool SamplePosition(const glm::vec3& p, float maxDistance, glm::vec3* out);
  // Corners of the path from `from` to `to` (both ends included).
  static NavPathStatus CalculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>* corners);
};

// Registers "NavFloor", "NavObstacle" and "NavMeshAgent" for scene files.
void RegisterNavigationComponents();

}  // namespace engine
