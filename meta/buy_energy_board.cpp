/*
 * Shows an offer to buy energy for diamonds and carries out the answer. SetInfo fills the texts
 * and remembers the price; the two buttons wired in Awake lead to Buy or Cancel. Both ways of
 * answering end in Cancel, which closes the board once, and a purchase refused for lack of
 * diamonds goes on to the diamond offer.
 */
#include "meta/buy_energy_board.h"

#include <charconv>

#include "engine/canvas_find.h"
#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "meta/energy_mgr.h"
#include "meta/pop_ui_manager.h"
#include "profile/player_data_manager.h"

namespace {
using engine::canvas::ButtonAt;


}  // namespace

void UIBuyEnergy::Awake() {
  if (auto* b = ButtonAt(object(), "BuyButton")) b->AddListener(this, &UIBuyEnergy::Buy);
  if (auto* b = ButtonAt(object(), "CancelButton")) b->AddListener(this, &UIBuyEnergy::Cancel);
}

void UIBuyEnergy::OnDestroy() {
  for (const char* path : {"BuyButton", "CancelButton"})
    if (auto* b = ButtonAt(object(), path)) b->onClick.Clear();
}

void UIBuyEnergy::SetText(const char* path, const std::string& text) {
  engine::canvas::SetText(object(), path, text);
}

void UIBuyEnergy::SetInfo(const std::string& title, std::int32_t addEnergy, std::int32_t needDiamond,
                          std::int32_t buyCount, std::int32_t recoverTime) {
  // Kept as the fallback for ShownPrice.
  m_needDiamond = needDiamond;
  SetText("TitleText", title);
  SetText("LittleTitleText", "Whether to confirm the purchase of <color=#28ff00>" + std::to_string(addEnergy) +
                                 "</color> mobility, need to consume");
  SetText("NeedDiamondText", std::to_string(needDiamond));
  SetText("BuyCountText", "(" + std::to_string(buyCount) + " times purchased today)");
  SetText("TipText", "Tip: The action will recover 1 every " + std::to_string(recoverTime) + " minutes");
}

// Reads the price back from the label: "50" gives 50. A missing label, or text that is empty, does
// not start with a number or overflows, gives the price from SetInfo.
std::int32_t UIBuyEnergy::ShownPrice() const {
  engine::Object* o = object()->Find("NeedDiamondText");
  const auto* t = o ? o->GetComponent<engine::canvas::Text>() : nullptr;
  if (!t) return m_needDiamond;
  std::int32_t v = 0;
  const auto r = std::from_chars(t->text.data(), t->text.data() + t->text.size(), v);
  return r.ec == std::errc() ? v : m_needDiamond;
}

void UIBuyEnergy::Buy() {
  if (m_closed) return;
  if (EnergyMgr::Instance().BuyEnergy()) {
    // Announced only after a successful purchase, so that listeners see the new balance.
    GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
    Cancel();
    return;
  }
  // Read before Cancel, which destroys the board holding the label.
  const std::int32_t price = ShownPrice();
  // A refusal with diamonds enough (the store is full) offers no diamonds.
  const bool short_ = PlayerDataManager::GetInstance().Diamonds() < price;
  Cancel();
  if (short_) PopUiManager::GetInstance().ShowDiamondGift(static_cast<float>(price));
}

void UIBuyEnergy::Cancel() {
  if (m_closed) return;
  // Makes later taps on either button do nothing, so the sound and the destruction happen once.
  m_closed = true;
  AudioMusicManager::PlayEffectByID("UI_button");
  engine::Object* root = object()->parent();
  // The parent, when there is one, is destroyed together with the board.
  engine::Object::Destroy(root ? root : object());
}
