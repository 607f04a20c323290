// Cover points and movement: where an enemy stands and how it gets there.
#include <algorithm>
#include <string>
#include <vector>

#include "combat/player/covers_manager.h"
#include "combat/scene_names.h"
#include "enemies/ai_behavior_tree_cache.h"
#include "enemies/enemy_model.h"
#include "enemies/tasks/enemy_task.h"
#include "enemies/tasks/melee_points.h"
#include "engine/anim/animator.h"
#include "engine/nav/nav.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/tween/tween.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"

namespace {

namespace TV = TreeVariable;
using Points = std::vector<glm::vec3>;

// Directions in a cover's own space. Callers scale them, rotate them by the cover's rotation and
// add the result to its position, so "back" follows the way the cover faces and not the world
// axes.
constexpr glm::vec3 kBack{0, 0, -1}, kLeft{-1, 0, 0}, kRight{1, 0, 0};

// Compares the floats exactly. That works because targets are copied out of the same lists and not
// computed again. It gives the first match among equal points, and -1 when there is none; several
// callers add 1 to the result so that an unknown point leads to index 0.
int IndexOf(const Points& list, const glm::vec3& p) {
  auto it = std::find(list.begin(), list.end(), p);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}
// Drops one equal entry and leaves further ones, so a second claim on the same point stays in the
// list. A point that is not there changes nothing.
void RemoveOnce(Points& list, const glm::vec3& p) {
  if (auto it = std::find(list.begin(), list.end(), p); it != list.end()) list.erase(it);
}
bool Contains(const Points& list, const glm::vec3& p) { return IndexOf(list, p) >= 0; }
// The list must not be empty, since the drawn index is used unchecked. The result refers into the
// list, so callers copy it before they change that list.
template <class T>
const T& Pick(const std::vector<T>& list) {
  return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

// The tasks that read the enemy's points.
class PointTask : public EnemyTask {
 protected:
  // Binds the shared variables first and then calls the AwakePoints hook. A subclass with
  // variables of its own overrides AwakePoints; overriding AwakeTask instead would leave
  // allTarget_ and nextTarget_ unbound.
  void AwakeTask() override {
    allTarget_ = Use<SharedVec3List>(TV::m_allTarget);
    nextTarget_ = Use<glm::vec3>(TV::m_nextTarget);
    AwakePoints();
  }
  virtual void AwakePoints() {}
  // Gives the tree's own list and not a copy, so what one task clears or adds is what the next one
  // reads. Null means the variable is not there, and callers have to test for it.
  Points* all() const { return allTarget_ ? &allTarget_->Value() : nullptr; }
  // The claimed point, kept on the body so that its death releases it.
  void SetNext(const glm::vec3& p) const {
    nextTarget_.Set(p);
    if (EnemyTreeAgent* a = treeAgent()) a->NextTarget = p;
  }
  // False without a model as well as before loading ends. The set-up tasks that ask this fail
  // until it is true, so they do not read the route or the distances too early.
  bool Loaded() const {
    const EnemyModel* m = model();
    return m && m->m_loaded;
  }
  void PrepareAgent() const {
    if (engine::NavMeshAgent* a = navAgent(); a && model()) {
      a->speed = model()->enemy_speed;
      a->radius = 0.1f;
    }
  }
  void EnableAnimator() const {
    if (engine::Animator* a = animator()) a->SetEnabled(true);
  }
  // Cuts the size down to whole rounds, so 30.7 would give 30. Without a model or its weapon data
  // the result is 0, and the set-up tasks then start the bullet count at 0.
  float MagazineSize() const {
    const EnemyModel* m = model();
    return m && m->GetWeaponData() ? static_cast<float>(static_cast<int>(m->GetWeaponData()->Weapon_magazine_size())) : 0;
  }

  VarRef<SharedVec3List> allTarget_;
  VarRef<glm::vec3> nextTarget_;
};

// --- set-up ---------------------------------------------------------------------------------

class PointInit final : public PointTask {
  void AwakePoints() override {
    aiState_ = Use<int>(TV::m_aiState);
    lastTarget_ = Use<glm::vec3>(TV::m_lastTarget);
  }
  void OnStart() override {
    aiState_.Set(0);
    PrepareAgent();
    // Emptying the list here is what lets OnUpdate build it: the build runs on an empty list, so a
    // further update in the same run does not add the covers twice.
    if (Points* p = all()) p->clear();
  }
  Status OnUpdate() override {
    if (!Loaded()) return Status::Failure;
    Points* points = all();
    if (points && points->empty()) {
      // Points follow the order of attack_pos, and the tasks that step by index depend on that
      // order. A cover that is not found is logged and left out, so later points move down by one
      // index.
      for (const std::string& pos : model()->attack_pos) {
        const std::string name = scene_names::kEnemyCoverPrefix + pos;
        if (engine::Object* cover = KeptObject(name)) points->push_back(cover->transform().position());
        else LogSystem::Logger::LogError(name + " is null");
      }
      // This is the last cover that was found, which may not be the last name of the route.
      // IsLastPoint compares the current target with it.
      if (!points->empty()) lastTarget_.Set(points->back());
    }
    EnableAnimator();
    return Status::Success;
  }
  VarRef<int> aiState_;
  VarRef<glm::vec3> lastTarget_;
};

// Set-up for flying enemies: one point behind each cover. Unlike PointInit it does not wait for
// the model to be loaded, passes over missing covers without a log entry, and picks the first
// target itself.
class FlyPointInit final : public PointTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_back_distance", back_); }

 private:
  void AwakePoints() override {
    aiState_ = Use<int>(TV::m_aiState);
    bullets_ = Use<int>(TV::m_currentBulletCount);
  }
  void OnStart() override {
    if (Points* p = all()) p->clear();
    bullets_.Set(static_cast<int>(MagazineSize()));
    aiState_.Set(0);
  }
  Status OnUpdate() override {
    Points* points = all();
    if (points && points->empty() && model()) {
      for (const std::string& pos : model()->attack_pos) {
        engine::Object* cover = KeptObject(scene_names::kEnemyCoverPrefix + pos);
        if (!cover) continue;
        const auto& t = cover->transform();
        // The offset is rotated before it is added. With the default 1.5 and a cover turned 90
        // degrees about Y, (0, 0, -1.5) becomes (-1.5, 0, 0).
        points->push_back(t.position() + t.rotation() * (kBack * back_));
      }
      // Starting at the last point makes the looping SetFlyNextPoint begin the route properly:
      // with four points the target is index 3, and the next step goes to index 0.
      if (!points->empty()) nextTarget_.Set(points->back());
    }
    EnableAnimator();
    return Status::Success;
  }
  float back_ = 1.5f;
  VarRef<int> aiState_, bullets_;
};

// Builds the route as a group of points per cover and reserves one of them for this enemy. OnStart
// resets the tree's counters and lists, Build fills the list and the lookup, and Claim chooses the
// starting target. AcMoveToNext later moves the claim along the same list.
class SetAiAllTarget final : public PointTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_blindCount", blindCount_);
    f.Field("m_back_distance", back_);
    f.Field("m_distance", distance_);
    // Build knows three offsets: centre, left and right. A fourth index would fall back to the
    // centre and add the same point again, and zero would leave the route empty.
    blindCount_ = std::clamp(blindCount_, 1, 3);
  }

 private:
  void AwakePoints() override {
    dic_ = Use<SharedDicVec3>(TV::m_allTargetDic);
    aiState_ = Use<int>(TV::m_aiState);
    bullets_ = Use<int>(TV::m_currentBulletCount);
    aiTime_ = Use<float>(TV::m_aiTime);
    cdTime_ = Use<float>(TV::m_cdTime);
    aniTime_ = Use<float>(TV::m_aniTime);
    lastTarget_ = Use<glm::vec3>(TV::m_lastTarget);
    // This list is global while the others belong to the tree, so enemies can see which points the
    // others have taken.
    claims_ = UseGlobal<SharedVec3List>(TV::m_allNextTarget);
  }
  void OnStart() override {
    PrepareAgent();
    if (Points* p = all()) p->clear();
    // The lookup is cleared together with the list, because its keys are the list's points.
    // Entries from an earlier run would describe points that are no longer on the route.
    if (dic_) dic_->Value().Clear();
    aiState_.Set(0);
    bullets_.Set(static_cast<int>(MagazineSize()));
    aiTime_.Set(0);
    cdTime_.Set(0);
    aniTime_.Set(0);
  }
  Status OnUpdate() override {
    if (!Loaded()) return Status::Failure;
    Points* points = all();
    if (!points) return Status::Failure;
    // Filled by Build alone. If the list was already built, it stays empty and Claim falls back to
    // the route's first point.
    Points first;
    if (points->empty()) Build(*points, first);
    if (!points->empty()) Claim(*points, first);
    EnableAnimator();
    return Status::Success;
  }
  // Three points (centre, left, right) behind each cover of the route.
  void Build(Points& points, Points& first) {
    const auto& covers = model()->attack_pos;
    const int n = static_cast<int>(covers.size());
    engine::Object* root = KeptObject(scene_names::kEnemyCoverParent);
    for (int i = 0; i < n; ++i) {
      // Runs before the points of cover n - 2 are added, so it takes the last point of the covers
      // before it. With four covers of three points it fires at i = 2 and stores index 5. Routes
      // of fewer than three covers leave the variable as it was.
      if (i > 0 && i == n - 2 && !points.empty()) lastTarget_.Set(points.back());
      const std::string name = scene_names::kEnemyCoverPrefix + covers[static_cast<size_t>(i)];
      // Covers are looked up under their common parent. Without that parent each one counts as
      // missing, the list stays empty and no point is claimed.
      engine::Object* cover = root ? root->FindChild(name) : nullptr;
      if (!cover) {
        // Left out: it has no place to stand at.
        LogSystem::Logger::LogError("can not find " + name);
        continue;
      }
      const auto& t = cover->transform();
      for (int j = 0; j < blindCount_; ++j) {
        // With both distances at 1.5 the offsets become (0, 0, -1.5), (-1.5, 0, -1.5) and (1.5, 0,
        // -1.5) in the cover's space.
        const glm::vec3 offset = j == 1 ? kLeft * distance_ : j == 2 ? kRight * distance_ : glm::vec3(0);
        const glm::vec3 p = t.position() + t.rotation() * (kBack * back_ + offset);
        points.push_back(p);
        // Maps the exact point back to its cover's name, its layer and the side index j, so that a
        // point alone is enough to find out which cover it belongs to.
        if (dic_) dic_->Value().Set(p, Blindage{name, cover->layer(), j});
        if (i == 0) first.push_back(p);
      }
    }
  }
  // A free point of the first cover, else the route's first point.
  void Claim(const Points& points, const Points& first) {
    Points* claims = claims_ ? &claims_->Value() : nullptr;
    Points free;
    for (const auto& p : first)
      if (!claims || !Contains(*claims, p)) free.push_back(p);
    // When the first cover is fully claimed, or was not found, the enemy still gets a place: the
    // front of the list, even if another enemy holds it. The caller makes sure that the list is
    // not empty.
    const glm::vec3 chosen = free.empty() ? points.front() : Pick(free);
    if (claims) {
      // Removing equal entries before adding keeps this point in the claims exactly once, also
      // when the fallback above chose one that was already claimed.
      std::erase(*claims, chosen);
      claims->push_back(chosen);
    }
    SetNext(chosen);
  }
  int blindCount_ = 3;
  float back_ = 1.5f, distance_ = 1.5f;
  VarRef<SharedDicVec3> dic_;
  VarRef<int> aiState_, bullets_;
  VarRef<float> aiTime_, cdTime_, aniTime_;
  VarRef<glm::vec3> lastTarget_;
  VarRef<SharedVec3List> claims_;
};

