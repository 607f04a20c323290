#pragma once
// Packed tables: a little-endian row count, then length-prefixed rows whose
// fields are int32, float32, texts (int32 byte count + UTF-8) and arrays
// (int32 count + elements). Only the keys are read when a table gets its
// bytes; each row is decoded on first use and kept.
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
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

// The list operations a packed table refuses: it is read-only.
class NotImplementedError : public std::logic_error {
 public:
  explicit NotImplementedError(const std::string& what) : std::logic_error(what + ": not implemented") {}
};

// Decodes one T from packed bytes.
template <class T>
class IValueReader {
 public:
  virtual ~IValueReader() = default;
  virtual T Read(BinaryReader& reader) = 0;
};

class IntValueReader final : public IValueReader<int32_t> {
 public:
  int32_t Read(BinaryReader& reader) override { return reader.ReadInt32(); }
};
class FloatValueReader final : public IValueReader<float> {
 public:
  float Read(BinaryReader& reader) override { return reader.ReadFloat(); }
};
class StringValueReader final : public IValueReader<std::string> {
 public:
  std::string Read(BinaryReader& reader) override { return reader.ReadString(); }
};

// The decoders of the field kinds: int32, float32 and text.
class ValueReader {
 public:
  // The decoder of T; null for any type other than int32, float and text.
  template <class T>
  static IValueReader<T>* GetReader() {
    if constexpr (std::is_same_v<T, int32_t>) return &intReader;
    else if constexpr (std::is_same_v<T, float>) return &floatReader;
    else if constexpr (std::is_same_v<T, std::string>) return &stringReader;
    else return nullptr;
  }
  // One T; throws std::invalid_argument for a type without a decoder.
  template <class T>
  static T Read(BinaryReader& reader) {
    return Decoder<T>()->Read(reader);
  }
  // An int32 count, then that many elements. A negative count, or one the
  // remaining bytes cannot hold, throws std::runtime_error.
  template <class T>
  static std::vector<T> ReadArray(BinaryReader& reader, IValueReader<T>& decoder) {
    const int32_t n = reader.ReadInt32();
    if (n < 0 || size_t(n) > reader.size() - reader.position())
      throw std::runtime_error("packed table malformed: array of " + std::to_string(n) + " at byte " +
                               std::to_string(reader.position() - 4));
    std::vector<T> out;
    out.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) out.push_back(decoder.Read(reader));
    return out;
  }
  template <class T>
  static std::vector<T> ReadArray(BinaryReader& reader) {
    return ReadArray<T>(reader, *Decoder<T>());
  }

 private:
  template <class T>
  static IValueReader<T>* Decoder() {
    IValueReader<T>* d = GetReader<T>();
    if (!d) throw std::invalid_argument(std::string("no packed decoder for ") + typeid(T).name());
    return d;
  }
  static inline IntValueReader intReader;
  static inline FloatValueReader floatReader;
  static inline StringValueReader stringReader;
};

class DictListBase {
 public:
  virtual ~DictListBase() = default;
  // The row of a key given as any value; null when absent or of another key type.
  virtual std::shared_ptr<const void> Get(const std::any& key) = 0;
  virtual void Close() = 0;
  virtual int Count() const = 0;
};

// A read-only list of rows V: reading by position works, every change refuses.
template <class V>
class DictList : public DictListBase {
 public:
  using Row = std::shared_ptr<const V>;
  using DictListBase::Get;
  bool IsReadOnly() const { return true; }
  // Null for -1; throws std::out_of_range outside 0..Count-1.
  virtual Row ReadAt(int index) = 0;
  Row operator[](int index) { return ReadAt(index); }
  virtual bool Contains(const V& row) const = 0;
  virtual int IndexOf(const V& row) const = 0;

  [[noreturn]] void Set(int, const V&) { throw NotImplementedError("set"); }
  [[noreturn]] void Add(const V&) { throw NotImplementedError("Add"); }
  [[noreturn]] void Clear() { throw NotImplementedError("Clear"); }
  [[noreturn]] void CopyTo(std::vector<Row>&, int) { throw NotImplementedError("CopyTo"); }
  [[noreturn]] void Insert(int, const V&) { throw NotImplementedError("Insert"); }
  [[noreturn]] bool Remove(const V&) { throw NotImplementedError("Remove"); }
  [[noreturn]] void RemoveAt(int) { throw NotImplementedError("RemoveAt"); }
};

// A read-only packed table of rows V keyed by K (int32 or text).
template <class K, class V>
class DictPacker : public DictList<V> {
 public:
  using Row = typename DictList<V>::Row;
  using DictList<V>::Get;

  // Rows in file order, each read on first use: MoveNext steps on, Current is
  // the row reached, Reset goes back before the first row, Dispose drops the table.
  class Enumerator {
   public:
    explicit Enumerator(DictPacker* table) : packer(table) {}
    bool MoveNext() {
      if (!packer || pos >= packer->Count()) return false;
      Current = packer->ReadAt(pos++);
      return true;
    }
    void Reset() {
      pos = 0;
      Current = nullptr;
    }
    void Dispose() {
      packer = nullptr;
      Current = nullptr;
    }
    DictPacker* packer;
    int pos = 0;
    Row Current;
  };
  Enumerator GetEnumerator() { return Enumerator(this); }

  // Indexes the rows (keys and positions); throws std::runtime_error for a
  // truncated or malformed table.
  void SetStream(Bytes bytes);
  // The first row with the key; null when absent or the table has no data.
  Row Get(const K& id);
  std::shared_ptr<const void> Get(const std::any& key) override {
    if (const K* k = std::any_cast<K>(&key)) return Get(*k);
    if constexpr (std::is_same_v<K, std::string>)
      if (const char* const* text = std::any_cast<const char*>(&key)) return Get(K(*text));
    return nullptr;
  }
  Row ReadAt(int index) override;
  int Count() const override { return static_cast<int>(idList.size()); }
  bool Contains(const V& row) const override { return IndexOf(row) >= 0; }
  int IndexOf(const V& row) const override {
    K key = GetKey(row);
    for (size_t i = 0; i < idList.size(); ++i)
      if (idList[i] == key) return int(i);
    return -1;
  }
  void Close() override { binaryReader.reset(); }
  // Rows in file order.
  std::vector<Row> All() {
    std::vector<Row> out;
    for (Enumerator e = GetEnumerator(); e.MoveNext();) out.push_back(e.Current);
    return out;
  }
  int decodedCount() const {
    int n = 0;
    for (const auto& v : valueList) n += v != nullptr;
    return n;
  }

 protected:
  // The row decoder, taken when the table gets its bytes.
  virtual std::unique_ptr<IValueReader<V>> GetReader() = 0;
  virtual K GetKey(const V& row) const = 0;

  std::vector<K> idList;
  std::vector<int64_t> offset;
  std::vector<Row> valueList;
  std::unique_ptr<BinaryReader> binaryReader;
  std::unique_ptr<IValueReader<V>> reader;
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

  // Decodes the twelve fields in order into a new row.
  class Reader : public Dict::IValueReader<GuideStepInfo> {
   public:
    GuideStepInfo Read(Dict::BinaryReader& r) override;
  };
  class Packer : public Dict::DictPacker<int32_t, GuideStepInfo> {
   protected:
    std::unique_ptr<Dict::IValueReader<GuideStepInfo>> GetReader() override { return std::make_unique<Reader>(); }
    int32_t GetKey(const GuideStepInfo& row) const override { return row.uniqueId; }
  };
  static void Register();
};

}  // namespace config::guidestep
