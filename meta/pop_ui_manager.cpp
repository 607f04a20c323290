/*
 * Builds pop-up boards from templates, tracks the pause each one holds, and decides which offer to
 * show. A request enters by type through ShowPopUI or ShowPresentPopUI, or by kind from
 * PushManager, and ends in CreatePopUI, which marks the root with PopBoard and fills a
 * PresentModel if there is one. The pause wish travels in the member m_isPause, so callers set it
 * just before building and clear it after. Boards normally leave through RemovePopUI, which gives
 * the pause back before destroying the object. PushManager keeps a configuration of modes and
 * levels and offers the first kind the player does not own.
 */
#include "meta/pop_ui_manager.h"

#include <sstream>

#include "combat/services/battle_services.h"
#include "config/config_manager.h"
#include "config/row_binding.h"
#include "engine/canvas_find.h"
#include "engine/canvas_ui.h"
#include "engine/context.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "framework/audio/audio_music_manager.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/pause_game_manager.h"
#include "meta/energy_mgr.h"
#include "meta/online_ui.h"
#include "meta/pop_buy_boards.h"
#include "profile/hero_data.h"
#include "profile/player_data_manager.h"

namespace {
using engine::canvas::ButtonAt;
using engine::canvas::SetText;

using K = EN_KindType;
using T = meta::PresentBoards::EN_PopType;

constexpr const char* kPresentModel = "common/PresentModel";
constexpr const char* kAwardItem = "common/awardItem";
constexpr const char* kDialogText = "CurUi/PanelBg/shopSuccess/buySuccessText";

// The boards that are a template of their own, by type.
const char* BoardOf(T type) {
  switch (type) {
    case T::e_LevelUp: return "common/PlayerLvUpUi";
    case T::e_ReBorn: return "common/ReBornPresent";
    case T::e_SuccessBuyBoard: return "common/SuccessBuyBoard";
    case T::e_FailBuyBoard: return "common/FailBuyBoard";
    case T::e_BuybulletBoard: return "common/BulletclipBuyBoard";
    // Two types share this template.
    case T::e_BuyAvatarBombBoard:
    case T::e_BuyCommomBoard: return "common/AvatarBombBuyBoard";
    case T::e_NetError: return "common/NetErrorBoard";
    case T::e_FirstBuyDiamond: return "common/FirstBuyDiamond";
    // Null tells ShowPopUI that the type has no board of its own and belongs to the offer
    // dispatch.
    default: return nullptr;
  }
}

// The offer types that show their kind whatever is owned.
K OfferOf(T type) {
  switch (type) {
    case T::e_Item: return K::e_ItemPre;
    case T::e_Antitank: return K::e_AntitankPre;
    case T::e_AntitankProfesser: return K::e_AntitankeProfesser;
    case T::e_Rocket: return K::e_rocketPre;
    case T::e_RocketProfesser: return K::e_RocketProfesser;
    case T::e_ABigGold: return K::e_BigGOld;
    case T::e_ABigDiamond: return K::e_BigDiamond;
    case T::e_XunZhang: return K::e_XunZhang;
    case T::e_ZhiZunXunZhang: return K::e_ZhiZunXunZhang;
    case T::e_TooBigDiamond: return K::e_BigBigDiamond;
    case T::e_VeryBigDiamond: return K::e_VeryBigDiamond;
    case T::e_CheapGift: return K::e_CheapGift;
    case T::e_CureBag: return K::e_CureBag;
    case T::e_SmallMedal: return K::e_SmallMedal;
    case T::e_EliteGift: return K::e_ELITE;
    // e_Null means the type is not in this table, and ShowPresentPopUI then tries the next one. A
    // new type must be listed in one table only, since the first match wins.
    default: return K::e_Null;
  }
}

// The offer types shown only while their kind is not owned.
K UnownedOfferOf(T type) {
  switch (type) {
    case T::e_NewBie: return K::e_NewBiePre;
    case T::e_TJGod: return K::e_TJPre;
    case T::e_JJGod: return K::e_JJPre;
    case T::e_BestGod: return K::e_BestPre;
    case T::e_Vip: return K::e_VIPPre;
    default: return K::e_Null;
  }
}

bool Owned(K kind) { return BuyManager::GetInstance().IsHavedByKindId(kind); }


struct RenewRow {
  std::int32_t renew = 0;
};
constexpr auto kRenewRow = config::Bind<RenewRow>(config::Int(&RenewRow::renew, "renew_max"));

// Only the first row counts. A negative value is taken as 0, so it cannot lower the energy shown
// on the level-up board.
std::int32_t RenewMax() {
  RenewRow row;
  kRenewRow.ReadAt(config::ConfigManager::GetCsvData("physical_strength_renew"), 0, row);
  return row.renew < 0 ? 0 : row.renew;
}

// The board root a component sits under: the object the manager built.
engine::Object* BoardRoot(const engine::Component* c) {
  // CreatePopUI puts a PopBoard on each root it returns, so the climb normally stops there. Under
  // an object built some other way it ends at the topmost parent, and that is what RemovePopUI
  // would destroy.
  engine::Object* o = c->object();
  while (o && !o->GetComponent<PopBoard>() && o->parent()) o = o->parent();
  return o;
}

}  // namespace

