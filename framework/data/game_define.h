/*
 * Serves as one shared vocabulary, with a struct used as a scope for names. Requests travel as
 * ActionEvent, ActionFor turns them into a RoleActionType by number alone, and m_ActionDir gives
 * the animator state for it. Many enumerations overlap in names but not in numbers, so a code has
 * meaning only together with its own type. The records are plain values whose fields start at
 * defaults.
 */
#pragma once
// Shared enumerations, records and constants of the game: action codes and
// the animator states behind them, item, goods and reward codes, price units,
// weapon classes, equipment slots, effect and state codes, turret and enemy
// actions, daily statistics keys, saved record layouts and sound names.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct GameDefine {
  // ---- enumerations (all 32-bit signed) ----

  enum class EN_WPN_TYPE : std::int32_t { E_RIFE = 1, E_SNIPE = 2, E_MACHINE = 3, E_KNIFE = 5 };

  // 401 to 403 appear again below as text and as integer constants; the forms have to change
  // together.
  enum class itemIDs : std::int32_t { E_Grenades = 401, E_RPG = 402, E_Cure = 403, E_LUCKBAG = 1234 };

  // Numbered from 0 without gaps, so a zeroed value already means E_Gless and not an empty slot.
  enum class RoleEquip : std::int32_t {
    E_Gless = 0, E_Helmet = 1, E_Armor = 2, E_Suit = 3, E_Boots = 4, E_gloves = 5
  };

  // A request to the player's action machine; asks for the RoleActionType of
  // the same number.
  enum class ActionEvent : std::int32_t {
    // Codes can be negative and have wide gaps, so they do not serve as array indexes.
    Event_UpEnable = -11,
    Event_UpIdle = -10,
    Event_Empty = -1,
    // A zero-initialized event is a request for idle; Event_Empty has to be set explicitly.
    Event_Idle = 0,
    Event_Run = 1,
    Event_Fire = 2,
    Event_Crouch = 3,
    Event_Reload = 4,
    Event_Swap = 5,
    Event_GrendeAim = 6,
    Event_GrendeFire = 7,
    Event_CrouchAim = 8,
    Event_Slide = 9,
    Event_Dead = 10,
    Event_RunRight = 11,
    Event_RunLeft = 12,
    // The sided variants append 1 for right and 2 for left to the base code: crouch 3 gives 31 and
    // 32, reload 4 gives 41 and 42, just as run 1 gives 11 and 12.
    Event_CrouchRight = 31,
    Event_CrouchLeft = 32,
    Event_ReloadRight = 41,
    Event_ReloadLeft = 42,
    Event_SlideRight = 91,
    Event_SlideLeft = 92,
    Event_RPGAim = 100,
    Event_RPGFire = 101,
    Event_AvatarSkill = 102,
    // 999 has no counterpart in RoleActionType, and neither has 1001, so code that switches on the
    // result of ActionFor needs a branch for unnamed values.
    Event_ForceCrouch = 999,
    Event_Victory = 1000,
    Event_Reborn = 1001,
  };

  // An action of the player or of an enemy body.
  enum class RoleActionType : std::int32_t {
    // These numbers are tied to ActionEvent by a plain cast; renumbering one side alone would
    // silently turn a request into another action.
    E_UpEnable = -11,
    E_UpIdle = -10,
    E_Empty = -1,
    E_Idle = 0,
    E_Run = 1,
    E_Fire = 2,
    E_Crouch = 3,
    E_Reload = 4,
    E_SwapWeapon = 5,
    E_GrenadesAim = 6,
    E_GrenadesFire = 7,
    // Has no row in m_ActionDir, like E_UpEnable, E_Empty and E_AvatarSkill; test for these before
    // using at().
    E_CrouchAim = 8,
    E_Slide = 9,
    E_Dead = 10,
    E_RunRight = 11,
    E_RunLeft = 12,
    E_CrouchRight = 31,
    E_CrouchLeft = 32,
    E_ReloadRight = 41,
    E_ReloadLeft = 42,
    E_SlideRight = 91,
    E_SlideLeft = 92,
    E_RPG_Aim = 100,
    E_RPG_Fire = 101,
    E_AvatarSkill = 102,
    E_Vectory = 1000,
    // No named event carries this number, so ActionFor does not produce it from one; it does have
    // an animator state.
    E_RunForward = 10001,
  };

  // Answer of an action to a request.
  enum class ConditiopnID : std::int32_t { C_NO = -1, C_Reject = 0, C_Allow = 1, C_Break = 2, C_Force = 3 };

  enum class ActionEndType : std::int32_t { T_End = 0, T_Break = 1 };

  enum class EN_GoodType : std::int32_t {
    // GoodMax is one past the last kind and has to move when a kind is added. Zero is no kind at
    // all.
    GoodDiamond = 1, GoodGold = 2, GoodWeapen = 3, GoodPresent = 4, GoodMax = 5
  };

  // Agrees with EN_GoodType for 1 to 3 only: 4 is a present there and an item here, so the two
  // cannot be cast into each other.
  enum class EN_ObjectType : std::int32_t {
    ObjectDiamond = 1,
    ObjectGold = 2,
    ObjectWeapen = 3,
    ObjectItem = 4,
    ObjectEnergy = 5,
    ObjectVip = 6,
    ObjectMax = 7,
  };

  // Kinds, not item ids: the grenade is 1 here but 401 in itemIDs, and the cure is 3 here but 403
  // there.
  enum class EN_ITEM_TYPE : std::int32_t {
    E_Grenade = 1,
    E_RPG = 2,
    E_CURE = 3,
    E_PLAYER_ADD = 4,
    E_OIL = 5,
    E_RELIVE = 6,
    E_CANNON = 7,
    E_BURN = 8,
    E_AVATARBOMB = 9,
    E_ZOMBIEBOMB = 10,
  };

  // Differs from EN_ITEM_TYPE only in the spelling of its name; being scoped enumerations, the two
  // do not convert implicitly.
  enum class EN_ItemType : std::int32_t {
    ItemItem = 1, ItemComponent = 2, ItemMedal = 3, ItemSpecialBullet = 4
  };

  // Price unit; UnitRMB is real money.
  enum class EN_UnitType : std::int32_t {
    // Zero is not a unit, and UnitNull is -1, so a zeroed field does not read as "no unit".
    // Diamonds are 2 and gold 3 here, against 1 and 2 in EN_ObjectType.
    UnitNull = -1, UnitRMB = 1, UnitDiamond = 2, UnitGold = 3, UnitMax = 4
  };

  enum class E_EffectType : std::int32_t {
    // Zero is a real effect, so "no effect" needs to be expressed some other way than by a default
    // value.
    E_Cure = 0, E_Resurgence = 1, E_God = 2, E_Vectory = 3, E_BulletLine = 4
  };

  enum class E_GameState : std::int32_t {
    E_UI = 0, E_God = 1, E_Dead = 2, E_GamePlay = 3, E_GameOver = 4
  };

  // Numbered independently of RoleActionType: run is 4 here and 1 there, fire 7 and 2, dead 5 and
  // 10. Translate by name, never by cast.
  enum class AIActType : std::int32_t {
    Act_None = 0,
    Act_Idle = 1,
    Act_Move = 2,
    Act_Walk = 3,
    Act_Run = 4,
    Act_Dead = 5,
    Act_Aim = 6,
    Act_Fire = 7,
    Act_Reload = 8,
    Act_Call = 9,
    Act_Flash = 10,
    Act_FlashHide = 11,
    Act_FlashShow = 12,
    Act_RPGAim = 13,
    Act_RPGFire = 14,
  };

  enum class CannonState : std::int32_t {
    // S_None is 0, so a zeroed state is none of the working states.
    S_None = 0, S_Lock = 1, S_UnLock = 2, S_Scan = 3, S_Idle = 4, S_Fire = 5, S_Aim = 6, S_Die = 7
  };

  enum class DailyDataType : std::int32_t {
    e_null = 0,
    e_showVip = 1,
    e_fightLevel = 2,
    e_useBuff = 3,
    e_headShoot = 4,
    e_killNum = 5,
    e_weaponUp = 6,
    e_equipUp = 7,
    e_useItem = 8,
    // One past the last key: an array of e_max entries can be indexed by every key before it,
    // e_null included.
    e_max = 9,
  };

  enum class MessageType : std::int32_t { MSG_CameraEnd = 0 };

  // ---- records (plain values, copied on assignment) ----

  // One reward, goods content or drop unit. A negative count takes away.
  struct ObjectInfo {
    // The enumeration has no empty value, so a default record reads as zero diamonds; check
    // objectNum to recognize it.
    EN_ObjectType objectType = EN_ObjectType::ObjectDiamond;
    std::int32_t objectId = 0;
    std::int32_t objectNum = 0;
    // Every field counts, so the same object in two different amounts compares unequal.
    bool operator==(const ObjectInfo&) const = default;
  };

  // Payload of an internal message.
  struct MessageStu {
    using Value = std::variant<std::monostate, bool, std::int32_t, float, std::string>;
    // Arguments are told apart by position and held type, so sender and reader must agree on both;
    // std::get with another type throws std::bad_variant_access.
    std::vector<Value> m_Arguments;
  };

  // Saved profile records; the profile fills and stores them.
  struct P_RoleData {
    std::int32_t m_UniqueID = 0;
    std::int32_t m_roleID = 0;  // hero id
    std::int32_t m_level = 0;
    std::int32_t m_curExp = 0;
    // Five entries, valid indexes 0 to 4; the braces zero them, since std::array would otherwise
    // leave them unset.
    std::array<std::int32_t, 5> m_equipID{};  // equipment ids
    bool operator==(const P_RoleData&) const = default;
  };
  struct P_WeaponData {
    std::int32_t m_UniqueID = 0;
    // Weapon 12 at level 3 is 12003: dividing by 1000 gives the weapon and the remainder gives the
    // level. Levels must therefore stay below 1000, and m_level has to agree with the remainder.
    std::int32_t m_weaponID = 0;  // weapon id * 1000 + level
    std::int32_t m_level = 0;
    std::int32_t m_owner = 0;
    std::int32_t m_bulletNum = 0;
    bool operator==(const P_WeaponData&) const = default;
  };
  struct P_ItemData {
    std::int32_t m_itemID = 0;
    std::int32_t m_itemNum = 0;
    bool operator==(const P_ItemData&) const = default;
  };
  struct P_PlayerInfo {
    std::int32_t m_GoldMoney = 0;
    std::int32_t m_Diamonds = 0;
    std::int32_t m_TouchSen = 0;  // look sensitivity
    bool m_IsMusicClose = false;
    bool m_IsEffectclose = false;
    bool m_IsPopBuyUI = false;
    bool operator==(const P_PlayerInfo&) const = default;
  };
  struct P_GameData {
    std::int32_t m_KillNum = 0;
    std::int32_t m_HeadShootNum = 0;
    std::int32_t m_level_no_s = 0;
    std::int32_t m_level_no_d = 0;
    bool operator==(const P_GameData&) const = default;
  };

  // ---- constants ----

  static constexpr std::string_view GRENADE_ID = "401";
  static constexpr std::string_view RPG_ID = "402";
  static constexpr std::string_view CURE_ID = "403";
  // Integer forms of the text ids above, for use without parsing.
  static constexpr std::int32_t IntGRENADE_ID = 401;
  static constexpr std::int32_t IntRPG_ID = 402;
  static constexpr std::int32_t IntCURE_ID = 403;
  // An id of its own, without a text form here; the kind E_AVATARBOMB in EN_ITEM_TYPE is 9.
  static constexpr std::int32_t IntAVATARBOMB_ID = 901;
  // Far below the int32 limit of 2147483647, so two amounts within this bound can be added without
  // overflow.
  static constexpr std::int32_t MONEY_UP_LINE = 9999999;
  // Like the other texts here, a view of a literal: it lives for the whole run, and its data() is
  // null-terminated.
  static constexpr std::string_view ActionString = "State";
  static constexpr std::string_view UpActionString = "UpState";
  static constexpr std::string_view GUID_BOSS_1_1_1 = "guid_boss_1_1_1";
  static constexpr std::string_view GUIDSPECIAL = "m_guidspecial";
  static constexpr std::string_view MESSAGE = "MessageType";

  // Sound names (rows of table allAudio).
  static constexpr std::string_view MUSIC_BUTTON = "UI_button";
  // Names the same sound as UI_levelup_wpn, as MUSIC_BUTTON does with UI_button; a renamed row
  // needs both constants changed.
  static constexpr std::string_view MUSIC_EQUIPLEVELUP = "UI_levelup_wpn";
  static constexpr std::string_view Star = "xx";
  static constexpr std::string_view OnlineSound = "hd";
  static constexpr std::string_view GET_reward = "meteor";
  static constexpr std::string_view BG_out_music = "BG_out_music";
  static constexpr std::string_view BG_in_music = "BG_in_music";
  // The value is spelled differently from the constant. It is the lookup name, so it has to follow
  // the table row.
  static constexpr std::string_view BG_success = "BG_sucess";
  static constexpr std::string_view BG_fail = "BG_fail";
  static constexpr std::string_view wpn_MP5_reload = "wpn_MP5_reload";
  static constexpr std::string_view wpn_MP5_ready = "wpn_MP5_ready";
  static constexpr std::string_view wpn_MP5_fire = "wpn_MP5_fire";
  static constexpr std::string_view wpn_AK_reload = "wpn_AK_reload";
  static constexpr std::string_view wpn_AK_ready = "wpn_AK_ready";
  static constexpr std::string_view wpn_AK_fire = "wpn_AK_fire";
  static constexpr std::string_view wpn_M4_reload = "wpn_M4_reload";
  static constexpr std::string_view wpn_M4_ready = "wpn_M4_ready";
  static constexpr std::string_view wpn_M4_fire = "wpn_M4_fire";
  static constexpr std::string_view wpn_sniper_reload = "wpn_sniper_reload";
  static constexpr std::string_view wpn_sniper_ready = "wpn_sniper_ready";
  static constexpr std::string_view wpn_sniper_fire = "wpn_sniper_fire";
  static constexpr std::string_view wpn_switch = "wpn_switch";
  static constexpr std::string_view Bullet_BodyImpact = "Bullet_BodyImpact";
  static constexpr std::string_view Bullet_Impact1 = "Bullet_Impact1";
  static constexpr std::string_view Bullet_Impact2 = "Bullet_Impact2";
  static constexpr std::string_view Bullet_Impact3 = "Bullet_Impact3";
  static constexpr std::string_view Bullet_Impact4 = "Bullet_Impact4";
  static constexpr std::string_view Bullet_Impact5 = "Bullet_Impact5";
  static constexpr std::string_view Bullet_Impact6 = "Bullet_Impact6";
  static constexpr std::string_view player_pain_small = "player_pain_small";
  static constexpr std::string_view player_Dead = "player_Dead";
  static constexpr std::string_view player_footstep1 = "player_footstep1";
  static constexpr std::string_view player_footstep2 = "player_footstep2";
  static constexpr std::string_view player_footstep3 = "player_footstep3";
  static constexpr std::string_view player_footstep4 = "player_footstep4";
  static constexpr std::string_view player_footstep5 = "player_footstep5";
  static constexpr std::string_view player_die1 = "player_die1";
  static constexpr std::string_view player_die2 = "player_die2";
  static constexpr std::string_view UI_button = "UI_button";
  static constexpr std::string_view UI_levelup_hero = "UI_levelup_hero";
  static constexpr std::string_view UI_levelup_wpn = "UI_levelup_wpn";
  static constexpr std::string_view UI_score = "UI_score";
  static constexpr std::string_view UI_loading = "UI_loading";
  static constexpr std::string_view fight_heart = "fight_heart";
  static constexpr std::string_view fight_bomb = "fight_bomb";
  static constexpr std::string_view fight_head_shot = "fight_head_shot";
  static constexpr std::string_view fight_yes = "fight_yes";
  static constexpr std::string_view fight_grenade_countdown = "fight_grenade_countdown";
  static constexpr std::string_view fight_grenade_fly = "fight_grenade_fly";
  static constexpr std::string_view fight_grenade_throw = "fight_grenade_throw";
  static constexpr std::string_view fight_add_hp = "fight_add_hp";
  static constexpr std::string_view fight_rocket = "fight_rocket";
  static constexpr std::string_view fight_wonderful = "fight_wonderful";
  static constexpr std::string_view fight_fabulous = "fight_fabulous";
  // The suffix counts the steps, not the number in the sound name: 1 to 4 stand for 3, 5, 7 and 9.
  static constexpr std::string_view combo_audio1 = "combo_3_killingspree";
  static constexpr std::string_view combo_audio2 = "combo_5_dominating";
  static constexpr std::string_view combo_audio3 = "combo_7_multikill";
  static constexpr std::string_view combo_audio4 = "combo_9_unstoppable";
  static constexpr std::string_view fight_bullet_fly = "fight_bullet_fly";
  // A different sound from fight_head_shot, despite the similar name.
  static constexpr std::string_view headShot = "head_Shot";
  // First of the seven numbered kill sounds; its constant has no digit although its value does.
  static constexpr std::string_view kill = "kill1";
  static constexpr std::string_view kill2 = "kill2";
  static constexpr std::string_view kill3 = "kill3";
  static constexpr std::string_view kill4 = "kill4";
  static constexpr std::string_view kill5 = "kill5";
  static constexpr std::string_view kill6 = "kill6";
  static constexpr std::string_view kill7 = "kill7";

  // ---- animator state tables ----

  // Action -> name of the animator state that plays it. Asking for an action
  // without a row is a caller error (std::map::at throws).
  static const std::map<RoleActionType, std::string>& m_ActionDir();
  // The 20 state names in their fixed order, read by position.
  static const std::array<std::string_view, 20>& G_ActionArray();

  // The action a request asks for (same number).
  static constexpr RoleActionType ActionFor(ActionEvent e) {
    // Nothing is looked up or checked: Event_Fire is 2 and becomes E_Fire. Both enumerations have
    // int32 as their fixed base, so even a number without an enumerator converts with a defined
    // value.
    return static_cast<RoleActionType>(static_cast<std::int32_t>(e));
  }
};
