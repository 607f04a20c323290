/*
 * Shows the five saved equipment pieces and raises their levels for gold, for diamonds or through
 * a bought maximum. Awake loads one EquipUIData per slot and connects events and buttons; Select
 * and Refresh redraw from that data. The gold and diamond buttons pay first and then call Raise,
 * while a bought maximum comes back later as an event and ends in Raise as well. Raise changes the
 * panel's data and the hero record together, so its callers add only effects and a Refresh. The
 * details, prices and buttons follow m_selectIndex.
 */
#include "screens/arsenal/older_equip_canvas.h"

#include "combat/services/guide_mode_flags.h"
#include "config/config_manager.h"
#include "engine/canvas_ui.h"
#include "engine/context.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/prefs_batch.h"
#include "engine/scene.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/core/tools.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/timer_util.h"
#include "meta/buy_manager.h"
#include "meta/item_manager.h"
#include "meta/pop_ui_manager.h"
#include "meta/reward_icons.h"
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
  // A handle, so that a destroyed panel reads as null and not as a stale pointer.
  engine::Handle<EquipManager> panel;
};

void Dialog(meta::PresentBoards::EN_PopType type, std::string_view text) {
  if (auto* pop = engine::Service<meta::PresentBoards>()) pop->ShowPresentPopUI(type, text);
}

}  // namespace

// ---- EquipMaterItem ----

void EquipMaterItem::Awake() {
  // The id is read at the click, so a cell filled again by Show sends its new item. EquipManager
  // subscribes to this event and opens the source board.
  if (auto* b = GetComponent<engine::canvas::Button>())
    b->AddListener([this] { GlobalEventRegistry::Send(EventName::ITEMSOURCEOFGETOPEN, static_cast<int>(itemId)); });
}

void EquipMaterItem::Show(std::int32_t id, std::int32_t needed) {
  itemId = id;
  const std::int32_t owned = ItemManager::instance().getItemNumById(id);
  if (auto* t = older_canvas::TextAt(*this, "count")) {
    t->text = std::to_string(owned) + "/" + std::to_string(needed);
    // With 3 owned of 5 needed the cell reads "3/5" in red; from 5 owned on it is white.
    t->color = owned < needed ? glm::vec4(1, 0, 0, 1) : glm::vec4(1, 1, 1, 1);
  }
  SetText(*this, "name", arsenal::ItemText(id, "items_name"));
  if (auto* i = older_canvas::ImageAt(*this, "foreground")) i->sprite = arsenal::ItemIcon(id);
  if (auto* i = older_canvas::ImageAt(*this, "background")) i->sprite = IconManager::GetBoardNameByTypeAndId(4, id);
}

// ---- EquipManager ----

EquipManager* EquipManager::Instance() {
  // Null both before a panel has entered itself in this context and after that panel is destroyed.
  auto* current = engine::Context::Current().Find<CurrentEquipPanel>();
  return current ? current->panel.get() : nullptr;
}

