/*
 * Connects the game to the platform: it starts the crash service after a dependency check and
 * turns messages addressed to BuyCallBackManager into game actions. A sound message becomes the
 * MUSIC event, and a configuration message is parsed and handed to PushManager. Messages reach the
 * manager once its constructor has registered the handlers, so it has to be created before the
 * platform sends any.
 */
#include "meta/platform_bridge.h"

#include "engine/context.h"
#include "engine/platform_services.h"
#include "engine/value.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "meta/advert_manager.h"
#include "meta/pop_ui_manager.h"

void CrashServiceInit::Start() {
  auto& service = engine::CrashService::Current();
  // The outcome arrives in the callback, which fetches the service again instead of holding the
  // local reference.
  service.CheckAndFixDependencies([](engine::CrashService::Status status) {
    if (status == engine::CrashService::Status::Available) {
      engine::CrashService::Current().CreateDefaultApp();
      return;
    }
    LogSystem::Logger::LogError("Could not resolve all crash service dependencies: " +
                                std::string(engine::ToString(status)));
  });
}

BuyCallBackManager& BuyCallBackManager::Instance() { return engine::Slot<BuyCallBackManager>(); }

BuyCallBackManager::BuyCallBackManager() {
  auto& bus = engine::PlatformMessages::Current();
  // Through the accessor, so that the bus holds no pointer into this object.
  bus.Register(kObjectName, "MusicCallBack", [](const std::string& t) { Instance().MusicCallBack(t); });
  bus.Register(kObjectName, "NetWorkCallBack", [](const std::string& t) { Instance().NetWorkCallBack(t); });
  // Resume and pause have empty handlers; registering them still gives those messages a receiver.
  bus.Register(kObjectName, "OnResumeCallBack", [](const std::string&) { Instance().OnResumeCallBack(); });
  bus.Register(kObjectName, "OnPauseCallBack", [](const std::string&) { Instance().OnPauseCallBack(); });
}

void BuyCallBackManager::MusicCallBack(const std::string& result) {
  LogSystem::Logger::Log("MusicCallBack result = " + result);
  // Only the exact text "1" means on; "true" or "1 " switches the sound off.
  isMusic = result == "1";
  GlobalEventRegistry::Send(EventName::MUSIC, !isMusic);
}

void BuyCallBackManager::NetWorkCallBack(const std::string& result) {
  std::string error;
  auto value = engine::Value::ParseJson(result, &error);
  // Valid JSON of another kind, such as a list, is refused too; the parser may then report no
  // error, so the log adds its text only when there is one.
  if (!value || !value->isObject()) {
    LogSystem::Logger::LogError("NetWorkCallBack: not a configuration object" + (error.empty() ? "" : ": " + error));
    return;
  }
  PushManager::Instance().GetConfig(*value);
}

void RegisterPlatformComponents() {
  engine::ComponentRegistry::Register<AdvertManager>("AdvertManager");
  engine::ComponentRegistry::Register<CrashServiceInit>("CrashServiceInit");
}
