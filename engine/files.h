#pragma once
// Read access to the game's data folder and plain file helpers.
// Paths given to DataFiles are relative to the data folder and may not leave it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A whole file's bytes in one block of the heap, never zero-filled first.
struct FileBytes {
  std::unique_ptr<char[]> data;
  size_t size = 0;
  std::string_view view() const { return {data.get(), size}; }
};

class DataFiles {
 public:
  // The data folder (set by the application at start; tests set it too).
  static void SetRoot(const std::filesystem::path& root);
  static const std::filesystem::path& Root();

  // Resolves a relative path inside the data folder; none if it would leave it
  // (absolute paths, "..", a symbolic link pointing out of it) or is empty.
  static std::optional<std::filesystem::path> Resolve(std::string_view relative);

  // Whole file as text/bytes; none if missing or unreadable.
  static std::optional<std::string> ReadText(std::string_view relative);
  static std::optional<std::vector<uint8_t>> ReadBytes(std::string_view relative);
  // As ReadText, read straight into the block answered (no copy on the way).
  static std::optional<FileBytes> ReadBlock(std::string_view relative);
  static bool Exists(std::string_view relative);
  // The files of `extension` (".json") below `folder`, relative to the folder
  // and without the extension, sorted ("enemy/Soldier" for
  // "<folder>/enemy/Soldier.json"); empty when the folder is missing.
  static std::vector<std::string> List(std::string_view folder, std::string_view extension);
};

// Whether `path`, with every symbolic link followed, still lies inside `root`
// (also with links followed). A missing path is judged by its existing part.
bool PathStaysInside(const std::filesystem::path& root, const std::filesystem::path& path);

// `relative` below `root` (no "..", not absolute), refused when a symbolic
// link on the way leads out of the root. `real` keeps the root's real path:
// worked out on the first call, it is reused while the caller keeps it.
std::optional<std::filesystem::path> ResolveBelow(const std::filesystem::path& root,
                                                  std::optional<std::filesystem::path>& real,
                                                  std::string_view relative);

// Reads a whole file by absolute or working-directory path.
std::optional<std::string> ReadFile(const std::filesystem::path& path);
std::optional<FileBytes> ReadFileBytes(const std::filesystem::path& path);
// Writes a whole file atomically (temporary file then rename).
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view content);
// Appends to the end of a regular file (made, with its folder, when missing).
// Answers the bytes appended: all of `content`, or fewer when writing failed
// (none when the file could not be opened or is no regular file).
size_t AppendFile(const std::filesystem::path& path, std::string_view content);

// An exclusive advisory lock (flock) on a file, held while the object lives, so
// that two processes never use what the file guards at once. The holder writes
// its process id into the file for the message of the one refused.
class FileLock {
 public:
  // Takes the lock on `file` (made when missing) without waiting. Null when it
  // cannot: `*error` says why and `*busy` whether another holder has it.
  static std::unique_ptr<FileLock> Take(const std::filesystem::path& file, std::string* error, bool* busy);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace engine
