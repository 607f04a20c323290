/*
 * Builds the shop's pages of goods from table shop and runs the purchase behind a row's buy
 * button. GoodScollManager reads the table once and creates a named row per record; a refresh then
 * sorts the pages and hands the records to the rows, which redraw themselves. GoodModel keeps the
 * last record it was given and buys from that. Build has to run before Refresh, which finds the
 * rows by the names Build gave them. Enabling the panel or a change of player data triggers a
 * refresh.
 */
#include "screens/lobby/older_shop.h"

#include <algorithm>

#include "config/config_manager.h"
#include "engine/canvas_find.h"
#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "meta/pop_ui_manager.h"
#include "meta/vip_manage.h"
#include "profile/player_data_manager.h"

namespace {
using engine::canvas::Child;
using engine::canvas::SetSprite;
using engine::canvas::SetText;

using Unit = GameDefine::EN_UnitType;

void Show(engine::Object* o, bool on) {
  if (o) o->SetActive(on);
}


// Parts hidden at the start of a draw, so a redrawn row keeps nothing from its last state. Draw
// turns back on those that apply; lvImg, lvText, double and starPanel stay hidden.
const char* kRowParts[] = {"money",     "moneyNum/Image", "vipmoneyNum", "haveImg",   "haveText", "lvImg",
                           "lvText",    "discount",       "discountText", "songboard", "nosell",   "double",
                           "starPanel"};

}  // namespace

// ---------------------------------------------------------------- GoodModel

void GoodModel::Awake() {
  if (engine::Object* buy = Child(*this, "buy"))
    if (auto* b = buy->GetComponent<engine::canvas::Button>())
      b->AddListener([self = engine::Handle<GoodModel>(this)] {
        if (GoodModel* g = self.get()) g->BuyGood();
      });
}

void GoodModel::CreateGood(const GoodInfor& good) {
  m_goodInfo = good;
  m_drawn = true;
  Draw();
}

void GoodModel::Draw() {
  const GoodInfor& good = m_goodInfo;
  SetText(Child(*this, "goodName"), good.goodName);
  SetText(Child(*this, "typeName"), good.typeName == "-1" ? std::string() : good.typeName);
  SetSprite(Child(*this, "goodIcon"), good.goodIcon);
  for (const char* part : kRowParts) Show(Child(*this, part), false);
  const std::string id = std::to_string(good.goodId);
  const auto& table = config::tables::shop::Instance();
  // For a kind of -1 no price, ownership or gift is drawn, and the nosell notice appears only when
  // sell_icon is "1".
  if (static_cast<std::int32_t>(good.kindsId) == -1) {
    if (table.getById(id, "sell_icon").value_or("") == "1") {
      Show(Child(*this, "nosell"), true);
      SetText(Child(*this, "nosell/nosellText"), table.getById(id, "sell_describe").value_or(""));
    }
    return;
  }
  const BuyManager::KindsInfo kind = BuyManager::GetKindsById(good.kindsId);
  Show(Child(*this, "money"), true);
  SetSprite(Child(*this, "money"), kind.goodUnit == Unit::UnitDiamond ? diamondSprite
                                   : kind.goodUnit == Unit::UnitGold  ? goldSprite
                                                                      : rmbSprite);
  SetText(Child(*this, "moneyNum"), ShopMediator::PriceText(kind.goodPrice));
  if (VipManage::GetInstance().GetIsBuyVip() && kind.goodUnit == Unit::UnitDiamond) {
    // The VIP price shown is the price charged.
    Show(Child(*this, "vipmoneyNum"), true);
    SetText(Child(*this, "vipmoneyNum"), std::to_string(BuyManager::ChargeOf(kind.goodUnit, kind.goodPrice)));
    Show(Child(*this, "moneyNum/Image"), true);
    Show(Child(*this, "discount"), true);
    Show(Child(*this, "discountText"), true);
    // The label is fixed text and is not derived from ChargeOf, so a change of the discount has to
    // be made here too.
    SetText(Child(*this, "discountText"), "20% OFF");
  }
  // Ownership is read afresh at each draw. The reference good names this same record, so it sees
  // the new value as well.
  m_goodInfo.goodHaveNum = BuyManager::GetInstance().IsHavedByKindId(good.kindsId);
  Show(Child(*this, "haveImg"), m_goodInfo.goodHaveNum);
  Show(Child(*this, "haveText"), m_goodInfo.goodHaveNum);
  if (m_goodInfo.goodHaveNum) SetText(Child(*this, "haveText"), "Already Owned");
  // With a gift of "50" on gold goods the label reads "Gift 50 Gold"; a gift on goods other than
  // gold and diamond is not drawn.
  if (const auto gift = ShopMediator::GiftAmount(good.goodId)) {
    if (good.goodType == EN_GoodType::GoodGold || good.goodType == EN_GoodType::GoodDiamond) {
      Show(Child(*this, "songboard"), true);
      SetText(Child(*this, "songboard/songnum"),
              "Gift " + *gift + (good.goodType == EN_GoodType::GoodGold ? " Gold" : " Diamond"));
    }
  }
  if (good.kindsId == EN_KindType::e_AWP)
    if (engine::Object* buy = Child(*this, "buy")) buy->SetTag(kTutorialTag);
}

