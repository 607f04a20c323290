/*
 * Turns a diamond price into the whole number charged.
 */
#include "meta/vip_manage.h"

#include "engine/context.h"

VipManage& VipManage::GetInstance() { return engine::Slot<VipManage>(); }

VipManage::~VipManage() = default;

int VipManage::DiamondPrice(float price) const {
  // With the flag set, 99 gives 79.2, charged as 79.
  const double p = static_cast<double>(price) * static_cast<double>(m_isBuyVip ? m_diamondDiscount : 1.0f);
  return static_cast<int>(p);
}

