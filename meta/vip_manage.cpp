#include "meta/vip_manage.h"

VipManage& VipManage::GetInstance() { return profile::InstalledSlot<VipManage>(&profile::Services::vip); }

VipManage::~VipManage() { profile::Uninstall(&profile::Services::vip, this); }

int VipManage::DiamondPrice(float price) const {
  const double p = static_cast<double>(price) * static_cast<double>(m_isBuyVip ? m_diamondDiscount : 1.0f);
  return static_cast<int>(p);
}

void LuckBagManager::AddNumber(int n) { profile::Services::Instance().luckBagNumber += n; }
void LuckBagManager::setNumber(int n) { profile::Services::Instance().luckBagNumber = n; }
int LuckBagManager::getNumber() { return profile::Services::Instance().luckBagNumber; }
