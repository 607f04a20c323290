/*
 * Runs the item choice made before a battle, a board that sells one item for diamonds, and the
 * sensitivity buttons. ItemChooseManager draws a buff and fills in the prices in Start; a press
 * then goes through Buy to Charge, which pays and grants in one batch and makes an offer only when
 * the payment falls short. A bought buff is kept in the profile and also given to the player
 * already built. BuyItemTips::Show creates its board first and then sends it the item. The
 * sensitivity buttons work on the camera rig, or on the saved profile when there is none.
 */
#include "battle/canvas_items.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "battle/older_guide.h"
#include "combat/camera/camera_root_controller.h"
#include "combat/player/player_data.h"
#include "config/config_manager.h"
#include "config/function_switch.h"
#include "engine/canvas_find.h"
#include "engine/canvas_ui.h"
#include "engine/context.h"
#include "engine/live_instance.h"
#include "engine/object.h"
#include "engine/prefs_batch.h"
#include "engine/random.h"
#include "framework/audio/audio_music_manager.h"
#include "engine/logger.h"
#include "framework/data/game_define.h"
#include "framework/effects/effect_components.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "meta/add_object_manager.h"
#include "meta/buy_manager.h"
#include "meta/item_manager.h"
#include "meta/pop_buy_boards.h"
#include "meta/pop_ui_manager.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"

namespace {
using engine::canvas::At;
using engine::canvas::SetText;

using R = GlobalEventRegistry;
using Unit = GameDefine::EN_UnitType;
using Obj = GameDefine::EN_ObjectType;
using PopType = PopUiManager::EN_PopType;

constexpr std::int32_t kAirStrike = 901;


// Shop rows are looked up by board number and item-use rows by item or buff id, so the two kinds
// of number must not be mixed.
config::CSVReader& Shop() { return config::ConfigManager::GetCsvData("item_shop"); }
config::CSVReader& ItemUse() { return config::ConfigManager::GetCsvData("item_use"); }

// A missing cell reads as "-1", which Ids skips, so an absent list and an empty one give the same
// result.
std::string Cell(const config::CSVReader& t, std::int32_t row, const char* column) {
  return t.getById(std::to_string(row), column).value_or("-1");
}

// Splits a list at its bars and keeps the positive whole numbers in order: "3|-1|x|7" gives 3 and
// 7. Duplicates stay, so an id listed twice has two places in DrawBuff's draw.
std::vector<std::int32_t> Ids(const std::string& list) {
  std::vector<std::int32_t> out;
  for (size_t at = 0; at <= list.size();) {
    // With no bar left, find returns npos, which min turns into the list's end. The next start is
    // then one past the end and stops the loop.
    const size_t bar = std::min(list.find('|', at), list.size());
    const std::string part = list.substr(at, bar - at);
    if (!part.empty() && part != "-1") {
      char* end = nullptr;
      const long v = std::strtol(part.c_str(), &end, 10);
      // The end check refuses text after the digits, so "12a" is dropped whole instead of read as
      // 12.
      if (end && *end == '\0' && v > 0) out.push_back(static_cast<std::int32_t>(v));
    }
    at = bar + 1;
  }
  return out;
}

}  // namespace

// ---- ItemData ---------------------------------------------------------------------------

ItemData ItemData::FromItemUse(std::int32_t id) {
  ItemData d;
  const config::CSVReader& t = ItemUse();
  const std::string row = std::to_string(id);
  // The row has to repeat its own id; otherwise the caller gets a default ItemData, not a
  // half-filled one.
  if (t.getIntById(row, "item_ID") != id) return d;
  d.m_ID = id;
  d.m_Type = t.getIntById(row, "item_type");
  d.m_Num = t.getIntById(row, "item_nub");
  d.m_Name = Cell(t, id, "item_name");
  d.m_Des = Cell(t, id, "item_describe");
  d.m_Price = t.getFloatById(row, "item_price");
  d.m_Image = Cell(t, id, "items_pic");
  d.m_PriceType = static_cast<std::int32_t>(Unit::UnitDiamond);
  return d;
}

// ---- TapButton --------------------------------------------------------------------------

void TapButton::OnPointerClick(const engine::PointerEvent&) {
  if (auto* button = GetComponent<engine::canvas::Button>()) button->Click();
}

// ---- ItemChooseManager ------------------------------------------------------------------

ItemChooseManager* ItemChooseManager::Live() { return engine::LiveInstance<ItemChooseManager>::Get(); }

engine::Object* ItemChooseManager::Board(int board) const {
  return object()->FindDescendant("itemChooseBoard_" + std::to_string(board));
}