// ---------------------------------------------------------------- PopUiManager

PopUiManager& PopUiManager::GetInstance() { return engine::Slot<PopUiManager>(); }

// The first read takes the profile's level of that moment, so it has to happen before the level
// rises for the old value to be known: first read after going from 4 to 5, it answers 5.
std::int32_t PopUiManager::exeLv() {
  if (!m_exeLvTaken) SetExeLv(PlayerDataManager::GetInstance().P_playerData.m_level);
  return m_exeLv;
}

// All writes of the level go through here, which keeps the battle's copy equal to m_exeLv and
// stops exeLv() from overwriting a level that was set explicitly.
void PopUiManager::SetExeLv(std::int32_t level) {
  m_exeLv = level;
  m_exeLvTaken = true;
  combat::Services::Instance().popUpLevel = level;
}

void PopUiManager::ShowPopUI(EN_PopType type, bool isPause) {
  m_isPause = isPause;
  // Sent before the level-up board is built, so listeners act while it does not exist yet.
  if (type == T::e_LevelUp) GlobalEventRegistry::Send(EventName::LEVELUPMESSAGE);
  // Overrides the caller's wish, because this board's Close destroys its object directly instead
  // of going through RemovePopUI.
  if (type == T::e_FirstBuyDiamond) m_isPause = false;
  if (const char* board = BoardOf(type))
    CreatePopUI(board, K::e_Null);
  else
    ShowPresentPopUI(type);
  // Reset so that a later direct call of ShowPresentPopUI or CreatePopUI does not inherit this
  // request's pause.
  m_isPause = false;
}

void PopUiManager::ShowOffer(EN_KindType kind) { CreatePopUI(kPresentModel, kind); }

void PopUiManager::ShowOfferIfNotOwned(EN_KindType kind) {
  if (!Owned(kind)) ShowOffer(kind);
}

void PopUiManager::ShowPresentPopUI(EN_PopType type) {
  // The fixed offers come first, then those that depend on ownership, then the alternating ones in
  // the switch. A type found in none of them shows nothing; that includes e_CustomDialog when it
  // arrives without its text.
  if (K kind = OfferOf(type); kind != K::e_Null) return ShowOffer(kind);
  if (K kind = UnownedOfferOf(type); kind != K::e_Null) return ShowOfferIfNotOwned(kind);
  switch (type) {
    // With neither kind owned the two take turns, starting with e_TJPre because the flag begins as
    // true. Once one is owned, only the other is shown and the flag rests; with both owned nothing
    // opens.
    case T::e_OldMan: {
      const bool tj = Owned(K::e_TJPre), jj = Owned(K::e_JJPre);
      if (!tj && !jj) {
        ShowOffer(m_isAssadult ? K::e_TJPre : K::e_JJPre);
        m_isAssadult = !m_isAssadult;
      } else if (!tj) {
        ShowOffer(K::e_TJPre);
      } else if (!jj) {
        ShowOffer(K::e_JJPre);
      }
      return;
    }
    // The flag begins as false, so the first call offers e_ItemPre, the second
    // e_AntitankeProfesser, and so on. The rocket case alternates in the same way with a flag of
    // its own, so neither disturbs the other's turn.
    case T::e_AntitankProAndItem:
      ShowOffer(m_isAntitank ? K::e_AntitankeProfesser : K::e_ItemPre);
      m_isAntitank = !m_isAntitank;
      return;
    case T::e_RocketProAntItem:
      ShowOffer(m_isRocket ? K::e_RocketProfesser : K::e_ItemPre);
      m_isRocket = !m_isRocket;
      return;
    default: return;
  }
}

