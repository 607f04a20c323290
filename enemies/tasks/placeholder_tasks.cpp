// Stand-ins for the boss and hostage tasks that are not
// built yet: each takes the fields its asset nodes may set, logs once per run
// that it does nothing, and answers failure.
#include <set>
#include <string>
#include <vector>

#include "enemies/tasks/enemy_task.h"
#include "engine/context.h"
#include "framework/core/logger.h"

namespace {

struct Placeholder {
  const char* name;
  std::vector<const char*> fields;
};

const std::vector<Placeholder>& Placeholders() {
  static const std::vector<Placeholder> list = {
      // Boss skill tasks.
      {"SetSkillId", {"m_skillNum"}}, {"SetAllSkillCdBegin", {"m_param"}}, {"SetSkillCdBegain", {"m_skillId", "m_param"}},
      {"IsSkillCdTimeOver", {"m_skillId"}}, {"SetCurSkillId", {}}, {"SetCurSkillCdBegin", {"m_param"}},
      {"IsCurSkillIdType", {"m_skillType"}}, {"CheckSkillID", {"m_skillStr", "m_skillType"}}, {"SetStateBySkillID", {}},
      {"SetKingSkillStatus", {"m_shieldState", "m_axeState", "m_jumpState"}},
      {"SetCowBoySkillStatus", {"m_shootState", "m_burnState", "m_rpgState"}}, {"KingInit", {}},
      {"SetBossInit", {"m_delay"}}, {"SetKingShildStatu", {"m_sKingStatu"}}, {"IsShieldOk", {"m_param"}},
      {"SetShieldDown", {"m_delay"}}, {"SetAxeTimeBegin", {"m_head", "m_skillId", "m_param"}}, {"AcThrowAxe", {}},
      {"SetAxeEnd", {}}, {"SetCrackWarn", {"m_effId", "m_delay"}}, {"JumpToTarget", {"m_bToTar", "m_high"}},
      {"MoveToTarget", {"m_speed", "m_aspeed"}}, {"SetTargetWarn", {}},
      {"SetRangeDamage", {"m_delay", "m_beShakeCam", "m_sharedRadius", "m_sharedDamage"}}, {"AcPlayStormSkill", {}},
      {"AcSprayVenom", {}}, {"AcZombieExplosion", {}}, {"AcPlaySummon", {}},
      // Hostage, kidnap, escape and bomb tasks.
      {"kidnapInit", {}}, {"KidnapPeople", {}}, {"DelayKill", {}}, {"SurrenderInit", {}}, {"PlantBomb", {}},
      {"EscapeSucess", {}}, {"AcGameSucess", {}}, {"AcDestroy", {}}, {"RemoveObject", {}},
  };
  return list;
}

// The names already reported in this run.
struct PlaceholderLog {
  std::set<std::string> reported;
};

// Finds its fields by the class name its node gives it.
class PlaceholderTask final : public engine::bt::Task {
 public:
  void Bind(engine::bt::TaskFields& f) override {
    for (const auto& p : Placeholders())
      if (className() == p.name)
        for (const char* field : p.fields) f.Raw(field);
  }
  Status OnUpdate() override {
    if (engine::Slot<PlaceholderLog>().reported.insert(className()).second)
      LogSystem::Logger::LogWarning("tree task " + className() + " is not built yet: it fails");
    return Status::Failure;
  }
};

}  // namespace

const std::vector<std::string>& PlaceholderTaskNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& p : Placeholders()) out.emplace_back(p.name);
    return out;
  }();
  return names;
}

void RegisterPlaceholderTasks() {
  for (const auto& p : Placeholders())
    // A task of that name registered already is the real one.
    if (!engine::bt::TaskFactory::Has(p.name))
      engine::bt::TaskFactory::Register<PlaceholderTask>(p.name);
}
