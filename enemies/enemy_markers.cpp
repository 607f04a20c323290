/*
 * Builds what the player sees around an enemy: countdown markers, effects on the body, warning
 * strips, flying damage numbers and name plates. Events targeted at the enemy's object bring in
 * hits, health changes and aiming; a hit also moves the enemy's behaviour tree to another state. A
 * name plate is an object of its own that receives its model through ENEMY_NAME_CREATE.
 * CountDownCtrl and its views share one data block per marker, and the controller stops or closes
 * a marker by setting flags that the view reads in Update. Timer callbacks capture handles, so the
 * object may be gone when they fire.
 */
#include "enemies/enemy_markers.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "combat/camera/camera_util.h"
#include "enemies/ai_behavior_tree_cache.h"
#include "enemies/enemy_model.h"
#include "enemies/tree_variables.h"
#include "engine/audio.h"
#include "engine/canvas_ui.h"
#include "engine/context.h"
#include "engine/scene.h"
#include "engine/random.h"
#include "engine/render/render.h"
#include "engine/tween/tween.h"
#include "combat/player/player_data.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/pools/resouces_loading.h"
#include "profile/player_data_manager.h"
#include "framework/time/timer_util.h"

using combat::camera::MainCamera;

namespace {

float FrameTime() { return static_cast<float>(engine::Time::deltaTime()); }

// Falls back to the world origin without a main camera, so the distance-based scales below still
// get a value.
glm::vec3 CameraPosition() {
  engine::Camera* cam = MainCamera();
  return cam ? cam->transform().position() : glm::vec3(0);
}

}  // namespace

// ---- countdown -----------------------------------------------------------------------

void CountDownView::Awake() {
  // The children are optional: a missing one leaves its handle empty, and Update then skips that
  // part of the display.
  if (engine::Object* time = object()->FindChild("Time")) {
    m_timeGo = engine::Handle<engine::Object>(time);
    if (engine::Object* fill = time->FindChild("SliderImage"))
      m_timeSliderImage = engine::Handle<engine::canvas::Image>(fill->GetComponent<engine::canvas::Image>());
    if (engine::Object* num = time->FindChild("NumText"))
      m_timeNumText = engine::Handle<engine::canvas::Text>(num->GetComponent<engine::canvas::Text>());
  }
  m_audio = engine::Handle<engine::AudioSource>(GetComponent<engine::AudioSource>());
}

// Rearms the view for another run: the start list is called again on the next Update, and the
// switch to the second warning clip can happen again.
void CountDownView::OnEnable() {
  if (!m_warnClips[0].empty()) AudioMusicManager::PlayEffectByID(m_warnClips[0], m_audio.get(), 0, true);
  singFast = false;
  m_started = false;
}

void CountDownView::OnDisable() { Call(m_onClose); }

void CountDownView::Call(const Callbacks& list) {
  const Callbacks copy = list;  // a callback may change the list
  for (const auto& f : copy)
    if (f) f();
}

// Takes shared ownership of the data, so the view can still read it after CountDownCtrl has
// dropped its entry. Update does nothing until this has run.
void CountDownView::Init(std::shared_ptr<CountDownData> data) {
  m_data = std::move(data);
  Face();
  // LookAt points the forward axis at the camera; the half turn makes it point away, the same
  // facing that Update keeps up afterwards.
  transform().SetRotation(transform().rotation() * engine::Transform::FromEuler(glm::vec3(0, 180, 0)));
  const float d = glm::distance(transform().position(), CameraPosition());
  // Scale grows with distance so that the marker keeps about the same size on screen: 24 units
  // away gives 24 / 2400 = 0.01. It is measured once, not followed while the camera moves.
  transform().SetLocalScale(glm::vec3(d / 2400, d / 2400, 1));
}

void CountDownView::Face() {
  if (engine::Camera* cam = MainCamera()) transform().LookAt(cam->transform().position());
}

