/*
 * Adds to, sets and reads a count held in the current context's slot, without range checks.
 */
#include "profile/luck_bag_manager.h"

#include "engine/context.h"

void LuckBagManager::AddNumber(int n) { engine::Slot<LuckBagManager>().m_number += n; }
void LuckBagManager::setNumber(int n) { engine::Slot<LuckBagManager>().m_number = n; }
int LuckBagManager::getNumber() { return engine::Slot<LuckBagManager>().m_number; }
