#pragma once
// Paths of the writable folder.
#include <string>
#include <string_view>

namespace IO {

class FilePath {
 public:
  // The folder of the game's own files below the writable folder.
  static constexpr std::string_view kSysFolder = "__qmvt__";

  // On its first call in a run, remembers the application's persistent data
  // path and logs "persistentDataPath >> " with it.
  static void Init();
  static std::string GetPersistentDataPath();
  // "jar:file://<data path>!/assets/<path>".
  static std::string GetStreamAssetsFile(std::string_view path);
  // persistent path + "/" + path; with createDirectory the folder (for a file,
  // its parent folder) is made when missing. A path that would leave the
  // writable folder (absolute, or through "..") is refused: the empty text is
  // answered, nothing is made, and the refusal is logged.
  static std::string GetWritablePath(std::string_view path, bool createDirectory = false, bool isFile = false);
  // The same below "__qmvt__/".
  static std::string GetSysWritablePath(std::string_view path, bool createDirectory = false, bool isFile = false);
  // Deletes the folder and everything below it; a failure is logged.
  static void DeleteDirectory(std::string_view path);
};

}  // namespace IO
