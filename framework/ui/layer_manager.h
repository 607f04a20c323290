#pragma once
// The screen layers on the UI root.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/ui.h"

class ILayer {
 public:
  virtual ~ILayer() = default;
  virtual void addChildToLayer(engine::ui::GObject* child) = 0;
  virtual void removeChildFromLayer(engine::ui::GObject* child) = 0;
  virtual void removeChildrenFromLayer() = 0;
  virtual engine::ui::GObject* getChildByKey(const std::string& key) = 0;
  virtual void destory() = 0;
};

class ILayerManager {
 public:
  virtual ~ILayerManager() = default;
  virtual void Init(engine::ui::GComponent* root, const std::vector<std::string>& layerIds) = 0;
  virtual ILayer* GetLayer(const std::string& id) = 0;
};

// A layer: a toolkit component as large as the root.
class FGUILayer : public engine::ui::GComponent, public ILayer {
 public:
  FGUILayer() { opaque_ = false; }
  void addChildToLayer(engine::ui::GObject* child) override;
  void removeChildFromLayer(engine::ui::GObject* child) override;
  void removeChildrenFromLayer() override;
  engine::ui::GObject* getChildByKey(const std::string& key) override;
  void destory() override;
};

class FGUILayerManager : public ILayerManager {
 public:
  // Throws std::invalid_argument when an id is given twice.
  void Init(engine::ui::GComponent* root, const std::vector<std::string>& layerIds) override;
  ILayer* GetLayer(const std::string& id) override;

 private:
  std::map<std::string, engine::Handle<FGUILayer>> layerMap;
  engine::Handle<engine::ui::GComponent> root;
};

// The layer manager of the current context (an FGUILayerManager until one is set).
struct LayerManager {
  static void Init(engine::ui::GComponent* root, const std::vector<std::string>& layerIds) {
    impl().Init(root, layerIds);
  }
  static ILayer* GetLayer(const std::string& id) { return impl().GetLayer(id); }
  static ILayerManager& impl();
  static void SetImpl(std::unique_ptr<ILayerManager> impl);
};