// One frame of the countdown: start list on the first frame, clip switch near the end, then either
// the closing step or the update list, the clock and the display.
void CountDownView::Update() {
  CountDownData* d = m_data.get();
  if (!d) return;
  if (!m_started) {
    m_started = true;
    Call(m_onTimeStart);
  }
  // singFast makes this happen once per enabling. A countdown that begins at or below kFastFrom
  // switches on its first Update. With no second clip the first one is left playing.
  if (d->m_curTime <= kFastFrom && !singFast) {
    singFast = true;
    if (!m_warnClips[1].empty()) {
      AudioMusicManager::StopEffectByID(m_warnClips[0]);
      AudioMusicManager::PlayEffectByID(m_warnClips[1], m_audio.get(), 0, true);
    }
  }
  // The flag is set by the clock below or by CountDownCtrl::Close. Comparing the times tells them
  // apart: with m_minTime 0, a marker closed at 3.2 seconds left is hidden without the time-over
  // list, while one that ran down to 0 calls it first.
  if (d->m_timeOver) {
    if (d->m_minTime >= d->m_curTime) Call(m_onTimeover);
    object()->SetActive(false);
    return;
  }
  Call(m_onTimeUpdate);
  // A stopped marker only keeps its time: the update list is still called and the view still turns
  // to the camera.
  if (!d->m_timeStop) {
    d->m_curTime -= FrameTime();
    // A maximum of zero would divide by zero, so it counts as an empty bar.
    d->m_timePercent = d->m_maxTime > 0 ? d->m_curTime / d->m_maxTime : 0;
    // Acted on in the next Update, so the last value is still drawn this frame.
    if (d->m_minTime >= d->m_curTime) d->m_timeOver = true;
  }
  if (engine::canvas::Image* fill = m_timeSliderImage.get()) fill->fillAmount = std::clamp(d->m_timePercent, 0.0f, 1.0f);
  // Rounded up, so 2.3 seconds left reads 3 and 0 appears only when no time is left.
  if (engine::canvas::Text* num = m_timeNumText.get()) num->text = std::to_string(static_cast<int>(std::ceil(d->m_curTime)));
  // The direction runs from camera to marker. A zero length has no direction and normalize would
  // yield NaN, so the old rotation stays in that case.
  const glm::vec3 along = transform().position() - CameraPosition();
  if (glm::length(along) > 0) transform().SetRotation(glm::quatLookAtLH(glm::normalize(along), glm::vec3(0, 1, 0)));
}

CountDownCtrl& CountDownCtrl::Instance() { return engine::Slot<CountDownCtrl>(); }

// Places a marker 0.2 above pos and registers its data under the name index. Returns null if the
// prefab can't be made; a marker already registered under that name is then left running.
CountDownView* CountDownCtrl::Create(float cdTime, const glm::vec3& pos, const std::string& index) {
  engine::Object* o = engine::Resources::Instantiate("actor/common/CountDownView");
  if (!o) return nullptr;
  o->transform().SetPosition(pos + glm::vec3(0, 0.2f, 0));
  o->transform().SetLocalEulerAngles(glm::vec3(0));
  // A provisional scale; Init replaces it with the one derived from the camera distance.
  o->transform().SetLocalScale(glm::vec3(0.01f));
  auto data = std::make_shared<CountDownData>();
  data->m_curTime = data->m_maxTime = cdTime;
  // A name still registered closes its old marker, which would otherwise run
  // on unseen and call its time-over lists.
  Close(index);
  // Must follow Close, which would otherwise flag and erase the new entry instead of the old one.
  DataDict[index] = data;
  CountDownView* view = o->GetComponent<CountDownView>();
  if (!view) view = o->AddComponent<CountDownView>();
  view->Init(data);
  return view;
}

// Freezes the clock but leaves the marker visible and registered. An unknown name is ignored.
void CountDownCtrl::Stop(const std::string& name) {
  if (auto it = DataDict.find(name); it != DataDict.end()) it->second->m_timeStop = true;
}
void CountDownCtrl::StopAll() {
  for (auto& [name, d] : DataDict) d->m_timeStop = true;
}
// Only sets the flag; the view hides itself in its next Update. The flag has to be set before the
// erase, since the view's own pointer is what carries it on.
void CountDownCtrl::Close(const std::string& name) {
  auto it = DataDict.find(name);
  if (it == DataDict.end()) return;
  it->second->m_timeOver = true;
  DataDict.erase(it);
}
void CountDownCtrl::CloseAll() {
  for (auto& [name, d] : DataDict) d->m_timeOver = true;
  DataDict.clear();
}

// ---- effects ---------------------------------------------------------------------------

const std::map<std::string, std::string>& EnemyEffectSheet::EffectSheet() {
  static const std::map<std::string, std::string> sheet = {
      {"shieldatk", "effect/ef_King_shieldatk"},        {"shieldatkwarn", "effect/ef_shoulei_yujing_lvse"},
      {"cowboyranshaoping", "effect/ef_Cowboy_ranshaoping"}, {"warn", "effect/ef_King_Axe_Warn"},
      {"cowboyzadi", "effect/ef_cowboy_zadiyanwu"},    {"zombiehit02", "effect/ef_M_zombie_sheild@hit02"},
      {"dust", "effect/ef_King_shieldatk555"},          {"shield", "effect/ef_King_Down_idle"},
  };
  return sheet;
}
const std::vector<EnemyEffectItem>& EnemyEffectSheet::BossEffctSheet() {
  static const std::vector<EnemyEffectItem> list = {
      {"dust", "effect/ef_King_shieldatk555"}, {"shield", "effect/ef_King_Down_idle"}, {"warn", "effect/ef_King_Axe_Warn"}};
  return list;
}
const std::vector<EnemyEffectItem>& EnemyEffectSheet::EnemyEffctSheet() {
  static const std::vector<EnemyEffectItem> list = {{"wudi", "effect/ef_Wudi"}};
  return list;
}

