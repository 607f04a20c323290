#include "app/enemy_guide_link.h"

#include "battle/older_guide.h"
#include "enemies/enemy_services.h"
#include "engine/context.h"

namespace app {

namespace {

// The tutorial manager of the battle's context; before one is made no step runs.
class OlderGuideLink final : public EnemyGuide {
 public:
  bool isGuide() override {
    const battle::GuideManager* guide = battle::GuideManager::Live();
    return guide && guide->isGuide();
  }
  void skipNext() override {
    if (battle::GuideManager* guide = battle::GuideManager::Live()) guide->skipNext();
  }
};

}  // namespace

void InstallEnemyGuideLink(engine::Context& context) {
  context.Install<EnemyGuide, OlderGuideLink>();
}

}  // namespace app
