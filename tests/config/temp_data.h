#pragma once
// A private data folder for table tests: files written below it, the data root
// pointed at it and the table registry emptied; all undone at destruction.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "config/config_manager.h"
#include "config/function_switch.h"
#include "engine/files.h"

namespace config_test {

class TempData {
 public:
  TempData() : m_previous(engine::DataFiles::Root()) {
    std::random_device rd;
    m_path = std::filesystem::temp_directory_path() / ("sp_config_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(m_path / "tables");
    engine::DataFiles::SetRoot(m_path);
    config::ConfigManager::ResetForTests();
    config::FunctionSwitch::ResetForTests();
  }
  ~TempData() {
    engine::DataFiles::SetRoot(m_previous);
    config::ConfigManager::ResetForTests();
    config::FunctionSwitch::ResetForTests();
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  TempData(const TempData&) = delete;
  TempData& operator=(const TempData&) = delete;

  void Table(const std::string& name, const std::string& text) const {
    std::ofstream(m_path / "tables" / (name + ".csv"), std::ios::binary) << text;
  }
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_previous;
  std::filesystem::path m_path;
};

}  // namespace config_test
