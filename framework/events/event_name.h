/*
 * Gives named events compile-time descriptors, so that a sender and a subscriber can be checked
 * against one argument list instead of agreeing on loose strings. A descriptor joins the event's
 * text, its signature types and the address of a mutable slot. The slots are defined first because
 * the descriptors take their addresses; the descriptors stay constant while numbers and cached
 * entries are written through the pointer. EventName is also mirrored by a table of identifiers
 * and texts, so an event added there is entered in three places, and no assertion here compares
 * them. EventText has no such table.
 */
#pragma once
// The names of the global events, each a typed descriptor: the event's text
// and the signatures it is sent and registered with.
//
//   GlobalEventRegistry::Send(EventName::CROUCH, true);
//   m_subscriptions += GlobalEventRegistry::Subscribe(EventName::CROUCH, this, &RoleController::Crouch);
//
// Constants that are defined but neither sent nor registered carry no arguments.
// Written by hand in the order of the game's event list: a new event gets
// its slot in events::slots and its descriptor in EventName (or EventText)
// at the same place.
#include <any>
#include <string>

#include <glm/vec3.hpp>

#include "engine/clock.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "framework/core/bezier.h"
#include "framework/events/event_def.h"
#include "framework/events/event_types.h"
#include "framework/data/game_define.h"
#include "framework/data/global_data.h"

namespace events::slots {

// Being inline, a slot is one object shared by all translation units that include this header, so
// a number stored on first use is seen by all of them. constinit guarantees constant
// initialisation, so a slot is ready before dynamic initialisers of other static objects run.
inline constinit EventSlot FIRE;
inline constinit EventSlot FIREUP;
inline constinit EventSlot IDLE;
// Both numbers of a slot start at 0, the mark for none yet. CROUCH has only a global signature, so
// nothing in its descriptor calls for the target half; the struct still holds both halves because
// one slot type serves all kinds of event.
inline constinit EventSlot CROUCH;
inline constinit EventSlot RELOADCLIP;
inline constinit EventSlot RELOADSPECIALCLIP;
inline constinit EventSlot LEFTMOVE;
inline constinit EventSlot RIGHTMOVE;
inline constinit EventSlot ENEMY_NAME_CREATE;
inline constinit EventSlot ENEMY_SCAN_CREATE;
// The descriptor of this slot is an answering one. Answering counts as global, since IsGlobalSig
// is true for every kind except Target, so the global half of the slot is the one that fits it.
inline constinit EventSlot SCANENEMYTYPE;
inline constinit EventSlot CREATE_BULLET;
inline constinit EventSlot BULLET_LINE;
inline constinit EventSlot ACTIONEVENT;
inline constinit EventSlot UPACTIONEVENT;
inline constinit EventSlot ACTIONBYID;
inline constinit EventSlot UPACTIONBYID;
inline constinit EventSlot ROLEACTIONDIR;
inline constinit EventSlot GRENADE_AIM;
inline constinit EventSlot GRENADE_FIRE;
inline constinit EventSlot GRENADE_THROWOUT;
inline constinit EventSlot GRENADE_GIVEUP;
inline constinit EventSlot MUSIC;
inline constinit EventSlot MUSICSTOP;
inline constinit EventSlot EFFECT;
// The descriptor behind this slot has one plain and two target signatures, so both halves are
// meaningful. There is a single target number for the two target forms, which differ in their
// number of arguments and not in the event they name.
inline constinit EventSlot ENEMYDEAD;
inline constinit EventSlot ENEMYDEAD_SHOW;
inline constinit EventSlot ENEMYDEAD_SHOW2;
inline constinit EventSlot SCORE_SHOW;
inline constinit EventSlot SIGHTENEMY;
inline constinit EventSlot CHANGEENEMYHP;
inline constinit EventSlot RPG_AIM;
inline constinit EventSlot RPG_FIRE;
inline constinit EventSlot RPG_GIVEUP;
inline constinit EventSlot SWAPWEAPON;
inline constinit EventSlot WEAPONTYPE;
inline constinit EventSlot RUNSTATE;
inline constinit EventSlot RUNSIDE;
inline constinit EventSlot SNIPERAIM;
inline constinit EventSlot PLAYARRIVE;
inline constinit EventSlot ENEMYHITPLAYER;
inline constinit EventSlot PLAYERHITENEMY;
inline constinit EventSlot PLAYER_GUN_ENEMY;
inline constinit EventSlot GAMEOVER;
inline constinit EventSlot GETPLAYERDATA;
inline constinit EventSlot PLAYERDATACHANGE;
inline constinit EventSlot PROJECTEND;
inline constinit EventSlot FIREOBJ;
inline constinit EventSlot GETCAMARE;
inline constinit EventSlot MOVEDIR;
inline constinit EventSlot GIVEUPFIRE;
inline constinit EventSlot BUTTONFIREUP;
inline constinit EventSlot UPDATEPROGRESS;
inline constinit EventSlot CAMERAMOVE;
inline constinit EventSlot SKILLADDHP;
inline constinit EventSlot SETPLAYERHP;
inline constinit EventSlot ADDENEMYHP;
inline constinit EventSlot OPENSNIPEGLASS;
inline constinit EventSlot GETCROSSHAIRDISTANCE;
inline constinit EventSlot GETSIGHTPOINT;
inline constinit EventSlot ISFLOOR;
inline constinit EventSlot GETCURRENTBULLET;
// The entry pointers in a slot belong to one context and hold only while that context's cache
// epoch equals the stored one. Using a pointer without comparing the epoch could reach the entries
// of another context or of an earlier state.
inline constinit EventSlot WEAPONUIREFRESH;
inline constinit EventSlot MAINMENUBACK;
inline constinit EventSlot MAINMENUBACKFROMMAIN;
inline constinit EventSlot WEAPONEQUIPCHANGE;
inline constinit EventSlot WEAPONTYPECHANGE;
inline constinit EventSlot CHANGEWEAPONFINISH;
inline constinit EventSlot CHANGEBUTTONTOBACK;
inline constinit EventSlot ITEMSHOWGET;
inline constinit EventSlot ITEMSHOWSELL;
inline constinit EventSlot ITEMUPDATEUI;
inline constinit EventSlot ITEMSELLUPDATE;
inline constinit EventSlot GOTOEQUIPUIMODEL;
inline constinit EventSlot EXITEQUIPMODEL;
inline constinit EventSlot WEAPONLEFTRIGHT;
inline constinit EventSlot CURCHAPTER;
inline constinit EventSlot SHOWPLAYER;
inline constinit EventSlot SCOLLCLICK;
inline constinit EventSlot CURRENTSHOPCONTENT;
inline constinit EventSlot ITEMSOURCEOFGETOPEN;
inline constinit EventSlot DAMAGE;
inline constinit EventSlot SLIDEBEGIN;
inline constinit EventSlot SLIDEEND;
inline constinit EventSlot AGENTMOVE;
inline constinit EventSlot EXPLOSION_CREATE;
inline constinit EventSlot GRENADERBOOM;
inline constinit EventSlot RIGHTHAND;
inline constinit EventSlot ROLEEFFECT;
inline constinit EventSlot ROLEEFFECTCLOSE;
inline constinit EventSlot GAMESUCESS;
inline constinit EventSlot GAME_END;
inline constinit EventSlot POPSUCESSBOARD;
inline constinit EventSlot GAMEFAIL_ROLEDEAD;
inline constinit EventSlot GAMEFAIL_NODEAD;
inline constinit EventSlot GAMESUCESS_MODE;
inline constinit EventSlot GAMEFAIL_MODE;
inline constinit EventSlot POPFAILBOARD;
inline constinit EventSlot RESURGENCE;
inline constinit EventSlot ISLASTENMEY;
inline constinit EventSlot GETBEZIER;
inline constinit EventSlot RPGALERT;
inline constinit EventSlot GRENDALERT;
inline constinit EventSlot LEVELUPMESSAGE;
inline constinit EventSlot REFRESHBULLETNUM;
inline constinit EventSlot SENDGUIDEAWARD;
inline constinit EventSlot SHAKECAMERA;
inline constinit EventSlot LASTBULLET;
inline constinit EventSlot LASTBULLETEND;
inline constinit EventSlot BULLETTARGET;
inline constinit EventSlot BULLETTARGETDIS;
inline constinit EventSlot GETBULLET;
inline constinit EventSlot ENEMYTARGET;
inline constinit EventSlot BULLETCLOSE;
// DROPITEM is both a plain and a target event. The slot keeps a separate epoch for each half, so a
// fresh global entry says nothing about whether the target entry is still current.
inline constinit EventSlot DROPITEM;
inline constinit EventSlot REACHTARGET;
inline constinit EventSlot BUYSTATE;
inline constinit EventSlot MISSIONRECEIVEAWARD;
inline constinit EventSlot GETNETTIME;
inline constinit EventSlot GETNETTIMERESULT;
inline constinit EventSlot BUYSPECIALBULLET;
inline constinit EventSlot UNUSESPECIALBULLET;
inline constinit EventSlot UPDATESPECIALBULLET;
inline constinit EventSlot BUYITEMS;
inline constinit EventSlot UPDATESKILL;
inline constinit EventSlot PLAYSKILLUPDATE;
inline constinit EventSlot SHOW_BIG_SKILL;
inline constinit EventSlot GETUISLIP;
inline constinit EventSlot UILEFTSLIP;
inline constinit EventSlot UIRIGHTSLIP;
inline constinit EventSlot UILEFTMOVE;
inline constinit EventSlot UIRIGHTMOVE;
inline constinit EventSlot UICHANGEWEAPON;
inline constinit EventSlot UIADDBULLET;
inline constinit EventSlot UICROUCH;
inline constinit EventSlot UITAKERPG;
inline constinit EventSlot UITHROWRPG;
inline constinit EventSlot UITAKEGRENADE;
inline constinit EventSlot UITHROWGRENADE;
inline constinit EventSlot UIADDHP;
inline constinit EventSlot UIHPEFEECT;
inline constinit EventSlot NO_REBORN;
inline constinit EventSlot NEWLEVEL;
inline constinit EventSlot WHOKIDNAP;
inline constinit EventSlot PEOPLE_ARRIVED;
inline constinit EventSlot ENERGYRECOVERTIME;
inline constinit EventSlot ENERGYNETTIME;
inline constinit EventSlot RETURNENERGYTIME;
inline constinit EventSlot DISABLE_BATTLEUI;
inline constinit EventSlot ENEMY_TYPE_COUNT;
inline constinit EventSlot GET_ENERGY_TIME;
inline constinit EventSlot CAN_GET_ENERGY;
inline constinit EventSlot ENEMY_EFFECT_INVICCIBLE;
inline constinit EventSlot CAMERA_FEATURE_BEGIN;
inline constinit EventSlot CAMERA_FEATURE_END;
inline constinit EventSlot ENDLESS_BOARD;
inline constinit EventSlot MAINUI_ANIM;
inline constinit EventSlot BATTLEGROUNDCENTER;
inline constinit EventSlot ROTATETOCENTER;
inline constinit EventSlot PLAYER_FIRST_ARRIVED;
inline constinit EventSlot ENEMY_HIT_EFFECT;
inline constinit EventSlot SHOW_BULLETEFFECT;
inline constinit EventSlot CREATE_RPG;
inline constinit EventSlot RELEASSKILL;
inline constinit EventSlot CREATE_AVATARBOMB;
inline constinit EventSlot SETSCORE;
inline constinit EventSlot SENDPOP;
inline constinit EventSlot GUIDSKILL;
inline constinit EventSlot PLAYER_HURT;
inline constinit EventSlot ZOMBIEEXPLOSION_CREATE;
inline constinit EventSlot DEBUFF_CREATE;
inline constinit EventSlot SHOW_ZOMBIE_ATTACK;
inline constinit EventSlot DOPATHHANDLE;
inline constinit EventSlot ROLESTATE;
inline constinit EventSlot HAND_ATTACK;
inline constinit EventSlot SDKPAYHANDLE;
inline constinit EventSlot LOCATIONGOODS;
inline constinit EventSlot LEVEL1_GUID_OVER;
inline constinit EventSlot NEXT_LEVEL;
inline constinit EventSlot PLAYER_DOWN_ACTION;
// UIWeaponType and GameGuide are in mixed case like the EventText constants, but they belong to
// EventName. The missing text_ prefix is what shows this, so the prefix and not the letter case
// tells the two groups apart.
inline constinit EventSlot UIWeaponType;
inline constinit EventSlot GameGuide;
inline constinit EventSlot QUITGAME;
inline constinit EventSlot JOYSTICKMOVE;
inline constinit EventSlot ENEMYCREATE;
inline constinit EventSlot ENEMY_DROP_CREATE;
inline constinit EventSlot PLAYERSTATE;
inline constinit EventSlot ENDACTIONBYID;
inline constinit EventSlot VOLUME;
inline constinit EventSlot ROTATE;
inline constinit EventSlot PLAYERDIS;
inline constinit EventSlot READY;
inline constinit EventSlot POOLMANAGERDESTROY;
inline constinit EventSlot POOLMANAGERADD;
inline constinit EventSlot ADDEXP;
inline constinit EventSlot GETDAMAGE;
inline constinit EventSlot CHANGEWEAPON;
inline constinit EventSlot CHANGEHP;
inline constinit EventSlot CHANGEWEAPONTYPE;
inline constinit EventSlot GOODMODELCREATE;
inline constinit EventSlot SHOPBUY;
inline constinit EventSlot SHOPBUYITEM;
// A slot belongs to a descriptor constant and not to a text. The descriptors of SHOPBUYITEM and
// SHOPBUYWEAPEN carry the same text, yet each has its own slot to hold a number and cached
// entries.
inline constinit EventSlot SHOPBUYWEAPEN;
inline constinit EventSlot REFESHGOODS;
inline constinit EventSlot REFRESHMISSION;
inline constinit EventSlot SHOWMISSIONAWARD;
inline constinit EventSlot ENEMY_EFFECT_INVICCIBLE_END;
inline constinit EventSlot SAVE_END;
inline constinit EventSlot PLAYER_ONLYDEAD;
// From here on the slots serve EventText. The prefix text_ is put before the constant's name, so
// EventText::ChangeHero points at text_ChangeHero; a new constant there needs a slot named in the
// same way.
inline constinit EventSlot text_AutoPopValuePackage;
inline constinit EventSlot text_ChangeHero;
inline constinit EventSlot text_ChangeUIPlayerState;
inline constinit EventSlot text_ChangeUIPlayerStateByID;
inline constinit EventSlot text_CreateBuyTips;
inline constinit EventSlot text_CurAngle;
inline constinit EventSlot text_EquipLevelUpMax;
// This group is sorted by character code, where capitals come before small letters. That is why
// the GUIDE_ names precede GetUIPlayer: the second letter U sorts before e. EventText lists its
// constants in the same order.
inline constinit EventSlot text_GUIDE_FINISH;
inline constinit EventSlot text_GUIDE_START;
inline constinit EventSlot text_GUIDE_STATE;
inline constinit EventSlot text_GetUIPlayer;
inline constinit EventSlot text_GetUIWeapon;
inline constinit EventSlot text_GoShop;
inline constinit EventSlot text_GoWeapon;
inline constinit EventSlot text_HideBooldTxt;
inline constinit EventSlot text_InitBossHP;
inline constinit EventSlot text_IsFirst;
inline constinit EventSlot text_MessageType;
inline constinit EventSlot text_PartLevelUpMax;
inline constinit EventSlot text_PlayerGun;
inline constinit EventSlot text_ReStartGuide;
inline constinit EventSlot text_RefreshRedPoint;
inline constinit EventSlot text_RefreshWeaponInfo;
inline constinit EventSlot text_SetAniTrigger;
inline constinit EventSlot text_SetBackBtn;
inline constinit EventSlot text_SetBossHPBar;
inline constinit EventSlot text_SetCrosshairColor;
inline constinit EventSlot text_ShowAxe;
inline constinit EventSlot text_ShowBossHPBar;
inline constinit EventSlot text_ShowFade;
inline constinit EventSlot text_ShowGuideHand;
inline constinit EventSlot text_SkillAct;
inline constinit EventSlot text_UICameraMoveFov;
inline constinit EventSlot text_UIWaitEvent;
inline constinit EventSlot text_UpdateCountdown;
// The names that begin with a small letter end the list under the same character-code order, since
// b and s sort after every capital.
inline constinit EventSlot text_bottomBtnClick;
inline constinit EventSlot text_scrollView;
}  // namespace events::slots

