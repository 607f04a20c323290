#pragma once
// The arsenal screen (WEAPON_UI): the equipment buttons, the two loadout
// slots, the weapon list (owned, then locked) and the bag of four item tabs.
// It changes no data; it redraws when the profile, the weapons or the bag
// announce a change.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "combat/weapons/weapon_data_manager.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "engine/object.h"
#include "framework/ui/gui_mediator.h"
#include "meta/item_manager.h"
#include "profile/equip_ui_data.h"

namespace Weapon {
class UI_Weapon;
}

class WeaponMediator : public FGUIMediator {
 public:
  using WeaponInfo = WeaponDataManager::CL_WEAPONINFO;

  void OnInit() override;
  void OnShow() override;
  void OnHide() override;
  void Update() override;

  void InitEquipInfo();
  void InitWeapon();
  void InitWeaponList();
  void InitBagList();
  void OnDataChange();
  void OnSellUpdate();
  void GoWeapon();
  void ScrollView();
  void OnClickMainWeapon();
  void OnClickSubWeapon();
  void OnClickEquipBtn(std::int32_t index);

  // The bag of a tab (1 props, 2 gun parts, 3 medals, 4 clips); null for tab 0.
  static ItemManager::Bag* BagOfTab(std::int32_t tab);
  // The cell name the tutorial finds a weapon cell by.
  static std::string CellName(std::int32_t ownedIndex);

  // The addressed hero model, hosted in heroModel once it has arrived.
  std::string modelPath = "MainUIPlayerModel2";
  engine::Object* obj() const { return m_obj.get(); }
  std::vector<std::shared_ptr<EquipUIData>> m_equipDatas;
  std::int32_t selectTab = 0;
  std::int32_t scrollIndex = 0;
  // Seconds until the next idle-animation signal of the hero preview.
  float current = 5;
  std::vector<WeaponInfo> haveWeapons, notHaveWeapons;

 private:
  Weapon::UI_Weapon* Root() const;
  void AddListener();
  void RemoveListener();
  void InitWeaponListData();
  void SetWeaponListCount();
  void RenderWeaponCell(int index, engine::ui::GObject* cell);
  void RenderBagCell(int index, engine::ui::GObject* cell);
  void OnTabChanged(engine::ui::GButton* tab);
  void ReSize();
  void OpenWeaponInfo(std::int32_t weaponId);
  void OpenSlot(std::int32_t loadoutValue);
  int BagCount() const;

  engine::Subscriptions m_subscriptions;
  engine::Handle<engine::Object> m_obj;
};
