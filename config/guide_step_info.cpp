/*
 * Turns packed assets into keyed tables whose rows are decoded on demand. LoadConfigs stores the
 * assets and starts registration, which hands the bytes of the matching asset to SetStream; that
 * records each row's key and position. A later Get finds the position and ReadAt decodes the row
 * there, then keeps it. The rows of a table share one reader, so each decode seeks first.
 */
#include "config/guide_step_info.h"

#include <cstring>

#include "engine/context.h"
#include "engine/log.h"

namespace Dict {

// Seek accepts any position, so pos_ is tested before the subtraction, which would wrap otherwise.
// With 10 bytes and pos_ 8, a need of 4 fails because 2 < 4.
void BinaryReader::Need(size_t n, const char* what) const {
  if (pos_ > size() || size() - pos_ < n)
    throw std::runtime_error(std::string("packed table truncated: ") + what + " at byte " + std::to_string(pos_) +
                             " of " + std::to_string(size()));
}

// Built from the low byte up, so the host's byte order does not matter: 01 02 00 00 gives 513.
int32_t BinaryReader::ReadInt32() {
  Need(4, "int32");
  const uint8_t* b = bytes_->data() + pos_;
  pos_ += 4;
  return int32_t(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24));
}

float BinaryReader::ReadFloat() {
  int32_t bits = ReadInt32();
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

std::string BinaryReader::ReadString() {
  int32_t n = ReadInt32();
  // Tested before the cast to size_t, which would turn -1 into a huge length.
  if (n < 0) throw std::runtime_error("packed table malformed: negative text length at byte " + std::to_string(pos_ - 4));
  Need(size_t(n), "text");
  std::string s(reinterpret_cast<const char*>(bytes_->data() + pos_), size_t(n));
  pos_ += size_t(n);
  return s;
}

template <class K, class V>
void DictPacker<K, V>::SetStream(Bytes bytes) {
  // The old content goes first, so a throw below leaves an empty table and not a mix of two.
  Close();
  idList.clear();
  offset.clear();
  valueList.clear();
  auto in = std::make_unique<BinaryReader>(std::move(bytes));
  reader = GetReader();
  // This read proves that at least 4 bytes exist, so size() - 4 below cannot wrap. A 20-byte table
  // can hold at most (20 - 4) / 4 = 4 rows.
  int32_t n = in->ReadInt32();
  // Each row needs at least its length field.
  if (n < 0 || size_t(n) > (in->size() - 4) / 4)
    throw std::runtime_error("packed table malformed: row count " + std::to_string(n) + " does not fit " +
                             std::to_string(in->size()) + " bytes");
  std::vector<K> ids;
  std::vector<int64_t> offs;
  for (int32_t i = 0; i < n; ++i) {
    int32_t len = in->ReadInt32();
    size_t start = in->position();
    if (len < 0 || size_t(len) > in->size() - start)
      throw std::runtime_error("packed table truncated: row " + std::to_string(i) + " of length " +
                               std::to_string(len) + " at byte " + std::to_string(start));
    offs.push_back(int64_t(start));
    // The key must be the first field of a row, and the same one GetKey returns.
    ids.push_back(ValueReader::Read<K>(*in));
    // Jumps by the stored length, not by what was read: a row at byte 8 of length 40 puts the next
    // length field at 48.
    in->Seek(start + size_t(len));
  }
  idList = std::move(ids);
  offset = std::move(offs);
  valueList.assign(idList.size(), nullptr);
  binaryReader = std::move(in);
}

template <class K, class V>
typename DictPacker<K, V>::Row DictPacker<K, V>::Get(const K& id) {
  for (size_t i = 0; i < idList.size(); ++i)
    if (idList[i] == id) return ReadAt(int(i));
  return nullptr;
}

template <class K, class V>
typename DictPacker<K, V>::Row DictPacker<K, V>::ReadAt(int index) {
  // IndexOf answers -1 for an unknown row, so its result can be passed straight in.
  if (index == -1) return nullptr;
  if (index < 0 || index >= Count()) throw std::out_of_range("packed table has no row " + std::to_string(index));
  // Comes before the reader test, so rows already decoded remain available after Close().
  if (valueList[size_t(index)]) return valueList[size_t(index)];
  if (!binaryReader) return nullptr;
  binaryReader->Seek(size_t(offset[size_t(index)]));
  valueList[size_t(index)] = std::make_shared<const V>(reader->Read(*binaryReader));
  return valueList[size_t(index)];
}

// The member templates are defined here, so another row type needs its own instantiation here to
// link.
template class DictPacker<int32_t, config::guidestep::GuideStepInfo>;

DictManager& DictManager::Instance() { return engine::Slot<DictManager>(); }

// Replaces the tables, so pointers from an earlier GetList must not be used afterwards; rows
// already handed out live on through their shared_ptr.
void DictManager::LoadConfigs(const std::vector<engine::AssetPtr>& assets) {
  auto& configs = Instance().configs;
  configs.clear();
  for (const auto& a : assets) {
    if (!a || a->kind != engine::AssetKind::Bytes) {
      // Keeps positions in configs equal to those in assets; Register skips such entries.
      configs.emplace_back(std::nullopt);
      continue;
    }
    configs.push_back(DictAsset{a->name, std::make_shared<const std::vector<uint8_t>>(a->bytes)});
  }
  // Register again: a lookup made before the start-up load must not leave the
  // tables without data for the rest of the run.
  Instance().pakMap_.reset();
  InitPackers();
}

void DictManager::InitPackers() {
  auto& pakMap = Instance().pakMap_;
  if (pakMap) return;
  // The map must exist before Register, which writes into it.
  pakMap = std::make_unique<std::map<std::type_index, std::shared_ptr<DictListBase>>>();
  config::guidestep::GuideStepInfo::Register();
}

template <class V, class P>
void DictManager::Register(const std::string& name) {
  DictManager& manager = Instance();
  // Entered in the map before its bytes are read, so after a failure GetList still finds the
  // table, with no rows.
  auto table = std::make_shared<P>();
  (*manager.pakMap_)[typeid(V)] = table;
  for (const auto& c : manager.configs) {
    if (!c || c->name != name) continue;
    try {
      table->SetStream(c->bytes);
    } catch (const std::exception& e) {
      engine::Log::Error("packed table " + name + ": " + e.what());
      throw std::runtime_error("packed table " + name + ": " + e.what());
    }
    return;
  }
  engine::Log::Info("Dict file not found! " + name);
}

}  // namespace Dict

namespace config::guidestep {

// The data carries no field names, so the order of these reads is the format; moving one shifts
// all that follow.
GuideStepInfo GuideStepInfo::Reader::Read(Dict::BinaryReader& r) {
  GuideStepInfo g;
  g.uniqueId = r.ReadInt32();
  g.id = r.ReadInt32();
  g.beDialog = r.ReadInt32();
  g.dialogContent = r.ReadString();
  g.savaId = r.ReadInt32();
  g.bePause = r.ReadInt32();
  g.viewId = r.ReadString();
  g.viewPath = r.ReadString();
  g.btnName = r.ReadString();
  g.needScale = r.ReadInt32();
  g.needWaitEvent = r.ReadInt32();
  g.sendEvent = r.ReadString();
  return g;
}

void GuideStepInfo::Register() { Dict::DictManager::Register<GuideStepInfo, GuideStepInfo::Packer>("GuideStepInfo"); }

}  // namespace config::guidestep
