#pragma once
// The older pop-up boards on the canvas layer: offer boards for goods kinds,
// the text dialog, the buy boards, the network error board, the revive offer,
// the level-up board and the first-diamond board, each built from a template
// under "common/". A board opened with pausing holds one pause of game time
// until it is removed (or destroyed any other way); boards opened without
// pausing never touch the pause count, so it stays balanced.
//
// PushManager picks offers for the push points of the older canvases from a
// configuration sent by the platform.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "combat/ui/widget_services.h"
#include "engine/component.h"
#include "engine/listeners.h"
#include "engine/value.h"
#include "meta/buy_manager.h"
#include "meta/services.h"

namespace engine {
class Object;
}

class PopUiManager final : public meta::PresentBoards, public combat::ui::PopUps {
 public:
  using EN_PopType = meta::PresentBoards::EN_PopType;

  // The current context's instance, created on first use.
  static PopUiManager& GetInstance();

  void ShowPopUI(EN_PopType type, bool isPause);
  // The battle widgets' purchase pop-ups, by the number of their type.
  void ShowPopUI(std::int32_t type, bool isPause) override { ShowPopUI(static_cast<EN_PopType>(type), isPause); }
  // The offers of the dispatch, never pausing by themselves.
  void ShowPresentPopUI(EN_PopType type);
  // Type e_CustomDialog shows the text dialog with `dialog`; others as above.
  void ShowPresentPopUI(EN_PopType type, std::string_view dialog) override;
  // Builds the template; a kind other than e_Null fills its PresentModel.
  // Pauses (after the board exists) while m_isPause. Null when the template
  // is missing or broken.
  engine::Object* CreatePopUI(const std::string& popName, EN_KindType type);
  // Gives back the board's pause, if it took one, and destroys it.
  void RemovePopUI(engine::Object* popObj);
  // The diamond offer for a missing amount: kind 5 up to 660, kind 25 up to
  // 1875, else kind 6 (pausing).
  void ShowDiamondGift(float count);
  // Queues the failed purchase and offers diamonds for its price.
  void ShowDiamondGift(const BuyManager::KindsInfo& goods, std::function<void()> action);

  bool IsShowNewBie();
  bool IsShowAssault();
  bool IsShowAWP();
  bool IsShowBestPower();
  bool IsShowVIP();

  // The hero level the level-up board showed last (mirrored into the battle's
  // services); the profile's hero level when first read.
  std::int32_t exeLv();
  void SetExeLv(std::int32_t level);

  bool m_isAssadult = true;
  bool m_isPause = false;
  bool m_isAntitank = false;
  bool m_isRocket = false;

 private:
  void ShowOffer(EN_KindType kind);
  void ShowOfferIfNotOwned(EN_KindType kind);
  std::int32_t m_exeLv = 0;
  bool m_exeLvTaken = false;
};

// On every board root the manager builds: whether the board holds a pause.
class PopBoard : public engine::Component {
 public:
  // Gives the pause back once; later calls do nothing.
  void ReleasePause();
  void OnDestroy() override { ReleasePause(); }
  bool holdsPause = false;
};

// The offer board ("common/PresentModel").
class PresentModel : public engine::Component {
 public:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void CreateSingleModel(const BuyManager::KindsInfo& info);
  void ShowGift(const BuyManager::KindsInfo& info);
  void ShopBuy();
  void ClickButton();
  void SetBuyState();

  bool m_isRemove = false;
  BuyManager::KindsInfo m_kindInfo;

 private:
  engine::Object* Child(std::string_view path) const;
  engine::Object* Board() const;
  engine::Subscription m_buyState;
};

// A board component whose button (child path "button", from the board's
// template) calls its closing method.
class PopBoardButton : public engine::Component {
 public:
  void Awake() override;
  void Reflect(engine::Fields& f) override { f.Field("button", button); }
  virtual void Pressed() = 0;
  std::string button = "CloseButton";
};

// The level-up board ("common/PlayerLvUpUi").
class PlayLvUp : public PopBoardButton {
 public:
  static constexpr const char* kEffect = "effect/ef_levelup";
  void Awake() override;
  void Start() override;
  void Pressed() override { RemoveSelf(); }
  void RemoveSelf();
  engine::Object* effect() const { return m_effect; }

 private:
  engine::Object* m_effect = nullptr;
};

// The network error board ("common/NetErrorBoard").
class NetErrorBoard : public PopBoardButton {
 public:
  void Pressed() override { RemoveSelf(); }
  void RemoveSelf();
};

// The first-diamond-purchase board ("common/FirstBuyDiamond"); it never pauses.
class FirstBuyDiamond : public PopBoardButton {
 public:
  void Pressed() override { Close(); }
  void Close();
};

// Closes its board through the manager: the buy, success, failure, revive
// and dialog boards.
class PopBoardClose : public PopBoardButton {
 public:
  void Pressed() override { Close(); }
  void Close();
};

class ArrendancePopUI : public engine::Component {};

class PushManager final {
 public:
  struct PushData {
    std::string missionID;
    std::vector<EN_KindType> PayPoint;
    float Rate = 0;
  };
  struct PushMode {
    std::string ModeID;
    std::map<std::string, PushData, std::less<>> DataDict;
  };

  static PushManager& Instance();

  // Replaces the configuration. Entries that are not well formed are skipped
  // and a repeated mission id keeps its first entry (each logged).
  void GetConfig(const engine::Value& node);
  void PushPoint(const std::string& ModeID, const std::string& levelID);
  void PushPoint(const std::string& ModeID, const std::string& levelID, bool isPause);
  const PushMode* GetPushMode(std::string_view ModeID) const;
  void PushPointByData(const PushMode& mode, const PushData& data, bool isPause);
  void ShowPoint(EN_KindType type, bool isPause);

  std::vector<PushMode> modeList;

 private:
  void Point(const std::string& ModeID, const std::string& levelID, bool isPause, bool log);
};

// Registers the boards' components and the older online-time panel by class name.
void RegisterPopUpComponents();
