// A local stand-in for the game's three servers, speaking their wire formats:
//
//   game server  POST /tenvo   with appid=...: the activity list, a zlib stream
//                              of a JSON array; without fields: the Unix time
//   date server  GET  /        the Unix time in seconds
//   gift codes   GET  /cdkey_2/get_cdkey_award.php?key=<json>     redeem
//                GET  /cdkey_2/report_cdkey_award.php?key=<json>  report a use
//
//   local_server [--data DIR] [--host H] [--game-port N] [--date-port N]
//                [--gift-port N] [--time SECONDS]
//
// Port 0 takes any free port. Once all three listen it prints one line,
// "ports game=N date=N gift=N", so a starter can read the ports and connect
// at once. The activity list is built from DIR/server/activities.json; element
// i gets Reward1..RewardN with N from column reward_nub of DIR/tables/active.csv
// at data row i, as the game reads it.
//
// Replies can be switched at run time, for trying the failure paths:
//   GET /control?activity=ok|empty|plain|notzlib|missing-reward|extra|status500|empty-body|hold
//   GET /control?clock=ok|garbage|hold     (the game server's time reply)
//   GET /control?date=ok|garbage|hold
//   GET /control?gift=ok|empty|status500|hold
//   GET /control?time=SECONDS|real         (the clock of all three)
//   GET /control?release=1                 (answers every held request)
// A held request is answered after the release, or after 60 s.
// SIGTERM or SIGINT stops the server.
#include <httplib.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/value.h"
#include "engine/zlib_stream.h"

