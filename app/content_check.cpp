/*
 * Runs the loaders of trees, animator controllers and scenes in turn and joins their refusals into
 * one list that decides the exit status. A refusal in one does not skip the next, so a single
 * start reports them all.
 */
#include "app/content_check.h"

#include <cstdio>

#include "engine/anim/animator.h"
#include "engine/bt/bt.h"
#include "engine/scene.h"
#include "engine/world.h"

namespace app {

std::vector<std::string> RefusedContent() {
  std::vector<std::string> refused = engine::bt::TreeAsset::LoadAll();
  for (std::string& why : engine::AnimatorController::LoadAll()) refused.push_back(std::move(why));
  for (std::string& why : engine::World::Get().scenes().CheckAll()) refused.push_back(std::move(why));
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