void ItemChooseManager::Awake() {
  engine::LiveInstance<ItemChooseManager>::Set(this);
  engine::Handle<ItemChooseManager> self(this);
  // The callback sits in a shared instance that can outlast this manager, so it holds a handle and
  // not a raw pointer. It must be in place before Start plays the burst.
  BufferEffect::Instance().ShowBuffInterface = [self](engine::Object*) {
    if (ItemChooseManager* m = self.get()) m->showBuffInterface();
  };
  for (int n = 1; n <= kBoards; ++n)
    if (auto* buy = At<engine::canvas::Button>(Board(n), "buy")) buy->AddListener([self, n] {
        if (ItemChooseManager* m = self.get()) m->Buy(n);
      });
  if (engine::Object* start = object()->FindDescendant("itemBattleButton"))
    if (auto* button = start->GetComponent<engine::canvas::Button>()) button->AddListener(this, &ItemChooseManager::EnterBattle);
}

void ItemChooseManager::Start() {
  for (int n = 1; n <= kBoards; ++n)
    if (engine::Object* shade = Board(n) ? Board(n)->FindChild("greyShader") : nullptr) {
      // The shade is also the lock itself: Locked reads whether it is active, so Buy refuses a
      // board that is shaded here.
      shade->SetActive(LockedByTutorial(n));
      SetText(shade, "lockText", Cell(Shop(), n, "unlock_word"));
    }
  if (engine::Object* buff = Board(kBuffBoard) ? Board(kBuffBoard)->FindChild("buffInfo") : nullptr) buff->SetActive(false);
  // The draw has to come before the burst, because showBuffInterface opens no panel while m_buffId
  // is unset.
  DrawBuff();
  RefreshPrice();
  R::Send(EventText::GUIDE_START, 35);
  // The draw shows after its burst; without the effect at once.
  engine::Object* board = Board(kBuffBoard);
  if (auto* burst = board ? board->GetComponentInChildren<BufferEffect>(true) : nullptr) burst->PlayBuffEffect();
  else showBuffInterface();
}

void ItemChooseManager::OnDestroy() {
  if (!engine::Context::HasCurrent()) return;
  if (engine::LiveInstance<ItemChooseManager>::Clear(this)) {
    BufferEffect::Instance().ShowBuffInterface = nullptr;
  }
}

// A board stays locked while the guide table has a row with its code and an ID above the current
// step: with that row at 25, step 24 is locked and step 25 is open. With the tutorial switched off
// nothing is locked. kUnlockCodes needs an entry for each board.
bool ItemChooseManager::LockedByTutorial(int board) {
  if (board < 1 || board > kBoards || !config::FunctionSwitch::Instance().m_isGuide) return false;
  const std::int32_t code = kUnlockCodes[static_cast<size_t>(board - 1)];
  const std::int32_t step = battle::GuideManager::Instance().GetCurrentID();
  const config::CSVReader& guide = config::ConfigManager::GetCsvData("guide");
  for (int i = 0; i < guide.num(); ++i)
    if (guide.getInt(i, "start_UI") == code && guide.getInt(i, "ID") > step) return true;
  return false;
}

bool ItemChooseManager::Locked(int board) const {
  engine::Object* b = Board(board);
  engine::Object* shade = b ? b->FindChild("greyShader") : nullptr;
  return shade && shade->activeSelf();
}

// Writes the value as a whole percentage in place of each D%: 0.15 turns "D% damage" into "15%
// damage". The search goes on after the inserted text, so that text is not scanned again.
std::string ItemChooseManager::BuffText(const std::string& text, float value) {
  const std::string percent = std::to_string(static_cast<int>(std::lround(value * 100))) + "%";
  std::string out = text;
  for (size_t at = out.find("D%"); at != std::string::npos; at = out.find("D%", at + percent.size()))
    out.replace(at, 2, percent);
  return out;
}

void ItemChooseManager::RefreshPrice() {
  for (int n = 1; n <= kBoards; ++n) {
    engine::Object* board = Board(n);
    if (!board) continue;
    const auto unit = static_cast<Unit>(Shop().getIntById(std::to_string(n), "out_unit"));
    const float price = Shop().getFloatById(std::to_string(n), "out_price");
    // Pay uses ChargeOf as well, so the sum shown and the sum taken come from the same
    // calculation. A price of 0 or less shows a dash, and Pay refuses it.
    SetText(board, "itemPrice", price > 0 ? std::to_string(BuyManager::ChargeOf(unit, price)) : "-");
    SetText(board, "itemName", Cell(Shop(), n, "item_name"));
    SetText(board, "itemDescribe", Cell(Shop(), n, "item_describe"));
    if (n == kBuffBoard) continue;
    const std::int32_t item = Shop().getIntById(std::to_string(n), "item_ID");
    SetText(board, "itemCount", std::to_string(item > 0 ? std::max(0, ItemManager::instance().getItemNumById(item)) : 0));
  }
}

