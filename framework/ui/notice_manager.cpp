/*
 * Shows short floating messages on the tips layer and carries data objects dragged across the UI.
 * A message prompt takes a view from the pool or builds one, fills and places it, and returns it
 * to the pool when its transition ends. A drag looks up the view registered for the data's class,
 * moves it with the touch and hands the data to a listener under the point of release. Pool and
 * managers live in slots of the current context, so prompts need its tips layer and drags need
 * their classes registered there.
 */
#include "framework/ui/notice_manager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/context.h"
#include "framework/ui/layer_manager.h"
#include "framework/ui/ui_key.h"
#include "ui_packages/Common.h"

using engine::ui::Color;
using engine::ui::GRoot;
using engine::ui::Vec2;

// --- prompts --------------------------------------------------------------------

void PromptView::Build() {
  Common::UI_Tips* tips = Common::UI_Tips::CreateInstance();
  if (!tips) throw std::runtime_error("prompt: package Common with item Tips is not loaded");
  AddChild(tips);
  view = engine::Handle<engine::ui::GComponent>(tips);
}

namespace {
struct PromptPool {
  std::vector<engine::Handle<PromptView>> views;
};
}  // namespace

std::vector<engine::Handle<PromptView>>& FGUINoticeManager::objPool() { return engine::Slot<PromptPool>().views; }

PromptView* FGUINoticeManager::Take() {
  auto& pool = objPool();
  // Pooled handles do not keep their views alive, so entries whose view is gone are dropped until
  // a live one turns up.
  while (!pool.empty()) {
    auto h = pool.front();
    pool.erase(pool.begin());
    if (PromptView* v = h.get()) return v;
  }
  auto* v = engine::ui::NewObject<PromptView>("PromptView");
  v->SetOpaque(false);
  try {
    v->Build();
  } catch (...) {
    // The new view is in neither the pool nor a layer yet, so it is disposed here before the error
    // goes on to the caller.
    v->Dispose();
    throw;
  }
  return v;
}

namespace {
void AddToTips(engine::ui::GObject* v) {
  ILayer* layer = LayerManager::GetLayer(LayerIDS::tips);
  if (!layer) throw std::runtime_error("不存在：" + LayerIDS::tips + "层");
  layer->addChildToLayer(v);
}
}  // namespace

void FGUINoticeManager::Play(PromptView* view, const std::string& message, int fontSize, Color color, Vec2 at) {
  auto* tips = dynamic_cast<Common::UI_Tips*>(view->tips());
  if (!tips) throw std::runtime_error("prompt: the Tips view is not a UI_Tips");
  if (auto* title = tips->m_title.get()) {
    title->SetText(message);
    title->fontSize = fontSize;
    title->color = color;
  }
  // Moves the Tips child inside the prompt, not the prompt view itself.
  tips->SetXY(at.x, at.y);
  AddToTips(view);
  // The view may be gone when the transition ends. A handle then yields null, which EndPrompt
  // ignores.
  engine::Handle<PromptView> self(view);
  if (auto* t = tips->m_t0.get()) t->Play([self] { EndPrompt(self.get()); });
}

void FGUINoticeManager::EndPrompt(PromptView* view) {
  if (!view) return;
  view->RemoveFromParent();
  // Once only: a view pooled twice would be handed to two prompts at once.
  engine::Handle<PromptView> h(view);
  auto& pool = objPool();
  if (std::find(pool.begin(), pool.end(), h) == pool.end()) pool.push_back(h);
}

void PromptAnimation::Start(float time) {
  PromptView* o = owner.get();
  if (!o) return;
  startPos = o->xy();
  // y grows downwards in the toolkit, so subtracting moves the prompt up.
  endPos = {startPos.x, startPos.y - 300};
  playing = true;
  // Written as a negation so that a NaN time also arrives at once instead of reaching the division
  // below.
  if (!(time > 0)) {
    speed = {0, 0};
    o->SetXY(endPos.x, endPos.y);
    Arrive();
    return;
  }
  float dx = endPos.x - startPos.x, dy = endPos.y - startPos.y;
  float len = std::sqrt(dx * dx + dy * dy);
  // The step is fixed per Update, not scaled by frame time. A time of 1 gives 200 / 1 / 60 = 3.33
  // per frame, so the 300 units take 90 updates, or 1.5 seconds at 60 frames a second.
  float perFrame = 200.0f / time / 60.0f;
  speed = {dx / len * perFrame, dy / len * perFrame};
}

