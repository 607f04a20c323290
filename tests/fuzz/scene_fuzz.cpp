// Fuzz target for scene and template files: any text loads as scene "Fuzz"
// and instantiates as template "fuzz" (which may include itself) without a
// crash and within the object bound; the objects then run a frame.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/component.h"
#include "engine/context.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/value.h"
#include "engine/world.h"
#include "fuzz_folder.h"

namespace {

// Takes a field of every kind a description can set.
class Probe final : public engine::Component {
 public:
  void Reflect(engine::Fields& f) override {
    f.Field("b", b);
    f.Field("i", i);
    f.Field("f", fl);
    f.Field("d", d);
    f.Field("s", s);
    f.Field("v", v);
    f.Field("texts", texts);
    f.Field("ints", ints);
    f.Field("floats", floats);
    f.Field("raw", raw);
  }
  void Update() override { transform().SetLocalPosition(transform().localPosition() + v); }

  bool b = false;
  int i = 0;
  float fl = 0;
  double d = 0;
  std::string s;
  glm::vec3 v{0};
  std::vector<std::string> texts;
  std::vector<int> ints;
  std::vector<float> floats;
  engine::Value raw;
};

std::filesystem::path g_root;
using fuzz::WriteFile;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_root = fuzz::MakeFolder("scene-fuzz", {"scenes", "resources"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Context context;  // everything the input builds ends with it
  engine::Log::SetEcho(false);
  engine::DataFiles::SetRoot(g_root);
  engine::ComponentRegistry::Register<Probe>("Probe");
  WriteFile(g_root / "scenes/Fuzz.json", data, size);
  WriteFile(g_root / "resources/fuzz.json", data, size);
  engine::World& world = engine::World::Get();
  engine::SceneManager::LoadScene("Fuzz");
  engine::Resources::Instantiate("fuzz");
  // Scene and template each within the bound, plus the loader's own objects.
  if (world.objectCount() > 2 * size_t(engine::SceneLoader::kMaxObjectsPerBuild) + 16) std::abort();
  world.StepFrames(1);
  return 0;
}
