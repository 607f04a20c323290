/*
 * Supplies animator state names in two forms: a map looked up by action and an array read by
 * position. Both are static and returned by const reference, so callers share one table.
 */
#include "framework/data/game_define.h"

using RAT = GameDefine::RoleActionType;

const std::map<RAT, std::string>& GameDefine::m_ActionDir() {
  // Built on the first call. E_UpEnable, E_Empty, E_CrouchAim and E_AvatarSkill have no row. The
  // spellings are the state names themselves, so tidying one breaks the match.
  static const std::map<RAT, std::string> table = {
      {RAT::E_Fire, "FireTree"},
      {RAT::E_Idle, "StandingAim"},
      {RAT::E_Run, "RunTree"},
      {RAT::E_RunForward, "run_forward"},
      {RAT::E_RunRight, "RunRight"},
      {RAT::E_RunLeft, "RunLeft"},
      {RAT::E_Slide, "SlideTree"},
      {RAT::E_SlideLeft, "CrouchLeftSlide"},
      {RAT::E_SlideRight, "CrouchRightSlide"},
      {RAT::E_Crouch, "CrouchTree"},
      {RAT::E_CrouchLeft, "crouchleftforword"},
      {RAT::E_CrouchRight, "crouchrightforword"},
      {RAT::E_GrenadesAim, "AimGrenadeTree"},
      {RAT::E_GrenadesFire, "FireGrenadeTree"},
      {RAT::E_RPG_Aim, "aim_stand_RPG_right"},
      {RAT::E_RPG_Fire, "fire_RPG_right"},
      {RAT::E_Vectory, "victory"},
      {RAT::E_Dead, "Dead"},
      {RAT::E_UpIdle, "UpIdle"},
      {RAT::E_SwapWeapon, "Sweapweapon"},
      {RAT::E_Reload, "ReloadTree"},
      {RAT::E_ReloadLeft, "ReloadLeft"},
      {RAT::E_ReloadRight, "ReloadRight"},
  };
  return table;
}

const std::array<std::string_view, 20>& GameDefine::G_ActionArray() {
  // Positions do not follow the action numbers: "RunTree" is at 2 while E_Run is 1. Inserting a
  // name shifts the later ones.
  static constexpr std::array<std::string_view, 20> names = {
      "FireTree",          "StandingAim",        "RunTree",         "RunRight",
      "RunLeft",           "SlideTree",          "CrouchLeftSlide", "CrouchRightSlide",
      "CrouchTree",        "crouchleftforword",  "crouchrightforword", "AimGrenadeTree",
      "FireGrenadeTree",   "aim_stand_RPG_right", "fire_RPG_right", "victory",
      "Dead",              "UpIdle",             "Sweapweapon",     "ReloadTree",
  };
  return names;
}
