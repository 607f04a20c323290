/*
 * Shows a chapter's star box and pays its diamonds once, with the stored chapter flag as the
 * shared state. A chapter event reaches SetChapter, which counts the stars and lets
 * ChapterBox::Refresh turn an earned box claimable. A click hands the chapter to the claim page,
 * whose GetDiamond pays through ChapterBox::Claim and then calls back so the widget shows the
 * opened box. Refresh has to store flag 1 before Claim can succeed.
 */
#include "meta/star_award.h"

#include "config/config_manager.h"
#include "engine/canvas_find.h"
#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "engine/prefs_batch.h"
#include "engine/scene.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/timer_util.h"
#include "meta/add_object_manager.h"
#include "profile/save_manager.h"

namespace {

// Ordered by the stored flag: entry 0 is for not earned, 1 for claimable, 2 for claimed.
// ShowRewardBtn relies on this order.
constexpr const char* kMarks[3] = {"BtnStatus/NotAchieveBtn", "BtnStatus/BeReceive", "BtnStatus/AlReadyReceive"};

}  // namespace

std::int32_t ChapterBox::Stars(int chapter) {
  SaveManager& save = SaveManager::Instance();
  // The mode records have to be loaded before they are indexed. A mode outside them, including a
  // negative one that the cast turns into a huge index, counts as 0 stars.
  save.LoadModeData();
  const size_t mode = static_cast<size_t>(GlobalData::CurModeType());
  if (mode >= save.ModeGroup.size()) return 0;
  return save.ModeGroup[mode].GetPassLevelStart(chapter);
}

std::int32_t ChapterBox::Diamonds(int chapter) {
  return config::tables::level_title::Instance().getIntById(std::to_string(chapter), "reward_number1");
}

// With flag 0, 14 stars return 0 and write nothing, while 15 store and return 1. A flag of 1 or 2
// is returned whatever the stars are, so a claimed box never reopens here.
std::int32_t ChapterBox::Refresh(int chapter, std::int32_t stars) {
  SaveManager& save = SaveManager::Instance();
  const std::int32_t flag = save.GetChapterDimandFlag(chapter);
  if (flag != 0 || stars != kStars) return flag;
  // Only the change is written: a chapter still short of stars stays unstored.
  save.SetChapterDimandFlag(chapter, 1);
  return 1;
}

// Only looks and stores nothing. It can answer true while the flag is still 0, and Claim refuses
// such a chapter until Refresh has run.
bool ChapterBox::Claimable(int chapter) {
  const std::int32_t flag = SaveManager::Instance().GetChapterDimandFlag(chapter);
  return flag == 1 || (flag == 0 && Stars(chapter) == kStars);
}

bool ChapterBox::Claim(int chapter, std::int32_t objectId) {
  SaveManager& save = SaveManager::Instance();
  if (save.GetChapterDimandFlag(chapter) != 1) return false;
  // Opened before the first write, so that the diamonds and the flag that blocks a second payment
  // belong to one batch.
  engine::PrefsBatch batch;
  GameDefine::ObjectInfo diamonds{GameDefine::EN_ObjectType::ObjectDiamond, objectId, Diamonds(chapter)};
  AddObjectManager::Instance().AddObjectByObjectInfo(diamonds);
  save.SetChapterDimandFlag(chapter, 2);
  return true;
}

engine::Object* StarAwardManager::Child(std::string_view path) const { return engine::canvas::Child(*this, path); }

void StarAwardManager::Awake() {
  m_setChapter = GlobalEventRegistry::Subscribe(EventName::CURCHAPTER, EventOwner(this), "SetChapter",
                                               [this](int chapter) { SetChapter(chapter); });
}