void EquipManager::Awake() {
  // The panel that woke last is the one Instance() answers.
  engine::Context::Current().Get<CurrentEquipPanel>().panel = this;
  m_equipDatas.clear();
  // Filled in slot order, so the index in m_equipDatas is the slot number everywhere below.
  // Clearing first keeps the size at exactly kEquipPieceCount, which Refresh checks.
  for (std::int32_t slot = 0; slot < kEquipPieceCount; ++slot) m_equipDatas.push_back(SavedEquipData(slot));
  EventOwner me(this);
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::PLAYERDATACHANGE, me, MethodTag("Refresh"), [this] { Refresh(); });
  // Subscribed for this panel's object, unlike the other events here. The guide step is finished
  // before the route leaves the page.
  m_subscriptions += GlobalEventRegistry::SubscribeTarget(object(), EventName::MAINMENUBACK, me, MethodTag("Back"), [] {
    GlobalEventRegistry::Send(EventText::GUIDE_FINISH, kBackGuide);
    older_canvas::Back();
  });
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::SDKPAYHANDLE, me, MethodTag("OnPay"), [this](EN_KindType kind, EN_PAYSTATE state) {
    // This event reports payments of other kinds and outcomes too; only a successful purchase for
    // all pieces raises anything here.
    if (kind == EN_KindType::e_EQUIPALLMAX && state == EN_PAYSTATE::e_success) OnAllMaxBought();
  });
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::ITEMSOURCEOFGETOPEN, me, MethodTag("ShowItemSource"),
                                                    [this](int id) { ShowItemSource(id); });
  // The bought maximum reaches the selected piece here.
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventText::EquipLevelUpMax, me, MethodTag("OnBoughtMax"), [this] { OnBoughtMax(); });

  // The slot is captured by value, so each button keeps its own number after the loop has moved
  // on.
  for (int slot = 0; slot < kEquipPieceCount; ++slot)
    older_canvas::OnClick(*this, "equipBg/equipSingleNormal_" + std::to_string(slot), [this, slot] { Select(slot); });
  older_canvas::OnClick(*this, "equipBg/LevelUp", [this] { GoldUpgrade(); });
  older_canvas::OnClick(*this, "equipBg/DiamondUp", [this] { DiamondUpgrade(); });
  older_canvas::OnClick(*this, "equipBg/OnceMax", [this] { OnceMax(); });
  older_canvas::OnClick(*this, "equipBg/AllMax", [this] { AllMax(); });
  older_canvas::OnClick(*this, "PanelItemGet/Button", [this] { SetActive(*this, "PanelItemGet", false); });
  SetActive(*this, "PanelItemGet", false);
  SetText(*this, "equipBg/titleText", TextAll::EQIP_LEVELUP);
  SetText(*this, "equipBg/consumeText", TextAll::EQIP_LEVELUPCCONSUME);

  auto effect = [this](const std::string& templ, std::string_view parent) {
    engine::Object* host = older_canvas::Find(*this, parent);
    // An empty template name or a missing parent gives an empty handle, and the panel works on
    // without that effect.
    engine::Object* o = templ.empty() || host == nullptr ? nullptr : engine::Resources::Instantiate(templ, host);
    return engine::Handle<engine::Object>(o);
  };
  m_big = effect(bigEffect, "equipBg/Icon");
  m_small = effect(smallEffect, "equipBg");
}

void EquipManager::OnDestroy() {
  EventOwner me(this);
}

// Opening the panel returns to the first piece and, through Select, draws everything.
void EquipManager::OnEnable() { Select(0); }

// The older tutorial's equipment chapter starts with the panel.
void EquipManager::Start() { GlobalEventRegistry::Send(EventText::GUIDE_START, kStartGuide); }

void EquipManager::Select(int slot) {
  // The other methods index m_equipDatas and the name tables with m_selectIndex unchecked, so a
  // slot outside the range is refused here and the old selection stays.
  if (slot < 0 || slot >= kEquipPieceCount) return;
  m_selectIndex = slot;
  // OnEnable also selects slot 0, so this step is finished by opening the panel as well as by a
  // click on the first piece.
  if (slot == 0) GlobalEventRegistry::Send(EventText::GUIDE_FINISH, kSelectGuide);
  Refresh();
}

void EquipManager::Refresh() {
  // Nothing is drawn until Awake has filled the data, since the passes below read all five slots.
  if (m_equipDatas.size() != static_cast<size_t>(kEquipPieceCount)) return;
  for (int slot = 0; slot < kEquipPieceCount; ++slot) {
    const EquipUIData& d = m_equipDatas[static_cast<size_t>(slot)];
    // The upgrade hint is worked out for every slot, not just the selected one, because gold or
    // materials spent on one piece can change it for the others.
    SetActive(*this, "equipBg/canLevelUp_" + std::to_string(slot), !d.m_isMax && d.CheckUpgradeCondition());
  }
  ShowSelection();
  ShowTexts();
  ShowMaterials();
}

