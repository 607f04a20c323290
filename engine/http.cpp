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
// Runs before the other update services, so that answers reach game code early in the frame.
constexpr int kHttpOrder = 50;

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
    pending_[id] = Pending{std::move(callback), world.unscaledTime() + TimeoutOf(request), world.frameCount(), {}};
    std::shared_ptr<Inbox> inbox = inbox_;
    transport().Start(id, request, [inbox, id](HttpResult result) {
      std::lock_guard lock(inbox->mutex);
      inbox->answers.emplace_back(id, std::move(result));
      inbox->changed.notify_all();
    });
    return id;
  }

  void Cancel(std::uint64_t id) {
    if (pending_.erase(id) > 0) transport().Cancel(id);
  }
  size_t pending() const { return pending_.size(); }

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
  void SetTransport(std::shared_ptr<HttpTransport> t) { transport_ = std::move(t); }

 private:
  struct Pending {
    HttpCallback callback;
    double deadline = 0;
    std::int64_t frame = 0;  // the frame it was sent in
    std::optional<HttpResult> result;
  };

  void Frame() {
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
      if (p.result ? frame > p.frame : now >= p.deadline) due.push_back(id);
    }
    for (std::uint64_t id : due) {
      auto it = pending_.find(id);
      if (it == pending_.end()) continue;  // cancelled by an earlier callback
      Pending p = std::move(it->second);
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

std::string FormBody(const HttpRequest& r) {
  if (!r.body.empty() || r.form.empty()) return r.body;
  std::string out;
  for (const auto& [k, v] : r.form) {
    if (!out.empty()) out += '&';
    out += Http::UrlEncode(k) + "=" + Http::UrlEncode(v);
  }
  return out;
}

HttpResult Perform(const HttpRequest& request) {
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
  const auto timeout = std::chrono::microseconds(static_cast<std::int64_t>(TimeoutOf(request) * 1e6));
  client.set_connection_timeout(timeout);
  client.set_read_timeout(timeout);
  client.set_write_timeout(timeout);
  httplib::Result res = request.method == HttpRequest::Method::Get
                            ? client.Get(path)
                            : client.Post(path, FormBody(request), request.contentType);
  if (!res) {
    result.error = httplib::to_string(res.error());
    return result;
  }
  result.response = HttpResponse{res->status, res->body};
  return result;
}

}  // namespace

// ---- threaded transport

struct ThreadedHttpTransport::Worker {
  std::thread thread;
  std::atomic<bool> finished{false};
};

ThreadedHttpTransport::ThreadedHttpTransport() = default;

ThreadedHttpTransport::~ThreadedHttpTransport() {
  for (auto& w : workers_)
    if (w->thread.joinable()) w->thread.join();
}

void ThreadedHttpTransport::Start(std::uint64_t, const HttpRequest& request, std::function<void(HttpResult)> done) {
  auto worker = std::make_unique<Worker>();
  Worker* raw = worker.get();
  raw->thread = std::thread([raw, request, done = std::move(done)] {
    HttpResult result;
    try {
      result = Perform(request);
    } catch (const std::exception& e) {
      result = HttpResult{};
      result.error = e.what();
    }
    done(std::move(result));
    raw->finished = true;
  });
  workers_.push_back(std::move(worker));
}

void ThreadedHttpTransport::Poll() {
  for (auto it = workers_.begin(); it != workers_.end();) {
    if ((*it)->finished) {
      (*it)->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}

// ---- scripted transport

void ScriptedHttpTransport::Add(std::string url, Reply reply) { queued_.emplace_back(std::move(url), std::move(reply)); }

void ScriptedHttpTransport::Start(std::uint64_t id, const HttpRequest& request, std::function<void(HttpResult)> done) {
  requests.push_back(request);
  Reply reply = default_;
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
    if (--it->frames <= 0) {
      ready.push_back(std::move(*it));
      it = waiting_.erase(it);
    } else {
      ++it;
    }
  }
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
ScriptedHttpTransport& Http::UseScripted() {
  auto t = std::make_shared<ScriptedHttpTransport>();
  ScriptedHttpTransport& ref = *t;
  Client().SetTransport(std::move(t));
  return ref;
}

std::string Http::UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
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
