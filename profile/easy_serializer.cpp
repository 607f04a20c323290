/*
 * Stores an object held in std::any as a small JSON envelope and rebuilds it later, through a
 * registry of codecs kept in the engine context. Writing finds the codec by C++ type, reading by
 * the name stored in the file, so registration has to come before both. A failed step ends in a
 * log line and a false or empty answer, except that an absent file is answered quietly.
 */
#include "profile/easy_serializer.h"

#include <system_error>

#include "engine/context.h"
#include "engine/files.h"
#include "engine/logger.h"

namespace {
struct Registry {
  std::map<std::string, EasySerializer::Entry, std::less<>> types;
};
}  // namespace

std::map<std::string, EasySerializer::Entry, std::less<>>& EasySerializer::Types() {
  return engine::Slot<Registry>().types;
}

bool EasySerializer::Write(const std::any& object, std::type_index type, const std::filesystem::path& path) {
  // The map is keyed by name, so finding a type takes a walk over the entries. A type registered
  // under two names is written under the one that sorts first.
  for (const auto& [name, entry] : Types()) {
    if (entry.type != type) continue;
    engine::Value::Object file;
    file["type"] = name;
    file["module"] = std::string(kModule);
    file["data"] = entry.codec.write(object);
    if (engine::WriteFileAtomic(path, engine::Value(std::move(file)).ToJson())) return true;
    LogSystem::Logger::LogError("EasySerializer: cannot write " + path.string());
    return false;
  }
  LogSystem::Logger::LogError(std::string("EasySerializer: ") + path.string() + ": type " + type.name() +
                              " is not registered");
  return false;
}

std::any EasySerializer::DeserializeObjectFromFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return {};
  const std::optional<std::string> text = engine::ReadFile(path);
  std::string error;
  // An unreadable file skips the parse and leaves error empty, so the log line below then carries
  // no parser detail.
  const std::optional<engine::Value> file = text ? engine::Value::ParseJson(*text, &error) : std::nullopt;
  if (!file || !file->isObject() || !(*file)["type"].isString()) {
    LogSystem::Logger::LogError("EasySerializer: " + path.string() + ": not a serialized object" +
                                (error.empty() ? "" : ": " + error));
    return {};
  }
  const std::string& typeName = (*file)["type"].asString();
  const Codec* codec = VersionDeserializationBinder::BindToType((*file)["module"].asString(), typeName);
  if (!codec) {
    LogSystem::Logger::LogError("EasySerializer: " + path.string() + ": type \"" + typeName +
                                "\" is not registered; refused");
    return {};
  }
  std::optional<std::any> object = codec->read((*file)["data"]);
  if (!object) {
    LogSystem::Logger::LogError("EasySerializer: " + path.string() + ": the data of type \"" + typeName +
                                "\" does not read");
    return {};
  }
  return std::move(*object);
}

const EasySerializer::Codec* VersionDeserializationBinder::BindToType(std::string_view moduleName,
                                                                      std::string_view typeName) {
  if (moduleName.empty() || typeName.empty()) return nullptr;
  auto& types = EasySerializer::Types();
  auto it = types.find(typeName);
  // The pointer leads into the map's own node: later registrations do not move it, but registering
  // the same name again replaces the codec behind it.
  return it == types.end() ? nullptr : &it->second.codec;
}
