#include "config/csv_reader.h"

#include "engine/files.h"
#include "framework/core/logger.h"

namespace config {
namespace {

constexpr std::string_view kMissing = "-1";
constexpr size_t kMaxIssuesLogged = 10;

// Owns one parsed text and the row objects handed out for it.
struct RowStore {
  std::shared_ptr<const TableBlock> block;
  std::vector<TableRow> rows;
};

uint32_t HashId(std::string_view id) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : id) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return static_cast<uint32_t>(h ^ (h >> 32));
}

}  // namespace

void RowIndex::Clear() {
  m_entries.clear();
  m_slots.clear();
}

void RowIndex::Reserve(size_t count) {
  m_entries.reserve(count);
  size_t capacity = 16;
  while (capacity < count * 2) capacity *= 2;
  if (capacity > m_slots.size()) Rehash(capacity);
}

void RowIndex::Rehash(size_t capacity) {
  m_slots.assign(capacity, Slot{});
  const size_t mask = capacity - 1;
  for (size_t e = 0; e < m_entries.size(); ++e) {
    size_t i = m_entries[e].hash & mask;
    while (m_slots[i].entry != 0) i = (i + 1) & mask;
    m_slots[i] = {m_entries[e].hash, static_cast<uint32_t>(e + 1)};
  }
}