void EquipManager::ShowSelection() {
  // The local position is copied as it is, which fits because the frame and the slots are both
  // children of equipBg.
  if (engine::Object* frame = older_canvas::Find(*this, "equipBg/equipSingleSelect"))
    if (engine::Object* at = older_canvas::Find(*this, "equipBg/equipSingleNormal_" + std::to_string(m_selectIndex)))
      frame->transform().SetLocalPosition(at->transform().localPosition());
  // The table is keyed by piece id: slot 0 is piece 201 and slot 2 is piece 203.
  const std::string pieceId = std::to_string(kFirstEquipPiece + m_selectIndex);
  for (int i = 0; i < kEquipPieceCount; ++i) {
    const bool on = i == m_selectIndex;
    SetActive(*this, std::string("equipBg/Mark/") + kMarks[i], on);
    if (*kFrames[i] != '\0') SetActive(*this, std::string("equipBg/frame/") + kFrames[i], on);
    SetActive(*this, std::string("equipBg/trail/") + kTrails[i], on);
  }
  // A piece without a picture in the table gets the sprite name "-1".
  if (auto* icon = older_canvas::ImageAt(*this, "equipBg/Icon/curIcon"))
    icon->sprite = config::ConfigManager::GetCsvData("equip").getById(pieceId, "equip_pic").value_or("-1");
}

void EquipManager::ShowTexts() {
  const EquipUIData& d = m_equipDatas[static_cast<size_t>(m_selectIndex)];
  const ST_EQUIPINFO& main = d.m_mainData;
  const ST_EQUIPINFO& now = d.m_nowData;
  const ST_EQUIPINFO& next = d.m_nextData;
  SetText(*this, "equipBg/equipNameText", main.m_name);
  SetText(*this, "equipBg/otherNameText", TextAll::EQUIP_OTHER_NAME[m_selectIndex]);
  SetText(*this, "equipBg/curEquipLevelText", "Lv." + std::to_string(now.m_level));
  // Level data holds what the level adds to the base. With a base of 100, a current 20 and a next
  // 30, the panel shows 120 now and 130 next.
  SetText(*this, "equipBg/curPowerText", std::to_string(main.m_power + now.m_power));
  SetText(*this, "equipBg/curDefenseText", Tools::FormatDecimal(main.m_defense + now.m_defense));
  SetText(*this, "equipBg/curOtherText", EquipExtraText(m_selectIndex, main, now));
  // At the last level there is no next step, so the four next values all show the maximum text and
  // m_nextData is not read.
  if (d.m_isMax) {
    for (const char* path : {"equipBg/nextEquipLevelText", "equipBg/nextPowerText", "equipBg/nextDefenseText",
                             "equipBg/nextOtherText"})
      SetText(*this, path, TextAll::EQIP_MAX);
  } else {
    SetText(*this, "equipBg/nextEquipLevelText", "Lv." + std::to_string(next.m_level));
    SetText(*this, "equipBg/nextPowerText", std::to_string(main.m_power + next.m_power));
    SetText(*this, "equipBg/nextDefenseText", Tools::FormatDecimal(main.m_defense + next.m_defense));
    SetText(*this, "equipBg/nextOtherText", EquipExtraText(m_selectIndex, main, next));
  }
  SetActive(*this, "equipBg/max", d.m_isMax);
  SetActive(*this, "equipBg/LevelUp", !d.m_isMax);
  // The same two conditions guard DiamondUpgrade, so the button shows only when a click can do
  // something.
  SetActive(*this, "equipBg/DiamondUp", !d.m_isMax && d.IsShowQuickUpgrade());
  SetActive(*this, "equipBg/OnceMax", !d.m_isMax);
  // A price out of reach turns red but the button stays usable; GoldUpgrade then answers with the
  // dialog.
  if (auto* gold = older_canvas::TextAt(*this, "equipBg/LevelUp/Text")) {
    gold->text = std::to_string(now.m_need_gold);
    gold->color = d.IsMoneyEnough() ? glm::vec4(1, 1, 1, 1) : glm::vec4(1, 0, 0, 1);
  }
  SetText(*this, "equipBg/DiamondUp/Text", std::to_string(now.m_need_diamond));
}