// The tutorial step's buff comes first, and the shop's list is used only when the step names none.
// If that list is empty too, m_buffId stays -1, which showBuffInterface and BuyBuff both take as
// no buff.
void ItemChooseManager::DrawBuff() {
  m_buffId = -1;
  m_buffValue = 0;
  // A tutorial step may name the buff it teaches.
  if (config::FunctionSwitch::Instance().m_isGuide) {
    battle::GuideManager& guide = battle::GuideManager::Instance();
    const std::int32_t taught = guide.IntCell(guide.GetCurrentID(), "BUFF");
    if (taught > 0) m_buffId = taught;
  }
  if (m_buffId <= 0) {
    const std::vector<std::int32_t> buffs = Ids(Cell(Shop(), kBuffBoard, "BUFF"));
    if (buffs.empty()) return;
    m_buffId = buffs[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(buffs.size())))];
  }
  const std::string row = std::to_string(m_buffId);
  const float low = ItemUse().getFloatById(row, "item_damage_lower");
  const float high = ItemUse().getFloatById(row, "item_damage_upper");
  // Bounds of 0.1 and 0.2 give a random value in that range; when the upper bound is not above the
  // lower, the lower one is used as it is.
  m_buffValue = high > low ? engine::Random::Range(low, high) : low;
}

void ItemChooseManager::showBuffInterface() {
  // Sent before the checks, so the guide code goes out even when there is no buff or no panel to
  // show.
  R::Send(EventText::GUIDE_START, 10);
  engine::Object* board = Board(kBuffBoard);
  engine::Object* info = board ? board->FindChild("buffInfo") : nullptr;
  if (!info || m_buffId <= 0) return;
  info->SetActive(true);
  SetText(info, "buffName", Cell(ItemUse(), m_buffId, "item_name"));
  // BuyBuff later hands over this same value, so it must not be drawn again between showing and
  // buying.
  SetText(info, "buffDescribe", BuffText(Cell(ItemUse(), m_buffId, "item_describe"), m_buffValue));
}

// Takes the money for one shop row. NoPrice stands for a lot that cannot be sold, Short for too
// small a balance or a refused change; only Short leads Charge to make an offer.
ItemChooseManager::Payment ItemChooseManager::Pay(int row) {
  const auto unit = static_cast<Unit>(Shop().getIntById(std::to_string(row), "out_unit"));
  const float price = Shop().getFloatById(std::to_string(row), "out_price");
  // Testing for not greater than 0 refuses a NaN price as well.
  if (!(price > 0) || (unit != Unit::UnitDiamond && unit != Unit::UnitGold)) {
    LogSystem::Logger::LogWarning("item choice: lot " + std::to_string(row) + " has no diamond or gold price");
    return Payment::NoPrice;
  }
  PlayerDataManager& profile = PlayerDataManager::GetInstance();
  const std::int32_t charge = BuyManager::ChargeOf(unit, price);
  if (unit == Unit::UnitDiamond)
    return profile.Diamonds() >= charge && profile.DiamondsChange(-charge) ? Payment::Paid : Payment::Short;
  return profile.GoldMoney() >= charge && profile.MoneyChange(-charge) ? Payment::Paid : Payment::Short;
}

void ItemChooseManager::OfferFor(int row) {
  const auto unit = static_cast<Unit>(Shop().getIntById(std::to_string(row), "out_unit"));
  const float price = Shop().getFloatById(std::to_string(row), "out_price");
  if (unit == Unit::UnitDiamond)
    PopUiManager::GetInstance().ShowDiamondGift(static_cast<float>(BuyManager::ChargeOf(unit, price)));
  else
    PopUiManager::GetInstance().ShowPopUI(PopType::e_ABigGold, true);
}

// Nothing is granted unless the payment went through. A null grant is allowed, for a caller such
// as BuyBuff that hands over its goods afterwards.
bool ItemChooseManager::Charge(int row, const std::function<void()>& grant) {
  Payment paid = Payment::NoPrice;
  {
    // The charge and the lot are stored together.
    engine::PrefsBatch batch;
    paid = Pay(row);
    if (paid == Payment::Paid && grant) grant();
  }
  // The offer waits until the batch has closed, so its popup opens outside the batch.
  if (paid == Payment::Short) OfferFor(row);
  return paid == Payment::Paid;
}

