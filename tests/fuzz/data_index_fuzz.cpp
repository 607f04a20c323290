// Fuzz target for the data folder's indexes and asset descriptions: the audio
// clip list (audio/clips.json), the asset labels (assets/labels.json) and an
// asset holding a template description. Any text is read or refused with a
// log line, never a crash; every clip read has a finite length of 0 or more.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/context.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/value.h"
#include "engine/world.h"
#include "fuzz_folder.h"

namespace {

std::filesystem::path g_root;
using fuzz::WriteFile;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_root = fuzz::MakeFolder("data-index-fuzz", {"audio", "assets"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Context context;
  engine::Log::SetEcho(false);
  engine::DataFiles::SetRoot(g_root);
  WriteFile(g_root / "audio/clips.json", data, size);
  WriteFile(g_root / "assets/labels.json", data, size);
  WriteFile(g_root / "assets/fuzz.json", data, size);

  if (auto index = engine::Value::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size))) {
    for (const auto& [path, clip] : (*index)["clips"].asObject()) {
      auto read = engine::AudioClips::Load(path);
      if (read && (!std::isfinite(read->length) || read->length < 0)) std::abort();
    }
    for (const auto& [label, addresses] : index->asObject()) (void)engine::Assets::Exists(label);
  }
  bool answered = false;
  engine::Assets::InstantiateAsync("fuzz.json", [&answered](engine::Object*) { answered = true; });
  engine::World::Get().StepFrames(8);
  if (!answered) std::abort();  // a finished batch always answers
  return 0;
}
