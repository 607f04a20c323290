#pragma once
// The files a fuzz target feeds its input through: a folder of the process's
// own under the system temp folder, removed at exit.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <system_error>

namespace fuzz {

// Makes <temp>/sp-<name>-<pid> with its subfolders; once per process.
inline std::filesystem::path MakeFolder(const std::string& name, std::initializer_list<const char*> subfolders) {
  static std::filesystem::path root;
  root = std::filesystem::temp_directory_path() / ("sp-" + name + "-" + std::to_string(::getpid()));
  for (const char* sub : subfolders) std::filesystem::create_directories(root / sub);
  std::filesystem::create_directories(root);
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  });
  return root;
}

inline void WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
}

}  // namespace fuzz
