/*
 * Sells single lots straight from their own pop-up boards. A board's Awake wires the buttons, then
 * reads what it sells and shows it; a buy click goes through PopBuyBoard::Buy, which asks the
 * board's Purchase and removes the board when the answer is true. True covers both a sale and a
 * switch to the offer for missing currency, while false leaves the board open for another try. The
 * latch m_sold is set by Buy and Close alike, so a later click in the same frame buys nothing.
 * Clip and air-strike lots are charged and granted here; goods and revives go through BuyManager.
 */
#include "meta/pop_buy_boards.h"

#include "config/config_manager.h"
#include "config/row_binding.h"
#include "engine/canvas_find.h"
#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/prefs_batch.h"
#include "framework/audio/audio_music_manager.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "meta/add_object_manager.h"
#include "meta/buy_energy_board.h"
#include "meta/pop_ui_manager.h"
#include "meta/reward_icons.h"
#include "profile/player_data_manager.h"
#include "profile/pref_keys.h"

namespace {
using engine::canvas::At;

using T = meta::PresentBoards::EN_PopType;
using Unit = GameDefine::EN_UnitType;
using Obj = GameDefine::EN_ObjectType;

// The price is read as a float and cut to whole gold later, by the same cast for the label and for
// the charge, so the two agree: 9.9 is shown as 9 and costs 9.
constexpr auto kClipRow = config::Bind<BulletClipBuyBoard::Clip>(
    config::Int(&BulletClipBuyBoard::Clip::id, "item_ID"), config::Int(&BulletClipBuyBoard::Clip::weapon, "wpn_ID"),
    config::Int(&BulletClipBuyBoard::Clip::number, "item_number"),
    config::Float(&BulletClipBuyBoard::Clip::price, "item_price"),
    config::Text(&BulletClipBuyBoard::Clip::name, "item_name"));

// The zero defaults stand for no lot: the air-strike board turns a price of 0 into -1 and refuses
// to sell a count of 0.
struct ItemLot {
  std::int32_t count = 0;
  float price = 0;
};
constexpr auto kItemLotRow =
    config::Bind<ItemLot>(config::Int(&ItemLot::count, "item_nub"), config::Float(&ItemLot::price, "item_price"));

// Weapon in slot 0, or 0 when that slot is empty.
std::int32_t MainGun() {
  const auto& slot = PlayerDataManager::GetInstance().m_weaponData[0];
  return slot ? slot->LoadoutWeaponId() : 0;
}

// Both callers hold an open PrefsBatch here, which is what ties the granted items to the charge
// made just before.
void Grant(Obj type, std::int32_t id, std::int32_t count) {
  AddObjectManager::Instance().AddObjectByObjectInfo(GameDefine::ObjectInfo{type, id, count});
}

}  // namespace

bool BuyItemForDiamonds(std::int32_t price, std::int32_t item, std::int32_t count) {
  PlayerDataManager& profile = PlayerDataManager::GetInstance();
  // A balance equal to the price is enough. The offer is sized by the whole price, not by the
  // missing part: with 600 diamonds and a price of 700 it is chosen for 700, which is above the
  // 660 limit.
  if (profile.Diamonds() < price) {
    PopUiManager::GetInstance().ShowDiamondGift(static_cast<float>(price));
    return true;
  }
  {
    // The inner scope ends the batch before PLAYERDATACHANGE goes out, so listeners run after the
    // charge and the grant are complete. A refused charge returns before Grant, so nothing is
    // given for free.
    engine::PrefsBatch batch;
    if (!profile.DiamondsChange(-price)) return false;
    Grant(Obj::ObjectItem, item, count);
  }
  GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
  return true;
}

// ---------------------------------------------------------------- AwardItem

std::string RewardBoardName(const GameDefine::ObjectInfo& info) {
  return IconManager::GetBoardNameByTypeAndId(static_cast<std::int32_t>(info.objectType), info.objectId);
}

// Each child is optional, and a cell without one still shows the rest. The frame and the number
// are switched on here because a template may have them hidden; the icon's active state is left
// alone. An objectNum of 3 reads "X3".
void AwardItem::UpdateUI(const GameDefine::ObjectInfo& info) {
  if (engine::Object* board = object()->Find("board")) {
    board->SetActive(true);
    if (auto* image = board->GetComponent<engine::canvas::Image>()) image->sprite = RewardBoardName(info);
  }
  if (auto* icon = At<engine::canvas::Image>(object(), "iconImage")) icon->sprite = meta::RewardIconName(info);
  if (engine::Object* num = object()->Find("numText")) {
    num->SetActive(true);
    if (auto* text = num->GetComponent<engine::canvas::Text>()) text->text = "X" + std::to_string(info.objectNum);
  }
}

