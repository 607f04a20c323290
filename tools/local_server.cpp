// A local stand-in for the game's three servers, speaking their wire formats
// and checking each request as the real servers would:
//
//   game server  POST /tenvo   a URL-encoded form (content type
//                              application/x-www-form-urlencoded) of exactly
//                              appid=1, os, gameversion and chan_merchant in
//                              this order: the activity list, a zlib stream of
//                              a JSON array; without a body: the Unix time
//   date server  GET  /        the Unix time in seconds
//   gift codes   GET  /cdkey_2/get_cdkey_award.php?key=<json>     redeem
//                GET  /cdkey_2/report_cdkey_award.php?key=<json>  report a use
//                the key a JSON object of exactly the string members cdkey,
//                imei, gameid, channel, version and platform ("android"), in
//                this order
//
// A request that breaks these rules, or whose body is larger than 64 KiB, is
// answered with status 400 (413 for the size) and a text that says why. Each
// answered request is logged to stderr as "local_server: METHOD PATH STATUS".
// Run with --help for the options. Once all three ports listen it prints one
// line, "ports game=N date=N gift=N", so a starter can read the ports and
// connect at once. The activity list is built from DIR/server/activities.json;
// element i gets Reward1..RewardN with N from column reward_nub of
// DIR/tables/active.csv at data row i, as the game reads it.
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
#include <sys/socket.h>
#include <zlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

constexpr size_t kBodyLimit = 64 * 1024;

struct State {
  std::mutex mutex;
  std::condition_variable released;
  std::uint64_t releases = 0;
  bool stopping = false;
  std::map<std::string, std::string> modes{{"activity", "ok"}, {"clock", "ok"}, {"date", "ok"}, {"gift", "ok"}};
  std::optional<std::int64_t> fixedTime;
  std::set<std::pair<std::string, std::string>> used;  // (code, imei)
  std::vector<int> rewardCounts;
  Json fixture;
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

// The zlib stream (RFC 1950) of a text.
std::string Deflate(const std::string& text) {
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                static_cast<uLong>(text.size()), Z_BEST_COMPRESSION) != Z_OK)
    return {};
  out.resize(size);
  return out;
}

// The activity list as JSON text, before compression.
std::string ActivityJson(const std::string& mode) {
  if (mode == "empty") return "[]";
  Json out = Json::array();
  const Json& elements = g.fixture;
  size_t count = elements.size();
  if (mode == "extra") count = g.rewardCounts.size() + 1;
  for (size_t i = 0; i < count; ++i) {
    Json e = elements.empty() ? Json::object() : elements[i % elements.size()];
    const Json rewards = e.contains("Rewards") ? e["Rewards"] : Json::array();
    e.erase("Rewards");
    const int n = i < g.rewardCounts.size() ? g.rewardCounts[i] : 1;
    for (int k = 1; k <= n; ++k) {
      // A currency reward names no object: its id is 0.
      e["Reward" + std::to_string(k)] = static_cast<size_t>(k - 1) < rewards.size()
                                            ? rewards[static_cast<size_t>(k - 1)]
                                            : Json::array({Json{{"type", 2}, {"ID", 0}, {"nub", 100 * k}}});
    }
    if (mode == "missing-reward" && i == 0 && n > 0) e.erase("Reward" + std::to_string(n));
    out.push_back(std::move(e));
  }
  return out.dump();
}

void Refuse(httplib::Response& res, const std::string& why) {
  res.status = 400;
  res.set_content(why + "\n", "text/plain");
}

// The fields of a URL-encoded form in their order; none when it is not one.
std::optional<std::vector<std::pair<std::string, std::string>>> FormFields(const std::string& body) {
  std::vector<std::pair<std::string, std::string>> fields;
  size_t at = 0;
  while (at <= body.size()) {
    const size_t end = std::min(body.find('&', at), body.size());
    const std::string field = body.substr(at, end - at);
    const size_t eq = field.find('=');
    if (eq == std::string::npos || eq == 0) return std::nullopt;
    fields.emplace_back(httplib::detail::decode_url(field.substr(0, eq), true),
                        httplib::detail::decode_url(field.substr(eq + 1), true));
    at = end + 1;
  }
  return fields;
}

// Why an activity list request is not one; empty when it is.
std::string ActivityRequestFault(const httplib::Request& req) {
  const std::string type = req.get_header_value("Content-Type");
  if (type != "application/x-www-form-urlencoded")
    return "the content type is '" + type + "', not application/x-www-form-urlencoded";
  const auto fields = FormFields(req.body);
  if (!fields) return "the body is not a URL-encoded form";
  static const std::vector<std::string> kNames{"appid", "os", "gameversion", "chan_merchant"};
  std::string names;
  for (const auto& [name, value] : *fields) names += (names.empty() ? "" : ",") + name;
  if (fields->size() != kNames.size()) return "the form has the fields " + names + ", not appid,os,gameversion,chan_merchant";
  for (size_t i = 0; i < kNames.size(); ++i) {
    if ((*fields)[i].first != kNames[i])
      return "the form has the fields " + names + ", not appid,os,gameversion,chan_merchant";
    if ((*fields)[i].second.empty()) return "the form field " + kNames[i] + " is empty";
  }
  if ((*fields)[0].second != "1") return "appid is '" + (*fields)[0].second + "', not 1";
  return {};
}

