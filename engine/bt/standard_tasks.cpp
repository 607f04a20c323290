// Composites, decorators, the wait and the variable tasks every tree may use.
#include <algorithm>
#include <numeric>

#include "engine/bt/bt.h"
#include "engine/random.h"
#include "engine/world.h"

namespace engine::bt {
namespace {

// Children in turn until one fails (Sequence) or succeeds (Selector); in
// the order of the asset, or in a new random order at each start.
template <Status Stop, bool Shuffled = false>
class Ordered : public Composite {
 protected:
  void OnStart() override {
    // Only a new start rewinds to the first child; ticks of a run under way keep index_.
    index_ = 0;
    if constexpr (Shuffled) {
      order_.resize(children_.size());
      std::iota(order_.begin(), order_.end(), size_t{0});
      // Shuffles from the back, swapping slot i - 1 with one of the slots 0 to i - 1. Range's
      // upper bound has to be exclusive, as order_[i] lies past the end on the first pass.
      for (size_t i = order_.size(); i > 1; --i)
        std::swap(order_[i - 1], order_[static_cast<size_t>(Random::Range(0, static_cast<int>(i)))]);
    }
  }
  Status Run() override {
    const size_t n = children_.size();
    // Children that finish without the Stop status are passed within one tick. With three children
    // and the second Running, index_ stays 1, so the next tick resumes there and leaves the first
    // alone.
    while (index_ < n) {
      const Status s = children_[Shuffled ? order_[index_] : index_]->Tick();
      if (s == Status::Running || s == Stop) return s;
      ++index_;
    }
    // No child stopped the loop, so the answer is the opposite of Stop: a Sequence succeeds, a
    // Selector fails.
    return Stop == Status::Failure ? Status::Success : Status::Failure;
  }
  size_t index_ = 0;
  std::vector<size_t> order_;  // when shuffled
};

class Sequence final : public Ordered<Status::Failure> {};
class Selector final : public Ordered<Status::Success> {};
class RandomSelector final : public Ordered<Status::Success, true> {};

// Every child each tick; fails as soon as one fails, succeeds when all have.
class Parallel final : public Composite {
 protected:
  void OnStart() override { done_.assign(children_.size(), false); }
  Status Run() override {
    bool all = true;
    for (size_t i = 0; i < children_.size(); ++i) {
      // A child that has succeeded is skipped, since another Tick would start it over.
      if (done_[i]) continue;
      const Status s = children_[i]->Tick();
      if (s == Status::Failure) {
        // Siblings may still be running from this or an earlier tick, so they are aborted with the
        // parent. Children after the failing one get no tick this time.
        for (auto& c : children_) c->Abort();
        return Status::Failure;
      }
      if (s == Status::Success) done_[i] = true;
      else all = false;
    }
    return all ? Status::Success : Status::Running;
  }
  std::vector<bool> done_;
};

// Runs its child again on later ticks: `count` times, or for ever.
class Repeater final : public Decorator {
 public:
  // count and repeatForever may refer to variables, whose values are read as the child completes;
  // endOnFailure is a plain bool, so the asset can give only a literal.
  void Bind(TaskFields& f) override {
    f.Field("count", count_);
    f.Field("repeatForever", forever_);
    f.Field("endOnFailure", endOnFailure_);
  }

 protected:
  void OnStart() override { done_ = 0; }
  Status Run() override {
    const Status s = child().Tick();
    if (s == Status::Running) return s;
    // Only completed runs count. With count 3, the first two completions answer Running and the
    // third passes on the child's own status. A count of 0 or less still gives one run, because
    // the test follows the increment.
    ++done_;
    // Tested before forever_, so a failure can end even an endless repeat.
    if (endOnFailure_ && s == Status::Failure) return Status::Failure;
    if (forever_.Get() || done_ < count_.Get()) return Status::Running;
    return s;
  }

 private:
  Shared<int> count_{1};
  Shared<bool> forever_{false};
  bool endOnFailure_ = false;
  int done_ = 0;
};

class Inverter final : public Decorator {
 protected:
  Status Run() override {
    const Status s = child().Tick();
    if (s == Status::Success) return Status::Failure;
    if (s == Status::Failure) return Status::Success;
    return s;
  }
};

// Lets its child finish, then answers Result whatever the child's outcome was.
template <Status Result>
class Return final : public Decorator {
 protected:
  Status Run() override {
    const Status s = child().Tick();
    return s == Status::Running ? s : Result;
  }
};

// Runs its child again on later ticks until it answers `Until`; then succeeds.
template <Status Until>
class RepeatUntil final : public Decorator {
 protected:
  // A child that finished with the other result also gives Running here, and its next Tick starts
  // it from the beginning.
  Status Run() override { return child().Tick() == Until ? Status::Success : Status::Running; }
};

// Running until `waitTime` seconds of game time have passed since it started.
class Wait final : public Task {
 public:
  void Bind(TaskFields& f) override { f.Field("waitTime", waitTime_); }
  void OnStart() override { start_ = World::Get().time(); }
  Status OnUpdate() override {
    // waitTime_ is read on each tick, so a change to a bound variable counts during the wait. The
    // 1e-9 accepts an elapsed time that rounding left just short: started at 2.0 with 0.5, it
    // succeeds from 2.5 on.
    return World::Get().time() - start_ + 1e-9 >= waitTime_.Get() ? Status::Success : Status::Running;
  }

