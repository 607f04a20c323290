/*
 * Picks who answers the lobby: the service installed in the context, or a fallback without
 * activities or locks.
 */
#include "meta/lobby_services.h"

#include "engine/context.h"
#include "framework/time/timer_util.h"

namespace meta {

namespace {

class NoActivities final : public ServerActivities {
 public:
  void RequestList(std::function<void(bool)> done) override {
    // Goes through the timer although the answer is known, so that the caller gets it after
    // RequestList has returned.
    if (done) TimerUtil::In(0, [done] { done(false); });
  }
  void ReadLocal() override {}
};

class NoLock final : public TutorialLock {
 public:
  bool GetInterfaceIsLock(int) override { return false; }
};

}  // namespace

ServerActivities& Activities() {
  static NoActivities none;
  if (auto* installed = engine::Service<ServerActivities>()) return *installed;
  return none;
}

TutorialLock& Tutorial() {
  static NoLock none;
  if (auto* installed = engine::Service<TutorialLock>()) return *installed;
  return none;
}

}  // namespace meta
