#pragma once
// The tutorial overlay (GUIDE_UI, layer "8"), opened by the start-up right
// after the hall and never closed. It runs the numbered steps of the packed
// table GuideStepInfo: each step waits, frame by frame, for its screen to be
// open, for its "UIWaitEvent" signal when it asks for one and for its target
// to be visible and enabled, then shows a dialog (page 1) or a spotlight on one component
// of that screen (page 2) and saves the row's savaId under "ShootGuideId".
// 888 ends the tutorial; the skip button saves it at once.
//
// One step routine runs at a time: starting a step stops the one before.
// A requested step without a row ends the chain (page 0). A spotlight
// target that is disposed while waiting is looked up anew. A step that
// stopped game time gives it back when the player moves on, unless the
// nested pause holds it.
#include <cstdint>
#include <memory>
#include <string_view>

#include "config/guide_step_info.h"
#include "engine/assets.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "engine/routine.h"
#include "engine/ui/ui.h"
#include "framework/ui/gui_mediator.h"

namespace GameGuide {
class UI_GameGuide;
}

class GameGuideMediator : public FGUIMediator {
 public:
  using GuideStepInfo = config::guidestep::GuideStepInfo;
  static constexpr std::int32_t kFinished = 888;
  static constexpr std::int32_t kGrenadeStep = 36;
  static constexpr std::int32_t kRestartStep = 6;
  static constexpr std::int32_t kHandStep = 5;
  static constexpr float kMoveSeconds = 0.3f;
  // The addressed glow effect hosted in the overlay's graph.
  static constexpr const char* kEffectAddress = "Assets/Res/Effect/UI/uief_yindao_di1.prefab";

  GameGuide::UI_GameGuide* view() const;

  void OnInit() override;
  void OnShow() override;
  void OnHide() override;

  // Starts at step `id` (the saved step on show, 1 on a restart).
  void StartExcute(std::int32_t id);
  // Moves on to step `id`; only the step after the running one is accepted.
  void GuideEvent(std::int32_t id);
  // The signal of a waiting step.
  void UIWaitEvent(std::int32_t id);
  // Quitting a level while step 6 runs starts the tutorial again at step 1.
  void ReStartGuide();
  void OnClickSkipBtn();
  void OnClickGuideBtn(engine::ui::EventContext& context);
  void SetGuideUI(const GuideStepInfo& row);

  // The screen of a view id ("hall", "battle", ...); null for any other text.
  static const FGUIKey* GetUIKey(std::string_view viewId);
  // That screen's mediator while it is open, else null.
  static FGUIMediator* GetMediator(std::string_view viewId);

  // What a player's finger needs: the step shown now and where to tap.
  struct Tap {
    std::int32_t step = 0;
    bool dialog = false;
    // The dialog's next button, or the spotlighted component.
    engine::ui::GObject* target = nullptr;
    // Stage point of the target's centre.
    engine::ui::Vec2 point;
    // The step's row: what it says or which button it points at.
    std::shared_ptr<const GuideStepInfo> info;
  };
  // Null while no step is shown (waiting, finished, or between steps).
  // A scripted finger taps `target` (SimulateClick), or touches the stage at
  // `point` when the target has a size: the overlay lets that touch through.
  std::unique_ptr<Tap> Pending() const;
  // The same for the overlay of the current game; null while it is not open.
  static std::unique_ptr<Tap> PendingTap();

  float scale = 1;
  std::int32_t saveGuideId = 1;
  std::int32_t excuteGuideId = 1;
  bool uiWaitEvent = false;
  std::shared_ptr<const GuideStepInfo> excuteData;
  engine::Handle<engine::ui::GObject> guideBtn;
  // The glow effect once it has arrived.
  engine::Object* effect() const { return m_effectObject.get(); }

 private:
  engine::Routine RunStep(std::int32_t id);
  void RunStepNow(std::int32_t id);
  // Stops the step routine and takes the tap hook off the spotlighted target.
  void StopSteps();
  // 888 saved, page 0.
  void Finish();
  bool GrenadeStepDone() const;
  void ShowPage(int page);
  void ReSize();
  void AddListener();
  engine::ui::GObject* FindTarget(const GuideStepInfo& row) const;
  void Spotlight(engine::ui::GObject* target, const GuideStepInfo& row);

  mutable GameGuide::UI_GameGuide* m_view = nullptr;
  engine::RoutineHandle m_step;
  engine::Subscriptions m_subscriptions;
  // Whether the shown step stopped game time.
  bool m_paused = false;
  engine::AssetHandle m_effectLoad;
  engine::Handle<engine::Object> m_effectObject;
};
