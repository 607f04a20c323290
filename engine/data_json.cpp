/*
 * Reads JSON through DataFiles, keeping a missing file apart from a malformed one, and runs a
 * loader over a folder in sorted name order.
 */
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

std::vector<std::string> LoadEachDataJson(std::string_view folder,
                                          const std::function<bool(const std::string&, std::string*)>& load) {
  std::vector<std::string> refused;
  for (const std::string& name : DataFiles::List(folder, ".json")) {
    std::string why;
    // A refusal does not stop the loop; `why` starts empty for each file, so no message carries
    // over.
    if (!load(name, &why)) refused.push_back(why);
  }
  return refused;
}

}  // namespace engine