void PromptAnimation::Update() {
  if (!playing) return;
  PromptView* o = owner.get();
  if (!o) {
    playing = false;
    return;
  }
  o->SetXY(o->x() + speed.x, o->y() + speed.y);
  float dx = endPos.x - o->x(), dy = endPos.y - o->y();
  // Within 1 of the end, or past it: a step longer than 2 may jump over the
  // 1-wide window and would otherwise fly on for ever.
  if (dx * speed.x + dy * speed.y < 0) {
    // A negative dot product means the end now lies behind the direction of travel. With time 0.15
    // the step is 22.2: after 13 steps 11.1 remain, the 14th overshoots by 11.1, and the prompt is
    // set back to the exact end.
    o->SetXY(endPos.x, endPos.y);
    Arrive();
  } else if (std::sqrt(dx * dx + dy * dy) <= 1) {
    Arrive();
  }
}

void PromptAnimation::Arrive() {
  playing = false;
  FGUINoticeManager::EndPrompt(owner.get());
}

void FGUINoticeManager::ShowPrompt(const std::string& message) {
  PromptView* v = Take();
  Play(v, message, 30, Color{1, 0.92156863f, 0.015686275f, 1}, {GRoot::inst()->width() * 0.5f, 400});
}

void FGUINoticeManager::ShowPrompt(const std::string& message, Vec2 localOffset, Color textColor, Vec2 ownerPosition,
                                   int fontSize) {
  PromptView* v = Take();
  GRoot* root = GRoot::inst();
  float sx = ownerPosition.x + localOffset.x, sy = ownerPosition.y + localOffset.y;
  // Scales from the fixed 1280 x 720 screen to the root and flips y, which grows upwards in the
  // input. On a 1920 x 1080 root the point (640, 180) becomes (960, 1080 - 270) = (960, 810).
  Vec2 at{sx * root->width() / screenWidth, root->height() - sy * root->height() / screenHeight};
  // A font size of -1 stands for the default of 18.
  Play(v, message, fontSize == -1 ? 18 : fontSize, textColor, at);
}

void FGUINoticeManager::ShowPrompt(int type, const std::any&, float, Color, int) {
  GRoot* root = GRoot::inst();
  if (list.empty()) {
    // The cells run row by row from the top left, so type 5 is row 1, column 2. On a 1200 x 900
    // root that cell is (800, 300, 400, 300) with its centre at (1000, 450). They are built once,
    // from the root's size at that moment.
    float w = root->width(), h = root->height();
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) list.push_back({c * w / 3, r * h / 3, w / 3, h / 3});
  }
  PromptView* v = Take();
  if (type >= 0 && type <= 8) {
    const auto& cell = list[size_t(type)];
    v->SetXY(cell[0] + cell[2] / 2, cell[1] + cell[3] / 2);
  } else {
    Vec2 t = root->touchPosition();
    v->SetXY(t.x - v->width() / 2, t.y - v->height() / 2);
  }
  AddToTips(v);
}

namespace {
struct Installed {
  std::unique_ptr<INoticeManager> notices;
  std::unique_ptr<ITooltipManager> tooltips;
  std::unique_ptr<FGUIDragDropManager> dragDrop;
};
Installed& Managers() { return engine::Slot<Installed>(); }
std::unique_ptr<INoticeManager>& NImpl() { return Managers().notices; }
std::unique_ptr<ITooltipManager>& TImpl() { return Managers().tooltips; }
ITooltipManager& Tooltips() {
  // Notices and drag and drop fall back to a default manager; tooltips have none, so SetInstance
  // must come first.
  if (!TImpl()) throw std::logic_error("TooltipManager: no implementation set");
  return *TImpl();
}
std::unique_ptr<FGUIDragDropManager>& DImpl() { return Managers().dragDrop; }
}  // namespace

INoticeManager& NoticeManager::impl() {
  if (!NImpl()) NImpl() = std::make_unique<FGUINoticeManager>();
  return *NImpl();
}
void NoticeManager::SetImpl(std::unique_ptr<INoticeManager> i) { NImpl() = std::move(i); }

