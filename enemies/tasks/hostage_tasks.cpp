// Kidnappers and their hostages, the kill timer, the bomb a carrier plants,
// an escape, a mode success and the enemy's removal.
#include <memory>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "enemies/enemy_born_manager.h"
#include "enemies/enemy_markers.h"
#include "enemies/enemy_model.h"
#include "enemies/tasks/enemy_task.h"
#include "enemies/weapons/enemy_weapons.h"
#include "engine/context.h"
#include "engine/scene.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/timer_util.h"

namespace {

namespace TV = TreeVariable;
using engine::bt::TaskFactory;
using ObjectHandle = engine::Handle<engine::Object>;
using ModelHandle = engine::Handle<EnemyModel>;

// The present hostage a kidnapper holds, or null.
EnemyModel* HostageOf(const EnemyModel* kidnapper) {
  if (!kidnapper) return nullptr;
  // The kidnap id is also the lookup key: id 7 asks the spawner for "7", while zero or a negative
  // id means there is no hostage.
  const std::int32_t number = EnemyServices::GetKidnapId(kidnapper->ID);
  EnemyBornManager* spawner = EnemyBornManager::instance();
  if (number <= 0 || !spawner) return nullptr;
  return spawner->GetPeople(std::to_string(number));
}

// Writes to the tree of the given model, which here is the hostage's and not the calling task's.
// Without a model or a tree the change is dropped.
void SetState(EnemyModel* m, int state) {
  if (m && m->m_behaviorTree) m->m_behaviorTree->SetVariable(TV::m_aiState, state);
}

// Falls back to the model's own position when the hit point handle gives no object.
glm::vec3 HeadOf(const EnemyModel& m) {
  const engine::Object* head = m.m_hitPoint.get();
  return head ? head->transform().position() : m.transform().position();
}

// Fails while the kidnapper is not loaded or its hostage is not there. On success the hostage's
// tree is in state 1 and the kidnapper's tree holds the hostage object in its variable.
class kidnapInit final : public EnemyTask {
  void AwakeTask() override { hostage_ = Use<ObjectHandle>(TV::SurrenderGo); }
  Status OnUpdate() override {
    EnemyModel* m = model();
    if (!m || !m->m_loaded) return Status::Failure;
    EnemyModel* hostage = HostageOf(m);
    if (!hostage) return Status::Failure;
    SetState(hostage, 1);
    hostage_.Set(ObjectHandle(hostage->object()));
    return Status::Success;
  }
  VarRef<ObjectHandle> hostage_;
};

class KidnapPeople final : public EnemyTask {
  void AwakeTask() override {
    next_ = Use<glm::vec3>(TV::m_nextTarget);
    last_ = Use<glm::vec3>(TV::m_lastTarget);
  }
  Status OnUpdate() override {
    const EnemyModel* hostage = HostageOf(model());
    if (!hostage) return Status::Failure;
    const engine::Transform& t = hostage->transform();
    // Rotating the local offset (0, 0, -1) gives a point one unit behind the hostage: at (4, 0, 2)
    // with no rotation it is (4, 0, 1).
    const glm::vec3 behind = t.position() + t.rotation() * glm::vec3(0, 0, -1);
    // Both variables get the same point, so the target held before is not kept as the last one.
    next_.Set(behind);
    last_.Set(behind);
    return Status::Success;
  }
  VarRef<glm::vec3> next_, last_;
};

// The kill timer over the hostage. When it runs out the hostage is killed
// (its death fails the level); it ends with the kidnapper's death instead.
class DelayKill final : public EnemyTask {
 public:
  static constexpr float kAbove = 0.5f;
  // Must equal the 2 that SurrenderInit::Taken tests, otherwise the hostage ignores the message.
  static constexpr int kTaken = 2;

  CountDownView* view() const { return view_.get(); }

