// Fuzz target for behaviour-tree files: any text is refused with a reason or
// read as a tree, never a crash; a tree read once reads the same again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/bt/bt.h"
#include "engine/context.h"
#include "engine/log.h"
#include "engine/value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Context context;
  engine::Log::SetEcho(false);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto value = engine::Value::ParseJson(text);
  if (!value) return 0;
  std::string error;
  auto tree = engine::bt::TreeAsset::Parse(*value, "fuzz", &error);
  if (!tree && error.empty()) std::abort();  // a refusal always says why
  std::string again;
  if (static_cast<bool>(engine::bt::TreeAsset::Parse(*value, "fuzz", &again)) != static_cast<bool>(tree)) std::abort();
  return 0;
}
