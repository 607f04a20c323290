#pragma once
// Read access to configuration tables for framework code, which sits below
// the tables layer. The start-up installs a provider that answers the real
// readers, for example:
//
//   FrameworkTables::SetProvider([](std::string_view name) -> std::shared_ptr<TableView> {
//     return MakeTableView(config::ConfigManager::GetCsvData(name));
//   });
//
// Without a provider (or for a name it does not know) a table is empty and
// answers the readers' fallbacks: "-1" and -1 by id, "" and 0 by index.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

class TableView {
 public:
  virtual ~TableView() = default;
  virtual int num() const = 0;
  // By row index: "" outside the rows or for a missing column.
  virtual std::string get(int dataIdx, std::string_view column) const = 0;
  virtual int getInt(int dataIdx, std::string_view column) const = 0;
  virtual float getFloat(int dataIdx, std::string_view column) const = 0;
  // By row id: "-1" for a missing row or an empty cell, -1 for a number that
  // does not parse.
  virtual std::string getById(std::string_view id, std::string_view column) const = 0;
  virtual int getIntById(std::string_view id, std::string_view column) const = 0;
  virtual float getFloatById(std::string_view id, std::string_view column) const = 0;
  virtual glm::vec3 GetVect3ById(std::string_view id, std::string_view column) const = 0;
};

// A view over any reader with the configuration reader's lookups. The reader
// is held by reference and must outlive the view (table readers live as long
// as their context).
template <class Reader>
class ReaderTableView final : public TableView {
 public:
  explicit ReaderTableView(const Reader& reader) : reader_(reader) {}
  int num() const override { return reader_.num(); }
  std::string get(int i, std::string_view c) const override { return Text(reader_.get(i, c), ""); }
  int getInt(int i, std::string_view c) const override { return static_cast<int>(reader_.getInt(i, c)); }
  float getFloat(int i, std::string_view c) const override { return static_cast<float>(reader_.getFloat(i, c)); }
  std::string getById(std::string_view id, std::string_view c) const override {
    return Text(reader_.getById(id, c), "-1");
  }
  int getIntById(std::string_view id, std::string_view c) const override {
    return static_cast<int>(reader_.getIntById(id, c));
  }
  float getFloatById(std::string_view id, std::string_view c) const override {
    return static_cast<float>(reader_.getFloatById(id, c));
  }
  glm::vec3 GetVect3ById(std::string_view id, std::string_view c) const override {
    return reader_.GetVect3ById(id, c);
  }

 private:
  template <class T>
  static std::string Text(const T& v, const char* none) {
    if constexpr (requires { v.has_value(); }) return v ? std::string(*v) : std::string(none);
    else return std::string(v);
  }
  const Reader& reader_;
};

template <class Reader>
std::shared_ptr<TableView> MakeTableView(const Reader& reader) {
  return std::make_shared<ReaderTableView<Reader>>(reader);
}

// A table held in memory: rows of column -> cell, the first column's cell as
// row id (tests, defaults).
class MemoryTable final : public TableView {
 public:
  using Row = std::map<std::string, std::string, std::less<>>;
  MemoryTable() = default;
  // Row id column and rows.
  MemoryTable(std::string idColumn, std::vector<Row> rows);
  int num() const override { return static_cast<int>(rows_.size()); }
  std::string get(int i, std::string_view c) const override;
  int getInt(int i, std::string_view c) const override;
  float getFloat(int i, std::string_view c) const override;
  std::string getById(std::string_view id, std::string_view c) const override;
  int getIntById(std::string_view id, std::string_view c) const override;
  float getFloatById(std::string_view id, std::string_view c) const override;
  glm::vec3 GetVect3ById(std::string_view id, std::string_view c) const override;

 private:
  const Row* FindRow(std::string_view id) const;
  std::string idColumn_;
  std::vector<Row> rows_;
};

class FrameworkTables {
 public:
  using Provider = std::function<std::shared_ptr<TableView>(std::string_view name)>;
  static void SetProvider(Provider provider);
  // Installs one table by name (ahead of the provider; tests).
  static void Set(std::string_view name, std::shared_ptr<TableView> table);
  // The table of that name; an empty table when nobody answers it. The
  // provider is asked once per name. Provider and tables belong to the
  // current context.
  static const TableView& Get(std::string_view name);
};
