#include "screens/arsenal/older_equip_canvas.h"

#include "engine/canvas_ui.h"
#include "engine/context.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "meta/buy_manager.h"
#include "meta/item_manager.h"
#include "meta/pop_ui_manager.h"
#include "meta/services.h"
#include "profile/player_data_manager.h"
#include "screens/arsenal/arsenal_common.h"
#include "screens/arsenal/equip_info_mediator.h"
#include "screens/arsenal/older_canvas_common.h"

namespace {

using older_canvas::SetActive;
using older_canvas::SetText;

constexpr const char* kLevelUpSound = "UI_levelup_wpn";

// The live panel of the current context.
struct CurrentEquipPanel {
  engine::Handle<EquipManager> panel;
};

void Dialog(meta::PopUiManager::EN_PopType type, std::string_view text) {
  if (auto* pop = meta::Services::Instance().popUi) pop->ShowPresentPopUI(type, text);
}

}  // namespace

// ---- EquipMaterItem ----

void EquipMaterItem::Awake() {
  if (auto* b = GetComponent<engine::canvas::Button>())
    b->AddListener([this] { GlobalEventRegistry::Send(EventName::ITEMSOURCEOFGETOPEN, static_cast<int>(itemId)); });
}

void EquipMaterItem::Show(std::int32_t id, std::int32_t needed) {
  itemId = id;
  const std::int32_t owned = ItemManager::instance().getItemNumById(id);
  if (auto* t = older_canvas::TextAt(*this, "count")) {
    t->text = std::to_string(owned) + "/" + std::to_string(needed);
    t->color = owned < needed ? glm::vec4(1, 0, 0, 1) : glm::vec4(1, 1, 1, 1);
  }
  SetText(*this, "name", arsenal::ItemText(id, "items_name"));
  if (auto* i = older_canvas::ImageAt(*this, "foreground")) i->sprite = arsenal::ItemIcon(id);
}

// ---- EquipManager ----

EquipManager* EquipManager::Instance() {
  auto* current = engine::Context::Current().Find<CurrentEquipPanel>();
  return current ? current->panel.get() : nullptr;
}

void EquipManager::Awake() {
  engine::Context::Current().Get<CurrentEquipPanel>().panel = this;
  m_equipDatas.clear();
  for (std::int32_t slot = 0; slot < kEquipPieceCount; ++slot) m_equipDatas.push_back(SavedEquipData(slot));
  EventOwner me(this);
  GlobalEventRegistry::Register(EventName::PLAYERDATACHANGE, me, MethodTag("Refresh"), [this] { Refresh(); });
  GlobalEventRegistry::RegisterTarget(object(), EventName::MAINMENUBACK, me, MethodTag("Back"), [] {
    GlobalEventRegistry::Send(EventText::GUIDE_FINISH, kBackGuide);
    older_canvas::Back();
  });
  GlobalEventRegistry::Register(EventName::SDKPAYHANDLE, me, MethodTag("OnPay"), [this](EN_KindType kind, EN_PAYSTATE state) {
    if (kind != EN_KindType::e_EQUIPALLMAX || state != EN_PAYSTATE::e_success) return;
    for (int slot = 0; slot < kEquipPieceCount; ++slot) {
      const EquipUIData& d = m_equipDatas[static_cast<size_t>(slot)];
      Raise(slot, d.m_maxData.m_level - d.m_nowData.m_level);
    }
    Refresh();
  });
  GlobalEventRegistry::Register(EventName::ITEMSOURCEOFGETOPEN, me, MethodTag("ShowItemSource"),
                                [this](int id) { ShowItemSource(id); });
  // The bought maximum reaches the selected piece here.
  GlobalEventRegistry::Register(EventText::EquipLevelUpMax, me, MethodTag("OnBoughtMax"), [this] { OnBoughtMax(); });

  for (int slot = 0; slot < kEquipPieceCount; ++slot)
    older_canvas::OnClick(*this, "equipBg/equipSingleNormal_" + std::to_string(slot), [this, slot] { Select(slot); });
  older_canvas::OnClick(*this, "equipBg/LevelUp", [this] { GoldUpgrade(); });
  older_canvas::OnClick(*this, "equipBg/DiamondUp", [this] { DiamondUpgrade(); });
  older_canvas::OnClick(*this, "equipBg/OnceMax", [this] { OnceMax(); });
  older_canvas::OnClick(*this, "equipBg/AllMax", [this] { AllMax(); });
  older_canvas::OnClick(*this, "PanelItemGet/Button", [this] { SetActive(*this, "PanelItemGet", false); });
  SetActive(*this, "PanelItemGet", false);
}

