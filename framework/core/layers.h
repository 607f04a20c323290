#pragma once
// Physics layer numbers of the game, the masks that decide what bullets, the
// player's aim and enemies can hit, and the tag names.
#include <cstdint>
#include <string_view>

class Layers {
 public:
  // Names the game's layers in the engine's layer table, from layer 8 on:
  // Enemy, Police, People, Debris, Empty, Crate, Sand, Floor, RPG, PlayerCover.
  // Called before the first lookup in a context.
  static void NameGameLayers();

  // Layer numbers, resolved by name from the engine's layer table on first
  // use in a context; -1 when the table has no such layer.
  static int Default();
  static int Enemy();
  static int Police();
  static int People();
  static int Debris();
  static int Empty();
  static int Crate();
  static int Sand();
  static int Floor();
  static int RPG();
  static int PlayerCover();

  // The layer names.
  static constexpr std::string_view enemy = "Enemy";
  static constexpr std::string_view police = "Police";
  static constexpr std::string_view debris = "Debris";
  static constexpr std::string_view empty = "Empty";
  static constexpr std::string_view crate = "Crate";
  static constexpr std::string_view sand = "Sand";
  static constexpr std::string_view floor = "Floor";
  static constexpr std::string_view rpg = "RPG";
  static constexpr std::string_view people = "People";
  static constexpr std::string_view Cover = "PlayerCover";

  // 32-bit layer masks (bit n stands for layer n), built with the numbers.
  // A layer missing from the table adds or removes no bit.
  class Mask {
   public:
    // Every layer except Debris.
    static std::uint32_t BulletBlockers();
    // Every layer except PlayerCover, Debris and Police.
    static std::uint32_t PlayerBlockers();
    // Every layer except Enemy, Debris and Crate.
    static std::uint32_t EnemyBlockers();
    // Only People and Police.
    static std::uint32_t Players();
  };

  // The bit of a layer number; 0 outside 0..31.
  static constexpr std::uint32_t Bit(int layer) {
    return layer >= 0 && layer < 32 ? (std::uint32_t{1} << layer) : 0u;
  }
};

// Scene-object tag names.
struct Tags {
  static constexpr std::string_view mainCamera = "Main Camera";
  static constexpr std::string_view player = "Player";
  static constexpr std::string_view police = "Police";
  static constexpr std::string_view enemy = "Enemy";
  static constexpr std::string_view joystick = "Joystick";
  static constexpr std::string_view hpProgress = "HpProgress";
  static constexpr std::string_view blindage = "Blindage";
  static constexpr std::string_view shell = "Shell";
  static constexpr std::string_view head = "Head";
  static constexpr std::string_view body = "Body";
  static constexpr std::string_view weponType1 = "subMachineGun";
  static constexpr std::string_view weponType2 = "sniperGun";
  static constexpr std::string_view weponType3 = "shotGun";
  static constexpr std::string_view weponType4 = "machineGun";
  static constexpr std::string_view weponLeft = "leftGun";
  static constexpr std::string_view weponRight = "rightGun";
};
