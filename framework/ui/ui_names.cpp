/*
 * Builds the constant screen keys from a name, a layer and a mediator class name, and readies the
 * UI toolkit to create the screens' elements. The keys are made during static initialisation, each
 * through one helper that derives the package and atlas paths from the name. BindAll is the
 * run-time half: it has to run before a screen is created from its package, since elements created
 * earlier would not get the registered classes. A new screen therefore needs a key, an entry in
 * All and a binder call.
 */
#include "framework/ui/ui_names.h"

#include "engine/assets.h"
#include "framework/ui/fgui_loader.h"
#include "ui_packages/BossWarnUI.h"
#include "ui_packages/BottomMenu.h"
#include "ui_packages/Battle.h"
#include "ui_packages/BuyItemPop.h"
#include "ui_packages/Common.h"
#include "ui_packages/EquipInfo.h"
#include "ui_packages/GameFail.h"
#include "ui_packages/GameGuide.h"
#include "ui_packages/GameLevelUp.h"
#include "ui_packages/GameSuccess.h"
#include "ui_packages/GetReward.h"
#include "ui_packages/Hall.h"
#include "ui_packages/HeroInfo.h"
#include "ui_packages/ItemInfo.h"
#include "ui_packages/Mission.h"
#include "ui_packages/PopInfo.h"
#include "ui_packages/ReadyBattle.h"
#include "ui_packages/Setting.h"
#include "ui_packages/Shop.h"
#include "ui_packages/Sign.h"
#include "ui_packages/TopMenu.h"
#include "ui_packages/UpgradeInfo.h"
#include "ui_packages/Weapon.h"
#include "ui_packages/WeaponInfo.h"
#include "ui_packages/generated_data.h"

namespace {
// Must stay above the keys: constants of one source file are initialised in the order of their
// definitions, and Key reads this string while the keys are built.
const std::string kRes = "Assets/FGUI/Res/";
// Derives the paths from the name: "Hall" with an atlas gives the package "Assets/FGUI/Res/Hall"
// and the single image "Assets/FGUI/Res/Hall_atlas0.png"; without an atlas the image list stays
// empty. The modal and loading settings keep the defaults of FGUIKey. The mediator is only a
// string here, so a misspelt class name still compiles.
FGUIKey Key(const std::string& name, const std::string& layer, bool atlas, const std::string& mediator) {
  std::vector<std::string> images;
  if (atlas) images.push_back(kRes + name + "_atlas0.png");
  return FGUIKey(name, layer, kRes + name, std::move(images), mediator);
}
}  // namespace

