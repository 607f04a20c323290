/*
 * Parses table texts into blocks and answers cell lookups by row id or by row number. Loading
 * appends a block to m_stores, takes over its keys and rebuilds the id index, which stores row
 * positions instead of ids. A lookup goes from id to position to row to cell, and the typed
 * getters turn the cell into a value or a fallback. Rows stay compact until DataList or Datadic is
 * first asked for; from then on the list of shared row pointers is the source, and a caller that
 * edits it has to run RefreshDataDic.
 */
#include "config/csv_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "engine/files.h"
#include "engine/logger.h"

namespace config {
namespace {

// Stands for an unknown id or an empty cell in the lookups by id, so an integer read of either
// gives -1 without a warning.
constexpr std::string_view kMissing = "-1";
constexpr size_t kMaxIssuesLogged = 10;

uint32_t FnvHash(std::string_view id) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : id) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return static_cast<uint32_t>(h ^ (h >> 32));
}

}  // namespace

// One parsed text and the row objects handed out for it (made on first use).
struct CSVReader::RowStore {
  std::shared_ptr<const TableBlock> block;
  std::vector<TableRow> rows;
  // The hashes of the rows' first cells until the id index is first built.
  std::vector<uint32_t> firstCellHashes;

  // Builds the row objects of the whole block at once. The reserve is exact and the vector does
  // not grow afterwards, so pointers to its elements hold as long as the store does.
  const TableRow* Shared(size_t index) {
    if (rows.empty()) {
      rows.reserve(block->rows.size());
      for (const TableBlock::Row& row : block->rows) rows.emplace_back(block.get(), &row);
    }
    return &rows[index];
  }
};

void RowIndex::Clear() {
  m_entries.clear();
  m_slots.clear();
}

// The slot count is a power of two and at least twice the entries: 20 entries need 40 slots and
// get 64.
void RowIndex::Reserve(size_t count) {
  m_entries.reserve(count);
  size_t capacity = 16;
  while (capacity < count * 2) capacity *= 2;
  if (capacity > m_slots.size()) Rehash(capacity);
}

// Rebuilds only the slots; the entries keep their order and stored hashes. A slot holds the entry
// number plus one, leaving 0 for empty.
void RowIndex::Rehash(size_t capacity) {
  m_slots.assign(capacity, Slot{});
  const size_t mask = capacity - 1;
  for (size_t e = 0; e < m_entries.size(); ++e) {
    size_t i = m_entries[e].hash & mask;
    while (m_slots[i].entry != 0) i = (i + 1) & mask;
    m_slots[i] = {m_entries[e].hash, static_cast<uint32_t>(e + 1)};
  }
}

// Returns false and keeps the first row when the id is already present. The slots grow before they
// are more than half full, so the ninth entry turns 16 into 32, and each probe meets an empty slot
// to stop at.
bool RowIndex::Insert(std::string_view id, const TableRowPtr& row) {
  if ((m_entries.size() + 1) * 2 > m_slots.size()) Rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
  const uint32_t hash = FnvHash(id);
  const size_t mask = m_slots.size() - 1;
  size_t i = hash & mask;
  while (m_slots[i].entry != 0) {
    if (m_slots[i].hash == hash && m_entries[m_slots[i].entry - 1].id == id) return false;
    i = (i + 1) & mask;
  }
  m_entries.push_back({id, hash, row});
  m_slots[i] = {hash, static_cast<uint32_t>(m_entries.size())};
  return true;
}

