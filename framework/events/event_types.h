#pragma once
// Classes and enumerations of later layers that events carry. They are
// declared here so that the event names can name them; each is defined, at
// global scope, by the layer that owns it.
#include <cstdint>

// Components (carried as engine::Handle<T>).
class EnemyModel;
class PlayerData;
class CameraRootController;

// Records (carried by const reference for the duration of the send).
class DamageInfo;
class ItemUseData;
class DropItem;
class PathHandleinfo;
class ItemData;
struct STR_MissionContent;

// Enumerations (32-bit signed, scoped).
enum class DamageType : std::int32_t;          // the kind of a hit (DamageInfo)
enum class EN_KindType : std::int32_t;         // the kind of a paid purchase
enum class EN_PAYSTATE : std::int32_t;         // the state of a paid purchase
enum class EN_WeaponTakeType : std::int32_t;   // the held weapon class (ChangeWeapon)
