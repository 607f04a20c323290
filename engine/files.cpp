#include "engine/files.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "engine/context.h"

namespace engine {
namespace {
struct DataRoot {
  std::filesystem::path root = "data";
};
std::filesystem::path& RootPath() { return Slot<DataRoot>().root; }
}  // namespace

void DataFiles::SetRoot(const std::filesystem::path& root) { RootPath() = root; }
const std::filesystem::path& DataFiles::Root() { return RootPath(); }

std::optional<std::filesystem::path> DataFiles::Resolve(std::string_view relative) {
  if (relative.empty()) return std::nullopt;
  std::filesystem::path rel{std::string(relative)};
  if (rel.is_absolute() || rel.has_root_name()) return std::nullopt;
  for (const auto& part : rel)
    if (part == "..") return std::nullopt;
  auto full = RootPath() / rel;
  if (!PathStaysInside(RootPath(), full)) return std::nullopt;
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

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(ss).str();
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

}  // namespace engine
