/*
 * Forwards a reward or item change to whichever grant service the context holds, looked up afresh
 * on each call, so no pointer is kept.
 */
#include "profile/services.h"

#include <string>

#include "engine/context.h"
#include "engine/logger.h"

namespace profile {

void Grant(const GameDefine::ObjectInfo& info) {
  if (ObjectGrants* objects = engine::Service<ObjectGrants>()) {
    objects->AddObjectByObjectInfo(info);
  } else {
    LogSystem::Logger::LogWarning("no reward service: item " + std::to_string(info.objectId) + " change " +
                                  std::to_string(info.objectNum) + " dropped");
  }
}

}  // namespace profile
