#pragma once
// One configuration table in memory, read from the text resource
// "tables/<name>.csv" of the data folder. Lookups never fail: a missing row or
// an empty cell answers "-1" (or -1 where a number is asked for); a cell that
// does not hold the number asked for answers -1 and is reported on the log once.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <glm/vec3.hpp>

#include "config/csv_text.h"

namespace config {

// One row: column key -> raw cell. Rows are shared: the same row may sit in
// several readers (the endless scratch table holds rows of another table).
class TableRow {
 public:
  TableRow(const TableBlock* block, const TableBlock::Row* row) : m_block(block), m_row(row) {}

  // The cell under a column; none when the row has no such column.
  std::optional<std::string_view> Cell(std::string_view column) const;
  // 1-based line number in the table text (for messages).
  size_t LineNumber() const { return static_cast<size_t>(m_row->line) + 1; }
  const TableBlock& Block() const { return *m_block; }
  const TableBlock::Row& Raw() const { return *m_row; }

 private:
  const TableBlock* m_block;
  const TableBlock::Row* m_row;
};

using TableRowPtr = std::shared_ptr<const TableRow>;

// The id index of a reader: row id -> row; an id already present is refused.
class RowIndex {
 public:
  void Clear();
  void Reserve(size_t count);
  // Enters row under id unless the id is present; answers whether it was entered.
  bool Insert(std::string_view id, const TableRowPtr& row);
  const TableRowPtr* Find(std::string_view id) const;
  bool Contains(std::string_view id) const { return Find(id) != nullptr; }
  size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }

 private:
  struct Entry {
    std::string_view id;  // points into the row's own text
    uint32_t hash;
    TableRowPtr row;
  };
  struct Slot {
    uint32_t hash = 0;
    uint32_t entry = 0;  // index + 1; 0 marks a free slot
  };
  void Rehash(size_t capacity);

  std::vector<Entry> m_entries;
  std::vector<Slot> m_slots;
};

// A table. Its rows are kept as lines of the text read (a few bytes each
// beside the text) and indexed by id; the shared row objects of DataList,
// Datadic and FindRow are made on their first use.
class CSVReader {
 public:
  // The splitting rules as patterns (the splitter in csv_text implements them).
  static constexpr std::string_view SPLIT_RE = R"(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))";
  static constexpr std::string_view LINE_SPLIT_RE = R"(\r\n|\n\r|\n|\r)";

  // Folder and extension of table resources inside the data folder.
  static std::string ResourcePath(std::string_view name);

  CSVReader();
  explicit CSVReader(std::string_view fileName);
  virtual ~CSVReader();
  CSVReader(const CSVReader&) = delete;
  CSVReader& operator=(const CSVReader&) = delete;

  // m_fileName = fileName, Read, RefreshDataDic.
  void Load(std::string_view fileName);
  // Appends the rows of resource `file`; leaves the reader as it was when the
  // resource is missing or has fewer than two lines.
  void Read(std::string_view file);
  // Same as Load / Read from a text in memory; `name` names it in messages.
  void LoadText(std::string_view name, std::string text);
  void ReadText(std::string text);
  void RefreshDataDic();
  // Back to the empty reader (used by the test reset of the table registry).
  void Clear();

  // The rows as shared row objects. A list changed through the non-const form
  // holds the reader's rows from then on (RefreshDataDic indexes it again).
  std::vector<TableRowPtr>& DataList();
  const std::vector<TableRowPtr>& DataList() const;
  RowIndex& Datadic();
  const RowIndex& Datadic() const;
  const std::string& FileName() const { return m_fileName; }
  const std::vector<std::string>& Keys() const { return m_keys; }

  int num() const { return static_cast<int>(RowCount()); }
  int keynum() const { return static_cast<int>(m_keys.size()); }

  // By row id. getById: "-1" without keys, for an unknown id or an empty cell;
  // none when the row has no such column.
  std::optional<std::string> getById(std::string_view id, std::string_view typeName) const;
  int32_t getIntById(std::string_view id, std::string_view typeName) const;
  float getFloatById(std::string_view id, std::string_view typeName) const;
  std::vector<std::string> getArrayById(std::string_view id, std::string_view typeName) const;
  glm::vec3 GetVect3ById(std::string_view id, std::string_view typeName) const;