// Creates each effect once, hidden at the body's origin, so that showing it later is just an
// activation. An item whose prefab can't be made is left out, and SetEff then returns false for
// its id.
void EffectOnBody::Build(const std::vector<EnemyEffectItem>& items, bool invincible) {
  for (const auto& item : items) {
    engine::Object* o = engine::Resources::Instantiate(item.Path);
    if (!o) continue;
    if (invincible) {
      o->AddComponent<InviccibleEffect>();
      o->SetName(item.Id);
    }
    // The local position and rotation are reset after parenting because they are relative to the
    // new parent.
    o->SetParent(object(), false);
    o->transform().SetLocalPosition(glm::vec3(0));
    o->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    o->SetActive(false);
    m_effect[item.Id] = engine::Handle<engine::Object>(o);
  }
}

bool EffectOnBody::SetEff(const std::string& id, bool ctl) {
  engine::Object* o = GetEff(id);
  if (!o) return false;
  o->SetActive(ctl);
  return true;
}

// Null for an unknown id and also for an effect object that has since been destroyed.
engine::Object* EffectOnBody::GetEff(const std::string& id) const {
  auto it = m_effect.find(id);
  return it == m_effect.end() ? nullptr : it->second.get();
}

void EffectOnEnemy::Awake() {
  m_subscriptions +=
      GlobalEventRegistry::SubscribeTarget(object(), EventName::ENEMY_EFFECT_INVICCIBLE, EventOwner(this),
                                           MethodTag("SetInVicciBle"), [this](engine::Handle<EnemyModel> m, int state) {
                                             SetInVicciBle(m.get(), state);
                                           });
  Build(EnemyEffectSheet::EnemyEffctSheet(), /*invincible=*/true);
}

// State 1 shows the effect and any other value hides it. The same number is stored on the model as
// its m_enemyState; with a null model only the effect changes.
void EffectOnEnemy::SetInVicciBle(EnemyModel* model, std::int32_t state) {
  if (model) model->m_enemyState = static_cast<EnemyModel::E_ENEMY_STATE>(state);
  SetEff("wudi", state == 1);
}

void EffectOnBoss::Awake() { Build(EnemyEffectSheet::BossEffctSheet(), /*invincible=*/false); }

// Shows the effect for detime seconds. If the id has no object, no timer is started.
void EffectOnBoss::PlayEffect(const std::string& id, float detime) {
  if (!SetEff(id, true)) return;
  TimerUtil::In(detime, TimerUtil::Callback(EventOwner(this), "DeEffect", [self = engine::Handle<EffectOnBoss>(this), id] {
    if (EffectOnBoss* b = self.get()) b->SetEff(id, false);
  }));
}

void EffectOnBoss::EnterWarn(engine::Object* target) {
  if (target) ShowWarn(target->transform().position());
}

// Turns the warning towards a fixed world point for kWarnTime seconds; a target that moves after
// the call is not followed.
void EffectOnBoss::ShowWarn(const glm::vec3& point) {
  engine::Object* warn = GetEff("warn");
  if (!warn) return;
  warn->SetActive(true);
  warn->transform().LookAt(point);
  TimerUtil::In(kWarnTime, TimerUtil::Callback(EventOwner(this), "DestroyWarn", [self = engine::Handle<EffectOnBoss>(this)] {
    if (EffectOnBoss* b = self.get()) b->SetEff("warn", false);
  }));
}

namespace {
// A copy of the sheet's effect `id`, destroyed `detime` seconds later.
engine::Object* NewOneShot(const std::string& id, float detime) {
  const auto& sheet = EnemyEffectSheet::EffectSheet();
  auto it = sheet.find(id);
  if (it == sheet.end()) return nullptr;
  engine::Object* o = engine::Resources::Instantiate(it->second);
  if (!o) return nullptr;
  // The timer keeps a handle rather than the pointer, because the copy may be destroyed earlier,
  // for example together with its parent.
  engine::Handle<engine::Object> copy(o);
  TimerUtil::In(detime, TimerUtil::Callback(EventOwner(o), "DestroyEffect", [copy] {
    if (engine::Object* c = copy.get()) engine::Object::Destroy(c);
  }));
  return o;
}
}  // namespace

// Plays the effect at trans, facing the way trans faces. Without trans the copy keeps the prefab's
// own placement and still expires after detime.
engine::Object* PlayEffectView::Play(const std::string& id, float detime, engine::Object* trans, const glm::quat& rot) {
  engine::Object* o = NewOneShot(id, detime);
  if (!o || !trans) return o;
  const auto& t = trans->transform();
  o->transform().SetPosition(t.position());
  o->transform().SetRotation(rot);
  // A point one forward vector ahead of the position gives LookAt the direction of trans.
  o->transform().LookAt(t.position() + t.forward());
  return o;
}

