/*
 * Drives the canvas menus of the menu scene. One shared state records the current menu, the
 * previous one and the sub-menus built so far, and the static methods of MainFunc move between
 * them. The first function button to start finds the scene objects and picks the opening menu.
 * Later moves go through ChangeMenu, which gets the canvas from MainSceneControl, and SetCurrent,
 * which swaps it in with or without a slide. A back press travels as an event addressed to the
 * open canvas. The remaining components fill the main menu's panels from player and save data and
 * report tutorial steps by event.
 */
#include "screens/lobby/older_menus.h"

#include <algorithm>

#include "battle/older_guide.h"
#include "combat/weapons/weapon_data_manager.h"
#include "combat/weapons/weapon_ids.h"
#include "config/config_manager.h"
#include "config/function_switch.h"
#include "engine/application.h"
#include "engine/canvas_find.h"
#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/tween/tween.h"
#include "engine/world.h"
#include "framework/core/development_build.h"
#include "framework/audio/audio_music_manager.h"
#include "engine/logger.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "meta/buy_manager.h"
#include "meta/energy_mgr.h"
#include "meta/mission_manager.h"
#include "meta/pop_ui_manager.h"
#include "meta/vip_manage.h"
#include "profile/archive_data.h"
#include "profile/equip_ui_data.h"
#include "profile/player_data_manager.h"
#include "profile/player_detail.h"
#include "profile/save_manager.h"
#include "screens/lobby/animation_position.h"
#include "screens/lobby/bottom_menu_mediator.h"
#include "screens/lobby/level_map.h"
#include "screens/lobby/older_missions.h"
#include "screens/lobby/older_shop.h"

namespace {
using engine::canvas::SetText;

using Pop = meta::PresentBoards::EN_PopType;

// Step codes carried by GUIDE_START and GUIDE_FINISH. The senders here do not test whether the
// tutorial is switched on, so the events go out either way.
constexpr int kGuideMenuStart = 18, kGuideBack = 29, kGuideWeapon = 35, kGuideEquip = 37, kGuideMission = 54,
              kGuideShop = 30, kGuideBattle = 5, kGuideBoardShown = 40, kGuideBoardClosed = 33,
              kGuideAfterBoard = 41, kGuideLevelMap = 17;
// Number of star objects under "starPanel", named star_1 to star_6.
constexpr int kStars = 6;
// Row of the "language" table that holds the text on the cover of an empty weapon slot.
constexpr int kCoverWordRow = 64;

// Index of a kind in OlderMenuState::menus. Count is the size of that array, so it must be turned
// away before this is used as an index, as Instantiate does.
int K(MenuKind k) { return static_cast<int>(k); }

// Accepts null, so the result of a search can be passed straight in and an object the scene lacks
// is skipped.
void Show(engine::Object* o, bool on) {
  if (o) o->SetActive(on);
}

// A class with its own Click method hides this one and has to write ::Click.
void Click() { AudioMusicManager::PlayEffectByID("UI_button"); }

// Does nothing when the object or its Button is missing. The callback is stored without an owner,
// so a lambda passed here should capture handles, not raw pointers to components that may be gone
// by the time of the press.
void OnClick(engine::Object* o, std::function<void()> fn) {
  if (auto* b = o ? o->GetComponent<engine::canvas::Button>() : nullptr) b->AddListener(std::move(fn));
}

// The form for a component's own method. BottomBtn has a member called OnClick that hides this
// name, which is why it calls it with a leading "::".
template <class T>
void OnClick(T* self, engine::Object* o, void (T::*method)()) {
  if (auto* b = o ? o->GetComponent<engine::canvas::Button>() : nullptr) b->AddListener(self, method);
}

// The older tutorial, while the build has it.
battle::GuideManager* Guide() {
  // Null means the tutorial is switched off, so callers test the result before asking about steps.
  return config::FunctionSwitch::Instance().m_isGuide ? &battle::GuideManager::Instance() : nullptr;
}

// The menus' slide, when the scene has one.
AnimationPosition* Transition() {
  // The slide component is looked for on the same object as MainSceneControl. With null,
  // SetCurrent switches menus at once.
  MainSceneControl* control = MainSceneControl::Instance();
  return control ? control->object()->GetComponent<AnimationPosition>() : nullptr;
}

}  // namespace

OlderMenuState& OlderMenuState::Get() { return engine::Slot<OlderMenuState>(); }

// ---------------------------------------------------------------- MainSceneControl

void MainSceneControl::Reflect(engine::Fields& f) {
  f.Field("shopTemplate", shopTemplate);
  f.Field("missionTemplate", missionTemplate);
  f.Field("rankTemplate", rankTemplate);
  f.Field("itemTemplate", itemTemplate);
  f.Field("equipTemplate", equipTemplate);
  f.Field("weaponTemplate", weaponTemplate);
  f.Field("roleTemplate", roleTemplate);
  f.Field("levelTemplate", levelTemplate);
  f.Field("menuCamera", menuCamera);
}

// A control that awakes later replaces the earlier one, so Instance answers the latest.
void MainSceneControl::Awake() { OlderMenuState::Get().control = engine::Handle<MainSceneControl>(this); }

MainSceneControl* MainSceneControl::Instance() { return OlderMenuState::Get().control.get(); }

const std::string& MainSceneControl::TemplateOf(MenuKind kind) const {
  switch (kind) {
    case MenuKind::Shop: return shopTemplate;
    case MenuKind::Mission: return missionTemplate;
    case MenuKind::Rank: return rankTemplate;
    case MenuKind::Item: return itemTemplate;
    case MenuKind::Equip: return equipTemplate;
    case MenuKind::Weapon: return weaponTemplate;
    case MenuKind::Role: return roleTemplate;
    // The level map is also the answer for a value without a case of its own, so a new kind needs
    // its own case or it will open the map.
    default: return levelTemplate;
  }
}

