/*
 * Runs a screen with three tabs: gift packs, activities and notices. Gift entries are built once
 * from a local table, while the other two lists are rebuilt after a server reply that could be
 * read. SetTab records which tab is on, and OnRequestFinish uses that record to decide which list
 * to fill, so a reply that arrives after a tab change fills the tab now showing. Entries keep
 * copies of their records and report taps back to the screen through handles, which turn null once
 * their object is gone. The selected entry drives the description area of its tab.
 */
#include "screens/lobby/activity_centre.h"

#include "config/config_manager.h"
#include "engine/canvas_ui.h"
#include "engine/context.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "meta/buy_manager.h"
#include "meta/http_utility.h"
#include "meta/services.h"
#include "meta/ud_act_mgr.h"
#include "screens/lobby/activity_panels.h"

namespace {

constexpr const char* kActItem = "activity/ActItem";
constexpr const char* kGiftItem = "activity/GiftItem";
constexpr const char* kNoticeItem = "activity/NoticeItem";
// Indexed by tab number like kAreas and m_on, so the order of these arrays must stay the same.
constexpr const char* kToggles[3] = {"Root/Group/GiftToggle", "Root/Group/ActToggle", "Root/Group/NoticeToggle"};
constexpr const char* kAreas[3] = {"Root/GiftCenter", "Root/ActCenter", "Root/NoticeCenter"};
// Indexed by m_mark - 1: mark 1 shows "New", mark 4 shows "Return". Another badge also needs the
// range check in UIActItem::Refresh widened.
constexpr const char* kBadges[] = {"New", "Hot", "Limit", "Return"};

void SetTextOf(engine::Object* o, const std::string& text) {
  if (auto* t = o ? o->GetComponent<engine::canvas::Text>() : nullptr) t->text = text;
}
void Show(engine::Object* o, bool on) {
  if (o) o->SetActive(on);
}
// Text that can't be parsed as a date is shown unchanged instead of being dropped.
std::string DateOf(const std::string& text) {
  auto t = activity::ParseDateTime(text);
  return t ? activity::FormatDate(*t) : text;
}

template <class T>
void DestroyAll(std::vector<engine::Handle<T>>& items) {
  // Handles whose component has already gone give null and are skipped. Destroying the object
  // removes the whole list row, not just its component.
  for (auto& h : items)
    if (T* item = h.get()) engine::Object::Destroy(item->object());
  items.clear();
}

}  // namespace

// ---- entries ----

void UIActItem::Refresh(const UDAct& act) {
  // The event handler calls this with m_data itself, so act can be the member being assigned.
  // Don't clear m_data first, or that refresh would lose the record.
  m_data = act;
  // An entry is refreshed repeatedly, so every mark is hidden first; otherwise a badge from an
  // earlier state would stay on.
  for (const char* b : kBadges) Show(object()->Find(b), false);
  Show(object()->Find("Past"), false);
  Show(object()->Find("Red"), false);
  auto& mgr = UDActMgr::Instance();
  // "Past" takes the place of the badge when the activity can't be opened. A mark outside 1 to 4
  // shows no badge.
  if (!mgr.CanOpenAct(act)) {
    Show(object()->Find("Past"), true);
  } else if (act.m_mark >= 1 && act.m_mark <= 4) {
    Show(object()->Find(kBadges[act.m_mark - 1]), true);
  }
  SetTextOf(object()->Find("NameText"), act.m_name);
  if (!m_notice) {
    // The claim mark follows the task states the manager keeps.
    const UDAct* live = &act;
    // m_data is a copy made when the row was built and its task states may have aged, so the open
    // list is searched by id. The copy serves only when the activity isn't in that list.
    for (const auto& open : mgr.m_openActList)
      if (open.m_id == act.m_id) live = &open;
    Show(object()->Find("Red"), mgr.CheckActTask(act.m_mode, *live));
  }
}