 private:
  void AwakeTask() override {
    view_ = {};
    hostage_ = {};
  }
  Status OnUpdate() override {
    EnemyModel* m = model();
    EnemyModel* hostage = HostageOf(m);
    if (!hostage) return Status::Failure;
    hostage_ = ModelHandle(hostage);
    owner()->transform().LookAt(hostage->transform().position());
    // The state is written directly as well as sent, so a hostage whose tree has no SurrenderInit
    // listening is still put in state 2.
    SetState(hostage, kTaken);
    // Carries the kidnapper's handle, which SurrenderInit needs to subscribe to that kidnapper's
    // death.
    GlobalEventRegistry::SendTarget(hostage->object(), EventName::WHOKIDNAP, ModelHandle(m), kTaken);
    // The owner's name identifies the timer. SurrenderInit::KidnapperDead closes it by the same
    // name, so the two must stay in step.
    CountDownView* view =
        CountDownCtrl::Instance().Create(m->item_power, HeadOf(*hostage) + glm::vec3(0, kAbove, 0), owner()->name());
    view_ = engine::Handle<CountDownView>(view);
    // Without a view the hostage still counts as taken, but no kill is scheduled.
    if (!view) return Status::Success;
    // Shared through a pointer so that copies of the callback see one flag and a second time-over
    // does nothing.
    auto spent = std::make_shared<bool>(false);
    // A handle, because the hostage may be gone by the time the countdown ends.
    const ModelHandle held(hostage);
    view->m_onTimeover.push_back([held, spent] {
      if (*spent) return;
      *spent = true;
      EnemyModel* h = held.get();
      if (!h) return;
      GlobalEventRegistry::SendTarget(h->object(), EventName::ENEMYDEAD, held);
      // Listeners to the event just sent may already have killed the hostage; this check keeps it
      // from dying a second time.
      if (h->m_dead || h->Enemy_CurrentHp() <= 0) return;
      h->Enemy_CurrentHp(0);
      h->SelfDead();
    });
    return Status::Success;
  }
  engine::Handle<CountDownView> view_;
  ModelHandle hostage_;
};

// The hostage's side: taken by WHOKIDNAP (state 2), freed (state 3) when the
// kidnapper dies, which also closes the kidnapper's timer.
class SurrenderInit final : public EnemyTask {
 private:
  void AwakeTask() override {
    kidnapper_ = {};
    state_ = Use<int>(TV::m_aiState);
    kidnapGo_ = Use<ObjectHandle>(TV::KidnapGO);
    if (!owner()) return;
    // Subscribing on awake instead of on start lets the hostage hear WHOKIDNAP before its tree has
    // reached this task.
    taken_ = GlobalEventRegistry::SubscribeTarget(owner(), EventName::WHOKIDNAP, EventOwner(this), MethodTag("Taken"),
                                                  [this](ModelHandle who, int state) { Taken(who, state); });
  }
  void OnStart() override {
    if (engine::Object* go = kidnapGo_.Get().get())
      if (EnemyModel* k = go->GetComponent<EnemyModel>()) kidnapper_ = ModelHandle(k);
  }
  // Links the hostage to its kidnapper: the death subscription is made on the kidnapper's object,
  // so the deaths of other enemies do not free this hostage.
  void Taken(ModelHandle who, int state) {
    if (state != 2 || !who.get()) return;
    kidnapper_ = who;
    deathOn_ = ObjectHandle(who->object());
    kidnapperDeath_ = GlobalEventRegistry::SubscribeTarget(who->object(), EventName::ENEMYDEAD, EventOwner(this),
                                                           MethodTag("KidnapperDead"),
                                                           [this](ModelHandle) { KidnapperDead(); });
    state_.Set(2);
    // The first accepted kidnapper is final: later WHOKIDNAP messages no longer reach this task.
    taken_.reset();
  }
  void KidnapperDead() {
    state_.Set(3);
    if (engine::Object* k = deathOn_.get()) CountDownCtrl::Instance().Close(k->name());
    // Has to follow the Close call, since it clears deathOn_, from which the timer's name is read.
    Forget();
  }
  void Forget() {
    taken_.reset();
    kidnapperDeath_.reset();
    deathOn_ = {};
  }
  VarRef<int> state_;
  VarRef<ObjectHandle> kidnapGo_;
  ModelHandle kidnapper_;
  ObjectHandle deathOn_;
  engine::Subscription taken_, kidnapperDeath_;
};

// The carrier's bomb: it flashes when the countdown starts and explodes when
// it runs out, unless the carrier dies first.
class PlantBomb final : public EnemyTask {
 public:
  static constexpr const char* kBomb = "actor/common/Bomb";

