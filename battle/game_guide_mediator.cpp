/*
 * Drives the tutorial as a chain of table rows, with one coroutine per step. StartExcute enters
 * the chain at a given id and GuideEvent moves it on by one; both end in RunStepNow, which stops
 * the old step, resets the shared target and signal, and starts RunStep. That routine waits on the
 * empty page until the row's conditions hold, then SetGuideUI shows the step and the routine ends.
 * From there a tap on the dialog or on the target calls GuideEvent for the next id. A saved id of
 * 888 makes both entries show the empty page instead.
 */
#include "battle/game_guide_mediator.h"

#include <optional>
#include <utility>

#include "engine/log.h"
#include "engine/tween/tween.h"
#include "engine/world.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/startup/main.h"
#include "framework/time/pause_game_manager.h"
#include "framework/ui/graph_host.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "profile/save_manager.h"
#include "ui_packages/GameGuide.h"

namespace {

using engine::ui::GObject;
using engine::ui::Vec2;
using R = GlobalEventRegistry;

// Together with `this` it identifies the overlay's own click listener, so that it can be removed
// without touching the target's other listeners.
constexpr const char* kTapHook = "OnClickGuideBtn";

enum Page { kEmpty = 0, kDialog = 1, kSpotlight = 2 };

struct ViewKey {
  std::string_view id;
  const FGUIKey* key;
};
// Maps the view ids used in the rows to screen keys. Pointers are stored, not copies, so the table
// does not depend on the keys being initialised before it.
const ViewKey kViews[] = {
    {"hall", &UINames::HALL_UI},
    {"bottom", &UINames::BOTTOMMENU_UI},
    {"ready", &UINames::READYBATTLE_UI},
    {"battle", &UINames::BATTLE_UI},
    {"mission", &UINames::MISSION_UI},
    {"getReward", &UINames::GETREWARD_UI},
    {"weapon", &UINames::WEAPON_UI},
    {"equipInfo", &UINames::EQUIPINFO_UI},
    {"weaponInfo", &UINames::WEAPONINFO_UI},
    {"upgradeInfo", &UINames::UPGRADEINFO_UI},
};

// Moves an object to `to` (and resizes it to `size` when given) over real
// seconds, so that it also runs while game time stands still; a later tween
// of the object replaces an earlier one.
void TweenTo(GObject* o, Vec2 to, float seconds, std::optional<Vec2> size = std::nullopt) {
  if (!o) return;
  // The old tween goes before the start values are read; two running tweens would write different
  // positions in the same frame.
  engine::tween::Tweens::Kill(o);
  const Vec2 from = o->xy();
  const Vec2 fromSize{o->width(), o->height()};
  engine::Handle<GObject> h(o);
  auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
  // Drives t from 0 to 1 and blends from the captured start: from x 100 to 300, t 0.25 gives 150.
  // The handle makes the callback do nothing once the object is gone.
  engine::tween::FloatFrom(0, 1, seconds, [h, from, to, fromSize, size, lerp](float t) {
    GObject* g = h.get();
    if (!g) return;
    g->SetXY(lerp(from.x, to.x, t), lerp(from.y, to.y, t));
    if (size) g->SetSize(lerp(fromSize.x, size->x, t), lerp(fromSize.y, size->y, t));
  }, o)->SetUpdate(true);
}

// Visible, its scene object active, and able to take the tap.
bool Shown(const GObject* o) {
  // The checks run from left to right, so a null or disposed object is not asked for anything
  // further.
  return o && !o->isDisposed() && o->visible() && o->displayObject() && o->displayObject()->activeSelf() &&
         o->enabledInTree();
}

// Stage point of the target's centre.
Vec2 Centre(const GObject& t) { return t.LocalToGlobal({t.width() / 2, t.height() / 2}); }

SaveManager& Save() { return SaveManager::Instance(); }

// Game time runs again, unless the nested pause (a pause screen) holds it.
void ResumeTime() {
  if (PauseGameManager::Instance().pauseCount() == 0) engine::Time::SetTimeScale(1);
}

}  // namespace