// Tests ownership, packages, real money and then the balance, in that order. For a package, true
// means that its offer board opened, not that it was bought. A row that has not been given a
// record yet sells nothing.
bool GoodModel::BuyGood() {
  if (!m_drawn) return false;
  AudioMusicManager::PlayEffectByID("UI_button");
  const EN_KindType kindId = m_goodInfo.kindsId;
  // Sent before the ownership test, so a click on the guided goods ends this tutorial step even
  // when nothing is sold.
  if (kindId == EN_KindType::e_AWP) GlobalEventRegistry::Send(EventText::GUIDE_FINISH, kTutorialBuyCode);
  BuyManager& buy = BuyManager::GetInstance();
  // What the player owns is not sold again.
  if (buy.IsHavedByKindId(kindId)) return false;
  if (m_goodInfo.goodType == EN_GoodType::GoodPresent) {
    // A package is sold on its offer board.
    return PopUiManager::GetInstance().CreatePopUI("common/PresentModel", kindId) != nullptr;
  }
  const BuyManager::KindsInfo kind = BuyManager::GetKindsById(kindId);
  if (kind.goodUnit == Unit::UnitRMB) return Bought(kindId, buy.ShopBuy(kindId));
  if (kind.goodUnit != Unit::UnitDiamond && kind.goodUnit != Unit::UnitGold) return false;
  const auto& profile = PlayerDataManager::GetInstance();
  // The diamond amount comes from ChargeOf, as does the VIP price in Draw, so the test and the
  // label agree. Gold is compared at its listed price.
  const float need = kind.goodUnit == Unit::UnitDiamond ? static_cast<float>(BuyManager::ChargeOf(kind.goodUnit, kind.goodPrice))
                                                        : kind.goodPrice;
  const float have = static_cast<float>(kind.goodUnit == Unit::UnitDiamond ? profile.Diamonds() : profile.GoldMoney());
  // An exact balance is enough. With 60 diamonds and a charge of 100, the gift offer is opened for
  // the missing 40.
  if (need > have) {
    // Short: the pop-up offer of the missing currency.
    if (kind.goodUnit == Unit::UnitDiamond) PopUiManager::GetInstance().ShowDiamondGift(need - have);
    else PopUiManager::GetInstance().ShowPopUI(meta::PresentBoards::EN_PopType::e_ABigGold, true);
    return false;
  }
  return Bought(kindId, buy.ShopBuy(kindId, kind.goodUnit, kind.goodPrice));
}

bool GoodModel::Bought(EN_KindType kind, bool bought) {
  if (bought && kind == EN_KindType::e_AWP) GlobalEventRegistry::Send(EventText::GUIDE_START, kTutorialBoughtCode);
  return bought;
}

// ---------------------------------------------------------------- GoodScollManager

engine::Object* GoodScollManager::Page(int type) const {
  return object()->FindChild("scoll" + std::to_string(type));
}

engine::Object* GoodScollManager::Content(int type) const {
  engine::Object* page = Page(type);
  return page ? page->FindChild("content") : nullptr;
}

void GoodScollManager::Awake() { Build(); }

void GoodScollManager::Build() {
  // Awake and OnEnable both call this, and a second run would add the goods and rows again.
  if (m_built) return;
  m_built = true;
  const auto& table = config::tables::shop::Instance();
  for (int i = 0; i < table.num(); ++i) {
    const std::int32_t type = table.getInt(i, "type");
    // Types outside 1 to kTypes have no page and are left out. The arrays count from 0, so type 3
    // is stored in slot 2.
    if (type < 1 || type > kTypes) continue;
    m_ids[type - 1].push_back(table.getInt(i, "ID"));
  }
  for (int t = 1; t <= kTypes; ++t) {
    engine::Object* content = Content(t);
    for (std::int32_t id : m_ids[t - 1]) {
      UGoodData g;
      g.data = ShopMediator::ReadGood(std::to_string(id));
      m_goods[t - 1].push_back(g);
      if (!content) continue;
      if (engine::Object* row = engine::Resources::Instantiate(rowTemplate, content)) {
        row->SetName("good_" + std::to_string(id));
        if (!row->GetComponent<GoodModel>()) row->AddComponent<GoodModel>();
      }
    }
  }
}