 private:
  // Answers success on every path, even when no bomb could be made, so a sequence in the tree is
  // not stopped here.
  Status OnUpdate() override {
    EnemyModel* m = model();
    if (!m) return Status::Success;
    // Copied as a string because the death callback below uses it after this update has returned.
    const std::string name = owner()->name();
    CountDownView* view = CountDownCtrl::Instance().Create(m->item_power, HeadOf(*m), name);
    // The first body object carries the bomb; with an empty list or a lost object the bomb hangs
    // on the owner itself.
    engine::Object* point = m->m_bodys.empty() ? nullptr : m->m_bodys.front().get();
    engine::Object* bomb = engine::Resources::Instantiate(kBomb, point ? point : owner());
    BombModel* bm = bomb ? bomb->GetComponent<BombModel>() : nullptr;
    if (!bm) return Status::Success;
    // Puts the bomb at its parent's origin, whatever offset the prefab was saved with.
    bomb->transform().SetLocalPosition(glm::vec3(0));
    bm->SetModel(m);
    engine::Handle<BombModel> handle(bm);
    // Without a timer the bomb is still placed and still hidden on the carrier's death, but
    // nothing here makes it flash or explode.
    if (view) {
      view->m_onTimeStart.push_back([handle] {
        if (BombModel* b = handle.get()) b->OpenFlash();
      });
      view->m_onTimeover.push_back([handle] {
        // The death callback below deactivates the bomb, so a time-over arriving after the
        // carrier's death does not set it off.
        if (BombModel* b = handle.get(); b && b->object()->activeSelf()) b->OpenExplode();
      });
    }
    // A death sends ENEMYDEAD to the carrier's object, which is where this listens.
    // It closes once: the body may live again with another bomb. The
    // subscription is held by its own callback, so it lasts until it has
    // run, its bomb is gone or the carrier's object is.
    auto closing = std::make_shared<engine::Subscription>();
    *closing = GlobalEventRegistry::SubscribeTarget(owner(), EventName::ENEMYDEAD, EventOwner(bm), MethodTag("BombClose"),
                                                    [handle, name, closing](ModelHandle) {
                                                      BombModel* b = handle.get();
                                                      // Hidden before the timer is closed, so a time-over
                                                      // raised during closing would find the bomb
                                                      // inactive.
                                                      if (b) b->object()->SetActive(false);
                                                      // Runs even when the bomb is gone, because the
                                                      // countdown is separate from it and would otherwise
                                                      // stay open.
                                                      CountDownCtrl::Instance().Close(name);
                                                      closing->reset();
                                                    });
    return Status::Success;
  }
};

class EscapeSucess final : public EnemyTask {
  Status OnUpdate() override {
    if (EnemyModel* m = model()) m->EscapeSucess();
    return Status::Success;
  }
};

class AcGameSucess final : public EnemyTask {
 public:
  static constexpr double kDelay = 1.0;

 private:
  Status OnUpdate() override {
    const ModelHandle m(model());
    // The task succeeds at once and the event follows after kDelay. The model is held by handle,
    // so listeners may receive an empty one if it has gone in the meantime.
    TimerUtil::In(kDelay, TimerUtil::Callback(EventOwner(owner()), "GameSucess",
                                              [m] { GlobalEventRegistry::Send(EventName::GAMESUCESS_MODE, m); }));
    return Status::Success;
  }
};

class AcDestroy final : public EnemyTask {
  Status OnUpdate() override {
    if (EnemyModel* m = model()) m->RemoveSelf();
    return Status::Success;
  }
};

// Destroys the owner directly and so works without an EnemyModel, whereas AcDestroy leaves the
// removal to the model's RemoveSelf.
class RemoveObject final : public EnemyTask {
  Status OnUpdate() override {
    if (owner()) engine::Object::Destroy(owner());
    return Status::Success;
  }
};

}  // namespace

void RegisterHostageTasks() {
  TaskFactory::Register<kidnapInit>("kidnapInit");
  TaskFactory::Register<KidnapPeople>("KidnapPeople");
  TaskFactory::Register<DelayKill>("DelayKill");
  TaskFactory::Register<SurrenderInit>("SurrenderInit");
  TaskFactory::Register<PlantBomb>("PlantBomb");
  TaskFactory::Register<EscapeSucess>("EscapeSucess");
  TaskFactory::Register<AcGameSucess>("AcGameSucess");
  TaskFactory::Register<AcDestroy>("AcDestroy");
  TaskFactory::Register<RemoveObject>("RemoveObject");
}
