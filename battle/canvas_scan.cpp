/*
 * Connects event-driven HUD widgets through global events, object handles and named timers. A
 * ScanEnemy marker asks for the shared ScanEnemyUI, listens to its enemy's sight event, and lets a
 * timer decide the result while LateUpdate moves the progress bar. BossUIMgr passes hit point
 * events on to BossKingBlood, which spreads a percentage over its sliders. TextPopEffect is a
 * chain of timers that runs from the typed characters through End to LeaveLevel. Timer callbacks
 * hold handles rather than raw pointers, so one that fires after its widget is gone does nothing.
 */
#include "battle/canvas_scan.h"

#include <algorithm>

#include "battle/battle_canvas.h"
#include "battle/game_mode_manager.h"
#include "battle/intro_level.h"
#include "battle/older_guide.h"
#include "combat/player/player_data.h"
#include "combat/weapons/weapon_records.h"
#include "enemies/enemy_model.h"
#include "engine/canvas_find.h"
#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "engine/world.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/timer_util.h"
#include "meta/pop_ui_manager.h"

namespace {
using engine::canvas::At;
using R = GlobalEventRegistry;

}  // namespace

// ---- ScanEnemyUI ---------------------------------------------------------------------------

void ScanEnemyUI::Awake() {
  // Answers with this object, from which EnemyScanCreate takes the ScanEnemyUI component. A marker
  // created before this subscription exists gets no panel and works without one.
  m_subscriptions += R::Subscribe(EventName::SCANENEMYTYPE, EventOwner(this), MethodTag("ScanEnemyType"),
                                  [this] { return engine::Handle<engine::Object>(object()); });
  On(EventName::ENEMYDEAD, "EnemyDead", [this](engine::Handle<EnemyModel>) { EnemyDead(); });
}

void ScanEnemyUI::Start() {
  for (engine::Object* child : object()->children()) child->SetActive(false);
  // The width set in the scene counts as a full bar, so it has to be read before SetBarWidth
  // changes it. Without a bar it is 0 and progress stays at 0.
  m_ScanTotalWidth = BarWidth();
  m_KillTotalNum = GameModeManager::GetLevelTarget(kTargetKind);
  ShowKillText();
}

float ScanEnemyUI::BarWidth() const {
  engine::Object* bar = object()->Find("Scaning/progressBar");
  const auto* rect = bar ? bar->GetComponent<engine::canvas::RectTransform>() : nullptr;
  return rect ? rect->sizeDelta.x : 0;
}

void ScanEnemyUI::SetBarWidth(float width) {
  engine::Object* bar = object()->Find("Scaning/progressBar");
  if (auto* rect = bar ? bar->GetComponent<engine::canvas::RectTransform>() : nullptr) rect->sizeDelta.x = width;
}

void ScanEnemyUI::Show(const char* child, bool shown) {
  if (engine::Object* o = object()->FindChild(child)) o->SetActive(shown);
}

// Repeating T_Scaning keeps the progress gathered so far; any other type sets it back to 0 for the
// next scan. T_None and T_Dead match none of the three panels and so hide them all.
void ScanEnemyUI::ShowScanUI(EnemyType type) {
  m_enemyType = type;
  const bool scanning = type == EnemyType::T_Scaning;
  if (!scanning) {
    m_ScanPrecent = 0;
    m_ScanRun = false;
  } else {
    m_ScanRun = true;
  }
  Show("Scaning", scanning);
  Show("NotTarget", type == EnemyType::T_NotTarget);
  Show("Target", type == EnemyType::T_Target);
}

// Adds the share of the full width that one frame is worth, capped at full. With width 200, 2
// seconds and a frame of 0.02 s, the step is 200 / (2 / 0.02) = 2, so 100 frames fill the bar.
void ScanEnemyUI::UpdateProgressByTime(float seconds) {
  if (!m_ScanRun || seconds <= 0) return;
  const float dt = static_cast<float>(engine::Time::deltaTime());
  m_ScanPrecent = std::min(m_ScanTotalWidth, m_ScanPrecent + m_ScanTotalWidth / (seconds / dt));
  SetBarWidth(m_ScanPrecent);
}