// Scatters points behind each cover of the CoversManager instead of the enemy's own route. They
// are stored cover by cover in equal groups, and SetMoveNextTarget finds a group from the cover
// index and the count published here, so order and group size must stay in step.
class SetAiBlindageAllTarget final : public PointTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_blindCount", blindCount_);
    f.Field("m_distance", distance_);
    f.Field("m_back_distance", back_);
    // At least two, because the sideways step is divided by blindCount_ - 1.
    blindCount_ = std::max(2, blindCount_);
  }

 private:
  void AwakePoints() override {
    count_ = Use<int>(TV::m_blindCount);
    around_ = Use<SharedVec3List>(TV::m_allBlindageTarget);
  }
  void OnStart() override {
    count_.Set(blindCount_);
    // OnUpdate appends without testing for an empty list, so this clear is what keeps points of an
    // earlier run out.
    if (around_) around_->Value().clear();
  }
  Status OnUpdate() override {
    if (!Loaded()) return Status::Failure;
    const float atk = model()->GetAiFloatValue("atk_distance");
    // The model's distance replaces the bound one at each update. -1 means that the model has
    // none, and the default is used then; the exact comparison holds because -1 has an exact float
    // form.
    back_ = atk == -1 ? melee_points::kDefaultBack : atk;
    CoversManager* covers = CoversManager::Instance();
    if (!around_ || !covers) return Status::Success;
    Points& out = around_->Value();
    for (const auto& entry : covers->points()) {
      const engine::Object* o = entry.targetTransform.get();
      // A cover entry whose transform is gone still gets its points, placed with no rotation from
      // the stored position.
      const glm::quat rot = o ? o->transform().rotation() : glm::quat(1, 0, 0, 0);
      for (int i = 0; i < blindCount_; ++i) {
        const int k = engine::Random::Range(0, blindCount_);
        const glm::vec3 side = engine::Random::Range(0, 2) == 0 ? kLeft : kRight;
        // The points spread over distance_ in total, half to each side. With a count of 10, k = 9
        // lies half of distance_ from the middle, k = 3 a sixth, and k = 0 in the middle. The
        // draws are independent, so the same point can occur twice.
        const glm::vec3 lateral = side * (distance_ * 0.5f * static_cast<float>(k) / static_cast<float>(blindCount_ - 1));
        out.push_back(entry.targetPosition + rot * (kBack * back_ + lateral));
      }
    }
    return Status::Success;
  }
  int blindCount_ = 10;
  float distance_ = melee_points::kDefaultWidth, back_ = 1.8f;
  VarRef<int> count_;
  VarRef<SharedVec3List> around_;
};

