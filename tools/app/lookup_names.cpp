// lookup_names: writes the names the game's code looks up in its content, as
// the code has them, for the data check (tools/check_data.py) to read:
//
//   lookup_names OUT.json
//
// tools/lookup_names.json is its checked-in output; a test runs it and fails
// when the two differ, so that a name changed in the code is followed by the
// data check instead of diverging from it. It fails (exit 1) when a name it
// reports is not what the code registers.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/game_context.h"
#include "combat/items/cannon.h"
#include "combat/player/covers_manager.h"
#include "combat/scene_names.h"
#include "enemies/ai_behavior_tree_cache.h"
#include "enemies/animator_common.h"
#include "enemies/tasks/melee_points.h"
#include "engine/assets.h"
#include "engine/bt/bt.h"
#include "engine/component.h"
#include "engine/files.h"
#include "engine/value.h"
#include "engine/world.h"
#include "framework/core/object_utils.h"
#include "framework/data/global_data.h"

namespace {

using engine::Value;

// Component fields that hold the path of a template the component instantiates.
const std::pair<const char*, std::vector<const char*>> kTemplateFields[] = {
    {"CureEnemy", {"m_curePrefeb"}},
    {"CurePolice", {"m_curePrefeb"}},
    {"EquipManager", {"materTemplate", "bigEffect", "smallEffect"}},
    {"AttendanceAdd", {"awardTemplate"}},
    {"AttendanceMonth", {"itemTemplate"}},
};

std::vector<std::string> problems;

std::string Registered(std::string_view name, const char* what) {
  if (name.empty()) problems.push_back(std::string(what) + " is not a registered component");
  return std::string(name);
}

// Each listed field, checked to be a text field the component binds.
Value TemplateFields() {
  Value::Object out;
  engine::Object* holder = engine::World::Get().CreateObject("lookup_names");
  holder->SetActive(false);  // components made on it do not wake
  for (const auto& [className, fields] : kTemplateFields) {
    engine::Component* c = engine::ComponentRegistry::Create(*holder, className);
    if (!c) {
      problems.push_back(std::string(className) + " is not a registered component");
      continue;
    }
    const std::vector<ObjectUtils::NamedField> bound = ObjectUtils::Fields(*c);
    Value::Array names;
    for (const char* field : fields) {
      bool found = false;
      for (const auto& f : bound) found = found || (f.name == field && f.type == "string");
      if (!found) problems.push_back(std::string(className) + " binds no text field '" + field + "'");
      names.emplace_back(field);
    }
    out[className] = Value(std::move(names));
  }
  engine::World::Get().Destroy(holder);
  return Value(std::move(out));
}

// Each enemy kind by its value: its name, behaviour tree and animator controller.
Value EnemyKinds() {
  Value::Object out;
  for (const EnemyKindTree& k : EnemyKindTrees()) {
    const int kind = static_cast<int>(k.kind);
    out[std::to_string(kind)] = Value(Value::Object{{"name", Value(k.name)},
                                                    {"tree", Value(k.asset)},
                                                    {"controller", Value(AnimatorCommon::ResourceOf(kind))}});
  }
  return Value(std::move(out));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lookup_names OUT.json\n");
    return 2;
  }
  app::GameContext game;
  if (!engine::bt::TaskFactory::Has(melee_points::kTask))
    problems.push_back(std::string("task '") + melee_points::kTask + "' is not registered");
  const std::string uiAddress(engine::Assets::kUiAddress);
  const Value names(Value::Object{
      {"scene",
       Value(Value::Object{
           {"spawn_parent", Value(scene_names::kSpawnParent)},
           {"spawn_prefix", Value(scene_names::kSpawnPrefix)},
           {"enemy_cover_parent", Value(scene_names::kEnemyCoverParent)},
           {"enemy_cover_prefix", Value(scene_names::kEnemyCoverPrefix)},
           {"player_cover_parent", Value(scene_names::kPlayerCoverParent)},
           {"player_cover_component", Value(Registered(engine::ComponentRegistry::NameOf<SceneCover>(), "SceneCover"))},
           {"turret_parent", Value(scene_names::kTurretParent)},
           {"turret_component", Value(Registered(engine::ComponentRegistry::NameOf<SceneCannon>(), "SceneCannon"))},
           {"centre_prefix", Value(scene_names::kCenterPointPrefix)},
       })},
      {"melee", Value(Value::Object{{"task", Value(melee_points::kTask)},
                                    {"width", Value(double(melee_points::kDefaultWidth))},
                                    {"default_back", Value(double(melee_points::kDefaultBack))}})},
      {"ui_address", Value(uiAddress)},
      {"ui_folder", Value(engine::Assets::RelativePath(uiAddress))},
      {"icon_folder", Value(engine::Assets::RelativePath(Global::IconPath))},
      {"template_fields", TemplateFields()},
      {"enemy_kinds", EnemyKinds()},
  });
  for (const std::string& p : problems) std::fprintf(stderr, "lookup_names: %s\n", p.c_str());
  if (!problems.empty()) return 1;
  if (!engine::WriteFileAtomic(argv[1], names.ToJson(2) + "\n")) {
    std::fprintf(stderr, "lookup_names: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