engine::Object* MainSceneControl::Instantiate(MenuKind kind) {
  if (kind == MenuKind::Count) return nullptr;
  auto& slot = OlderMenuState::Get().menus[K(kind)];
  // A canvas made earlier is returned with its active state untouched; showing it is the work of
  // SetCurrent.
  if (engine::Object* made = slot.get()) return made;
  engine::Object* canvas = engine::Resources::Instantiate(TemplateOf(kind));
  // On failure the slot stays empty, so the next request tries the template again.
  if (!canvas) {
    LogSystem::Logger::LogWarning("MainSceneControl: no sub-menu template " + TemplateOf(kind));
    return nullptr;
  }
  // A MenuCanvas already on the template is kept and only its camera is set; a second one is not
  // added.
  auto* c = canvas->GetComponent<MenuCanvas>();
  if (!c) c = canvas->AddComponent<MenuCanvas>();
  c->worldCamera = engine::Handle<engine::Object>(engine::Object::FindAnyByName(menuCamera));
  slot = engine::Handle<engine::Object>(canvas);
  return canvas;
}

// ---------------------------------------------------------------- MainFunc

void MainFunc::Start() {
  // Set before the early return below, so each button records its name and not just the starter.
  m_objName = object()->name();
  OlderMenuState& s = OlderMenuState::Get();
  // The first button of a menu scene starts the menu and holds its registration.
  if (s.starter.get()) return;
  s.starter = engine::Handle<MainFunc>(this);
  // Held by the starter alone. With one subscription per button, a single event would run the menu
  // change several times.
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::MAINUI_ANIM, EventOwner(this), "Anim",
                                                    [](EN_MODETYPE mode) { OnModeAnim(static_cast<std::int32_t>(mode)); });
  StartMenu();
}

// Fills the shared handles first, because the menu changes further down compare against mainMenu
// and switch playerUi.
void MainFunc::StartMenu() {
  OlderMenuState& s = OlderMenuState::Get();
  s.mainMenu = engine::Handle<engine::Object>(engine::Object::FindAnyByName("MainCanvas"));
  // The main menu counts as current from the start, so the first change treats it as the menu
  // being left and keeps it underneath.
  s.currentMenu = s.mainMenu;
  s.imageSelect = engine::Handle<engine::Object>(engine::Object::FindAnyByName("btn_select"));
  s.gunUi = engine::Handle<engine::Object>(engine::Object::FindAnyByName("GunCamera"));
  s.playerUi = engine::Handle<engine::Object>(engine::Object::FindAnyByName("PlayerCamera"));
  s.effectMainButton = engine::Handle<engine::Object>(engine::Object::FindAnyByName("uief_tubiaodianji"));
  // These canvases stand in the scene itself and start hidden; the sub-menus opened later are
  // built from templates.
  Show(engine::Object::FindAnyByName("EquipCanvas"), false);
  Show(s.gunUi.get(), false);
  Show(engine::Object::FindAnyByName("RankCanvas"), false);
  Show(s.effectMainButton.get(), false);
  GlobalData& g = GlobalData::Instance();
  // The return from a battle is tested first, so it wins when both flags are set.
  if (g.m_isExitFormBattle) {
    initEnterLevel();
  } else if (g.m_exitToWeapon) {
    // The fail board's weapon upgrade: the weapon menu at the weapon last shown.
    g.m_exitToWeapon = false;
    const WeaponDataManager& w = WeaponDataManager::Instance();
    gotoWeapon(w.m_currentWeaponType, w.m_currentUiWeapon);
  } else {
    // A row marked to be passed over in the menu is not shown here.
    if (battle::GuideManager* guide = Guide())
      if (!guide->isGuide() && guide->IntCell(guide->GetCurrentID(), "ingore") == 1) guide->GuideNext();
    // Sent only when the main menu itself is the opening screen; the two branches above go
    // straight to a sub-menu.
    GlobalEventRegistry::Send(EventText::GUIDE_START, kGuideMenuStart);
  }
}

// Opens the menu that belongs to the mode just played: Rank after E_Infinite, otherwise the level
// map. The flag is cleared at the end, so the next menu start is an ordinary one.
void MainFunc::initEnterLevel() {
  GlobalData& g = GlobalData::Instance();
  if (GlobalData::CurModeType() == EN_MODETYPE::E_Infinite) ChangeMenu(MenuKind::Rank);
  else ChangeMenu(MenuKind::Level);
  GlobalEventRegistry::Send(EventName::CHANGEBUTTONTOBACK, 0);
  g.m_isExitFormBattle = false;
}

// Makes the same choice as initEnterLevel, but from the mode carried by the event and not from the
// stored mode.
void MainFunc::OnModeAnim(std::int32_t mode) {
  ChangeMenu(mode == static_cast<std::int32_t>(EN_MODETYPE::E_Infinite) ? MenuKind::Rank : MenuKind::Level);
}

// Also true when neither handle holds an object, for instance before StartMenu has run.
bool MainFunc::mainIsCurrent() {
  OlderMenuState& s = OlderMenuState::Get();
  return s.currentMenu.get() == s.mainMenu.get();
}

// The one place where the current menu changes after the start, so that lastMenu, the slide and
// the visibility of the canvases stay in step.
void MainFunc::SetCurrent(engine::Object* menu) {
  OlderMenuState& s = OlderMenuState::Get();
  engine::Object* old = s.currentMenu.get();
  // Choosing the current menu again only makes it visible, which brings back a menu that hid
  // itself. lastMenu is kept and no slide is played.
  if (old == menu) {
    Show(menu, true);
    return;
  }
  s.lastMenu = s.currentMenu;
  s.currentMenu = engine::Handle<engine::Object>(menu);
  // Decides what happens to the menu being left. Without a slide, main to shop leaves main active,
  // shop to weapons hides the shop, and shop to main hides the shop as well. With a slide, Play is
  // told whether the move ends at or starts from the main menu.
  engine::Object* main = s.mainMenu.get();
  AnimationPosition* slide = Transition();
  // An earlier slide is ended before the next menu is shown, so two slides do not work on the same
  // canvases at once.
  if (slide) slide->Finish();
  Show(menu, true);
  // The main menu stays under its sub-menus; a sub-menu gives way to the next.
  if (slide) slide->Play(old, menu, menu == main, old == main);
  else if (old && old != main) old->SetActive(false);
}