void UIActItem::Select() { Show(object()->Find("Select"), true); }
void UIActItem::CancelSelect() { Show(object()->Find("Select"), false); }

void UIActItem::OnEnable() {
  if (m_notice) return;
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::PLAYERDATACHANGE, EventOwner(this), MethodTag("UIActItem.Refresh"),
                                     [this] { Refresh(m_data); });
}
void UIActItem::OnDisable() {
  if (m_notice) return;
  m_subscriptions.Clear();
}

void UIGiftItem::Refresh(const UDGift& gift) {
  m_data = gift;
  SetTextOf(object()->Find("NameText"), gift.m_name);
}
void UIGiftItem::Select() { Show(object()->Find("Select"), true); }
void UIGiftItem::CancelSelect() { Show(object()->Find("Select"), false); }

// ---- the screen ----

engine::Object* UIActivity::Area(int tab) const { return object()->Find(kAreas[tab]); }

void UIActivity::Awake() {
  m_loadingGo = engine::Handle<engine::Object>(engine::Resources::Instantiate(kLoadingBoard, object()));
  Show(m_loadingGo.get(), false);
  for (int tab = 0; tab < 3; ++tab) {
    if (auto* o = object()->Find(kToggles[tab]))
      if (auto* b = o->GetComponent<engine::canvas::Button>()) {
        // The handler holds a handle, not a bare pointer, so a tap after the screen is destroyed
        // does nothing.
        engine::Handle<UIActivity> self(this);
        b->AddListener([self, tab] {
          if (UIActivity* me = self.get()) me->SetTab(tab);
        });
      }
  }
  if (auto* o = object()->Find("Root/CloseButton"))
    if (auto* b = o->GetComponent<engine::canvas::Button>()) b->AddListener(this, &UIActivity::Close);
  if (auto* o = object()->Find("Root/GiftCenter/BuyButton"))
    if (auto* b = o->GetComponent<engine::canvas::Button>()) b->AddListener(this, &UIActivity::BuyGift);
  // Slot 0 of m_modes stays unused so that a mode number indexes it directly. A missing "Mode"
  // child leaves its slot null, which is why the users of m_modes test it.
  if (engine::Object* act = Area(1))
    for (int mode = 1; mode <= 7; ++mode)
      if (auto* panel = act->Find("Mode" + std::to_string(mode))) m_modes[mode] = AddActModePanel(panel, mode);
  BuildGifts();
}

void UIActivity::OnEnable() {
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::PLAYERDATACHANGE, EventOwner(this), MethodTag("UIActivity.RefreshGifts"),
                                     [this] {
                                       // While the gift tab is off the change can be ignored,
                                       // because OpenGift refreshes the list when the tab is
                                       // turned on.
                                       if (m_on[0]) RefreshGifts();
                                     });
  SetTab(0);
}

void UIActivity::OnDisable() {
  // With every tab off, a reply that arrives after the screen was disabled fills no list.
  for (bool& on : m_on) on = false;
  if (m_curAct) m_curAct->CancelSelect();
    m_subscriptions.Clear();
}

void UIActivity::SetTab(int tab) {
  // The other tabs are turned off before this one is opened. The tab itself isn't tested, so
  // choosing the current one opens it again, and for activities or notices that sends a new
  // request.
  for (int t = 0; t < 3; ++t)
    if (t != tab && m_on[t]) {
      m_on[t] = false;
      if (t == 1 && m_curAct) m_curAct->CancelSelect();
    }
  m_on[tab] = true;
  if (tab == 0) OpenGift(true);
  if (tab == 1) OpenAct(true);
  if (tab == 2) OpenNotice(true);
}

void UIActivity::OpenGift(bool isOn) {
  if (!isOn) return;
  AudioMusicManager::PlayEffectByID("UI_button");
  // Gifts need no reply from the server, so their area appears at once.
  Show(Area(0), true);
  Show(Area(1), false);
  Show(Area(2), false);
  RefreshGifts();
}