// ---------------------------------------------------------------- PopBuyBoard

void PopBuyBoard::Reflect(engine::Fields& f) {
  f.Field("closeButton", closeButton);
  f.Field("buyButton", buyButton);
}

// Derived boards call this first, then fill their texts. A button path that finds nothing just
// leaves that action without a listener.
void PopBuyBoard::Awake() {
  if (auto* b = At<engine::canvas::Button>(object(), closeButton)) b->AddListener(this, &PopBuyBoard::Close);
  if (auto* b = At<engine::canvas::Button>(object(), buyButton)) b->AddListener(this, &PopBuyBoard::Buy);
}

// The component may sit below the object that carries PopBoard, and that object is the one to
// remove, since it records the pause. Without a PopBoard above, the climb ends at the topmost
// parent.
engine::Object* PopBuyBoard::Root() const {
  engine::Object* o = object();
  while (o && !o->GetComponent<PopBoard>() && o->parent()) o = o->parent();
  return o;
}

void PopBuyBoard::SetText(std::string_view path, const std::string& text) {
  engine::canvas::SetText(object(), path, text);
}

void PopBuyBoard::Buy() {
  AudioMusicManager::PlayEffectByID("UI_button");
  // The board goes at the end of the frame: a second click before then must
  // not buy again.
  if (m_sold) return;
  // A false answer leaves m_sold unset, so the player can press the button again.
  if (!Purchase()) return;
  m_sold = true;
  PopUiManager::GetInstance().RemovePopUI(Root());
}

void PopBuyBoard::Close() {
  AudioMusicManager::PlayEffectByID("UI_button");
  // Closing also sets the latch, so a buy click later in the same frame is ignored. sold() is
  // therefore true after a plain close as well.
  m_sold = true;
  PopUiManager::GetInstance().RemovePopUI(Root());
}

// ---------------------------------------------------------------- the clip board

BulletClipBuyBoard::Clip BulletClipBuyBoard::ClipOfWeapon(std::int32_t weaponId) {
  const config::CSVReader& table = config::ConfigManager::GetCsvData("item_special_bullet");
  for (int i = 0; i < table.num(); ++i) {
    // A fresh Clip for each row keeps values of an earlier row from showing through. The first row
    // with the right weapon and a positive id wins, because id 0 is the answer for no clip.
    Clip clip;
    kClipRow.ReadAt(table, i, clip);
    if (clip.weapon == weaponId && clip.id > 0) return clip;
  }
  return {};
}

void BulletClipBuyBoard::Awake() {
  PopBuyBoard::Awake();
  // The clip is fixed when the board opens, so a later change of the main gun alters neither the
  // texts nor what is sold.
  m_clip = ClipOfWeapon(MainGun());
  SetText("CurUi/NameText", m_clip.name);
  SetText("CurUi/CountText", "X" + std::to_string(m_clip.number));
  SetText("CurUi/PriceText", std::to_string(static_cast<std::int32_t>(m_clip.price)));
}

bool BulletClipBuyBoard::Purchase() {
  // Rejects the empty clip and also a row with no rounds, which would otherwise take gold and
  // grant nothing.
  if (m_clip.id <= 0 || m_clip.number <= 0) {
    LogSystem::Logger::LogWarning("clip board: the main gun has no special clip");
    return false;
  }
  PlayerDataManager& profile = PlayerDataManager::GetInstance();
  const auto price = static_cast<std::int32_t>(m_clip.price);
  if (profile.GoldMoney() < price) {
    // The gold offer takes its own pause here, before Buy removes this board and gives back the
    // one it may hold, so game time does not run in between.
    PopUiManager::GetInstance().ShowPopUI(T::e_ABigGold, true);
    return true;
  }
  {
    // The charge and the lot are stored together.
    engine::PrefsBatch batch;
    if (!profile.MoneyChange(-price)) return false;
    Grant(Obj::ObjectItem, m_clip.id, m_clip.number);
  }
  GlobalEventRegistry::Send(EventName::BUYSPECIALBULLET);
  return true;
}

// ---------------------------------------------------------------- the air-strike board

