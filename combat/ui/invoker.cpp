/*
 * Keeps a list of named calls with the game time each is due. Invoke and InvokeRepeating append
 * without replacing a call of the same name, Cancel only marks entries dead, and Tick runs what is
 * due and then removes the dead ones.
 */
#include "combat/ui/invoker.h"

#include <algorithm>
#include <utility>

#include "engine/world.h"

namespace combat::ui {

void Invoker::Invoke(std::string name, double delay, std::function<void()> fn) {
  calls_.push_back({std::move(name), engine::Time::time() + delay, 0, std::move(fn), true});
}

void Invoker::InvokeRepeating(std::string name, double delay, double period, std::function<void()> fn) {
  calls_.push_back({std::move(name), engine::Time::time() + delay, period, std::move(fn), true});
}

void Invoker::Cancel(const std::string& name) {
  for (Call& c : calls_)
    if (c.name == name) c.live = false;
}

bool Invoker::IsInvoking(const std::string& name) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) { return c.live && c.name == name; });
}

void Invoker::Tick(double now) {
  // Calls added while running wait for the next tick.
  const std::size_t count = calls_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (!calls_[i].live || calls_[i].due > now + 1e-9) continue;
    // Copied because fn may add calls, which can reallocate calls_ while it runs.
    std::function<void()> fn = calls_[i].fn;
    // Updated before fn runs, so fn can cancel its own repeat. The next time counts from the old
    // due time: due 1.0 with period 0.5, ticked at 2.2, becomes 1.5 and runs again on the next
    // tick.
    if (calls_[i].period > 0) calls_[i].due += calls_[i].period;
    else calls_[i].live = false;
    fn();
  }
  // Removal waits until the loop is over, since erasing earlier would shift the indexes.
  std::erase_if(calls_, [](const Call& c) { return !c.live; });
}

}  // namespace combat::ui
