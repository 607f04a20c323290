// Fuzz target for animator controller files: any text is refused with a
// reason or read as a controller, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/anim/animator.h"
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
  auto controller = engine::AnimatorController::Parse(*value, "fuzz", &error);
  if (!controller && error.empty()) std::abort();  // a refusal always says why
  return 0;
}