void MainFunc::FinishTransition() {
  if (AnimationPosition* slide = Transition()) slide->Finish();
}

// Returns null and leaves the current menu in place when there is no control or the template
// cannot be made. Callers that need the canvas, such as gotoLevel, test for this.
engine::Object* MainFunc::ChangeMenu(MenuKind kind) {
  MainSceneControl* control = MainSceneControl::Instance();
  engine::Object* menu = control ? control->Instantiate(kind) : nullptr;
  if (!menu) return nullptr;
  SetCurrent(menu);
  // Sent after the map has become current, and also when the map was already current.
  if (kind == MenuKind::Level) GlobalEventRegistry::Send(EventText::GUIDE_START, kGuideLevelMap);
  return menu;
}

// Only the sound plays on touching down; the action waits for the release.
void MainFunc::OnPointerDown(const engine::PointerEvent&) { Click(); }

// A release outside the button does nothing, so a press can be cancelled by dragging away.
void MainFunc::OnPointerUp(const engine::PointerEvent& e) {
  if (engine::Pointer::Contains(*object(), e.position)) Press();
}

// The button's action is chosen by its object name, so the names in the scene and the strings
// below must agree.
void MainFunc::Press() {
  OlderMenuState& s = OlderMenuState::Get();
  // Copies a local position, so the mark lands on the button only when both are placed relative to
  // the same parent.
  if (engine::Object* mark = s.imageSelect.get()) mark->transform().SetLocalPosition(object()->transform().localPosition());
  // Hidden first for whichever button was pressed; the Imagefuc2 branch is the one that shows it
  // again.
  Show(s.playerUi.get(), false);
  const std::string& name = object()->name();
  if (name == "Imagefuc1") {
    GlobalEventRegistry::Send(EventText::GUIDE_FINISH, kGuideWeapon);
    WeaponDataManager& w = WeaponDataManager::Instance();
    // The button always opens at the first type and first weapon; gotoWeapon is the way to open at
    // a particular one.
    w.m_currentWeaponType = 0;
    w.m_currentUiWeapon = 0;
    ChangeMenu(MenuKind::Weapon);
    // Sent after ChangeMenu, because a weapon canvas not yet created could not hear it.
    GlobalEventRegistry::Send(EventName::WEAPONUIREFRESH);
  } else if (name == "Imagefuc2") {
    GlobalEventRegistry::Send(EventText::GUIDE_FINISH, kGuideEquip);
    GlobalEventRegistry::Send(EventName::GOTOEQUIPUIMODEL);
    Show(s.playerUi.get(), true);
    ChangeMenu(MenuKind::Equip);
  } else if (name == "Imagefuc3") {
    ChangeMenu(MenuKind::Item);
  } else if (name == "Imagefuc4") {
    GlobalEventRegistry::Send(EventText::GUIDE_FINISH, kGuideMission);
    ChangeMenu(MenuKind::Mission);
  } else if (name == "Imagefuc5") {
    GlobalEventRegistry::Send(EventText::GUIDE_FINISH, kGuideShop);
    ChangeMenu(MenuKind::Shop);
  } else if (name == "Imagefuc6") {
    GlobalEventRegistry::Send(EventName::GOTOEQUIPUIMODEL);
    ChangeMenu(MenuKind::Role);
  } else {
    // An unknown name leaves before the CHANGEBUTTONTOBACK event below, since no sub-menu was
    // asked for.
    return;
  }
  GlobalEventRegistry::Send(EventName::CHANGEBUTTONTOBACK, 0);
}

void MainFunc::back() {
  OlderMenuState& s = OlderMenuState::Get();
  // Back from a step not finished goes to the saved step; a step showing keeps
  // its place, so that its own finish code can still end it.
  if (battle::GuideManager* guide = Guide())
    if (!guide->isGuide()) guide->returnGuide();
  // The back step is finished before the menu step starts, so the two are reported in order.
  GlobalEventRegistry::Send(EventText::GUIDE_FINISH, kGuideBack);
  GlobalEventRegistry::Send(EventText::GUIDE_START, kGuideMenuStart);
  // Undoes the hiding done by Press and gotoWeapon.
  Show(s.playerUi.get(), true);
  // The main menu has no MenuKind, so it cannot go through ChangeMenu and is made current
  // directly.
  SetCurrent(s.mainMenu.get());
}

// The selection travels through WeaponDataManager, not through the event, so both values are
// stored before WEAPONUIREFRESH goes out.
void MainFunc::gotoWeapon(std::int32_t typeId, std::int32_t index) {
  WeaponDataManager& w = WeaponDataManager::Instance();
  w.m_currentWeaponType = typeId;
  w.m_currentUiWeapon = index;
  Show(OlderMenuState::Get().playerUi.get(), false);
  ChangeMenu(MenuKind::Weapon);
  GlobalEventRegistry::Send(EventName::WEAPONUIREFRESH);
}

// The shop is opened first so that its canvas exists when SCOLLCLICK asks for the page of the
// given type.
void MainFunc::gotoShop(std::int32_t type) {
  ChangeMenu(MenuKind::Shop);
  GlobalEventRegistry::Send(EventName::SCOLLCLICK, type);
  PushManager::Instance().PushPoint("shopPush", "all");
}

