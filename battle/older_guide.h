#pragma once
// The tutorial of the older canvas layers: a step machine over table `guide`.
// Each row waits for its start code ("GUIDE_START", int), shows itself
// through the tutorial object "items/guideSystem" and ends on its finish code
// ("GUIDE_FINISH", int). Progress is saved (slot 1) only where a new
// `guide_order` begins, so a restart resumes at the first row of the order.
//
// The manager lives in the current context; it starts with the build switch
// FunctionSwitch::m_isGuide and does nothing without it. A development build
// can switch on the debug path, which restarts at row 42 and ignores the level
// conditions; release builds do not have it, and it is off by default.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "combat/services/guide_mode_flags.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "engine/pointer.h"
#include "framework/core/development_build.h"

#include <glm/vec3.hpp>

namespace engine {
class Object;
}
class CloseUpManager;

namespace battle {


class GuideEffectManager;

class GuideManager : public GuideModeFlags {
 public:
  static constexpr const char* m_id_level = "level";
  static constexpr std::int32_t kDebugStep = 42;
  static constexpr const char* kGuideSystem = "items/guideSystem";
  static constexpr double kTouchDelay = 0.5;

  // Made on first use in the current context, with InitData.
  static GuideManager& Instance();
  // The manager of the current context, or null while none was made.
  static GuideManager* Live();
  ~GuideManager();

  // Whether the debug path is on; always false in release builds.
  static bool is_guide_debug();
  // Development builds only: the next InitData writes row 42 over the saved
  // step and the level conditions stop counting.
  static void SetGuideDebug(bool on);

  void InitData();
  void GuideStart(std::int32_t kind);
  void GuideFinish(std::int32_t kind);

  std::int32_t GetCurrentID() const { return m_guideStep; }
  void SetCurrentID(std::int32_t id);
  bool isGuide() const { return is_guideing; }
  bool isShowActivity() const;
  // The current row belongs to the selected level.
  bool getIsLevel() const;
  std::int32_t GetCurrentIDByLevel() const;
  std::int32_t GetNextOrderCurrentID() const;
  std::int32_t GetCurrentOrderCurrentID() const;
  std::int32_t GetNextLevelCurrentID() const;
  void setNextLevelID() { SetCurrentID(15); }
  // `goods_ID` of the first (last) row of the selected level; -1 without one.
  std::int32_t getCurrentLevelItemID() const;
  std::int32_t getLastItemID() const;
  void returnGuide();
  // Puts the highlighted button back, gives back the step's pause and removes
  // the tutorial object.
  void HideGuide();
  bool GetIsShowGuide(std::int32_t kind);
  bool isForGuideLevel() const;
  void GuideNext();
  void skipNext();
  // Kinds 1 to 3 as the weapon code stores them; 4 and 5: goods 9 and 14 owned.
  static bool GetGuideModeStatus(std::int32_t kind);

  // The row's cell, "-1" when missing.
  std::string Cell(std::int32_t id, const char* column) const;
  std::int32_t IntCell(std::int32_t id, const char* column) const;

  std::int32_t m_guideStep = 1;
  std::int32_t m_guideOrder = 0;
  engine::Handle<engine::Object> m_guideSystem;
  bool is_guideing = false;
  engine::Subscriptions m_subscriptions;

  // Called by the tutorial object when the step pauses (its tap delay).
  void PauseForStep();

 private:
  void Publish();
  void AcceptTouches(std::int32_t id);
  GuideEffectManager* Effect() const;
  bool m_paused = false;  // the nested pause level this step took
};

// Draws one row of `guide` on the tutorial object: the shade, the
// highlighted button lifted above it, the hand, the text board, a close-up.
class GuideEffectManager : public engine::Component, public engine::PointerHandler {
 public:
  std::int32_t m_currentID = -1;
  bool m_isHighlightChange = false;
  engine::Handle<engine::Object> m_Highlightbutton;
  engine::Handle<engine::Object> m_orginParent;
  int m_orginIndex = 0;
  glm::vec3 m_orginLocalScale{1};
  glm::vec3 m_orginLocalPos{0};
  bool m_isTouch = false;
  bool m_stickPaused = false;
  bool m_cameraShown = false;
  engine::Handle<engine::Object> m_sceneUI;  // hidden during a close-up
  engine::Handle<CloseUpManager> m_closeUp;  // the scene's close-up rig

  // The object name of a highlight button; empty for none (31 is found by its tag).
  static std::string ButtonName(std::int32_t button);
  static std::string CameraObjectName(std::int32_t object);
  // Answers whether the row could be shown.
  bool showGuide(std::int32_t id);
  void RestoreButton();
  void OnPointerClick(const engine::PointerEvent& e) override;
  void OnDestroy() override;
};

// The one-off prompt of the air-strike button on the battle canvas.
class Level3SkillGuid : public engine::Component {
 public:
  static constexpr const char* kCanvas = "battleui/GuideCanvas";
  static constexpr const char* kText = "Experience full-screen bombing!";
  engine::Handle<engine::Object> m_canvas;
  engine::Handle<engine::Object> m_button;
  engine::Handle<engine::Object> m_buttonParent;
  int m_buttonIndex = 0;
  bool m_paused = false;

  void Awake() override;
  void OnDestroy() override;
  void GuidSkill(const std::string& button);
  void ReleasSkill();

 private:
  engine::Subscriptions m_subscriptions;
};

}  // namespace battle