// The result points into m_entries, so it is good only until the next Insert or Clear.
const TableRowPtr* RowIndex::Find(std::string_view id) const {
  if (m_slots.empty()) return nullptr;
  const uint32_t hash = FnvHash(id);
  const size_t mask = m_slots.size() - 1;
  for (size_t i = hash & mask; m_slots[i].entry != 0; i = (i + 1) & mask) {
    const Entry& e = m_entries[m_slots[i].entry - 1];
    if (m_slots[i].hash == hash && e.id == id) return &e.row;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// IdIndex

void CSVReader::IdIndex::Clear() {
  m_slots.clear();
  m_slots.shrink_to_fit();
  m_posMask = 0;
  m_bits = 0;
  m_count = 0;
}

// Each 32-bit slot holds a position plus one in its low bits and hash bits above them; 0 is empty.
// For 1000 rows there are 1000 + 428 + 8 = 1436 slots and bit_width(1001) = 10 low bits, enough
// for the values 1 to 1000.
void CSVReader::IdIndex::Reset(size_t count) {
  // At most 70% full: short probe runs, about 5.7 bytes a row.
  m_slots.assign(count + count * 3 / 7 + 8, 0);
  m_slots.shrink_to_fit();
  m_bits = static_cast<int>(std::bit_width(count + 1));
  // Shifting a 32-bit value by 32 is undefined, hence the separate case.
  m_posMask = m_bits >= 32 ? UINT32_MAX : (uint32_t{1} << m_bits) - 1;
  m_count = 0;
}

uint32_t CSVReader::IdIndex::Hash(std::string_view id) { return HashId(id); }

bool CSVReader::IdIndex::Insert(const CSVReader& reader, std::string_view id, uint32_t hash, uint32_t pos) {
  // Reset sized the table for every position: there is always a free slot.
  const uint32_t tag = Tag(hash);
  size_t i = Home(hash);
  while (m_slots[i] != 0) {
    const uint32_t slot = m_slots[i];
    if ((slot & ~m_posMask) == tag && reader.IdAt((slot & m_posMask) - 1) == id) return false;
    // The slot count need not be a power of two, so the probe wraps by comparison instead of a
    // mask.
    if (++i == m_slots.size()) i = 0;
  }
  m_slots[i] = tag | (pos + 1);
  ++m_count;
  return true;
}

// Enters a row without reading its text. False means only that a slot with the same tag was met,
// which may belong to another id; the caller then uses Insert, which compares the ids.
bool CSVReader::IdIndex::InsertNew(uint32_t hash, uint32_t pos) {
  const uint32_t tag = Tag(hash);
  size_t i = Home(hash);
  while (m_slots[i] != 0) {
    if ((m_slots[i] & ~m_posMask) == tag) return false;
    if (++i == m_slots.size()) i = 0;
  }
  m_slots[i] = tag | (pos + 1);
  ++m_count;
  return true;
}

std::optional<uint32_t> CSVReader::IdIndex::Find(const CSVReader& reader, std::string_view id) const {
  if (m_slots.empty()) return std::nullopt;
  const uint32_t hash = Hash(id);
  const uint32_t tag = Tag(hash);
  for (size_t i = Home(hash); m_slots[i] != 0;) {
    const uint32_t slot = m_slots[i];
    if ((slot & ~m_posMask) == tag) {
      const uint32_t pos = (slot & m_posMask) - 1;
      if (reader.IdAt(pos) == id) return pos;
    }
    if (++i == m_slots.size()) i = 0;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------

std::optional<std::string_view> CSVReader::RowView::Cell(std::string_view column) const {
  auto slot = block->Slot(column);
  if (!slot) return std::nullopt;
  return block->CellAt(*row, *slot);
}

std::optional<std::string_view> TableRow::Cell(std::string_view column) const {
  auto slot = m_block->Slot(column);
  if (!slot) return std::nullopt;
  return m_block->CellAt(*m_row, *slot);
}

std::string CSVReader::ResourcePath(std::string_view name) {
  std::string path = "tables/";
  path += name;
  path += ".csv";
  return path;
}

CSVReader::CSVReader() = default;
CSVReader::CSVReader(std::string_view fileName) { Load(fileName); }
CSVReader::~CSVReader() = default;

// Does not clear: a second load adds its rows after the first ones. The index is rebuilt even when
// the text was not found.
void CSVReader::Load(std::string_view fileName) {
  m_fileName = std::string(fileName);
  Read(fileName);
  RefreshDataDic();
}

void CSVReader::Read(std::string_view file) {
  const std::string path = ResourcePath(file);
  auto text = engine::DataFiles::ReadText(path);
  if (!text) {
    LogSystem::Logger::LogWarning(std::string(file) + ": table text \"" + path + "\" not found");
    return;
  }
  ReadText(std::move(*text));
}

void CSVReader::LoadText(std::string_view name, std::string text) {
  m_fileName = std::string(name);
  ReadText(std::move(text));
  RefreshDataDic();
}

void CSVReader::ReadText(std::string text) {
  auto store = std::make_shared<RowStore>();
  {
    auto parsed = ParseTableText(std::move(text));
    store->firstCellHashes = std::move(parsed->firstCellHashes);
    store->block = std::move(parsed);
  }
  const TableBlock& block = *store->block;
  ReportIssues(block);
  if (!block.hasKeys) {
    LogSystem::Logger::LogWarning(m_fileName + ": table text has no key line");
    return;
  }
  // The newest text decides the keys, and with them the id column for rows of earlier texts too.
  m_keys = block.keys;
  if (block.rows.empty()) return;
  if (m_listMode) {
    m_dataList.reserve(m_dataList.size() + block.rows.size());
    for (size_t i = 0; i < block.rows.size(); ++i) m_dataList.emplace_back(store, store->Shared(i));
  }
  // Position of the block's first row: texts of 3 and 5 rows give starts 0 and 3. Blocks without
  // rows were turned away above, so the starts strictly rise.
  m_storeStarts.push_back(m_rowCount);
  m_rowCount += block.rows.size();
  m_stores.push_back(std::move(store));
}

void CSVReader::ReportIssues(const TableBlock& block) const {
  size_t shown = 0;
  for (const TableBlock::Issue& issue : block.issues) {
    if (shown == kMaxIssuesLogged) {
      LogSystem::Logger::LogWarning(m_fileName + ": " + std::to_string(block.issues.size() - shown) + " more malformed lines");
      break;
    }
    LogSystem::Logger::LogWarning(m_fileName + " line " + std::to_string(issue.line + 1) + ": " + issue.what);
    ++shown;
  }
}

// pos must be below the row count. With starts 0 and 3, position 4 lies past both: upper_bound
// gives 2, minus one picks block 1, and the row in it is 4 - 3 = 1.
CSVReader::RowView CSVReader::RowAt(size_t pos) const {
  if (m_listMode) {
    const TableRow& row = *m_dataList[pos];
    return {&row.Block(), &row.Raw()};
  }
  size_t s = 0;
  if (m_stores.size() > 1)
    s = static_cast<size_t>(std::upper_bound(m_storeStarts.begin(), m_storeStarts.end(), pos) - m_storeStarts.begin()) - 1;
  const TableBlock& block = *m_stores[s]->block;
  return {&block, &block.rows[pos - m_storeStarts[s]]};
}

const TableRow* CSVReader::TableRowAt(size_t pos) const {
  if (m_listMode) return m_dataList[pos].get();
  size_t s = 0;
  if (m_stores.size() > 1)
    s = static_cast<size_t>(std::upper_bound(m_storeStarts.begin(), m_storeStarts.end(), pos) - m_storeStarts.begin()) - 1;
  return m_stores[s]->Shared(pos - m_storeStarts[s]);
}

std::optional<std::string_view> CSVReader::IdAt(uint32_t pos) const {
  if (pos >= RowCount() || m_keys.empty()) return std::nullopt;
  // Looked up by name for each row, as the list may hold rows of another table with its own column
  // order.
  if (m_listMode) return m_dataList[pos]->Cell(m_keys[0]);
  size_t s = 0;
  if (m_stores.size() > 1)
    s = static_cast<size_t>(std::upper_bound(m_storeStarts.begin(), m_storeStarts.end(), pos) - m_storeStarts.begin()) - 1;
  if (s >= m_idSlots.size() || !m_idSlots[s]) return std::nullopt;
  const TableBlock& block = *m_stores[s]->block;
  return block.CellAt(block.rows[pos - m_storeStarts[s]], *m_idSlots[s]);
}

// Switches to the row list, one way until Clear. Each pointer shares ownership of the whole store
// while pointing at one row, so a row someone still holds stays valid after the table is cleared.
void CSVReader::ShareRows() const {
  if (m_listMode) return;
  m_dataList.reserve(m_rowCount);
  for (const auto& store : m_stores)
    for (size_t i = 0; i < store->block->rows.size(); ++i) m_dataList.emplace_back(store, store->Shared(i));
  m_listMode = true;
}

std::vector<TableRowPtr>& CSVReader::DataList() {
  ShareRows();
  return m_dataList;
}

const std::vector<TableRowPtr>& CSVReader::DataList() const {
  ShareRows();
  return m_dataList;
}

void CSVReader::RebuildDatadic() const {
  ShareRows();
  m_datadic.Clear();
  m_datadic.Reserve(m_ids.size());
  std::vector<uint32_t> positions;
  positions.reserve(m_ids.size());
  m_ids.ForEach([&](uint32_t pos) { positions.push_back(pos); });
  // Sorted so that the rows enter in table order, whatever order the index gives. Duplicates are
  // already gone, since m_ids holds one position per id.
  std::sort(positions.begin(), positions.end());
  for (uint32_t pos : positions)
    if (auto id = IdAt(pos)) m_datadic.Insert(*id, m_dataList[pos]);
}

// Built on first request; once the flag is set, RefreshDataDic keeps it in step.
RowIndex& CSVReader::Datadic() {
  if (!m_datadicShared) RebuildDatadic();
  m_datadicShared = true;
  return m_datadic;
}

const RowIndex& CSVReader::Datadic() const {
  if (!m_datadicShared) RebuildDatadic();
  m_datadicShared = true;
  return m_datadic;
}

void CSVReader::RefreshDataDic() {
  m_ids.Clear();
  m_idSlots.clear();
  if (m_keys.empty()) {
    if (m_datadicShared) m_datadic.Clear();
    return;
  }
  // Has to be ready before the first insert: IdAt reads the id column of each block from here.
  for (const auto& store : m_stores) m_idSlots.push_back(store->block->Slot(m_keys[0]));
  const size_t count = RowCount();
  m_ids.Reset(count);
  auto enter = [&](uint32_t pos, std::optional<std::string_view> id, uint32_t hash) {
    if (!id) {
      LogSystem::Logger::LogWarning(m_fileName + " line " + std::to_string(RowAt(pos).LineNumber()) + ": no cell under " + m_keys[0]);
      return;
    }
    // The first row with an id stays; a later one is logged and can still be read by its row
    // number.
    if (!m_ids.Insert(*this, *id, hash, pos))
      LogSystem::Logger::LogError(m_fileName + " " + m_keys[0] + "   " + std::string(*id) + "  have added");
  };
  constexpr size_t kAhead = 16;
  // The rows of a text whose first key is the id key: their ids were hashed
  // when the text was read, so only a probe that meets an equal hash reads
  // the text again. Slots are fetched a few rows ahead (the index of a large
  // table does not fit the cache).
  auto enterHashed = [&](const std::vector<uint32_t>& firstCellHashes, size_t first) {
    const uint32_t* hashes = firstCellHashes.data();
    const size_t rows = firstCellHashes.size();
    for (size_t i = 0; i < std::min(rows, kAhead); ++i) m_ids.Prefetch(hashes[i]);
    for (size_t i = 0; i < rows; ++i) {
      if (i + kAhead < rows) m_ids.Prefetch(hashes[i + kAhead]);
      const auto pos = static_cast<uint32_t>(first + i);
      // A refused row goes the slow way: enter compares the texts and either finds a free slot or
      // reports the duplicate.
      if (!m_ids.InsertNew(hashes[i], pos)) enter(pos, IdAt(pos), hashes[i]);
    }
  };
  // Any other rows: ids read and hashed a few rows ahead.
  auto enterRead = [&](size_t first, size_t end) {
    struct Ahead {
      std::optional<std::string_view> id;
      uint32_t hash = 0;
    };
    std::array<Ahead, kAhead> ahead;
    auto fetch = [&](size_t pos) {
      Ahead& a = ahead[pos % kAhead];
      a.id = IdAt(static_cast<uint32_t>(pos));
      if (!a.id) return;
      a.hash = IdIndex::Hash(*a.id);
      m_ids.Prefetch(a.hash);
    };
    for (size_t pos = first; pos < std::min(end, first + kAhead); ++pos) fetch(pos);
    for (size_t pos = first; pos < end; ++pos) {
      // Copied before the fetch, because pos + 16 falls on the same place of the ring and
      // overwrites it.
      const Ahead current = ahead[pos % kAhead];
      if (pos + kAhead < end) fetch(pos + kAhead);
      enter(static_cast<uint32_t>(pos), current.id, current.hash);
    }
  };
  if (m_listMode) {
    enterRead(0, count);
  } else {
    for (size_t s = 0; s < m_stores.size(); ++s) {
      RowStore& store = *m_stores[s];
      const size_t rows = store.block->rows.size();
      // The stored hashes are those of first cells, so they serve only if the id column is the
      // block's first and no earlier index has used them up.
      if (m_idSlots[s] == 0u && store.firstCellHashes.size() == rows)
        enterHashed(store.firstCellHashes, m_storeStarts[s]);
      else
        enterRead(m_storeStarts[s], m_storeStarts[s] + rows);
      // Kept no longer than the first index: a table holds little beside its text.
      std::vector<uint32_t>().swap(store.firstCellHashes);
    }
  }
  if (m_datadicShared) RebuildDatadic();
}

// The texts go with the stores, so views and raw row pointers handed out earlier end here unless a
// shared row pointer keeps the store alive.
void CSVReader::Clear() {
  m_fileName.clear();
  m_keys.clear();
  m_stores.clear();
  m_storeStarts.clear();
  m_rowCount = 0;
  m_idSlots.clear();
  m_ids.Clear();
  m_listMode = false;
  m_dataList.clear();
  m_datadic.Clear();
  m_datadicShared = false;
  m_reported.clear();
}

const TableRow* CSVReader::FindRow(std::string_view id) const {
  auto pos = m_ids.Find(*this, id);
  return pos ? TableRowAt(*pos) : nullptr;
}

// Has three outcomes: "-1" for no keys, an unknown id or an empty cell; nullopt when the row has
// no such column; otherwise the cell as a view into the table text. rowOut is set only when the id
// was found, which lets callers name the line in a warning.
std::optional<std::string_view> CSVReader::CellById(std::string_view id, std::string_view column,
                                                    RowView* rowOut) const {
  *rowOut = {};
  if (m_keys.empty()) return kMissing;
  auto pos = m_ids.Find(*this, id);
  if (!pos) return kMissing;
  *rowOut = RowAt(*pos);
  auto cell = rowOut->Cell(column);
  if (!cell) return std::nullopt;
  if (cell->empty()) return kMissing;
  return cell;
}

void CSVReader::ReportBadNumber(RowView row, std::string_view column, std::string_view text) const {
  std::string where = row ? "line " + std::to_string(row.LineNumber()) : std::string("no row");
  std::string key = where;
  key += '\n';
  key += column;
  // Each line and column is reported once, so a value read again and again does not flood the log.
  if (!m_reported.insert(key).second) return;
  std::string message = m_fileName + " " + where + " column " + std::string(column);
  if (row && !row.Cell(column)) {
    message += ": no such cell";
  } else {
    message += ": \"" + std::string(text) + "\" is not a number";
  }
  LogSystem::Logger::LogWarning(message);
}

std::optional<std::string> CSVReader::getById(std::string_view id, std::string_view typeName) const {
  RowView row;
  auto cell = CellById(id, typeName, &row);
  if (!cell) return std::nullopt;
  return std::string(*cell);
}

// A column that does not exist gives -1 silently here, unlike in getFloatById, which logs it.
int32_t CSVReader::getIntById(std::string_view id, std::string_view typeName) const {
  RowView row;
  auto cell = CellById(id, typeName, &row);
  if (!cell) return -1;
  auto value = ParseInt(*cell);
  if (!value) {
    ReportBadNumber(row, typeName, *cell);
    return -1;
  }
  return *value;
}

float CSVReader::getFloatById(std::string_view id, std::string_view typeName) const {
  RowView row;
  auto cell = CellById(id, typeName, &row);
  auto value = cell ? ParseFloat(*cell) : std::nullopt;
  if (value) return *value;
  // The prefix keeps this key apart from those ReportBadNumber puts into the same set.
  std::string key = "float\n" + std::string(id) + "\n" + std::string(typeName);
  if (m_reported.insert(key).second) LogSystem::Logger::Log(std::string(id) + " " + std::string(typeName) + " -1");
  if (cell) ReportBadNumber(row, typeName, *cell);
  return -1.0f;
}

std::vector<std::string> CSVReader::getArrayById(std::string_view id, std::string_view typeName) const {
  RowView row;
  auto cell = CellById(id, typeName, &row);
  std::vector<std::string> parts;
  if (!cell || *cell == kMissing) return parts;
  for (std::string_view part : SplitArray(*cell)) parts.emplace_back(part);
  return parts;
}

// Gives the zero vector for anything but three readable numbers. A wrong number of parts does so
// without a log, while an unreadable part is reported.
glm::vec3 CSVReader::GetVect3ById(std::string_view id, std::string_view typeName) const {
  RowView row;
  auto cell = CellById(id, typeName, &row);
  if (!cell || *cell == kMissing) return glm::vec3(0.0f);
  auto parts = SplitArray(*cell);
  if (parts.size() != 3) return glm::vec3(0.0f);
  auto x = ParseFloat(parts[0]);
  auto y = ParseFloat(parts[1]);
  auto z = ParseFloat(parts[2]);
  if (!x || !y || !z) {
    ReportBadNumber(row, typeName, *cell);
    return glm::vec3(0.0f);
  }
  return glm::vec3(*x, *y, *z);
}

// An index out of range gives an empty text and a missing column nullopt. An empty cell comes back
// as it is, not as the "-1" of getById.
std::optional<std::string> CSVReader::get(int dataIdx, std::string_view typeName) const {
  if (dataIdx < 0 || dataIdx >= num()) return std::string();
  auto cell = RowAt(static_cast<size_t>(dataIdx)).Cell(typeName);
  if (!cell) return std::nullopt;
  return std::string(*cell);
}

int32_t CSVReader::getInt(int dataIdx, std::string_view typeName) const {
  // An index out of range becomes an empty view, which is then reported as "no row" and gives -1.
  const RowView row = (dataIdx >= 0 && dataIdx < num()) ? RowAt(static_cast<size_t>(dataIdx)) : RowView{};
  auto cell = row ? row.Cell(typeName) : std::nullopt;
  auto value = cell ? ParseInt(*cell) : std::nullopt;
  if (value) return *value;
  ReportBadNumber(row, typeName, cell.value_or(std::string_view()));
  return -1;
}

float CSVReader::getFloat(int dataIdx, std::string_view typeName) const {
  const RowView row = (dataIdx >= 0 && dataIdx < num()) ? RowAt(static_cast<size_t>(dataIdx)) : RowView{};
  auto cell = row ? row.Cell(typeName) : std::nullopt;
  auto value = cell ? ParseFloat(*cell) : std::nullopt;
  if (value) return *value;
  ReportBadNumber(row, typeName, cell.value_or(std::string_view()));
  return -1.0f;
}

}  // namespace config
