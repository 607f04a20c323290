#include "app/content_check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/anim/animator.h"
#include "engine/bt/bt.h"
#include "engine/files.h"
#include "engine/scene.h"
#include "engine/world.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// The names of the .json files below `folder` of the data folder, relative and
// without the extension, sorted.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  const fs::path root = engine::DataFiles::Root() / folder;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
    std::string name = it->path().lexically_relative(root).replace_extension().generic_string();
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<std::string> RefusedContent() {
  std::vector<std::string> refused;
  for (const std::string& name : Names("trees")) {
    std::string why;
    // The reason names the file.
    if (!engine::bt::TreeAsset::Load(name, &why)) refused.push_back(why);
  }
  for (const std::string& name : Names("anim")) {
    std::string why;
    if (!engine::AnimatorController::Load(name, &why)) refused.push_back(why);
  }
  engine::SceneLoader& scenes = engine::World::Get().scenes();
  for (const std::string& name : Names("scenes"))
    if (std::string why = scenes.CheckScene(name); !why.empty()) refused.push_back("scenes/" + name + ".json: " + why);
  for (const std::string& name : Names("resources"))
    if (std::string why = scenes.CheckTemplate(name); !why.empty())
      refused.push_back("resources/" + name + ".json: " + why);
  return refused;
}

int CheckContent() {
  const std::vector<std::string> refused = RefusedContent();
  if (refused.empty()) return 0;
  for (const std::string& line : refused) std::fprintf(stderr, "strikepoint: content refused: %s\n", line.c_str());
  std::fprintf(stderr, "strikepoint: the game does not start without it; mend the files named above\n");
  std::fflush(stderr);
  return kExitContentRefused;
}

}  // namespace app