void EquipManager::OnDestroy() {
  EventOwner me(this);
  GlobalEventRegistry::Unregister(EventName::PLAYERDATACHANGE, me, MethodTag("Refresh"));
  GlobalEventRegistry::UnregisterTarget<0>(object(), EventName::MAINMENUBACK, me, MethodTag("Back"));
  GlobalEventRegistry::Unregister(EventName::SDKPAYHANDLE, me, MethodTag("OnPay"));
  GlobalEventRegistry::Unregister(EventName::ITEMSOURCEOFGETOPEN, me, MethodTag("ShowItemSource"));
  GlobalEventRegistry::Unregister(EventText::EquipLevelUpMax, me, MethodTag("OnBoughtMax"));
}

void EquipManager::OnEnable() { Select(0); }

void EquipManager::Select(int slot) {
  if (slot < 0 || slot >= kEquipPieceCount) return;
  m_selectIndex = slot;
  if (slot == 0) GlobalEventRegistry::Send(EventText::GUIDE_FINISH, kSelectGuide);
  Refresh();
}

void EquipManager::Refresh() {
  if (m_equipDatas.size() != static_cast<size_t>(kEquipPieceCount)) return;
  for (int slot = 0; slot < kEquipPieceCount; ++slot) {
    const EquipUIData& d = m_equipDatas[static_cast<size_t>(slot)];
    SetActive(*this, "equipBg/canLevelUp_" + std::to_string(slot), !d.m_isMax && d.CheckUpgradeCondition());
  }
  const EquipUIData& d = m_equipDatas[static_cast<size_t>(m_selectIndex)];
  const ST_EQUIPINFO& now = d.m_nowData;
  if (engine::Object* frame = older_canvas::Find(*this, "equipBg/equipSingleSelect"))
    if (engine::Object* at = older_canvas::Find(*this, "equipBg/equipSingleNormal_" + std::to_string(m_selectIndex)))
      frame->transform().SetLocalPosition(at->transform().localPosition());
  SetText(*this, "equipBg/curEquipLevelText", "Lv." + std::to_string(now.m_level));
  SetText(*this, "equipBg/nextEquipLevelText", d.m_isMax ? "MAX" : "Lv." + std::to_string(d.m_nextData.m_level));
  SetText(*this, "equipBg/curPowerText", std::to_string(d.m_mainData.m_power + now.m_power));
  SetActive(*this, "equipBg/max", d.m_isMax);
  SetActive(*this, "equipBg/LevelUp", !d.m_isMax);
  SetActive(*this, "equipBg/DiamondUp", !d.m_isMax && d.IsShowQuickUpgrade());
  SetActive(*this, "equipBg/OnceMax", !d.m_isMax);
  if (auto* gold = older_canvas::TextAt(*this, "equipBg/LevelUp/Text")) {
    gold->text = std::to_string(now.m_need_gold);
    gold->color = d.IsMoneyEnough() ? glm::vec4(1, 1, 1, 1) : glm::vec4(1, 0, 0, 1);
  }
  SetText(*this, "equipBg/DiamondUp/Text", std::to_string(now.m_need_diamond));
  const bool needs = !d.m_isMax && !now.m_request_maters.empty();
  SetActive(*this, "equipBg/noMaters", !d.m_isMax && now.m_request_maters.empty());
  SetActive(*this, "equipBg/needMaters", needs);
  // The material row: one cell per material of the next step.
  if (engine::Object* row = older_canvas::Find(*this, "equipBg/needMaters")) {
    for (engine::Object* old : std::vector<engine::Object*>(row->children())) engine::Object::Destroy(old);
    if (needs) {
      for (const auto& m : now.m_request_maters) {
        engine::Object* cell = engine::Resources::Instantiate(materTemplate, row);
        if (auto* item = cell ? cell->GetComponent<EquipMaterItem>() : nullptr) item->Show(m.m_id, m.m_count);
      }
    }
  }
}

