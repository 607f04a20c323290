#include "meta/lobby_services.h"

#include "engine/context.h"
#include "framework/time/timer_util.h"

namespace meta {

namespace {

class NoActivities final : public ServerActivities {
 public:
  void RequestList(std::function<void(bool)> done) override {
    if (done) TimerUtil::In(0, [done] { done(false); });
  }
  void ReadLocal() override {}
};

class NoLock final : public TutorialLock {
 public:
  bool GetInterfaceIsLock(int) override { return false; }
};

struct Installed {
  std::shared_ptr<ServerActivities> activities;
  std::shared_ptr<TutorialLock> lock;
};
Installed& S() { return engine::Slot<Installed>(); }

}  // namespace

ServerActivities& Activities() {
  if (!S().activities) S().activities = std::make_shared<NoActivities>();
  return *S().activities;
}

TutorialLock& Tutorial() {
  if (!S().lock) S().lock = std::make_shared<NoLock>();
  return *S().lock;
}

void SetActivities(std::shared_ptr<ServerActivities> service) { S().activities = std::move(service); }
void SetTutorial(std::shared_ptr<TutorialLock> lock) { S().lock = std::move(lock); }

}  // namespace meta