void TooltipManager::RegisterTooltipView(std::type_index d, std::type_index v) { Tooltips().RegisterTooltipView(d, v); }
void TooltipManager::AddTooltip(ITooltip* t) { Tooltips().AddTooltip(t); }
void TooltipManager::RemoveTooltip(ITooltip* t) { Tooltips().RemoveTooltip(t); }
void TooltipManager::SetInstance(std::unique_ptr<ITooltipManager> i) { TImpl() = std::move(i); }

// --- drag and drop --------------------------------------------------------------

FGUIDragDropManager& FGUIDragDropManager::inst() {
  if (!DImpl()) DImpl() = std::make_unique<FGUIDragDropManager>();
  return *DImpl();
}

void FGUIDragDropManager::RegisterClass(std::type_index type, ViewFactory viewFactory) {
  if (ViewClassMap.count(type)) throw std::invalid_argument(std::string("重复注册：") + type.name());
  ViewClassMap[type] = std::move(viewFactory);
}

bool FGUIDragDropManager::dragging() const {
  auto* a = _agent.get();
  // The agent stays in _agent after a drag, so having a parent is what marks a drag in progress.
  return a && a->parent() != nullptr;
}

void FGUIDragDropManager::StartDrag(engine::ui::GObject* source, const std::any& sourceData, int touchPointID) {
  // The class is that of the value held in the any. It is checked before the test for a running
  // drag, so an unregistered class throws even then.
  std::type_index type = sourceData.type();
  auto cls = ViewClassMap.find(type);
  if (cls == ViewClassMap.end()) throw std::invalid_argument(std::string("未注册的类型：") + type.name());
  // A drag in progress keeps its view and data.
  if (dragging()) return;
  engine::ui::GComponent* agent = nullptr;
  // One view per data class is kept and reused; the factory runs again only when that view no
  // longer exists.
  if (auto it = ViewInstanceMap.find(type); it != ViewInstanceMap.end()) agent = it->second.get();
  if (!agent) {
    agent = cls->second();
    ViewInstanceMap[type] = engine::Handle<engine::ui::GComponent>(agent);
  }
  auto* view = dynamic_cast<IFGUIDragDropView*>(agent);
  // Thrown before _agent and the source data change, so the state of the last drag stays as it
  // was.
  if (!view) throw std::invalid_argument("drag view is not an IFGUIDragDropView");
  view->UpdateData(sourceData);
  _agent = engine::Handle<engine::ui::GComponent>(agent);
  // Through the context's instance, as the agent outlives this drag.
  agent->onDragEnd.Set([](engine::ui::EventContext& ctx) { FGUIDragDropManager::inst().__dragEnd(ctx); });
  _sourceData = sourceData;
  _source = engine::Handle<engine::ui::GObject>(source);
  GRoot* root = GRoot::inst();
  root->AddChild(agent);
  // The agent is a child of the root, so the touch position is converted to the root's
  // coordinates.
  Vec2 at = root->GlobalToLocal(root->touchPosition(touchPointID));
  agent->SetXY(at.x, at.y);
  agent->SetTouchable(false);
  agent->StartDrag(touchPointID);
}

void FGUIDragDropManager::__dragEnd(engine::ui::EventContext& ctx) {
  engine::ui::GComponent* agent = _agent.get();
  // An end event that arrives when the agent is already off the root, as after Cancel, is ignored.
  if (!agent || !agent->parent()) return;
  GRoot* root = GRoot::inst();
  root->RemoveChild(agent);
  agent->onDragEnd.Clear();
  // The data leaves the members before the event goes out, so an onDrop handler can start a new
  // drag without this one clearing its data afterwards.
  DropData drop{std::move(_sourceData), _source};
  _sourceData.reset();
  _source.reset();
  for (engine::ui::GObject* o = root->ObjectUnderPoint(ctx.position, agent); o; o = o->parent()) {
    if (!o->hasEventListeners("onDrop")) continue;
    o->DispatchEvent("onDrop", drop);
    // Only the nearest listener gets the drop. If the walk reaches the top without finding one,
    // the data is discarded.
    return;
  }
}

void FGUIDragDropManager::Cancel() {
  engine::ui::GComponent* agent = _agent.get();
  // Between drags the agent has no parent, so a call then does nothing.
  if (!agent || !agent->parent()) return;
  agent->StopDrag();
  GRoot::inst()->RemoveChild(agent);
  _sourceData.reset();
}