 private:
  Shared<float> waitTime_{1};
  double start_ = 0;
};

Variable* RequiredVariable(TaskFields& f, const char* field) {
  Variable* v = f.VariableRef(field);
  // Reports only an absent field. One that is there but yields no variable gives null without a
  // message from here, so callers have to test the result.
  if (!v && !f.Raw(field)) f.Error(std::string("needs the field '") + field + "'");
  return v;
}

// Sets a variable to a value of its type.
class SetVariable final : public Task {
 public:
  void Bind(TaskFields& f) override {
    var_ = RequiredVariable(f, "variable");
    const Value* raw = f.Raw("value");
    if (!var_) return;
    if (!raw) return f.Error("needs the field 'value'");
    // The variable's own type parses the value, so the variable has to be resolved first. Ticks
    // then only assign the stored result.
    auto v = var_->type().parse(*raw);
    if (!v) return f.Error("'value' is not a " + var_->type().name);
    value_ = std::move(*v);
  }
  Status OnUpdate() override { return var_ && var_->Assign(value_) ? Status::Success : Status::Failure; }

 private:
  Variable* var_ = nullptr;
  std::any value_;
};

// Copies one variable into another of the same type.
class CopyVariable final : public Task {
 public:
  void Bind(TaskFields& f) override {
    from_ = RequiredVariable(f, "from");
    to_ = RequiredVariable(f, "to");
    if (from_ && to_ && &from_->type() != &to_->type()) f.Error("'from' and 'to' have different types");
  }
  Status OnUpdate() override { return from_ && to_ && to_->Assign(from_->value()) ? Status::Success : Status::Failure; }

 private:
  Variable* from_ = nullptr;
  Variable* to_ = nullptr;
};

// Compares a variable with a value or another variable: succeeds when it holds.
class CompareVariable final : public Task {
 public:
  void Bind(TaskFields& f) override {
    var_ = RequiredVariable(f, "variable");
    f.Field("op", op_);
    if (!var_) return;
    static const char* kOps[] = {"equals", "notEquals", "greater", "less", "greaterOrEqual", "lessOrEqual"};
    auto it = std::find(std::begin(kOps), std::end(kOps), op_);
    if (it == std::end(kOps)) return f.Error("unknown comparison '" + op_ + "'");
    // The position in kOps is the case number in OnUpdate, so both must keep the same order:
    // "less" gives 3. From 2 on, the type needs a compare function.
    opIndex_ = static_cast<int>(it - std::begin(kOps));
    if (opIndex_ >= 2 && !var_->type().compare) return f.Error("a " + var_->type().name + " has no order");
    // 'other' wins over 'value': when both are given, 'value' is not read.
    if (f.Raw("other")) {
      other_ = f.VariableRef("other");
      if (other_ && &other_->type() != &var_->type()) f.Error("'other' has another type");
      return;
    }
    const Value* raw = f.Raw("value");
    if (!raw) return f.Error("needs 'value' or 'other'");
    auto v = var_->type().parse(*raw);
    if (!v) return f.Error("'value' is not a " + var_->type().name);
    value_ = std::move(*v);
  }
  Status OnUpdate() override {
    if (!var_) return Status::Failure;
    // other_ is read at tick time and so follows its variable, while value_ stays as Bind parsed
    // it.
    const std::any& b = other_ ? other_->value() : value_;
    const VariableType& t = var_->type();
    bool ok = false;
    switch (opIndex_) {
      case 0: ok = t.equals(var_->value(), b); break;
      case 1: ok = !t.equals(var_->value(), b); break;
      case 2: ok = t.compare(var_->value(), b) > 0; break;
      case 3: ok = t.compare(var_->value(), b) < 0; break;
      case 4: ok = t.compare(var_->value(), b) >= 0; break;
      default: ok = t.compare(var_->value(), b) <= 0; break;
    }
    return ok ? Status::Success : Status::Failure;
  }

 private:
  Variable* var_ = nullptr;
  Variable* other_ = nullptr;
  std::string op_ = "equals";
  int opIndex_ = 0;
  std::any value_;
};

}  // namespace

// The names are what a tree file writes as a node's "type", so renaming one breaks the files that
// use it. TaskFactory throws on a repeated name, so this cannot simply be run twice.
void RegisterStandardTasks() {
  TaskFactory::Register<Sequence>("Sequence");
  TaskFactory::Register<Selector>("Selector");
  TaskFactory::Register<Parallel>("Parallel");
  TaskFactory::Register<RandomSelector>("RandomSelector");
  TaskFactory::Register<Repeater>("Repeater");
  TaskFactory::Register<Inverter>("Inverter");
  TaskFactory::Register<Return<Status::Success>>("ReturnSuccess");
  TaskFactory::Register<Return<Status::Failure>>("ReturnFailure");
  TaskFactory::Register<RepeatUntil<Status::Failure>>("UntilFailure");
  TaskFactory::Register<RepeatUntil<Status::Success>>("UntilSuccess");
  TaskFactory::Register<Wait>("Wait");
  TaskFactory::Register<SetVariable>("SetVariable");
  TaskFactory::Register<CopyVariable>("CopyVariable");
  TaskFactory::Register<CompareVariable>("CompareVariable");
}

}  // namespace engine::bt
