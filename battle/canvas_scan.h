#pragma once
// The older canvas layer's assassination scan, boss bar and closing text:
// ScanEnemyUI shows the scan of the marked enemy under a sniper's aim, its
// result, the escape warning and the targets killed; ScanEnemy marks one
// enemy and scans it while the aim stays on it for 2 s; BossKingBlood is a
// boss bar in four stacked segments, BossUIMgr holds it with the axe
// picture; TextPopEffect types a text, completes on a tap and then ends the
// introductory level.
#include <cstdint>
#include <string>

#include "battle/canvas_hud.h"
#include "enemies/enemy_services.h"
#include "engine/listeners.h"
#include "engine/pointer.h"

class PlayerData;
namespace engine::canvas {
class Slider;
}

class ScanEnemyUI : public CanvasWidget, public EnemyScanMarker {
 public:
  enum class EnemyType : std::int32_t { T_None = 0, T_Scaning = 1, T_NotTarget = 2, T_Target = 3, T_Dead = 4 };
  static constexpr std::int32_t kTargetKind = 9;

  int m_KillTotalNum = 0;
  int m_KillCurNum = 0;
  bool m_ScanRun = false;
  float m_ScanPrecent = 0;
  float m_ScanTotalWidth = 0;
  EnemyType m_enemyType = EnemyType::T_None;

  void Awake() override;
  void Start() override;
  void ShowScanUI(EnemyType type);
  // As the enemies' name plates call it.
  void ShowScanUI(std::int32_t type) override { ShowScanUI(static_cast<EnemyType>(type)); }
  void UpdateProgressByTime(float seconds);
  void UpdateProgressByPrecent(float width);
  void ShowKillNum(bool show) override;
  void ShowWarning(bool show) override;
  void SetKillNum(int num);
  void EnemyDead();
  // The scan bar's width.
  float BarWidth() const;

 private:
  void SetBarWidth(float width);
  void ShowKillText();
  void Show(const char* child, bool shown);
};

class ScanEnemy : public CanvasWidget {
 public:
  enum class ShowType : std::int32_t { T_Scaning = 0, T_NotTarget = 1, T_ComfireTarget = 2, T_None = 3 };
  using EnemyType = ScanEnemyUI::EnemyType;
  static constexpr std::int32_t kSniper = 2;

  engine::Handle<EnemyModel> m_enemyModel;
  engine::Handle<engine::Object> m_head;
  int m_lastAimed = 0;
  float ScanTime = 2;
  bool m_IsScanDone = false;
  engine::Handle<ScanEnemyUI> m_ScanUI;
  engine::Handle<PlayerData> m_PlayerData;
  EnemyType m_enemyType = EnemyType::T_None;

  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;
  void EnemyScanCreate(engine::Handle<EnemyModel> enemy);
  void SightEnemy(int aimed);
  void ScanDone();

 private:
  std::string ScanName() const;
  void ShowMark(ShowType type);
  bool SniperReady();
  engine::Subscription m_sight;  // on the marked enemy
};

class BossKingBlood : public engine::Component {
 public:
  static constexpr float kSegment = 25;
  engine::Handle<engine::canvas::Text> m_name;
  engine::Handle<engine::canvas::Text> m_count;
  float count = 0;
  float m_max = 0;
  float m_cur = 0;

  void Awake() override;
  void Init(float max, const std::string& name);
  void Cur(float value);
  void Count(int value);
  // The slider of segment 0 to 3, or null.
  engine::canvas::Slider* Segment(int index) const;
  std::string CountText() const;
};

// The boss's bar and axe picture; it follows the boss events of the HUD.
class BossUIMgr : public CanvasWidget {
 public:
  static constexpr double kAxeTime = 2;
  engine::Handle<engine::Object> m_tranAxe;
  engine::Handle<BossKingBlood> m_kingBlood;
  std::string m_bossName = "BOSS";

  void Awake() override;
  BossKingBlood* KingBlood() const { return m_kingBlood.get(); }
  void SetAxeEff();
  void DestroyAxe();
  void SetVisible(bool visible);
};

class TextPopEffect : public CanvasWidget, public engine::PointerHandler {
 public:
  static constexpr double kFirstChar = 0.2, kEveryChar = 0.1, kEndDelay = 1.5;
  engine::Handle<engine::canvas::Text> m_text;
  std::string m_showContent;
  int m_showContentLength = 0;
  bool m_firstClick = true;
  bool m_enterFirst = false;

  void Awake() override;
  void ShowTextContent(const std::string& text);
  void ShowAllContent();
  void OnPointerClick(const engine::PointerEvent& e) override;

 private:
  void NextChar();
  void ScheduleEnd();
  void End();
  void LeaveLevel();
  bool m_ended = false;
};
