#pragma once
// Writes one object to a file and reads it back. Only types registered with
// the serializer can be written or read: a file naming any other type is
// refused, with the file and the type name in the log, and nothing is built
// from it. The registrations belong to the current context.
//
// File form (JSON): {"type": "<name>", "module": "strikepoint", "data": <value>}.
#include <any>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "engine/value.h"

class EasySerializer {
 public:
  static constexpr std::string_view kModule = "strikepoint";

  // How a registered type becomes a value and back; `read` answers none for a
  // value it cannot take.
  struct Codec {
    std::function<engine::Value(const std::any&)> write;
    std::function<std::optional<std::any>(const engine::Value&)> read;
  };

  template <class T>
  static void Register(std::string typeName, std::function<engine::Value(const T&)> write,
                       std::function<std::optional<T>(const engine::Value&)> read) {
    Codec codec;
    codec.write = [write](const std::any& object) { return write(std::any_cast<const T&>(object)); };
    codec.read = [read](const engine::Value& value) -> std::optional<std::any> {
      std::optional<T> object = read(value);
      if (!object) return std::nullopt;
      return std::any(std::move(*object));
    };
    Types()[std::move(typeName)] = Entry{typeid(T), std::move(codec)};
  }

  // Writes the object under its registered name (the file is created or
  // replaced). False, with a log line, for a type that is not registered or a
  // file that cannot be written.
  template <class T>
  static bool SerializeObjectToFile(const T& object, const std::filesystem::path& path) {
    return Write(std::any(object), typeid(T), path);
  }
  // The object of the file; none when the file does not exist, and none with a
  // log line naming the file (and the type) when it is malformed or names a
  // type that is not registered.
  static std::any DeserializeObjectFromFile(const std::filesystem::path& path);
  template <class T>
  static std::optional<T> DeserializeObjectFromFile(const std::filesystem::path& path) {
    std::any object = DeserializeObjectFromFile(path);
    if (const T* typed = std::any_cast<T>(&object)) return *typed;
    return std::nullopt;
  }

  // A registered type: its type and its codec.
  struct Entry {
    std::type_index type = typeid(void);
    Codec codec;
  };

 private:
  friend class VersionDeserializationBinder;
  static std::map<std::string, Entry, std::less<>>& Types();
  static bool Write(const std::any& object, std::type_index type, const std::filesystem::path& path);
};

// Maps a stored module and type name to a registered type of this program;
// none when either name is empty or the type is not registered.
class VersionDeserializationBinder {
 public:
  static const EasySerializer::Codec* BindToType(std::string_view moduleName, std::string_view typeName);
};