const FGUIKey UINames::HALL_UI = Key("Hall", LayerIDS::View, true, "HallMediator");
// Both menus use layer "3", so they are drawn over the screens on layer "0".
const FGUIKey UINames::TOPMENU_UI = Key("TopMenu", LayerIDS::Menu, true, "TopMenuMediator");
const FGUIKey UINames::BOTTOMMENU_UI = Key("BottomMenu", LayerIDS::Menu, true, "BottomMenuMediator");
const FGUIKey UINames::HEROINFO_UI = Key("HeroInfo", LayerIDS::View, true, "HeroInfoMediator");
const FGUIKey UINames::READYBATTLE_UI = Key("ReadyBattle", LayerIDS::View, true, "ReadyBattleMediator");
const FGUIKey UINames::BATTLE_UI = Key("Battle", LayerIDS::View, true, "BattleMediator");
const FGUIKey UINames::BOSSWARN_UI = Key("BossWarnUI", LayerIDS::View, true, "BossWarnUIMediator");
const FGUIKey UINames::GAMESUCCESS_UI = Key("GameSuccess", LayerIDS::View, true, "GameSuccessMediator");
const FGUIKey UINames::GAMEFAIL_UI = Key("GameFail", LayerIDS::View, true, "GameFailMediator");
const FGUIKey UINames::GAMELEVELUP_UI = Key("GameLevelUp", LayerIDS::View, true, "GameLevelUpMediator");
const FGUIKey UINames::SIGN_UI = Key("Sign", LayerIDS::Pop, true, "SignMediator");
const FGUIKey UINames::SETTING_UI = Key("Setting", LayerIDS::Pop, true, "SettingMediator");
const FGUIKey UINames::MISSION_UI = Key("Mission", LayerIDS::View, true, "MissionMediator");
const FGUIKey UINames::SHOP_UI = Key("Shop", LayerIDS::View, true, "ShopMediator");
// Layer "6" draws this over the screens on Pop, which is layer "4".
const FGUIKey UINames::GETREWARD_UI = Key("GetReward", LayerIDS::Pop2, true, "GetRewardMediator");
const FGUIKey UINames::WEAPON_UI = Key("Weapon", LayerIDS::View, true, "WeaponMediator");
const FGUIKey UINames::EQUIPINFO_UI = Key("EquipInfo", LayerIDS::Pop, false, "EquipInfoMediator");
const FGUIKey UINames::ITEMINFO_UI = Key("ItemInfo", LayerIDS::Pop, false, "ItemInfoMediator");
const FGUIKey UINames::WEAPONINFO_UI = Key("WeaponInfo", LayerIDS::Pop, false, "WeaponInfoMediator");
const FGUIKey UINames::UPGRADEINFO_UI = Key("UpgradeInfo", LayerIDS::Pop2, false, "UpgradeInfoMediator");
const FGUIKey UINames::POPINFO_UI = Key("PopInfo", LayerIDS::Pop3, true, "PopInfoMediator");
const FGUIKey UINames::BUYITEMPOP_UI = Key("BuyItemPop", LayerIDS::Pop2, false, "BuyItemPopMediator");
const FGUIKey UINames::GUIDE_UI = Key("GameGuide", LayerIDS::Guide, true, "GameGuideMediator");

std::vector<const FGUIKey*> UINames::All() {
  // These point to the static constants themselves, so they stay valid and the caller must not
  // delete them. The list is kept by hand: a key left out is still built but is not reported here.
  return {&HALL_UI,        &TOPMENU_UI,     &BOTTOMMENU_UI,  &HEROINFO_UI,   &READYBATTLE_UI, &BATTLE_UI,
          &BOSSWARN_UI,    &GAMESUCCESS_UI, &GAMEFAIL_UI,    &GAMELEVELUP_UI, &SIGN_UI,       &SETTING_UI,
          &MISSION_UI,     &SHOP_UI,        &GETREWARD_UI,   &WEAPON_UI,     &EQUIPINFO_UI,   &ITEMINFO_UI,
          &WEAPONINFO_UI,  &UPGRADEINFO_UI, &POPINFO_UI,     &BUYITEMPOP_UI, &GUIDE_UI};
}

void UINames::BindAll() {
  engine::Assets::AddSearchRoot(ui_packages::GeneratedDataDir());
  engine::ui::UIObjectFactory::SetLoaderExtension<FGUILoader>();
  // Common has no screen key, which is why there are 24 binder calls for 23 keys.
  Common::CommonBinder::BindAll();
  Hall::HallBinder::BindAll();
  TopMenu::TopMenuBinder::BindAll();
  BottomMenu::BottomMenuBinder::BindAll();
  HeroInfo::HeroInfoBinder::BindAll();
  ReadyBattle::ReadyBattleBinder::BindAll();
  Battle::BattleBinder::BindAll();
  BossWarnUI::BossWarnUIBinder::BindAll();
  GameSuccess::GameSuccessBinder::BindAll();
  GameLevelUp::GameLevelUpBinder::BindAll();
  GameFail::GameFailBinder::BindAll();
  Sign::SignBinder::BindAll();
  Setting::SettingBinder::BindAll();
  Mission::MissionBinder::BindAll();
  GetReward::GetRewardBinder::BindAll();
  Shop::ShopBinder::BindAll();
  Weapon::WeaponBinder::BindAll();
  EquipInfo::EquipInfoBinder::BindAll();
  ItemInfo::ItemInfoBinder::BindAll();
  WeaponInfo::WeaponInfoBinder::BindAll();
  UpgradeInfo::UpgradeInfoBinder::BindAll();
  PopInfo::PopInfoBinder::BindAll();
  BuyItemPop::BuyItemPopBinder::BindAll();
  GameGuide::GameGuideBinder::BindAll();
}
