#include "meta/vip_manage.h"

#include <memory>

namespace {
std::unique_ptr<VipManage>& Slot() {
  static std::unique_ptr<VipManage> instance;
  return instance;
}
}  // namespace

VipManage& VipManage::GetInstance() {
  auto& slot = Slot();
  if (!slot) {
    slot = std::make_unique<VipManage>();
    profile::Services::vip = slot.get();
  }
  return *slot;
}

void VipManage::ResetForTests() {
  auto& slot = Slot();
  if (slot && profile::Services::vip == slot.get()) profile::Services::vip = nullptr;
  slot.reset();
  GetInstance();
}

int VipManage::DiamondPrice(float price) const {
  const double p = static_cast<double>(price) * static_cast<double>(m_isBuyVip ? m_diamondDiscount : 1.0f);
  return static_cast<int>(p);
}

void LuckBagManager::AddNumber(int n) { profile::Services::luckBagNumber += n; }
void LuckBagManager::setNumber(int n) { profile::Services::luckBagNumber = n; }
int LuckBagManager::getNumber() { return profile::Services::luckBagNumber; }
