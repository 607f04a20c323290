#pragma once
// The energy purchase board ("common/BuyEnergyBoard"): the energy of the next
// purchase, its diamond price and today's purchase count. Buying charges
// through EnergyMgr; a player short of diamonds is offered diamonds instead.
// The component sits one level below the board's root, which closing removes.
#include <cstdint>
#include <string>

#include "engine/component.h"

class UIBuyEnergy : public engine::Component {
 public:
  static constexpr const char* kResource = "common/BuyEnergyBoard";

  void Awake() override;
  void OnDestroy() override;
  // recoverTime: minutes per regenerated point.
  void SetInfo(const std::string& title, std::int32_t addEnergy, std::int32_t needDiamond, std::int32_t buyCount,
               std::int32_t recoverTime);
  void Buy();
  void Cancel();

 private:
  void SetText(const char* path, const std::string& text);
  // The price as the board shows it.
  std::int32_t ShownPrice() const;
  std::int32_t m_needDiamond = 0;
  bool m_closed = false;
};