void EquipManager::ShowMaterials() {
  const EquipUIData& d = m_equipDatas[static_cast<size_t>(m_selectIndex)];
  const ST_EQUIPINFO& now = d.m_nowData;
  // Below the last level exactly one of the two is shown: the material row or the note that none
  // are needed. At the last level both are hidden.
  const bool needs = !d.m_isMax && !now.m_request_maters.empty();
  SetActive(*this, "equipBg/noMaters", !d.m_isMax && now.m_request_maters.empty());
  SetActive(*this, "equipBg/needMaters", needs);
  SetActive(*this, "equipBg/consumeText", needs);
  // The material row: one cell per material of the next step.
  engine::Object* row = older_canvas::Find(*this, "equipBg/needMaters");
  if (row == nullptr) return;
  // Walks a copy of the child list, so destroying a cell cannot disturb the loop.
  for (engine::Object* old : std::vector<engine::Object*>(row->children())) engine::Object::Destroy(old);
  // Comes after the clearing, so a piece that needs nothing does not keep the cells of the piece
  // shown before.
  if (!needs) return;
  for (const auto& m : now.m_request_maters) {
    engine::Object* cell = engine::Resources::Instantiate(materTemplate, row);
    if (auto* item = cell ? cell->GetComponent<EquipMaterItem>() : nullptr) item->Show(m.m_id, m.m_count);
  }
}

bool EquipManager::Raise(int slot, std::int32_t levels) {
  // A piece already at its last level arrives with a difference of 0. Nothing is stored or
  // counted, and false tells the caller to leave out the effects.
  if (levels <= 0) return false;
  // A bought maximum counts as 40 upgrades, as on the current screens.
  EquipUIData& d = m_equipDatas[static_cast<size_t>(slot)];
  // OnceMaxLevel takes no level count, so any `levels` above 1 must be the whole distance to the
  // last level; otherwise the panel and the hero record would differ.
  if (levels == 1) d.LevelUp();
  else d.OnceMaxLevel();
  arsenal::RaiseHeroEquip(slot, levels);
  GuideModeFlags::SetGuideModeStatus(kGuideModeEquip);
  arsenal::CountEquipUpgrade();
  // Going from level 12 to a last level of 20 passes 8 and reports 40; going from 19 to 20 passes
  // 1 and reports 1.
  older_canvas::Statistics(EquipInfoMediator::kUpgradeEquip, levels == 1 ? 1 : kMaxStatistics);
  GlobalEventRegistry::Send(EventText::RefreshRedPoint);
  return true;
}

void EquipManager::PlayLevelUp(int slot) {
  arsenal::PlayUpgradeEffect(m_big.get());
  // The slot is handed along because the selection can change during the half second; the small
  // effect still lands on the piece that was raised.
  TimerUtil::In(kSmallEffectDelay, TimerUtil::Callback(EventOwner(this), "PlaySmallEffect", [this, slot] {
    PlaySmallEffect(slot);
  }));
  // With the default delay of 0.3 the sound comes between the big effect and the small one at 0.5.
  TimerUtil::In(m_levelUpDelay, TIMER_METHOD(this, PlayLevelUpSound));
}

void EquipManager::PlaySmallEffect(int slot) {
  engine::Object* effect = m_small.get();
  if (effect == nullptr) return;
  // Moved on each play, since one small effect object serves all five slots.
  if (engine::Object* at = older_canvas::Find(*this, "equipBg/equipSingleNormal_" + std::to_string(slot)))
    effect->transform().SetLocalPosition(at->transform().localPosition());
  arsenal::PlayUpgradeEffect(effect);
}

void EquipManager::PlayLevelUpSound() { AudioMusicManager::PlayEffectByID(kLevelUpSound); }

void EquipManager::GoldUpgrade() {
  older_canvas::PlayButton();
  GlobalEventRegistry::Send(EventText::GUIDE_FINISH, kGoldGuide);
  EquipUIData& d = m_equipDatas[static_cast<size_t>(m_selectIndex)];
  // The last level has no next step to buy.
  if (d.m_isMax) return;
  // Checked before any gold is taken, so a refusal here costs nothing.
  if (!d.CheckMater()) {
    Dialog(meta::PresentBoards::EN_PopType::e_CustomDialog, kShortMaterials);
    return;
  }
  // The price, the materials and the new level are stored as one group.
  engine::PrefsBatch batch;
  // Takes the gold and answers whether it could. On false the method ends before the materials are
  // touched.
  if (!PlayerDataManager::GetInstance().MoneyChange(-d.m_nowData.m_need_gold)) {
    Dialog(meta::PresentBoards::EN_PopType::e_ABigGold, "");
    return;
  }
  // The materials go before the roll, so a failed attempt uses them up too.
  d.CostMater();
  // Raise counts the upgrade itself and the failed branch counts its own, so each paid attempt is
  // counted once.
  if (d.CanSuccess()) {
    if (Raise(m_selectIndex, 1)) PlayLevelUp(m_selectIndex);
  } else {
    // A failed roll: paid, the level stays.
    arsenal::CountEquipUpgrade();
  }
  Refresh();
}

