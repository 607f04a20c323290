/*
 * Creates the UI layers and finds them again by id. FGUILayerManager knows no layer until Init has
 * run. LayerManager forwards to the manager held in the current context's slot and creates an
 * FGUILayerManager there on first use.
 */
#include "framework/ui/layer_manager.h"

#include <stdexcept>

#include "engine/context.h"

using engine::ui::GObject;

void FGUILayer::addChildToLayer(GObject* child) { AddChild(child); }
void FGUILayer::removeChildFromLayer(GObject* child) { RemoveChild(child); }
void FGUILayer::removeChildrenFromLayer() { RemoveChildren(); }
GObject* FGUILayer::getChildByKey(const std::string& key) { return GetChildById(key); }
void FGUILayer::destory() {
  RemoveFromParent();
  RemoveChildren();
}

void FGUILayerManager::Init(engine::ui::GComponent* r, const std::vector<std::string>& layerIds) {
  layerMap.clear();
  root = engine::Handle<engine::ui::GComponent>(r);
  if (!r) throw std::invalid_argument("LayerManager.Init: no root");
  for (const auto& id : layerIds) {
    if (layerMap.count(id)) throw std::invalid_argument("layer id '" + id + "' given twice");
    auto* layer = engine::ui::NewObject<FGUILayer>(id);
    r->AddChild(layer);
    layerMap[id] = engine::Handle<FGUILayer>(layer);
    engine::ui::GRoot* uiRoot = engine::ui::GRoot::inst();
    layer->SetSize(uiRoot->width(), uiRoot->height());
    // SetSize gives the size for now; the relation makes the layer follow later changes of the
    // root's size.
    layer->AddRelation(uiRoot, engine::ui::RelationType::Size);
  }
}

ILayer* FGUILayerManager::GetLayer(const std::string& id) {
  auto it = layerMap.find(id);
  // Null both for an unknown id and for a layer that no longer exists, so callers have to check.
  return it == layerMap.end() ? nullptr : it->second.get();
}

namespace {
struct Installed {
  std::unique_ptr<ILayerManager> impl;
};
std::unique_ptr<ILayerManager>& Impl() { return engine::Slot<Installed>().impl; }
}  // namespace

ILayerManager& LayerManager::impl() {
  if (!Impl()) Impl() = std::make_unique<FGUILayerManager>();
  return *Impl();
}
void LayerManager::SetImpl(std::unique_ptr<ILayerManager> i) { Impl() = std::move(i); }