void EquipManager::Raise(int slot, std::int32_t levels) {
  if (levels <= 0) return;
  // A bought maximum counts as 40 upgrades, as on the current screens.
  EquipUIData& d = m_equipDatas[static_cast<size_t>(slot)];
  if (levels == 1) d.LevelUp();
  else d.OnceMaxLevel();
  arsenal::RaiseHeroEquip(slot, levels);
  AudioMusicManager::PlayEffectByID(kLevelUpSound);
  ++levelUpEffects;
  arsenal::CountEquipUpgrade();
  older_canvas::Statistics(EquipInfoMediator::kUpgradeEquip, levels == 1 ? 1 : kMaxStatistics);
  GlobalEventRegistry::Send(EventText::RefreshRedPoint);
}

void EquipManager::GoldUpgrade() {
  older_canvas::PlayButton();
  GlobalEventRegistry::Send(EventText::GUIDE_FINISH, kGoldGuide);
  EquipUIData& d = m_equipDatas[static_cast<size_t>(m_selectIndex)];
  // The last level has no next step to buy.
  if (d.m_isMax) return;
  if (!d.CheckMater()) {
    Dialog(meta::PopUiManager::EN_PopType::e_CustomDialog, kShortMaterials);
    return;
  }
  if (!PlayerDataManager::GetInstance().MoneyChange(-d.m_nowData.m_need_gold)) {
    Dialog(meta::PopUiManager::EN_PopType::e_ABigGold, "");
    return;
  }
  d.CostMater();
  if (d.CanSuccess()) {
    Raise(m_selectIndex, 1);
  } else {
    // A failed roll: paid, the level stays.
    arsenal::CountEquipUpgrade();
  }
  Refresh();
}

void EquipManager::DiamondUpgrade() {
  older_canvas::PlayButton();
  EquipUIData& d = m_equipDatas[static_cast<size_t>(m_selectIndex)];
  if (d.m_isMax || !d.IsShowQuickUpgrade()) return;
  if (PlayerDataManager::GetInstance().DiamondsChange(-d.m_nowData.m_need_diamond)) {
    Raise(m_selectIndex, 1);
    Refresh();
  } else if (auto* pop = dynamic_cast<::PopUiManager*>(meta::Services::Instance().popUi)) {
    pop->ShowDiamondGift(static_cast<float>(d.m_nowData.m_need_diamond));
  }
}

void EquipManager::OnceMax() {
  if (m_equipDatas[static_cast<size_t>(m_selectIndex)].m_isMax) return;
  auto& buy = BuyManager::GetInstance();
  buy.OnceUpgrade = 2;
  buy.ShopBuy(EN_KindType::e_OnceMaxLevel);
}

void EquipManager::OnBoughtMax() {
  if (BuyManager::GetInstance().OnceUpgrade == 2) OnceUpgradeMax();
}

void EquipManager::OnceUpgradeMax() {
  const EquipUIData& d = m_equipDatas[static_cast<size_t>(m_selectIndex)];
  Raise(m_selectIndex, d.m_maxData.m_level - d.m_nowData.m_level);
  Refresh();
}

void EquipManager::AllMax() {
  older_canvas::PlayButton();
  BuyManager::GetInstance().ShopBuy(EN_KindType::e_EQUIPALLMAX);
}

void EquipManager::ShowItemSource(std::int32_t itemId) {
  SetActive(*this, "PanelItemGet", true);
  SetText(*this, "PanelItemGet/name", arsenal::ItemText(itemId, "items_name"));
  SetText(*this, "PanelItemGet/count", std::to_string(ItemManager::instance().getItemNumById(itemId)));
  std::string levels;
  for (std::int32_t level : ItemManager::instance().getItemGetLevels(itemId))
    levels += (levels.empty() ? "" : " ") + std::to_string(level);
  SetText(*this, "PanelItemGet/levels", levels);
  if (auto* i = older_canvas::ImageAt(*this, "PanelItemGet/icon")) i->sprite = arsenal::ItemIcon(itemId);
}

void RegisterOlderEquipComponents() {
  engine::ComponentRegistry::Register<EquipManager>("EquipManager");
  engine::ComponentRegistry::Register<EquipMaterItem>("EquipMaterItem");
}
