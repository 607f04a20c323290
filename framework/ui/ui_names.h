#pragma once
// The game's screen keys and the registration of the screen packages' classes.
#include <vector>

#include "framework/ui/ui_key.h"

struct UINames {
  static const FGUIKey HALL_UI;
  static const FGUIKey TOPMENU_UI;
  static const FGUIKey BOTTOMMENU_UI;
  static const FGUIKey HEROINFO_UI;
  static const FGUIKey READYBATTLE_UI;
  static const FGUIKey BATTLE_UI;
  static const FGUIKey BOSSWARN_UI;
  static const FGUIKey GAMESUCCESS_UI;
  static const FGUIKey GAMEFAIL_UI;
  static const FGUIKey GAMELEVELUP_UI;
  static const FGUIKey SIGN_UI;
  static const FGUIKey SETTING_UI;
  static const FGUIKey MISSION_UI;
  static const FGUIKey SHOP_UI;
  static const FGUIKey GETREWARD_UI;
  static const FGUIKey WEAPON_UI;
  static const FGUIKey EQUIPINFO_UI;
  static const FGUIKey ITEMINFO_UI;
  static const FGUIKey WEAPONINFO_UI;
  static const FGUIKey UPGRADEINFO_UI;
  static const FGUIKey POPINFO_UI;
  static const FGUIKey BUYITEMPOP_UI;
  static const FGUIKey GUIDE_UI;

  // The 23 keys in declaration order.
  static std::vector<const FGUIKey*> All();

  // Makes FGUILoader the class of every loader element, then registers the
  // classes of the 24 screen packages (Common first). Also makes the
  // generated package files reachable by address.
  static void BindAll();
};
