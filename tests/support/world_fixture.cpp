/*
 * Gives tests private folders for their data and carries a test over from one engine context to
 * the next. WorldTest points the data root at its own TempDir, so the scenes and templates it
 * writes land under that root. StartNextRun copies root, clock and random stream out before the
 * old context is destroyed.
 */
#include "support/world_fixture.h"

#include <atomic>
#include <cstdint>
#include <fstream>
#include <unistd.h>

#include "engine/clock.h"
#include "engine/random.h"

namespace testing_support {

TempDir::TempDir() {
  // The process id keeps apart test processes running at once, the counter several folders of one
  // process.
  static std::atomic<int> counter{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
  // Parameterised tests have slashes in their names, which would nest folders: Inst/Suite.Runs/0
  // becomes Inst_Suite.Runs_0.
  for (char& c : name)
    if (c == '/') c = '_';
  path_ = std::filesystem::temp_directory_path() /
          ("sp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + name);
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& relative, const std::string& content) const {
  auto p = path_ / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
}

void StartNextRun(std::unique_ptr<engine::Context>& run) {
  const std::filesystem::path root = engine::DataFiles::Root();
  const bool fakeClock = engine::Clock::IsFake();
  const std::int64_t millis = engine::Clock::UnixMillis();
  const int offset = engine::Clock::UtcOffsetMinutes();
  const engine::RandomGenerator stream = engine::Random::Generator();
  run.reset();
  run = std::make_unique<engine::Context>();
  engine::DataFiles::SetRoot(root);
  if (fakeClock) {
    // SetFake takes whole seconds, so the moment is added in milliseconds: 1772616600250 would
    // otherwise lose its 250.
    engine::Clock::SetFake(0, offset);
    engine::Clock::AdvanceMillis(millis);
  }
  engine::Random::Generator() = stream;
}

WorldTest::WorldTest() {
  engine::Log::SetEcho(false);
  engine::DataFiles::SetRoot(data_.path());
}

void WorldTest::WriteScene(const std::string& name, const std::string& json) const {
  data_.Write("scenes/" + name + ".json", json);
}

void WorldTest::WriteTemplate(const std::string& path, const std::string& json) const {
  data_.Write("resources/" + path + ".json", json);
}

}  // namespace testing_support