GameGuide::UI_GameGuide* GameGuideMediator::view() const {
  if (!m_view) m_view = dynamic_cast<GameGuide::UI_GameGuide*>(GUIMediator::view());
  return m_view;
}

const FGUIKey* GameGuideMediator::GetUIKey(std::string_view viewId) {
  for (const auto& v : kViews)
    if (v.id == viewId) return v.key;
  return nullptr;
}

FGUIMediator* GameGuideMediator::GetMediator(std::string_view viewId) {
  const FGUIKey* key = GetUIKey(viewId);
  return key ? GUIManager::GetMediator(*key) : nullptr;
}

// ---- frame ---------------------------------------------------------------------

void GameGuideMediator::OnInit() {
  // Compares the screen's width with a 720 x 1280 layout fitted by height. 1080 x 2400 gives 1080
  // / 1.875 = 576 and 576 / 720 = 0.8; 1080 x 1920 gives 1. Values below 1 mean a narrower screen.
  if (auto* root = engine::ui::GRoot::inst(); root && root->height() > 0)
    scale = (root->width() / (root->height() / 1280.0f)) / 720.0f;
  saveGuideId = excuteGuideId = Save().GetGuideId();
  if (auto* v = view()) {
    // Touches pass through wherever the overlay shows nothing: the empty
    // page blocks no screen, and the spotlight's hole lets the tap reach
    // its target. The dialog's background takes every touch of its page.
    v->SetOpaque(false);
    v->m_guideRoot->SetOpaque(false);
    v->m_guideRoot->m_window->SetTouchable(false);
    v->m_handCom->SetTouchable(false);
    v->m_effect->SetTouchable(false);
    v->m_dialogBgBtn->SetXY(0, 0);
    v->m_dialogBgBtn->SetSize(v->width(), v->height());
    ShowPage(kEmpty);
    engine::Handle<GameGuideMediator> self(this);
    // The effect may arrive later than this call, hence the handle instead of `this` in the
    // callback.
    m_effectLoad = HostAddressedObject(v->m_effect.get(), kEffectAddress, [self](engine::Object* o) {
      if (self) self->m_effectObject = engine::Handle<engine::Object>(o);
    });
  }
}

void GameGuideMediator::OnShow() {
  ReSize();
  AddListener();
  saveGuideId = Save().GetGuideId();
  // With this debug flag the saved step is left as it is and no step starts.
  if (Main* main = Main::instance(); main && main->BeDebugHideGuide) {
    ShowPage(kEmpty);
    return;
  }
  StartExcute(saveGuideId);
}

void GameGuideMediator::OnHide() {
  m_subscriptions.Clear();
}

void GameGuideMediator::ReSize() {
  auto* v = view();
  if (!v) return;
  // Narrow screens shrink the dialog; wide ones leave it at full size.
  const float s = scale < 1 ? scale : 1;
  v->m_dialogCom->SetScale(s, s);
}

void GameGuideMediator::AddListener() {
  if (auto* v = view()) v->m_skipBtn->onClick.Set([this](engine::ui::EventContext&) { OnClickSkipBtn(); });
  // Showing the overlay again must not subscribe twice; OnHide empties the set.
  if (!m_subscriptions.empty()) return;
  m_subscriptions += R::Subscribe(EventText::UIWaitEvent, EventOwner(this), MethodTag("UIWaitEvent"),
                                  [this](int id) { UIWaitEvent(id); });
  m_subscriptions +=
      R::Subscribe(EventText::ReStartGuide, EventOwner(this), MethodTag("ReStartGuide"), [this] { ReStartGuide(); });
}

