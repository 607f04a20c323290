// Test runner: every test runs in a context of its own, so no test sees the
// state of another.
#include <gtest/gtest.h>

#include <memory>

#include "engine/context.h"

namespace {

class FreshContext : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { context_ = std::make_unique<engine::Context>(); }
  void OnTestEnd(const ::testing::TestInfo&) override { context_.reset(); }
  std::unique_ptr<engine::Context> context_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshContext);
  return RUN_ALL_TESTS();
}
