#include "screens/lobby/hall_mediator.h"

#include <memory>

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
#include "meta/star_award.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "ui_packages/Hall.h"

namespace {
constexpr std::int32_t kLevelsPerChapter = 5;
constexpr std::int32_t kLastLevel = 40;
}  // namespace

Hall::UI_Hall* HallMediator::Root() const { return dynamic_cast<Hall::UI_Hall*>(view()); }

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
  if (Hall::UI_Hall* root = Root()) {
    engine::Handle<HallMediator> self(this);
    HostAddressedObject(root->m_heroModel.get(), modelPath, [self](engine::Object* model) {
      if (auto* m = self.get()) m->m_obj = model;
      if (model->children().empty()) return;
      engine::Transform& first = model->children().front()->transform();
      first.SetLocalScale({290, 290, 290});
      first.SetLocalPosition({0, -315.67f, 153});
    });
  }
}

void HallMediator::OnShow() {
  if (Main* main = Main::instance()) main->firstGoHall = true;
  if (!m_listening) {
    GlobalEventRegistry::Register(EventText::UpdateCountdown, EventOwner(this), "UpdateCountdown",
                                  [this] { UpdateCountdown(); });
    m_listening = true;
  }
  FindFrontier();
  ShowChapter(maxChapter);
}

void HallMediator::OnHide() {
  if (!m_listening) return;
  m_listening = false;
  GlobalEventRegistry::Unregister(EventText::UpdateCountdown, EventOwner(this), MethodTag("UpdateCountdown"));
}

void HallMediator::Update() {
  if (current > 0) current -= static_cast<float>(engine::World::Get().deltaTime());
  if (current > 0) return;
  current = engine::Random::Range(15.0f, 25.0f);
  GlobalEventRegistry::Send(EventText::SetAniTrigger, std::string("show"));
}

void HallMediator::UpdateCountdown() { ++countdownTicks; }

// The frontier: the first campaign level in state 1 (reached, not passed),
// or the last level when there is none.
void HallMediator::FindFrontier() {
  const auto& states = SaveManager::Instance().loadLevelStatus();
  maxLevel = kLastLevel;
  for (size_t i = 0; i < states.size() && i < static_cast<size_t>(kLastLevel); ++i)
    if (states[i] == 1) {
      maxLevel = static_cast<std::int32_t>(i) + 1;
      break;
    }
  maxChapter = (maxLevel - 1) / kLevelsPerChapter + 1;
}

void HallMediator::ShowChapter(std::int32_t chapter) {
  currentChapter = chapter < 1 ? 1 : chapter > kChapters ? kChapters : chapter;
  InitBoxReward();
}

std::string HallMediator::StarText(std::int32_t stars) {
  return "[color=#FFFFFF,#FF6B1B]" + std::to_string(stars) + "[/color]/" + std::to_string(ChapterBox::kStars);
}

void HallMediator::InitBoxReward() {
  Hall::UI_Hall* root = Root();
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
  Hall::UI_Hall* root = Root();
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
  const bool claimable = Root()->m_levelBoxCom->m_awardBoxBtn->m_c1->selectedIndex() == 1;
  const bool paid = claimable && ChapterBox::Claim(currentChapter, kBoxRewardId);
  data->mainIndex = paid ? 0 : 1;
  GUIManager::Call(UINames::GETREWARD_UI, true, data);
  if (claimable) InitBoxReward();
}