// Sets each part's visibility along with the page. On the empty page all of them are hidden, which
// lets touches through while a step waits.
void GameGuideMediator::ShowPage(int page) {
  auto* v = view();
  if (!v) return;
  v->m_c1->SetSelectedIndex(page);
  v->m_dialogBgBtn->SetVisible(page == kDialog);
  v->m_dialogCom->SetVisible(page == kDialog);
  v->m_guideRoot->SetVisible(page == kSpotlight);
  v->m_handCom->SetVisible(page == kSpotlight);
  v->m_effect->SetVisible(page == kSpotlight);
}

// ---- the chain -------------------------------------------------------------------

bool GameGuideMediator::GrenadeStepDone() const {
  // Step 36 is over as soon as the save records a thrown grenade, even if its signal or target has
  // not come. It is therefore tested on entry, during the signal wait and after it.
  return excuteGuideId == kGrenadeStep && Save().GetGuideThrowGrend() == 1;
}

// Also called from inside the step routine, which has to return straight afterwards because
// StopSteps has just stopped it.
void GameGuideMediator::Finish() {
  StopSteps();
  Save().SetGuideId(kFinished);
  ShowPage(kEmpty);
}

void GameGuideMediator::StartExcute(std::int32_t id) {
  if (id == kFinished || Save().GetGuideId() == kFinished) {
    ShowPage(kEmpty);
    return;
  }
  // Any id is taken here, without the order check of GuideEvent, so a restart can go back.
  excuteGuideId = id;
  if (GrenadeStepDone()) {
    Finish();
    return;
  }
  RunStepNow(id);
}

void GameGuideMediator::GuideEvent(std::int32_t id) {
  if (id == kFinished || Save().GetGuideId() == kFinished) {
    ShowPage(kEmpty);
    return;
  }
  // While step 5 runs, only 6 gets through. A second tap on the same dialog asks for 6 again when
  // 7 is due and is dropped.
  if (id != excuteGuideId + 1) return;
  excuteGuideId = id;
  if (GrenadeStepDone()) {
    Finish();
    StartExcute(kFinished);
    return;
  }
  RunStepNow(id);
}

void GameGuideMediator::UIWaitEvent(std::int32_t id) {
  // A signal for another step is lost, and RunStepNow clears the flag, so one sent before its step
  // starts does not count.
  if (id == excuteGuideId) uiWaitEvent = true;
}

void GameGuideMediator::ReStartGuide() {
  if (excuteGuideId != kRestartStep) return;
  StopSteps();
  StartExcute(1);
}

void GameGuideMediator::StopSteps() {
  if (m_step) StopRoutine(m_step);
  m_step = {};
  // The hook has to come off while guideBtn still names the target; otherwise a later tap on that
  // button would still reach the overlay.
  if (GObject* target = guideBtn.get()) target->onClick.Remove(this, kTapHook);
}

void GameGuideMediator::RunStepNow(std::int32_t id) {
  // StopSteps needs the old guideBtn, so the reset follows it. The new routine starts last, with
  // no target and no signal left over.
  StopSteps();
  guideBtn = {};
  uiWaitEvent = false;
  m_step = StartRoutine(RunStep(id));
}

// Walks from the screen's view along viewPath to btnName, skipping empty parts; with both empty
// the view itself is the target. A closed screen, a missing child or a node that is no component
// gives null, and the caller tries again next frame.
GObject* GameGuideMediator::FindTarget(const GuideStepInfo& row) const {
  FGUIMediator* screen = GetMediator(row.viewId);
  GObject* node = screen ? screen->view() : nullptr;
  if (node && !row.viewPath.empty()) {
    auto* com = node->asCom();
    node = com ? com->GetChildByPath(row.viewPath) : nullptr;
  }
  if (node && !row.btnName.empty()) {
    auto* com = node->asCom();
    node = com ? com->GetChild(row.btnName) : nullptr;
  }
  return node;
}

