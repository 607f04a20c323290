/*
 * Carries HTTP requests from game code to a transport and brings the answers back to the thread
 * that runs the frames. The client notes a request as pending and hands it to the transport, whose
 * answer lands in a mutex-guarded inbox from whatever thread produced it. A per-frame service
 * empties that inbox, matches answers to pending ids and runs the callbacks. The threaded
 * transport gives a request its own worker and leaves stopping it to a watchdog thread, while the
 * scripted one replays prepared replies. The pending map has no lock, so calls to the facade
 * belong on the frame thread.
 */
#include "engine/http.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <map>
#include <thread>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/systems.h"
#include "engine/world.h"

namespace engine {

namespace {

constexpr double kDefaultTimeout = 10;
constexpr std::chrono::microseconds kConnectLimit{1000000};
// Runs before the other update services, so that answers reach game code early in the frame.
constexpr int kHttpOrder = 50;

// Used for the client's deadline and for the transport's, so both agree. NaN, infinity, zero and
// negatives give 10; an infinite value would not fit the integer durations made from it later.
double TimeoutOf(const HttpRequest& r) {
  return std::isfinite(r.timeoutSeconds) && r.timeoutSeconds > 0 ? r.timeoutSeconds : kDefaultTimeout;
}

// Answers handed over by the transport, from any thread.
struct Inbox {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::pair<std::uint64_t, HttpResult>> answers;
};

class HttpClient {
 public:
  HttpClient()
      : inbox_(std::make_shared<Inbox>()), service_(FramePhase::Update, kHttpOrder, [this] { Frame(); }) {}
  ~HttpClient() {
    // The transport's workers may still answer; the inbox outlives the client.
    transport_.reset();
  }

  std::uint64_t Send(HttpRequest request, HttpCallback callback) {
    const std::uint64_t id = nextId_++;
    World& world = World::Get();
    // Recorded before Start, because a transport may answer inside Start.
    pending_[id] = Pending{std::move(callback), world.unscaledTime() + TimeoutOf(request), world.frameCount(), {}};
    std::shared_ptr<Inbox> inbox = inbox_;
    // The closure holds the inbox and not the client, so a worker that answers late still writes
    // to living memory.
    transport().Start(id, request, [inbox, id](HttpResult result) {
      std::lock_guard lock(inbox->mutex);
      inbox->answers.emplace_back(id, std::move(result));
      inbox->changed.notify_all();
    });
    return id;
  }

  // An answer already in the inbox is left there; Frame finds no pending entry for it and drops
  // it. An unknown or completed id does nothing.
  void Cancel(std::uint64_t id) {
    if (pending_.erase(id) > 0) transport().Cancel(id);
  }
  size_t pending() const { return pending_.size(); }

  // True at once when nothing is pending. The wait releases the inbox mutex, so workers can post
  // meanwhile. The transport is not polled here, so a scripted reply with afterFrames above 0 does
  // not arrive during the wait.
  bool WaitForAnswers(std::chrono::milliseconds limit) {
    std::unique_lock lock(inbox_->mutex);
    return inbox_->changed.wait_for(lock, limit, [this] {
      for (const auto& [id, p] : pending_) {
        if (p.result) continue;
        bool found = std::any_of(inbox_->answers.begin(), inbox_->answers.end(),
                                 [id = id](const auto& a) { return a.first == id; });
        if (!found) return false;
      }
      return true;
    });
  }

  HttpTransport& transport() {
    if (!transport_) transport_ = std::make_shared<ThreadedHttpTransport>();
    return *transport_;
  }
  // Requests already started stay pending: those the old transport never answers run into their
  // deadline. After a null transport the next use makes a threaded one.
  void SetTransport(std::shared_ptr<HttpTransport> t) { transport_ = std::move(t); }

 private:
  struct Pending {
    HttpCallback callback;
    // In seconds of the world's unscaled time.
    double deadline = 0;
    std::int64_t frame = 0;  // the frame it was sent in
    std::optional<HttpResult> result;
  };