void MainFunc::GotoShopGood(std::int32_t type, EN_KindType kind) {
  gotoShop(type);
  // The canvas is read from its slot because gotoShop returns nothing. If the shop could not be
  // made, the centring is skipped.
  if (engine::Object* shop = OlderMenuState::Get().menus[K(MenuKind::Shop)].get())
    if (auto* pages = shop->GetComponentInChildren<GoodScollManager>(true)) pages->CenterGood(type, kind);
}

// This and gotoEquip send neither the tutorial step nor the CHANGEBUTTONTOBACK event that the
// matching buttons send.
void MainFunc::gotoMission() { ChangeMenu(MenuKind::Mission); }

void MainFunc::gotoEquip() {
  GlobalEventRegistry::Send(EventName::GOTOEQUIPUIMODEL);
  ChangeMenu(MenuKind::Equip);
}

// Opens the map and selects a level on it. Ids run through the simple difficulty first and then go
// on into the other. With, say, 60 levels per difficulty and 10 per page, level 75 is not simple,
// is number 15 of its difficulty, and sits on page 1 (counted from zero) at place 5 (counted from
// one).
void MainFunc::gotoLevel(std::int32_t levelId) {
  engine::Object* map = ChangeMenu(MenuKind::Level);
  // An id below 1 still leaves the map open; only the selection is skipped.
  if (!map || levelId < 1) return;
  const int half = LevelManager::LevelsPerDifficulty();
  const bool simple = levelId <= half;
  const int inDifficulty = simple ? levelId : levelId - half;
  const int page = (inDifficulty - 1) / LevelManager::kLevelsPerPage;
  const int place = (inDifficulty - 1) % LevelManager::kLevelsPerPage + 1;
  engine::Object* strip = map->Find("scollNode/allMap/level");
  auto* levels = strip ? strip->GetComponent<LevelManager>() : nullptr;
  // The difficulty is settled before any page or level is chosen, since pages are counted within
  // one difficulty.
  if (levels) levels->SetDifficulty(simple);
  else GlobalData::Instance().m_isSimple = simple;
  // The direction buttons take the page counted from one, while RefreshPage counts from zero.
  if (engine::Object* buttons = map->FindDescendant("directionButton"))
    if (auto* d = buttons->GetComponent<DirectionButtonEvent>()) d->setPageStatus(page + 1, levelId);
  Click();
  if (auto* canvas = map->GetComponent<LevelCanvasManager>()) canvas->ReturnFromItemChoice();
  // The code depends on the place within the page, so the same place on another page finishes the
  // same step.
  GlobalEventRegistry::Send(EventText::GUIDE_FINISH, LevelManager::GuideCodeOfPlace(place));
  if (levels) levels->MarkPlace(place);
  if (levels) {
    levels->RefreshPage(page);
    // Place counts from one, hence the minus one: place 5 is the page's first level plus 4.
    levels->SelectLevel(LevelManager::FirstLevelOfPage(page) + place - 1);
  } else {
    // Without the level strip the chosen number is stored directly, so StartBattle still reads the
    // right level.
    GlobalData::levelNum(levelId);
  }
}

// ---------------------------------------------------------------- MenuBack, MenuBackTarget, RoleUI

void MenuBack::Awake() { OnClick(this, object(), &MenuBack::Back); }

// Offers the back press to the open menus as an event, and returns to the main menu itself only if
// they left nothing showing.
void MenuBack::Back() {
  Click();
  // Ends a running slide first, so the activeSelf tests below see the menus at rest and not one on
  // its way out.
  MainFunc::FinishTransition();
  OlderMenuState& s = OlderMenuState::Get();
  // On the main menu there is nothing to go back to, so its canvas gets a different event and the
  // sub-menus are not asked.
  if (MainFunc::mainIsCurrent()) {
    if (engine::Object* main = s.mainMenu.get()) GlobalEventRegistry::SendTarget(main, EventName::MAINMENUBACKFROMMAIN);
    return;
  }
  for (auto kind : {MenuKind::Shop, MenuKind::Mission, MenuKind::Rank, MenuKind::Role, MenuKind::Level, MenuKind::Equip,
                    MenuKind::Weapon, MenuKind::Item}) {
    engine::Object* menu = s.menus[K(kind)].get();
    // The loop does not stop at the first hit: each sub-menu that is active gets the event.
    if (!menu || !menu->activeSelf()) continue;
    engine::Object* target = menu;
    // The equipment menu's panel "Panel" takes it when the canvas has one (a
    // panel of that name deeper down belongs to another board).
    if (kind == MenuKind::Equip)
      if (engine::Object* panel = menu->FindChild("Panel")) target = panel;
    GlobalEventRegistry::SendTarget(target, EventName::MAINMENUBACK);
  }
  // A sub-menu that only hid itself still hands the menu back.
  if (!MainFunc::mainIsCurrent()) {
    engine::Object* current = MainFunc::current();
    // A current menu that is still active is left alone, as it may have used the press for
    // something of its own, such as closing an inner board.
    if (!current || !current->activeSelf()) MainFunc::back();
  }
}

// Listens only while enabled, and only to events addressed to its own object. The test keeps a
// repeated enable from subscribing twice.
void MenuBackTarget::OnEnable() {
  if (!m_back.active()) m_back = GlobalEventRegistry::SubscribeTarget(object(), EventName::MAINMENUBACK, this, &MenuBackTarget::Back);
}

// Leaves the subscription inactive, which is what lets the next OnEnable subscribe again.
void MenuBackTarget::OnDisable() { m_back.reset(); }

// Derived menus override this and not the subscription, which stays bound to the private Back that
// calls it.
void MenuBackTarget::OnBack() { MainFunc::back(); }

// Balances the GOTOEQUIPUIMODEL that Press sends when it opens this menu, and does so before the
// main menu returns.
void RoleUI::OnBack() {
  GlobalEventRegistry::Send(EventName::EXITEQUIPMODEL);
  MainFunc::back();
}

// ---------------------------------------------------------------- BottomBtn

