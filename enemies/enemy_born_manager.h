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

class EnemyModel;
namespace config {
class CSVReader;
}

class EnemyBornManager : public engine::Component, public combat::BattleLevel {
 public:
  static constexpr double kEndlessRestart = 2.0;

  // The live spawner of the current context, or null.
  static EnemyBornManager* instance();
  // The highest wave released so far in this battle.
  static std::int32_t LastWave();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // combat::BattleLevel
  config::CSVReader& GetLevelData() override;
  std::string GetLevelId() override;
  std::vector<engine::Object*> GetActiveEnemys() override;

  void Init();
  void LoadOneEnemy(int index);
  void AddNextCount();
  void AddEnemy(const std::string& id);
  void ActiveEnemy(EnemyModel* model);
  void FirstArrived();
  virtual void EnemyDieEvent(engine::Handle<EnemyModel> model);
  bool EventIsLastEnemy();
  std::int32_t GetEnemyCount(std::int32_t kind) const;
  int GetAvtiveEnemyCount() const { return static_cast<int>(m_enemys.size()); }
  EnemyModel* GetEnemy(const std::string& id) const;
  void StopAllEnemys();

  std::map<std::string, engine::Handle<EnemyModel>> m_allenemys;
  std::map<std::int32_t, std::int32_t> m_waveCount;
  std::vector<engine::Handle<EnemyModel>> m_enemys;
  int m_currentEnemyCount = 0;
  config::CSVReader* m_levelData = nullptr;
  int m_level_wave = 0;
  int m_level_count = 0;
  bool bossShow = false;
  bool m_first = true;
  int count = 0;

 private:
  bool Endless() const;
  int GetWaveCont(std::int32_t wave) const;
  // Every row's wave group is reachable: a first wave of several release
  // groups is released whole at the start.
  int FirstWaveEnd() const;
  bool m_registered = false;
  bool m_won = false;
  std::uint64_t m_sheetGeneration = 0;
};
