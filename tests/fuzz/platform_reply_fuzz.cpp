// Fuzz target for the platform bridge's replies: the sound setting and the
// offer (push) configuration the Android activity sends as text. Any text is
// taken or refused with a log line, never a crash; a configuration read holds
// only entries with a mission id.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/context.h"
#include "engine/log.h"
#include "meta/platform_bridge.h"
#include "meta/pop_ui_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Context context;
  engine::Log::SetEcho(false);
  const std::string text(reinterpret_cast<const char*>(data), size);
  BuyCallBackManager& bridge = BuyCallBackManager::Instance();
  bridge.MusicCallBack(text);
  if (bridge.isMusic != (text == "1")) std::abort();
  bridge.NetWorkCallBack(text);
  for (const auto& mode : PushManager::Instance().modeList)
    for (const auto& [id, entry] : mode.DataDict)
      if (id != entry.missionID) std::abort();
  return 0;
}
