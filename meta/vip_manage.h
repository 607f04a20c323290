#pragma once
// The VIP flag (in memory only; set from the stored "isBuyVip" by the lobby and
// by the VIP pack) and the VIP factors.
#include "profile/services.h"

class VipManage final : public profile::VipStatus {
 public:
  // The current context's instance, created on first use.
  static VipManage& GetInstance();
  VipManage() = default;
  ~VipManage() override;

  void SetIsBuyVip(bool isBuy) override { m_isBuyVip = isBuy; }
  bool GetIsBuyVip() const { return m_isBuyVip; }
  float GetDiamondDiscount() const { return m_isBuyVip ? m_diamondDiscount : 1.0f; }
  float GetExpAdd() const { return m_isBuyVip ? m_expAdd : 0.f; }
  float GetGoldAdd() const { return m_isBuyVip ? m_goldAdd : 0.f; }
  float GetDiamondAdd() const { return m_isBuyVip ? m_diamondAdd : 0.f; }
  float GetScoreAdd() const { return m_isBuyVip ? m_scoreAdd : 0.f; }
  // A diamond price as charged: truncated toward zero after the discount.
  int DiamondPrice(float price) const;

  bool m_isBuyVip = false;
  float m_diamondDiscount = 0.8f, m_expAdd = 0.5f, m_goldAdd = 0.2f, m_diamondAdd = 1.0f, m_scoreAdd = 0.1f;
};