bool RowIndex::Insert(std::string_view id, const TableRowPtr& row) {
  if ((m_entries.size() + 1) * 2 > m_slots.size()) Rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
  const uint32_t hash = HashId(id);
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

const TableRowPtr* RowIndex::Find(std::string_view id) const {
  if (m_slots.empty()) return nullptr;
  const uint32_t hash = HashId(id);
  const size_t mask = m_slots.size() - 1;
  for (size_t i = hash & mask; m_slots[i].entry != 0; i = (i + 1) & mask) {
    const Entry& e = m_entries[m_slots[i].entry - 1];
    if (m_slots[i].hash == hash && e.id == id) return &e.row;
  }
  return nullptr;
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
  store->block = ParseTableText(std::move(text));
  const TableBlock& block = *store->block;
  ReportIssues(block);
  if (!block.hasKeys) {
    LogSystem::Logger::LogWarning(m_fileName + ": table text has no key line");
    return;
  }
  m_keys = block.keys;
  store->rows.reserve(block.rows.size());
  for (const TableBlock::Row& row : block.rows) store->rows.emplace_back(&block, &row);
  m_dataList.reserve(m_dataList.size() + store->rows.size());
  for (const TableRow& row : store->rows) m_dataList.emplace_back(store, &row);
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

void CSVReader::RefreshDataDic() {
  m_datadic.Clear();
  if (m_keys.empty()) return;
  m_datadic.Reserve(m_dataList.size());
  const TableBlock* lastBlock = nullptr;
  std::optional<uint32_t> idSlot;
  for (const TableRowPtr& row : m_dataList) {
    const TableBlock& block = row->Block();
    if (&block != lastBlock) {
      lastBlock = &block;
      idSlot = block.Slot(m_keys[0]);
    }
    std::optional<std::string_view> id = idSlot ? block.CellAt(row->Raw(), *idSlot) : std::nullopt;
    if (!id) {
      LogSystem::Logger::LogWarning(m_fileName + " line " + std::to_string(row->LineNumber()) + ": no cell under " + m_keys[0]);
      continue;
    }
    if (!m_datadic.Insert(*id, row)) {
      LogSystem::Logger::LogError(m_fileName + " " + m_keys[0] + "   " + std::string(*id) + "  have added");
    }
  }
}

void CSVReader::Clear() {
  m_fileName.clear();
  m_keys.clear();
  m_datadic.Clear();
  m_dataList.clear();
  m_reported.clear();
}

const TableRow* CSVReader::FindRow(std::string_view id) const {
  const TableRowPtr* row = m_datadic.Find(id);
  return row ? row->get() : nullptr;
}

std::optional<std::string_view> CSVReader::CellById(std::string_view id, std::string_view column,
                                                    const TableRow** rowOut) const {
  *rowOut = nullptr;
  if (m_keys.empty()) return kMissing;
  const TableRow* row = FindRow(id);
  if (!row) return kMissing;
  *rowOut = row;
  auto cell = row->Cell(column);
  if (!cell) return std::nullopt;
  if (cell->empty()) return kMissing;
  return cell;
}

void CSVReader::ReportBadNumber(const TableRow* row, std::string_view column, std::string_view text) const {
  std::string where = row ? "line " + std::to_string(row->LineNumber()) : std::string("no row");
  std::string key = where;
  key += '\n';
  key += column;
  if (!m_reported.insert(key).second) return;
  std::string message = m_fileName + " " + where + " column " + std::string(column);
  if (row && !row->Cell(column)) {
    message += ": no such cell";
  } else {
    message += ": \"" + std::string(text) + "\" is not a number";
  }
  LogSystem::Logger::LogWarning(message);
}

std::optional<std::string> CSVReader::getById(std::string_view id, std::string_view typeName) const {
  const TableRow* row = nullptr;
  auto cell = CellById(id, typeName, &row);
  if (!cell) return std::nullopt;
  return std::string(*cell);
}

int32_t CSVReader::getIntById(std::string_view id, std::string_view typeName) const {
  const TableRow* row = nullptr;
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
  const TableRow* row = nullptr;
  auto cell = CellById(id, typeName, &row);
  auto value = cell ? ParseFloat(*cell) : std::nullopt;
  if (value) return *value;
  std::string key = "float\n" + std::string(id) + "\n" + std::string(typeName);
  if (m_reported.insert(key).second) LogSystem::Logger::Log(std::string(id) + " " + std::string(typeName) + " -1");
  if (cell) ReportBadNumber(row, typeName, *cell);
  return -1.0f;
}

std::vector<std::string> CSVReader::getArrayById(std::string_view id, std::string_view typeName) const {
  const TableRow* row = nullptr;
  auto cell = CellById(id, typeName, &row);
  std::vector<std::string> parts;
  if (!cell || *cell == kMissing) return parts;
  for (std::string_view part : SplitArray(*cell)) parts.emplace_back(part);
  return parts;
}

glm::vec3 CSVReader::GetVect3ById(std::string_view id, std::string_view typeName) const {
  const TableRow* row = nullptr;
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

std::optional<std::string> CSVReader::get(int dataIdx, std::string_view typeName) const {
  if (dataIdx < 0 || dataIdx >= num()) return std::string();
  auto cell = m_dataList[static_cast<size_t>(dataIdx)]->Cell(typeName);
  if (!cell) return std::nullopt;
  return std::string(*cell);
}

int32_t CSVReader::getInt(int dataIdx, std::string_view typeName) const {
  const TableRow* row = (dataIdx >= 0 && dataIdx < num()) ? m_dataList[static_cast<size_t>(dataIdx)].get() : nullptr;
  auto cell = row ? row->Cell(typeName) : std::nullopt;
  auto value = cell ? ParseInt(*cell) : std::nullopt;
  if (value) return *value;
  ReportBadNumber(row, typeName, cell.value_or(std::string_view()));
  return -1;
}

float CSVReader::getFloat(int dataIdx, std::string_view typeName) const {
  const TableRow* row = (dataIdx >= 0 && dataIdx < num()) ? m_dataList[static_cast<size_t>(dataIdx)].get() : nullptr;
  auto cell = row ? row->Cell(typeName) : std::nullopt;
  auto value = cell ? ParseFloat(*cell) : std::nullopt;
  if (value) return *value;
  ReportBadNumber(row, typeName, cell.value_or(std::string_view()));
  return -1.0f;
}

}  // namespace config
