/*
 * Builds and sends the two game server requests and turns reply texts into values. Both senders
 * start from GetHttp, complete their own copy and store it back in m_request before handing it to
 * engine::Http with the caller's callback. StrToDateTime and ReadActivityReply are separate steps
 * that work on a body already received. The activity reader unpacks and parses the body, then
 * pairs elements with reward counts by position, and one element without a count or with a bad
 * reward drops the whole list.
 */
#include "meta/http_utility.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "config/config_manager.h"
#include "config/csv_text.h"
#include "config/function_switch.h"
#include "engine/context.h"
#include "engine/value.h"
#include "engine/zlib_stream.h"

HttpUtility& HttpUtility::Instance() { return engine::Slot<HttpUtility>(); }

// The answer is a copy, so changes made to it reach m_request only when it is assigned back, as
// both senders do.
engine::HttpRequest HttpUtility::GetHttp() {
  m_request = engine::HttpRequest{};
  m_request.url = config::FunctionSwitch::Instance().URL_Http;
  return m_request;
}

std::uint64_t HttpUtility::RequestActivity(engine::HttpCallback callback, double waitTime) {
  engine::HttpRequest r = GetHttp();
  const auto& sw = config::FunctionSwitch::Instance();
  r.method = engine::HttpRequest::Method::Post;
  r.form = {{"appid", "1"},
            {"os", std::string(config::FunctionSwitch::PLATFORM())},
            {"gameversion", sw.VERSION},
            {"chan_merchant", sw.CHANNEL}};
  // Negative and NaN waits also end up as 0, since neither is greater than 0.
  r.timeoutSeconds = waitTime > 0 ? waitTime : 0;
  // Has to come before the send, which moves `r` away.
  m_request = r;
  return engine::Http::Send(std::move(r), std::move(callback));
}

std::uint64_t HttpUtility::RequestTime(engine::HttpCallback callback) {
  engine::HttpRequest r = GetHttp();
  r.method = engine::HttpRequest::Method::Post;
  r.timeoutSeconds = 0;
  m_request = r;
  return engine::Http::Send(std::move(r), std::move(callback));
}

std::optional<engine::DateTime> HttpUtility::StrToDateTime(std::string_view timeStr) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!timeStr.empty() && blank(timeStr.front())) timeStr.remove_prefix(1);
  while (!timeStr.empty() && blank(timeStr.back())) timeStr.remove_suffix(1);
  // A leading minus is let through, so a count before 1970 is still read.
  if (timeStr.empty() || timeStr.front() == '+') return std::nullopt;
  std::int64_t seconds = 0;
  auto [end, ec] = std::from_chars(timeStr.data(), timeStr.data() + timeStr.size(), seconds);
  // The digits must run to the end of the text: "1700000000x" yields a number, but `end` stops at
  // the x and the reply is refused.
  if (ec != std::errc() || end != timeStr.data() + timeStr.size()) return std::nullopt;
  // The count must still fit once taken as 100-nanosecond ticks.
  constexpr std::int64_t kMaxSeconds = std::numeric_limits<std::int64_t>::max() / 10000000;
  // The bound is 922337203685 in both directions; 922337203686 is refused.
  if (seconds > kMaxSeconds || seconds < -kMaxSeconds) return std::nullopt;
  const int offset = engine::Clock::UtcOffsetMinutes();
  return engine::FromUnix(seconds, offset);
}