  // By row index (0 .. num()-1). get: the empty text outside the rows, none when
  // the row has no such column, an empty cell stays empty.
  std::optional<std::string> get(int dataIdx, std::string_view typeName) const;
  int32_t getInt(int dataIdx, std::string_view typeName) const;
  float getFloat(int dataIdx, std::string_view typeName) const;

  // The row of an id, or null.
  const TableRow* FindRow(std::string_view id) const;

 private:
  struct RowStore;
  // A row without its shared object: its block and line.
  struct RowView {
    const TableBlock* block = nullptr;
    const TableBlock::Row* row = nullptr;
    explicit operator bool() const { return row != nullptr; }
    size_t LineNumber() const { return static_cast<size_t>(row->line) + 1; }
    std::optional<std::string_view> Cell(std::string_view column) const;
  };
  // Row positions by id, in open addressing: a slot holds the position + 1 and
  // spare high bits of the id's hash; ids themselves are read from the rows.
  class IdIndex {
   public:
    void Clear();
    // Room for `count` rows, positions 0 .. count-1; drops what was entered.
    void Reset(size_t count);
    static uint32_t Hash(std::string_view id);
    // Starts fetching the slot where an id of that hash goes (the index of a
    // large table does not fit the cache).
    void Prefetch(uint32_t hash) const {
      if (!m_slots.empty()) __builtin_prefetch(&m_slots[Home(hash)]);
    }
    // Enters position `pos` (below the count given to Reset) under `id` (of
    // that hash) unless the id is present.
    bool Insert(const CSVReader& reader, std::string_view id, uint32_t hash, uint32_t pos);
    // Enters `pos` under a hash that no entered id has yet (as far as the
    // slot tags tell); false, entering nothing, when a slot of an equal tag
    // is met: the caller then compares ids through Insert.
    bool InsertNew(uint32_t hash, uint32_t pos);
    std::optional<uint32_t> Find(const CSVReader& reader, std::string_view id) const;
    size_t size() const { return m_count; }
    // Calls fn(position) for every entry.
    template <class Fn>
    void ForEach(Fn&& fn) const {
      for (uint32_t slot : m_slots)
        if (slot != 0) fn((slot & m_posMask) - 1);
    }

   private:
    // The slot a hash starts at (its high bits) and its tag (its low bits).
    size_t Home(uint32_t hash) const { return static_cast<size_t>((uint64_t{hash} * m_slots.size()) >> 32); }
    uint32_t Tag(uint32_t hash) const { return m_bits >= 32 ? 0 : hash << m_bits; }
    std::vector<uint32_t> m_slots;
    uint32_t m_posMask = 0;
    int m_bits = 0;
    size_t m_count = 0;
  };

  // Appends the rows of a parsed text.
  void AddBlock(std::shared_ptr<TableBlock> parsed);
  size_t RowCount() const { return m_listMode ? m_dataList.size() : m_rowCount; }
  RowView RowAt(size_t pos) const;
  const TableRow* TableRowAt(size_t pos) const;
  std::optional<std::string_view> IdAt(uint32_t pos) const;
  // Makes the shared row objects of every row; from then on m_dataList holds the rows.
  void ShareRows() const;
  void RebuildDatadic() const;

  std::optional<std::string_view> CellById(std::string_view id, std::string_view column, RowView* row) const;
  // Reports a cell that is not the number asked for, once per line and column.
  void ReportBadNumber(RowView row, std::string_view column, std::string_view text) const;
  void ReportIssues(const TableBlock& block) const;

  std::string m_fileName;
  std::vector<std::string> m_keys;
  std::vector<std::shared_ptr<RowStore>> m_stores;  // texts read, each with rows
  std::vector<size_t> m_storeStarts;                // position of each store's first row
  size_t m_rowCount = 0;
  std::vector<std::optional<uint32_t>> m_idSlots;   // per store: the slot of the id key
  IdIndex m_ids;
  mutable bool m_listMode = false;
  mutable std::vector<TableRowPtr> m_dataList;
  mutable RowIndex m_datadic;
  mutable bool m_datadicShared = false;
  mutable std::unordered_set<std::string> m_reported;
};

}  // namespace config
