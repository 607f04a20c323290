/*
 * Lets a mediator open and close its own screen, and keeps its data sources and sub-views in maps
 * with one entry per concrete class. The two list getters skip entries whose object is null.
 */
#include "framework/ui/gui_mediator.h"

#include <algorithm>

#include "framework/ui/gui_manager.h"

void SubLogicView::OnInit(GUIMediator* mediator) { _mediator = engine::Handle<engine::Component>(mediator); }
GUIMediator* SubLogicView::mediator() const { return dynamic_cast<GUIMediator*>(_mediator.get()); }

void GUIMediator::HideSelf() {
  if (info) GUIManager::Call(*info, false);
}
void GUIMediator::ShowSelf() {
  if (info) GUIManager::Call(*info, true);
}

void FGUIMediator::AddDataBase(std::shared_ptr<DataBase> db) {
  if (!db) return;
  DataBase& ref = *db;
  _dataBases[typeid(ref)] = std::move(db);
}

void FGUIMediator::AddSubLogicView(SubLogicView* view) {
  if (!view) return;
  // The key is the runtime class, so a lookup by a base class does not find the view, and a second
  // view of the same class replaces the first.
  _subLogicViews[typeid(*view)] = engine::Handle<SubLogicView>(view);
}

std::vector<std::shared_ptr<DataBase>> FGUIMediator::dataBases() const {
  std::vector<std::shared_ptr<DataBase>> out;
  for (const auto& [t, d] : _dataBases)
    if (d) out.push_back(d);
  return out;
}

std::vector<SubLogicView*> FGUIMediator::subLogicViews() const {
  std::vector<SubLogicView*> out;
  for (const auto& [t, v] : _subLogicViews)
    if (auto* p = v.get()) out.push_back(p);
  return out;
}