  void Frame() {
    // Polled before the swap, so replies that fall due now are delivered in this frame. The inbox
    // must not be locked here, since the answers lock it themselves.
    if (transport_) transport_->Poll();
    std::vector<std::pair<std::uint64_t, HttpResult>> answers;
    {
      std::lock_guard lock(inbox_->mutex);
      answers.swap(inbox_->answers);
    }
    for (auto& [id, result] : answers) {
      auto it = pending_.find(id);
      if (it != pending_.end() && !it->second.result) it->second.result = std::move(result);
    }
    World& world = World::Get();
    const double now = world.unscaledTime();
    const std::int64_t frame = world.frameCount();
    std::vector<std::uint64_t> due;
    for (auto& [id, p] : pending_) {
      // An answered request waits for a later frame than its own: sent in frame 7 and answered at
      // once, it completes in frame 8. Its deadline no longer counts, so an answer collected in
      // the frame where the time runs out still wins.
      if (p.result ? frame > p.frame : now >= p.deadline) due.push_back(id);
    }
    // Callbacks may send or cancel and so change the map; walking a list of ids keeps that
    // harmless. The ids come in map order, so callbacks run in the order of sending.
    for (std::uint64_t id : due) {
      auto it = pending_.find(id);
      if (it == pending_.end()) continue;  // cancelled by an earlier callback
      Pending p = std::move(it->second);
      // Erased before the callback runs, so pending() no longer counts the request and cancelling
      // its own id there does nothing.
      pending_.erase(it);
      HttpResult result;
      if (p.result) {
        result = std::move(*p.result);
      } else {
        result.timedOut = true;
        result.error = "timed out";
        if (transport_) transport_->Cancel(id);
      }
      if (p.callback) World::Guard("http completion", [&] { p.callback(result); });
    }
  }

  std::shared_ptr<Inbox> inbox_;
  std::shared_ptr<HttpTransport> transport_;
  std::map<std::uint64_t, Pending> pending_;
  std::uint64_t nextId_ = 1;
  FrameService service_;
};

HttpClient& Client() { return Slot<HttpClient>(); }

// A non-empty body wins over the form. The fields (a, "x y") and (b, "1&2") give
// "a=x%20y&b=1%262".
std::string FormBody(const HttpRequest& r) {
  if (!r.body.empty() || r.form.empty()) return r.body;
  std::string out;
  for (const auto& [k, v] : r.form) {
    if (!out.empty()) out += '&';
    out += Http::UrlEncode(k) + "=" + Http::UrlEncode(v);
  }
  return out;
}

// What a worker and the watchdog share about one request in flight.
struct Flight {
  std::uint64_t id = 0;
  std::chrono::steady_clock::time_point deadline;
  double timeout = 0;
  std::atomic<bool> stopped{false};  // by the watchdog: time-out or cancel
  std::atomic<bool> expired{false};  // the whole time-out passed
  // Set as the worker's last step, so joining it afterwards is brief.
  std::atomic<bool> finished{false};
  std::mutex mutex;  // guards client
  // Points at a local of Perform and is set only around the send.
  httplib::Client* client = nullptr;
  std::thread thread;

  // Watchdog thread only: httplib holds its socket lock while it connects, so
  // this may wait for the connection time-out; the game's thread never does.
  void StopClient() {
    std::lock_guard lock(mutex);
    if (client) client->stop();
  }
};

HttpResult Perform(const HttpRequest& request, Flight& flight) {
  HttpResult result;
  const std::string& url = request.url;
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) {
    result.error = "not an absolute URL: " + url;
    return result;
  }
  const size_t slash = url.find('/', scheme + 3);
  const std::string origin = url.substr(0, slash);
  const std::string path = slash == std::string::npos ? "/" : url.substr(slash);
  httplib::Client client(origin);
  if (!client.is_valid()) {
    result.error = "unsupported URL: " + url;
    return result;
  }
  const auto timeout = std::chrono::microseconds(static_cast<std::int64_t>(flight.timeout * 1e6));
  // httplib cannot be stopped while it connects, so the connection gets at
  // most a second: a cancel (the end of the game) then waits no longer.
  client.set_connection_timeout(std::min(timeout, kConnectLimit));
  // These limit single waits on the socket, so a trickling reply could outlast them; the watchdog
  // enforces the total.
  client.set_read_timeout(timeout);
  client.set_write_timeout(timeout);

