#pragma once
// The battle HUD (BATTLE_UI): hit points, countdown, magazines and swaps,
// move arrows, fire control with the rifle crosshair and the sniper scope,
// and the kill, drop, warning and boss feedback. It talks to the player
// controller, the enemies and the mode manager through named events only,
// registered while it is shown.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/handle.h"
#include "engine/listeners.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/ui.h"
#include "framework/events/event_types.h"
#include "framework/ui/gui_mediator.h"

class PlayerData;
class HeroWeaponData;
class EnemyModel;
class DropItem;
namespace Battle {
class UI_Battle;
class UI_Btn_arrow;
}  // namespace Battle

// The class of the selected gun: its wpn_type minus 1.
enum class EN_WeaponTakeType : std::int32_t { e_Null = -1, e_Carbine = 0, e_Snipe = 1, e_Autocannons = 2, e_Max = 3 };

class BattleMediator : public FGUIMediator {
 public:
  Battle::UI_Battle* view() const;

  void OnInit() override;
  void OnShow() override;
  void OnHide() override;
  void Update() override;       // the sniper routine
  void FixedUpdate() override;  // crosshair and low-health overlay
  void LateUpdate() override;   // countdown

  // Touches (also bound to the view's buttons).
  void FirePress();
  void FireRelease();
  void MainGunClick();
  void SubGunClick();
  void LeftArrowClick();
  void RightArrowClick();
  void PauseClick();
  void FadeClick();

  EN_WeaponTakeType WeaponTakeType() const;
  float GetCrossHairDistance() const;
  // "m : ss" of the countdown.
  std::string CountdownText() const;

  // ---- state
  engine::Handle<PlayerData> m_playerData;
  float m_maxHP = 0;
  int maxTime = 0, minute = 0, second = 0;
  double m_time = 0;
  bool m_timeOut = false;  // 0 : 00 was reached; the countdown stays there
  bool m_isGiveFire = false, m_canAddBullet = false, m_isAddBullet = false, m_isCrouch = true;
  std::array<int, 2> m_maxBulletArr{0, 0}, m_curBulletArr{0, 0};
  int m_currentBullet = 0;
  bool m_isChangeWP = false, showHurtEffect = false, selectMainGun = true, m_isChangeWeaponFinish = true;
  bool bePress = false;
  float openSnipeTime = 0.5f, closeSnipeTime = 0.75f;
  float m_fireDistance = 1.2f, m_recoverDistance = 0.8f, m_fireTime = 0.055f;
  double m_scaleTime = 0;
  engine::ui::Vec2 m_hitV{56, 56};
  engine::ui::Vec2 m_fireLeftPos, m_fireRightPos, m_fireUpPos, m_fireDownPos;
  std::array<std::string, 3> m_commbos{"combo_1", "combo_3", "combo_4"};
  int m_commboCount = 0, m_headCount = 0;
  float maxBossHP = 0;

  // ---- item buttons (battle_items.cpp): the medical kit (403) and the air bomb (901)
  static constexpr int kMedicalKit = 403, kAirBomb = 901, kUnlimitedKitsBuff = 609, kUnlimitedKits = 999;
  static constexpr float kKitCooldown = 3;
  static constexpr double kBombGap = 0.267;
  void HpClick();
  void AirBombClick();
  // Target i (0..5) of an air strike: three columns 4 apart from 4 to the
  // left of the player, each 6 and then 2 ahead.
  static glm::vec3 BombTarget(int i, const glm::vec3& position, const glm::vec3& forward, const glm::vec3& right);
  int m_itemNum = 0;  // medical kits shown
  bool m_isCoolingTime = false;
  int m_curNum = 0;   // air bombs shown
  std::array<engine::Handle<engine::Object>, 6> m_AvatarBomb;

 private:
  enum class Snipe { Off, Start, Ready, StandWait, Shot, ShotWait, CloseWait, EmptyWait };
  void RegisterEvents();
  void UnregisterEvents();
  void AttachHandlers();
  void ReSize();
  void BattleStart();
  PlayerData* Player();
  HeroWeaponData* Weapon();
  int SlotWeaponId(int slot) const;
  EN_WeaponTakeType SlotType(int slot) const;
  void UpdateProgress(float hp);
  void SetPlayerHp();
  void PlayerHurt();
  void Tick();
  void ShowCountdown();
  int CostTime() const { return maxTime - minute * 60 - second; }
  void SetBullet(int n);
  void RequestReload();
  void AddBullet(int type);
  void ChangeWeaponStart();
  void ChangeWeaponFinish();
  void SetArrow(Battle::UI_Btn_arrow* arrow, bool enabled);
  void RunSide(int side);
  void UiCrouch();
  void FireStep();
  void EndBurst();
  void SnipeClose();
  void SnipeRun();
  void Spread();
  void GiveUpFire();
  void ButtonFireUp();
  void SniperAim(bool open);
  void GunHitEnemy();
  void CrosshairColor(bool onTarget);
  void EnemyDeadShow(engine::Handle<EnemyModel> enemy, int head);
  void ShowKillPicture(const EnemyModel* enemy, int head, int count);
  void DropItemShow(const DropItem& item);
  void ShowBossHPBar(bool show);
  void InitBossHP(float max);
  void SetBossHPBar(float hp);
  void ShowAxe();
  void ShowFade();
  // Back to the lobby after the introductory level, 0.5 s of real time after the click.
  static engine::Routine LeaveIntroLevel();
  bool Running();
  float SpreadLimit();
  void ItemButtonsStart();
  void RegisterItemEvents();
  void AttachItemHandlers();
  void UIAddHp();
  void RefreshItemButtons();
  void SkillAct();
  engine::Routine AirStrike();

  template <class E, class M>
  void On(const E& e, M method);
  template <class E, class F>
  void OnTag(const E& e, const char* tag, F&& fn);
  template <class... A, class F>
  void OnText(const char* name, F&& fn);

  mutable Battle::UI_Battle* m_view = nullptr;
  engine::Subscriptions m_subscriptions;
  bool m_shown = false, m_attached = false;
  Snipe m_snipe = Snipe::Off;
  double m_snipeAt = 0;
};
