// Fuzz target for UI package descriptions: any text is refused with an
// exception or registers a package whose component items each build (or are
// refused) within the object bound, and the built objects run a frame.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/ui/ui.h"
#include "engine/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace engine::ui;
  engine::Context context;  // everything the input builds ends with it
  engine::Log::SetEcho(false);
  auto description = std::make_shared<engine::Asset>();
  description->address = "Assets/FGUI/Res/Fuzz_fui.bytes";
  description->name = "Fuzz_fui";
  description->bytes.assign(data, data + size);
  UIPackage* package = nullptr;
  try {
    package = UIPackage::AddPackage("Assets/FGUI/Res/Fuzz", {description});
  } catch (const std::exception&) {
  }
  if (package) {
    for (const PackageItem& item : package->items()) {
      try {
        if (GObject* o = UIPackage::CreateObject(package->name(), item.name)) GRoot::inst()->AddChild(o);
      } catch (const std::exception&) {
      }
    }
    engine::World::Get().StepFrames(1);
  }
  return 0;
}