// The pose is local to parent, so the effect moves along with it; without a parent the same values
// act as a world pose.
engine::Object* PlayEffectView::Play(const std::string& id, float detime, const glm::vec3& localPos,
                                     const glm::quat& localRot, engine::Object* parent) {
  engine::Object* o = NewOneShot(id, detime);
  if (!o) return o;
  if (parent) o->SetParent(parent, false);
  o->transform().SetLocalPosition(localPos);
  o->transform().SetLocalRotation(localRot);
  return o;
}

// Takes a world position and, if t is given, turns the effect towards where t stands at this
// moment.
engine::Object* PlayEffectView::Play(const std::string& id, float detime, const glm::vec3& position, engine::Object* t) {
  engine::Object* o = NewOneShot(id, detime);
  if (!o) return o;
  o->transform().SetPosition(position);
  if (t) o->transform().LookAt(t->transform().position());
  return o;
}

// ---- warning strip ---------------------------------------------------------------------

void RectangleWarn::Awake() { m_lineRender = engine::Handle<engine::LineRenderer>(GetComponent<engine::LineRenderer>()); }

// Only stores the strip; LateUpdate hands it to the line renderer, so calling this every frame is
// cheap and the last call before drawing wins.
void RectangleWarn::SetPos(const glm::vec3& start, const glm::vec3& end, float swidth, float ewidth) {
  m_start = start;
  m_end = end;
  m_swidth = swidth;
  m_ewidth = ewidth;
}

void RectangleWarn::LateUpdate() {
  engine::LineRenderer* line = m_lineRender.get();
  // A zero vector stands for an end that is not set yet, so nothing is drawn until both ends
  // differ from the world origin.
  if (!line || m_start == glm::vec3(0) || m_end == glm::vec3(0)) return;
  line->startWidth = m_swidth;
  line->endWidth = m_ewidth;
  line->SetPositionCount(2);
  line->SetPosition(0, m_start);
  line->SetPosition(1, m_end);
}

void RectangleWarn::DestroySelf() { engine::Object::Destroy(object()); }

// ---- damage numbers --------------------------------------------------------------------

void HitHand::Awake() {
  m_model = engine::Handle<EnemyModel>(GetComponent<EnemyModel>());
  m_subscriptions +=
      GlobalEventRegistry::SubscribeTarget(object(), EventName::PLAYERHITENEMY, EventOwner(this), MethodTag("Hit"),
                                           [this](int iscrit, float damage, glm::vec3 at) { Hit(iscrit, damage, at); });
  m_subscriptions +=
      GlobalEventRegistry::SubscribeTarget(object(), EventName::CHANGEENEMYHP, EventOwner(this), MethodTag("ChangeHp"),
                                           [this](float hp) { ChangeHp(hp); });
}

// Cuts the fraction off instead of rounding: 37.9 becomes "37".
std::string HitHand::DamageText(float damage) { return std::to_string(static_cast<long long>(damage)); }

// A negative iscrit keeps the current colour, and values other than WHITE and ORANGE give red.
// Alpha is passed through because Float fades the text by it.
glm::vec4 HitHand::ColourOf(std::int32_t iscrit, const glm::vec4& current) {
  if (iscrit < 0) return current;
  if (iscrit == WHITE) return {1, 1, 1, current.w};
  if (iscrit == ORANGE) return {249.0f / 255, 144.0f / 255, 0, current.w};
  return {1, 0, 0, current.w};
}

// Shows one hit as a pooled number and then tells the behaviour tree. The tree is told even when
// the pool gives no number; without a model the number still appears.
void HitHand::Hit(std::int32_t iscrit, float damage, const glm::vec3& hitPos) {
  EnemyModel* model = m_model.get();
  if (engine::Object* o = ResoucesLoading::Instance()->Instantiate(ResoucesLoading::ENEMY_BLOOD)) {
    const glm::vec3 cam = CameraPosition();
    const float d = glm::distance(transform().position(), cam);
    // Proportional to the camera distance, to keep the number readable from afar: 20 units away
    // gives a scale of 0.5.
    o->transform().SetLocalScale(glm::vec3(d / 40, d / 40, 1));
    glm::vec3 at = hitPos;
    // For this kind the number moves one unit towards the camera, in front of the hit point. The
    // distance test keeps normalize away from a zero vector.
    if (model && model->enemy_type == EnemyModel::KINGSHIELD && glm::distance(cam, at) > 0)
      at += glm::normalize(cam - at);
    o->transform().SetPosition(at);
    engine::Object* blood = o->FindChild("Blood");
    engine::canvas::Text* text = blood ? blood->GetComponent<engine::canvas::Text>() : nullptr;
    if (text) {
      text->text = DamageText(damage);
      text->color = ColourOf(iscrit, text->color);
    }
    // Position and rotation must be final before Float, which computes its path from both.
    if (MainCamera()) o->transform().LookAt(cam);
    Float(*o, text);
    engine::Handle<engine::Object> number(o);
    engine::Handle<engine::canvas::Text> numberText(text);
    // Returns the number to the pool at the end of its path. The handles cover a number or text
    // that was destroyed in the meantime.
    TimerUtil::In(kLife, TimerUtil::Callback(EventOwner(o), "Disapear", [number, numberText] {
      engine::Object* n = number.get();
      if (!n) return;
      // The path's and the fade's last frames must not follow it into the pool.
      engine::tween::Tweens::Kill(n);
      if (engine::canvas::Text* t = numberText.get()) engine::tween::Tweens::Kill(t);
      ResoucesLoading::Instance()->Remove(n);
    }));
  }
  // Inside this class the plain name means the class itself, so the helper needs its BehaviorUtil
  // qualifier.
  if (model) BehaviorUtil::HitHand(*model, iscrit);
}

