#pragma once
// The start-up steps. Each step is prepared with startup(), then started
// with StartLoad(); it reports progress, an error text or its completion to
// its subscribers. VellEngine runs a list of steps one after another.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "framework/startup/delegate.h"
#include "framework/loading/address_loader.h"

class BaseInitiator {
 public:
  BaseInitiator() = default;
  virtual ~BaseInitiator() = default;
  BaseInitiator(const BaseInitiator&) = delete;
  BaseInitiator& operator=(const BaseInitiator&) = delete;

  Delegate<> loaderCompleteHandler;
  Delegate<float> loaderProgressHandler;
  Delegate<const std::string&> loaderErrorHandler;
  int assetCount = 0;
  std::vector<std::string> assets;

  // Both throw std::logic_error ("not implemented") in the base.
  virtual void startup(const std::any& data);
  virtual void StartLoad() {}
  // Removes every subscriber of the three delegates.
  virtual void destroy();
  virtual std::string getName() const;
};

// A step that loads its asset list through a pooled AddressLoader and handles the
// arrived assets in OnLoaded. An exception thrown there (a broken package
// or table) is reported as the step's error.
class LoaderInitiator : public BaseInitiator {
 public:
  void StartLoad() override;
  std::shared_ptr<AddressLoader> __loader;

 protected:
  // Takes a loader and subscribes the step's handlers to it.
  void TakeLoader();
  virtual void OnLoaded(const std::vector<engine::AssetPtr>& result) = 0;
  // Runs after the completion report.
  virtual void AfterComplete() {}
  void ReportError(const std::string& text);

 private:
  void __loaderComplete(const std::vector<engine::AssetPtr>& result);
};

// The UI toolkit's button click sound.
class LanguageInitiator : public LoaderInitiator {
 public:
  static constexpr const char* kClickSound = "Assets/FGUI/Res/Common_9l0j2f.ogg";
  void startup(const std::any& data) override;
  std::string getName() const override { return "LanguageInitiator"; }

 protected:
  void OnLoaded(const std::vector<engine::AssetPtr>& result) override;
};

// Prepares the UI toolkit (font, package classes, layers) and shows the
// loading screen once its package has arrived.
class GUIInitiator : public LoaderInitiator {
 public:
  void startup(const std::any& data) override;
  std::string getName() const override { return "GUIInitiator"; }

 protected:
  void OnLoaded(const std::vector<engine::AssetPtr>& result) override;
};

// The packed tutorial table.
class ConfigInitiator : public LoaderInitiator {
 public:
  void startup(const std::any& data) override;
  std::string getName() const override { return "ConfigInitiator"; }

 protected:
  void OnLoaded(const std::vector<engine::AssetPtr>& result) override;
};

// The shared widget package; opens the tutorial overlay after reporting.
class PreloadingInitiator : public LoaderInitiator {
 public:
  void startup(const std::any& data) override;
  std::string getName() const override { return "PreloadingInitiator"; }

 protected:
  void OnLoaded(const std::vector<engine::AssetPtr>& result) override;
  void AfterComplete() override;
};

// Loads nothing; reports completion when started.
class FlyWeaponInitiator : public BaseInitiator {
 public:
  void startup(const std::any& data) override;
  void StartLoad() override;
  std::string getName() const override { return "FlyWeaponInitiator"; }
};

// Runs its steps strictly one after another. Progress is reported as the
// count of progress ticks over the sum of the steps' asset counts, and only
// when someone listens. A step's error ends the sequence.
class VellEngine : public BaseInitiator {
 public:
  // Throws std::invalid_argument ("重复添加！") for a step already added.
  void AddInitiator(std::shared_ptr<BaseInitiator> step);
  void startup(const std::any& data) override;
  std::string getName() const override { return "VellEngine"; }

  const std::vector<std::shared_ptr<BaseInitiator>>& steps() const { return __list; }
  BaseInitiator* current() const { return __currentInitiator.get(); }
  int allCount = 0;
  int currentCount = 0;

 private:
  void __tryNext();
  void __onComplete();
  void __onProgress(float progress);
  void __onError(const std::string& text);

  std::vector<std::shared_ptr<BaseInitiator>> __list;
  std::any __data;
  size_t __index = 0;
  std::shared_ptr<BaseInitiator> __currentInitiator;
};

// The UI toolkit's start, the chain of the start paths: the click sound, then
// the toolkit (fonts, layers, the loading screen's package), then the packed
// tables and the common package with the tutorial overlay. `beforeData` (if
// set) runs once the loading screen is up and may stop the chain with a
// problem, reported as an error. Each step ends by one of the handlers.
class ToolkitStart {
 public:
  ToolkitStart() = default;
  ToolkitStart(const ToolkitStart&) = delete;
  ToolkitStart& operator=(const ToolkitStart&) = delete;

  std::function<std::string()> beforeData;
  std::function<void()> onComplete;
  std::function<void(float)> onProgress;
  std::function<void(const std::string&)> onError;

  void Start();
  bool done() const { return m_done; }
  const std::string& failure() const { return m_failure; }

  std::shared_ptr<LanguageInitiator> languageStep;
  std::shared_ptr<GUIInitiator> guiStep;
  std::shared_ptr<VellEngine> engine;

 private:
  void LanguageComplete();
  void GuiComplete();
  void Fail(const std::string& text);

  bool m_done = false;
  std::string m_failure;
};