void PopUiManager::ShowPresentPopUI(EN_PopType type, std::string_view dialog) {
  if (type != T::e_CustomDialog) return ShowPresentPopUI(type);
  // The dialog must not pause even when this is called while a pause wish is set, so the wish is
  // put aside for the build and restored for the caller.
  const bool pause = m_isPause;
  m_isPause = false;
  engine::Object* board = CreatePopUI("common/DialogBoard", K::e_Null);
  m_isPause = pause;
  SetText(board, kDialogText, std::string(dialog));
}

engine::Object* PopUiManager::CreatePopUI(const std::string& popName, EN_KindType type) {
  engine::Object* board = engine::Resources::Instantiate(popName);
  if (!board) return nullptr;
  // The pause is taken once the board exists, so a missing template leaves
  // the game running.
  auto* holder = board->GetComponent<PopBoard>();
  // A PopBoard already in the template is reused; a second one would leave it unclear which of
  // them records the pause.
  if (!holder) holder = board->AddComponent<PopBoard>();
  // holdsPause is set only together with PauseGame, so each pause taken has exactly one holder to
  // return it.
  if (m_isPause) {
    PauseGameManager::Instance().PauseGame();
    holder->holdsPause = true;
  }
  if (type != K::e_Null) {
    // A template without a PresentModel is left as it was built. A showType other than 1 or 2 also
    // leaves the board open but unfilled, with no kind stored for its buy button.
    if (auto* model = board->GetComponent<PresentModel>()) {
      const BuyManager::KindsInfo info = BuyManager::GetKindsById(type);
      if (info.showType == 1)
        model->CreateSingleModel(info);
      else if (info.showType == 2)
        model->ShowGift(info);
    }
  }
  return board;
}

void PopUiManager::RemovePopUI(engine::Object* popObj) {
  if (!popObj) return;
  // The pause goes back now rather than when the destruction takes effect. PopBoard::OnDestroy
  // releases again later and finds nothing held, so a second removal of the same board does not
  // resume twice.
  if (auto* holder = popObj->GetComponent<PopBoard>()) holder->ReleasePause();
  engine::Object::Destroy(popObj);
}

void PopUiManager::ShowDiamondGift(float count) {
  // Both limits belong to the smaller offer: 660 gives e_ABigDiamond, 661 and 1875 give
  // e_TooBigDiamond, 1876 gives e_VeryBigDiamond. OfferOf then turns the type into a kind.
  const T type = count <= 660 ? T::e_ABigDiamond : count <= 1875 ? T::e_TooBigDiamond : T::e_VeryBigDiamond;
  ShowPopUI(type, true);
}

void PopUiManager::ShowDiamondGift(const BuyManager::KindsInfo& goods, std::function<void()> action) {
  // Queued before the offer opens, so the purchase is already waiting when the player buys
  // diamonds. PresentModel::OnDestroy clears the queue, so it does not outlast the offer board.
  BuyManager::GetInstance().ReturnSuccessBuy(goods, std::move(action));
  ShowDiamondGift(goods.goodPrice);
}

