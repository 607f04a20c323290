#pragma once
// A JSON data file below the data folder.
#include <optional>
#include <string>

#include "engine/value.h"

namespace engine {

// The parsed file; none with `error` set to "<relative>: not found" or
// "<relative>: malformed JSON: <why>".
std::optional<Value> ReadDataJson(const std::string& relative, std::string* error);

}  // namespace engine
