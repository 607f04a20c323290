#include "support/world_fixture.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

namespace testing_support {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
  for (char& c : name)
    if (c == '/') c = '_';
  path_ = std::filesystem::temp_directory_path() /
          ("sp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + name);
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& relative, const std::string& content) const {
  auto p = path_ / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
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