// These checks make the same ownership test as the offers in UnownedOfferOf, so a caller can learn
// beforehand whether the matching offer would open.
bool PopUiManager::IsShowNewBie() { return !Owned(K::e_NewBiePre); }
bool PopUiManager::IsShowAssault() { return !Owned(K::e_TJPre); }
bool PopUiManager::IsShowAWP() { return !Owned(K::e_JJPre); }
bool PopUiManager::IsShowBestPower() { return !Owned(K::e_BestPre); }
bool PopUiManager::IsShowVIP() { return !Owned(K::e_VIPPre); }

void PopBoard::ReleasePause() {
  if (!holdsPause) return;
  // Cleared before ResumeGame, so a call that comes back here during the resume cannot give the
  // pause back twice.
  holdsPause = false;
  PauseGameManager::Instance().ResumeGame();
}

// ---------------------------------------------------------------- PresentModel

engine::Object* PresentModel::Child(std::string_view path) const { return engine::canvas::Child(*this, path); }
engine::Object* PresentModel::Board() const { return BoardRoot(this); }

// The gift half stays hidden until ShowGift turns it on. The buttons of both halves lead to the
// same handlers, which work from m_kindInfo and need not know which half is showing.
void PresentModel::Awake() {
  if (engine::Object* gift = Child("CurUi/GiftBoard")) gift->SetActive(false);
  if (auto* buy = ButtonAt(object(), "CurUi/GiftBoard/BuyButton")) buy->AddListener(this, &PresentModel::ShopBuy);
  if (auto* buy = ButtonAt(object(), "CurUi/PreBoard/BuyButton")) buy->AddListener(this, &PresentModel::ShopBuy);
  if (auto* close = ButtonAt(object(), "CurUi/GiftBoard/CloseButton"))
    close->AddListener(this, &PresentModel::ClickButton);
  if (auto* close = ButtonAt(object(), "CurUi/PreBoard/CloseButton"))
    close->AddListener(this, &PresentModel::ClickButton);
  // Each offer board subscribes for itself, so one BUYSTATE closes all that are open.
  m_buyState =
      GlobalEventRegistry::Subscribe(EventName::BUYSTATE, EventOwner(this), "SetBuyState", [this] { SetBuyState(); });
}

void PresentModel::CreateSingleModel(const BuyManager::KindsInfo& info) {
  // Stored before any child is looked up: ShopBuy takes the kind, unit and price from this copy,
  // even if the picture cannot be shown.
  m_kindInfo = info;
  if (engine::Object* pre = Child("CurUi/PreBoard")) {
    pre->SetActive(true);
    if (auto* image = pre->GetComponent<engine::canvas::Image>()) image->sprite = info.preName;
  }
}

void PresentModel::ShowGift(const BuyManager::KindsInfo& info) {
  m_kindInfo = info;
  if (engine::Object* pre = Child("CurUi/PreBoard")) pre->SetActive(false);
  engine::Object* gift = Child("CurUi/GiftBoard");
  if (!gift) return;
  gift->SetActive(true);
  SetText(gift, "TitleText", info.decribe);
  SetText(gift, "DesText", info.goodDes);
  engine::Object* grid = gift->Find("Grid");
  if (!grid) return;
  // The cell that comes with the template is only a sample and is hidden; the visible cells are
  // built below, one per content. Cells are added and never removed, so this should run once per
  // board.
  if (engine::Object* cell = grid->Find("awardItem")) cell->SetActive(false);
  for (const GameDefine::ObjectInfo& content : info.objList) {
    engine::Object* copy = engine::Resources::Instantiate(kAwardItem, grid);
    if (!copy) return;
    // Puts the new cell into the grid's own frame: no offset, no rotation (the quaternion takes w
    // first, so 1, 0, 0, 0 is the identity) and unit scale.
    copy->transform().SetLocalPosition({0, 0, 0});
    copy->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    copy->transform().SetLocalScale({1, 1, 1});
    if (auto* cell = copy->GetComponent<AwardItem>()) cell->UpdateUI(content);
  }
}