bool ItemChooseManager::Buy(int board) {
  AudioMusicManager::PlayEffectByID("UI_button");
  if (board < 1 || board > kBoards || Locked(board)) return false;
  if (board == kBuffBoard) return BuyBuff();
  const std::string row = std::to_string(board);
  const std::int32_t item = Shop().getIntById(row, "item_ID");
  const std::int32_t count = Shop().getIntById(row, "item_number");
  // Checked before Charge, so that no money is taken for a lot with nothing to give.
  if (item <= 0 || count <= 0) {
    LogSystem::Logger::LogWarning("item choice: lot " + row + " has no item");
    return false;
  }
  if (!Charge(board, [item, count] { AddObjectManager::Instance().AddObjectByObjectInfo({Obj::ObjectItem, item, count}); }))
    return false;
  // The balance and the owned count have changed, so listeners are told and the boards redrawn
  // before the guide code goes out: 42 for board 1, 43 for board 2.
  R::Send(EventName::PLAYERDATACHANGE);
  RefreshPrice();
  R::Send(EventText::GUIDE_FINISH, 41 + board);
  return true;
}

bool ItemChooseManager::BuyBuff() {
  PlayerDataManager& profile = PlayerDataManager::GetInstance();
  // One buff a battle: a second one would stack on the first.
  if (m_buffId <= 0 || profile.m_battlebuffID != 0) return false;
  if (!Charge(kBuffBoard, nullptr)) return false;
  // A non-zero id here makes the next BuyBuff return false, so it is set only after the charge
  // went through.
  profile.m_battlebuffID = m_buffId;
  profile.m_battlebuffValue = m_buffValue;
  // The battle's player was built before the choice: it takes the buff now.
  if (engine::Handle<PlayerData> player = R::Ask(EventName::GETPLAYERDATA); PlayerData* p = player.get())
    p->AddBattlebuff(m_buffId, m_buffValue);
  if (engine::Object* buy = Board(kBuffBoard) ? Board(kBuffBoard)->FindChild("buy") : nullptr)
    if (auto* button = buy->GetComponent<engine::canvas::Button>()) button->interactable = false;
  R::Send(EventText::GUIDE_FINISH, 11);
  return true;
}

void ItemChooseManager::EnterBattle() {
  AudioMusicManager::PlayEffectByID("UI_button");
  object()->SetActive(false);
  R::Send(EventText::GUIDE_FINISH, 5);
}

// ---- BuyItemTips ------------------------------------------------------------------------

engine::Object* BuyItemTips::Show(const ItemData& item) {
  PopUiManager& pops = PopUiManager::GetInstance();
  pops.m_isPause = true;
  engine::Object* board = pops.CreatePopUI(kTemplate, EN_KindType::e_Null);
  pops.m_isPause = false;
  // The send must follow the creation, since the board subscribes in Awake to events aimed at its
  // own object.
  if (board) R::SendTarget(EventTarget(board), EventText::CreateBuyTips, item);
  return board;
}

void BuyItemTips::Awake() {
  PopBuyBoard::Awake();
  PlayerDataManager& profile = PlayerDataManager::GetInstance();
  // The flag is kept as it was found, so a board opened while it is already set does not clear it
  // on closing.
  m_oldFlag = profile.IsPopBuyUI();
  m_flagTaken = true;
  if (!m_oldFlag) profile.SetIsPopBuyUI(true);
  m_subscriptions +=
      R::SubscribeTarget(EventTarget(object()), EventText::CreateBuyTips, EventOwner(this), MethodTag("CreateBuyTips"),
                         [this](const ItemData& item) { CreateBuyTips(item); });
}

void BuyItemTips::OnDestroy() {
  if (!engine::Context::HasCurrent()) return;
  // Restores only what Awake took, and only once; a board destroyed before Awake leaves the flag
  // alone.
  if (!m_flagTaken) return;
  m_flagTaken = false;
  PlayerDataManager& profile = PlayerDataManager::GetInstance();
  if (profile.IsPopBuyUI() != m_oldFlag) profile.SetIsPopBuyUI(m_oldFlag);
}

std::int32_t BuyItemTips::price() const {
  return m_item.m_Price > 0 ? BuyManager::ChargeOf(static_cast<Unit>(m_item.m_PriceType), m_item.m_Price) : -1;
}