namespace {

using engine::Value;

struct State {
  std::mutex mutex;
  std::condition_variable released;
  std::uint64_t releases = 0;
  bool stopping = false;
  std::map<std::string, std::string> modes{{"activity", "ok"}, {"clock", "ok"}, {"date", "ok"}, {"gift", "ok"}};
  std::optional<std::int64_t> fixedTime;
  std::set<std::pair<std::string, std::string>> used;  // (code, imei)
  std::vector<int> rewardCounts;
  Value fixture;
};

State g;

std::string Mode(const std::string& what) {
  std::lock_guard lock(g.mutex);
  return g.modes[what];
}

std::int64_t Now() {
  std::lock_guard lock(g.mutex);
  if (g.fixedTime) return *g.fixedTime;
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Waits until the next release (or the stop, or 60 s).
void Hold() {
  std::unique_lock lock(g.mutex);
  const auto seen = g.releases;
  g.released.wait_for(lock, std::chrono::seconds(60), [&] { return g.releases != seen || g.stopping; });
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Column reward_nub of a table text, by data row (line 0 a title, line 1 the keys).
std::vector<int> RewardCounts(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::vector<int> counts;
  if (lines.size() < 2) return counts;
  auto split = [](const std::string& l) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream s(l);
    while (std::getline(s, cell, ',')) cells.push_back(cell);
    return cells;
  };
  const auto keys = split(lines[1]);
  size_t column = keys.size();
  for (size_t k = 0; k < keys.size(); ++k)
    if (keys[k] == "reward_nub") column = k;
  for (size_t i = 2; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const auto cells = split(lines[i]);
    counts.push_back(column < cells.size() ? std::atoi(cells[column].c_str()) : 0);
  }
  return counts;
}

// The activity list as JSON text, before compression.
std::string ActivityJson(const std::string& mode) {
  if (mode == "empty") return "[]";
  Value::Array out;
  const auto& elements = g.fixture.asArray();
  size_t count = elements.size();
  if (mode == "extra") count = g.rewardCounts.size() + 1;
  for (size_t i = 0; i < count; ++i) {
    Value::Object e = elements.empty() ? Value::Object{} : elements[i % elements.size()].asObject();
    const Value rewards = e.count("Rewards") ? e["Rewards"] : Value();
    e.erase("Rewards");
    const int n = i < g.rewardCounts.size() ? g.rewardCounts[i] : 1;
    for (int k = 1; k <= n; ++k) {
      Value list;
      if (static_cast<size_t>(k - 1) < rewards.size()) {
        list = rewards.asArray()[static_cast<size_t>(k - 1)];
      } else {
        list = Value(Value::Array{Value(Value::Object{{"type", Value(2)}, {"ID", Value(9999)}, {"nub", Value(100 * k)}})});
      }
      e["Reward" + std::to_string(k)] = list;
    }
    if (mode == "missing-reward" && i == 0 && n > 0) e.erase("Reward" + std::to_string(n));
    out.push_back(Value(std::move(e)));
  }
  return Value(std::move(out)).ToJson();
}

void GameServer(const httplib::Request& req, httplib::Response& res) {
  const bool activityList = req.body.find("appid=") != std::string::npos;
  if (!activityList) {
    const std::string mode = Mode("clock");
    if (mode == "hold") Hold();
    res.set_content(mode == "garbage" ? "soon" : std::to_string(Now()), "text/plain");
    return;
  }
  const std::string mode = Mode("activity");
  if (mode == "hold") Hold();
  if (mode == "status500") {
    res.status = 500;
    res.set_content("server error", "text/plain");
    return;
  }
  if (mode == "empty-body") {
    res.set_content("", "application/octet-stream");
    return;
  }
  if (mode == "notzlib") {
    res.set_content("this is not a zlib stream", "application/octet-stream");
    return;
  }
  const std::string json = ActivityJson(mode);
  if (mode == "plain") {
    res.set_content(json, "application/json");
    return;
  }
  res.set_content(engine::Deflate(json), "application/octet-stream");
}

void DateServer(const httplib::Request&, httplib::Response& res) {
  const std::string mode = Mode("date");
  if (mode == "hold") Hold();
  res.set_content(mode == "garbage" ? "soon" : std::to_string(Now()), "text/plain");
}

// The codes the server knows and their rewards.
const std::map<std::string, std::string>& Codes() {
  static const std::map<std::string, std::string> codes{
      {"WELCOME", "[[1,8888,100],[4,401,2]]"},
      {"EMPTY", "[]"},
      {"SKIPZERO", "[[0,5,1],[2,0,5],[2,9999,500]]"},
      {"BROKEN", "[[1,8888,100],[4,401]]"},
  };
  return codes;
}

void GiftAward(const httplib::Request& req, httplib::Response& res, bool report) {
  const std::string mode = Mode("gift");
  if (mode == "hold") Hold();
  if (mode == "status500") {
    res.status = 500;
    res.set_content("server error", "text/plain");
    return;
  }
  if (mode == "empty") {
    res.set_content("", "text/plain");
    return;
  }
  auto key = Value::ParseJson(req.get_param_value("key"));
  if (!key || !key->isObject()) {
    res.set_content("[3,\"bad request\"]", "application/json");
    return;
  }
  const std::string code = (*key)["cdkey"].asString();
  const std::string imei = (*key)["imei"].asString();
  std::lock_guard lock(g.mutex);
  if (report) {
    if (Codes().count(code)) g.used.insert({code, imei});
    res.set_content("ok", "text/plain");
    return;
  }
  auto found = Codes().find(code);
  if (found == Codes().end()) {
    res.set_content("[1,\"invalid code\"]", "application/json");
  } else if (g.used.count({code, imei})) {
    res.set_content("[2,\"该兑换码已被兑换\"]", "application/json");
  } else {
    res.set_content("[0," + found->second + "]", "application/json");
  }
}

void Control(const httplib::Request& req, httplib::Response& res) {
  std::lock_guard lock(g.mutex);
  for (const char* what : {"activity", "clock", "date", "gift"})
    if (req.has_param(what)) g.modes[what] = req.get_param_value(what);
  if (req.has_param("time")) {
    const std::string t = req.get_param_value("time");
    if (t == "real")
      g.fixedTime.reset();
    else
      g.fixedTime = std::stoll(t);
  }
  if (req.has_param("release")) {
    ++g.releases;
    g.released.notify_all();
  }
  res.set_content("ok", "text/plain");
}

int Usage() {
  std::cerr << "usage: local_server [--data DIR] [--host H] [--game-port N] [--date-port N] [--gift-port N]"
               " [--time SECONDS]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string data = "data", host = "127.0.0.1";
  int ports[3] = {9300, 8091, 8080};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string v = argv[++i];
    try {
      if (a == "--data") data = v;
      else if (a == "--host") host = v;
      else if (a == "--game-port") ports[0] = std::stoi(v);
      else if (a == "--date-port") ports[1] = std::stoi(v);
      else if (a == "--gift-port") ports[2] = std::stoi(v);
      else if (a == "--time") g.fixedTime = std::stoll(v);
      else return Usage();
    } catch (const std::exception&) {
      return Usage();
    }
  }
  auto table = ReadFile(data + "/tables/active.csv");
  auto fixture = ReadFile(data + "/server/activities.json");
  if (!table || !fixture) {
    std::cerr << "local_server: " << data << "/tables/active.csv or " << data << "/server/activities.json missing\n";
    return 2;
  }
  g.rewardCounts = RewardCounts(*table);
  std::string error;
  auto parsed = Value::ParseJson(*fixture, &error);
  if (!parsed || !parsed->isArray()) {
    std::cerr << "local_server: activities.json: " << (parsed ? "not an array" : error) << "\n";
    return 2;
  }
  g.fixture = *parsed;

  // The stop signals are taken by sigwait below, not by the server threads.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  httplib::Server servers[3];
  servers[0].Post("/tenvo", GameServer);
  servers[0].Get("/control", Control);
  servers[1].Get("/", DateServer);
  servers[2].Get(std::string("/cdkey_2/get_cdkey_award.php"),
                 [](const httplib::Request& q, httplib::Response& r) { GiftAward(q, r, false); });
  servers[2].Get(std::string("/cdkey_2/report_cdkey_award.php"),
                 [](const httplib::Request& q, httplib::Response& r) { GiftAward(q, r, true); });
  for (int i = 0; i < 3; ++i) {
    const bool bound = ports[i] == 0 ? (ports[i] = servers[i].bind_to_any_port(host)) > 0
                                     : servers[i].bind_to_port(host, ports[i]);
    if (!bound) {
      std::cerr << "local_server: cannot listen on " << host << ":" << ports[i] << "\n";
      return 1;
    }
  }
  std::vector<std::thread> threads;
  for (auto& s : servers) s.set_keep_alive_timeout(1);
  for (auto& s : servers) threads.emplace_back([&s] { s.listen_after_bind(); });
  // A stop is honoured only once a server runs; then the line can go out.
  for (auto& s : servers)
    for (int wait = 0; wait < 10000 && !s.is_running(); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The sockets listen already: a connection made from now on is served.
  std::cout << "ports game=" << ports[0] << " date=" << ports[1] << " gift=" << ports[2] << std::endl;

  int signal = 0;
  sigwait(&stop, &signal);
  {
    std::lock_guard lock(g.mutex);
    g.stopping = true;
  }
  g.released.notify_all();
  for (auto& s : servers) s.stop();
  for (auto& t : threads) t.join();
  return 0;
}