// Takes a width in the bar's own units, not a percentage. m_ScanPrecent is left alone, so the next
// UpdateProgressByTime draws over this value.
void ScanEnemyUI::UpdateProgressByPrecent(float width) {
  if (m_ScanRun) SetBarWidth(width);
}

void ScanEnemyUI::ShowKillNum(bool show) { Show("TargetKillNum", show); }
void ScanEnemyUI::ShowWarning(bool show) { Show("EscapeWarning", show); }

void ScanEnemyUI::SetKillNum(int num) {
  m_KillCurNum = num;
  ShowKillText();
}

// Recomputes the kills instead of counting up, so the death of an enemy of another kind does no
// harm. With a total of 5 and an answer of 3, the text reads 2/5.
void ScanEnemyUI::EnemyDead() {
  m_KillCurNum = m_KillTotalNum - R::Ask(EventName::ENEMY_TYPE_COUNT, kTargetKind);
  ShowKillText();
}

void ScanEnemyUI::ShowKillText() {
  if (auto* t = At<engine::canvas::Text>(object(), "TargetKillNum/TextKillNum"))
    t->text = std::to_string(m_KillCurNum) + "/" + std::to_string(m_KillTotalNum);
}

// ---- ScanEnemy -----------------------------------------------------------------------------

void ScanEnemy::Awake() {
  m_subscriptions += R::SubscribeTarget(EventTarget(object()), EventName::ENEMY_SCAN_CREATE, EventOwner(this),
                                        MethodTag("EnemyScanCreate"),
                                        [this](engine::Handle<EnemyModel> e) { EnemyScanCreate(e); });
}

void ScanEnemy::OnDestroy() {
  // The scan timer is cancelled only while an engine context is current; the base class's clean-up
  // runs either way.
  if (engine::Context::HasCurrent()) TimerUtil::CancelAll(ScanName());
  CanvasWidget::OnDestroy();
}

// Each marker cancels only its own pending scan.
std::string ScanEnemy::ScanName() const { return "ScanDone#" + std::to_string(reinterpret_cast<std::uintptr_t>(this)); }

// Binds the marker to an enemy and starts from a clean state: no mark, no result, a scan time of 2
// s. If the enemy is already gone, that reset is all that happens.
void ScanEnemy::EnemyScanCreate(engine::Handle<EnemyModel> enemy) {
  m_PlayerData = R::Ask(EventName::GETPLAYERDATA);
  engine::Object* ui = R::Ask(EventName::SCANENEMYTYPE).get();
  m_ScanUI = engine::Handle<ScanEnemyUI>(ui ? ui->GetComponent<ScanEnemyUI>() : nullptr);
  ShowMark(ShowType::T_None);
  m_IsScanDone = false;
  ScanTime = 2;
  m_enemyType = EnemyType::T_None;
  m_enemyModel = enemy;
  EnemyModel* model = enemy.get();
  if (!model) return;
  // An enemy without a "Head" descendant is followed at its own origin, so LateUpdate still has a
  // position to copy.
  engine::Object* head = model->object()->FindDescendant("Head");
  m_head = engine::Handle<engine::Object>(head ? head : model->object());
  m_sight = R::SubscribeTarget(EventTarget(model->object()), EventName::SIGHTENEMY, EventOwner(this),
                               MethodTag("SightEnemy"), [this](int aimed) { SightEnemy(aimed); });
}

// True only with a weapon of type kSniper and m_IsFirst set. The player is asked for again when
// the handle is empty, which covers a marker created before the player was available.
bool ScanEnemy::SniperReady() {
  PlayerData* player = m_PlayerData.get();
  if (!player) player = (m_PlayerData = R::Ask(EventName::GETPLAYERDATA)).get();
  const HeroWeaponData* weapon = player ? player->WeaponData() : nullptr;
  return weapon && weapon->wpn_type == kSniper && player->m_IsFirst;
}

