/*
 * Holds one lazily loaded reader per table and finds it by index or by name. The registry makes
 * all table slots at once, but a slot creates and reads its table only on its first Get. Both
 * routes end in that Get, which takes its lock only until the load has been tried.
 */
#include "config/config_manager.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/context.h"
#include "engine/logger.h"

namespace config {
namespace detail {

class TableSlot {
 public:
  TableSlot(std::string_view name, std::function<std::unique_ptr<CSVReader>()> make)
      : m_name(name), m_make(std::move(make)) {}

  CSVReader& Get() {
    // Published only once the load has finished, so a caller that skips the
    // lock never sees a reader that is still being filled.
    if (m_loaded.load(std::memory_order_acquire)) return *m_reader;
    // Callers that arrive during the first load wait here, then find m_attempted set and just
    // return the reader.
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_reader) m_reader = m_make();
    if (!m_attempted) {
      // Tried once: a table whose text is missing (or whose load raised) stays
      // as it is and is not read again.
      m_attempted = true;
      // A destructor raises the flag so that it is also set when Load throws; otherwise later
      // calls would keep taking the lock.
      struct Publish {
        std::atomic<bool>& loaded;
        ~Publish() { loaded.store(true, std::memory_order_release); }
      } publish{m_loaded};
      m_reader->Load(m_name);
    }
    return *m_reader;
  }

  std::string_view Name() const { return m_name; }

 private:
  // A view without storage of its own: the name must outlive the slot, as the static kName
  // constants do.
  std::string_view m_name;
  std::function<std::unique_ptr<CSVReader>()> m_make;
  std::unique_ptr<CSVReader> m_reader;
  bool m_attempted = false;  // guarded by m_lock
  std::atomic<bool> m_loaded{false};
  std::mutex m_lock;
};

namespace {

constexpr std::array kNames = {
#define SP_TABLE(table_name) tables::table_name::kName,
#include "config/table_names.inc"
#undef SP_TABLE
};

struct Registry {
  // Filled from the same list as TableIndex, in the same order, so a table's number is its place
  // here.
  std::vector<std::unique_ptr<TableSlot>> slots;  // by TableIndex
  std::unordered_map<std::string_view, TableSlot*> byName;
  std::unordered_set<std::string> unknownReported;  // guarded by lock
  CSVReader empty;                                  // the answer for another name
  std::mutex lock;

  Registry() {
#define SP_TABLE(table_name)                                                                           \
  slots.push_back(std::make_unique<TableSlot>(tables::table_name::kName,                               \
                                              [] { return std::make_unique<tables::table_name>(); }));
#include "config/table_names.inc"
#undef SP_TABLE
    for (auto& slot : slots) byName.emplace(slot->Name(), slot.get());
  }
};

Registry& TheRegistry() { return engine::Slot<Registry>(); }

}  // namespace

CSVReader& TableInstance(TableIndex index) { return TheRegistry().slots[static_cast<std::size_t>(index)]->Get(); }

}  // namespace detail

CSVReader& ConfigManager::GetCsvData(std::string_view csvfile) {
  auto& registry = detail::TheRegistry();
  auto found = registry.byName.find(csvfile);
  if (found == registry.byName.end()) {
    std::lock_guard<std::mutex> lock(registry.lock);
    if (registry.unknownReported.emplace(csvfile).second)
      LogSystem::Logger::LogError("ConfigManager: no table named \"" + std::string(csvfile) + "\"");
    // Emptied on each miss, since callers get a mutable reference to this one shared reader.
    registry.empty.Clear();
    return registry.empty;
  }
  return found->second->Get();
}

bool ConfigManager::IsTableName(std::string_view name) { return detail::TheRegistry().byName.contains(name); }

std::span<const std::string_view> ConfigManager::TableNames() { return detail::kNames; }

tables::endless_level_all2& ConfigManager::GetEndLessLevelData(int levelCount) {
  auto& all = tables::endless_level_all::Instance();
  auto& scratch = tables::endless_level_all2::Instance();
  // DataList switches the scratch table to its row list, which RefreshDataDic then indexes. Rows
  // of an earlier call are dropped, so its result must be used up before the next call.
  scratch.DataList().clear();
  for (int k = 1; k <= 20; ++k) {
    const std::string id = std::to_string(levelCount) + "_" + std::to_string(k);
    // A missing id is skipped, so there may be fewer than 20 rows.
    if (const TableRowPtr* row = all.Datadic().Find(id)) scratch.DataList().push_back(*row);
  }
  scratch.RefreshDataDic();
  return scratch;
}

}  // namespace config
