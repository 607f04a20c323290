#include "screens/lobby/hall_mediator.h"

#include <algorithm>
#include <memory>

#include "combat/weapons/weapon_data_manager.h"
#include "config/config_manager.h"
#include "engine/random.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/startup/main.h"
#include "framework/ui/graph_host.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/buy_manager.h"
#include "meta/star_award.h"
#include "meta/vip_manage.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "screens/lobby/lobby_common.h"
#include "screens/lobby/sign_mediator.h"
#include "ui_packages/Common.h"
#include "ui_packages/Hall.h"

namespace {

// Pack offer pages (POPINFO_UI mainIndex).
constexpr int kVipPage = 0, kGoldPage = 1, kDiamondPage = 2, kCheapGiftPage = 3;

void OpenOffer(int page) {
  auto data = std::make_shared<ProxyData>();
  data->mainIndex = page;
  GUIManager::Call(UINames::POPINFO_UI, true, data);
}

bool Owned(EN_KindType kind) { return BuyManager::GetInstance().IsHavedByKindId(kind); }

std::int32_t At(const std::vector<std::int32_t>& v, std::int32_t level) {
  return level >= 1 && level <= static_cast<std::int32_t>(v.size()) ? v[static_cast<size_t>(level - 1)] : 0;
}

}  // namespace

Hall::UI_Hall* HallMediator::view() const {
  if (!m_view) m_view = dynamic_cast<Hall::UI_Hall*>(GUIMediator::view());
  return m_view;
}

void HallMediator::OnInit() {
  const auto& info = PlayerDataManager::GetInstance().P_playerinfo;
  const bool musicOff = info.m_IsMusicClose;
  GlobalData::isCloseMusic(musicOff);
  GlobalEventRegistry::Send(EventName::MUSIC, musicOff);
  GlobalEventRegistry::Send(EventName::MUSICSTOP, musicOff);
  const bool effectOff = info.m_IsEffectclose;
  GlobalData::isCloseEffect(effectOff);
  GlobalEventRegistry::Send(EventName::EFFECT, effectOff);
  engine::ui::GRoot::config().soundEnabled = !effectOff;
  Hall::UI_Hall* root = view();
  if (root == nullptr) return;
  engine::Handle<HallMediator> self(this);
  HostAddressedObject(root->m_heroModel.get(), modelPath, [self](engine::Object* model) {
    if (auto* m = self.get()) m->m_obj = model;
    if (model->children().empty()) return;
    engine::Transform& first = model->children().front()->transform();
    first.SetLocalScale({290, 290, 290});
    first.SetLocalPosition({0, -315.67f, 153});
  });
  if (root->m_vipBtn && root->m_vipBtn->m_effect)
    HostAddressedObject(root->m_vipBtn->m_effect.get(), vipEffectPath, [self](engine::Object* effect) {
      if (auto* m = self.get()) m->m_vipEffect = effect;
    });
}

void HallMediator::OnShow() {
  Hall::UI_Hall* root = view();
  if (root == nullptr) return;
  if (lobby::DesignScaleFactor() < 1) {
    lobby::FitToDesign(root->m_levelInfoCom.get());
    lobby::FitToDesign(root->m_levelsCom.get());
    root->m_bg->SetScale(1, 1);
  } else {
    const float f = lobby::DesignScaleFactor();
    root->m_bg->SetScale(f, f);
    root->m_levelInfoCom->SetScale(1, 1);
    root->m_levelsCom->SetScale(1, 1);
  }
  root->m_bg->displayObject()->transform().SetLocalPosition({0, 0, 100});

  // The VIP pack, once bought, marks VIP and brings its gun.
  if (Owned(EN_KindType::e_VIPPre)) {
    auto& weapons = WeaponDataManager::Instance();
    if (weapons.IsNoHaveGunById(kVipWeapon)) weapons.weaponUnLock(kVipWeapon);
    VipManage::GetInstance().SetIsBuyVip(true);
  }
  if (Main* main = Main::instance()) main->firstGoHall = true;
  AddListener();
  GUIManager::Call(UINames::TOPMENU_UI, true);
  GUIManager::Call(UINames::BOTTOMMENU_UI, true);

  FindFrontier();
  currentLevel = maxLevel;
  GlobalData::levelNum(currentLevel);
  currentChapter = maxChapter = (maxLevel - 1) / kLevelsPerChapter + 1;

  engine::ui::GList* chapters = root->m_levelInfoCom->m_chapterList.get();
  chapters->itemRenderer = [this](int index, engine::ui::GObject* item) { RenderChapter(index, item); };
  chapters->SetNumItems(config::tables::level_title::Instance().num());
  chapters->scrollPane()->SetCurrentPageX(currentChapter - 1, false);
  chapters->scrollPane()->onScrollEnd.Set([this](engine::ui::EventContext&) {
    if (Hall::UI_Hall* v = view()) ShowChapter(v->m_levelInfoCom->m_chapterList->scrollPane()->currentPageX() + 1);
  });
  root->m_levelsCom->m_c1->SetSelectedIndex(0);
  root->m_chapterName->SetText("Map " + std::to_string(currentChapter));

  RenderLevels();
  const int cell = currentLevel % kLevelsPerChapter;
  root->m_levelsCom->m_levelList->ScrollToView(cell == 0 ? kLevelsPerChapter - 1 : cell - 1);
  InitBoxReward();
  UpdateCountdown();
  ShowPageDots();
  ShowOfferButtons();
  AutoPop();
}