// Here 1 means the aim is on the enemy and other values mean it is off. The method is a small
// state machine over m_enemyType, whose settled states do not go back to scanning.
void ScanEnemy::SightEnemy(int aimed) {
  m_lastAimed = aimed;
  ScanEnemyUI* ui = m_ScanUI.get();
  if (!SniperReady()) {
    if (ui) ui->ShowScanUI(EnemyType::T_None);
    return;
  }
  // After a result or a death there is nothing left to scan: the known result is shown while the
  // aim is on the enemy and hidden otherwise. For T_Dead this shows no panel.
  if (m_enemyType == EnemyType::T_NotTarget || m_enemyType == EnemyType::T_Target ||
      m_enemyType == EnemyType::T_Dead) {
    if (ui) ui->ShowScanUI(aimed == 1 ? m_enemyType : EnemyType::T_None);
    return;
  }
  if (aimed == 1) {
    if (ui) ui->ShowScanUI(EnemyType::T_Scaning);
    m_enemyType = EnemyType::T_Scaning;
    if (!m_IsScanDone) {
      // A repeated aim event restarts the wait; without this cancel, two timers would be pending
      // for one scan.
      TimerUtil::CancelAll(ScanName());
      engine::Handle<ScanEnemy> self(this);
      TimerUtil::In(ScanTime, TimerUtil::Callback(EventOwner(this), ScanName(), [self] {
                      if (ScanEnemy* s = self.get()) s->ScanDone();
                    }));
    }
  } else {
    // Looking away drops the timer as well as the state, so 1.5 s of aiming followed by a glance
    // aside needs the full 2 s again.
    if (ui) ui->ShowScanUI(EnemyType::T_None);
    m_enemyType = EnemyType::T_None;
    TimerUtil::CancelAll(ScanName());
  }
}

// Runs when the timer fires. The mark over the enemy appears wherever the aim is, but the shared
// panel changes only if the last sight event had the aim on this enemy, so it doesn't overwrite
// what is shown for another.
void ScanEnemy::ScanDone() {
  m_IsScanDone = true;
  const EnemyModel* model = m_enemyModel.get();
  const bool target = model && model->enemy_type == EnemyModel::ESCAPEENMEY;
  m_enemyType = target ? EnemyType::T_Target : EnemyType::T_NotTarget;
  ShowMark(target ? ShowType::T_ComfireTarget : ShowType::T_NotTarget);
  if (ScanEnemyUI* ui = m_ScanUI.get(); ui && m_lastAimed == 1) ui->ShowScanUI(m_enemyType);
}

// T_Scaning and T_None match neither child, so both hide the two marks.
void ScanEnemy::ShowMark(ShowType type) {
  if (engine::Object* o = object()->FindChild("NotTarget")) o->SetActive(type == ShowType::T_NotTarget);
  if (engine::Object* o = object()->FindChild("ComfireTarget")) o->SetActive(type == ShowType::T_ComfireTarget);
}

void ScanEnemy::LateUpdate() {
  EnemyModel* model = m_enemyModel.get();
  if (!model) return;
  if (engine::Object* head = m_head.get()) object()->transform().SetPosition(head->transform().position());
  // Runs once per death, because T_Dead then closes the condition. Cancelling the timer matters: a
  // late ScanDone would replace T_Dead with a result and bring the mark back.
  if (model->Enemy_CurrentHp() <= 0 && m_enemyType != EnemyType::T_Dead) {
    m_enemyType = EnemyType::T_Dead;
    TimerUtil::CancelAll(ScanName());
    ShowMark(ShowType::T_None);
    return;
  }
  // No mark is shown before a result. The bar is fed here with the same ScanTime that the timer in
  // SightEnemy uses, so it fills as the scan ends; the bar itself decides nothing.
  if (m_enemyType == EnemyType::T_Dead || !m_IsScanDone) {
    ShowMark(ShowType::T_None);
    if (m_enemyType == EnemyType::T_Scaning)
      if (ScanEnemyUI* ui = m_ScanUI.get()) ui->UpdateProgressByTime(ScanTime);
  }
}