engine::Routine GameGuideMediator::RunStep(std::int32_t id) {
  // The local pointer keeps the row alive across the waits, whatever excuteData is set to
  // meanwhile.
  auto row = Dict::DictManager::Get<GuideStepInfo>(id);
  excuteData = row;
  if (!row) {
    // The chain ends where its rows end.
    engine::Log::Warning("tutorial: no step " + std::to_string(id) + "; the overlay stays empty");
    ShowPage(kEmpty);
    co_return;
  }
  const FGUIKey* key = GetUIKey(row->viewId);
  // Each wait shows the empty page first, so a waiting step does not block the screen the player
  // has to use.
  auto waitFrame = [this] {
    ShowPage(kEmpty);
    return engine::WaitEndOfFrame{};
  };
  while (!key || !GUIManager::GetMediator(*key) || !GUIManager::isOpen(*key)) co_await waitFrame();
  if (row->needWaitEvent == 1) {
    while (!uiWaitEvent) {
      // Looked at on each frame, since the grenade can be thrown while the step is still waiting
      // for its signal.
      if (GrenadeStepDone()) {
        Finish();
        StartExcute(kFinished);
        co_return;
      }
      co_await waitFrame();
    }
  }
  if (GrenadeStepDone()) {
    Finish();
    StartExcute(kFinished);
    co_return;
  }
  if (row->beDialog == 0) {
    // The search repeats every frame, but a missing target is logged once per step.
    bool warned = false;
    for (;;) {
      // A target that went away (a re-created screen, a recycled cell) is looked up anew.
      if (!guideBtn || guideBtn->isDisposed()) guideBtn = engine::Handle<GObject>(FindTarget(*row));
      if (Shown(guideBtn.get())) break;
      if (!guideBtn && !warned) {
        warned = true;
        engine::Log::Warning("tutorial step " + std::to_string(id) + ": no component '" + row->viewPath + "/" +
                             row->btnName + "' on '" + row->viewId + "' yet");
      }
      co_await waitFrame();
    }
  }
  // Sent before the step is displayed. A registry error is logged and the step still appears, so a
  // bad event name in a row does not stop the chain.
  if (!row->sendEvent.empty()) {
    try {
      R::Send(row->sendEvent);
    } catch (const EventRegistryError& e) {
      engine::Log::Error("tutorial step " + std::to_string(id) + ": " + e.what());
    }
  }
  // The save follows the display. What is stored is the row's savaId, not its id, so the next
  // start may resume at a different step from the one shown.
  SetGuideUI(*row);
  // Stored only when it changes (a new player's 1 is the default already).
  if (Save().GetGuideId() != row->savaId) Save().SetGuideId(row->savaId);
}

// ---- showing -------------------------------------------------------------------

void GameGuideMediator::SetGuideUI(const GuideStepInfo& row) {
  auto* v = view();
  if (!v) return;
  // Each shown step settles game time anew: a row without bePause starts it again even if the row
  // before had stopped it.
  m_paused = row.bePause == 1;
  if (m_paused)
    engine::Time::SetTimeScale(0);
  else
    ResumeTime();
  if (row.beDialog != 0) {
    ShowPage(kDialog);
    auto* dialog = v->m_dialogCom.get();
    if (dialog->m_t0) dialog->m_t0->Play();
    dialog->m_content->SetText(row.dialogContent);
    // Copied because the click handler outlives this call and must not refer to the row.
    const std::int32_t id = row.id;
    auto next = [this, id](engine::ui::EventContext&) {
      // Time is given back before the next step is requested, as that step may stop it again; the
      // other order could undo its pause.
      m_paused = false;
      ResumeTime();
      GuideEvent(id + 1);
      // Leaving step 5 also announces the hand, after step 6 has been requested.
      if (id == kHandStep) R::Send(EventText::ShowGuideHand);
    };
    dialog->m_nextBtn->onClick.Set(next);
    v->m_dialogBgBtn->onClick.Set(next);
    return;
  }
  ShowPage(kSpotlight);
  if (GObject* target = guideBtn.get()) Spotlight(target, row);
}