void BottomBtn::Awake() {
  // The child parts are optional: a missing one leaves an empty handle, which OnBtnClick tests.
  engine::Object* self = object();
  if (engine::Object* t = self->Find("btnTxt")) m_text = engine::Handle<engine::canvas::Text>(t->GetComponent<engine::canvas::Text>());
  if (engine::Object* l = self->Find("line")) m_line = engine::Handle<engine::canvas::Image>(l->GetComponent<engine::canvas::Image>());
  if (engine::Object* i = self->Find("icon")) m_icon = engine::Handle<engine::canvas::Image>(i->GetComponent<engine::canvas::Image>());
  m_redpoint = engine::Handle<engine::Object>(self->Find("redpoint"));
  // The place among the siblings is the button's identity. It is read once, so moving the button
  // in its row later does not change its index.
  btnIndex = self->siblingIndex();
  ::OnClick(this, self, &BottomBtn::OnClick);
  // The event carries an index and no row, so each live tab button compares it with its own index.
  m_subscriptions += GlobalEventRegistry::Subscribe(EventText::bottomBtnClick, EventOwner(this), "OnBtnClick",
                                                    [this](int index) { OnBtnClick(index); });
}

// Does not change its own look. The event comes back to this button as well as its siblings, so
// selecting one and clearing the others is a single path.
void BottomBtn::OnClick() { GlobalEventRegistry::Send(EventText::bottomBtnClick, btnIndex); }

void BottomBtn::OnBtnClick(std::int32_t index) {
  const bool selected = index == btnIndex;
  if (engine::canvas::Text* text = m_text.get()) {
    // A quick second click would otherwise leave two fades writing the same colour. The new one
    // starts from the colour reached so far, so there is no jump.
    engine::tween::Tweens::Kill(text);
    const glm::vec4 from = text->color, to = selected ? selectColor : defaultColor;
    // Linear blend: at k = 0.5 on the way to selected, red is halfway from 0.808 to 0.196, about
    // 0.502. The handle is captured so that a text destroyed during the fade is skipped.
    engine::tween::FloatFrom(0, 1, kFadeSeconds, [h = m_text, from, to](float k) {
      if (engine::canvas::Text* t = h.get()) t->color = from + (to - from) * k;
    }, text);
  }
  for (const auto& image : {m_line, m_icon})
    if (engine::canvas::Image* i = image.get()) {
      engine::tween::Tweens::Kill(i);
      engine::tween::Fade(*i, selected ? 1.f : 0.f, kFadeSeconds);
    }
}

// ---------------------------------------------------------------- StartBattle, SuccessBuyBorad

void StartBattle::Awake() { OnClick(this, object(), &StartBattle::Go); }

// The replay mark and the mode are stored before the scene change is requested, so that the
// loading scene finds them set. A level below 1 is never looked up and counts as no replay.
void StartBattle::Go() {
  const int level = GlobalData::levelNum();
  // Only a level passed before is a replay; a stale mark from an earlier battle is cleared.
  GlobalData::Instance().m_isfinishLevel = level >= 1 && SaveManager::Instance().loadLevelStatusForLevel(level) == 2;
  GlobalData::SetModeType(EN_MODETYPE::E_Adventure);
  engine::SceneManager::LoadScene("loading");
  GlobalEventRegistry::Send(EventText::GUIDE_FINISH, kGuideBattle);
}

void SuccessBuyBorad::Awake() {
  if (engine::Object* close = object()->FindDescendant("closeButton")) OnClick(this, close, &SuccessBuyBorad::Close);
}

void SuccessBuyBorad::OnEnable() {
  // Sampled at each enable; a change of the time scale while the board is open is not followed.
  animationOn = engine::World::Get().timeScale() > 0;
  GlobalEventRegistry::Send(EventText::GUIDE_START, kGuideBoardShown);
}

// The board is destroyed, not hidden, so the next purchase needs a new one. The closing step is
// finished before the following one starts.
void SuccessBuyBorad::Close() {
  engine::Object::Destroy(object());
  GlobalEventRegistry::Send(EventText::GUIDE_FINISH, kGuideBoardClosed);
  GlobalEventRegistry::Send(EventText::GUIDE_START, kGuideAfterBoard);
  Click();
}

// ---------------------------------------------------------------- MainUiTop

void MainUiTop::Reflect(engine::Fields& f) {
  f.Field("noAdsKind", noAdsKind);
  f.Field("is_Develop", is_Develop);
}

void MainUiTop::Start() {
  // Both the build constant and the flag from data are needed, so the flag alone has no effect in
  // a release build.
  if (kDevelopmentBuild && is_Develop) {
    SaveManager& save = SaveManager::Instance();
    // Only levels with status 0 are raised to 1, so a level already passed (2) keeps its status.
    for (int level = 1; level <= GlobalData::saveState().MaxLevelCount(); ++level)
      if (save.loadLevelStatusForLevel(level) == 0) save.saveLevelStatus(level, 1);
  }
  // Lambdas are used here because BuyClick needs an index. They hold a handle, so a press after
  // the strip is gone does nothing.
  OnClick(object()->FindDescendant("buyDiamondBtn"), [self = engine::Handle<MainUiTop>(this)] {
    if (auto* t = self.get()) t->BuyClick(0);
  });
  OnClick(object()->FindDescendant("buyGoldBtn"), [self = engine::Handle<MainUiTop>(this)] {
    if (auto* t = self.get()) t->BuyClick(1);
  });
  OnClick(object()->FindDescendant("buyEnergyBtn"), [self = engine::Handle<MainUiTop>(this)] {
    if (auto* t = self.get()) t->BuyClick(2);
  });
  OnClick(this, object()->FindDescendant("noAdsBtn"), &MainUiTop::NoAds);
  // Read once: a purchase made while the strip shows hides the button at its next start.
  m_noAdsShown = ArchiveData::GetInstance().GetIsCostMoney() == 0;
  // Keeps a repeated Start from adding a second subscription. The Refresh below fills the strip
  // without waiting for the first change event.
  if (m_subscriptions.empty()) {
    m_subscriptions +=
        GlobalEventRegistry::Subscribe(EventName::PLAYERDATACHANGE, EventOwner(this), "Refresh", [this] { Refresh(); });
  }
  Refresh();
}