// Sends the number sideways in a small arc while its text fades in, holds and fades out. Without a
// text only the movement runs.
void HitHand::Float(engine::Object& number, engine::canvas::Text* text) {
  namespace tw = engine::tween;
  // A number from the pool may have been used before; tweens left on it would fight with the new
  // ones.
  tw::Tweens::Kill(&number);
  if (text) tw::Tweens::Kill(text);
  // One side is drawn for both path points, so the number keeps going left or right and does not
  // cross back.
  const float side = engine::Random::Range(0.0f, 1.0f) > 0.5f ? 1.0f : -1.0f;
  const glm::vec3 at = number.transform().position();
  const glm::quat turn = number.transform().rotation();
  // Offsets in the number's own axes: first 0.2 to 0.5 aside and 0.2 up, then 0.5 to 0.8 aside and
  // up to 0.2 below the start. Multiplying by turn brings them into world space, so aside is
  // relative to the viewer.
  const glm::vec3 rise(side * engine::Random::Range(0.2f, 0.5f), 0.2f, 0);
  const glm::vec3 fall(side * engine::Random::Range(0.5f, 0.8f), engine::Random::Range(-0.2f, 0.0f), 0);
  tw::Path(number.transform(), {at + turn * rise, at + turn * fall}, kLife);  // from where it stands
  if (!text) return;
  auto fade = tw::NewSequence();
  fade->Append(tw::Fade(*text, 1, kFadeIn)).AppendInterval(kHold).Append(tw::Fade(*text, 0, kFadeOut));
  // Ties the whole sequence to the text, so that Kill on the text, here and in the removal timer,
  // ends it too.
  fade->SetTarget(text);
}

// Only these three kinds drive the boss health bar. The event is sent to all listeners, not to
// this object, as the bar is not part of the body.
void HitHand::ChangeHp(float hp) {
  const EnemyModel* m = m_model.get();
  if (m && (m->enemy_type == EnemyModel::KINGSHIELD || m->enemy_type == EnemyModel::COWBOY ||
            m->enemy_type == EnemyModel::BOSSSHOOTER))
    GlobalEventRegistry::Send("SetBossHPBar", hp);
}

// Interrupts the enemy's tree after a hit by writing its variables; the tree itself acts on them
// when it next runs.
void BehaviorUtil::HitHand(EnemyModel& model, std::int32_t iscrit) {
  if (model.enemy_type < 1 || model.enemy_type > EnemyModel::RPG || !model.m_behaviorTree) return;
  auto* agent = model.object()->GetComponent<EnemyTreeAgent>();
  engine::bt::BehaviorTree* tree = agent ? agent->tree() : nullptr;
  if (!tree) return;
  namespace TV = TreeVariable;
  // A tree without the variable counts as state 0 and is left alone.
  const int state = tree->Get<int>(TV::m_aiState).value_or(0);
  // Only these states can be interrupted. Since 7 is not among them, a second hit before the tree
  // moves on neither restarts the timers nor overwrites the remembered state with 7.
  if (state != 1 && state != 11 && state != 12) return;
  // Must be stored before m_aiState is overwritten, or the state held before the hit would be
  // lost.
  tree->Set<int>(TV::m_lastAiState, state);
  tree->Set<float>(TV::m_aiRandom, 0);
  tree->Set<float>(TV::m_aniTime, 0);
  tree->Set<float>(TV::m_aiTime, 0);
  tree->Set<int>(TV::m_aiState, 7);
  tree->Set<int>(TV::m_hit, iscrit);
}

// ---- the service -----------------------------------------------------------------------

