#pragma once
// Requests to the game server: the activity list (a form POST whose reply is a
// zlib-compressed JSON array) and the server clock (a POST without fields whose
// reply is the Unix time in seconds). Both go to FunctionSwitch::URL_Http.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/clock.h"
#include "engine/http.h"
#include "meta/ud_act.h"

class HttpUtility {
 public:
  static HttpUtility& Instance();

  // A new request to the game server, kept in m_request and not sent.
  engine::HttpRequest GetHttp();
  // The activity list request: appid, os, gameversion and chan_merchant, with
  // a time-out of `waitTime` seconds (0 or less: the HTTP client's default).
  std::uint64_t RequestActivity(engine::HttpCallback callback, double waitTime);
  // The server clock request, with the client's default time-out.
  std::uint64_t RequestTime(engine::HttpCallback callback);

  // The server's clock reply (Unix seconds as decimal text; blanks around it
  // are allowed) as a local date and time at today's UTC offset; none for any
  // other text or a count too large for 100-nanosecond ticks.
  static std::optional<engine::DateTime> StrToDateTime(std::string_view timeStr);

  engine::HttpRequest m_request;
};

namespace activity {

// The reward_nub column of table active, by data row position.
std::vector<std::int32_t> RewardCounts();

enum class BodyForm {
  Zlib,         // the activity centre: the body must be a zlib stream
  ZlibOrPlain,  // the daily first login: a zlib stream, or else plain JSON text
};

// Reads an activity list reply body into its elements, in array order (every
// element, whatever its Status and Classify). `rewardCounts[i]` is the number
// of Reward members of element i. None, with `error` set, when the reply is
// unreadable: not zlib (as `form` allows), not a JSON array, an element
// without a row of counts, a Reward member missing or not an array or object,
// or a reward triple that fails IsValidReward.
std::optional<std::vector<UDAct>> ReadActivityReply(std::string_view body, BodyForm form,
                                                    const std::vector<std::int32_t>& rewardCounts,
                                                    std::string* error);

}  // namespace activity