// Lays the window over the target and moves glow and hand to it. Positions are converted to stage
// points because the target lives in another screen's tree.
void GameGuideMediator::Spotlight(GObject* target, const GuideStepInfo& row) {
  auto* v = view();
  GObject* window = v->m_guideRoot->m_window.get();
  const Vec2 pivot = target->pivot();
  window->SetPivot(pivot.x, pivot.y, target->pivotAsAnchor());
  // The window covers the target: with an anchoring pivot its position is
  // that of the target's pivot, else that of its top-left corner.
  const Vec2 at = target->pivotAsAnchor()
                      ? target->LocalToGlobal({pivot.x * target->width(), pivot.y * target->height()})
                      : target->LocalToGlobal({0, 0});
  TweenTo(window, at, kMoveSeconds, Vec2{target->width(), target->height()});
  if (auto* graph = window->asGraph())
    graph->DrawRoundRect(target->width(), target->height(), engine::ui::Color{}, 4, 4, 4, 4);
  const Vec2 p = Centre(*target);
  TweenTo(v->m_effect.get(), p, kMoveSeconds);
  // The hand points at the middle of the top edge: a target 80 high centred at y 400 puts it at
  // 360.
  TweenTo(v->m_handCom.get(), {p.x, p.y - target->height() / 2}, kMoveSeconds);
  // Added beside the target's own listeners, not in place of them, so the tap still does what the
  // button normally does.
  target->onClick.Add(this, kTapHook, [this](engine::ui::EventContext& c) { OnClickGuideBtn(c); });
  const float s = row.needScale == 1 && scale < 1 ? scale : 1;
  window->SetScale(s, s);
}

void GameGuideMediator::OnClickGuideBtn(engine::ui::EventContext& context) {
  // Removed at once, so one spotlight moves the chain on by one step at most.
  if (GObject* clicked = context.sender) clicked->onClick.Remove(this, kTapHook);
  if (!excuteData) return;
  // A paused spotlight gives game time back on the tap, so that a step that
  // waits for the battle does not wait with time stopped.
  if (m_paused) ResumeTime();
  // Cleared before GuideEvent, because showing the next step may set it again.
  m_paused = false;
  GuideEvent(excuteData->id + 1);
}

// Stopping the routine first keeps a waiting step from appearing after the skip. The saved 888
// then turns later StartExcute and GuideEvent calls into an empty page.
void GameGuideMediator::OnClickSkipBtn() {
  StopSteps();
  m_paused = false;
  ResumeTime();
  Save().SetGuideId(kFinished);
  ShowPage(kEmpty);
  if (GUIManager::isOpen(UINames::HALL_UI)) R::Send(EventText::AutoPopValuePackage);
}

std::unique_ptr<GameGuideMediator::Tap> GameGuideMediator::Pending() const {
  auto* v = view();
  // While the routine still runs nothing is on display, and a row whose id differs from the
  // current step is stale.
  if (!v || !excuteData || m_step.running() || excuteData->id != excuteGuideId) return nullptr;
  auto tap = std::make_unique<Tap>();
  tap->step = excuteGuideId;
  tap->info = excuteData;
  const int page = v->m_c1->selectedIndex();
  if (page == kDialog) {
    tap->dialog = true;
    tap->target = v->m_dialogCom->m_nextBtn.get();
  } else if (page == kSpotlight && guideBtn && guideBtn->onClick.count() > 0) {
    tap->target = guideBtn.get();
  } else {
    return nullptr;
  }
  tap->point = Centre(*tap->target);
  return tap;
}

std::unique_ptr<GameGuideMediator::Tap> GameGuideMediator::PendingTap() {
  // A null mediator passes through the cast as null, so a closed overlay needs no check of its
  // own.
  auto* overlay = dynamic_cast<GameGuideMediator*>(GUIManager::GetMediator(UINames::GUIDE_UI));
  return overlay ? overlay->Pending() : nullptr;
}
