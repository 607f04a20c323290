#pragma once
// The close-up on a lost hostage or an escaped target: a camera above the
// player zooms in on the target (field of view 60 to 15 in 0.75 s), holds with
// a caption, zooms out again (0.75 s) and then destroys itself. The "middle"
// callbacks run when the zoom-in ends, the "over" callbacks when the zoom-out
// ends, also when the scene lacks "Player" or "sceneUI". At most one lives.
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class Camera;
namespace canvas {
class Text;
}
}  // namespace engine

class FeatureUI : public engine::Component {
 public:
  enum class ESTATE { None = 0, Begin = 1, End = 2 };
  static constexpr const char* kTemplate = "actor/common/Feature";
  static constexpr float kZoomSeconds = 0.75f;
  static constexpr float kWideField = 60, kNarrowField = 15;

  struct Action {
    std::string name;
    std::function<void()> fn;
  };

  // The live close-up, or a new one from the template.
  static FeatureUI* Create();
  static FeatureUI* Live();

  void Awake() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  // Looks at the target for lookTime seconds with the caption; a null target
  // changes nothing else.
  void SetTarget(engine::Object* target, float lookTime, const std::string& caption);
  // One step of a zoom from one field of view to the other.
  void BeginFeature(int orginField, int targetField);

  void AddMiddle(std::string name, std::function<void()> fn);
  void RemoveMiddle(const std::string& name);
  void AddOver(std::string name, std::function<void()> fn);
  void RemoveOver(const std::string& name);

  ESTATE State() const { return m_state; }
  float FieldOfView() const { return m_fieldOfView; }
  bool CaptionShown() const;

  engine::Handle<engine::Camera> m_featureCamera;
  engine::Handle<engine::canvas::Text> m_featureText;
  engine::Handle<engine::Object> m_targetTrans;
  engine::Handle<engine::Object> m_mainCameraTrans;
  engine::Handle<engine::Object> m_sceneUI;
  float m_totalTime = 0;
  double m_startLookTime = -1;
  float m_lookTime = 0;
  ESTATE m_state = ESTATE::None;
  std::vector<Action> m_actionMiddle;
  std::vector<Action> m_actionOver;
  std::string m_descri;

 private:
  static void Run(std::vector<Action>& actions);
  void ShowCaption(bool show);
  void ShowSceneUI(bool show);
  float m_fieldOfView = kWideField;
};
