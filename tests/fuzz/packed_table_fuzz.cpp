// Fuzz target for packed tables: any bytes are refused with an exception
// (leaving no rows) or index rows whose every decode either gives a row or
// throws, directly and through the table registry.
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Context context;  // everything the input builds ends with it
  engine::Log::SetEcho(false);
  auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
  GuideStepInfo::Packer table;
  try {
    table.SetStream(bytes);
    // Every row takes at least its length field.
    if (size_t(table.Count()) > size / 4) std::abort();
    ReadEveryRow(table);
  } catch (const std::exception&) {
    if (table.Count() != 0) std::abort();  // a refused table keeps no rows
  }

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
  return 0;
}