void HallMediator::AddListener() {
  Hall::UI_Hall* root = view();
  root->m_playBtn->onClick.Set([this](engine::ui::EventContext&) { OnClickPlay(); });
  root->m_onlineBtn->onClick.Set([](engine::ui::EventContext&) { GUIManager::Call(UINames::SIGN_UI, true); });
  root->m_vipBtn->onClick.Set([](engine::ui::EventContext&) { OpenOffer(kVipPage); });
  root->m_packBtn->onClick.Set([](engine::ui::EventContext&) { OpenOffer(kCheapGiftPage); });
  root->m_leftBtn->onClick.Set([this](engine::ui::EventContext&) { OnClickLeft(); });
  root->m_rightBtn->onClick.Set([this](engine::ui::EventContext&) { OnClickRight(); });
  if (!m_subscriptions.empty()) return;
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventText::UpdateCountdown, EventOwner(this), "UpdateCountdown", [this] {
    ++countdownTicks;
    UpdateCountdown();
  });
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::PLAYERDATACHANGE, EventOwner(this), "OnPlayerDataChange",
                                                    [this] { ShowOfferButtons(); });
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventText::AutoPopValuePackage, EventOwner(this), "AutoPop", [this] { AutoPop(); });
}

void HallMediator::OnHide() {
  m_subscriptions.Clear();
}

void HallMediator::Update() {
  if (current > 0) current -= static_cast<float>(engine::World::Get().deltaTime());
  if (current > 0) return;
  current = engine::Random::Range(15.0f, 25.0f);
  GlobalEventRegistry::Send(EventText::SetAniTrigger, std::string("show"));
}

// The frontier: the first campaign level in state 1 (reached, not passed).
// Without one it is the first level not passed, or the last level when every
// level is passed: a record without any reached level opens level 1 only.
void HallMediator::FindFrontier() {
  SaveManager& save = SaveManager::Instance();
  m_levelstatus = save.loadLevelStatus();
  m_levelStar = save.loadLevelStar();
  const std::int32_t count = std::min<std::int32_t>(kLastLevel, static_cast<std::int32_t>(m_levelstatus.size()));
  std::int32_t firstOpen = 0, firstNotPassed = 0;
  for (std::int32_t l = 1; l <= count && firstOpen == 0; ++l) {
    const std::int32_t state = At(m_levelstatus, l);
    if (state == 1) firstOpen = l;
    if (state != 2 && firstNotPassed == 0) firstNotPassed = l;
  }
  maxLevel = firstOpen != 0 ? firstOpen : firstNotPassed != 0 ? firstNotPassed : kLastLevel;
  maxChapter = (maxLevel - 1) / kLevelsPerChapter + 1;
}

