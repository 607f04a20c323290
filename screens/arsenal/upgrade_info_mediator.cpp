/*
 * Shows one weapon's parts, one selected at a time, and upgrades the selected part. OnShow takes
 * the weapon id, binds the buttons and calls InitPartInfo, which has WeaponDataManager choose the
 * part and then fills the page from the manager's m_curPartData and m_nextPartData. The material
 * cells and the level-up click read that shared record later, so the page has to be rebuilt after
 * a change of wId, partId or level. A completed purchase redraws this page first and then sends
 * the events on which the weapon screens refresh themselves.
 */
#include "screens/arsenal/upgrade_info_mediator.h"

#include <charconv>

#include "config/config_manager.h"
#include "engine/context.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/ui/graph_host.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/notice_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/buy_manager.h"
#include "meta/item_manager.h"
#include "profile/player_data_manager.h"
#include "profile/services.h"
#include "screens/arsenal/arsenal_common.h"
#include "ui_packages/Common.h"
#include "ui_packages/UpgradeInfo.h"

namespace {
constexpr const char* kGoldIcon = "ui://ee4hz1whkmdpe";
constexpr const char* kDiamondIcon = "ui://ee4hz1whkmdpd";
constexpr const char* kLevelUpSound = "UI_levelup_wpn";
using Part = WeaponDataManager::ST_WEAPONPART;

void Statistics(std::int32_t add) {
  if (auto* acts = engine::Service<profile::ActivityStatistics>())
    acts->StatisticsData(UpgradeInfoMediator::kUpgradeWeaponPart, add);
}

// Gives the shortest text that reads back as the same float: 12.5 becomes "12.5" and 3 becomes
// "3", where std::to_string would pad to six decimals. to_chars writes no terminator, so the end
// comes from r.ptr.
std::string PlainNumber(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
}  // namespace

// partId (0..6) indexes this array and the two below in step: 5 is "Trigger", "Fire Speed:" and
// fire_rate_add. The part numbers passed to the manager start at 1, hence the many partId + 1.
const char* const UpgradeInfoMediator::partNames[PARTSNUM] = {"Barrel",        "Clip",    "Gun body", "Buttstock",
                                                              "Optical sight", "Trigger", "Grip"};
const char* const UpgradeInfoMediator::partInfoNames[PARTSNUM] = {
    "Penetration:", "Magazine:", "Crit Rate:", "Recoil:", "Precision:", "Fire Speed:", "Reload:"};
const char* const UpgradeInfoMediator::m_textExcelAtts[PARTSNUM] = {
    "penetrate_add", "magazine_size_add", "crit_add", "recoil_add", "accuracy_add", "fire_rate_add", "reload_speed_add"};

UpgradeInfo::UI_Com_upgradeInfo* UpgradeInfoMediator::Info() const {
  auto* root = dynamic_cast<UpgradeInfo::UI_UpgradeInfo*>(view());
  return root->m_upgradeInfoScaleCom->m_upgradeInfoCom.get();
}

std::array<UpgradeInfo::UI_Btn_partTab*, UpgradeInfoMediator::PARTSNUM> UpgradeInfoMediator::PartButtons() const {
  auto* tabs = Info()->m_partTabCom.get();
  return {tabs->m_partBtn1.get(), tabs->m_partBtn2.get(), tabs->m_partBtn3.get(), tabs->m_partBtn4.get(),
          tabs->m_partBtn5.get(), tabs->m_partBtn6.get(), tabs->m_partBtn7.get()};
}

void UpgradeInfoMediator::OnShow() {
  arsenal::ScaleToDesign(Info());
  dynamic_cast<UpgradeInfo::UI_UpgradeInfo*>(view())->m_t0->Play(
      [] { GlobalEventRegistry::Send(EventText::UIWaitEvent, 29); });
  // Must come before AddListener, which loads the tab icons for wId. Without data the previous
  // weapon stays selected.
  if (data()) wId = data()->mainIndex;
  AddListener();
  partId = 0;
  Info()->m_partTabCom->m_partBtn1->SetSelected(true);
  InitPartInfo();
}

void UpgradeInfoMediator::OnHide() { RemoveListener(); }

void UpgradeInfoMediator::AddListener() {
  auto* info = Info();
  const auto buttons = PartButtons();
  for (int i = 0; i < PARTSNUM; ++i) {
    arsenal::SetIcon(buttons[i]->m_partIcon.get(), arsenal::WeaponText(wId, "wpn_parts_" + std::to_string(i + 1)));
    buttons[i]->data = i;
    // Handlers are replaced, not added, on every show.
    buttons[i]->onChanged.Set([this, i](engine::ui::EventContext& ctx) {
      // The tab that loses the selection can raise a change too; acting on the selected one alone
      // avoids drawing the old part.
      if (ctx.sender->asButton()->selected()) OnPartTabChanged(i);
    });
  }
  info->m_btnClose->onClick.Set([this](auto&) { HideSelf(); });
  info->m_maxBtn->onClick.Set([this](auto&) { OnClickMaxBtn(); });
  info->m_levelUpBtn->onClick.Set([this](auto&) { OnClickLevelUpBtn(); });
  // A second OnShow without an OnHide between them keeps the existing subscription, so one event
  // does not run the upgrade to maximum twice.
  if (!m_subscriptions.empty()) return;
  m_subscriptions += GlobalEventRegistry::Subscribe(EventText::PartLevelUpMax, EventOwner(this), "OnPartLevelUpMax",
                                                    [this] { OnPartLevelUpMax(); });
}

void UpgradeInfoMediator::RemoveListener() {
  m_subscriptions.Clear();
}

std::string UpgradeInfoMediator::PartAttributeText(std::int32_t part, std::int32_t rowId) {
  // The bounds check protects the array: part 1 reads column 0 and part 7 column 6. Any other part
  // yields an empty text.
  if (part < 1 || part > PARTSNUM) return "";
  const char* column = m_textExcelAtts[part - 1];
  const float v = config::tables::wpn_parts::Instance().getFloatById(std::to_string(rowId), column);
  return part == 1 || part == 3 ? arsenal::PercentText(v) : PlainNumber(v);
}

bool UpgradeInfoMediator::CheckGoldAndMatial(const Part& record) {
  // Gold is checked first, then each material against the player's stock. With no materials
  // listed, gold alone decides.
  if (!PlayerDataManager::GetInstance().MoneyEnough(record.m_needGold)) return false;
  for (const auto& m : record.m_requestMaters)
    if (ItemManager::instance().getItemNumById(m.m_id) < m.m_count) return false;
  return true;
}

void UpgradeInfoMediator::InitPartInfo() {
  auto& weapons = WeaponDataManager::Instance();
  auto* info = Info();
  const std::int32_t p = partId + 1;
  arsenal::SetIcon(info->m_icon.get(), arsenal::WeaponText(wId, "wpn_parts_" + std::to_string(p)));
  info->m_name->SetText(partNames[partId]);
  // Has to precede the reads below: now and next are references into the manager, not copies, and
  // show the part chosen last.
  weapons.ChosePartByWeapon(p, wId);
  const Part& now = weapons.m_curPartData;
  const Part& next = weapons.m_nextPartData;
  const std::int32_t row = weapons.GetPartID(wId, partId);
  info->m_level->SetText(std::to_string(now.m_level));
  info->m_lvNow->SetText(std::to_string(now.m_level));
  info->m_firepowerNow->SetText(std::to_string(now.m_combat));
  info->m_hurtNow->SetText(std::to_string(now.m_attack));
  info->m_attribute4->SetText(partInfoNames[partId]);
  info->m_attributeNow->SetText(PartAttributeText(partId + 1, row));
  const bool atMax = weapons.IsWeaponPartMax(p, wId);
  // The next values are written below the maximum alone, so the lookup of row + 1 is not made for
  // a part that has no further level.
  if (atMax) {
    info->m_c1->SetSelectedIndex(1);
  } else {
    info->m_c1->SetSelectedIndex(0);
    info->m_lvNext->SetText(std::to_string(next.m_level));
    info->m_firepowerNext->SetText(std::to_string(next.m_combat));
    info->m_hurtNext->SetText(std::to_string(next.m_attack));
    // Relies on consecutive ids in wpn_parts for consecutive levels of a part: if the current
    // level is row 57, the next is read from row 58.
    info->m_attributeNext->SetText(PartAttributeText(partId + 1, row + 1));
    info->m_notice->SetVisible(now.m_reqestCount == 0);
  }
  auto* list = info->m_consumeList.get();
  list->RemoveChildrenToPool();
  // Set before SetNumItems, which draws the cells through it. The renderer reads the manager's
  // current record, not a copy held here.
  list->itemRenderer = [this](int index, engine::ui::GObject* cell) { RenderMaterial(index, cell); };
  list->SetNumItems(std::max(0, static_cast<int>(now.m_requestMaters.size())));

  auto* button = info->m_levelUpBtn.get();
  // A diamond price of -1 means that diamonds are not accepted. Such a part keeps the gold button
  // even when gold or materials fall short, and the click then explains what is lacking.
  if (!CheckGoldAndMatial(now) && now.m_needDiamond != -1) {
    button->m_cost->SetText(std::to_string(now.m_needDiamond));
    button->SetTitle("DIAMOND UP");
    arsenal::SetIcon(button->m_currency.get(), kDiamondIcon);
    info->m_notice2->SetVisible(!atMax);
  } else {
    info->m_notice2->SetVisible(false);
    button->m_cost->SetText(std::to_string(now.m_needGold));
    button->SetTitle("GOLD UP");
    arsenal::SetIcon(button->m_currency.get(), kGoldIcon);
  }
  SetRedState();
}

void UpgradeInfoMediator::RenderMaterial(int index, engine::ui::GObject* obj) {
  auto* cell = dynamic_cast<Common::UI_Com_consumeItem*>(obj);
  const auto& maters = WeaponDataManager::Instance().m_curPartData.m_requestMaters;
  // The record is shared and may have changed since the cell count was set, so the index is
  // checked against its present size.
  if (cell == nullptr || index < 0 || index >= static_cast<int>(maters.size())) return;
  const auto& m = maters[static_cast<size_t>(index)];
  arsenal::FillMaterialCell(cell, m.m_id, m.m_count);
}

void UpgradeInfoMediator::SetRedState() {
  const auto buttons = PartButtons();
  for (int i = 0; i < PARTSNUM; ++i)
    buttons[i]->m_redPoint->SetVisible(WeaponDataManager::Instance().IsPartUp(wId, i + 1));
}

void UpgradeInfoMediator::OnPartTabChanged(std::int32_t index) {
  if (index < 0 || index >= PARTSNUM) return;
  partId = index;
  InitPartInfo();
}

void UpgradeInfoMediator::OnClickLevelUpBtn() {
  auto& weapons = WeaponDataManager::Instance();
  auto& profile = PlayerDataManager::GetInstance();
  const std::int32_t p = partId + 1;
  if (weapons.IsWeaponPartMax(p, wId)) return;
  const Part record = weapons.m_curPartData;
  // The same test as in InitPartInfo, so the currency charged is the one on the button. Change
  // both together.
  if (!CheckGoldAndMatial(record) && record.m_needDiamond != -1) {
    if (profile.Diamonds() < record.m_needDiamond) {
      arsenal::OpenPackOffer(2);
      NoticeManager::ShowPrompt("Diamond not enough!");
      return;
    }
    // A refusal (nothing paid) leaves the screen as it is.
    if (weapons.QuickPartUpgrade(p, wId)) Succeeded();
    return;
  }
  // Reached with enough of everything, or with a shortage and no diamond price. Gold is tested
  // before materials because its shortage opens a pack offer, while missing materials lead to a
  // prompt.
  if (!profile.MoneyEnough(record.m_needGold)) {
    arsenal::OpenPackOffer(1);
    NoticeManager::ShowPrompt("Gold not enough!");
    return;
  }
  if (!CheckGoldAndMatial(record)) {
    NoticeManager::ShowPrompt("Insufficient upgrade materials, please go to the level to collect!");
    return;
  }
  // WeaponPartUpgrade returns false both for a refusal and for a failed roll. The balance tells
  // them apart: 500 before and 300 after means an attempt was paid for, so the page must be
  // redrawn; 500 and 500 leaves it alone.
  const std::int32_t goldBefore = profile.GoldMoney();
  if (weapons.WeaponPartUpgrade(p, wId)) {
    Succeeded();
  } else if (profile.GoldMoney() != goldBefore) {
    // A failed roll: the price and the materials are spent, the level stays.
    InitPartInfo();
    GlobalEventRegistry::Send(EventText::RefreshRedPoint);
  }
}

void UpgradeInfoMediator::Succeeded() {
  // Runs first so that the page and the manager's chosen record already show the new level when
  // the listeners of the events below react.
  InitPartInfo();
  GlobalEventRegistry::Send(EventText::RefreshWeaponInfo);
  PlayLevelUp();
  Statistics(1);
  GlobalEventRegistry::Send(EventText::RefreshRedPoint);
}

void UpgradeInfoMediator::PlayLevelUp() {
  AudioMusicManager::PlayEffectByID(kLevelUpSound);
  ++levelUpEffects;
  arsenal::PlayUpgradeEffect(m_effect.get());
}

void UpgradeInfoMediator::OnInit() {
  FGUIMediator::OnInit();
  // The hosted object may arrive after this mediator is gone, so the callback holds a handle and
  // checks it instead of using this directly.
  engine::Handle<UpgradeInfoMediator> self(this);
  HostAddressedObject(Info()->m_effect.get(), arsenal::kUpgradeEffect, [self](engine::Object* effect) {
    if (auto* m = self.get()) m->m_effect = effect;
  });
}

void UpgradeInfoMediator::OnClickMaxBtn() {
  // A part at its maximum is not bought again.
  if (WeaponDataManager::Instance().IsWeaponPartMax(partId + 1, wId)) return;
  auto& buy = BuyManager::GetInstance();
  // Set before the purchase starts, because OnPartLevelUpMax looks for this value when it decides
  // on the statistics and the effect.
  buy.OnceUpgrade = 1;
  buy.ShopBuy(EN_KindType::e_OnceMaxLevel);
}

void UpgradeInfoMediator::OnPartLevelUpMax() {
  auto& weapons = WeaponDataManager::Instance();
  const std::int32_t p = partId + 1;
  weapons.OnceUpgradeMax(p, wId);
  InitPartInfo();
  GlobalEventRegistry::Send(EventText::RefreshWeaponInfo);
  // The upgrade and the redraw above happen regardless. The count of 40, the sound and the red
  // point refresh follow just when the part really reached its maximum and the purchase began with
  // OnceUpgrade at 1.
  if (weapons.IsWeaponPartMax(p, wId) && BuyManager::GetInstance().OnceUpgrade == 1) {
    Statistics(40);
    PlayLevelUp();
    GlobalEventRegistry::Send(EventText::RefreshRedPoint);
  }
}