// ---- BossKingBlood ---------------------------------------------------------------------------

void BossKingBlood::Awake() {
  m_name = engine::Handle<engine::canvas::Text>(At<engine::canvas::Text>(object(), "BossName"));
  m_count = engine::Handle<engine::canvas::Text>(At<engine::canvas::Text>(object(), "SliderCount"));
}

// Counts only children that carry a Slider, so name and count texts between them don't shift the
// index. Child order matters: index 0 is the last segment to empty, index 3 the first.
engine::canvas::Slider* BossKingBlood::Segment(int index) const {
  int seen = 0;
  for (engine::Object* child : object()->children())
    if (auto* slider = child->GetComponent<engine::canvas::Slider>()) {
      if (seen == index) return slider;
      ++seen;
    }
  return nullptr;
}

// Fills all four segments and shows X3, the number of full segments behind the current one. It has
// to come before Cur, because with m_max at 0 every value counts as 0 %.
void BossKingBlood::Init(float max, const std::string& name) {
  m_max = max;
  for (int i = 0; i < 4; ++i)
    if (auto* s = Segment(i)) {
      s->minValue = 0;
      s->maxValue = kSegment;
      s->SetValue(kSegment);
    }
  Count(3);
  if (auto* t = m_name.get()) t->text = name;
}

void BossKingBlood::Cur(float value) {
  m_cur = value;
  // A bar never shows more than full: hit points above the maximum count as 100 %.
  const float p = m_max > 0 ? std::min(100.0f, value * 100 / m_max) : 0;
  auto set = [this](int i, float v) {
    if (auto* s = Segment(i)) s->SetValue(v);
  };
  // The segment in use shows what exceeds its lower bound, and those above it are emptied. For
  // 1200 of 2000, p is 60: segment 3 gets 0, segment 2 gets 10 and the text is X2. Exactly 75
  // falls to the next branch, which shows segment 2 full at 25.
  if (p > 75) {
    set(3, p - 75);
    Count(3);
  } else if (p > 50) {
    set(3, 0);
    set(2, p - 50);
    Count(2);
  } else if (p > 25) {
    set(3, 0);
    set(2, 0);
    set(1, p - 25);
    Count(1);
  } else {
    set(3, 0);
    set(2, 0);
    set(1, 0);
    set(0, p > 0 ? p : 0);
    Count(0);
  }
}

void BossKingBlood::Count(int value) {
  count = static_cast<float>(value);
  if (auto* t = m_count.get()) t->text = CountText();
}

// The cast drops the decimals that std::to_string would print for a float, giving "X2" rather than
// "X2.000000".
std::string BossKingBlood::CountText() const { return "X" + std::to_string(static_cast<int>(count)); }

// ---- BossUIMgr -----------------------------------------------------------------------------------

void BossUIMgr::Awake() {
  m_tranAxe = engine::Handle<engine::Object>(object()->FindChild("Axe"));
  if (engine::Object* blood = object()->FindChild("BossBlood")) {
    BossKingBlood* bar = blood->GetComponent<BossKingBlood>();
    // Adds the bar component when the "BossBlood" child lacks one, so the hit point events below
    // have a receiver.
    m_kingBlood = engine::Handle<BossKingBlood>(bar ? bar : blood->AddComponent<BossKingBlood>());
  }
  On(EventText::ShowBossHPBar, "ShowBossHPBar", [this](bool show) { SetVisible(show); });
  On(EventText::InitBossHP, "InitBossHP", [this](float max) {
    if (BossKingBlood* bar = KingBlood()) bar->Init(max, m_bossName);
  });
  On(EventText::SetBossHPBar, "SetBossHPBar", [this](float hp) {
    if (BossKingBlood* bar = KingBlood()) bar->Cur(hp);
  });
  On(EventText::ShowAxe, "ShowAxe", [this] { SetAxeEff(); });
}