void PresentModel::ShopBuy() {
  BuyManager& buy = BuyManager::GetInstance();
  PopUiManager& pop = PopUiManager::GetInstance();
  const K kind = m_kindInfo.kindId;
  if (m_kindInfo.goodUnit == GameDefine::EN_UnitType::UnitDiamond) {
    const std::int32_t price = BuyManager::ChargeOf(m_kindInfo.goodUnit, m_kindInfo.goodPrice);
    // The ceiling board answers a purchase that would lift gold or diamonds
    // past the limit; the offer stays open.
    if (!buy.IsOutUpLine(kind)) {
      // The list price goes in, and a refusal is treated as too few diamonds. In both outcomes
      // this board is removed.
      if (buy.ShopBuy(kind, m_kindInfo.goodUnit, m_kindInfo.goodPrice)) {
        GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
        pop.RemovePopUI(Board());
      } else {
        // The new offer opens before this board goes. If this one holds a pause, the count runs 1,
        // 2, 1 and never reaches 0, so the game does not run for a moment between them.
        pop.ShowDiamondGift(static_cast<float>(price));
        pop.RemovePopUI(Board());
      }
    }
  } else if (m_kindInfo.goodUnit == GameDefine::EN_UnitType::UnitRMB) {
    // The board stays open on this route whatever ShopBuy answers; BUYSTATE closes it through
    // SetBuyState and Update.
    buy.ShopBuy(kind);
  }
  AudioMusicManager::PlayEffectByID("UI_button");
}

void PresentModel::ClickButton() {
  PopUiManager::GetInstance().RemovePopUI(Board());
  AudioMusicManager::PlayEffectByID("UI_button");
}

// Only raises a flag, so the board is not taken down in the middle of the event's delivery; Update
// removes it on its next run.
void PresentModel::SetBuyState() { m_isRemove = true; }

void PresentModel::Update() {
  // The flag is never lowered. A further pass before the object is gone calls RemovePopUI again,
  // and the pause has by then been returned.
  if (m_isRemove) PopUiManager::GetInstance().RemovePopUI(Board());
}

void PresentModel::OnDestroy() {
  // Runs however the board ends, so a purchase queued by ShowDiamondGift does not wait on after
  // the offer is closed. It also runs for a PresentModel that queued nothing, which matters when
  // one offer replaces another.
  BuyManager::GetInstance().ClearReturnBuy();
  for (const char* path : {"CurUi/GiftBoard/BuyButton", "CurUi/PreBoard/BuyButton"})
    if (auto* b = ButtonAt(object(), path)) b->onClick.Clear();
}

// ---------------------------------------------------------------- other boards

void PopBoardButton::Awake() {
  // Pressed is virtual, so the click reaches the closing step of the concrete board. A class that
  // overrides Awake must call this one or its button stays dead.
  if (auto* b = ButtonAt(object(), button)) b->AddListener(this, &PopBoardButton::Pressed);
}

void PlayLvUp::Awake() {
  PopBoardButton::Awake();
  // Built as a child of the board, so it goes when the board does. A missing effect leaves
  // m_effect null and the board still works.
  m_effect = engine::Resources::Instantiate(kEffect, object());
  if (m_effect) m_effect->transform().SetPosition({17, -323, 0});
}