void EquipManager::DiamondUpgrade() {
  older_canvas::PlayButton();
  EquipUIData& d = m_equipDatas[static_cast<size_t>(m_selectIndex)];
  // A step without a diamond price is not sold for diamonds.
  if (d.m_isMax || !d.IsShowQuickUpgrade()) return;
  engine::PrefsBatch batch;  // the price with the new level
  // Diamonds replace both the materials and the roll: once paid, the level rises.
  if (PlayerDataManager::GetInstance().DiamondsChange(-d.m_nowData.m_need_diamond)) {
    if (Raise(m_selectIndex, 1)) PlayLevelUp(m_selectIndex);
    Refresh();
  } else if (auto* pop = dynamic_cast<::PopUiManager*>(engine::Service<meta::PresentBoards>())) {
    // Passes the full price of the step, not the missing part: at a price of 50 with 20 owned, 50
    // is passed. Another kind of board shows nothing.
    pop->ShowDiamondGift(static_cast<float>(d.m_nowData.m_need_diamond));
  }
}

void EquipManager::OnceMax() {
  // A piece at its last level starts no purchase.
  if (m_equipDatas[static_cast<size_t>(m_selectIndex)].m_isMax) return;
  GuideModeFlags::SetGuideModeStatus(kGuideModeEquip);
  auto& buy = BuyManager::GetInstance();
  // Marks the purchase as one for this panel and is set before ShopBuy, so that OnBoughtMax finds
  // it when the bought maximum is announced.
  buy.OnceUpgrade = 2;
  buy.ShopBuy(EN_KindType::e_OnceMaxLevel);
}

void EquipManager::OnBoughtMax() {
  // The event carries no piece or origin, so the mark left by OnceMax decides whether this panel
  // acts on it.
  if (BuyManager::GetInstance().OnceUpgrade == 2) OnceUpgradeMax();
}

void EquipManager::OnceUpgradeMax() {
  const EquipUIData& d = m_equipDatas[static_cast<size_t>(m_selectIndex)];
  // The distance is worked out from the current data when the event arrives: level 12 with a last
  // level of 20 gives 8.
  if (Raise(m_selectIndex, d.m_maxData.m_level - d.m_nowData.m_level)) PlayLevelUp(m_selectIndex);
  Refresh();
}

void EquipManager::AllMax() {
  older_canvas::PlayButton();
  BuyManager::GetInstance().ShopBuy(EN_KindType::e_EQUIPALLMAX);
}

void EquipManager::OnAllMaxBought() {
  GuideModeFlags::SetGuideModeStatus(kGuideModeEquip);
  // Pieces already at their last level are neither raised nor counted.
  for (int slot = 0; slot < kEquipPieceCount; ++slot) {
    const EquipUIData& d = m_equipDatas[static_cast<size_t>(slot)];
    // Only the sound plays, at once for each raised piece; the big effect sits on the selected
    // piece's icon and would not fit the others.
    if (Raise(slot, d.m_maxData.m_level - d.m_nowData.m_level)) PlayLevelUpSound();
  }
  // One redraw after the loop is enough, as Raise does not draw.
  Refresh();
}

void EquipManager::ShowItemSource(std::int32_t itemId) {
  // Answers the click of a material cell, whose event carries the item id.
  older_canvas::ShowItemSource(older_canvas::Find(*this, "PanelItemGet"), itemId);
}

void RegisterOlderEquipComponents() {
  engine::ComponentRegistry::Register<EquipManager>("EquipManager");
  engine::ComponentRegistry::Register<EquipMaterItem>("EquipMaterItem");
}