// Serves as a named scope for constants and needs no instance. Static constexpr members are
// implicitly inline, so they can be passed by reference without a definition in a source file. The
// long form EventDef<Plain<bool>> is exactly the type that the alias Event<bool> names, so either
// spelling fits a function that takes a descriptor.
struct EventName {
  // Plain<> has arity 0 and the handler type void(). The name is a view of a string literal, which
  // lives as long as the program, so copying a descriptor never leaves the view dangling.
  static constexpr events::EventDef<events::Plain<>> FIRE{"Fire", &events::slots::FIRE};
  static constexpr events::EventDef<events::Plain<>> FIREUP{"FireUp", &events::slots::FIREUP};
  static constexpr events::EventDef<events::Plain<>> IDLE{"Idle", &events::slots::IDLE};
  // The handler type works out as void(bool), and SigInfo describes the signature as "global
  // (bool)". The slot is passed as a pointer to non-const, which is what allows it to be filled in
  // although the descriptor is constexpr.
  static constexpr events::EventDef<events::Plain<bool>> CROUCH{"Crouch", &events::slots::CROUCH};
  // Carries an int, while RELOADSPECIALCLIP below carries a bool. The language converts freely
  // between the two types, so mixing up the constants may well compile; look at the constant and
  // not only at the argument.
  static constexpr events::EventDef<events::Plain<int>> RELOADCLIP{"ReloadClip", &events::slots::RELOADCLIP};
  static constexpr events::EventDef<events::Plain<bool>> RELOADSPECIALCLIP{"ReloadSpecialClip", &events::slots::RELOADSPECIALCLIP};
  static constexpr events::EventDef<events::Plain<>> LEFTMOVE{"LeftMove", &events::slots::LEFTMOVE};
  static constexpr events::EventDef<events::Plain<>> RIGHTMOVE{"RightMove", &events::slots::RIGHTMOVE};
  // Target lists only what the handler receives, here one enemy handle. The object the event is
  // addressed to is not part of the signature, so this handle is payload and must not be taken for
  // the address.
  static constexpr events::EventDef<events::Target<engine::Handle<EnemyModel>>> ENEMY_NAME_CREATE{"EnemyNameCreate", &events::slots::ENEMY_NAME_CREATE};
  static constexpr events::EventDef<events::Target<engine::Handle<EnemyModel>>> ENEMY_SCAN_CREATE{"EnemyScanCreate", &events::slots::ENEMY_SCAN_CREATE};
  // In Answer the first type is the result and the rest are arguments. With one type given, the
  // handler takes nothing and returns an object handle, so its type is Handle<Object>().
  static constexpr events::EventDef<events::Answer<engine::Handle<engine::Object>>> SCANENEMYTYPE{"ScanEnemyType", &events::slots::SCANENEMYTYPE};
  // The text is "EnemyBullet", not the constant's name. The first argument is a std::any, so the
  // compiler cannot check what is inside it: any_cast needs the exact stored type, and a mismatch
  // throws in its value form and gives null in its pointer form.
  static constexpr events::EventDef<events::Target<const std::any&, int>> CREATE_BULLET{"EnemyBullet", &events::slots::CREATE_BULLET};
  static constexpr events::EventDef<events::Target<engine::Handle<engine::Object>, int>> BULLET_LINE{"BulletLine", &events::slots::BULLET_LINE};
  // ACTIONEVENT and UPACTIONEVENT share one signature, an ActionEvent followed by an int, and only
  // their texts keep them apart. The two BYID events below have the same shape but start with a
  // RoleActionType.
  static constexpr events::EventDef<events::Plain<GameDefine::ActionEvent, int>> ACTIONEVENT{"ActEvent", &events::slots::ACTIONEVENT};
  static constexpr events::EventDef<events::Plain<GameDefine::ActionEvent, int>> UPACTIONEVENT{"UpActEvent", &events::slots::UPACTIONEVENT};
  static constexpr events::EventDef<events::Plain<GameDefine::RoleActionType, int>> ACTIONBYID{"ActByID", &events::slots::ACTIONBYID};
  static constexpr events::EventDef<events::Plain<GameDefine::RoleActionType, int>> UPACTIONBYID{"UpActByID", &events::slots::UPACTIONBYID};
  // The order is float first, then int, and SigInfo describes it as "global (float, int)". Both
  // types are arithmetic and convert into each other, so swapped arguments could lose a fraction
  // without an error.
  static constexpr events::EventDef<events::Plain<float, int>> ROLEACTIONDIR{"RoleActionDir", &events::slots::ROLEACTIONDIR};
  static constexpr events::EventDef<events::Plain<>> GRENADE_AIM{"GrenadeAim", &events::slots::GRENADE_AIM};
  // Of the four grenade events here this is the one with a payload, a vector taken by value. A
  // handler therefore has its own copy and may keep it after the call, while handlers of the other
  // three must find any position elsewhere.
  static constexpr events::EventDef<events::Plain<glm::vec3>> GRENADE_FIRE{"GrenadeFire", &events::slots::GRENADE_FIRE};
  static constexpr events::EventDef<events::Plain<>> GRENADE_THROWOUT{"GrenadeThrowOut", &events::slots::GRENADE_THROWOUT};
  static constexpr events::EventDef<events::Plain<>> GRENADE_GIVEUP{"GrenadeGiveUp", &events::slots::GRENADE_GIVEUP};
  // MUSIC, MUSICSTOP and EFFECT each carry a bool. MUSICSTOP is thus not a bare signal either: its
  // handler has to take the flag into account, and a handler without parameters does not have the
  // listed signature.
  static constexpr events::EventDef<events::Plain<bool>> MUSIC{"Music", &events::slots::MUSIC};
  static constexpr events::EventDef<events::Plain<bool>> MUSICSTOP{"MusicStop", &events::slots::MUSICSTOP};
  static constexpr events::EventDef<events::Plain<bool>> EFFECT{"Effect", &events::slots::EFFECT};
  // Three signatures share one text. GlobalSigOf picks the plain form; TargetSigOf with N = 1
  // passes over it because its kind is not Target and picks the form with the enemy handle, and N
  // = 0 picks Target<>. A target callable that needs a handle matches one form and a callable
  // without parameters the other. One that accepts both call shapes gives matches = 2, so the
  // choice is ambiguous.
  static constexpr events::EventDef<events::Plain<engine::Handle<EnemyModel>>, events::Target<engine::Handle<EnemyModel>>, events::Target<>> ENEMYDEAD{"EnemyDead", &events::slots::ENEMYDEAD};
  static constexpr events::EventDef<events::Plain<engine::Handle<EnemyModel>, int>> ENEMYDEAD_SHOW{"EnemyDeadShow", &events::slots::ENEMYDEAD_SHOW};
  // The extra int forces a separate text: a name may have only one global signature, so the form
  // with three arguments cannot share "EnemyDeadShow" with the form that has two. The same holds
  // for any later variant.
  static constexpr events::EventDef<events::Plain<engine::Handle<EnemyModel>, int, int>> ENEMYDEAD_SHOW2{"EnemyDeadShow2", &events::slots::ENEMYDEAD_SHOW2};
  // Has three arguments like ENEMYDEAD_SHOW2, but the last is a float. A handler written for the
  // other event would accept the call with its fraction dropped, so the two handlers are not
  // interchangeable.
  static constexpr events::EventDef<events::Plain<engine::Handle<EnemyModel>, int, float>> SCORE_SHOW{"ScoreShow", &events::slots::SCORE_SHOW};
  // The order of signatures does not affect the lookup. GlobalSigOf sees Target<int> first, finds
  // that it is not global and goes on to Plain<int>, while TargetSigOf with N = 1 stops at the
  // first. Both forms carry one int.
  static constexpr events::EventDef<events::Target<int>, events::Plain<int>> SIGHTENEMY{"SightEnemy", &events::slots::SIGHTENEMY};
  // An enemy is reached as the addressee and only the float travels with the event. SigInfo
  // describes it as "target (float)".
  static constexpr events::EventDef<events::Target<float>> CHANGEENEMYHP{"ChangeEnemyHP", &events::slots::CHANGEENEMYHP};
  static constexpr events::EventDef<events::Plain<>> RPG_AIM{"RPGAim", &events::slots::RPG_AIM};
  // The two forms carry different data: the addressed form brings a vector, the global form brings
  // nothing. There is no target form without arguments, so TargetSigOf with N = 0 yields NoSig for
  // this event.
  static constexpr events::EventDef<events::Target<glm::vec3>, events::Plain<>> RPG_FIRE{"RPGFire", &events::slots::RPG_FIRE};
  static constexpr events::EventDef<events::Plain<>> RPG_GIVEUP{"RPGGiveUp", &events::slots::RPG_GIVEUP};
  static constexpr events::EventDef<events::Plain<int>> SWAPWEAPON{"SwapWeapon", &events::slots::SWAPWEAPON};
  // Answers with a plain int. UIWeaponType further down is a different event, with its own text
  // "ui_weapontype" and the enum EN_WeaponTakeType as its result, so an answer from one does not
  // stand in for the other.
  static constexpr events::EventDef<events::Answer<int>> WEAPONTYPE{"WeaponType", &events::slots::WEAPONTYPE};
  // A question with a bool result, whereas RUNSIDE next to it is a one-way notice that carries an
  // int. The similar names do not mean similar use: RUNSIDE returns nothing to its sender.
  static constexpr events::EventDef<events::Answer<bool>> RUNSTATE{"RunState", &events::slots::RUNSTATE};
  static constexpr events::EventDef<events::Plain<int>> RUNSIDE{"RunSide", &events::slots::RUNSIDE};
  static constexpr events::EventDef<events::Plain<bool>> SNIPERAIM{"SniperAim", &events::slots::SNIPERAIM};
  static constexpr events::EventDef<events::Plain<>> PLAYARRIVE{"PlayArrive", &events::slots::PLAYARRIVE};
  static constexpr events::EventDef<events::Plain<engine::Handle<engine::Object>>> ENEMYHITPLAYER{"EnemyHitPlayer", &events::slots::ENEMYHITPLAYER};
  // The text is "EnemyHurt", so a search for the constant's name will not find the event by its
  // text. Unlike ENEMYHITPLAYER above, which is global, this one is addressed to one object and
  // carries an int, a float and a vector in that order.
  static constexpr events::EventDef<events::Target<int, float, glm::vec3>> PLAYERHITENEMY{"EnemyHurt", &events::slots::PLAYERHITENEMY};
  static constexpr events::EventDef<events::Plain<>> PLAYER_GUN_ENEMY{"PlayerGunEnemy", &events::slots::PLAYER_GUN_ENEMY};
  static constexpr events::EventDef<events::Plain<>> GAMEOVER{"GameOver", &events::slots::GAMEOVER};
  // The answer is a handle and not a copy of the data, so what the caller reads or changes through
  // it is the object the answering side refers to.
  static constexpr events::EventDef<events::Answer<engine::Handle<PlayerData>>> GETPLAYERDATA{"GetPlayerData", &events::slots::GETPLAYERDATA};
  // Announces a change without saying what changed. A listener that needs the values has to fetch
  // them itself, for which GETPLAYERDATA has the fitting answer type.
  static constexpr events::EventDef<events::Plain<>> PLAYERDATACHANGE{"PlayerDataChange", &events::slots::PLAYERDATACHANGE};
  static constexpr events::EventDef<events::Target<glm::vec3>> PROJECTEND{"Projected", &events::slots::PROJECTEND};
  static constexpr events::EventDef<events::Answer<engine::Handle<engine::Object>>> FIREOBJ{"FireObj", &events::slots::FIREOBJ};
  // Constant and text are spelled differently: code uses GETCAMARE and the event is named
  // "GetCamera". The name field is the event's identity, so renaming the constant changes nothing
  // at run time, whereas editing the text changes the event.
  static constexpr events::EventDef<events::Answer<engine::Handle<CameraRootController>>> GETCAMARE{"GetCamera", &events::slots::GETCAMARE};
  static constexpr events::EventDef<events::Plain<int>> MOVEDIR{"MoveDir", &events::slots::MOVEDIR};
  static constexpr events::EventDef<events::Plain<>> GIVEUPFIRE{"GiveupFire", &events::slots::GIVEUPFIRE};
  static constexpr events::EventDef<events::Plain<>> BUTTONFIREUP{"ButtonFireUp", &events::slots::BUTTONFIREUP};
  // The float is passed as it is. The descriptor fixes a type and no range, so any limit on the
  // value has to be kept by the sender or applied by the handler.
  static constexpr events::EventDef<events::Plain<float>> UPDATEPROGRESS{"UpdateProgress", &events::slots::UPDATEPROGRESS};
  static constexpr events::EventDef<events::Plain<>> CAMERAMOVE{"CameraMove", &events::slots::CAMERAMOVE};
  // SKILLADDHP and SETPLAYERHP carry no amount, so a handler must take the value from somewhere
  // else. ADDENEMYHP below does bring a float.
  static constexpr events::EventDef<events::Plain<>> SKILLADDHP{"SkillAddHP", &events::slots::SKILLADDHP};
  static constexpr events::EventDef<events::Plain<>> SETPLAYERHP{"SetPlayerHp", &events::slots::SETPLAYERHP};
  // Has the same signature as CHANGEENEMYHP, one float to one addressee. The compiler therefore
  // cannot notice if one is used for the other; only the constant chosen makes the difference.
  static constexpr events::EventDef<events::Target<float>> ADDENEMYHP{"AddEnemyHp", &events::slots::ADDENEMYHP};
  static constexpr events::EventDef<events::Plain<bool>> OPENSNIPEGLASS{"OpenSnipeGlass", &events::slots::OPENSNIPEGLASS};
  static constexpr events::EventDef<events::Answer<float>> GETCROSSHAIRDISTANCE{"GetCrossHairDistance", &events::slots::GETCROSSHAIRDISTANCE};
  // The point is returned by value. A vector has no spare value that means no point, so the result
  // alone cannot tell a real origin from a missing one.
  static constexpr events::EventDef<events::Answer<glm::vec3>> GETSIGHTPOINT{"GetSightPoint", &events::slots::GETSIGHTPOINT};
  static constexpr events::EventDef<events::Answer<bool>> ISFLOOR{"IsFloor", &events::slots::ISFLOOR};
  static constexpr events::EventDef<events::Answer<int>> GETCURRENTBULLET{"GetCurrentBullet", &events::slots::GETCURRENTBULLET};
  // The weapon preview in SelfRotataion adjusts its scale on this event. As no index is sent
  // along, it asks its own CurrentWeaponIndex hook, so the index should be up to date before the
  // event is sent.
  static constexpr events::EventDef<events::Plain<>> WEAPONUIREFRESH{"WeaponUiRefresh", &events::slots::WEAPONUIREFRESH};
  // Target<> is addressed to one object and carries nothing. Since it is the only signature,
  // GlobalSigOf gives NoSig, and the event has no global form to send or subscribe to.
  // MAINMENUBACKFROMMAIN is of the same kind.
  static constexpr events::EventDef<events::Target<>> MAINMENUBACK{"MAINMENUBACK", &events::slots::MAINMENUBACK};
  static constexpr events::EventDef<events::Target<>> MAINMENUBACKFROMMAIN{"MAINMENUBACKFROMMAIN", &events::slots::MAINMENUBACKFROMMAIN};
  static constexpr events::EventDef<events::Plain<>> WEAPONEQUIPCHANGE{"WEAPONEQUIPCHANGE", &events::slots::WEAPONEQUIPCHANGE};
  static constexpr events::EventDef<events::Plain<>> WEAPONTYPECHANGE{"WEAPONTYPECHANGE", &events::slots::WEAPONTYPECHANGE};
  static constexpr events::EventDef<events::Plain<>> CHANGEWEAPONFINISH{"CHANGEWEAPONFINISH", &events::slots::CHANGEWEAPONFINISH};
  static constexpr events::EventDef<events::Plain<int>> CHANGEBUTTONTOBACK{"CHANGEBUTTONTOBACK", &events::slots::CHANGEBUTTONTOBACK};
  static constexpr events::EventDef<events::Plain<>> ITEMSHOWGET{"ITEMSHOWGET", &events::slots::ITEMSHOWGET};
  static constexpr events::EventDef<events::Plain<>> ITEMSHOWSELL{"ITEMSHOWSELL", &events::slots::ITEMSHOWSELL};
  static constexpr events::EventDef<events::Plain<>> ITEMUPDATEUI{"ITEMUPDATEUI", &events::slots::ITEMUPDATEUI};
  static constexpr events::EventDef<events::Plain<>> ITEMSELLUPDATE{"ITEMSELLUPDATE", &events::slots::ITEMSELLUPDATE};
  static constexpr events::EventDef<events::Plain<>> GOTOEQUIPUIMODEL{"GOTOEQUIPUIMODEL", &events::slots::GOTOEQUIPUIMODEL};
  static constexpr events::EventDef<events::Plain<>> EXITEQUIPMODEL{"EXITEQUIPMODEL", &events::slots::EXITEQUIPMODEL};
  static constexpr events::EventDef<events::Plain<>> WEAPONLEFTRIGHT{"WEAPONLEFTRIGHT", &events::slots::WEAPONLEFTRIGHT};
  // The name reads like a query, but this is a plain event: the chapter number is pushed to the
  // listeners and the sender gets no result.
  static constexpr events::EventDef<events::Plain<int>> CURCHAPTER{"CurChapter", &events::slots::CURCHAPTER};
  static constexpr events::EventDef<events::Plain<bool>> SHOWPLAYER{"ShowPlayer", &events::slots::SHOWPLAYER};
  // The text is "SHOPSCOLLCLICK", with four more letters than the constant. The table at the end
  // pairs the two spellings, which helps to get from a text back to the constant.
  static constexpr events::EventDef<events::Plain<int>> SCOLLCLICK{"SHOPSCOLLCLICK", &events::slots::SCOLLCLICK};
  static constexpr events::EventDef<events::Target<GameDefine::EN_GoodType>> CURRENTSHOPCONTENT{"CURRENTSHOPCONTENT", &events::slots::CURRENTSHOPCONTENT};
  static constexpr events::EventDef<events::Plain<int>> ITEMSOURCEOFGETOPEN{"ITEMSOURCEOFGETOPEN", &events::slots::ITEMSOURCEOFGETOPEN};
  // The record is passed by const reference. The signature promises no lifetime beyond the call,
  // so a handler that needs the damage later, for example in a delayed step, should copy it.
  static constexpr events::EventDef<events::Target<const DamageInfo&>> DAMAGE{"DAMAGE", &events::slots::DAMAGE};
  static constexpr events::EventDef<events::Plain<>> SLIDEBEGIN{"SlideBegin", &events::slots::SLIDEBEGIN};
  // The text is "SilideEnd" and has to be used exactly so wherever the event is named by text. The
  // table below holds a second copy, and the two must be edited together.
  static constexpr events::EventDef<events::Plain<>> SLIDEEND{"SilideEnd", &events::slots::SLIDEEND};
  static constexpr events::EventDef<events::Plain<>> AGENTMOVE{"AgentMove", &events::slots::AGENTMOVE};
  // EXPLOSION_CREATE and CREATE_RPG have the same argument types in the same order, so their
  // handlers are interchangeable to the compiler. Neither carries a position as a separate
  // argument.
  static constexpr events::EventDef<events::Target<DamageType, const ItemUseData&>> EXPLOSION_CREATE{"EXPLOSION_CREATE", &events::slots::EXPLOSION_CREATE};
  static constexpr events::EventDef<events::Plain<>> GRENADERBOOM{"GrenaderBoom", &events::slots::GRENADERBOOM};
  // The name field holds "Righrhand". Events are told apart by this text and not by the constant,
  // so a text typed by hand must match it letter for letter.
  static constexpr events::EventDef<events::Answer<engine::Handle<engine::Object>>> RIGHTHAND{"Righrhand", &events::slots::RIGHTHAND};
  // ROLEEFFECT and ROLEEFFECTCLOSE both carry the effect type, so the closing notice says which
  // effect is meant and a handler need not remember the last one opened.
  static constexpr events::EventDef<events::Plain<GameDefine::E_EffectType>> ROLEEFFECT{"RoleEffect", &events::slots::ROLEEFFECT};
  static constexpr events::EventDef<events::Plain<GameDefine::E_EffectType>> ROLEEFFECTCLOSE{"RoleEffectClose", &events::slots::ROLEEFFECTCLOSE};
  static constexpr events::EventDef<events::Plain<>> GAMESUCESS{"GameSucess", &events::slots::GAMESUCESS};
  static constexpr events::EventDef<events::Plain<>> GAME_END{"GameEnd", &events::slots::GAME_END};
  static constexpr events::EventDef<events::Plain<>> POPSUCESSBOARD{"PopSucessBoard", &events::slots::POPSUCESSBOARD};
  static constexpr events::EventDef<events::Plain<>> GAMEFAIL_ROLEDEAD{"GameFail_RoleDead", &events::slots::GAMEFAIL_ROLEDEAD};
  static constexpr events::EventDef<events::Plain<>> GAMEFAIL_NODEAD{"GameFail_NoDead", &events::slots::GAMEFAIL_NODEAD};
  // GAMESUCESS_MODE and GAMEFAIL_MODE bring an enemy handle, which GAMESUCESS and the other
  // failure events do not. As a text may have one global signature only, the form with a handle
  // needs a text of its own.
  static constexpr events::EventDef<events::Plain<engine::Handle<EnemyModel>>> GAMESUCESS_MODE{"GameSucess_Mode", &events::slots::GAMESUCESS_MODE};
  static constexpr events::EventDef<events::Plain<engine::Handle<EnemyModel>>> GAMEFAIL_MODE{"GameFail_Mode", &events::slots::GAMEFAIL_MODE};
  static constexpr events::EventDef<events::Plain<>> POPFAILBOARD{"PopFailBoard", &events::slots::POPFAILBOARD};
  // Both forms have the handler type void(), so only the kind separates them. For a callable
  // without parameters TargetSigFor still counts one match: InvocableAs is true just for Target
  // signatures and passes over the plain form.
  static constexpr events::EventDef<events::Target<>, events::Plain<>> RESURGENCE{"Resurgence", &events::slots::RESURGENCE};
  static constexpr events::EventDef<events::Answer<bool>> ISLASTENMEY{"ISLastEnemy", &events::slots::ISLASTENMEY};
  // Answers with a raw pointer, where the object queries nearby use a Handle. A raw pointer may be
  // null and does not show whether the curve still exists, so check it and do not keep it longer
  // than its owner is known to live.
  static constexpr events::EventDef<events::Answer<Bezier*>> GETBEZIER{"GetBezier", &events::slots::GETBEZIER};
  static constexpr events::EventDef<events::Plain<>> RPGALERT{"RpgAlert", &events::slots::RPGALERT};
  static constexpr events::EventDef<events::Plain<>> GRENDALERT{"GrendAlert", &events::slots::GRENDALERT};
  static constexpr events::EventDef<events::Plain<>> LEVELUPMESSAGE{"LEVELUPMESSAGE", &events::slots::LEVELUPMESSAGE};
  static constexpr events::EventDef<events::Plain<>> REFRESHBULLETNUM{"RfreshBulletNum", &events::slots::REFRESHBULLETNUM};
  // Both arguments are ints, so the compiler cannot catch them being swapped. Sender and handler
  // must agree on the order by themselves.
  static constexpr events::EventDef<events::Plain<int, int>> SENDGUIDEAWARD{"SendGuideAward", &events::slots::SENDGUIDEAWARD};
  static constexpr events::EventDef<events::Plain<int, glm::vec3>> SHAKECAMERA{"ShakeCamera", &events::slots::SHAKECAMERA};
  static constexpr events::EventDef<events::Plain<>> LASTBULLET{"LastBullet", &events::slots::LASTBULLET};
  // The addressed and the global form take the same std::any reference, so one handler body could
  // serve both. It still has to be subscribed as one kind or the other, because the kinds are
  // separate signatures.
  static constexpr events::EventDef<events::Target<const std::any&>, events::Plain<const std::any&>> LASTBULLETEND{"LastBulletEnd", &events::slots::LASTBULLETEND};
  // Any copyable value fits a std::any, so a wrong payload is found only when a handler unpacks
  // it. A sender that changes the stored type has to change every handler's any_cast as well.
  static constexpr events::EventDef<events::Plain<const std::any&>> BULLETTARGET{"BulletTarget", &events::slots::BULLETTARGET};
  static constexpr events::EventDef<events::Plain<float>> BULLETTARGETDIS{"BulletTargetDis", &events::slots::BULLETTARGETDIS};
  // The text is just "Bullet". It is a question answered with an object handle, unlike
  // BULLETTARGET and BULLETCLOSE around it, which are notices without a result.
  static constexpr events::EventDef<events::Answer<engine::Handle<engine::Object>>> GETBULLET{"Bullet", &events::slots::GETBULLET};
  static constexpr events::EventDef<events::Plain<engine::Handle<engine::Object>>> ENEMYTARGET{"EnemyTarget", &events::slots::ENEMYTARGET};
  static constexpr events::EventDef<events::Plain<float>> BULLETCLOSE{"BulletClose", &events::slots::BULLETCLOSE};
  // Plain and target form take the same record, so the choice between them decides who is told and
  // not what is told. The record comes by reference, and a handler that keeps it needs a copy.
  static constexpr events::EventDef<events::Plain<const DropItem&>, events::Target<const DropItem&>> DROPITEM{"DROPITEM", &events::slots::DROPITEM};
  static constexpr events::EventDef<events::Plain<>> REACHTARGET{"ReachTarget", &events::slots::REACHTARGET};
  static constexpr events::EventDef<events::Plain<>> BUYSTATE{"BUYSTATE", &events::slots::BUYSTATE};
  static constexpr events::EventDef<events::Target<const STR_MissionContent&>> MISSIONRECEIVEAWARD{"MISSIONRECEIVEAWARD", &events::slots::MISSIONRECEIVEAWARD};
  // Despite the GET in its name this is a plain event with a bool, so the call itself returns
  // nothing. GETNETTIMERESULT is a second plain event with a bool and a separate text.
  static constexpr events::EventDef<events::Plain<bool>> GETNETTIME{"GETNETTIME", &events::slots::GETNETTIME};
  static constexpr events::EventDef<events::Plain<bool>> GETNETTIMERESULT{"GETNETTIMERESULT", &events::slots::GETNETTIMERESULT};
  static constexpr events::EventDef<events::Plain<>> BUYSPECIALBULLET{"BuySpecialBullet", &events::slots::BUYSPECIALBULLET};
  static constexpr events::EventDef<events::Plain<>> UNUSESPECIALBULLET{"UnUseSpecialBullet", &events::slots::UNUSESPECIALBULLET};
  static constexpr events::EventDef<events::Plain<>> UPDATESPECIALBULLET{"UPDATESPECIALBULLET", &events::slots::UPDATESPECIALBULLET};
  static constexpr events::EventDef<events::Plain<>> BUYITEMS{"BuyItems", &events::slots::BUYITEMS};
  static constexpr events::EventDef<events::Plain<>> UPDATESKILL{"UPDATESKILL", &events::slots::UPDATESKILL};
  // The text is "updatePlayerSkill", in another word order than the constant. Text comparison is
  // case-sensitive, so this small first letter is part of the name, as it is in "showBigSkill"
  // below.
  static constexpr events::EventDef<events::Plain<>> PLAYSKILLUPDATE{"updatePlayerSkill", &events::slots::PLAYSKILLUPDATE};
  static constexpr events::EventDef<events::Plain<>> SHOW_BIG_SKILL{"showBigSkill", &events::slots::SHOW_BIG_SKILL};
  // The one query among the UI events around it: it returns an object handle and takes nothing.
  // Its neighbours are plain events, so treating them as questions would give no value.
  static constexpr events::EventDef<events::Answer<engine::Handle<engine::Object>>> GETUISLIP{"GETUISLIP", &events::slots::GETUISLIP};
  static constexpr events::EventDef<events::Plain<bool>> UILEFTSLIP{"UILEFTSLIP", &events::slots::UILEFTSLIP};
  static constexpr events::EventDef<events::Plain<bool>> UIRIGHTSLIP{"UIRIGHTSLIP", &events::slots::UIRIGHTSLIP};
  static constexpr events::EventDef<events::Plain<>> UILEFTMOVE{"UILEFTMOVE", &events::slots::UILEFTMOVE};
  static constexpr events::EventDef<events::Plain<>> UIRIGHTMOVE{"UIRIGHTMOVE", &events::slots::UIRIGHTMOVE};
  static constexpr events::EventDef<events::Plain<>> UICHANGEWEAPON{"UICHANGEWEAPON", &events::slots::UICHANGEWEAPON};
  static constexpr events::EventDef<events::Plain<int>> UIADDBULLET{"UIADDBULLET", &events::slots::UIADDBULLET};
  static constexpr events::EventDef<events::Plain<>> UICROUCH{"UICROUCH", &events::slots::UICROUCH};
  static constexpr events::EventDef<events::Plain<>> UITAKERPG{"UITAKERPG", &events::slots::UITAKERPG};
  static constexpr events::EventDef<events::Plain<>> UITHROWRPG{"UITHROWRPG", &events::slots::UITHROWRPG};
  static constexpr events::EventDef<events::Plain<>> UITAKEGRENADE{"UITAKEGRENADE", &events::slots::UITAKEGRENADE};
  static constexpr events::EventDef<events::Plain<>> UITHROWGRENADE{"UITHROWGRENADE", &events::slots::UITHROWGRENADE};
  static constexpr events::EventDef<events::Plain<>> UIADDHP{"UIADDHP", &events::slots::UIADDHP};
  static constexpr events::EventDef<events::Plain<bool>> UIHPEFEECT{"UIHPEFEECT", &events::slots::UIHPEFEECT};
  static constexpr events::EventDef<events::Plain<>> NO_REBORN{"NOREBORN", &events::slots::NO_REBORN};
  static constexpr events::EventDef<events::Plain<>> NEWLEVEL{"NEWLEVEL", &events::slots::NEWLEVEL};
  // Takes an enemy handle and an int like SHOW_ZOMBIE_ATTACK below, but this event is addressed to
  // one object and that one is global. Copying a subscription from one to the other also means
  // changing the kind of registration.
  static constexpr events::EventDef<events::Target<engine::Handle<EnemyModel>, int>> WHOKIDNAP{"WHOKIDNAP", &events::slots::WHOKIDNAP};
  static constexpr events::EventDef<events::Plain<>> PEOPLE_ARRIVED{"PEOPLE_ARRIVED", &events::slots::PEOPLE_ARRIVED};
  static constexpr events::EventDef<events::Plain<>> ENERGYRECOVERTIME{"ENERGYRECOVERTIME", &events::slots::ENERGYRECOVERTIME};
  static constexpr events::EventDef<events::Plain<bool>> ENERGYNETTIME{"ENERGYNETTIME", &events::slots::ENERGYNETTIME};
  static constexpr events::EventDef<events::Plain<bool>> RETURNENERGYTIME{"RETURNENERGYTIME", &events::slots::RETURNENERGYTIME};
  static constexpr events::EventDef<events::Plain<bool>> DISABLE_BATTLEUI{"DISABLE_BATTLEUI", &events::slots::DISABLE_BATTLEUI};
  // The only answering event here that takes an argument: the first int is the result and the
  // second the argument, so the handler type is int(int) and the description "answering (int) ->
  // int". Answer allows no second argument; a static_assert stops the build if one is added.
  static constexpr events::EventDef<events::Answer<int, int>> ENEMY_TYPE_COUNT{"ENEMY_TYPE_COUNT", &events::slots::ENEMY_TYPE_COUNT};
  // The trailing std::any can carry a value of the sender's choice. An empty one is valid too, so
  // a handler should check has_value or use the pointer form of any_cast before relying on its
  // content.
  static constexpr events::EventDef<events::Plain<bool, const std::any&>> GET_ENERGY_TIME{"GET_ENERGY_TIME", &events::slots::GET_ENERGY_TIME};
  // Adds a DateTime between the flag and the std::any, which gives three arguments against two in
  // GET_ENERGY_TIME. A handler for one does not fit the other, although both start with a bool and
  // end with an any.
  static constexpr events::EventDef<events::Plain<bool, engine::DateTime, const std::any&>> CAN_GET_ENERGY{"CAN_GET_ENERGY", &events::slots::CAN_GET_ENERGY};
  // Addressed to one object and given an enemy handle with an int. The event with the suffix _END
  // further down is global and carries nothing, so its handlers are not told which enemy is meant.
  static constexpr events::EventDef<events::Target<engine::Handle<EnemyModel>, int>> ENEMY_EFFECT_INVICCIBLE{"ENEMY_EFFECT_INVICCIBLE", &events::slots::ENEMY_EFFECT_INVICCIBLE};
  // The start brings a vector by value and the end, CAMERA_FEATURE_END, brings none. A handler
  // that needs the point at the end must store it when the start arrives.
  static constexpr events::EventDef<events::Plain<glm::vec3>> CAMERA_FEATURE_BEGIN{"CAMERA_FEATURE_BEGIN", &events::slots::CAMERA_FEATURE_BEGIN};
  static constexpr events::EventDef<events::Plain<>> CAMERA_FEATURE_END{"CAMERA_FEATURE_END", &events::slots::CAMERA_FEATURE_END};
  static constexpr events::EventDef<events::Plain<>> ENDLESS_BOARD{"ENDLESS_BOARD", &events::slots::ENDLESS_BOARD};
  // The mode is sent as an EN_MODETYPE and not as an int, so the signature itself shows which set
  // of values a handler has to cover.
  static constexpr events::EventDef<events::Plain<EN_MODETYPE>> MAINUI_ANIM{"MAINUI_ANIM", &events::slots::MAINUI_ANIM};
  static constexpr events::EventDef<events::Answer<engine::Handle<engine::Object>>> BATTLEGROUNDCENTER{"BattleGroundCenter", &events::slots::BATTLEGROUNDCENTER};
  static constexpr events::EventDef<events::Plain<int>> ROTATETOCENTER{"RotateToCenter", &events::slots::ROTATETOCENTER};
  static constexpr events::EventDef<events::Plain<>> PLAYER_FIRST_ARRIVED{"PlayerFirstArrived", &events::slots::PLAYER_FIRST_ARRIVED};
  static constexpr events::EventDef<events::Target<engine::Handle<engine::Object>>> ENEMY_HIT_EFFECT{"EnemyHitEffect", &events::slots::ENEMY_HIT_EFFECT};
  static constexpr events::EventDef<events::Target<const DamageInfo&>> SHOW_BULLETEFFECT{"ShowBulletEffect", &events::slots::SHOW_BULLETEFFECT};
  static constexpr events::EventDef<events::Target<DamageType, const ItemUseData&>> CREATE_RPG{"CreateRpg", &events::slots::CREATE_RPG};
  static constexpr events::EventDef<events::Plain<>> RELEASSKILL{"ReleasSkill", &events::slots::RELEASSKILL};
  // The position comes last here and first in ZOMBIEEXPLOSION_CREATE, with the same three types
  // otherwise. A handler moved from one event to the other needs its parameters reordered.
  static constexpr events::EventDef<events::Target<DamageType, const ItemUseData&, glm::vec3>> CREATE_AVATARBOMB{"CreateAvatarBomb", &events::slots::CREATE_AVATARBOMB};
  static constexpr events::EventDef<events::Plain<int>> SETSCORE{"SetScore", &events::slots::SETSCORE};
  static constexpr events::EventDef<events::Plain<>> SENDPOP{"SendPop", &events::slots::SENDPOP};
  // The string is taken by value, so the handler type is void(std::string) and a handler may keep
  // or move from its parameter without touching the sender's text.
  static constexpr events::EventDef<events::Plain<std::string>> GUIDSKILL{"GuidSkill", &events::slots::GUIDSKILL};
  static constexpr events::EventDef<events::Plain<>> PLAYER_HURT{"PlayerHurt", &events::slots::PLAYER_HURT};
  static constexpr events::EventDef<events::Target<glm::vec3, DamageType, const ItemUseData&>> ZOMBIEEXPLOSION_CREATE{"ZOMBIEEXPLOSION_CREATE", &events::slots::ZOMBIEEXPLOSION_CREATE};
  // Both records come by reference, so neither is promised to outlive the call. A debuff that goes
  // on working afterwards has to store copies of what it needs from each.
  static constexpr events::EventDef<events::Target<const DamageInfo&, const ItemUseData&>> DEBUFF_CREATE{"DEBUFF_CREATE", &events::slots::DEBUFF_CREATE};
  static constexpr events::EventDef<events::Plain<engine::Handle<EnemyModel>, int>> SHOW_ZOMBIE_ATTACK{"ShowZombieAttack", &events::slots::SHOW_ZOMBIE_ATTACK};
  // Passes a path description, a callback and a std::any, which is the type that callback takes as
  // its parameter. An ArgCallback is a std::function and can be empty; calling an empty one
  // throws, so test it first. All three are references and must be copied if the work goes on
  // after the call.
  static constexpr events::EventDef<events::Target<const PathHandleinfo&, const events::ArgCallback&, const std::any&>> DOPATHHANDLE{"DOPATHHANDLE", &events::slots::DOPATHHANDLE};
  // Returns the action type as the result of the call. PLAYERSTATE further down is different in
  // kind, a plain event without arguments that reports no state itself.
  static constexpr events::EventDef<events::Answer<GameDefine::RoleActionType>> ROLESTATE{"ROLESTATE", &events::slots::ROLESTATE};
  static constexpr events::EventDef<events::Target<const std::any&>> HAND_ATTACK{"HandAttack", &events::slots::HAND_ATTACK};
  // The kind comes first and the payment state second. LOCATIONGOODS below also uses EN_KindType,
  // but as its second argument after an int, so the place of the kind differs between the two.
  static constexpr events::EventDef<events::Plain<EN_KindType, EN_PAYSTATE>> SDKPAYHANDLE{"SDKPAYHANDLE", &events::slots::SDKPAYHANDLE};
  static constexpr events::EventDef<events::Plain<int, EN_KindType>> LOCATIONGOODS{"LOCATIONGOODS", &events::slots::LOCATIONGOODS};
  static constexpr events::EventDef<events::Plain<>> LEVEL1_GUID_OVER{"level1GuideOver", &events::slots::LEVEL1_GUID_OVER};
  static constexpr events::EventDef<events::Plain<>> NEXT_LEVEL{"next_level", &events::slots::NEXT_LEVEL};
  static constexpr events::EventDef<events::Plain<>> PLAYER_DOWN_ACTION{"player_down_action", &events::slots::PLAYER_DOWN_ACTION};
  // The text is "ui_weapontype", written in small letters with an underscore. The result is the
  // enum and not the bare int that WEAPONTYPE returns, so a value taken from one needs a
  // deliberate conversion before it is compared with the other.
  static constexpr events::EventDef<events::Answer<EN_WeaponTakeType>> UIWeaponType{"ui_weapontype", &events::slots::UIWeaponType};
  static constexpr events::EventDef<events::Plain<>> GameGuide{"GameGuide", &events::slots::GameGuide};
  static constexpr events::EventDef<events::Plain<>> QUITGAME{"QuitGame", &events::slots::QUITGAME};
  static constexpr events::EventDef<events::Plain<>> JOYSTICKMOVE{"JoystickMove", &events::slots::JOYSTICKMOVE};
  static constexpr events::EventDef<events::Plain<>> ENEMYCREATE{"EnemyCreate", &events::slots::ENEMYCREATE};
  static constexpr events::EventDef<events::Plain<>> ENEMY_DROP_CREATE{"EnemyDropCreate", &events::slots::ENEMY_DROP_CREATE};
  static constexpr events::EventDef<events::Plain<>> PLAYERSTATE{"playerstate", &events::slots::PLAYERSTATE};
  // Carries no action type and no int, unlike ACTIONBYID and UPACTIONBYID. A handler that must
  // know which action is meant cannot learn it from this event.
  static constexpr events::EventDef<events::Plain<>> ENDACTIONBYID{"EndActByID", &events::slots::ENDACTIONBYID};
  static constexpr events::EventDef<events::Plain<>> VOLUME{"volume", &events::slots::VOLUME};
  static constexpr events::EventDef<events::Plain<>> ROTATE{"Rotate", &events::slots::ROTATE};
  static constexpr events::EventDef<events::Plain<>> PLAYERDIS{"PlayerDis", &events::slots::PLAYERDIS};
  static constexpr events::EventDef<events::Plain<>> READY{"Ready", &events::slots::READY};
  static constexpr events::EventDef<events::Plain<>> POOLMANAGERDESTROY{"POOLMANAGERDESTROY", &events::slots::POOLMANAGERDESTROY};
  static constexpr events::EventDef<events::Plain<>> POOLMANAGERADD{"POOLMANAGERADD", &events::slots::POOLMANAGERADD};
  static constexpr events::EventDef<events::Plain<>> ADDEXP{"AddExp", &events::slots::ADDEXP};
  static constexpr events::EventDef<events::Plain<>> GETDAMAGE{"GetDamage", &events::slots::GETDAMAGE};
  static constexpr events::EventDef<events::Plain<>> CHANGEWEAPON{"ChangeWeapon", &events::slots::CHANGEWEAPON};
  static constexpr events::EventDef<events::Plain<>> CHANGEHP{"ChangeHP", &events::slots::CHANGEHP};
  // The text is "ChangeWeaponType". WEAPONTYPECHANGE above has the same words in another order and
  // is a separate event, so a listener on one is not registered for the other.
  static constexpr events::EventDef<events::Plain<>> CHANGEWEAPONTYPE{"ChangeWeaponType", &events::slots::CHANGEWEAPONTYPE};
  static constexpr events::EventDef<events::Plain<>> GOODMODELCREATE{"GOODMODELCREATE", &events::slots::GOODMODELCREATE};
  static constexpr events::EventDef<events::Plain<>> SHOPBUY{"SHOPBUY", &events::slots::SHOPBUY};
  static constexpr events::EventDef<events::Plain<>> SHOPBUYITEM{"SHOPBUYITEM", &events::slots::SHOPBUYITEM};
  // This constant and SHOPBUYITEM both carry the text "SHOPBUYITEM", so they name the same event.
  // Both are declared as Plain<>, which keeps to the rule of one global signature per name; a
  // change to the arguments of one has to be made to the other too.
  static constexpr events::EventDef<events::Plain<>> SHOPBUYWEAPEN{"SHOPBUYITEM", &events::slots::SHOPBUYWEAPEN};
  static constexpr events::EventDef<events::Plain<>> REFESHGOODS{"REFESHGOODS", &events::slots::REFESHGOODS};
  static constexpr events::EventDef<events::Plain<>> REFRESHMISSION{"REFRESHMISSION", &events::slots::REFRESHMISSION};
  static constexpr events::EventDef<events::Plain<>> SHOWMISSIONAWARD{"SHOWMISSIONAWARD", &events::slots::SHOWMISSIONAWARD};
  static constexpr events::EventDef<events::Plain<>> ENEMY_EFFECT_INVICCIBLE_END{"ENEMY_EFFECT_INVICCIBLE_END", &events::slots::ENEMY_EFFECT_INVICCIBLE_END};
  static constexpr events::EventDef<events::Plain<>> SAVE_END{"SaveEnd", &events::slots::SAVE_END};
  // The last constant of the table. One added after it also needs a slot at the matching place
  // above and an entry at the end of kAll.
  static constexpr events::EventDef<events::Plain<>> PLAYER_ONLYDEAD{"PLAYER_ONLYDEAD", &events::slots::PLAYER_ONLYDEAD};

