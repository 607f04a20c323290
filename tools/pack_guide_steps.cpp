// Writes the packed tutorial table from its readable source.
//
//   pack_guide_steps <GuideStepInfo.json> <GuideStepInfo.bytes>
//
// The source is a JSON array of rows with the fields uniqueId, id, beDialog,
// dialogContent, savaId, bePause, viewId, viewPath, btnName, needScale,
// needWaitEvent, sendEvent (missing numbers are 0, missing texts empty).
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/files.h"
#include "engine/value.h"

namespace {
void Int(std::string& out, int64_t v) {
  uint32_t u = uint32_t(int32_t(v));
  for (int i = 0; i < 4; ++i) out.push_back(char((u >> (8 * i)) & 0xff));
}
void Text(std::string& out, const std::string& s) {
  Int(out, int64_t(s.size()));
  out += s;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: pack_guide_steps <source.json> <output.bytes>\n";
    return 2;
  }
  auto text = engine::ReadFile(argv[1]);
  std::string err;
  auto rows = text ? engine::Value::ParseJson(*text, &err) : std::nullopt;
  if (!rows || !rows->isArray()) {
    std::cerr << "pack_guide_steps: " << argv[1] << " is not a JSON array of rows " << err << "\n";
    return 1;
  }
  std::string out;
  Int(out, int64_t(rows->size()));
  for (const auto& r : rows->asArray()) {
    std::string row;
    Int(row, r["uniqueId"].asInt());
    Int(row, r["id"].asInt());
    Int(row, r["beDialog"].asInt());
    Text(row, r["dialogContent"].asString());
    Int(row, r["savaId"].asInt());
    Int(row, r["bePause"].asInt());
    Text(row, r["viewId"].asString());
    Text(row, r["viewPath"].asString());
    Text(row, r["btnName"].asString());
    Int(row, r["needScale"].asInt());
    Int(row, r["needWaitEvent"].asInt());
    Text(row, r["sendEvent"].asString());
    Int(out, int64_t(row.size()));
    out += row;
  }
  if (!engine::WriteFileAtomic(argv[2], out)) {
    std::cerr << "pack_guide_steps: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
