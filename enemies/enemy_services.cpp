/*
 * Answers two questions for the enemy layer: which mode the battle runs in and which hostage a
 * kidnapper holds. An installed EnemyGameMode is asked first. Without one, the mode comes from the
 * level table and the hostage from the level sheet the spawner holds.
 */
#include "enemies/enemy_services.h"

#include <charconv>
#include <string_view>

#include "config/config_manager.h"
#include "config/csv_reader.h"
#include "enemies/enemy_born_manager.h"
#include "framework/data/global_data.h"

std::int32_t EnemyServices::GameMode() {
  if (EnemyGameMode* mode = engine::Service<EnemyGameMode>()) return mode->GameMode();
  if (GlobalData::CurModeType() != EN_MODETYPE::E_Adventure) return NORMAL;
  const std::int32_t mode =
      config::ConfigManager::GetCsvData("level").getIntById(std::to_string(GlobalData::levelNum()), "level_mode");
  return mode > 0 ? mode : NORMAL;
}

bool EnemyServices::HavePeople() {
  const std::int32_t mode = GameMode();
  return mode == SAVE_PEOPLE || mode == GUARD;
}

namespace {
std::string WithoutEnemyPrefix(std::string id) {
  static constexpr std::string_view kPrefix = "enemy";
  // Loops until no prefix is left, so "enemy7" becomes "7" and a bare "7" passes unchanged.
  for (size_t p; (p = id.find(kPrefix)) != std::string::npos;) id.erase(p, kPrefix.size());
  return id;
}
}  // namespace

std::int32_t EnemyGameMode::GetKidnapId(const std::string& enemyid) {
  const EnemyBornManager* spawner = EnemyBornManager::instance();
  if (!spawner || !spawner->m_levelData) return -1;
  // The sheets name the hostage by number ("7") or by enemy id ("enemy7").
  const std::string cell =
      WithoutEnemyPrefix(spawner->m_levelData->getById(WithoutEnemyPrefix(enemyid), "kidnap_ID").value_or("-1"));
  std::int32_t id = -1;
  const auto r = std::from_chars(cell.data(), cell.data() + cell.size(), id);
  // The whole cell must be a number: "7" gives 7, while "7a" or an empty cell gives -1.
  return r.ec == std::errc() && r.ptr == cell.data() + cell.size() ? id : -1;
}

std::int32_t EnemyServices::GetKidnapId(const std::string& enemyid) {
  if (EnemyGameMode* mode = engine::Service<EnemyGameMode>()) return mode->GetKidnapId(enemyid);
  // The base lookup is a member function of an abstract class, so this local type fills in the
  // pure virtuals just to call it.
  struct SheetOnly final : EnemyGameMode {
    void Init() override {}
    std::int32_t GameMode() override { return NORMAL; }
  } sheet;
  return sheet.GetKidnapId(enemyid);
}