void BuyItemTips::CreateBuyTips(const ItemData& item) {
  m_item = item;
  SetText("CurUi/NameText", item.m_Name);
  SetText("CurUi/DesText", item.m_Des);
  SetText("CurUi/CountText", "X" + std::to_string(item.m_Num));
  SetText("CurUi/PriceText", std::to_string(price()));
  SetText("CurUi/OwnedText", std::to_string(std::max(0, ItemManager::instance().getItemNumById(item.m_ID))));
  if (auto* image = At<engine::canvas::Image>(object(), "CurUi/ItemImage")) image->sprite = item.m_Image;
}

bool BuyItemTips::Purchase() {
  const std::int32_t charge = price();
  if (m_item.m_ID <= 0 || m_item.m_Num <= 0 || charge < 0 ||
      m_item.m_PriceType != static_cast<std::int32_t>(Unit::UnitDiamond)) {
    LogSystem::Logger::LogWarning("item purchase board: no diamond lot to sell");
    return false;
  }
  // Read before the purchase, which lowers the balance: with 100 diamonds and a charge of 60, the
  // 40 left would look too few afterwards.
  const bool affordable = PlayerDataManager::GetInstance().Diamonds() >= charge;
  if (!BuyItemForDiamonds(charge, m_item.m_ID, m_item.m_Num)) return false;
  // The air-strike button adds a lot on BUYITEMS; other items must not reach it.
  if (affordable && m_item.m_ID == kAirStrike) R::Send(EventName::BUYITEMS);
  return true;
}

// ---- PauseSliderManager -----------------------------------------------------------------

namespace {
// Looked up by name on each call, so the callers follow a rig that appears or goes; on null they
// fall back to the profile's value.
CameraRootController* Rig() {
  engine::Object* rig = engine::Object::FindByName("CameraRoot");
  return rig ? rig->GetComponent<CameraRootController>() : nullptr;
}
}  // namespace

void PauseSliderManager::Awake() {
  engine::Handle<PauseSliderManager> self(this);
  // One handler serves both buttons, with the sign of the step telling them apart. The init
  // capture is there because a structured binding cannot be captured by its plain name before
  // C++20.
  for (const auto& [name, delta] : {std::pair{"sensitivityDown", -kStep}, std::pair{"sensitivityUp", kStep}})
    if (auto* button = At<engine::canvas::Button>(object(), name)) button->AddListener([self, delta = delta] {
        if (PauseSliderManager* m = self.get()) m->Change(delta);
      });
}

void PauseSliderManager::OnEnable() { Show(Speed()); }

float PauseSliderManager::Speed() const {
  if (const CameraRootController* rig = Rig()) return rig->CameraMoveSpeed();
  return static_cast<float>(PlayerDataManager::GetInstance().P_playerinfo.m_TouchSen);
}

void PauseSliderManager::Change(float delta) {
  AudioMusicManager::PlayEffectByID("UI_button");
  // Starts from the current speed, not from the slider's position, and is then held to the
  // slider's range: 10.5 on a slider ending at 10 becomes 10.
  float value = Speed() + delta;
  if (const auto* slider = At<engine::canvas::Slider>(object(), "sensitivitySlider"))
    value = std::clamp(value, slider->minValue, slider->maxValue);
  SetSpeed(value);
  Show(value);
}

void PauseSliderManager::SetSpeed(float value) {
  if (CameraRootController* rig = Rig()) {
    rig->CameraMoveSpeed(value);
    return;
  }
  // Outside a battle the profile keeps it, as the settings screen does.
  PlayerDataManager& profile = PlayerDataManager::GetInstance();
  // The profile holds a whole number, so the fraction is cut: 7.9 is stored as 7.
  profile.P_playerinfo.m_TouchSen = static_cast<std::int32_t>(value);
  SaveManager::Instance().SavePlayerInfo(profile.P_playerinfo);
}

void PauseSliderManager::Show(float value) {
  if (auto* slider = At<engine::canvas::Slider>(object(), "sensitivitySlider")) slider->SetValue(value);
  SetText(object(), "sensitivityValue", std::to_string(static_cast<int>(value)));
}

// Has no first-call guard of its own. RegisterCanvasBattleComponents calls it from behind its
// guard, so a direct call as well would register these names twice.
void RegisterCanvasItemComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<TapButton>("TapButton");
  ComponentRegistry::Register<ItemChooseManager>("ItemChooseManager");
  ComponentRegistry::Register<BuyItemTips>("BuyItemTips");
  ComponentRegistry::Register<PauseSliderManager>("PauseSliderManager");
}
