/*
 * Drives the battle HUD widgets from global events and the frame loop. A kill event goes to
 * CommboStatus, which counts it and sends a second kill event with a count; the kill sound and the
 * kill pictures answer that second event. The countdown and the off-screen tips work from
 * LateUpdate instead, and the warning picture answers alert events. Child objects are looked up in
 * Awake, kept as handles and tested before use, so a missing one only drops its part of the
 * display.
 */
#include "battle/canvas_hud.h"

#include <algorithm>
#include <cmath>

#include "battle/game_statistics.h"
#include "battle/level_countdown.h"
#include "combat/services/battle_services.h"
#include "config/config_manager.h"
#include "enemies/enemy_model.h"
#include "engine/anim/animator.h"
#include "engine/audio.h"
#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/render/render.h"
#include "engine/world.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/timer_util.h"
#include "meta/reward_icons.h"

namespace {
using R = GlobalEventRegistry;
namespace tw = engine::tween;

// A null object, a missing child and a missing component all give an empty handle; the check falls
// to the later get().
template <class T>
engine::Handle<T> ChildComponent(const engine::Object* o, std::string_view path) {
  engine::Object* child = o ? o->Find(path) : nullptr;
  return engine::Handle<T>(child ? child->GetComponent<T>() : nullptr);
}

// The sprite name when that picture loads, else none.
std::string LoadedSprite(const std::string& name) {
  return IconManager::Instance().GetSpriteByImgName(name) ? name : std::string();
}
}  // namespace

// The widgets' handlers capture a raw this, so they have to be dropped before the widget goes. A
// subclass that overrides OnDestroy must still call this one.
void CanvasWidget::OnDestroy() { m_subscriptions.Clear(); }

// ---- PlayTimeCount -----------------------------------------------------------------------

void PlayTimeCount::Awake() {
  timeText = engine::Handle<engine::canvas::Text>(GetComponent<engine::canvas::Text>());
  // The time spent is worked out when the level ends: 125 s allowed with 1 : 40 left gives 125 -
  // 60 - 40 = 25.
  On(EventName::GAME_END, "GameEnd", [this] { GameStatistics::setCostTime(CostTime()); });
}

void PlayTimeCount::Start() {
  // In the endless mode the early return leaves m_running false, so LateUpdate never ticks or ends
  // the level.
  if (GlobalData::CurModeType() == EN_MODETYPE::E_Infinite) {
    if (engine::Object* parent = object()->parent()) parent->SetActive(false);
    return;
  }
  // Level numbers start at 1 and table rows at 0, so level 1 reads row 0. A time of 125 becomes 2
  // minutes and 5 seconds.
  maxTime = config::ConfigManager::GetCsvData("level").getInt(GlobalData::levelNum() - 1, "time");
  minute = maxTime / 60;
  second = maxTime % 60;
  m_time = engine::Time::time();
  m_running = true;
  Show();
}

void PlayTimeCount::LateUpdate() {
  if (!m_running || m_timeOut || !battle::CountdownDue(engine::Time::time(), m_time)) return;
  battle::CountdownTick(minute, second);
  Show();
}

std::string PlayTimeCount::CountdownText() const { return battle::CountdownText(minute, second); }

void PlayTimeCount::Show() {
  if (auto* t = timeText.get()) t->text = CountdownText();
  if (minute <= 0 && second <= 0) {
    // 0 : 00 ends the level once; the countdown stays there.
    m_timeOut = true;
    R::Send(EventName::GAMEFAIL_NODEAD);
  }
}

// ---- CommboStatus ------------------------------------------------------------------------

void CommboStatus::Awake() {
  m_commboText = ChildComponent<engine::canvas::Text>(object(), "comboText");
  m_commboProgress = ChildComponent<engine::canvas::Image>(object(), "commboProgress");
  m_image = engine::Handle<engine::canvas::Image>(GetComponent<engine::canvas::Image>());
  ef_kill_guanxiao = ChildComponent<engine::ParticleSystem>(object(), "commboProgress/ef_kill_guangxiao");
  m_animator = engine::Handle<engine::Animator>(GetComponent<engine::Animator>());
  On(EventName::ENEMYDEAD_SHOW, "EnemyDeadShow",
     [this](engine::Handle<EnemyModel> enemy, int head) { EnemyDeadShow(enemy, head); });
}

// Each kill reopens the full window and raises the combo. A head shot also extends the head
// streak, while another kind of kill ends it. The count sent on is the streak for a head shot and
// the combo otherwise: body, head, head, body sends 1, 1, 2, 4.
void CommboStatus::EnemyDeadShow(engine::Handle<EnemyModel> enemy, int head) {
  ++m_commboCount;
  m_headCount = head == 1 ? m_headCount + 1 : 0;
  m_isCommboTimeStart = true;
  m_commboTime = kWindow;
  GameStatistics::setMaxCommboCount(m_commboCount);
  ShowCommbo(m_commboCount);
  R::Send(EventName::ENEMYDEAD_SHOW2, enemy, head, m_headCount >= 1 ? m_headCount : m_commboCount);
}

