#pragma once
// A keyed container of data models in insertion order that announces
// additions, removals and updates through the change events of DataEvent.
// Values are shared models; the container's events carry them as
// std::shared_ptr<T> inside the std::any values.
#include <any>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/data/data_source.h"

template <class Key, class T>
class DataContainer : public DataModel {
  static_assert(std::is_base_of_v<DataModel, T>, "the container holds data models");

 public:
  using Value = std::shared_ptr<T>;
  using Pair = std::pair<Key, Value>;

  // Throws std::runtime_error "重复添加:" + key when the key is present.
  void Add(const Key& key, Value value, bool dispatchEvent = true) {
    if (Find(key) != container_.end()) throw std::runtime_error("重复添加:" + KeyText(key));
    container_.emplace_back(key, value);
    if (dispatchEvent) DispatchEvent(DataEvent::EVENT_ADD, std::any(value), std::any());
  }

  // Throws std::runtime_error "找不到要删除的内容" + key when the key is missing.
  Value Remove(const Key& key, bool dispatchEvent = true) {
    auto it = Find(key);
    if (it == container_.end()) throw std::runtime_error("找不到要删除的内容" + KeyText(key));
    Value removed = std::move(it->second);
    container_.erase(it);
    if (dispatchEvent) DispatchEvent(DataEvent::EVENT_REMOVE, std::any(removed), std::any());
    return removed;
  }

  // The stored model updates itself with the value. Throws std::runtime_error
  // "找不到要更新的内容：" + key when the key is missing.
  void Update(const Key& key, const std::any& value, bool dispatchEvent = true) {
    auto it = Find(key);
    if (it == container_.end()) throw std::runtime_error("找不到要更新的内容：" + KeyText(key));
    Value model = it->second;
    if (model) model->Update(value);
    if (dispatchEvent) DispatchEvent(DataEvent::EVENT_UPDATE, std::any(model), std::any());
  }
  using DataModel::Update;  // the container itself as a model

  bool ContainsKey(const Key& key) const { return Find(key) != container_.end(); }
  Value Get(const Key& key) const {
    auto it = Find(key);
    return it == container_.end() ? nullptr : it->second;
  }
  // Position of the entry holding that very model, or -1.
  int indexOf(const T* value) const {
    for (size_t i = 0; i < container_.size(); ++i)
      if (container_[i].second.get() == value) return int(i);
    return -1;
  }
  const std::vector<Pair>& container() const { return container_; }
  std::vector<Pair> list() const { return container_; }
  void Clear() { container_.clear(); }
  int Count() const { return int(container_.size()); }

 private:
  static std::string KeyText(const Key& key) {
    std::ostringstream os;
    os << key;
    return os.str();
  }
  auto Find(const Key& key) {
    for (auto it = container_.begin(); it != container_.end(); ++it)
      if (it->first == key) return it;
    return container_.end();
  }
  auto Find(const Key& key) const {
    for (auto it = container_.begin(); it != container_.end(); ++it)
      if (it->first == key) return it;
    return container_.end();
  }

  std::vector<Pair> container_;
};
