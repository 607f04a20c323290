#pragma once
// The item data holder of the current run: it holds no data and its table
// set-up makes none.
#include "engine/context.h"

class ItemDataManager {
 public:
  static ItemDataManager& Instance() { return engine::Slot<ItemDataManager>(); }
  void CreateItemDataTable() {}
};
