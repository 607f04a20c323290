// Fuzz target for serializer files: any file content is read as the object it
// names or refused with a log line, never a crash; an object read is written
// again and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/value.h"
#include "fuzz_folder.h"
#include "profile/easy_serializer.h"

namespace {

struct Score {
  std::string name;
  int points = 0;
  bool operator==(const Score&) const = default;
};

std::filesystem::path g_dir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_dir = fuzz::MakeFolder("serializer-fuzz", {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Context context;
  engine::Log::SetEcho(false);
  EasySerializer::Register<Score>(
      "Score", [](const Score& s) { return engine::Value(engine::Value::Object{{"name", s.name}, {"points", s.points}}); },
      [](const engine::Value& v) -> std::optional<Score> {
        if (!v["name"].isString() || !v["points"].isInt()) return std::nullopt;
        return Score{v["name"].asString(), static_cast<int>(v["points"].asInt())};
      });
  const auto file = g_dir / "object.bin";
  fuzz::WriteFile(file, data, size);
  if (auto score = EasySerializer::DeserializeObjectFromFile<Score>(file)) {
    const auto again = g_dir / "again.bin";
    if (!EasySerializer::SerializeObjectToFile(*score, again)) std::abort();
    if (EasySerializer::DeserializeObjectFromFile<Score>(again) != score) std::abort();
  } else {
    (void)EasySerializer::DeserializeObjectFromFile(file);
  }
  return 0;
}
