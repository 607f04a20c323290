#pragma once
// Floating prompts on the tips layer, the tooltip facade and drag and drop
// of data between screens.
#include <any>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/component.h"
#include "engine/ui/ui.h"

// A prompt: the "Tips" component of the shared package "Common" as its child.
class PromptView : public engine::ui::GComponent {
 public:
  // Builds the "Tips" child; throws when "Common" is not loaded.
  void Build();
  engine::ui::GComponent* tips() const { return view.get(); }
  engine::Handle<engine::ui::GComponent> view;
};

class INoticeManager {
 public:
  virtual ~INoticeManager() = default;
  virtual void ShowPrompt(int type, const std::any& data, float time, engine::ui::Color color, int animationType) = 0;
  virtual void ShowPrompt(const std::string& message, engine::ui::Vec2 localOffset, engine::ui::Color textColor,
                          engine::ui::Vec2 ownerPosition, int fontSize) = 0;
  virtual void ShowPrompt(const std::string& message) = 0;
};

class FGUINoticeManager : public INoticeManager {
 public:
  void ShowPrompt(int type, const std::any& data, float time, engine::ui::Color color, int animationType) override;
  // ownerPosition is taken as a screen point (pixels, y upwards) of the main camera.
  void ShowPrompt(const std::string& message, engine::ui::Vec2 localOffset, engine::ui::Color textColor,
                  engine::ui::Vec2 ownerPosition, int fontSize) override;
  void ShowPrompt(const std::string& message) override;

  // Finished prompt views kept for reuse (the current context's).
  static std::vector<engine::Handle<PromptView>>& objPool();
  // The nine screen cells (x, y, w, h), built on the first typed prompt.
  std::vector<std::array<float, 4>> list;
  // Screen size used to map scene points (pixels).
  static constexpr float screenWidth = 1280, screenHeight = 720;
  // Ends a prompt: off its parent and into the pool.
  static void EndPrompt(PromptView* view);

 private:
  PromptView* Take();
  void Play(PromptView* view, const std::string& message, int fontSize, engine::ui::Color color,
            engine::ui::Vec2 at);
};

// Moves a prompt 300 up at a fixed speed per frame, then ends it.
class PromptAnimation : public engine::Component {
 public:
  // Starts from the owner's position; `time` (seconds) sets the speed,
  // 200 / time / 60 per frame. A non-positive time arrives at once.
  void Start(float time);
  using engine::Component::Start;  // the engine's first-frame hook, unused here
  void Update() override;

  engine::Handle<PromptView> owner;
  engine::ui::Vec2 startPos, endPos, speed;
  bool playing = false;

 private:
  void Arrive();
};

// The prompt manager of the current context (an FGUINoticeManager until one is set).
struct NoticeManager {
  static void ShowPrompt(const std::string& message) { impl().ShowPrompt(message); }
  static void ShowPrompt(const std::string& data, float time) {
    impl().ShowPrompt(1, data, time, engine::ui::Color{1, 1, 1, 1}, 0);
  }
  static void ShowPrompt(int type, const std::any& data, float time, engine::ui::Color color, int animationType) {
    impl().ShowPrompt(type, data, time, color, animationType);
  }
  static void ShowPrompt(const std::string& message, engine::ui::Vec2 localOffset, engine::ui::Color textColor,
                         engine::ui::Vec2 ownerPosition, int fontSize) {
    impl().ShowPrompt(message, localOffset, textColor, ownerPosition, fontSize);
  }
  static INoticeManager& impl();
  static void SetImpl(std::unique_ptr<INoticeManager> impl);
};

class ITooltip {
 public:
  virtual ~ITooltip() = default;
  virtual std::any tooltipData() const = 0;
};

class ITooltipManager {
 public:
  virtual ~ITooltipManager() = default;
  virtual void RegisterTooltipView(std::type_index dataType, std::type_index viewType) = 0;
  virtual void AddTooltip(ITooltip* tooltip) = 0;
  virtual void RemoveTooltip(ITooltip* tooltip) = 0;
};

// The current context's tooltip manager. None by default; calling without one
// throws std::logic_error.
struct TooltipManager {
  static void RegisterTooltipView(std::type_index dataType, std::type_index viewType);
  static void AddTooltip(ITooltip* tooltip);
  static void RemoveTooltip(ITooltip* tooltip);
  static void SetInstance(std::unique_ptr<ITooltipManager> instance);
};

// A view shown while a data object is dragged.
class IFGUIDragDropView {
 public:
  virtual ~IFGUIDragDropView() = default;
  virtual void UpdateData(const std::any& data) = 0;
};

// Drags a view that stands for a data object and delivers the data
// ("onDrop", EventContext::data holds a DropData) to the first object under
// the touch, from the deepest upwards, that listens for "onDrop".
class FGUIDragDropManager {
 public:
  struct DropData {
    std::any data;
    engine::Handle<engine::ui::GObject> source;
  };
  using ViewFactory = std::function<engine::ui::GComponent*()>;

  // The current context's manager.
  static FGUIDragDropManager& inst();

  // Registers the view class of a data class; throws std::invalid_argument
  // for a class registered twice. The factory makes a toolkit component that
  // implements IFGUIDragDropView.
  void RegisterClass(std::type_index type, ViewFactory viewFactory);
  template <class Data, class View>
  void RegisterClass() {
    RegisterClass(typeid(Data), [] { return engine::ui::NewObject<View>("dragAgent"); });
  }
  // Throws std::invalid_argument ("未注册的类型：" + class) for an unregistered class.
  void StartDrag(engine::ui::GObject* source, const std::any& sourceData, int touchPointID);
  void Cancel();
  engine::ui::GComponent* dragAgent() const { return _agent.get(); }
  bool dragging() const;

 private:
  void __dragEnd(engine::ui::EventContext& ctx);
  std::map<std::type_index, ViewFactory> ViewClassMap;
  std::map<std::type_index, engine::Handle<engine::ui::GComponent>> ViewInstanceMap;
  engine::Handle<engine::ui::GComponent> _agent;
  std::any _sourceData;
  engine::Handle<engine::ui::GObject> _source;
};