void PlayLvUp::Start() {
  AudioMusicManager::PlayEffectByID("UI_levelup_hero");
  PopUiManager& pop = PopUiManager::GetInstance();
  PlayerDataManager& profile = PlayerDataManager::GetInstance();
  // Has to be read before SetExeLv below replaces it, or both columns would show the same level. A
  // jump from 4 to 6 shows 4 and 6 in one board, with no step for 5.
  const std::int32_t before = pop.exeLv();
  const std::int32_t after = profile.P_playerData.m_level;
  pop.SetExeLv(after);
  const std::int32_t renew = RenewMax();
  struct Stats {
    std::int32_t hp;
    std::int32_t def;
    float speed;
    std::int32_t energy;
  };
  // Stream output drops trailing zeros: 5.5 gives "5.5" and 5 gives "5", where std::to_string
  // would print "5.500000".
  auto number = [](float v) {
    std::ostringstream out;
    out << v;
    return out.str();
  };
  auto stats = [&](std::int32_t level) {
    const HeroData& h = profile.GetHeroDataByLevel(level);  // reloaded per call: copy out
    // Defence is cut to a whole number for display, so 12.7 shows as 12. Energy is the hero's
    // maximum plus the renew bonus: 60 and 10 make 70.
    return Stats{h.hero_total_HP, static_cast<std::int32_t>(h.hero_total_def), h.hero_total_speed,
                 static_cast<std::int32_t>(h.hero_Energy_max) + renew};
  };
  const Stats a = stats(before);
  const Stats b = stats(after);
  engine::Object* root = object();
  SetText(root, "lvUpBg/lvUpMatel/bmBeforeLvup", std::to_string(before));
  SetText(root, "lvUpBg/lvUpMatel/bmAfterLvup", std::to_string(after));
  SetText(root, "lvUpBg/lvUpInfoBg/hpbeforfText", std::to_string(a.hp));
  SetText(root, "lvUpBg/lvUpInfoBg/hpafterText", std::to_string(b.hp));
  SetText(root, "lvUpBg/lvUpInfoBg/defensebeforfText", std::to_string(a.def));
  SetText(root, "lvUpBg/lvUpInfoBg/defenseafterText", std::to_string(b.def));
  SetText(root, "lvUpBg/lvUpInfoBg/movebeforfText", number(a.speed));
  SetText(root, "lvUpBg/lvUpInfoBg/moveafterText", number(b.speed));
  SetText(root, "lvUpBg/lvUpInfoBg/itemUp/energybeforfText", std::to_string(a.energy));
  SetText(root, "lvUpBg/lvUpInfoBg/itemUp/energyafterText", std::to_string(b.energy));
  // The limit is raised to the very total shown as the after value, bonus included, so the board
  // and the energy manager agree.
  EnergyMgr::Instance().UpdateEnergyLimitUp(b.energy);
}

void PlayLvUp::RemoveSelf() {
  // Sent first, so guide listeners run while the board is still there and before its pause is
  // returned.
  GlobalEventRegistry::Send(EventText::GUIDE_START, 53);
  PopUiManager::GetInstance().RemovePopUI(BoardRoot(this));
}

void NetErrorBoard::RemoveSelf() {
  PopUiManager::GetInstance().RemovePopUI(BoardRoot(this));
  AudioMusicManager::PlayEffectByID("UI_button");
}

// Destroys the component's own object without looking for the board root. That suits a board
// ShowPopUI opens without a pause; were one held, PopBoard::OnDestroy would return it.
void FirstBuyDiamond::Close() { engine::Object::Destroy(object()); }

void PopBoardClose::Close() { PopUiManager::GetInstance().RemovePopUI(BoardRoot(this)); }

// ---------------------------------------------------------------- PushManager

PushManager& PushManager::Instance() { return engine::Slot<PushManager>(); }

void PushManager::GetConfig(const engine::Value& node) {
  // Cleared before the check, so a node that is not an object leaves no modes and later push
  // points show nothing. Pointers obtained earlier from GetPushMode are invalid from here on.
  modeList.clear();
  if (!node.isObject()) {
    LogSystem::Logger::LogWarning("push configuration: not an object");
    return;
  }
  for (const auto& [modeId, entries] : node.asObject()) {
    PushMode mode;
    mode.ModeID = modeId;
    for (const engine::Value& entry : entries.asArray()) {
      const engine::Value& id = entry["missionid"];
      const engine::Value& rate = entry["rate"];
      const engine::Value& points = entry["payPoint"];
      // The types must match exactly: a missionid of "3" is accepted, the number 3 is not. A bad
      // entry is dropped alone and the rest of its mode is still read.
      if (!id.isString() || !rate.isNumber() || !points.isArray()) {
        LogSystem::Logger::LogWarning("push configuration: bad entry in mode " + modeId);
        continue;
      }
      PushData data;
      data.missionID = id.asString();
      data.Rate = static_cast<float>(rate.asDouble());
      // Elements that are not integers are passed over without a warning, and the order of the
      // others is kept, because PushPointByData takes the first kind that fits.
      for (const engine::Value& p : points.asArray())
        if (p.isInt()) data.PayPoint.push_back(static_cast<K>(p.asInt()));
      // The data is copied rather than moved, since the warning below still needs its missionID.
      if (!mode.DataDict.emplace(data.missionID, data).second)
        LogSystem::Logger::LogWarning("push configuration: repeated missionid " + data.missionID + " in mode " + modeId);
    }
    modeList.push_back(std::move(mode));
  }
}

