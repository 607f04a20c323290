#pragma once
// What stands around enemies in a battle: countdown markers, named one-shot
// effects, effects kept on a body, the floating damage numbers with the hit
// reaction they start, and the marker service the enemy model calls.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "enemies/enemy_services.h"

class EnemyModel;
namespace engine {
class AudioSource;
class LineRenderer;
namespace canvas {
class Image;
class Text;
}  // namespace canvas
}  // namespace engine

struct CountDownData {
  float m_curTime = 0, m_minTime = 0, m_maxTime = 0, m_timePercent = 1;
  bool m_timeStop = false, m_timeOver = false;
};

// The marker over a bomber or kidnapper: a shrinking fill and the whole
// seconds left; ticks fast from 5 s on and calls its time-over lists once.
class CountDownView : public engine::Component {
 public:
  using Callbacks = std::vector<std::function<void()>>;
  static constexpr float kFastFrom = 5;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Init(std::shared_ptr<CountDownData> data);

  std::shared_ptr<CountDownData> m_data;
  engine::Handle<engine::Object> m_timeGo;
  engine::Handle<engine::canvas::Image> m_timeSliderImage;
  engine::Handle<engine::canvas::Text> m_timeNumText;
  engine::Handle<engine::AudioSource> m_audio;
  std::string m_warnClips[2];  // the normal and the fast ticking
  Callbacks m_onTimeStart, m_onTimeUpdate, m_onTimeover, m_onClose;
  bool singFast = false;

 private:
  static void Call(const Callbacks& list);
  void Face();
  bool m_started = false;
};

// The live countdowns by name (a slot of the context).
class CountDownCtrl {
 public:
  static CountDownCtrl& Instance();
  // A marker of `cdTime` seconds 0.2 above `pos`, registered under `index`
  // (a name still registered is replaced).
  CountDownView* Create(float cdTime, const glm::vec3& pos, const std::string& index);
  void Stop(const std::string& name);
  void StopAll();
  void Close(const std::string& name);
  void CloseAll();
  std::map<std::string, std::shared_ptr<CountDownData>> DataDict;
};

// The named effects and their resource paths.
struct EnemyEffectItem {
  std::string Id, Path;
};
struct EnemyEffectSheet {
  static const std::map<std::string, std::string>& EffectSheet();
  static const std::vector<EnemyEffectItem>& BossEffctSheet();
  static const std::vector<EnemyEffectItem>& EnemyEffctSheet();
};

// Effects copied once on a body and switched by id.
class EffectOnBody : public engine::Component {
 public:
  bool SetEff(const std::string& id, bool ctl);
  engine::Object* GetEff(const std::string& id) const;
  std::map<std::string, engine::Handle<engine::Object>> m_effect;

 protected:
  void Build(const std::vector<EnemyEffectItem>& items, bool invincible);
};

// Marks an effect copied onto a body as its invincibility effect; no behaviour.
class InviccibleEffect : public engine::Component {};

// The dust, shield and warning effects of a boss.
class EffectOnBoss : public EffectOnBody {
 public:
  static constexpr float kWarnTime = 2.0f;
  void Awake() override;
  // Shows the effect and hides it again after `detime` seconds.
  void PlayEffect(const std::string& id, float detime);
  void EnterWarn(engine::Object* target);
  void ShowWarn(const glm::vec3& point);
};

// Named one-shot effects: a copy of the sheet's resource destroyed `detime`
// seconds later; an unknown id does nothing. Each answers the copy or null.
struct PlayEffectView {
  // At `trans`, facing along its forward direction.
  static engine::Object* Play(const std::string& id, float detime, engine::Object* trans, const glm::quat& rot);
  // Under `parent` (null: free in the world) at the local place.
  static engine::Object* Play(const std::string& id, float detime, const glm::vec3& localPos, const glm::quat& localRot,
                              engine::Object* parent);
  // At `position`, looking at `t`.
  static engine::Object* Play(const std::string& id, float detime, const glm::vec3& position, engine::Object* t);
};

// The invincibility glow of an ordinary enemy, switched by
// ENEMY_EFFECT_INVICCIBLE on its object.
class EffectOnEnemy : public EffectOnBody {
 public:
  void Awake() override;
  void SetInVicciBle(EnemyModel* model, std::int32_t state);

