#include "engine/data_json.h"

#include "engine/files.h"

namespace engine {

std::optional<Value> ReadDataJson(const std::string& relative, std::string* error) {
  auto text = DataFiles::ReadText(relative);
  if (!text) {
    if (error) *error = relative + ": not found";
    return std::nullopt;
  }
  std::string why;
  auto v = Value::ParseJson(*text, &why);
  if (!v && error) *error = relative + ": malformed JSON: " + why;
  return v;
}

}  // namespace engine
