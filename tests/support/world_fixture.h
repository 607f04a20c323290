#pragma once
// Fixture for tests that run the world (the test's own context has a fresh
// one): captured log and a private data folder for scenes and templates.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/files.h"

namespace testing_support {

// A unique empty folder under the system temp folder, removed at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes a file below the folder (creating parents).
  void Write(const std::string& relative, const std::string& content) const;

 private:
  std::filesystem::path path_;
};

// Ends `run` (if any) and starts the next run of a test in a fresh context. As
// a process started again would, the new run finds the data folder, the wall
// clock (a fake one goes on from where it stood) and the random stream of the
// run before.
void StartNextRun(std::unique_ptr<engine::Context>& run);

class WorldTest : public ::testing::Test {
 protected:
  WorldTest();

  engine::World& world() { return engine::World::Get(); }
  void Step(int frames = 1, double dt = 1.0 / 60.0) { world().StepFrames(frames, dt); }
  // Writes data/scenes/<name>.json in the private data folder.
  void WriteScene(const std::string& name, const std::string& json) const;
  void WriteTemplate(const std::string& path, const std::string& json) const;

  TempDir data_;
  engine::LogCapture log_;
};

}  // namespace testing_support
