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

  std::vector<TableRowPtr>& DataList() { return m_dataList; }
  const std::vector<TableRowPtr>& DataList() const { return m_dataList; }
  RowIndex& Datadic() { return m_datadic; }
  const RowIndex& Datadic() const { return m_datadic; }
  const std::string& FileName() const { return m_fileName; }
  const std::vector<std::string>& Keys() const { return m_keys; }

  int num() const { return static_cast<int>(m_dataList.size()); }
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
  std::optional<std::string_view> CellById(std::string_view id, std::string_view column, const TableRow** row) const;
  // Reports a cell that is not the number asked for, once per line and column.
  void ReportBadNumber(const TableRow* row, std::string_view column, std::string_view text) const;
  void ReportIssues(const TableBlock& block) const;

  std::string m_fileName;
  std::vector<std::string> m_keys;
  std::vector<TableRowPtr> m_dataList;
  RowIndex m_datadic;
  mutable std::unordered_set<std::string> m_reported;
};

}  // namespace config