void StarAwardManager::SetChapter(int chapter) {
  ChaPter = chapter;
  StarCount = ChapterBox::Stars(chapter);
  SaveManager& save = SaveManager::Instance();
  const std::int32_t flag = save.GetChapterDimandFlag(chapter);
  engine::Object* box = Child("AwardImage");
  engine::Object* glow = Child("Box/ef_baoxiang_texiao");
  auto* image = box ? box->GetComponent<engine::canvas::Image>() : nullptr;
  // The same objects serve every chapter, so what an earlier chapter hid is shown again before the
  // flag is applied.
  if (box) box->SetActive(true);
  if (glow) glow->SetActive(true);
  if (flag == 2) {
    if (image) image->sprite = m_sprites[1];
    if (glow) glow->SetActive(false);
  } else if (flag == 1) {
    if (image) image->sprite = m_sprites[0];
  } else if (flag == 0) {
    if (ChapterBox::Refresh(chapter, StarCount) == 1) {
      if (image) image->sprite = m_sprites[0];
    } else if (box) {
      box->SetActive(false);
    }
  }
  if (engine::Object* count = Child("StarCount"))
    if (auto* text = count->GetComponent<engine::canvas::Text>())
      text->text = std::to_string(StarCount) + "/" + std::to_string(kChapterStars);
}

void StarAwardManager::BoxBtnClick() {
  engine::Object* parent = object()->parent();
  // The two nested objects share one name: the outer one is switched on and off, the inner one
  // carries the page component. Without the component nothing is opened.
  engine::Object* holder = parent ? parent->FindChild("StarAwardPg") : nullptr;
  engine::Object* pageObject = holder ? holder->FindChild("StarAwardPg") : nullptr;
  auto* page = pageObject ? pageObject->GetComponent<StarAwardPg>() : nullptr;
  if (!page) return;
  holder->SetActive(true);
  // Set before ShowDiamondCount, which reads the chapter for both the amount and the buttons.
  page->m_curChapter = ChaPter;
  page->ShowDiamondCount();
  // Replaces any earlier callback. It captures this widget, which has to be alive when the page
  // pays.
  page->OnGetDiamondCall = [this] { OnUpdateUI(); };
}

void StarAwardManager::OnUpdateUI() {
  if (engine::Object* box = Child("AwardImage"))
    if (auto* image = box->GetComponent<engine::canvas::Image>()) image->sprite = m_sprites[1];
  if (engine::Object* glow = Child("Box/ef_baoxiang_texiao")) glow->SetActive(false);
}

void StarAwardPg::SetCurChapter(std::int32_t chapter) {
  m_curChapter = chapter;
  ShowDiamondCount();
}

void StarAwardPg::ShowDiamondCount() {
  CurDiamand = ChapterBox::Diamonds(m_curChapter);
  if (engine::Object* count = object()->Find("Diamond/count"))
    if (auto* text = count->GetComponent<engine::canvas::Text>()) text->text = "X" + std::to_string(CurDiamand);
  ShowBtns();
}

void StarAwardPg::ShowBtns() {
  const std::int32_t flag = SaveManager::Instance().GetChapterDimandFlag(m_curChapter);
  // The page follows the shown chapter: a chapter that is not claimable
  // closes the claim again.
  m_flag = flag == 1 ? 2 : 0;
  ShowRewardBtn(flag);
}

// An index outside 0 to 2 hides all three marks.
void StarAwardPg::ShowRewardBtn(int index) {
  for (int i = 0; i < 3; ++i)
    if (engine::Object* mark = object()->Find(kMarks[i])) mark->SetActive(i == index);
}

bool StarAwardPg::GetDiamond() {
  // The stored flag decides: a claimed or unearned chapter pays nothing,
  // whatever the page showed before.
  if (m_flag != 2 || !ChapterBox::Claim(m_curChapter, m_curChapter)) return false;
  engine::Object* effect = engine::Resources::Instantiate("effect/uief_goumaichenggong", object());
  if (effect) {
    effect->SetName("eff");
    effect->transform().SetLocalPosition({0, 0, 0});
  }
  ShowRewardBtn(2);
  if (OnGetDiamondCall) OnGetDiamondCall();
  // The effect is optional: if it could not be created, the payment stands and no removal is
  // scheduled.
  if (effect) {
    engine::Handle<engine::Object> handle(effect);
    // The page may be gone by then; the effect is found by its handle.
    TimerUtil::In(1.0, [handle] {
      if (engine::Object* e = handle.get()) engine::Object::Destroy(e);
    });
  }
  return true;
}

// Hides the parent that BoxBtnClick activated, so the next click can show the page again.
void StarAwardPg::ClosePage() {
  if (engine::Object* holder = object()->parent()) holder->SetActive(false);
}

void StarAwardPg::DestroyEff(engine::Object* effect) {
  if (effect) engine::Object::Destroy(effect);
}
