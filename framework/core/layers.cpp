/*
 * Resolves the game's layer names to numbers once per context and derives the collision masks from
 * them. The first getter call builds the whole table in a context slot; later calls just read it.
 * NameGameLayers must therefore run before any getter, as names set afterwards do not reach a
 * table already built.
 */
#include "framework/core/layers.h"

#include <string>

#include "engine/context.h"
#include "engine/layers.h"
#include "engine/logger.h"

namespace {

struct Table {
  int Default, Enemy, Police, People, Debris, Empty, Crate, Sand, Floor, RPG, PlayerCover;
  std::uint32_t bulletBlockers, playerBlockers, enemyBlockers, players;
};

int Resolve(std::string_view name) {
  const int layer = engine::LayerNames::NameToLayer(name);
  // A missing layer is logged and kept as -1; building goes on with the other names.
  if (layer < 0) LogSystem::Logger::LogError("Layers: no layer named \"" + std::string(name) + "\"");
  return layer;
}

Table Build() {
  Table t{};
  // These names must match the constants NameGameLayers registers; "Default" is not among those
  // and has to be in the engine's table already.
  t.Default = Resolve("Default");
  t.Enemy = Resolve("Enemy");
  t.Police = Resolve("Police");
  t.People = Resolve("People");
  t.Debris = Resolve("Debris");
  t.Empty = Resolve("Empty");
  t.Crate = Resolve("Crate");
  t.Sand = Resolve("Sand");
  t.Floor = Resolve("Floor");
  t.RPG = Resolve("RPG");
  t.PlayerCover = Resolve("PlayerCover");
  const std::uint32_t all = 0xFFFFFFFFu;
  // With Debris on layer 11 its bit is 0x800 and this mask is 0xFFFFF7FF. Had Debris resolved to
  // -1, Bit would give 0 and the mask would keep every bit.
  t.bulletBlockers = all & ~Layers::Bit(t.Debris);
  t.playerBlockers = all & ~(Layers::Bit(t.PlayerCover) | Layers::Bit(t.Debris) | Layers::Bit(t.Police));
  t.enemyBlockers = all & ~(Layers::Bit(t.Enemy) | Layers::Bit(t.Debris) | Layers::Bit(t.Crate));
  // Built up from nothing, unlike the masks above: Police on 9 and People on 10 give 0x600.
  t.players = Layers::Bit(t.People) | Layers::Bit(t.Police);
  return t;
}

struct Resolved {
  // The member initialiser does the resolving, so creating the slot's object fills the table.
  Table table = Build();
};

const Table& Get() { return engine::Slot<Resolved>().table; }

}  // namespace

void Layers::NameGameLayers() {
  int layer = 8;
  // The order of this list fixes the numbers, from Enemy at 8 to PlayerCover at 17; inserting a
  // name shifts those after it.
  for (std::string_view name : {enemy, police, people, debris, empty, crate, sand, floor, rpg, Cover})
    engine::LayerNames::Set(layer++, std::string(name));
}

int Layers::Default() { return Get().Default; }
int Layers::Enemy() { return Get().Enemy; }
int Layers::Police() { return Get().Police; }
int Layers::People() { return Get().People; }
int Layers::Debris() { return Get().Debris; }
int Layers::Empty() { return Get().Empty; }
int Layers::Crate() { return Get().Crate; }
int Layers::Sand() { return Get().Sand; }
int Layers::Floor() { return Get().Floor; }
int Layers::RPG() { return Get().RPG; }
int Layers::PlayerCover() { return Get().PlayerCover; }

std::uint32_t Layers::Mask::BulletBlockers() { return Get().bulletBlockers; }
std::uint32_t Layers::Mask::PlayerBlockers() { return Get().playerBlockers; }
std::uint32_t Layers::Mask::EnemyBlockers() { return Get().enemyBlockers; }
std::uint32_t Layers::Mask::Players() { return Get().players; }
