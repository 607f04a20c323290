#pragma once
// The loader class of every package: images whose address lies among the
// addressed assets ("AddressableRes" in the url, or the addressed mark set)
// load through the asset loader in later frames; others use the toolkit's
// own loading.
#include <functional>

#include "engine/assets.h"
#include "engine/ui/ui.h"

class FGUILoader : public engine::ui::GLoader {
 public:
  // Whether the loader goes through the addressed assets (decided once, on
  // the first load, unless set before).
  bool addressed = false;
  std::function<void(FGUILoader*)> loadComplete;

 protected:
  void LoadExternal() override;
  void FreeExternal() override;
  void OnDestroy() override;

 private:
  engine::AssetHandle __loader;
};
