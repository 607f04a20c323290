#pragma once
// Lines of the scripted player's road: each is led by the game time,
// "road: [12.35 s] tap hall play".
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace app_test {

// The lines of a run's output that start with `prefix`, in order.
inline std::vector<std::string> LinesStarting(const std::string& output, const std::string& prefix) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < output.size()) {
    const size_t end = std::min(output.find('\n', at), output.size());
    if (output.compare(at, prefix.size(), prefix) == 0) out.push_back(output.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// The line without its game time: "road: tap hall play".
inline std::string Untimed(const std::string& line) {
  const std::string lead = "road: [";
  if (line.rfind(lead, 0) != 0) return line;
  const size_t close = line.find("] ", lead.size());
  return close == std::string::npos ? line : "road: " + line.substr(close + 2);
}

// The game time in seconds that leads the line; none when it has none.
inline std::optional<double> TimeOf(const std::string& line) {
  const std::string lead = "road: [";
  if (line.rfind(lead, 0) != 0) return std::nullopt;
  const size_t close = line.find(" s] ", lead.size());
  if (close == std::string::npos) return std::nullopt;
  const std::string number = line.substr(lead.size(), close - lead.size());
  char* end = nullptr;
  const double t = std::strtod(number.c_str(), &end);
  if (number.empty() || end != number.c_str() + number.size()) return std::nullopt;
  return t;
}

}  // namespace app_test