  httplib::Request req;
  req.method = request.method == HttpRequest::Method::Get ? "GET" : "POST";
  req.path = path;
  if (request.method == HttpRequest::Method::Post) {
    req.body = FormBody(request);
    req.headers.emplace("Content-Type", request.contentType);
  }
  std::string body;
  bool oversize = false;
  req.content_receiver = [&](const char* data, size_t length, std::uint64_t, std::uint64_t) {
    if (flight.stopped) return false;
    // Subtracting cannot wrap, as body never grows past the limit. With a limit of 10 and 8 bytes
    // held, a chunk of 2 fits and one of 3 is refused.
    if (length > request.maxReplyBytes - body.size()) {
      oversize = true;
      return false;
    }
    body.append(data, length);
    return true;
  };
  req.progress = [&](std::uint64_t, std::uint64_t) { return !flight.stopped.load(); };
  httplib::Response res;
  httplib::Error error = httplib::Error::Success;
  {
    // Checking and publishing under one lock leaves no gap: a stop that came earlier is seen here,
    // and a later one finds the client through StopClient.
    std::lock_guard lock(flight.mutex);
    if (flight.stopped) {
      result.error = "cancelled";
      return result;
    }
    flight.client = &client;
  }
  const bool sent = client.send(req, res, error);
  {
    // Withdrawn before the client is destroyed on return; the mutex also makes this wait for a
    // StopClient in progress.
    std::lock_guard lock(flight.mutex);
    flight.client = nullptr;
  }
  // Stopping or refusing a body makes the send fail too, so the specific reasons are tested before
  // the library's error. Expired precedes stopped because the watchdog sets both.
  if (oversize) {
    result.error = "reply larger than " + std::to_string(request.maxReplyBytes) + " bytes";
  } else if (flight.expired) {
    result.timedOut = true;
    result.error = "no whole reply within " + std::to_string(flight.timeout) + " s";
  } else if (flight.stopped) {
    result.error = "cancelled";
  } else if (!sent) {
    result.error = httplib::to_string(error);
  } else {
    result.response = HttpResponse{res.status, std::move(body)};
  }
  return result;
}

}  // namespace

// ---- threaded transport

struct ThreadedHttpTransport::State {
  std::mutex mutex;  // guards flights and closing
  std::condition_variable wake;
  std::vector<std::shared_ptr<Flight>> flights;
  bool closing = false;
  std::thread watchdog;

  // Every few milliseconds: stops the requests past their deadline or
  // cancelled (again while they still run: one may be connecting still).
  void Watch() {
    std::unique_lock lock(mutex);
    // Closing alone does not end the loop; it runs until the last worker has been joined.
    while (!closing || !flights.empty()) {
      wake.wait_for(lock, std::chrono::milliseconds(20));
      const auto now = std::chrono::steady_clock::now();
      // Shared pointers keep these flights alive while the lock is released, when Poll may remove
      // them from the list.
      std::vector<std::shared_ptr<Flight>> toStop;
      for (auto& f : flights) {
        if (f->finished) continue;
        if (!f->stopped && (closing || now >= f->deadline)) {
          if (now >= f->deadline) f->expired = true;
          f->stopped = true;
        }
        if (f->stopped) toStop.push_back(f);
      }
      // StopClient may block on a connecting client, and holding the lock would make Start, Poll
      // and Cancel wait with it.
      lock.unlock();
      for (auto& f : toStop) f->StopClient();
      lock.lock();
      // Before closing, Poll does the joining.
      if (closing) JoinFinished(lock);
    }
  }
  // Caller holds the lock; joins outside it.
  void JoinFinished(std::unique_lock<std::mutex>& lock) {
    std::vector<std::shared_ptr<Flight>> done;
    for (auto it = flights.begin(); it != flights.end();) {
      if ((*it)->finished) {
        // Taken off the list under the lock, so two threads never join the same worker. The
        // reference held here lasts until the join, since destroying a joinable std::thread ends
        // the program.
        done.push_back(*it);
        it = flights.erase(it);
      } else {
        ++it;
      }
    }
    lock.unlock();
    for (auto& f : done)
      if (f->thread.joinable()) f->thread.join();
    lock.lock();
  }
};

ThreadedHttpTransport::ThreadedHttpTransport() : state_(std::make_shared<State>()) {
  state_->watchdog = std::thread([state = state_.get()] { state->Watch(); });
}

