#include "engine/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "engine/context.h"

namespace engine {
namespace {
struct DataRoot {
  std::filesystem::path root = "data";
  // The root with its links followed, worked out once per root.
  std::optional<std::filesystem::path> real;
};
DataRoot& Data() { return Slot<DataRoot>(); }
std::filesystem::path& RootPath() { return Data().root; }
}  // namespace

void DataFiles::SetRoot(const std::filesystem::path& root) {
  RootPath() = root;
  Data().real.reset();
}
const std::filesystem::path& DataFiles::Root() { return RootPath(); }

std::optional<std::filesystem::path> DataFiles::Resolve(std::string_view relative) {
  DataRoot& data = Data();
  return ResolveBelow(data.root, data.real, relative);
}

std::optional<std::filesystem::path> ResolveBelow(const std::filesystem::path& root,
                                                  std::optional<std::filesystem::path>& real,
                                                  std::string_view relative) {
  if (relative.empty()) return std::nullopt;
  std::filesystem::path rel{std::string(relative)};
  if (rel.is_absolute() || rel.has_root_name()) return std::nullopt;
  for (const auto& part : rel)
    if (part == "..") return std::nullopt;
  auto full = root / rel;
  if (!real) {
    std::error_code ec;
    real = std::filesystem::weakly_canonical(root, ec);
    if (ec) {
      real.reset();
      return std::nullopt;
    }
  }
  // Below the root only a link can lead out (".." is refused above): the
  // parts are looked at in turn, up to the first missing one.
  std::filesystem::path at = *real;
  for (const auto& part : rel) {
    at /= part;
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0) break;
    if (S_ISLNK(info.st_mode)) {
      if (!PathStaysInside(root, full)) return std::nullopt;
      break;
    }
  }
  return full;
}

bool PathStaysInside(const std::filesystem::path& root, const std::filesystem::path& path) {
  std::error_code ec;
  const auto base = std::filesystem::weakly_canonical(root, ec);
  if (ec) return false;
  const auto real = std::filesystem::weakly_canonical(path, ec);
  if (ec) return false;
  auto b = base.begin(), r = real.begin();
  for (; b != base.end(); ++b, ++r) {
    if (b->empty() && std::next(b) == base.end()) break;  // trailing separator of the root
    if (r == real.end() || *b != *r) return false;
  }
  return true;
}

std::optional<std::string> DataFiles::ReadText(std::string_view relative) {
  auto p = Resolve(relative);
  if (!p) return std::nullopt;
  return ReadFile(*p);
}

std::optional<FileBytes> DataFiles::ReadBlock(std::string_view relative) {
  auto p = Resolve(relative);
  if (!p) return std::nullopt;
  return ReadFileBytes(*p);
}

std::optional<std::vector<uint8_t>> DataFiles::ReadBytes(std::string_view relative) {
  auto text = ReadText(relative);
  if (!text) return std::nullopt;
  return std::vector<uint8_t>(text->begin(), text->end());
}

bool DataFiles::Exists(std::string_view relative) {
  auto p = Resolve(relative);
  std::error_code ec;
  return p && std::filesystem::is_regular_file(*p, ec);
}