// Searches for its children on each call and keeps no handles to them, so it can run at any moment
// after Start.
void MainUiTop::Refresh() {
  auto& pdm = PlayerDataManager::GetInstance();
  SetText(object()->FindDescendant("TextGold"), std::to_string(pdm.GoldMoney()));
  SetText(object()->FindDescendant("TextDiamond"), std::to_string(pdm.Diamonds()));
  const auto level = static_cast<std::int32_t>(pdm.GetPlayerLevel());
  SetText(object()->FindDescendant("TextLvl"), std::to_string(level));
  if (engine::Object* bar = object()->FindDescendant("ImagePlayerExp"))
    if (auto* image = bar->GetComponent<engine::canvas::Image>()) {
      const HeroData& hero = pdm.GetHeroDataByLevel(level);
      const float max = hero.hero_MaxEXP;
      // Experience 30 of 120 fills a quarter of the bar, and more than the maximum stays at full.
      // A maximum of 0 gives a full bar and avoids the division.
      image->fillAmount = max > 0 ? std::clamp(static_cast<float>(pdm.P_playerData.m_curExp) / max, 0.0f, 1.0f) : 1.0f;
    }
  // Uses the flag taken in Start, not the archive's present value.
  Show(object()->FindDescendant("noAdsBtn"), m_noAdsShown);
}

// An index other than 0, 1 or 2 plays the sound and opens nothing.
void MainUiTop::BuyClick(std::int32_t index) {
  Click();
  PopUiManager& pop = PopUiManager::GetInstance();
  if (index == 0) {
    pop.ShowPopUI(Pop::e_ABigDiamond, true);
    // The extra first-purchase offer is requested after the diamond board, and only while the save
    // says it still applies.
    if (SaveManager::Instance().CheckFirstBuyDiamond()) pop.ShowPopUI(Pop::e_FirstBuyDiamond, false);
  } else if (index == 1) {
    pop.ShowPopUI(Pop::e_ABigGold, true);
  } else if (index == 2) {
    EnergyMgr::Instance().ShowBuyBoard("Motivation");
  }
}

void MainUiTop::NoAds() {
  // Stops a second press from granting the goods again.
  if (!m_noAdsShown) return;
  Click();
  // Real money: granted at once, as every real-money purchase, and recorded as a purchase made.
  if (noAdsKind != 0) BuyManager::GetInstance().ShopBuy(static_cast<EN_KindType>(noAdsKind));
  else ArchiveData::GetInstance().SetIsCostMoney(1);
  // Without this, the next PLAYERDATACHANGE would run Refresh and show the button again.
  m_noAdsShown = false;
  Show(object()->FindDescendant("noAdsBtn"), false);
}

// ---------------------------------------------------------------- MainWeaponData and its buttons

void MainWeaponData::Reflect(engine::Fields& f) { f.Field("weaponIndexId", m_weaponIndexId); }

// An index outside 0 to 2 answers 0, which readers of the value treat as an empty slot.
std::int32_t MainWeaponData::SlotValue() const {
  auto& pdm = PlayerDataManager::GetInstance();
  switch (m_weaponIndexId) {
    case 0: return pdm.GetFirstWeaponIDs();
    case 1: return pdm.GetSecondWeaponIDs();
    case 2: return pdm.GetThirdWeaponIDs();
    default: return 0;
  }
}

void MainWeaponData::Start() {
  if (m_subscriptions.empty()) {
    m_subscriptions +=
        GlobalEventRegistry::Subscribe(EventName::WEAPONUIREFRESH, EventOwner(this), "Refresh", [this] { Refresh(); });
  }
  Refresh();
}

// Splits the slot value into row id and level: 203005 is weapon 203 at level 5. Anything below
// 1000 has no id and is drawn as an empty slot.
void MainWeaponData::Refresh() {
  engine::Object* o = object();
  const std::int32_t v = SlotValue();
  const std::int32_t id = v / 1000, level = v % 1000;
  const bool has = v >= 1000;
  // The first slot is never covered; when empty it just shows blank texts and no icon.
  Show(o->FindChild("PanelCover"), m_weaponIndexId > 0 && !has);
  if (m_weaponIndexId > 0 && !has)
    SetText(o->Find("PanelCover/Text"),
            config::ConfigManager::GetCsvData("language").get(kCoverWordRow, "word").value_or(""));
  const auto& weapons = config::ConfigManager::GetCsvData("wpnConfig");
  const std::string row = std::to_string(id);
  SetText(o->FindChild("weaponName"), has ? weapons.getById(row, "wpn_name").value_or("") : "");
  SetText(o->FindChild("weaponLv"), has ? "Lv." + std::to_string(level) : "");
  // The table's base combat value plus what WeaponDataManager reports for this weapon. An empty
  // slot skips both lookups.
  const std::int32_t power =
      has ? weapons.getIntById(row, "wpn_combat") + WeaponDataManager::Instance().GetWeaponCurCombat(id) : 0;
  SetText(o->FindChild("weaponPower"), has ? std::to_string(power) : "");
  if (engine::Object* icon = o->FindChild("weaponIcon")) {
    icon->SetActive(has);
    if (auto* image = icon->GetComponent<engine::canvas::Image>())
      image->sprite = has ? weapons.getById(row, "wpn_config").value_or("") : "";
    // A fixed size, so that sprites of different dimensions fill the same box.
    if (auto* rect = icon->GetComponent<engine::canvas::RectTransform>()) rect->sizeDelta = {470, 170};
  }
  const std::int32_t stars = has ? weapons.getIntById(row, "highest_star") : 0;
  // Visits all six stars, so those left from a better weapon are switched off. A highest_star of 4
  // shows 1 to 4 and hides 5 and 6; an empty slot hides them all.
  for (int i = 1; i <= kStars; ++i) Show(o->Find("starPanel/star_" + std::to_string(i)), i <= stars);
}