void CommboStatus::SetPicturesAlpha(float alpha) {
  for (auto* image : {m_image.get(), m_commboProgress.get()})
    if (image) image->color = {1, 1, 1, alpha};
  if (auto* text = m_commboText.get()) text->color = {1, 1, 1, alpha};
}

void CommboStatus::ShowCommbo(int count) {
  // Only the display is skipped while hidden; the caller has already counted the kill.
  if (!object()->activeInHierarchy()) return;
  if (count != 1 && engine::Random::Value() < m_audioRandom && m_commbos.size() > 1) {
    const std::string& voice = m_commbos[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(m_commbos.size())))];
    AudioMusicManager::PlayEffectByID(voice, GetComponent<engine::AudioSource>(), static_cast<float>(kVoiceDelay), false);
  }
  SetPicturesAlpha(1);
  if (auto* text = m_commboText.get()) text->text = std::to_string(count);
  if (auto* anim = m_animator.get()) {
    anim->SetEnabled(true);
    anim->SetBool("combo", true);
  }
  if (auto* effect = ef_kill_guanxiao.get()) effect->Play();
  engine::Handle<CommboStatus> self(this);
  // The flag is lowered after 2 s so that a later kill can raise it again. The callback checks a
  // handle in case the widget is gone by then.
  TimerUtil::In(kAnimationReset, TimerUtil::Callback(EventOwner(this), "ResetAnimation", [self] {
                  if (CommboStatus* s = self.get())
                    if (auto* anim = s->m_animator.get()) anim->SetBool("combo", false);
                }));
}

void CommboStatus::FixedUpdate() {
  if (!m_isCommboTimeStart) return;
  m_commboTime -= static_cast<float>(engine::Time::fixedDeltaTime());
  // The bar starts full only while m_maxCommboTime equals kWindow, the value each kill restores.
  // With both at 15, 3.75 s left gives 0.25; the max keeps the last step from going below 0.
  if (auto* bar = m_commboProgress.get()) bar->fillAmount = std::max(0.0f, m_commboTime / m_maxCommboTime);
  if (m_commboTime > 0) return;
  m_isCommboTimeStart = false;
  m_commboTime = kWindow;
  m_commboCount = 0;
  m_headCount = 0;
  SetPicturesAlpha(0);
  if (auto* anim = m_animator.get()) anim->SetEnabled(false);
}

// ---- WaringEffect ------------------------------------------------------------------------

void WaringEffect::Reflect(engine::Fields& f) {
  f.Field("grenadeWarningImage", grenadeWarningImage);
  f.Field("rpgWarningImage", rpgWarningImage);
  f.Field("m_hitHideMaxTime", m_hitHideMaxTime);
}

void WaringEffect::Awake() {
  m_image = engine::Handle<engine::canvas::Image>(GetComponent<engine::canvas::Image>());
  On(EventName::GRENDALERT, "GrendAlert", [this] { GrendAlert(); });
  On(EventName::RPGALERT, "RpgAlert", [this] { RpgAlert(); });
}

// The tutorial codes follow one second after the alert, whether or not there is an image to show
// the warning.
void WaringEffect::GrendAlert() {
  TimerUtil::In(1.0, TimerUtil::Callback(EventOwner(this), "GuideGrenade", [] {
                  R::Send(EventText::GUIDE_START, 12);
                  R::Send(EventText::GUIDE_START, 54);
                }));
  Warn(grenadeWarningImage);
}

void WaringEffect::RpgAlert() { Warn(rpgWarningImage); }

void WaringEffect::Warn(const std::string& picture) {
  engine::canvas::Image* image = m_image.get();
  if (!image) return;
  // A running fade would go on lowering the new picture's alpha, so it is stopped first. An alert
  // 2 s into a 5 s fade finds alpha at 0.6 and starts again from 1.
  if (m_fade) m_fade->Kill();
  image->sprite = picture;
  image->color = {1, 1, 1, 1};
  m_fade = tw::Fade(*image, 0, m_hitHideMaxTime);
  m_fade->SetEase(tw::Ease::Linear);
}

// ---- EnemyLevelTips ----------------------------------------------------------------------

void EnemyLevelTips::Reflect(engine::Fields& f) { f.Field("tipSprites", tipSprites); }

void EnemyLevelTips::Awake() {
  m_leftTipsSprite = ChildComponent<engine::canvas::Image>(object(), "enemyTipsLeft");
  m_rightTipsSprite = ChildComponent<engine::canvas::Image>(object(), "enemyTipsRight");
}

// One cycle lasts 1 s: alpha falls from 1 to 0 in 0.7 s and rises back in 0.3 s. At 0.35 it is
// 0.5, at 0.85 it is (0.85 - 0.7) / 0.3 = 0.5, and 1.35 wraps to 0.35. Negative times count as 0.
float EnemyLevelTips::BlinkAlpha(float t) {
  const float phase = std::fmod(std::max(0.0f, t), kFallTime + kRiseTime);
  return phase < kFallTime ? 1 - phase / kFallTime : (phase - kFallTime) / kRiseTime;
}