 private:
  engine::Subscriptions m_subscriptions;
};

// A warning strip from one world point to another on the line renderer of
// its object; nothing is drawn while either point is still zero.
class RectangleWarn : public engine::Component {
 public:
  void Awake() override;
  void LateUpdate() override;
  void SetPos(const glm::vec3& start, const glm::vec3& end, float swidth, float ewidth);
  void DestroySelf();

  engine::Handle<engine::LineRenderer> m_lineRender;
  glm::vec3 m_start{0}, m_end{0};
  float m_swidth = 0, m_ewidth = 0;
};

// The floating damage numbers of the player's hits on its enemy.
class HitHand : public engine::Component {
 public:
  enum Colour : std::int32_t { WHITE = 0, ORANGE = 1, RED = 2 };
  static constexpr float kLife = 1.0f;  // the path takes as long
  static constexpr float kFadeIn = 0.2f, kHold = 0.3f, kFadeOut = 0.5f;

  void Awake() override;
  void Hit(std::int32_t iscrit, float damage, const glm::vec3& hitPos);
  void ChangeHp(float hp);
  // The number's text for a damage (its whole part).
  static std::string DamageText(float damage);
  static glm::vec4 ColourOf(std::int32_t iscrit, const glm::vec4& current);

  engine::Handle<EnemyModel> m_model;

 private:
  // The path and the fade of a number at its place (a pooled number's old ones end first).
  static void Float(engine::Object& number, engine::canvas::Text* text);
  engine::Subscriptions m_subscriptions;
};

struct BehaviorUtil {
  // Starts the hit reaction (state 7) of a soldier's tree that is at cover,
  // firing or reloading.
  static void HitHand(EnemyModel& model, std::int32_t iscrit);
};

// EnemyMarkers on these classes (installed per run by InstallEnemyMarkers).
class GameEnemyMarkers final : public EnemyMarkers {
 public:
  void NameCreate(EnemyModel& model) override;
  void HideName(EnemyModel& model) override;
  void CloseAllCountDowns() override { CountDownCtrl::Instance().CloseAll(); }
  void AddBodyEffects(EnemyModel& model) override;
  // The name plate made for the body, or none.
  engine::Object* Plate(EnemyModel& model);

 private:
  std::map<const engine::Object*, engine::Handle<engine::Object>> m_plates;  // by body
};
void InstallEnemyMarkers();
void RegisterEnemyMarkerComponents();

// The floating name plate with its health bar; in the dark-kill mode the
// scan that tells the mission target from the others.
class NamePlate : public engine::Component {
 public:
  enum class EnemyState : std::int32_t { T_None = 0, T_Scaning = 1, T_NotTarget = 2, T_Target = 3, T_Dead = 4 };
  static constexpr float kRefresh = 0.1f, kLowHealth = 0.15f;

  void Awake() override;
  void LateUpdate() override;
  void Create(EnemyModel* model);
  void Aimed(std::int32_t aimed);
  void ChangeHP(float hp);
  void ScanDone();
  void ShowScanBytype(EnemyState type);
  EnemyScanMarker* ScanUI() const;

  engine::Handle<EnemyModel> m_enemyModel;
  engine::Handle<engine::Object> m_namePlate, m_eiconbg, m_head, eiconNotTarget, eiconTarget;
  engine::Handle<engine::canvas::Text> m_nameT, m_levelT;
  engine::Handle<engine::canvas::Image> m_bloodImg;  // the health fill
  engine::Handle<engine::Object> m_ScanUI;            // the scan marker's object, may be absent
  std::int32_t m_lastAimed = 0, m_CurMode = 0;
  float m_ScanTime = 2.0f;
  bool m_IsScanDone = false;
  EnemyState m_enemyState = EnemyState::T_None;
  double m_time = 0;

 private:
  bool SniperScopeOpen() const;
  void DarkKillRefresh(const EnemyModel& model, float hp);
  void ShowScanUI(EnemyState type) const;
  engine::Subscription m_create;
  engine::Subscriptions m_onModel;  // on the body the plate shows
};
