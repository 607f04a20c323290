// Fuzz target for packed tables: any bytes are refused with an exception or
// index rows whose every decode either gives a row or throws, directly and
// through the table registry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <vector>

#include "config/guide_step_info.h"
#include "engine/context.h"
#include "engine/log.h"

using config::guidestep::GuideStepInfo;

namespace {

void ReadEveryRow(GuideStepInfo::Packer& table) {
  for (int i = 0; i < table.Count(); ++i) {
    try {
      auto row = table.ReadAt(i);
      if (!row || table.ReadAt(i) != row) std::abort();  // decoded once, kept
      if (table.Get(row->uniqueId) == nullptr) std::abort();
    } catch (const std::exception&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
  GuideStepInfo::Packer table;
  try {
    table.SetStream(bytes);
    // Every row takes at least its length field.
    if (size_t(table.Count()) > size / 4) std::abort();
    ReadEveryRow(table);
  } catch (const std::exception&) {
    if (table.hasData()) std::abort();  // a refused table keeps no data
  }

  engine::Context context;
  auto asset = std::make_shared<engine::Asset>();
  asset->address = "Assets/Config/Dict/GuideStepInfo.bytes";
  asset->name = "GuideStepInfo";
  asset->bytes.assign(data, data + size);
  try {
    Dict::DictManager::LoadConfigs({asset});
  } catch (const std::exception&) {
  }
  auto* registered = Dict::DictManager::GetList<GuideStepInfo>();
  if (!registered) std::abort();
  ReadEveryRow(*registered);
  Dict::DictManager::Reset();
  return 0;
}
