/*
 * Builds paths below the persistent data folder, creates missing folders on request and deletes
 * folders. Init stores the base path in a context slot, and GetPersistentDataPath calls it, so no
 * separate start-up call is needed. File system errors are logged, not thrown.
 */
#include "framework/core/file_path.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/application.h"
#include "engine/context.h"
#include "engine/log.h"

namespace IO {
namespace {

struct FilePathState {
  std::optional<std::string> persistentDataPath;
};

// Decides from the text alone, so the path need not exist. Normalising first settles inner steps:
// "a/../b" becomes "b" and passes, while "a/../../b" becomes "../b", takes depth to -1 and fails.
// An empty path passes and means the folder itself.
bool StaysInside(std::string_view relative) {
  const std::filesystem::path p(relative);
  if (p.has_root_path()) return false;
  int depth = 0;
  for (const auto& part : p.lexically_normal()) {
    if (part == "..") {
      if (--depth < 0) return false;
    } else if (part != "." && !part.empty()) {
      ++depth;
    }
  }
  return true;
}

}  // namespace

void FilePath::Init() {
  FilePathState& s = engine::Slot<FilePathState>();
  // Once set, the path stays fixed for this slot, and the log line is not repeated.
  if (s.persistentDataPath) return;
  s.persistentDataPath = engine::Application::persistentDataPath();
  engine::Log::Info("persistentDataPath >> " + *s.persistentDataPath);
}

std::string FilePath::GetPersistentDataPath() {
  Init();
  return *engine::Slot<FilePathState>().persistentDataPath;
}

std::string FilePath::GetStreamAssetsFile(std::string_view path) {
  return "jar:file://" + engine::Application::dataPath() + "!/assets/" + std::string(path);
}

std::string FilePath::GetWritablePath(std::string_view path, bool createDirectory, bool isFile) {
  if (!StaysInside(path)) {
    engine::Log::Error("FilePath: refused a path outside the writable folder: " + std::string(path));
    return {};
  }
  std::string full = GetPersistentDataPath() + "/" + std::string(path);
  if (createDirectory) {
    const std::filesystem::path p(full);
    // For "save/a.dat", isFile creates "save"; without it a folder named "a.dat" would be made as
    // well.
    const std::filesystem::path dir = isFile ? p.parent_path() : p;
    std::error_code ec;
    if (!dir.empty() && !std::filesystem::exists(dir, ec)) {
      std::filesystem::create_directories(dir, ec);
      // A failed creation does not change the answer: the full path is still returned, so callers
      // learn of it when they open the file.
      if (ec) engine::Log::Error("FilePath: cannot create " + dir.string() + ": " + ec.message());
    }
  }
  return full;
}

std::string FilePath::GetSysWritablePath(std::string_view path, bool createDirectory, bool isFile) {
  return GetWritablePath(std::string(kSysFolder) + "/" + std::string(path), createDirectory, isFile);
}

void FilePath::DeleteDirectory(std::string_view path) {
  std::error_code ec;
  // A folder that does not exist is no error for remove_all, so nothing is logged then.
  std::filesystem::remove_all(std::filesystem::path(path), ec);
  if (ec) engine::Log::Error("FilePath: cannot delete " + std::string(path) + ": " + ec.message());
}

}  // namespace IO
