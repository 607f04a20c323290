#pragma once
// Screen controllers: the mediator of a screen, its sub-views and data sources.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/component.h"
#include "engine/ui/ui.h"
#include "framework/data/data_source.h"
#include "framework/ui/ui_key.h"

class GUIMediator;

// Part of a screen's logic, a component of its own.
class SubLogicView : public engine::Component {
 public:
  // Stores the mediator.
  virtual void OnInit(GUIMediator* mediator);
  virtual void OnShow() {}
  virtual void OnHide() {}
  GUIMediator* mediator() const;

 protected:
  engine::Handle<engine::Component> _mediator;
};

// The controller of one screen: a component on the screen's view object.
// OnDestroy is the engine's destruction hook (the view was disposed).
class GUIMediator : public engine::Component {
 public:
  virtual void OnInit() {}
  virtual void OnShow() {}
  virtual void OnHide() {}

  // Close and open the mediator's own screen.
  void HideSelf();
  void ShowSelf();

  const UIKey* info = nullptr;
  // The screen's root component.
  engine::ui::GComponent* view() const { return __view.get(); }
  const std::shared_ptr<ProxyData>& data() const { return _data; }

  engine::Handle<engine::ui::GComponent> __view;
  std::shared_ptr<ProxyData> _data;
};

class FGUIMediator : public GUIMediator {
 public:
  virtual std::vector<engine::ui::TransitionRef> GetShowAnimation() { return {}; }
  virtual std::vector<engine::ui::TransitionRef> GetHideAnimations() { return {}; }
  virtual void CreateDataBases() {}
  virtual void CreateSubLogicViews() {}

  void AddDataBase(std::shared_ptr<DataBase> db);
  void AddSubLogicView(SubLogicView* view);
  template <class T>
  void RemoveDataBase() { _dataBases.erase(typeid(T)); }
  template <class T>
  void RemoveSubLogicView() { _subLogicViews.erase(typeid(T)); }
  // Throws std::out_of_range when the class was not added.
  template <class T>
  std::shared_ptr<T> GetDataBase() const {
    auto it = _dataBases.find(typeid(T));
    if (it == _dataBases.end()) throw std::out_of_range(std::string("no DataBase of type ") + typeid(T).name());
    return std::dynamic_pointer_cast<T>(it->second);
  }
  template <class T>
  T* GetSubLogicView() const {
    auto it = _subLogicViews.find(typeid(T));
    if (it == _subLogicViews.end())
      throw std::out_of_range("找不到指定类型的SubLogicView,请在GetSubLogicViewTypes中定义并返回SubLogicView");
    return dynamic_cast<T*>(it->second.get());
  }
  std::vector<std::shared_ptr<DataBase>> dataBases() const;
  std::vector<SubLogicView*> subLogicViews() const;

 private:
  std::map<std::type_index, std::shared_ptr<DataBase>> _dataBases;
  std::map<std::type_index, engine::Handle<SubLogicView>> _subLogicViews;
};
