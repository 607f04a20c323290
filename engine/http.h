#pragma once
// HTTP requests for game code. A request is performed by the current context's
// transport (on worker threads for the real one); its completion callback runs
// on the main thread, inside a later frame's update phase, never inside Send.
// A request that has no answer once its time-out (real seconds of the world's
// clock) has passed completes as timed out; a late answer is dropped.
//
//   engine::HttpRequest r;
//   r.url = "http://127.0.0.1:8091/";
//   r.timeoutSeconds = 5;
//   engine::Http::Send(r, [](const engine::HttpResult& res) {
//     if (res.ok()) use(res.response->body);
//   });
//
// Tests install a ScriptedHttpTransport, which never touches the network.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct HttpRequest {
  enum class Method { Get, Post };
  Method method = Method::Get;
  std::string url;  // "http://host[:port]/path[?query]"
  // POST form fields, URL-encoded in this order; used when `body` is empty.
  std::vector<std::pair<std::string, std::string>> form;
  std::string body;
  std::string contentType = "application/x-www-form-urlencoded";
  double timeoutSeconds = 10;  // not finite or <= 0: the default
  // The largest reply body taken; a longer one is refused as a transport error.
  size_t maxReplyBytes = kDefaultMaxReplyBytes;
  // The game's largest reply (the activity list) is a few kilobytes; a hundred
  // times that still ends a body that never ends long before it hurts.
  static constexpr size_t kDefaultMaxReplyBytes = 512 * 1024;
};

struct HttpResponse {
  int status = 0;
  std::string body;
  bool isSuccess() const { return status >= 200 && status < 300; }
};

struct HttpResult {
  std::optional<HttpResponse> response;  // none on a transport error or a time-out
  std::string error;                     // why there is no response
  bool timedOut = false;
  // A response with a 2xx status.
  bool ok() const { return response && response->isSuccess(); }
};

using HttpCallback = std::function<void(const HttpResult&)>;

// Performs requests. `done` may be called on any thread, at most once per id.
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  virtual void Start(std::uint64_t id, const HttpRequest& request, std::function<void(HttpResult)> done) = 0;
  // Called by the client on the main thread once per frame.
  virtual void Poll() {}
  // The client gave the request up (time-out); its answer is no longer wanted.
  virtual void Cancel(std::uint64_t /*id*/) {}
};

// The real transport: cpp-httplib, one worker thread per request. A watchdog
// thread ends each request whose whole time-out (from its start, however slowly
// its answer trickles in) has passed, and each one cancelled. The destructor
// cancels what is still in flight and waits for the workers, which end at once.
class ThreadedHttpTransport final : public HttpTransport {
 public:
  ThreadedHttpTransport();
  ~ThreadedHttpTransport() override;
  void Start(std::uint64_t id, const HttpRequest& request, std::function<void(HttpResult)> done) override;
  void Poll() override;
  void Cancel(std::uint64_t id) override;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Answers from a script, in the order replies were added for a URL (then the
// default reply). Requests are recorded.
class ScriptedHttpTransport final : public HttpTransport {
 public:
  struct Reply {
    std::optional<HttpResponse> response;  // none: a transport error
    std::string error = "no route to host";
    int afterFrames = 0;  // answered in the client's poll after this many frames
    bool never = false;   // never answered (the client times it out)
  };
  static Reply Body(std::string body, int status = 200) { return {HttpResponse{status, std::move(body)}, ""}; }
  static Reply Error(std::string error) { return {std::nullopt, std::move(error)}; }
  static Reply Silence() {
    Reply r;
    r.never = true;
    return r;
  }

  // Queues a reply for requests whose URL equals `url`.
  void Add(std::string url, Reply reply);
  // The reply when nothing is queued for the URL (a transport error by default).
  void SetDefault(Reply reply) { default_ = std::move(reply); }

  void Start(std::uint64_t id, const HttpRequest& request, std::function<void(HttpResult)> done) override;
  void Poll() override;
  void Cancel(std::uint64_t id) override;

  std::vector<HttpRequest> requests;  // every request started, in order
  std::vector<std::uint64_t> cancelled;

 private:
  struct Waiting {
    std::uint64_t id;
    int frames;
    HttpResult result;
    std::function<void(HttpResult)> done;
  };
  std::deque<std::pair<std::string, Reply>> queued_;
  Reply default_ = Error("no scripted reply");
  std::vector<Waiting> waiting_;
};

class Http {
 public:
  // Starts a request; the id names it in Cancel. The callback may send more.
  static std::uint64_t Send(HttpRequest request, HttpCallback callback);
  // Drops a request: its callback is never called.
  static void Cancel(std::uint64_t id);
  // Requests whose callback has not run yet.
  static size_t pending();
  // Waits, up to `limit` of real time, until every pending request has its
  // answer ready for delivery in the next frame; true if they all have.
  static bool WaitForAnswers(std::chrono::milliseconds limit);

  // The current context's transport (the threaded one unless replaced).
  static void UseTransport(std::shared_ptr<HttpTransport> transport);
  // Installs and answers a fresh scripted transport.
  static ScriptedHttpTransport& UseScripted();

  // Percent-encoding of a form or query value (unreserved characters kept).
  static std::string UrlEncode(std::string_view text);
};

}  // namespace engine