std::vector<std::string> DataFiles::List(std::string_view folder, std::string_view extension) {
  std::vector<std::string> names;
  const auto root = Resolve(folder);
  if (!root) return names;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(*root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != extension) continue;
    names.push_back(it->path().lexically_relative(*root).replace_extension().generic_string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// Opens a regular file for reading; -1 when it is missing or no regular file.
// Non-blocking, so that a named pipe in the way is refused rather than waited on.
int OpenRegular(const std::filesystem::path& path, struct stat& info) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// One read() that is retried when a signal broke it.
ssize_t ReadSome(int fd, char* to, size_t count) {
  while (true) {
    const ssize_t got = ::read(fd, to, count);
    if (got >= 0 || errno != EINTR) return got;
  }
}

}  // namespace

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  struct stat info {};
  const int fd = OpenRegular(path, info);
  if (fd < 0) return std::nullopt;
  // Read in chunks to the end and appended to text made as large as the file
  // says (never zero-filled first); a file that grew meanwhile (or reports no
  // size) is read on.
  constexpr size_t kChunk = 64 * 1024;
  std::string text;
  text.reserve(static_cast<size_t>(info.st_size));
  std::unique_ptr<char[]> chunk(new char[kChunk]);
  bool ok = true;
  while (true) {
    const ssize_t got = ReadSome(fd, chunk.get(), kChunk);
    if (got < 0) {
      ok = false;
      break;
    }
    if (got == 0) break;
    text.append(chunk.get(), static_cast<size_t>(got));
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return text;
}

std::optional<FileBytes> ReadFileBytes(const std::filesystem::path& path) {
  struct stat info {};
  const int fd = OpenRegular(path, info);
  if (fd < 0) return std::nullopt;
  // A block one byte larger than the file says, read into directly; a file
  // that grew meanwhile (or reports no size) is read on into a larger block.
  FileBytes bytes;
  size_t capacity = static_cast<size_t>(info.st_size) + 1;
  bytes.data.reset(new char[capacity]);
  while (true) {
    if (bytes.size == capacity) {
      const size_t larger = capacity * 2 + 4096;
      std::unique_ptr<char[]> grown(new char[larger]);
      std::memcpy(grown.get(), bytes.data.get(), bytes.size);
      bytes.data = std::move(grown);
      capacity = larger;
    }
    const ssize_t got = ReadSome(fd, bytes.data.get() + bytes.size, capacity - bytes.size);
    if (got < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.size += static_cast<size_t>(got);
  }
  ::close(fd);
  return bytes;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view content) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  auto tmp = path;
  tmp += ".tmp";
  bool written;
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.flush();
    written = static_cast<bool>(out);
  }
  if (written) std::filesystem::rename(tmp, path, ec);
  if (!written || ec) {
    // Leave the old file as it was and no half-written temporary beside it.
    std::error_code ignored;
    std::filesystem::remove(tmp, ignored);
    return false;
  }
  return true;
}

size_t AppendFile(const std::filesystem::path& path, std::string_view content) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  // Non-blocking, so that a named pipe in the way is refused rather than waited on.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return 0;
  struct stat info {};
  size_t done = 0;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    while (done < content.size()) {
      const ssize_t put = ::write(fd, content.data() + done, content.size() - done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) break;
      done += static_cast<size_t>(put);
    }
  }
  ::close(fd);
  return done;
}

std::unique_ptr<FileLock> FileLock::Take(const std::filesystem::path& file, std::string* error, bool* busy) {
  *busy = false;
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) {
    *error = "cannot open the lock file '" + file.string() + "': " + std::strerror(errno);
    return nullptr;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    *error = "the lock file '" + file.string() + "' is not a regular file";
    return nullptr;
  }
  int rc;
  while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    const int why = errno;
    if (why == EWOULDBLOCK) {
      *busy = true;
      char pid[24] = {};
      const ssize_t got = ::pread(fd, pid, sizeof pid - 1, 0);
      std::string holder(pid, got > 0 ? static_cast<size_t>(got) : 0);
      holder.erase(std::find_if(holder.begin(), holder.end(), [](char c) { return c < '0' || c > '9'; }),
                   holder.end());
      *error = "another process holds it" + (holder.empty() ? std::string() : " (process " + holder + ")");
    } else {
      *error = "cannot lock '" + file.string() + "': " + std::strerror(why);
    }
    ::close(fd);
    return nullptr;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
    // The lock holds without the id; only the refused one's message is the poorer.
  }
  return std::unique_ptr<FileLock>(new FileLock(fd));
}

FileLock::~FileLock() { ::close(fd_); }

}  // namespace engine