namespace {

// The buttons sit somewhere below their slot, so the slot is searched for upwards. OpenSlotWeapon
// accepts a null result as an empty slot.
MainWeaponData* SlotOf(const engine::Component& c) { return c.object()->GetComponentInParent<MainWeaponData>(); }

// The weapon menu at the slot's weapon; false when the slot is empty.
bool OpenSlotWeapon(const MainWeaponData* slot) {
  const std::int32_t v = slot ? slot->SlotValue() : 0;
  if (v < 1000) return false;
  const std::int32_t id = v / 1000;
  // The last two digits of the id give the weapon's place counted from one, and the menu wants it
  // from zero: 203 becomes index 2.
  MainFunc::gotoWeapon(weapon_ids::ClassOf(id), id % 100 - 1);
  return true;
}

}  // namespace

void MainWeaponLevelUp::Awake() { OnClick(this, object(), &MainWeaponLevelUp::Click); }

void MainWeaponLevelUp::Click() {
  ::Click();
  GlobalEventRegistry::Send(EventText::GUIDE_FINISH, kGuideWeapon);
  // The result is ignored: with an empty slot no menu opens, yet the tutorial step and
  // EXITEQUIPMODEL are still sent.
  OpenSlotWeapon(SlotOf(*this));
  GlobalEventRegistry::Send(EventName::EXITEQUIPMODEL);
}

void MianWeaponSwitch::Awake() { OnClick(this, object(), &MianWeaponSwitch::Click); }

void MianWeaponSwitch::Click() {
  ::Click();
  // An empty slot has nothing to switch, so the player is taken to the shop's weapon page instead.
  if (!OpenSlotWeapon(SlotOf(*this))) MainFunc::gotoShop(static_cast<std::int32_t>(EN_GoodType::GoodWeapen));
  GlobalEventRegistry::Send(EventName::EXITEQUIPMODEL);
}

// ---------------------------------------------------------------- MainUiControl

void MainUiControl::Start() {
  engine::Object* o = object();
  // The panel is searched for at each press, so it need not exist yet when this Start runs.
  OnClick(o->FindDescendant("settingBtn"), [] {
    Click();
    if (engine::Object* panel = engine::Object::FindAnyByName("SettingPanel")) panel->SetActive(!panel->activeSelf());
  });
  // The hero detail button shows or hides the hero sheet beside the hero, who aims while it shows.
  engine::Handle<engine::Object> detail(o->FindChild("PlayerDetail"));
  OnClick(o->FindDescendant("heroDetailBtn"), [detail] {
    Click();
    // Sent on opening and on closing alike, so the hero's state changes together with the sheet.
    // The sheet's own close button sends it for the same reason.
    GlobalEventRegistry::Send(EventText::ChangeUIPlayerState);
    if (engine::Object* d = detail.get()) d->SetActive(!d->activeSelf());
  });
  // Without a "PlayerDetail" child, the tabs and the close button are simply not wired.
  if (engine::Object* d = detail.get()) {
    // May be null when the object lacks the component; the tab handlers test the handle before
    // using it.
    auto* sheet = d->GetComponent<PlayerDetail>();
    for (auto [path, tab] : {std::pair{"roleInfoBoard/propertyBtn", 0}, std::pair{"roleInfoBoard/statisBtn", 1}})
      OnClick(d->Find(path), [sheet = engine::Handle<PlayerDetail>(sheet), tab = tab] {
        Click();
        if (PlayerDetail* s = sheet.get()) s->ShowCurInfo(tab);
      });
    OnClick(d->Find("roleInfoBoard/closeBtn"), [detail] {
      Click();
      GlobalEventRegistry::Send(EventText::ChangeUIPlayerState);
      if (engine::Object* panel = detail.get()) panel->SetActive(false);
    });
  }
  // The buttons are found by the number of their kind, as in "offer_" plus the value.
  // RefreshOffers uses the same list and naming, so a kind added here must be added there too.
  for (EN_KindType kind : {EN_KindType::e_NewBiePre, EN_KindType::e_BestPre, EN_KindType::e_JJPre,
                           EN_KindType::e_TJPre, EN_KindType::e_CheapGift})
    OnClick(o->FindDescendant("offer_" + std::to_string(static_cast<int>(kind))), [kind] {
      Click();
      PopUiManager::GetInstance().CreatePopUI("common/PresentModel", kind);
    });
  OnClick(o->FindDescendant("cheapGiftBtn"), [] {
    Click();
    PopUiManager::GetInstance().ShowPopUI(Pop::e_CheapGift, true);
  });
  OnClick(o->FindDescendant("presentBtn"), [] {
    Click();
    PopUiManager::GetInstance().ShowPopUI(Pop::e_OldMan, true);
  });
  // The activity centre is an object of the lobby, shown whole; its close button hides it.
  OnClick(o->FindDescendant("activityBtn"), [] {
    Click();
    if (engine::Object* centre = engine::Object::FindAnyByName("ActivityCenter")) centre->SetActive(true);
  });
  OnClick(o->FindDescendant("giftCodeBtn"), [] {
    Click();
    PopUiManager::GetInstance().CreatePopUI("common/CdKeyBoard", EN_KindType::e_Null);
  });
  // The address is copied at this moment, so changing storeUrl after Start does not affect the
  // button.
  OnClick(o->FindDescendant("moreGameBtn"), [url = storeUrl] {
    Click();
    engine::Application::OpenURL(url);
  });
  OnClick(o->FindDescendant("exitBtn"), [] {
    Click();
    engine::Application::Quit();
  });
  // Guards against double subscription if Start runs again. The refresh calls below give the panel
  // its first contents before any event arrives.
  if (m_subscriptions.empty()) {
    m_subscriptions +=
        GlobalEventRegistry::Subscribe(EventName::PLAYERDATACHANGE, EventOwner(this), "Offers", [this] { RefreshOffers(); });
    m_subscriptions +=
        GlobalEventRegistry::Subscribe(EventText::RefreshRedPoint, EventOwner(this), "Red", [this] { RefreshRedPoints(); });
  }
  PushManager::Instance().PushPoint("enterPush", "all");
  RefreshRedPoints();
  RefreshOffers();
  RefreshOnline();
}