namespace activity {

// Order matters: ReadActivityReply uses entry i for reply element i, so rows must not be skipped
// or sorted here.
std::vector<std::int32_t> RewardCounts() {
  const auto& table = config::ConfigManager::GetCsvData("active");
  std::vector<std::int32_t> counts;
  for (int i = 0; i < table.num(); ++i) counts.push_back(table.getInt(i, "reward_nub"));
  return counts;
}

namespace {

using engine::Value;

// Clamps instead of wrapping: 3000000000 becomes 2147483647, not a negative number.
std::int32_t Saturate(std::int64_t v) {
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// A JSON number or a text holding one; 0 otherwise.
std::int32_t Int(const Value& v) {
  if (v.isNumber()) return Saturate(v.asInt());
  if (v.isString()) {
    if (auto i = config::ParseInt(v.asString())) return *i;
    // Reached when ParseInt refuses the text. The fraction is cut toward zero, so 2.7 counts as 2;
    // infinities and NaN fall through to 0.
    if (auto f = config::ParseFloat(v.asString()); f && std::isfinite(*f)) return Saturate(static_cast<std::int64_t>(*f));
  }
  return 0;
}

double Real(const Value& v) {
  if (v.isNumber()) return v.asDouble();
  if (v.isString())
    if (auto f = config::ParseFloat(v.asString())) return *f;
  return 0;
}

// A value that is neither text nor null gives its JSON form, so a number sent where text is
// expected is kept.
std::string Text(const Value& v) {
  if (v.isString()) return v.asString();
  if (v.isNull()) return {};
  return v.ToJson();
}

// Returning false lets ReadRewards report and stop in one statement. A null `error` just drops the
// text.
bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Accepts an array or an object, whose keys are ignored. `entries` borrows pointers into `member`,
// which must stay alive during the call. An empty container succeeds with no rewards. On failure
// `out` may already hold earlier entries, so the caller must discard it.
bool ReadRewards(const Value& member, std::vector<GameDefine::ObjectInfo>& out, std::string* error,
                 const std::string& where) {
  std::vector<const Value*> entries;
  if (member.isArray()) {
    for (const auto& e : member.asArray()) entries.push_back(&e);
  } else if (member.isObject()) {
    for (const auto& [key, e] : member.asObject()) entries.push_back(&e);
  } else {
    return Fail(error, where + ": missing or not an array");
  }
  for (const Value* e : entries) {
    GameDefine::ObjectInfo info;
    info.objectType = static_cast<GameDefine::EN_ObjectType>(Int((*e)["type"]));
    info.objectId = Int((*e)["ID"]);
    info.objectNum = Int((*e)["nub"]);
    if (!IsValidReward(info))
      return Fail(error, where + ": invalid reward " + std::to_string(static_cast<int>(info.objectType)) + "," +
                             std::to_string(info.objectId) + "," + std::to_string(info.objectNum));
    out.push_back(info);
  }
  return true;
}

}  // namespace

std::optional<std::vector<UDAct>> ReadActivityReply(std::string_view body, BodyForm form,
                                                    const std::vector<std::int32_t>& rewardCounts,
                                                    std::string* error) {
  std::string text;
  // A body that looks like zlib is inflated under either form; `form` only decides what happens to
  // the others.
  if (engine::LooksLikeZlib(body)) {
    auto inflated = engine::Inflate(body, error);
    if (!inflated) return std::nullopt;
    text = std::move(*inflated);
  } else if (form == BodyForm::ZlibOrPlain) {
    text = body;
  } else {
    Fail(error, "not a zlib stream");
    return std::nullopt;
  }
  std::string why;
  auto root = Value::ParseJson(text, &why);
  if (!root) {
    Fail(error, "not JSON: " + why);
    return std::nullopt;
  }
  if (!root->isArray()) {
    Fail(error, "not a JSON array");
    return std::nullopt;
  }
  std::vector<UDAct> acts;
  const auto& elements = root->asArray();
  for (size_t i = 0; i < elements.size(); ++i) {
    const Value& e = elements[i];
    const std::string where = "element " + std::to_string(i);
    // Guards the `rewardCounts[i]` read below. With three counts, a fourth element refuses the
    // reply, while spare counts do no harm.
    if (i >= rewardCounts.size()) {
      Fail(error, where + ": no row in table active");
      return std::nullopt;
    }
    UDAct act;
    act.m_id = Int(e["active_ID"]);
    act.m_status = Int(e["Status"]);
    act.m_classify = Int(e["Classify"]);
    act.m_priority = Int(e["Priority"]);
    act.m_name = Text(e["Name"]);
    act.m_mark = Int(e["Mark"]);
    act.m_mode = Int(e["Mode"]);
    act.m_title = Text(e["Title"]);
    act.m_description = Text(e["Description"]);
    for (char& c : act.m_description)
      if (c == '&') c = '\n';
    act.m_pic = Text(e["PictureID"]);
    act.m_beginTime = Text(e["StartTime"]);
    act.m_endTime = Text(e["Deadline"]);
    act.m_tips = Text(e["Tips"]);
    act.m_dropRatio = ClampRatio(Real(e["DropRate"]));
    act.m_expRatio = ClampRatio(Real(e["ExpRate"]));
    act.m_rewardNum = rewardCounts[i];
    // A count of 2 reads Reward1 and Reward2 and stores them under 1 and 2; a count of 0 or less
    // reads none.
    for (std::int32_t n = 1; n <= act.m_rewardNum; ++n) {
      const std::string key = "Reward" + std::to_string(n);
      std::vector<GameDefine::ObjectInfo> list;
      if (!ReadRewards(e[key], list, error, where + " " + key)) return std::nullopt;
      act.m_rewards[n] = std::move(list);
    }
    acts.push_back(std::move(act));
  }
  return acts;
}

}  // namespace activity
