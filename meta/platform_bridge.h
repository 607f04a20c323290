#pragma once
// The receivers of the platform side: the second crash-report service's start
// and the messages the Android activity sends by method name.
#include <string>

#include "engine/component.h"

// Starts the second crash-report service once its dependencies are resolved;
// otherwise logs the status and leaves it off.
class CrashServiceInit final : public engine::Component {
 public:
  void Start() override;
};

// The object the platform addresses as "BuyCallBackManager". Created with the
// game's services; the sound setting lives only in isMusic.
class BuyCallBackManager {
 public:
  static constexpr const char* kObjectName = "BuyCallBackManager";
  static BuyCallBackManager& Instance();
  BuyCallBackManager();

  // "1": sound on (MUSIC false); anything else: off (MUSIC true).
  void MusicCallBack(const std::string& result);
  // The offer configuration as a JSON object; a text that is not one leaves the
  // current configuration as it is.
  void NetWorkCallBack(const std::string& result);
  void OnResumeCallBack() {}
  void OnPauseCallBack() {}

  bool isMusic = true;
};

// Registers the components of this file and the advert object's by name.
void RegisterPlatformComponents();