void HallMediator::RenderChapter(int index, engine::ui::GObject* item) {
  auto* chapter = dynamic_cast<Hall::UI_Com_chapter*>(item);
  if (chapter == nullptr) return;
  const int n = index + 1;
  const std::string pic =
      config::tables::level_title::Instance().getById(std::to_string(n), "level_pic").value_or("-1");
  chapter->m_chapterIcon->SetUrl(Global::IconPath + pic + ".png");
  chapter->m_chapterIconLock->SetUrl(Global::IconPath + pic + "(1).png");
  if (n > maxChapter) {
    chapter->m_c1->SetSelectedIndex(1);
  } else {
    chapter->m_c1->SetSelectedIndex(0);
    if (chapter->m_t0) chapter->m_t0->Play();
  }
}

void HallMediator::RenderLevels() {
  Hall::UI_Hall* root = view();
  if (root == nullptr) return;
  engine::ui::GList* list = root->m_levelsCom->m_levelList.get();
  list->itemRenderer = [this](int index, engine::ui::GObject* item) { RenderLevel(index, item); };
  list->SetNumItems(kLevelsPerChapter);
}

void HallMediator::RenderLevel(int index, engine::ui::GObject* item) {
  auto* cell = dynamic_cast<Hall::UI_Com_level*>(item);
  if (cell == nullptr) return;
  const std::int32_t level = kLevelsPerChapter * (currentChapter - 1) + index + 1;
  const auto& table = config::tables::level::Instance();
  cell->m_boss->SetVisible(table.getIntById(std::to_string(level), "hasBoss") == 1);
  cell->m_nextArrow->SetVisible(index < kLevelsPerChapter - 1);
  cell->m_num->SetText(std::to_string(index + 1));
  const std::int32_t stars = At(m_levelStar, level);
  if (stars >= 0 && stars < cell->m_c2->pageCount()) cell->m_c2->SetSelectedIndex(stars);
  cell->m_c1->SetSelectedIndex(level <= maxLevel ? 1 : 0);
  if (level == currentLevel) cell->m_c1->SetSelectedIndex(2);
  cell->onClick.Set([this, level, cell](engine::ui::EventContext&) {
    if (cell->m_c1->selectedIndex() != 1) return;
    currentLevel = level;
    GlobalData::levelNum(level);
    RenderLevels();
  });
}

// The arrows only scroll: the chapter shows when the list settles on its page.
void HallMediator::OnClickLeft() {
  if (currentChapter < 2) return;
  view()->m_levelInfoCom->m_chapterList->scrollPane()->SetCurrentPageX(currentChapter - 2, true);
}

void HallMediator::OnClickRight() {
  if (currentChapter > kChapters - 1) return;
  view()->m_levelInfoCom->m_chapterList->scrollPane()->SetCurrentPageX(currentChapter, true);
}

void HallMediator::ShowChapter(std::int32_t chapter) {
  Hall::UI_Hall* root = view();
  if (root == nullptr) return;
  currentChapter = chapter < 1 ? 1 : chapter > kChapters ? kChapters : chapter;
  if (currentChapter > maxChapter) {
    root->m_levelsCom->m_c1->SetSelectedIndex(1);
    root->m_levelsCom->m_notice->SetText("COMPLETE MAP " + std::to_string(currentChapter - 1) + "-5");
  } else {
    root->m_levelsCom->m_c1->SetSelectedIndex(0);
  }
  root->m_chapterName->SetText("Map " + std::to_string(currentChapter));
  RenderLevels();
  ShowPageDots();
  InitBoxReward();
}

void HallMediator::ShowPageDots() {
  Hall::UI_Hall* root = view();
  for (int n = 1; n <= kChapters; ++n)
    if (engine::ui::GObject* dot = root->m_levelInfoCom->GetChild("c_" + std::to_string(n)))
      dot->SetVisible(n == currentChapter);
}

void HallMediator::ShowOfferButtons() {
  Hall::UI_Hall* root = view();
  if (root == nullptr) return;
  root->m_vipBtn->SetVisible(!VipManage::GetInstance().GetIsBuyVip());
  root->m_packBtn->SetVisible(!Owned(EN_KindType::e_CheapGift));
}

std::string HallMediator::StarText(std::int32_t stars) {
  return "[color=#FFFFFF,#FF6B1B]" + std::to_string(stars) + "[/color]/" + std::to_string(ChapterBox::kStars);
}