// --- choice ---------------------------------------------------------------------------------

// The point after the current one; `loop` goes from the last back to the first.
template <bool Loop>
class NextPoint final : public PointTask {
  Status OnUpdate() override {
    const Points* points = all();
    if (!points || points->empty()) return Status::Success;
    const int n = static_cast<int>(points->size());
    const int i = IndexOf(*points, nextTarget_.Get());
    // With four points, index 1 leads to 2. Index 3 leads to 0 when looping and stays at 3
    // otherwise. A target that is not on the list starts the route at 0.
    const int next = i < 0 ? 0 : i + 1 < n ? i + 1 : (Loop ? 0 : n - 1);
    nextTarget_.Set((*points)[static_cast<size_t>(next)]);
    return Status::Success;
  }
};

// Chooses the next target by two settings: which part of the route counts, and how to step through
// it. It works on a trimmed copy and finds the current target in that copy by value.
class SetNextPointByType final : public PointTask {
 public:
  // The tree data holds these as plain numbers, so existing values must keep their meaning. The
  // same goes for PointType below.
  enum PointContainerType { T_All = 0, T_ExceptFirst = 1, T_ExceptLast = 2, T_ExceptFL = 3 };
  enum PointType {
    T_OrderUp = 0, T_OrderDown = 1, T_OrderLoopUp = 2, T_OrderLoopDown = 3,
    T_OrderUpAndDowm = 4, T_Random = 5, T_First = 6, T_Last = 7,
  };
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_PointContainerType", container_);
    f.Field("m_nextPointType", type_);
    if (container_ < T_All || container_ > T_ExceptFL) f.Error("m_PointContainerType is 0 to 3");
    if (type_ < T_OrderUp || type_ > T_Last) f.Error("m_nextPointType is 0 to 7");
  }

 private:
  void AwakePoints() override { dir_ = Use<int>(TV::NextPointDir); }
  Status OnUpdate() override {
    const Points* all_ = all();
    if (!all_) return Status::Success;
    // A copy, because the first and last points are cut off below and the shared route must stay
    // whole for the other tasks.
    Points c(*all_);
    const bool dropFirst = container_ == T_ExceptFirst || container_ == T_ExceptFL;
    const bool dropLast = container_ == T_ExceptLast || container_ == T_ExceptFL;
    if (dropLast && !c.empty()) c.pop_back();
    // Tested again since the line above may have taken the one remaining point. A route trimmed to
    // nothing leaves the current target in place.
    if (dropFirst && !c.empty()) c.erase(c.begin());
    const int n = static_cast<int>(c.size());
    if (n == 0) return Status::Success;
    // The index counts within the trimmed list and is -1 if the current target was cut off or is
    // unknown. T_OrderUp then gives 0, T_OrderDown is held at 0, and T_OrderLoopDown goes to n -
    // 1.
    const int k = IndexOf(c, nextTarget_.Get());
    int next = 0;
    switch (type_) {
      case T_OrderUp: next = std::min(k + 1, n - 1); break;
      case T_OrderDown: next = std::max(k - 1, 0); break;
      case T_OrderLoopUp: next = k + 1 < n ? k + 1 : 0; break;
      case T_OrderLoopDown: next = k - 1 >= 0 ? k - 1 : n - 1; break;
      case T_OrderUpAndDowm: {
        const int dir = dir_.Get();
        if (dir > 0) {
          if (k + 1 < n) next = k + 1;
          else next = 0, dir_.Set(-dir);
        } else {
          if (k - 1 >= 1) next = k - 1;
          else next = n - 1, dir_.Set(-dir);
        }
        break;
      }
      case T_Random:
        // Drawing is repeated until the point differs from the current one. With a single point
        // that would never end, hence the test; next then stays 0.
        if (n > 1) {
          do next = engine::Random::Range(0, n);
          while (next == k);
        }
        break;
      case T_First: next = 0; break;
      default: next = n - 1; break;
    }
    if (next < 1) next = 0;
    SetNext(c[static_cast<size_t>(next)]);
    return Status::Success;
  }
  int container_ = T_All, type_ = T_OrderUp;
  VarRef<int> dir_;
};

