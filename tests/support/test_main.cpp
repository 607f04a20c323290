// Test runner: every test runs in a context of its own, so no test sees the
// state of another. Its clock stands at one fixed moment until the test sets
// or advances it, so no result depends on the hour the tests run at; a test
// of the system clock asks for it (Clock::UseSystem).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/clock.h"
#include "engine/context.h"

namespace {

// Wednesday 2026-03-04 09:30:00 UTC: a morning outside every timed window of the game.
constexpr std::int64_t kTestMoment = 1772616600;

class FreshContext : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    context_ = std::make_unique<engine::Context>();
    engine::Clock::SetFake(kTestMoment, 0);
  }
  void OnTestEnd(const ::testing::TestInfo&) override { context_.reset(); }
  std::unique_ptr<engine::Context> context_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshContext);
  return RUN_ALL_TESTS();
}
