#pragma once
// A private data folder for table tests: files written below it and the data
// root pointed at it; the folder is removed at destruction.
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
  TempData() {
    std::random_device rd;
    m_path = std::filesystem::temp_directory_path() / ("sp_config_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(m_path / "tables");
    UseInThisRun();
  }
  ~TempData() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  TempData(const TempData&) = delete;
  TempData& operator=(const TempData&) = delete;

  void Table(const std::string& name, const std::string& text) const {
    std::ofstream(m_path / "tables" / (name + ".csv"), std::ios::binary) << text;
  }
  const std::filesystem::path& Path() const { return m_path; }
  // Points the current context's data root at the folder (for a new run).
  void UseInThisRun() const { engine::DataFiles::SetRoot(m_path); }

 private:
  std::filesystem::path m_path;
};

}  // namespace config_test
