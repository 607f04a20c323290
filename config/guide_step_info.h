#pragma once
// Packed tables: a little-endian row count, then length-prefixed rows whose
// fields are int32, float32, texts (int32 byte count + UTF-8) and arrays
// (int32 count + elements). Only the keys are read when a table gets its
// bytes; each row is decoded on first use and kept.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets.h"

namespace Dict {

using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

// Reads fields from packed bytes; throws std::runtime_error past the end.
class BinaryReader {
 public:
  explicit BinaryReader(Bytes bytes) : bytes_(std::move(bytes)) {}
  int32_t ReadInt32();
  float ReadFloat();
  std::string ReadString();
  size_t position() const { return pos_; }
  void Seek(size_t pos) { pos_ = pos; }
  size_t size() const { return bytes_ ? bytes_->size() : 0; }

 private:
  void Need(size_t n, const char* what) const;
  Bytes bytes_;
  size_t pos_ = 0;
};

class DictListBase {
 public:
  virtual ~DictListBase() = default;
  virtual void Close() = 0;
  virtual int Count() const = 0;
};

// A read-only packed table of rows V keyed by K (int32 or text).
template <class K, class V>
class DictPacker : public DictListBase {
 public:
  using Row = std::shared_ptr<const V>;
  // Indexes the rows (keys and positions); throws std::runtime_error for a
  // truncated or malformed table.
  void SetStream(Bytes bytes);
  // The first row with the key; null when absent or the table has no data.
  Row Get(const K& id);
  // Null for -1; throws std::out_of_range outside 0..Count-1.
  Row ReadAt(int index);
  int Count() const override { return static_cast<int>(idList.size()); }
  bool Contains(const V& row) const { return IndexOf(row) >= 0; }
  int IndexOf(const V& row) const {
    K key = GetKey(row);
    for (size_t i = 0; i < idList.size(); ++i)
      if (idList[i] == key) return int(i);
    return -1;
  }
  void Close() override { binaryReader.reset(); }
  // Rows in file order.
  std::vector<Row> All() {
    std::vector<Row> out;
    for (int i = 0; i < Count(); ++i) out.push_back(ReadAt(i));
    return out;
  }
  int decodedCount() const {
    int n = 0;
    for (const auto& v : valueList) n += v != nullptr;
    return n;
  }

 protected:
  virtual V Read(BinaryReader& reader) = 0;
  virtual K GetKey(const V& row) const = 0;
  virtual K ReadKey(BinaryReader& reader) = 0;

  std::vector<K> idList;
  std::vector<int64_t> offset;
  std::vector<Row> valueList;
  std::unique_ptr<BinaryReader> binaryReader;
};

struct DictAsset {
  std::string name;  // file name without folder and extension
  Bytes bytes;
};

class DictManager {
 public:
  // The packed tables of the current context.
  static DictManager& Instance();

  std::vector<std::optional<DictAsset>> configs;

  // The start-up load: the batch's assets become `configs`, then the row
  // types register. Throws std::runtime_error naming the asset when a table
  // is truncated or malformed (that table stays without data).
  static void LoadConfigs(const std::vector<engine::AssetPtr>& assets);
  // Registers every row type once; later calls do nothing.
  static void InitPackers();
  // Creates the table P of row type V from the config named like V.
  template <class V, class P>
  static void Register(const std::string& name);
  // The table of V, or null when V is not registered.
  template <class V>
  static typename V::Packer* GetList() {
    InitPackers();
    const auto& pakMap = *Instance().pakMap_;
    auto it = pakMap.find(typeid(V));
    return it == pakMap.end() ? nullptr : static_cast<typename V::Packer*>(it->second.get());
  }
  template <class V, class K>
  static std::shared_ptr<const V> Get(const K& id, bool /*reportError*/ = true) {
    auto* list = GetList<V>();
    return list ? list->Get(id) : nullptr;
  }

 private:
  std::unique_ptr<std::map<std::type_index, std::shared_ptr<DictListBase>>> pakMap_;
};

}  // namespace Dict

namespace config::guidestep {

// One tutorial step.
struct GuideStepInfo {
  int32_t uniqueId = 0;
  int32_t id = 0;
  int32_t beDialog = 0;
  std::string dialogContent;
  int32_t savaId = 0;
  int32_t bePause = 0;
  std::string viewId;
  std::string viewPath;
  std::string btnName;
  int32_t needScale = 0;
  int32_t needWaitEvent = 0;
  std::string sendEvent;

  class Packer : public Dict::DictPacker<int32_t, GuideStepInfo> {
   protected:
    GuideStepInfo Read(Dict::BinaryReader& r) override;
    int32_t GetKey(const GuideStepInfo& row) const override { return row.uniqueId; }
    int32_t ReadKey(Dict::BinaryReader& r) override { return r.ReadInt32(); }
  };
  static void Register();
};

}  // namespace config::guidestep