void UIActivity::OpenAct(bool isOn) {
  if (!isOn) return;
  AudioMusicManager::PlayEffectByID("UI_button");
  // Each opening starts with a fresh retry count. The tab's own area isn't shown here;
  // OnRequestFinish shows it once the list has been read.
  m_retry = 0;
  RequestHttp();
  Show(Area(0), false);
  Show(Area(2), false);
}

void UIActivity::OpenNotice(bool isOn) {
  if (!isOn) return;
  AudioMusicManager::PlayEffectByID("UI_button");
  m_retry = 0;
  RequestHttp();
  Show(Area(0), false);
  Show(Area(1), false);
}

void UIActivity::RequestHttp() {
  engine::Handle<UIActivity> self(this);
  HttpUtility::Instance().RequestActivity(
      [self](const engine::HttpResult& result) {
        if (UIActivity* me = self.get()) me->OnRequestFinish(result);
      },
      kRequestTimeout);
  Show(m_loadingGo.get(), true);
}

void UIActivity::OnRequestFinish(const engine::HttpResult& result) {
  auto& mgr = UDActMgr::Instance();
  // The body is touched only when the request succeeded, since the && stops before ReadReply
  // otherwise.
  const bool read = result.ok() && mgr.ReadReply(result.response->body, activity::BodyForm::Zlib);
  auto& global = GlobalData::Instance();
  if (read) {
    // One reply holds both lists, and SetTab leaves at most one tab on, so one list at most is
    // drawn. On the gift tab the manager is updated but nothing is redrawn.
    if (m_on[1]) {
      Show(Area(1), true);
      RefreshActs();
    }
    if (m_on[2]) {
      Show(Area(2), true);
      RefreshNotices();
    }
    Show(m_loadingGo.get(), false);
    global.m_firstLogin = false;
    return;
  }
  // The first failure raises m_retry from 0 to 1 and sends again; the second raises it to 2 and
  // falls through to the message. Returning here keeps the loading board up during the retry.
  if (++m_retry <= 1) {
    RequestHttp();
    return;
  }
  Show(m_loadingGo.get(), false);
  if (!global.m_firstLogin || !mgr.m_waitActList.empty()) {
    if (auto* pop = engine::Service<meta::PresentBoards>())
      pop->ShowPresentPopUI(meta::PresentBoards::EN_PopType::e_CustomDialog, "Please check the network");
  } else {
    // Clearing the flag limits the silence to one failed round; the next failure shows the dialog.
    global.m_firstLogin = false;
  }
}

void UIActivity::Close() {
  AudioMusicManager::PlayEffectByID("UI_button");
  object()->SetActive(false);
}

// ---- activity tab ----

// The entries of a tab: the open ones, then the waiting ones not open.
void UIActivity::BuildEntries(int tab, const std::vector<UDAct>& open, const std::vector<UDAct>& waiting,
                              std::vector<engine::Handle<UIActItem>>& out) {
  // This destroys the objects behind the old handles, so the callers drop their current selection
  // first.
  DestroyAll(out);
  engine::Object* grid = object()->Find(std::string(kAreas[tab]) + "/ScrollRect/Grid");
  // These point into the two lists passed in, which must not change until the loop below has
  // finished.
  std::vector<const UDAct*> shown;
  for (const auto& a : open) shown.push_back(&a);
  for (const auto& a : waiting) {
    bool isOpen = false;
    // An id in both lists is shown once, as the open one: open {5} with waiting {5, 8} gives rows
    // 5 and 8.
    for (const auto& o : open) isOpen = isOpen || o.m_id == a.m_id;
    if (!isOpen) shown.push_back(&a);
  }
  for (const UDAct* act : shown) {
    engine::Object* copy = grid ? engine::Resources::Instantiate(tab == 1 ? kActItem : kNoticeItem, grid) : nullptr;
    if (!copy) break;
    auto* item = copy->AddComponent<UIActItem>();
    // Must be set before Refresh, which looks up the claim mark for any entry that isn't a notice.
    item->m_notice = tab == 2;
    copy->SetActive(true);
    item->Refresh(*act);
    if (auto* b = copy->GetComponent<engine::canvas::Button>()) {
      engine::Handle<UIActivity> self(this);
      engine::Handle<UIActItem> entry(item);
      b->AddListener([self, entry] {
        if (self && entry) self->OnClickActItem(entry.get());
      });
    }
    out.emplace_back(item);
  }
}