// Moves the enemy further along the route to a random unclaimed point and hands its claim over
// from the old point to the new one.
class AcMoveToNext final : public PointTask {
  void AwakePoints() override { claims_ = UseGlobal<SharedVec3List>(TV::m_allNextTarget); }
  Status OnUpdate() override {
    const Points* points = all();
    if (!points || points->empty()) return Status::Success;
    Points* claims = claims_ ? &claims_->Value() : nullptr;
    const glm::vec3 current = nextTarget_.Get();
    const int count = static_cast<int>(points->size());
    // Looks from three points ahead, but keeps at least the last five in reach. With 12 points,
    // index 2 gives min(5, 7) = 5, and index 9 gives min(12, 7) = 7. With five points or fewer the
    // start is 0.
    const int start = std::max(0, std::min(IndexOf(*points, current) + 3, count - 5));
    Points candidates;
    for (int i = start; i < count; ++i) {
      const glm::vec3& p = (*points)[static_cast<size_t>(i)];
      if (!claims || !Contains(*claims, p)) candidates.push_back(p);
    }
    // When all points ahead are claimed, the whole route is open again, claimed points included.
    // This also keeps the list given to Pick from being empty.
    if (candidates.empty()) candidates = *points;
    const glm::vec3 chosen = Pick(candidates);
    if (claims) {
      // One entry is removed and not all equal ones, so another enemy's claim on the same point
      // survives.
      RemoveOnce(*claims, current);
      claims->push_back(chosen);
    }
    SetNext(chosen);
    return Status::Success;
  }
  VarRef<SharedVec3List> claims_;
};