void GoodScollManager::OnEnable() {
  Build();
  if (m_subscriptions.empty()) {
    m_subscriptions +=
        GlobalEventRegistry::Subscribe(EventName::PLAYERDATACHANGE, EventOwner(this), "Refresh", [this] { Refresh(); });
    m_subscriptions += GlobalEventRegistry::Subscribe(EventName::SCOLLCLICK, EventOwner(this), "Show",
                                                      [this](int type) { ShowCurrentScoll(type); });
  }
  // Changes of player data are not heard while the panel is disabled, so the pages are brought up
  // to date here.
  Refresh();
}

void GoodScollManager::OnDisable() {
  m_subscriptions.Clear();
}

void GoodScollManager::Refresh() {
  BuyManager& buy = BuyManager::GetInstance();
  for (int t = 1; t <= kTypes; ++t) {
    auto& goods = m_goods[t - 1];
    for (size_t i = 0; i < goods.size(); ++i) {
      // The keys are dealt out anew from the present positions, so owned and unowned goods each
      // keep their order. With the second of three goods owned, the keys are 0, 100001 and 2,
      // which puts it last. This holds while a page has no more goods than kOwnedSortOffset.
      goods[i].sortID = static_cast<std::int32_t>(i);
      if (buy.IsHavedByKindId(goods[i].data.kindsId)) goods[i].sortID += kOwnedSortOffset;
    }
    std::stable_sort(goods.begin(), goods.end(),
                     [](const UGoodData& a, const UGoodData& b) { return a.sortID < b.sortID; });
    engine::Object* content = Content(t);
    if (!content) continue;
    for (size_t i = 0; i < goods.size(); ++i) {
      engine::Object* row = content->FindChild("good_" + std::to_string(goods[i].data.goodId));
      GoodModel* model = row ? row->GetComponent<GoodModel>() : nullptr;
      if (!model) continue;
      row->SetSiblingIndex(static_cast<int>(i));
      model->m_sortId = goods[i].sortID;
      model->CreateGood(goods[i].data);
    }
  }
}

std::vector<GoodModel*> GoodScollManager::Rows(int type) const {
  std::vector<GoodModel*> rows;
  if (engine::Object* content = Content(type))
    for (engine::Object* row : content->children())
      if (auto* m = row->GetComponent<GoodModel>()) rows.push_back(m);
  return rows;
}

void GoodScollManager::ShowCurrentScoll(int type) {
  if (type < 1 || type > kTypes) return;
  m_current = type;
  for (int t = 1; t <= kTypes; ++t) Show(Page(t), t == type);
  // A page shown through CenterGood sends both codes too, and the finish of one step goes out
  // before the start of the next.
  GlobalEventRegistry::Send(EventText::GUIDE_FINISH, kTutorialPageShownCode);
  GlobalEventRegistry::Send(EventText::GUIDE_START, kTutorialPageCode);
}

void GoodScollManager::CenterGood(int index, EN_KindType kind) {
  ShowCurrentScoll(index);
  engine::Object* content = Content(index);
  if (!content) return;
  const std::vector<GoodModel*> rows = Rows(index);
  // The place in the shown order gives the offset: with a rowHeight of 150 the third row has i = 2
  // and moves the content to y = 300. A kind that is not on the page leaves the scroll position as
  // it was.
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i]->m_goodInfo.kindsId == kind) {
      if (auto* rect = content->GetComponent<engine::canvas::RectTransform>())
        rect->anchoredPosition.y = rowHeight * static_cast<float>(i);
      return;
    }
}

void GoodScollManager::Center(int index, EN_KindType kind) { CenterGood(index, kind); }

void RegisterOlderShopComponents() {
  engine::ComponentRegistry::Register<ShopManager>("ShopManager");
  engine::ComponentRegistry::Register<GoodModel>("GoodModel");
  engine::ComponentRegistry::Register<GoodScollManager>("GoodScollManager");
}