void EnemyLevelTips::LateUpdate() {
  const double now = engine::Time::time();
  if (now < updateTime) return;
  updateTime = now + kCheckEvery;
  // The blink advances by the time since the previous check.
  if (m_lastCheck >= 0) m_time += static_cast<float>(now - m_lastCheck);
  // m_lastCheck starts at -1, so the first check only sets this mark and the blink begins at full
  // alpha.
  m_lastCheck = now;
  int left = 0, right = 0, leftBust = 0, rightBust = 0;
  const engine::Camera* camera = engine::Camera::main();
  auto* level = combat::Services::Instance().level;
  // Without a camera or a level the counts stay 0 and both tips are hidden.
  if (camera && level) {
    const float width = static_cast<float>(engine::Screen::width());
    for (engine::Transform* t : level->GetActiveEnemys()) {
      if (!t) continue;
      const glm::vec3 p = camera->WorldToScreenPoint(t->position());
      const EnemyModel* model = t->object().GetComponent<EnemyModel>();
      const bool bust = model && model->enemy_type == kBust;
      // A point exactly on an edge, at 0 or at the width, counts as on screen.
      if (p.x < 0) {
        ++left;
        leftBust += bust;
      } else if (p.x > width) {
        ++right;
        rightBust += bust;
      }
    }
  }
  m_isShow = left + right > 0;
  const float alpha = BlinkAlpha(m_time);
  // Both sides share one alpha and so blink in step. A single kBust enemy on a side is enough to
  // pick the second sprite, if the list has one.
  auto show = [&](engine::canvas::Image* image, int count, int bust) {
    if (!image) return;
    if (count == 0) {
      image->color.w = 0;
      return;
    }
    const size_t pick = bust > 0 && tipSprites.size() > 1 ? 1 : 0;
    if (!tipSprites.empty()) image->sprite = tipSprites[pick];
    image->color = {1, 1, 1, alpha};
  };
  show(m_leftTipsSprite.get(), left, leftBust);
  show(m_rightTipsSprite.get(), right, rightBust);
}

// ---- kill pictures -------------------------------------------------------------------------

void HitDeadEffect::Awake() {
  On(EventName::ENEMYDEAD_SHOW2, "EnemyDeadShow2",
     [this](engine::Handle<EnemyModel> e, int head, int count) { EnemyDeadShow2(e, head, count); });
}

void HitDeadEffect::EnemyDeadShow2(engine::Handle<EnemyModel> /*enemy*/, int /*head*/, int /*count*/) {
  AudioMusicManager::PlayEffectByID("KillOne", GetComponent<engine::AudioSource>(), 0, false);
}

void HitHeadEffect::Awake() {
  On(EventName::ENEMYDEAD_SHOW2, "EnemyDeadShow2",
     [this](engine::Handle<EnemyModel> e, int head, int count) { EnemyDeadShow2(e, head, count); });
  m_image = ChildComponent<engine::canvas::Image>(object(), "hitHeadImg");
  m_imageBg = ChildComponent<engine::canvas::Image>(object(), "hitHeadBg");
  for (auto* image : {m_image.get(), m_imageBg.get()})
    if (image) image->color = {1, 1, 1, 0};
  // A picture that fails to load is stored as an empty name, which a later kill sets as it is.
  for (int k = 1; k <= 7; ++k) m_imgs["Dead_" + std::to_string(k)] = LoadedSprite("battleUI/hitDead_" + std::to_string(k));
  m_imgs["Head_1"] = LoadedSprite("battleUI/hitHead_1");
}

void HitHeadEffect::EnemyDeadShow2(engine::Handle<EnemyModel> /*enemy*/, int head, int count) {
  std::string key;
  if (head == 1) {
    // The head shot is counted with the kill (it lands when the HUD is closed too).
    key = "Head_1";
    AudioMusicManager::PlayEffectByID("head_Shot", GetComponent<engine::AudioSource>(), 0, false);
  } else {
    // Counts past the last picture reuse it: a combo of 10 shows Dead_7.
    key = "Dead_" + std::to_string(std::clamp(count, 1, 7));
  }
  const auto found = m_imgs.find(key);
  const std::string sprite = found == m_imgs.end() ? std::string() : found->second;
  if (auto* image = m_image.get()) Pop(*image, sprite);
  if (auto* bg = m_imageBg.get()) Pop(*bg, bg->sprite);
}

void HitHeadEffect::Pop(engine::canvas::Image& image, const std::string& sprite) {
  image.sprite = sprite;
  image.color = {1, 1, 1, 0.8f};
  engine::Transform& t = image.object()->transform();
  t.SetLocalScale(glm::vec3(3.5f));
  // Tweens from an earlier kill would work against the new ones. Colour and scale are separate
  // targets, so each needs its own kill.
  tw::Tweens::Kill(&image);
  tw::Tweens::Kill(&t);
  // The picture shrinks from 3.5 to normal size in 0.2 s. Meanwhile its alpha rises from 0.8 to 1
  // over 1 s and then falls to 0 in 0.5 s, 1.5 s in all.
  tw::Scale(t, 1.0f, 0.2f);
  auto seq = tw::NewSequence();
  seq->Append(tw::Fade(image, 1, 1)).Append(tw::Fade(image, 0, 0.5f));
}
