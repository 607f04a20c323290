#pragma once
// The spawner of a battle scene: on its first frame it builds one enemy body
// per row of the level's spawn sheet and keeps them hidden; it releases them
// group by group (the first group when the player reaches the first cover,
// each later one when enough of the wave before have died), keeps the list of
// living released enemies and ends the battle when the last one dies (the
// endless mode builds its next level instead).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "combat/services/battle_services.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "engine/routine.h"

class EnemyModel;
namespace config {
class CSVReader;
}
namespace engine {
class Object;
class Transform;
}  // namespace engine

class EnemyBornManager : public engine::Component, public combat::BattleLevel {
 public:
  static constexpr double kEndlessRestart = 2.0;
  static constexpr const char* kFadeText = "Shield King escaped and continued to pursue!";

  // The live spawner of the current context, or null.
  static EnemyBornManager* instance();
  // The highest wave released so far in this battle.
  static std::int32_t LastWave();
  // The one-time story fade of the first boss level may still be shown.
  static bool isFade();

  // Fields "sceneUI" and "luckUi": names of the scene's UI root and lucky-bag marker.
  void Reflect(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // combat::BattleLevel
  config::CSVReader& GetLevelData() override;
  std::string GetLevelId() override;
  const config::CSVReader* WaveSheet() override { return m_levelData; }
  std::int32_t CurrentWave() override { return LastWave(); }

  void Init();
  void LoadOneEnemy(int index);
  void SetEnemyData(const std::string& id, const std::string& prefix, EnemyModel& model);
  void AddNextCount();
  void AddEnemy(const std::string& id);
  void AddPeople(const std::string& id);
  void ActiveEnemy(EnemyModel* model);
  // Guard mode (on PEOPLE_ARRIVED): every released enemy not yet in the fight
  // comes after its own delay.
  void ActiveEnemys();
  void FirstArrived();
  virtual void EnemyDieEvent(engine::Handle<EnemyModel> model);
  bool EventIsLastEnemy();
  std::int32_t GetEnemyCount(std::int32_t kind) const;
  int GetAvtiveEnemyCount() const { return static_cast<int>(m_enemys.size()); }
  EnemyModel* GetEnemy(const std::string& id) const;
  EnemyModel* GetPeople(const std::string& id) const;
  // The released enemies in the fight and alive; the same list, refilled on every call.
  const std::vector<engine::Transform*>& GetActiveEnemys() override;
  // Shows (1) or hides (0) the invincibility effects of every enemy in the fight but shield kings.
  void SetActiveEnemyStatu(std::int32_t status);
  void StopAllEnemys();
  // Lets the enemies that StopAllEnemys stopped and that are still alive fight again.
  void ResumeAllEnemys();
  void DisappearAllEnemys();
  // Every loaded body goes back to the model cache.
  void RemoveAllEnemy();
  void EnableAllTree();
  void showLuckBagUi(bool show);
  void playerDownAction();
  // The story fade (LEVEL1_GUID_OVER), once per run.
  void showFade();

  std::map<std::string, engine::Handle<EnemyModel>> m_allenemys;
  std::vector<engine::Handle<EnemyModel>> m_stoppedEnemys;
  std::map<std::int32_t, std::int32_t> m_waveCount;
  std::vector<engine::Handle<EnemyModel>> m_enemys;
  std::vector<engine::Handle<EnemyModel>> m_peoples;
  int m_currentEnemyCount = 0;
  config::CSVReader* m_levelData = nullptr;
  int m_level_wave = 0;
  int m_level_count = 0;
  bool bossShow = false;
  bool m_first = true;
  int count = 0;
  std::string m_sceneUI, m_luckUi;
  std::string m_textContent;
  engine::Handle<engine::Object> m_fade, m_luckObj;

 private:
  bool Endless() const;
  int GetWaveCont(std::int32_t wave) const;
  // Every row's wave group is reachable: a first wave of several release
  // groups is released whole at the start.
  int FirstWaveEnd() const;
  // The rows of the sheet loaded one per frame, 0.1 s apart, then the first group.
  engine::Routine LoadLevel(std::uint64_t generation);
  void ReleaseFirstWave();
  void ScheduleActive(EnemyModel& model, float delay);
  void ClearGameCache();
  void fadeOver();
  std::vector<engine::Transform*> m_activeEnemys;
  bool m_guard = false;  // guard mode: registered events and activation differ
  engine::Subscriptions m_subscriptions;
  bool m_won = false;
  std::uint64_t m_sheetGeneration = 0;
  std::uint64_t m_loadedGeneration = 0;    // the sheet whose rows have bodies
  std::uint64_t m_releasedGeneration = 0;  // the sheet whose first group went
  bool m_loading = false;
};