// ---- activity tab ----

void UIActivity::RefreshActs() {
  // BuildEntries is about to destroy the selected row, so the selection is dropped first.
  m_curAct = {};
  auto& mgr = UDActMgr::Instance();
  BuildEntries(1, mgr.m_openActList, mgr.m_waitActList, m_acts);
  // If the new list is empty, nothing below opens a panel, so the previous panel and name have to
  // be cleared here.
  for (int mode = 1; mode <= 7; ++mode)
    if (m_modes[mode]) Show(m_modes[mode]->object(), false);
  SetTextOf(Area(1) ? Area(1)->Find("DesNameText") : nullptr, "");
  if (!m_acts.empty()) {
    m_curAct = m_acts.front();
    RefreshActDes(m_curAct.get());
    m_curAct->Select();
  }
}

void UIActivity::RefreshActDes(UIActItem* item) {
  const UDAct& act = item->m_data;
  // The panel shows the task states as the manager keeps them.
  const UDAct* live = &act;
  for (const auto& open : UDActMgr::Instance().m_openActList)
    if (open.m_id == act.m_id) live = &open;
  SetTextOf(Area(1)->Find("DesNameText"), act.m_name);
  for (int mode = 1; mode <= 7; ++mode)
    if (m_modes[mode]) Show(m_modes[mode]->object(), false);
  // The range test also protects the array index. An activity of another mode shows just its name.
  if (act.m_mode >= 1 && act.m_mode <= 7 && m_modes[act.m_mode]) {
    Show(m_modes[act.m_mode]->object(), true);
    m_modes[act.m_mode]->Refresh(*live);
  }
}

void UIActivity::OnClickActItem(UIActItem* item) {
  AudioMusicManager::PlayEffectByID("UI_button");
  // Both lists share this handler. In each, the old selection is cancelled before the new one is
  // set, so tapping the selected row leaves it selected.
  if (item->m_notice) {
    if (m_curNotice) m_curNotice->CancelSelect();
    m_curNotice = engine::Handle<UIActItem>(item);
    item->Select();
    RefreshNoticeDes(item);
    return;
  }
  if (m_curAct) m_curAct->CancelSelect();
  m_curAct = engine::Handle<UIActItem>(item);
  item->Select();
  RefreshActDes(item);
}

// ---- notice tab ----

void UIActivity::RefreshNotices() {
  m_curNotice = {};
  auto& mgr = UDActMgr::Instance();
  BuildEntries(2, mgr.m_openNoticeList, mgr.m_waitNoticeList, m_notices);
  engine::Object* des = Area(2)->Find("Des");
  // Without notices the whole description block is hidden, so no text of an earlier notice
  // remains.
  if (m_notices.empty()) {
    Show(des, false);
    return;
  }
  Show(des, true);
  m_curNotice = m_notices.front();
  m_curNotice->Select();
  RefreshNoticeDes(m_curNotice.get());
}

void UIActivity::RefreshNoticeDes(UIActItem* item) {
  const UDAct& n = item->m_data;
  engine::Object* area = Area(2);
  SetTextOf(area->Find("DesNameText"), n.m_name);
  SetTextOf(area->Find("Des/TimeText"), DateOf(n.m_beginTime) + " - " + DateOf(n.m_endTime));
  SetTextOf(area->Find("Des/TipsText"), n.m_tips);
  SetTextOf(area->Find("Des/TitleText"), n.m_title);
  SetTextOf(area->Find("Des/DescribeText"), n.m_description);
}