void GameServer(const httplib::Request& req, httplib::Response& res) {
  if (req.body.empty()) {
    const std::string mode = Mode("clock");
    if (mode == "hold") Hold();
    res.set_content(mode == "garbage" ? "soon" : std::to_string(Now()), "text/plain");
    return;
  }
  if (const std::string fault = ActivityRequestFault(req); !fault.empty()) return Refuse(res, fault);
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
  res.set_content(Deflate(json), "application/octet-stream");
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

// The gift key's members, checked; none (with `why`) when it is not one.
std::optional<Json> GiftKey(const httplib::Request& req, std::string* why) {
  if (!req.has_param("key")) {
    *why = "no key";
    return std::nullopt;
  }
  Json key = Json::parse(req.get_param_value("key"), nullptr, false);
  if (key.is_discarded() || !key.is_object()) {
    *why = "the key is not a JSON object";
    return std::nullopt;
  }
  static const std::vector<std::string> kMembers{"cdkey", "imei", "gameid", "channel", "version", "platform"};
  std::string names;
  for (const auto& [name, value] : key.items()) names += (names.empty() ? "" : ",") + name;
  bool ordered = key.size() == kMembers.size();
  size_t i = 0;
  for (const auto& [name, value] : key.items()) {
    if (!ordered) break;
    ordered = name == kMembers[i++];
  }
  if (!ordered) {
    *why = "the key has the members " + names + ", not cdkey,imei,gameid,channel,version,platform";
    return std::nullopt;
  }
  for (const std::string& m : kMembers) {
    if (!key[m].is_string()) {
      *why = "the key's " + m + " is not a string";
      return std::nullopt;
    }
  }
  if (key["gameid"].get<std::string>().empty()) {
    *why = "the key names no game (gameid is empty)";
    return std::nullopt;
  }
  if (key["imei"].get<std::string>().empty()) {
    *why = "the key names no device (imei is empty)";
    return std::nullopt;
  }
  if (key["platform"] != "android") {
    *why = "the key's platform is not android";
    return std::nullopt;
  }
  return key;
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
  std::string why;
  const auto key = GiftKey(req, &why);
  if (!key) return Refuse(res, why);
  const std::string code = (*key)["cdkey"].get<std::string>();
  const std::string imei = (*key)["imei"].get<std::string>();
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
    try {
      if (t == "real")
        g.fixedTime.reset();
      else
        g.fixedTime = std::stoll(t);
    } catch (const std::exception&) {
      res.status = 400;
      res.set_content("time needs SECONDS or real\n", "text/plain");
      return;
    }
  }
  if (req.has_param("release")) {
    ++g.releases;
    g.released.notify_all();
  }
  res.set_content("ok", "text/plain");
}

constexpr const char* kHelp =
    "usage: local_server [options]\n"
    "A local game server, date server and gift-code server for strikepoint.\n"
    "  --data DIR       the game data folder with server/activities.json and tables/active.csv;\n"
    "                   a relative DIR is taken from the working folder (default: data)\n"
    "  --host H         the address to listen on (default 127.0.0.1)\n"
    "  --game-port N    the game server's port (default 9300)\n"
    "  --date-port N    the date server's port (default 8091)\n"
    "  --gift-port N    the gift-code server's port (default 8080)\n"
    "                   port 0 takes any free port; a port already taken ends the start\n"
    "  --time SECONDS   answer this Unix time instead of the real clock\n"
    "  --help           show this text\n"
    "Once the three ports listen it prints \"ports game=N date=N gift=N\"; each answered request is\n"
    "logged to stderr. SIGTERM or SIGINT stops it.\n";

int Usage(const std::string& why) {
  std::cerr << "local_server: " << why << "\n" << kHelp;
  return 2;
}

// Listening sockets of our own: the address may be reused once a previous
// server has gone, but a port is never shared with a server still running.
void SocketOptions(int sock) {
  int yes = 1;
  setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

}  // namespace

int main(int argc, char** argv) {
  std::string data = "data", host = "127.0.0.1";
  int ports[3] = {9300, 8091, 8080};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help") {
      std::cout << kHelp;
      return 0;
    }
    if (i + 1 >= argc) return Usage(a + " needs a value");
    const std::string v = argv[++i];
    try {
      if (a == "--data") data = v;
      else if (a == "--host") host = v;
      else if (a == "--game-port") ports[0] = std::stoi(v);
      else if (a == "--date-port") ports[1] = std::stoi(v);
      else if (a == "--gift-port") ports[2] = std::stoi(v);
      else if (a == "--time") g.fixedTime = std::stoll(v);
      else return Usage("unknown option " + a);
    } catch (const std::exception&) {
      return Usage(a + " needs a number, not '" + v + "'");
    }
  }
  auto table = ReadFile(data + "/tables/active.csv");
  auto fixture = ReadFile(data + "/server/activities.json");
  if (!table || !fixture) {
    std::cerr << "local_server: " << data << "/tables/active.csv or " << data << "/server/activities.json missing\n";
    return 2;
  }
  g.rewardCounts = RewardCounts(*table);
  Json parsed = Json::parse(*fixture, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_array()) {
    std::cerr << "local_server: activities.json: " << (parsed.is_discarded() ? "not JSON" : "not an array") << "\n";
    return 2;
  }
  g.fixture = std::move(parsed);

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
  static std::mutex logMutex;
  for (auto& s : servers) {
    s.set_socket_options(SocketOptions);
    s.set_payload_max_length(kBodyLimit);
    s.set_keep_alive_timeout(1);
    s.set_logger([](const httplib::Request& req, const httplib::Response& res) {
      std::lock_guard lock(logMutex);
      std::cerr << "local_server: " << req.method << " " << req.path << " " << res.status << std::endl;
    });
  }
  for (int i = 0; i < 3; ++i) {
    const bool bound = ports[i] == 0 ? (ports[i] = servers[i].bind_to_any_port(host)) > 0
                                     : servers[i].bind_to_port(host, ports[i]);
    if (!bound) {
      std::cerr << "local_server: cannot listen on " << host << ":" << ports[i] << " (is another server running?)\n";
      return 1;
    }
  }
  std::vector<std::thread> threads;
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