void HallMediator::InitBoxReward() {
  Hall::UI_Hall* root = view();
  if (root == nullptr) return;
  auto* box = root->m_levelBoxCom.get();
  const std::int32_t stars = ChapterBox::Stars(currentChapter);
  box->m_starCount->SetText(StarText(stars));
  // Flag 1 claimable, 2 claimed; a flag 0 becomes 1 at all the stars.
  const std::int32_t flag = ChapterBox::Refresh(currentChapter, stars);
  box->m_awardBoxBtn->m_c1->SetSelectedIndex(flag == 1 ? 1 : 0);
  box->m_awardBoxBtn->onClick.Set([this](auto&) { OnClickBox(); });
  SetLeftRightBtn();
}

void HallMediator::SetLeftRightBtn() {
  Hall::UI_Hall* root = view();
  if (root == nullptr) return;
  bool before = false, after = false;
  for (std::int32_t c = 1; c <= kChapters; ++c) {
    if (c == currentChapter || !ChapterBox::Claimable(c)) continue;
    (c < currentChapter ? before : after) = true;
  }
  root->m_leftBtn->SetVisible(currentChapter > 1);
  root->m_rightBtn->SetVisible(currentChapter <= kChapters - 1);
  root->m_leftBtn->m_redPoint->SetVisible(before);
  root->m_rightBtn->m_redPoint->SetVisible(after);
}

void HallMediator::OnClickBox() {
  auto data = std::make_shared<ProxyData>();
  data->objectInfos = {GameDefine::ObjectInfo{GameDefine::EN_ObjectType::ObjectDiamond, kBoxRewardId,
                                              ChapterBox::Diamonds(currentChapter)}};
  // The stored flag decides, whatever the box shows: a box pays once.
  const bool claimable = view()->m_levelBoxCom->m_awardBoxBtn->m_c1->selectedIndex() == 1;
  const bool paid = claimable && ChapterBox::Claim(currentChapter, kBoxRewardId);
  data->mainIndex = paid ? 0 : 1;
  GUIManager::Call(UINames::GETREWARD_UI, true, data);
  if (claimable) InitBoxReward();
}

// Every step is looked at on every tick: the button hides while all of the
// day's steps are claimed and comes back once the day's reset opens them again.
void HallMediator::UpdateCountdown() {
  Hall::UI_Hall* root = view();
  if (root == nullptr) return;
  SaveManager& save = SaveManager::Instance();
  const size_t steps = std::min(save.OnlineStates.size(), save.m_onlineCondition.size());
  auto* button = root->m_onlineBtn.get();
  int claimable = 0, claimed = 0;
  bool counting = false;
  for (size_t i = 0; i < steps; ++i) {
    switch (save.OnlineStates[i]) {
      case 1:
        counting = true;
        button->m_time->SetText(SignMediator::CountdownText(save.m_onlineCondition[i] - save.OnlineTime));
        break;
      case 2: ++claimable; break;
      case 3: ++claimed; break;
      default: break;
    }
  }
  button->SetVisible(steps == 0 || claimed < static_cast<int>(steps));
  if (!counting) button->m_time->SetText("CanGet");
  if (claimable > 0) {
    button->m_c1->SetSelectedIndex(1);
    button->m_count->SetText(std::to_string(claimable));
  } else {
    button->m_c1->SetSelectedIndex(0);
  }
}

void HallMediator::AutoPop() { PopFor(engine::Random::Range(0, 100)); }

int HallMediator::PopFor(int r) {
  if (SaveManager::Instance().GetGuideId() != kGuideFinished) return -1;
  int page = -1;
  if (!Owned(EN_KindType::e_CheapGift) && (SaveManager::Instance().GetCanPopNewbie() || r < 10 || beFirstIn)) {
    beFirstIn = false;
    SaveManager::Instance().SetCanPopNewbie();
    page = kCheapGiftPage;
  } else if (beFirstIn || (r >= 10 && r <= 19 && !VipManage::GetInstance().GetIsBuyVip())) {
    beFirstIn = false;
    page = kVipPage;
  } else if (r >= 20 && r <= 29) {
    page = kGoldPage;
  } else if (r >= 30 && r <= 39) {
    page = kDiamondPage;
  }
  if (page >= 0) OpenOffer(page);
  return page;
}

void HallMediator::OnClickPlay() {
  GUIManager::Call(UINames::HALL_UI, false);
  GUIManager::Call(UINames::BOTTOMMENU_UI, false);
  GUIManager::Call(UINames::READYBATTLE_UI, true);
}