void AvatarBombBuyBoard::Awake() {
  PopBuyBoard::Awake();
  ItemLot lot;
  kItemLotRow.Read(config::ConfigManager::GetCsvData("item_use"), std::to_string(kItem), lot);
  m_count = lot.count;
  // -1 marks a lot without a usable price. It cannot be mistaken for a real charge, and Purchase
  // refuses any negative price.
  m_price = lot.price > 0 ? BuyManager::ChargeOf(Unit::UnitDiamond, lot.price) : -1;
  SetText("CurUi/CountText", "X" + std::to_string(m_count));
  SetText("CurUi/PriceText", std::to_string(m_price));
}

bool AvatarBombBuyBoard::Purchase() {
  if (m_price < 0 || m_count <= 0) {
    LogSystem::Logger::LogWarning("air-strike board: no price or count for item 901");
    return false;
  }
  return BuyItemForDiamonds(m_price, kItem, m_count);
}

// ---------------------------------------------------------------- the goods boards

void GoodsBuyBoard::Reflect(engine::Fields& f) {
  PopBuyBoard::Reflect(f);
  // The kind has to be set before Awake, which looks up the goods row for the texts; Purchase
  // looks it up again.
  f.Field("kind", kind);
}

void GoodsBuyBoard::Awake() {
  PopBuyBoard::Awake();
  const BuyManager::KindsInfo info = BuyManager::GetKindsById(static_cast<EN_KindType>(kind));
  SetText("CurUi/TitleText", info.decribe);
  SetText("CurUi/DesText", info.goodDes);
  SetText("CurUi/PriceText", std::to_string(BuyManager::ChargeOf(info.goodUnit, info.goodPrice)));
}

bool GoodsBuyBoard::Purchase() {
  BuyManager& buy = BuyManager::GetInstance();
  const auto k = static_cast<EN_KindType>(kind);
  const BuyManager::KindsInfo info = BuyManager::GetKindsById(k);
  if (info.kindId == EN_KindType::e_Null) {
    LogSystem::Logger::LogWarning("goods board: no goods row " + std::to_string(kind));
    return false;
  }
  switch (info.goodUnit) {
    // The board closes or stays according to what ShopBuy answers, with no shortage offer on this
    // route.
    case Unit::UnitRMB: return buy.ShopBuy(k);
    case Unit::UnitDiamond:
    case Unit::UnitGold: {
      // The ceiling board answers a content that would pass the limit; the
      // offer stays open.
      if (buy.IsOutUpLine(k)) return false;
      // A refusal is handled as a shortage in the row's own unit. ShopBuy is given the list price,
      // while the diamond offer is sized by ChargeOf, the amount shown on the board.
      if (buy.ShopBuy(k, info.goodUnit, info.goodPrice)) {
        GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
      } else if (info.goodUnit == Unit::UnitDiamond) {
        PopUiManager::GetInstance().ShowDiamondGift(
            static_cast<float>(BuyManager::ChargeOf(info.goodUnit, info.goodPrice)));
      } else {
        PopUiManager::GetInstance().ShowPopUI(T::e_ABigGold, true);
      }
      return true;
    }
    // Any other unit buys nothing and leaves the board open.
    default: return false;
  }
}

// ---------------------------------------------------------------- the revive board

void ReBornPresent::Awake() {
  PopBuyBoard::Awake();
  // Read once per board: the notice and kind() both follow m_first, so the text on screen and the
  // kind sold stay in step even if the stored value changes meanwhile.
  m_first = engine::Prefs::GetInt(prefkeys::kGameFirstReBorn, 0) == 0;
  SetText("CurUi/TextIntro", m_first ? kFirstNotice : kNotice);
}

bool ReBornPresent::Purchase() {
  PlayerDataManager::GetInstance().m_IsGameOver = false;
  return BuyManager::GetInstance().ShopBuy(kind());
}

// RegisterPopUpComponents calls this, so that one call covers these boards too. UIBuyEnergy is
// declared in buy_energy_board.h but registered here with them.
void RegisterPopBuyBoards() {
  engine::ComponentRegistry::Register<AwardItem>("AwardItem");
  engine::ComponentRegistry::Register<BulletClipBuyBoard>("BulletClipBuyBoard");
  engine::ComponentRegistry::Register<AvatarBombBuyBoard>("AvatarBombBuyBoard");
  engine::ComponentRegistry::Register<GoodsBuyBoard>("GoodsBuyBoard");
  engine::ComponentRegistry::Register<ReBornPresent>("ReBornPresent");
  engine::ComponentRegistry::Register<UIBuyEnergy>("UIBuyEnergy");
}
