#pragma once
// A JSON data file below the data folder.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/value.h"

namespace engine {

// The parsed file; none with `error` set to "<relative>: not found" or
// "<relative>: malformed JSON: <why>".
std::optional<Value> ReadDataJson(const std::string& relative, std::string* error);

// Calls `load(name, &why)` for every JSON file below `folder` (`name` relative
// to it, without ".json"); the `why` of each one it refused.
std::vector<std::string> LoadEachDataJson(std::string_view folder,
                                          const std::function<bool(const std::string&, std::string*)>& load);

}  // namespace engine
