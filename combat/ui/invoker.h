#pragma once
// A component's own delayed and repeating calls on game time, cancelled by
// name; its owner ticks it once per frame.
#include <functional>
#include <string>
#include <vector>

namespace combat::ui {

class Invoker {
 public:
  void Invoke(std::string name, double delay, std::function<void()> fn);
  void InvokeRepeating(std::string name, double delay, double period, std::function<void()> fn);
  void Cancel(const std::string& name);
  bool IsInvoking(const std::string& name) const;
  // Runs the calls due by now (a repeat runs once per tick at most).
  void Tick(double now);

 private:
  struct Call {
    std::string name;
    double due = 0;
    double period = 0;  // 0: once
    std::function<void()> fn;
    bool live = true;
  };
  std::vector<Call> calls_;
};

}  // namespace combat::ui