void BossUIMgr::SetAxeEff() {
  engine::Object* axe = m_tranAxe.get();
  // An axe already on screen ignores the event, so its 2 s are neither extended nor cut short by a
  // second timer.
  if (!axe || axe->activeSelf()) return;
  axe->SetActive(true);
  engine::Handle<BossUIMgr> self(this);
  TimerUtil::In(kAxeTime, TimerUtil::Callback(EventOwner(this), "DestroyAxe", [self] {
                  if (BossUIMgr* s = self.get()) s->DestroyAxe();
                }));
}

// Only hides the picture; the object stays for the next ShowAxe event.
void BossUIMgr::DestroyAxe() {
  if (engine::Object* axe = m_tranAxe.get()) axe->SetActive(false);
}

void BossUIMgr::SetVisible(bool visible) { object()->SetActive(visible); }

// ---- TextPopEffect ------------------------------------------------------------------------------

void TextPopEffect::Awake() {
  m_text = engine::Handle<engine::canvas::Text>(At<engine::canvas::Text>(object(), "Text"));
  m_firstClick = true;
}

void TextPopEffect::ShowTextContent(const std::string& text) {
  m_showContent = text;
  m_showContentLength = 0;
  if (auto* t = m_text.get()) t->text.clear();
  engine::Handle<TextPopEffect> self(this);
  // The first step comes after 0.2 s and the others 0.1 s apart, so a string of 10 chars is
  // complete after about 1.1 s. NextChar stops the repetition itself.
  TimerUtil::In(kFirstChar,
                TimerUtil::Callback(EventOwner(this), "NextChar",
                                    [self] {
                                      if (TextPopEffect* s = self.get()) s->NextChar();
                                    }),
                0, kEveryChar);
}

void TextPopEffect::NextChar() {
  if (m_showContentLength >= static_cast<int>(m_showContent.size())) return;
  ++m_showContentLength;
  if (auto* t = m_text.get()) t->text = m_showContent.substr(0, static_cast<size_t>(m_showContentLength));
  if (m_showContentLength < static_cast<int>(m_showContent.size())) return;
  TimerUtil::CancelAll("NextChar");
  ScheduleEnd();
}

void TextPopEffect::ShowAllContent() {
  // A text that is already complete has scheduled its end, so a late tap must not schedule
  // another.
  if (m_showContentLength >= static_cast<int>(m_showContent.size())) return;
  TimerUtil::CancelAll("NextChar");
  m_showContentLength = static_cast<int>(m_showContent.size());
  if (auto* t = m_text.get()) t->text = m_showContent;
  ScheduleEnd();
}

void TextPopEffect::OnPointerClick(const engine::PointerEvent& /*e*/) {
  // Only Awake sets the flag again, so one tap per object can complete a text.
  if (!m_firstClick) return;
  m_firstClick = false;
  ShowAllContent();
}

void TextPopEffect::ScheduleEnd() {
  engine::Handle<TextPopEffect> self(this);
  TimerUtil::In(kEndDelay, TimerUtil::Callback(EventOwner(this), "TextEnd", [self] {
                  if (TextPopEffect* s = self.get()) s->End();
                }));
}

void TextPopEffect::End() {
  // Keeps the level from being left twice if a further text also reaches its end.
  if (m_ended) return;
  m_ended = true;
  if (!m_enterFirst) {
    const std::int32_t goods = battle::GuideManager::Instance().getLastItemID();
    if (goods > 0) PushManager::Instance().ShowPoint(static_cast<EN_KindType>(goods), false);
  }
  engine::Handle<TextPopEffect> self(this);
  // A second wait of 1.5 s follows the one in ScheduleEnd, so the level is left about 3 s after
  // the last character.
  TimerUtil::In(kEndDelay, TimerUtil::Callback(EventOwner(this), "LeaveLevel", [self] {
                  if (TextPopEffect* s = self.get()) s->LeaveLevel();
                }));
}

void TextPopEffect::LeaveLevel() {
  // The pass is recorded first, before the change to the menu scene is requested.
  battle::RecordIntroLevelPassed();
  RsetScene::GoMenu(RsetScene::MenuKind::Adventure);
}