class SetNextTarget final : public PointTask {
  Status OnUpdate() override {
    if (const CoversManager* c = CoversManager::Instance())
      if (const auto* entry = c->getCurItem()) nextTarget_.Set(entry->targetPosition);
    return Status::Success;
  }
};

// Stores the manager's current cover index in the tree. SetMoveNextTarget uses it to select a
// group of points, and IsCanAttack later checks whether the manager is still at that index.
class SetNextTargetIndex final : public EnemyTask {
  void AwakeTask() override { index_ = Use<int>(TV::m_nextTargetIndex); }
  Status OnUpdate() override {
    if (const CoversManager* c = CoversManager::Instance()) index_.Set(c->curIndex);
    return Status::Success;
  }
  VarRef<int> index_;
};

class SetMoveNextTarget final : public PointTask {
  void AwakePoints() override {
    around_ = Use<SharedVec3List>(TV::m_allBlindageTarget);
    count_ = Use<int>(TV::m_blindCount);
    index_ = Use<int>(TV::m_nextTargetIndex);
  }
  Status OnUpdate() override {
    const Points* around = around_ ? &around_->Value() : nullptr;
    const int per = count_.Get();
    // The count must be positive, as it divides the list size below. In these cases the old target
    // stays.
    if (!around || around->empty() || per <= 0) return Status::Success;
    // A cover index past the route follows the last cover.
    const int covers = static_cast<int>(around->size()) / per;
    const int cover = std::clamp(index_.Get(), 0, std::max(0, covers - 1));
    // With 10 points per cover, cover 2 draws from indices 20 to 29. The upper limit keeps the
    // index valid if the list is shorter than one full group.
    const int i = std::min(per * cover + engine::Random::Range(0, per), static_cast<int>(around->size()) - 1);
    nextTarget_.Set((*around)[static_cast<size_t>(i)]);
    return Status::Success;
  }
  VarRef<SharedVec3List> around_;
  VarRef<int> count_, index_;
};