void GameEnemyMarkers::NameCreate(EnemyModel& model) {
  // Bodies are reused, so the component may be there already; a second one would show every hit
  // twice.
  if (!model.GetComponent<HitHand>()) model.object()->AddComponent<HitHand>();
  // The reference creates an empty entry for a new body. A living plate is used again, while one
  // that was destroyed or could not be made is tried anew on the next call.
  engine::Handle<engine::Object>& plate = m_plates[model.object()];
  if (!plate.get()) plate = engine::Handle<engine::Object>(engine::Resources::Instantiate("actor/common/EnemyPlate"));
  if (engine::Object* p = plate.get()) {
    // NamePlate subscribes to the event in its Awake, so it has to be added before the event is
    // sent.
    if (!p->GetComponent<NamePlate>()) p->AddComponent<NamePlate>();
    GlobalEventRegistry::SendTarget(p, EventName::ENEMY_NAME_CREATE, engine::Handle<EnemyModel>(&model));
  }
}

engine::Object* GameEnemyMarkers::Plate(EnemyModel& model) {
  auto it = m_plates.find(model.object());
  return it == m_plates.end() ? nullptr : it->second.get();
}

void GameEnemyMarkers::HideName(EnemyModel& model) {
  // The plate stays in the map while hidden; the next NameCreate for this body fills it again and
  // NamePlate::Create decides whether it shows.
  if (engine::Object* p = Plate(model)) p->SetActive(false);
}

void GameEnemyMarkers::AddBodyEffects(EnemyModel& model) {
  // Checked first because a reused body would otherwise get a second set of effects.
  if (!model.GetComponent<EffectOnEnemy>()) model.object()->AddComponent<EffectOnEnemy>();
}

void InstallEnemyMarkers() {
  engine::Context::Current().Install<EnemyMarkers, GameEnemyMarkers>();
}

void RegisterEnemyMarkerComponents() {
  if (!engine::ComponentRegistry::FirstCall(&RegisterEnemyMarkerComponents)) return;
  engine::ComponentRegistry::Register<CountDownView>("CountDownView");
  engine::ComponentRegistry::Register<EffectOnEnemy>("EffectOnEnemy");
  engine::ComponentRegistry::Register<InviccibleEffect>("InviccibleEffect");
  engine::ComponentRegistry::Register<EffectOnBoss>("EffectOnBoss");
  engine::ComponentRegistry::Register<HitHand>("HitHand");
  engine::ComponentRegistry::Register<NamePlate>("NamePlate");
  engine::ComponentRegistry::Register<RectangleWarn>("RectangleWarn");
}

// ---- name plate ------------------------------------------------------------------------

