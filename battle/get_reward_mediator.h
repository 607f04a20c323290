#pragma once
// The reward pop-up (GETREWARD_UI): the objects just received, each as its
// picture, quality frame and "x{count}", from the argument record's
// `objectInfos`; `mainIndex` picks the panel page (0: the normal page, with
// the sound and the effect). It only shows: the grant is the caller's.
#include <vector>

#include "engine/handle.h"
#include "framework/data/game_define.h"
#include "framework/ui/gui_mediator.h"

namespace engine {
class Object;
}
namespace GetReward {
class UI_GetReward;
}

class GetRewardMediator : public FGUIMediator {
 public:
  GetReward::UI_GetReward* view() const;
  void OnInit() override;
  void OnShow() override;
  void OnHide() override;
  void Update() override;
  void ReSize();
  void AddListener();
  void OnClickClose();

  std::vector<GameDefine::ObjectInfo> dataList;
  engine::Handle<engine::Object> effect;
  bool playEffect = false;
  int effectPlays = 0;  // times the effect was played

 private:
  bool m_shown = false;
  mutable GetReward::UI_GetReward* m_view = nullptr;
};