// --- movement --------------------------------------------------------------------------------

class MoveTask : public PointTask {
 protected:
  // AcStop and the flash move leave the agent disabled, so it is switched on before it gets the
  // destination. The speed is written again each time, which undoes the slower walk of
  // AcPlayMachiWalk.
  void MoveTo() const {
    engine::NavMeshAgent* a = navAgent();
    if (!a) return;
    if (const EnemyModel* m = model()) a->speed = m->enemy_speed;
    a->SetEnabled(true);
    a->SetDestination(nextTarget_.Get());
  }
  void Fade(const char* state, float time) const {
    if (engine::Animator* a = animator()) a->CrossFade(state, time);
  }
};

// Succeeds as soon as the destination is given and does not wait for the enemy to get there.
// Waiting is up to the arrival checks further down.
class MoveToPoint final : public MoveTask {
  Status OnUpdate() override {
    MoveTo();
    return Status::Success;
  }
};

class MoveToPointByType final : public MoveTask {
 public:
  enum MoveType { T_Flash = 0, T_Move = 1 };
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_moveType", moveType_);
    if (moveType_ != T_Flash && moveType_ != T_Move) f.Error("m_moveType is 0 or 1");
  }

 private:
  Status OnUpdate() override {
    if (moveType_ == T_Move) {
      MoveTo();
      return Status::Success;
    }
    owner()->transform().SetPosition(nextTarget_.Get());
    if (engine::NavMeshAgent* a = navAgent()) {
      // The agent is switched on just long enough to take the new destination and is then left
      // off, so the body stays where it was put. A later MoveTo switches it on again.
      a->SetEnabled(true);
      a->SetDestination(nextTarget_.Get());
      a->SetEnabled(false);
    }
    return Status::Success;
  }
  int moveType_ = T_Flash;
};

class AcMove final : public MoveTask {
  Status OnUpdate() override {
    Fade("Base Layer.Run", 0.1f);
    Fade("DownMask.Empty0", 0.1f);
    MoveTo();
    return Status::Success;
  }
};

// Walks at a quarter of the model's speed, so 4 becomes 1. The agent's destination is left as it
// is.
class AcPlayMachiWalk final : public MoveTask {
  Status OnUpdate() override {
    Fade("Base Layer.Walk", 0.5f);
    Fade("DownMask.Empty0", 0.1f);
    if (engine::NavMeshAgent* a = navAgent()) {
      if (const EnemyModel* m = model()) a->speed = m->enemy_speed * 0.25f;
      if (!a->enabled()) a->SetEnabled(true);
    }
    return Status::Success;
  }
};