namespace {

// Looks at the object's own flag, not at its parents, so a child of a hidden plate can still count
// as shown.
bool Shown(const engine::Handle<engine::Object>& o) { return o.get() && o->activeSelf(); }
void Show(const engine::Handle<engine::Object>& o, bool on) {
  if (engine::Object* x = o.get()) x->SetActive(on);
}
// Follows the names downwards one level at a time. The first missing child makes the result null,
// and a null root is allowed.
engine::Object* Path(engine::Object* root, std::initializer_list<const char*> names) {
  for (const char* n : names) root = root ? root->FindChild(n) : nullptr;
  return root;
}
template <class T>
T* ChildComponent(engine::Object* root, std::initializer_list<const char*> names) {
  engine::Object* o = Path(root, names);
  return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace

void NamePlate::Awake() {
  // Starts the refresh clock at the present time; LateUpdate waits until the game time has moved
  // past it.
  m_time = engine::Time::time();
  m_create = GlobalEventRegistry::SubscribeTarget(object(), EventName::ENEMY_NAME_CREATE, EventOwner(this),
                                                  MethodTag("Create"),
                                                  [this](engine::Handle<EnemyModel> m) { Create(m.get()); });
}

// Binds the plate to a model and fills it in. It can run again for the same plate, so it looks up
// the children anew and replaces the subscriptions on the body.
void NamePlate::Create(EnemyModel* model) {
  if (!model) return;
  m_CurMode = EnemyServices::GameMode();
  m_enemyState = EnemyState::T_None;
  m_ScanUI = GlobalEventRegistry::Ask(EventName::SCANENEMYTYPE);
  m_enemyModel = engine::Handle<EnemyModel>(model);
  m_ScanTime = 2.0f;
  m_head = model->m_hitPoint;
  m_namePlate = engine::Handle<engine::Object>(object()->FindChild("namePlate"));
  m_eiconbg = engine::Handle<engine::Object>(object()->FindChild("EiconbgCav"));
  Show(m_namePlate, false);
  Show(m_eiconbg, false);
  engine::Object* plate = m_namePlate.get();
  m_nameT = engine::Handle<engine::canvas::Text>(ChildComponent<engine::canvas::Text>(plate, {"Panel", "name"}));
  m_levelT = engine::Handle<engine::canvas::Text>(ChildComponent<engine::canvas::Text>(plate, {"Panel", "level"}));
  m_bloodImg = engine::Handle<engine::canvas::Image>(ChildComponent<engine::canvas::Image>(plate, {"Panel", "blood"}));
  if (engine::canvas::Image* blood = m_bloodImg.get()) blood->fillAmount = 1;
  const int kind = model->enemy_type;
  // These kinds carry an icon in both places. In DARK_KILL the plate's own icon panel is on for
  // the other kinds too, since the scan result is shown there.
  const bool iconKind = kind == 2 || kind == 3 || kind == 4 || kind == EnemyModel::RPG;
  engine::Object* panel = Path(m_namePlate.get(), {"EiconbgPanel"});
  if (panel) panel->SetActive(iconKind || m_CurMode == EnemyServices::DARK_KILL);
  eiconNotTarget = engine::Handle<engine::Object>(Path(panel, {"eiconNotTarget"}));
  eiconTarget = engine::Handle<engine::Object>(Path(panel, {"eiconTarget"}));
  if (engine::Object* cavPanel = Path(m_eiconbg.get(), {"EiconbgPanel"})) cavPanel->SetActive(iconKind);
  // Drops the subscriptions on the previous body first; otherwise its events would keep changing
  // this plate, or a repeated Create would handle each event twice.
  m_onModel.Clear();
  m_onModel += GlobalEventRegistry::SubscribeTarget(model->object(), EventName::SIGHTENEMY, EventOwner(this),
                                                    MethodTag("Aimed"), [this](int aimed) { Aimed(aimed); });
  m_onModel += GlobalEventRegistry::SubscribeTarget(model->object(), EventName::CHANGEENEMYHP, EventOwner(this),
                                                    MethodTag("ChangeHP"), [this](float hp) { ChangeHP(hp); });
  if (engine::canvas::Text* name = m_nameT.get()) name->text = model->enemy_name;
  if (engine::canvas::Text* level = m_levelT.get()) level->text = "Level " + model->enemy_LV;
  // Bosses in adventure mode get no plate. For the others this also brings back a plate that
  // HideName had switched off.
  object()->SetActive(!(GlobalData::Instance().m_curModeType == EN_MODETYPE::E_Adventure && model->IsBoss()));
}

void NamePlate::ChangeHP(float hp) {
  const EnemyModel* m = m_enemyModel.get();
  // enemy_HP is the full amount: 30 left of 120 fills a quarter of the bar. A full amount of zero
  // leaves the bar as it is.
  if (engine::canvas::Image* blood = m_bloodImg.get(); blood && m && m->enemy_HP > 0)
    blood->fillAmount = std::clamp(hp / m->enemy_HP, 0.0f, 1.0f);
}

EnemyScanMarker* NamePlate::ScanUI() const {
  engine::Object* o = m_ScanUI.get();
  return o ? o->GetComponent<EnemyScanMarker>() : nullptr;
}

void NamePlate::ShowScanUI(EnemyState type) const {
  if (EnemyScanMarker* ui = ScanUI()) ui->ShowScanUI(static_cast<std::int32_t>(type));
}

// Needs the player's data, a weapon of type 2 and m_IsFirst together; if one is missing the answer
// is false.
bool NamePlate::SniperScopeOpen() const {
  PlayerData* pd = GlobalEventRegistry::Ask(EventName::GETPLAYERDATA).get();
  return pd && pd->WeaponData() && pd->WeaponData()->wpn_type == 2 && pd->m_IsFirst;
}

// Receives whether the player aims at this enemy. Outside DARK_KILL the value is just kept for
// LateUpdate; in DARK_KILL it also starts and breaks off the scan.
void NamePlate::Aimed(std::int32_t aimed) {
  if (m_CurMode != EnemyServices::DARK_KILL) {
    m_lastAimed = aimed;
    return;
  }
  if (!SniperScopeOpen()) {
    m_lastAimed = 0;
    return;
  }
  m_lastAimed = aimed;
  // The scan has already given a result, so aiming shows that result again at once and looking
  // away clears it.
  if (m_enemyState == EnemyState::T_NotTarget || m_enemyState == EnemyState::T_Target ||
      m_enemyState == EnemyState::T_Dead) {
    ShowScanUI(aimed == 1 ? m_enemyState : EnemyState::T_None);
    return;
  }
  ShowScanUI(aimed == 1 ? EnemyState::T_Scaning : EnemyState::T_None);
  if (m_lastAimed == 1) {
    // The state is set together with the timer, so further aim events during a scan don't start a
    // second one.
    if (!m_IsScanDone && m_enemyState != EnemyState::T_Scaning) {
      m_enemyState = EnemyState::T_Scaning;
      engine::Handle<NamePlate> self(this);
      TimerUtil::In(m_ScanTime, TimerUtil::Callback(EventOwner(this), "ScanDone", [self] {
        if (NamePlate* p = self.get()) p->ScanDone();
      }));
    }
  } else {
    // Breaks the scan off: with m_ScanTime at 2 seconds, looking away after 1.5 discards the
    // progress and the next aim starts from zero.
    m_enemyState = EnemyState::T_None;
    TimerUtil::CancelAll("ScanDone");
  }
}

// Ends a completed scan. The flag stops DarkKillRefresh from hiding the plate again, and the state
// now holds the result that Aimed repeats.
void NamePlate::ScanDone() {
  m_IsScanDone = true;
  const EnemyModel* m = m_enemyModel.get();
  // A model that has gone by now counts as not a target.
  m_enemyState = m && m->enemy_type == EnemyModel::ESCAPEENMEY ? EnemyState::T_Target : EnemyState::T_NotTarget;
  ShowScanBytype(m_enemyState);
}

// Shows plate and icons for a finished scan and hides them for every other state. It acts only on
// a change of visibility, so repeated calls with the same state cost nothing.
void NamePlate::ShowScanBytype(EnemyState type) {
  if (type == EnemyState::T_NotTarget || type == EnemyState::T_Target) {
    if (!Shown(m_namePlate)) {
      Show(m_namePlate, true);
      Show(m_eiconbg, true);
      Show(eiconTarget, type == EnemyState::T_Target);
      Show(eiconNotTarget, type == EnemyState::T_NotTarget);
    }
  } else if (Shown(m_namePlate)) {
    Show(m_namePlate, false);
    Show(m_eiconbg, false);
  }
}

// Moves the plate to its enemy and chooses what it shows. This happens once per kRefresh instead
// of every frame, after the enemy's own Update.
void NamePlate::LateUpdate() {
  if (engine::Time::time() <= m_time) return;
  // Set before the model is checked, so a plate whose body is not loaded or not active also waits
  // a full interval before it looks again.
  m_time = engine::Time::time() + kRefresh;
  EnemyModel* m = m_enemyModel.get();
  if (!m || !m->m_loaded || !m->object()->activeInHierarchy()) return;
  const int kind = m->enemy_type;
  // Height above m_hitPoint; these three kinds need the plate higher than the others.
  const float up = kind == EnemyModel::KINGSHIELD || kind == EnemyModel::COWBOY || kind == 21 ? 1.2f : 0.55f;
  if (engine::Object* head = m_head.get()) transform().SetPosition(head->transform().position() + glm::vec3(0, up, 0));
  if (engine::Camera* cam = MainCamera()) transform().LookAt(cam->transform().position());
  // Half a turn, because LookAt has pointed the forward axis at the camera and the text is read
  // from behind it.
  transform().SetRotation(transform().rotation() * engine::Transform::FromEuler(glm::vec3(0, 180, 0)));
  const float hp = m->Enemy_CurrentHp();
  if (m_CurMode == EnemyServices::DARK_KILL) {
    DarkKillRefresh(*m, hp);
  } else if (m_lastAimed != 0) {
    // Being aimed at brings up the plate whatever the health is; the separate icon is left as it
    // is.
    if (!Shown(m_namePlate)) Show(m_namePlate, true);
  } else if (hp > 0 && hp / m->enemy_HP <= kLowHealth) {
    // At low health the plate replaces the icon. One refresh changes one of them: the plate
    // appears first and the icon goes on the next pass. The branch below goes back in the same two
    // steps.
    if (!Shown(m_namePlate)) Show(m_namePlate, true);
    else if (Shown(m_eiconbg)) Show(m_eiconbg, false);
  } else {
    if (Shown(m_namePlate)) Show(m_namePlate, false);
    else if (!Shown(m_eiconbg)) Show(m_eiconbg, true);
  }
  // Has to come last: the branches above may just have shown the icon or the plate for an enemy
  // without health.
  if (hp <= 0) {
    if (Shown(m_eiconbg)) Show(m_eiconbg, false);
    if (Shown(m_namePlate)) Show(m_namePlate, false);
  }
}

// Refresh for DARK_KILL: keeps the plate hidden until the scan is done and updates the scan UI,
// the target's warning and the kill count.
void NamePlate::DarkKillRefresh(const EnemyModel& model, float hp) {
  const bool scope = SniperScopeOpen();
  // Both states passed here hide the plate, as ShowScanBytype shows it only for a result. After
  // the scan the plate stays, and just the scan UI is cleared when the scope is closed.
  if (!m_IsScanDone) ShowScanBytype(m_lastAimed == 0 ? EnemyState::T_None : EnemyState::T_Scaning);
  else if (!scope) ShowScanUI(EnemyState::T_None);
  EnemyScanMarker* ui = ScanUI();
  const bool target = model.enemy_type == EnemyModel::ESCAPEENMEY;
  // A dead enemy clears the scan UI; if it was the target, its warning is taken down as well.
  if (hp <= 0) {
    ShowScanUI(EnemyState::T_None);
    if (ui && target) ui->ShowWarning(false);
  } else if (ui && target && PlayerDataManager::GetInstance().m_IsPlayerShoot) {
    // Raised once the player has fired while the target lives, and repeated on each refresh as
    // long as that holds.
    ui->ShowWarning(true);
  }
  // The kill count and the open scope exclude each other on screen.
  if (ui) ui->ShowKillNum(!scope);
}