  // A pair used to get from a constant's C++ name to its text and back. The table built from it
  // covers EventName only, so a text from EventText is not found there. It holds no signature or
  // slot, so a descriptor cannot be rebuilt from an entry.
  struct Entry {
    // The constant's name exactly as written in C++. C++ has no built-in way here to turn a
    // member's name into text, so it is typed by hand and has to follow a rename. Within the table
    // it is unique, which makes it the better search key.
    std::string_view identifier;
    // A second copy of the descriptor's name, and the two must stay equal. It is not a unique key:
    // "SHOPBUYITEM" stands in two entries, so a search from the front by text stops at SHOPBUYITEM
    // and never reaches SHOPBUYWEAPEN.
    std::string_view text;
  };
  // Every constant with its text, in table order.
  static constexpr Entry kAll[] = {
      {"FIRE", "Fire"},
      {"FIREUP", "FireUp"},
      {"IDLE", "Idle"},
      {"CROUCH", "Crouch"},
      {"RELOADCLIP", "ReloadClip"},
      {"RELOADSPECIALCLIP", "ReloadSpecialClip"},
      {"LEFTMOVE", "LeftMove"},
      {"RIGHTMOVE", "RightMove"},
      {"ENEMY_NAME_CREATE", "EnemyNameCreate"},
      {"ENEMY_SCAN_CREATE", "EnemyScanCreate"},
      {"SCANENEMYTYPE", "ScanEnemyType"},
      {"CREATE_BULLET", "EnemyBullet"},
      {"BULLET_LINE", "BulletLine"},
      {"ACTIONEVENT", "ActEvent"},
      {"UPACTIONEVENT", "UpActEvent"},
      {"ACTIONBYID", "ActByID"},
      {"UPACTIONBYID", "UpActByID"},
      {"ROLEACTIONDIR", "RoleActionDir"},
      {"GRENADE_AIM", "GrenadeAim"},
      {"GRENADE_FIRE", "GrenadeFire"},
      {"GRENADE_THROWOUT", "GrenadeThrowOut"},
      {"GRENADE_GIVEUP", "GrenadeGiveUp"},
      {"MUSIC", "Music"},
      {"MUSICSTOP", "MusicStop"},
      {"EFFECT", "Effect"},
      {"ENEMYDEAD", "EnemyDead"},
      {"ENEMYDEAD_SHOW", "EnemyDeadShow"},
      {"ENEMYDEAD_SHOW2", "EnemyDeadShow2"},
      {"SCORE_SHOW", "ScoreShow"},
      {"SIGHTENEMY", "SightEnemy"},
      {"CHANGEENEMYHP", "ChangeEnemyHP"},
      {"RPG_AIM", "RPGAim"},
      {"RPG_FIRE", "RPGFire"},
      {"RPG_GIVEUP", "RPGGiveUp"},
      {"SWAPWEAPON", "SwapWeapon"},
      {"WEAPONTYPE", "WeaponType"},
      {"RUNSTATE", "RunState"},
      {"RUNSIDE", "RunSide"},
      {"SNIPERAIM", "SniperAim"},
      {"PLAYARRIVE", "PlayArrive"},
      {"ENEMYHITPLAYER", "EnemyHitPlayer"},
      {"PLAYERHITENEMY", "EnemyHurt"},
      {"PLAYER_GUN_ENEMY", "PlayerGunEnemy"},
      {"GAMEOVER", "GameOver"},
      {"GETPLAYERDATA", "GetPlayerData"},
      {"PLAYERDATACHANGE", "PlayerDataChange"},
      {"PROJECTEND", "Projected"},
      {"FIREOBJ", "FireObj"},
      {"GETCAMARE", "GetCamera"},
      {"MOVEDIR", "MoveDir"},
      {"GIVEUPFIRE", "GiveupFire"},
      {"BUTTONFIREUP", "ButtonFireUp"},
      {"UPDATEPROGRESS", "UpdateProgress"},
      {"CAMERAMOVE", "CameraMove"},
      {"SKILLADDHP", "SkillAddHP"},
      {"SETPLAYERHP", "SetPlayerHp"},
      {"ADDENEMYHP", "AddEnemyHp"},
      {"OPENSNIPEGLASS", "OpenSnipeGlass"},
      {"GETCROSSHAIRDISTANCE", "GetCrossHairDistance"},
      {"GETSIGHTPOINT", "GetSightPoint"},
      {"ISFLOOR", "IsFloor"},
      {"GETCURRENTBULLET", "GetCurrentBullet"},
      {"WEAPONUIREFRESH", "WeaponUiRefresh"},
      {"MAINMENUBACK", "MAINMENUBACK"},
      {"MAINMENUBACKFROMMAIN", "MAINMENUBACKFROMMAIN"},
      {"WEAPONEQUIPCHANGE", "WEAPONEQUIPCHANGE"},
      {"WEAPONTYPECHANGE", "WEAPONTYPECHANGE"},
      {"CHANGEWEAPONFINISH", "CHANGEWEAPONFINISH"},
      {"CHANGEBUTTONTOBACK", "CHANGEBUTTONTOBACK"},
      {"ITEMSHOWGET", "ITEMSHOWGET"},
      {"ITEMSHOWSELL", "ITEMSHOWSELL"},
      {"ITEMUPDATEUI", "ITEMUPDATEUI"},
      {"ITEMSELLUPDATE", "ITEMSELLUPDATE"},
      {"GOTOEQUIPUIMODEL", "GOTOEQUIPUIMODEL"},
      {"EXITEQUIPMODEL", "EXITEQUIPMODEL"},
      {"WEAPONLEFTRIGHT", "WEAPONLEFTRIGHT"},
      {"CURCHAPTER", "CurChapter"},
      {"SHOWPLAYER", "ShowPlayer"},
      {"SCOLLCLICK", "SHOPSCOLLCLICK"},
      {"CURRENTSHOPCONTENT", "CURRENTSHOPCONTENT"},
      {"ITEMSOURCEOFGETOPEN", "ITEMSOURCEOFGETOPEN"},
      {"DAMAGE", "DAMAGE"},
      {"SLIDEBEGIN", "SlideBegin"},
      {"SLIDEEND", "SilideEnd"},
      {"AGENTMOVE", "AgentMove"},
      {"EXPLOSION_CREATE", "EXPLOSION_CREATE"},
      {"GRENADERBOOM", "GrenaderBoom"},
      {"RIGHTHAND", "Righrhand"},
      {"ROLEEFFECT", "RoleEffect"},
      {"ROLEEFFECTCLOSE", "RoleEffectClose"},
      {"GAMESUCESS", "GameSucess"},
      {"GAME_END", "GameEnd"},
      {"POPSUCESSBOARD", "PopSucessBoard"},
      {"GAMEFAIL_ROLEDEAD", "GameFail_RoleDead"},
      {"GAMEFAIL_NODEAD", "GameFail_NoDead"},
      {"GAMESUCESS_MODE", "GameSucess_Mode"},
      {"GAMEFAIL_MODE", "GameFail_Mode"},
      {"POPFAILBOARD", "PopFailBoard"},
      {"RESURGENCE", "Resurgence"},
      {"ISLASTENMEY", "ISLastEnemy"},
      {"GETBEZIER", "GetBezier"},
      {"RPGALERT", "RpgAlert"},
      {"GRENDALERT", "GrendAlert"},
      {"LEVELUPMESSAGE", "LEVELUPMESSAGE"},
      {"REFRESHBULLETNUM", "RfreshBulletNum"},
      {"SENDGUIDEAWARD", "SendGuideAward"},
      {"SHAKECAMERA", "ShakeCamera"},
      {"LASTBULLET", "LastBullet"},
      {"LASTBULLETEND", "LastBulletEnd"},
      {"BULLETTARGET", "BulletTarget"},
      {"BULLETTARGETDIS", "BulletTargetDis"},
      {"GETBULLET", "Bullet"},
      {"ENEMYTARGET", "EnemyTarget"},
      {"BULLETCLOSE", "BulletClose"},
      {"DROPITEM", "DROPITEM"},
      {"REACHTARGET", "ReachTarget"},
      {"BUYSTATE", "BUYSTATE"},
      {"MISSIONRECEIVEAWARD", "MISSIONRECEIVEAWARD"},
      {"GETNETTIME", "GETNETTIME"},
      {"GETNETTIMERESULT", "GETNETTIMERESULT"},
      {"BUYSPECIALBULLET", "BuySpecialBullet"},
      {"UNUSESPECIALBULLET", "UnUseSpecialBullet"},
      {"UPDATESPECIALBULLET", "UPDATESPECIALBULLET"},
      {"BUYITEMS", "BuyItems"},
      {"UPDATESKILL", "UPDATESKILL"},
      {"PLAYSKILLUPDATE", "updatePlayerSkill"},
      {"SHOW_BIG_SKILL", "showBigSkill"},
      {"GETUISLIP", "GETUISLIP"},
      {"UILEFTSLIP", "UILEFTSLIP"},
      {"UIRIGHTSLIP", "UIRIGHTSLIP"},
      {"UILEFTMOVE", "UILEFTMOVE"},
      {"UIRIGHTMOVE", "UIRIGHTMOVE"},
      {"UICHANGEWEAPON", "UICHANGEWEAPON"},
      {"UIADDBULLET", "UIADDBULLET"},
      {"UICROUCH", "UICROUCH"},
      {"UITAKERPG", "UITAKERPG"},
      {"UITHROWRPG", "UITHROWRPG"},
      {"UITAKEGRENADE", "UITAKEGRENADE"},
      {"UITHROWGRENADE", "UITHROWGRENADE"},
      {"UIADDHP", "UIADDHP"},
      {"UIHPEFEECT", "UIHPEFEECT"},
      {"NO_REBORN", "NOREBORN"},
      {"NEWLEVEL", "NEWLEVEL"},
      {"WHOKIDNAP", "WHOKIDNAP"},
      {"PEOPLE_ARRIVED", "PEOPLE_ARRIVED"},
      {"ENERGYRECOVERTIME", "ENERGYRECOVERTIME"},
      {"ENERGYNETTIME", "ENERGYNETTIME"},
      {"RETURNENERGYTIME", "RETURNENERGYTIME"},
      {"DISABLE_BATTLEUI", "DISABLE_BATTLEUI"},
      {"ENEMY_TYPE_COUNT", "ENEMY_TYPE_COUNT"},
      {"GET_ENERGY_TIME", "GET_ENERGY_TIME"},
      {"CAN_GET_ENERGY", "CAN_GET_ENERGY"},
      {"ENEMY_EFFECT_INVICCIBLE", "ENEMY_EFFECT_INVICCIBLE"},
      {"CAMERA_FEATURE_BEGIN", "CAMERA_FEATURE_BEGIN"},
      {"CAMERA_FEATURE_END", "CAMERA_FEATURE_END"},
      {"ENDLESS_BOARD", "ENDLESS_BOARD"},
      {"MAINUI_ANIM", "MAINUI_ANIM"},
      {"BATTLEGROUNDCENTER", "BattleGroundCenter"},
      {"ROTATETOCENTER", "RotateToCenter"},
      {"PLAYER_FIRST_ARRIVED", "PlayerFirstArrived"},
      {"ENEMY_HIT_EFFECT", "EnemyHitEffect"},
      {"SHOW_BULLETEFFECT", "ShowBulletEffect"},
      {"CREATE_RPG", "CreateRpg"},
      {"RELEASSKILL", "ReleasSkill"},
      {"CREATE_AVATARBOMB", "CreateAvatarBomb"},
      {"SETSCORE", "SetScore"},
      {"SENDPOP", "SendPop"},
      {"GUIDSKILL", "GuidSkill"},
      {"PLAYER_HURT", "PlayerHurt"},
      {"ZOMBIEEXPLOSION_CREATE", "ZOMBIEEXPLOSION_CREATE"},
      {"DEBUFF_CREATE", "DEBUFF_CREATE"},
      {"SHOW_ZOMBIE_ATTACK", "ShowZombieAttack"},
      {"DOPATHHANDLE", "DOPATHHANDLE"},
      {"ROLESTATE", "ROLESTATE"},
      {"HAND_ATTACK", "HandAttack"},
      {"SDKPAYHANDLE", "SDKPAYHANDLE"},
      {"LOCATIONGOODS", "LOCATIONGOODS"},
      {"LEVEL1_GUID_OVER", "level1GuideOver"},
      {"NEXT_LEVEL", "next_level"},
      {"PLAYER_DOWN_ACTION", "player_down_action"},
      {"UIWeaponType", "ui_weapontype"},
      {"GameGuide", "GameGuide"},
      {"QUITGAME", "QuitGame"},
      {"JOYSTICKMOVE", "JoystickMove"},
      {"ENEMYCREATE", "EnemyCreate"},
      {"ENEMY_DROP_CREATE", "EnemyDropCreate"},
      {"PLAYERSTATE", "playerstate"},
      {"ENDACTIONBYID", "EndActByID"},
      {"VOLUME", "volume"},
      {"ROTATE", "Rotate"},
      {"PLAYERDIS", "PlayerDis"},
      {"READY", "Ready"},
      {"POOLMANAGERDESTROY", "POOLMANAGERDESTROY"},
      {"POOLMANAGERADD", "POOLMANAGERADD"},
      {"ADDEXP", "AddExp"},
      {"GETDAMAGE", "GetDamage"},
      {"CHANGEWEAPON", "ChangeWeapon"},
      {"CHANGEHP", "ChangeHP"},
      {"CHANGEWEAPONTYPE", "ChangeWeaponType"},
      {"GOODMODELCREATE", "GOODMODELCREATE"},
      {"SHOPBUY", "SHOPBUY"},
      {"SHOPBUYITEM", "SHOPBUYITEM"},
      {"SHOPBUYWEAPEN", "SHOPBUYITEM"},
      {"REFESHGOODS", "REFESHGOODS"},
      {"REFRESHMISSION", "REFRESHMISSION"},
      {"SHOWMISSIONAWARD", "SHOWMISSIONAWARD"},
      {"ENEMY_EFFECT_INVICCIBLE_END", "ENEMY_EFFECT_INVICCIBLE_END"},
      {"SAVE_END", "SaveEnd"},
      {"PLAYER_ONLYDEAD", "PLAYER_ONLYDEAD"},
  };
};