ThreadedHttpTransport::~ThreadedHttpTransport() {
  {
    std::lock_guard lock(state_->mutex);
    state_->closing = true;
    for (auto& f : state_->flights) f->stopped = true;
  }
  state_->wake.notify_all();
  // The watchdog uses a raw pointer to the state, so it must end before the state is released.
  state_->watchdog.join();
}

void ThreadedHttpTransport::Start(std::uint64_t id, const HttpRequest& request, std::function<void(HttpResult)> done) {
  auto flight = std::make_shared<Flight>();
  flight->id = id;
  flight->timeout = TimeoutOf(request);
  flight->deadline = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(flight->timeout));
  // Held until the flight is listed, so the watchdog never sees one without its thread.
  std::lock_guard lock(state_->mutex);
  Flight* raw = flight.get();
  // The request is copied, as the caller's reference may end before the worker does. The raw
  // flight pointer stays valid because flights are joined before they are released.
  flight->thread = std::thread([raw, request, done = std::move(done)] {
    HttpResult result;
    // An exception leaving a thread function would end the program, so it becomes an error result.
    try {
      result = Perform(request, *raw);
    } catch (const std::exception& e) {
      result = HttpResult{};
      result.error = e.what();
    }
    done(std::move(result));
    raw->finished = true;
  });
  state_->flights.push_back(std::move(flight));
}

void ThreadedHttpTransport::Poll() {
  std::unique_lock lock(state_->mutex);
  state_->JoinFinished(lock);
}

// Only marks the flight and wakes the watchdog, which does the stopping that may block.
void ThreadedHttpTransport::Cancel(std::uint64_t id) {
  std::lock_guard lock(state_->mutex);
  for (auto& f : state_->flights)
    if (f->id == id && !f->finished) f->stopped = true;
  state_->wake.notify_all();
}

// ---- scripted transport

void ScriptedHttpTransport::Add(std::string url, Reply reply) { queued_.emplace_back(std::move(url), std::move(reply)); }

void ScriptedHttpTransport::Start(std::uint64_t id, const HttpRequest& request, std::function<void(HttpResult)> done) {
  requests.push_back(request);
  Reply reply = default_;
  // Takes the first match only: two replies queued for one URL serve two requests in order, and a
  // third gets the default.
  auto it = std::find_if(queued_.begin(), queued_.end(), [&](const auto& q) { return q.first == request.url; });
  if (it != queued_.end()) {
    reply = std::move(it->second);
    queued_.erase(it);
  }
  if (reply.never) return;
  HttpResult result;
  result.response = reply.response;
  if (!reply.response) result.error = reply.error;
  if (reply.afterFrames <= 0) {
    done(std::move(result));
    return;
  }
  waiting_.push_back({id, reply.afterFrames, std::move(result), std::move(done)});
}

void ScriptedHttpTransport::Poll() {
  std::vector<Waiting> ready;
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    // With afterFrames 2, the first poll leaves 1 and the second answers.
    if (--it->frames <= 0) {
      ready.push_back(std::move(*it));
      it = waiting_.erase(it);
    } else {
      ++it;
    }
  }
  // Called after the walk, so an answer that starts another request cannot disturb the iteration.
  for (auto& w : ready) w.done(std::move(w.result));
}

void ScriptedHttpTransport::Cancel(std::uint64_t id) {
  cancelled.push_back(id);
  waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(), [id](const Waiting& w) { return w.id == id; }),
                 waiting_.end());
}

// ---- facade

std::uint64_t Http::Send(HttpRequest request, HttpCallback callback) {
  return Client().Send(std::move(request), std::move(callback));
}
void Http::Cancel(std::uint64_t id) { Client().Cancel(id); }
size_t Http::pending() { return Client().pending(); }
bool Http::WaitForAnswers(std::chrono::milliseconds limit) { return Client().WaitForAnswers(limit); }
void Http::UseTransport(std::shared_ptr<HttpTransport> transport) { Client().SetTransport(std::move(transport)); }
// The client owns the transport; the reference holds only until it is replaced or released.
ScriptedHttpTransport& Http::UseScripted() {
  auto t = std::make_shared<ScriptedHttpTransport>();
  ScriptedHttpTransport& ref = *t;
  Client().SetTransport(std::move(t));
  return ref;
}

std::string Http::UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so bytes above 127 give valid table indexes: a space becomes "%20" and the byte 0xC3
  // becomes "%C3".
  for (unsigned char c : text) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (alnum || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace engine