// ---- gift tab ----

void UIActivity::BuildGifts() {
  engine::Object* grid = object()->Find(std::string(kAreas[0]) + "/ScrollRect/Grid");
  const auto& table = config::ConfigManager::GetCsvData("gifts");
  // Each table row gets an entry here, owned or not; RefreshGifts takes out the owned ones later.
  for (int i = 0; i < table.num() && grid; ++i) {
    UDGift gift;
    gift.m_id = table.getInt(i, "ID");
    gift.m_name = table.get(i, "name").value_or("");
    gift.m_pic = table.get(i, "pic_popo_up").value_or("");
    gift.m_describe = table.get(i, "describe").value_or("");
    gift.m_anglePic = table.get(i, "script").value_or("");
    gift.m_goodsID = table.getInt(i, "goods_ID");
    engine::Object* copy = engine::Resources::Instantiate(kGiftItem, grid);
    if (!copy) break;
    auto* item = copy->AddComponent<UIGiftItem>();
    copy->SetActive(true);
    item->Refresh(gift);
    if (auto* b = copy->GetComponent<engine::canvas::Button>()) {
      engine::Handle<UIActivity> self(this);
      engine::Handle<UIGiftItem> entry(item);
      b->AddListener([self, entry] {
        if (self && entry) self->OnClickGiftItem(entry.get());
      });
    }
    m_gifts.emplace_back(item);
  }
  if (!m_gifts.empty()) {
    m_curGift = m_gifts.front();
    m_curGift->Select();
  }
}

void UIActivity::RefreshGifts() {
  // Runs from the back because erasing shifts the later entries down: after erasing index 2, the
  // old index 3 sits at 2 and has already been checked.
  for (size_t i = m_gifts.size(); i-- > 0;) {
    UIGiftItem* item = m_gifts[i].get();
    if (!item || BuyManager::GetInstance().IsHavedByKindId(static_cast<EN_KindType>(item->m_data.m_goodsID))) {
      // The row is hidden, not destroyed, and leaves m_gifts, so later refreshes no longer look at
      // it.
      if (item) item->object()->SetActive(false);
      if (m_curGift.get() == item) m_curGift = {};
      m_gifts.erase(m_gifts.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  // When the selected pack has just been removed, the first remaining one takes its place.
  if (!m_curGift && !m_gifts.empty()) m_curGift = m_gifts.front();
  if (m_curGift) {
    m_curGift->Select();
    RefreshGiftDes(m_curGift.get());
  }
}

void UIActivity::RefreshGiftDes(UIGiftItem* item) {
  engine::Object* area = Area(0);
  SetTextOf(area->Find("DesNameText"), item->m_data.m_name);
  if (auto* o = area->Find("DesImage"))
    if (auto* image = o->GetComponent<engine::canvas::Image>()) image->sprite = "presentUI/" + item->m_data.m_pic;
}

void UIActivity::OnClickGiftItem(UIGiftItem* item) {
  AudioMusicManager::PlayEffectByID("UI_button");
  if (m_curGift) m_curGift->CancelSelect();
  m_curGift = engine::Handle<UIGiftItem>(item);
  item->Select();
  RefreshGiftDes(item);
}

void UIActivity::BuyGift() {
  AudioMusicManager::PlayEffectByID("UI_button");
  // There is no selection when every pack has been removed from the list.
  if (!m_curGift) return;
  // With the goods' own unit: a pack priced in diamonds or gold is charged.
  BuyManager::GetInstance().GoodBuy(static_cast<EN_KindType>(m_curGift->m_data.m_goodsID));
}

void RegisterActivityCentreComponents() {
  // Only the screen is registered by name; the row components are added by type when the lists are
  // built.
  engine::ComponentRegistry::Register<UIActivity>("UIActivity");
}