// Events named by texts written where they are used.
struct EventText {
  // In this group each constant is spelled just like its text, so the one can be read off the
  // other and no table of pairs is needed. Keep this when adding one. None of these texts occurs
  // in EventName, so the groups do not share an event.
  static constexpr events::EventDef<events::Plain<>> AutoPopValuePackage{"AutoPopValuePackage", &events::slots::text_AutoPopValuePackage};
  static constexpr events::EventDef<events::Plain<>> ChangeHero{"ChangeHero", &events::slots::text_ChangeHero};
  static constexpr events::EventDef<events::Plain<>> ChangeUIPlayerState{"ChangeUIPlayerState", &events::slots::text_ChangeUIPlayerState};
  // The form with an id has a text of its own, because "ChangeUIPlayerState" already has a global
  // signature without arguments and a name can have no second one.
  static constexpr events::EventDef<events::Plain<int>> ChangeUIPlayerStateByID{"ChangeUIPlayerStateByID", &events::slots::text_ChangeUIPlayerStateByID};
  // The one target event in this group; the others are plain or answering. It needs an addressee,
  // and the item record comes by const reference, so copy it if it is shown or used after the
  // call.
  static constexpr events::EventDef<events::Target<const ItemData&>> CreateBuyTips{"CreateBuyTips", &events::slots::text_CreateBuyTips};
  // The name suggests a single angle, but the payload is a vector of three floats taken by value.
  // The descriptor does not record a unit.
  static constexpr events::EventDef<events::Plain<glm::vec3>> CurAngle{"CurAngle", &events::slots::text_CurAngle};
  static constexpr events::EventDef<events::Plain<>> EquipLevelUpMax{"EquipLevelUpMax", &events::slots::text_EquipLevelUpMax};
  // The three GUIDE_ events each carry one int and have the same signature, so the compiler cannot
  // tell them apart. Only the constant separates start, state and finish.
  static constexpr events::EventDef<events::Plain<int>> GUIDE_FINISH{"GUIDE_FINISH", &events::slots::text_GUIDE_FINISH};
  static constexpr events::EventDef<events::Plain<int>> GUIDE_START{"GUIDE_START", &events::slots::text_GUIDE_START};
  static constexpr events::EventDef<events::Plain<int>> GUIDE_STATE{"GUIDE_STATE", &events::slots::text_GUIDE_STATE};
  // Answers with an object handle and takes nothing, as GetUIWeapon and PlayerGun do. These three
  // are the queries of this group, so the rest return nothing to the sender.
  static constexpr events::EventDef<events::Answer<engine::Handle<engine::Object>>> GetUIPlayer{"GetUIPlayer", &events::slots::text_GetUIPlayer};
  static constexpr events::EventDef<events::Answer<engine::Handle<engine::Object>>> GetUIWeapon{"GetUIWeapon", &events::slots::text_GetUIWeapon};
  static constexpr events::EventDef<events::Plain<>> GoShop{"GoShop", &events::slots::text_GoShop};
  static constexpr events::EventDef<events::Plain<>> GoWeapon{"GoWeapon", &events::slots::text_GoWeapon};
  static constexpr events::EventDef<events::Plain<>> HideBooldTxt{"HideBooldTxt", &events::slots::text_HideBooldTxt};
  // InitBossHP and SetBossHPBar both carry one float under different texts. Nothing in the type
  // shows whether it is an amount or a share, so sender and handler have to agree on it for each
  // event.
  static constexpr events::EventDef<events::Plain<float>> InitBossHP{"InitBossHP", &events::slots::text_InitBossHP};
  static constexpr events::EventDef<events::Plain<bool>> IsFirst{"IsFirst", &events::slots::text_IsFirst};
  // The message type travels as a plain int and not as an enum, so any number compiles. A handler
  // should decide what it does with a value it does not know.
  static constexpr events::EventDef<events::Plain<int>> MessageType{"MessageType", &events::slots::text_MessageType};
  static constexpr events::EventDef<events::Plain<>> PartLevelUpMax{"PartLevelUpMax", &events::slots::text_PartLevelUpMax};
  static constexpr events::EventDef<events::Answer<engine::Handle<engine::Object>>> PlayerGun{"PlayerGun", &events::slots::text_PlayerGun};
  static constexpr events::EventDef<events::Plain<>> ReStartGuide{"ReStartGuide", &events::slots::text_ReStartGuide};
  static constexpr events::EventDef<events::Plain<>> RefreshRedPoint{"RefreshRedPoint", &events::slots::text_RefreshRedPoint};
  static constexpr events::EventDef<events::Plain<>> RefreshWeaponInfo{"RefreshWeaponInfo", &events::slots::text_RefreshWeaponInfo};
  // The trigger name is passed by value, so a temporary string is fine as an argument and the
  // handler holds its own text. A misspelled trigger cannot be noticed by the compiler.
  static constexpr events::EventDef<events::Plain<std::string>> SetAniTrigger{"SetAniTrigger", &events::slots::text_SetAniTrigger};
  static constexpr events::EventDef<events::Plain<bool>> SetBackBtn{"SetBackBtn", &events::slots::text_SetBackBtn};
  static constexpr events::EventDef<events::Plain<float>> SetBossHPBar{"SetBossHPBar", &events::slots::text_SetBossHPBar};
  // Sends a bool although the name speaks of a colour, so the choice between two colours, if any,
  // is left to the handler. SetBackBtn and ShowBossHPBar have the same signature.
  static constexpr events::EventDef<events::Plain<bool>> SetCrosshairColor{"SetCrosshairColor", &events::slots::text_SetCrosshairColor};
  static constexpr events::EventDef<events::Plain<>> ShowAxe{"ShowAxe", &events::slots::text_ShowAxe};
  static constexpr events::EventDef<events::Plain<bool>> ShowBossHPBar{"ShowBossHPBar", &events::slots::text_ShowBossHPBar};
  static constexpr events::EventDef<events::Plain<>> ShowFade{"ShowFade", &events::slots::text_ShowFade};
  // Carries neither a position nor a target, so a handler has to know by itself where the hand
  // belongs.
  static constexpr events::EventDef<events::Plain<>> ShowGuideHand{"ShowGuideHand", &events::slots::text_ShowGuideHand};
  static constexpr events::EventDef<events::Plain<>> SkillAct{"SkillAct", &events::slots::text_SkillAct};
  static constexpr events::EventDef<events::Plain<bool>> UICameraMoveFov{"UICameraMoveFov", &events::slots::text_UICameraMoveFov};
  // The int goes one way: the sender gets no answer, and nothing in the signature makes it wait
  // until something has happened.
  static constexpr events::EventDef<events::Plain<int>> UIWaitEvent{"UIWaitEvent", &events::slots::text_UIWaitEvent};
  static constexpr events::EventDef<events::Plain<>> UpdateCountdown{"UpdateCountdown", &events::slots::text_UpdateCountdown};
  // The constant starts with a small letter because it repeats its text exactly. Text comparison
  // is case-sensitive, so "BottomBtnClick" would be a different event.
  static constexpr events::EventDef<events::Plain<int>> bottomBtnClick{"bottomBtnClick", &events::slots::text_bottomBtnClick};
  // Carries nothing, so a handler learns that the event occurred but no offset or index. If it
  // ever needs one, the signature here and all its senders and handlers have to change together.
  static constexpr events::EventDef<events::Plain<>> scrollView{"scrollView", &events::slots::text_scrollView};
};