// The pointer leads into modeList and holds only until the list changes; Point copies what it
// needs for that reason.
const PushManager::PushMode* PushManager::GetPushMode(std::string_view ModeID) const {
  for (const PushMode& mode : modeList)
    if (mode.ModeID == ModeID) return &mode;
  return nullptr;
}

// This form never pauses and says nothing when the mode or level is unknown; the form with isPause
// logs both cases.
void PushManager::PushPoint(const std::string& ModeID, const std::string& levelID) {
  Point(ModeID, levelID, false, false);
}

void PushManager::PushPoint(const std::string& ModeID, const std::string& levelID, bool isPause) {
  Point(ModeID, levelID, isPause, true);
}

void PushManager::Point(const std::string& ModeID, const std::string& levelID, bool isPause, bool log) {
  const PushMode* mode = GetPushMode(ModeID);
  if (!mode) {
    if (log) LogSystem::Logger::Log("找不到对应的弹窗模板");
    return;
  }
  auto found = mode->DataDict.find(levelID);
  // The "all" entry is a fallback, not an addition. With entries "3" and "all", level 3 uses only
  // its own and level 7 uses "all".
  if (found == mode->DataDict.end()) found = mode->DataDict.find("all");
  if (found == mode->DataDict.end()) {
    if (log) LogSystem::Logger::Log("找不到对应的关卡弹窗数据和all的弹窗数据");
    return;
  }
  // The mode list may be replaced while a board is built: keep a copy.
  const PushMode modeCopy = *mode;
  const PushData data = found->second;
  PushPointByData(modeCopy, data, isPause);
}

void PushManager::PushPointByData(const PushMode&, const PushData& data, bool isPause) {
  for (K kind : data.PayPoint) {
    // Owned kinds are skipped without a draw, so owning some of them does not lower the chance for
    // the next one.
    if (Owned(kind)) continue;
    const float r = engine::Random::Range(0.0f, 1.0f);
    // One draw decides the whole push. With a Rate of 0.3, a draw of 0.2 shows the kind and 0.5
    // ends the push without trying the kinds after it. A Rate of 1 lets any draw pass.
    if (data.Rate < r) return;
    ShowPoint(kind, isPause);
    return;
  }
}

void PushManager::ShowPoint(EN_KindType type, bool isPause) {
  PopUiManager& pop = PopUiManager::GetInstance();
  // Sets and clears the pause wish by hand, as ShowPopUI does, because CreatePopUI is called
  // directly. Ownership is not checked here; PushPointByData has done it.
  pop.m_isPause = isPause;
  pop.CreatePopUI(kPresentModel, type);
  pop.m_isPause = false;
}

// The strings are the names components are looked up by and are separate from the C++ names, so
// renaming a class must leave its string unchanged.
void RegisterPopUpComponents() {
  engine::ComponentRegistry::Register<PopBoard>("PopBoard");
  engine::ComponentRegistry::Register<PresentModel>("PresentModel");
  engine::ComponentRegistry::Register<PlayLvUp>("PlayLvUp");
  engine::ComponentRegistry::Register<NetErrorBoard>("NetErrorBoard");
  engine::ComponentRegistry::Register<FirstBuyDiamond>("FirstBuyDiamond");
  engine::ComponentRegistry::Register<PopBoardClose>("PopBoardClose");
  engine::ComponentRegistry::Register<ArrendancePopUI>("ArrendancePopUI");
  RegisterPopBuyBoards();
  RegisterOnlinePanel();
}