void MainUiControl::OnEnable() { GlobalEventRegistry::Send(EventText::ChangeUIPlayerStateByID, 0); }

// The countdown is polled each frame, since the time online advances without an event that this
// panel listens to.
void MainUiControl::Update() { RefreshOnline(); }

// Sets each mark both ways, so a mark also goes out once its reason is gone. The mission mark
// covers daily and main-line rewards together.
void MainUiControl::RefreshRedPoints() {
  engine::Object* o = object();
  Show(o->Find("PanelBtm/Imagefuc1/weaponRedState"), BottomMenuMediator::CheckWeaponRedPoint());
  Show(o->Find("PanelBtm/Imagefuc2/equipRedState"), EquipCanUpgrade());
  auto& missions = MissionManager::Instance();
  Show(o->Find("PanelBtm/Imagefuc4/missionRedState"),
       missions.IsAnyMissionCompleteNotGetByType(MissionManager::EN_MissionType::e_daily) ||
           missions.IsAnyMissionCompleteNotGetByType(MissionManager::EN_MissionType::e_mainLine));
}

// An offer's button disappears once its kind is owned.
void MainUiControl::RefreshOffers() {
  BuyManager& buy = BuyManager::GetInstance();
  for (EN_KindType kind : {EN_KindType::e_NewBiePre, EN_KindType::e_BestPre, EN_KindType::e_JJPre,
                           EN_KindType::e_TJPre, EN_KindType::e_CheapGift})
    Show(object()->FindDescendant("offer_" + std::to_string(static_cast<int>(kind))), !buy.IsHavedByKindId(kind));
  Show(object()->FindDescendant("vipImage"), VipManage::GetInstance().GetIsBuyVip());
}

// A reward ready to collect takes priority over a running countdown, and with neither the button
// is hidden.
void MainUiControl::RefreshOnline() {
  engine::Object* button = object()->FindDescendant("onlineBtn");
  if (!button) return;
  const SaveManager& save = SaveManager::Instance();
  bool claimable = false;
  int counting = -1;
  for (size_t i = 0; i < save.OnlineStates.size(); ++i) {
    if (save.OnlineStates[i] == 2) claimable = true;
    // Keeps the first entry in state 1, so the earliest reward still waiting is the one counted
    // down.
    if (save.OnlineStates[i] == 1 && counting < 0) counting = static_cast<int>(i);
  }
  engine::Object* text = button->FindDescendant("onlineText");
  if (claimable) {
    button->SetActive(true);
    SetText(text, "Can Get");
  } else if (counting >= 0 && static_cast<size_t>(counting) < save.m_onlineCondition.size()) {
    button->SetActive(true);
    // With a condition of 300 and 174.5 seconds online, 125.5 remain; the fraction is dropped and
    // the text reads 02:05. A time past the condition stops at 00:00 and does not go negative.
    const float left = std::max(0.0f, save.m_onlineCondition[static_cast<size_t>(counting)] - save.OnlineTime);
    const int total = static_cast<int>(left);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", total / 60, total % 60);
    SetText(text, buf);
  } else {
    button->SetActive(false);
  }
}

// ---------------------------------------------------------------- AudioPlayEffect

void AudioPlayEffect::Awake() {
  // The handler captures nothing, because AudioPlay is static and needs no component.
  if (auto* b = object()->GetComponent<engine::canvas::Button>()) b->AddListener([] { AudioPlay(); });
}

void AudioPlayEffect::AudioPlay() { Click(); }

// The keys are plain strings, so renaming a class does not change the name it is registered under.
// The two calls at the end add the shop and mission components, which makes this one call enough
// for the whole set.
void RegisterOlderMenuComponents() {
  engine::ComponentRegistry::Register<MainSceneControl>("MainSceneControl");
  engine::ComponentRegistry::Register<AnimationPosition>("AnimationPosition");
  engine::ComponentRegistry::Register<MenuCanvas>("MenuCanvas");
  engine::ComponentRegistry::Register<MainFunc>("MainFunc");
  engine::ComponentRegistry::Register<MenuBack>("MenuBack");
  engine::ComponentRegistry::Register<BottomBtn>("BottomBtn");
  engine::ComponentRegistry::Register<MenuBackTarget>("MenuBackTarget");
  engine::ComponentRegistry::Register<RoleUI>("RoleUI");
  engine::ComponentRegistry::Register<StartBattle>("StartBattle");
  engine::ComponentRegistry::Register<SuccessBuyBorad>("SuccessBuyBorad");
  engine::ComponentRegistry::Register<MainUiTop>("MainUiTop");
  engine::ComponentRegistry::Register<MainWeaponData>("MainWeaponData");
  engine::ComponentRegistry::Register<MainWeaponLevelUp>("MainWeaponLevelUp");
  engine::ComponentRegistry::Register<MianWeaponSwitch>("MianWeaponSwitch");
  engine::ComponentRegistry::Register<MainUiControl>("MainUiControl");
  engine::ComponentRegistry::Register<PlayerDetail>("PlayerDetail");
  engine::ComponentRegistry::Register<AudioPlayEffect>("AudioPlayEffect");
  engine::ComponentRegistry::Register<FootPoint>("FootPoint");
  RegisterOlderShopComponents();
  RegisterOlderMissionComponents();
}