class AcMoveSpeed final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("AgentSpeed", speed_); }

 private:
  Status OnUpdate() override {
    // Zero means "leave the speed alone", so this task cannot bring an enemy to a halt; AcStop
    // does that by disabling the agent.
    if (engine::NavMeshAgent* a = navAgent(); a && speed_ != 0 && a->speed != speed_) a->speed = speed_;
    return Status::Success;
  }
  float speed_ = 0;
};

class AcStop final : public EnemyTask {
  Status OnUpdate() override {
    if (engine::NavMeshAgent* a = navAgent()) a->SetEnabled(false);
    return Status::Success;
  }
};

class FlyMoveToPoint final : public PointTask {
  Status OnUpdate() override {
    // The flight takes five seconds whatever the distance, so a far point means a faster flight:
    // 10 units average 2 per second. The task succeeds at once, and IsFlyAiArrived tells when the
    // enemy is there.
    engine::tween::Move(owner()->transform(), nextTarget_.Get(), 5.0f)->SetEase(engine::tween::Ease::InOutQuart);
    return Status::Success;
  }
};

class FixRotation final : public EnemyTask {
  Status OnUpdate() override {
    const EnemyModel* m = model();
    if (!m || m->attack_pos.empty()) return Status::Success;
    // Takes the rotation of the route's last cover, wherever the enemy stands now. If that cover
    // is not found, the rotation stays.
    if (engine::Object* cover = KeptObject(scene_names::kEnemyCoverPrefix + m->attack_pos.back()))
      owner()->transform().SetRotation(cover->transform().rotation());
    return Status::Success;
  }
};

class AcSetPosition final : public EnemyTask {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    f.Field("m_target", target_);
    f.Field("m_targetPos", targetPos_);
  }

 private:
  Status OnUpdate() override {
    // A target transform wins over the plain position and also supplies the rotation. With a
    // position alone the rotation is reset to zero.
    if (engine::Transform* t = target_.Get().get()) {
      owner()->transform().SetPosition(t->position());
      owner()->transform().SetEulerAngles(t->eulerAngles());
    } else {
      owner()->transform().SetPosition(targetPos_.Get());
      owner()->transform().SetEulerAngles(glm::vec3(0));
    }
    return Status::Success;
  }
  engine::bt::Shared<engine::bt::TransformRef> target_;
  engine::bt::Shared<glm::vec3> targetPos_;
};

// --- arrival ---------------------------------------------------------------------------------

bool AgentArrived(const engine::NavMeshAgent* a) {
  // A disabled agent has not arrived, nor has one whose path ends short of its goal. The pending
  // test matters because the remaining distance does not yet belong to the new destination while
  // its path is being computed.
  return a && a->isActiveAndEnabled() && a->pathStatus() == engine::NavPathStatus::PathComplete &&
         a->remainingDistance() <= 0.5f && !a->pathPending();
}

// The tutorial step of the enemy's arrival, when it has one.
void SendArrivalGuide(const EnemyModel* m) {
  // "-1" in the model means that no step belongs to this arrival.
  if (!m || m->m_arrived == "-1") return;
  try {
    // std::stoi throws on text without a leading number and on values too large for int. The catch
    // turns that into a log entry, so bad data does not stop the tree.
    GlobalEventRegistry::Send(EventText::GUIDE_START, std::stoi(m->m_arrived));
  } catch (const std::exception&) {
    LogSystem::Logger::LogError("arrival step is no number: " + m->m_arrived);
  }
}

// One check under two names: with Events it also reports the arrival, without it the task is a
// plain test. No flag is kept, so the events go out at each update that finds the agent arrived.
template <bool Events>
class ArrivedTask final : public EnemyTask {
  Status OnUpdate() override {
    if (!AgentArrived(navAgent())) return Status::Failure;
    if constexpr (Events) {
      const EnemyModel* m = model();
      SendArrivalGuide(m);
      if (m && m->enemy_type == EnemyModel::PEOPLE) GlobalEventRegistry::Send(EventName::PEOPLE_ARRIVED);
    }
    return Status::Success;
  }
};

class IsFlyAiArrived final : public PointTask {
  Status OnUpdate() override {
    // Flying enemies move by tween and not by the agent, so the straight distance to the target is
    // measured, with the same 0.5 limit as on the ground.
    if (glm::distance(owner()->transform().position(), nextTarget_.Get()) > 0.5f) return Status::Failure;
    SendArrivalGuide(model());
    return Status::Success;
  }
};

class IsFirstArrived final : public PointTask {
  void AwakePoints() override { first_ = Use<bool>(TV::m_firstArrive); }
  Status OnUpdate() override {
    const Points* points = all();
    if (!points || first_.Get()) return Status::Failure;
    const int i = IndexOf(*points, nextTarget_.Get());
    // Indices 0 to 2 are the first cover's points when SetAiAllTarget puts three behind each
    // cover. The test looks at the chosen target and not at the body's position, and the flag lets
    // it succeed once.
    if (i < 0 || i > 2) return Status::Failure;
    first_.Set(true);
    return Status::Success;
  }
  VarRef<bool> first_;
};

class IsLastPoint final : public PointTask {
  void AwakePoints() override { lastTarget_ = Use<glm::vec3>(TV::m_lastTarget); }
  // Exact comparison is enough here, because both values are copies of points from the same list.
  Status OnUpdate() override { return Result(nextTarget_.Get() == lastTarget_.Get()); }
  VarRef<glm::vec3> lastTarget_;
};

class IsCanAttack final : public EnemyTask {
  void AwakeTask() override { index_ = Use<int>(TV::m_nextTargetIndex); }
  Status OnUpdate() override {
    const CoversManager* c = CoversManager::Instance();
    // Holds while the manager is still at the cover whose index was stored. Without a manager the
    // check fails.
    return Result(c && index_.Get() == c->curIndex);
  }
  VarRef<int> index_;
};

}  // namespace

// The strings are the names under which the tasks are created, and some differ from the class:
// MoveToPoint, NextPoint and ArrivedTask each serve two names. Renaming a class is harmless, but
// changing a string breaks the trees that use it.
void RegisterPointTasks() {
  using engine::bt::TaskFactory;
  TaskFactory::Register<PointInit>("PointInit");
  TaskFactory::Register<FlyPointInit>("FlyPointInit");
  TaskFactory::Register<SetAiAllTarget>("SetAiAllTarget");
  TaskFactory::Register<SetAiBlindageAllTarget>(melee_points::kTask);
  TaskFactory::Register<NextPoint<false>>("SetNextPoint");
  TaskFactory::Register<NextPoint<true>>("SetFlyNextPoint");
  TaskFactory::Register<SetNextPointByType>("SetNextPointByType");
  TaskFactory::Register<AcMoveToNext>("AcMoveToNext");
  TaskFactory::Register<SetNextTarget>("SetNextTarget");
  TaskFactory::Register<SetNextTargetIndex>("SetNextTargetIndex");
  TaskFactory::Register<SetMoveNextTarget>("SetMoveNextTarget");
  TaskFactory::Register<MoveToPoint>("MoveToPoint");
  TaskFactory::Register<MoveToPoint>("ZombieAcMove");
  TaskFactory::Register<MoveToPointByType>("MoveToPointByType");
  TaskFactory::Register<AcMove>("AcMove");
  TaskFactory::Register<AcPlayMachiWalk>("AcPlayMachiWalk");
  TaskFactory::Register<AcMoveSpeed>("AcMoveSpeed");
  TaskFactory::Register<AcStop>("AcStop");
  TaskFactory::Register<FlyMoveToPoint>("FlyMoveToPoint");
  TaskFactory::Register<FixRotation>("FixRotation");
  TaskFactory::Register<AcSetPosition>("AcSetPosition");
  TaskFactory::Register<ArrivedTask<true>>("IsAiArrived");
  TaskFactory::Register<ArrivedTask<false>>("IsArriveDestination");
  TaskFactory::Register<IsFlyAiArrived>("IsFlyAiArrived");
  TaskFactory::Register<IsFirstArrived>("IsFirstArrived");
  TaskFactory::Register<IsLastPoint>("IsLastPoint");
  TaskFactory::Register<IsCanAttack>("IsCanAttack");
}
