/*
 * Checks when and how HTTP requests are answered, at two levels. The fixture tests go through
 * Http::Send, whose callback fills the shared results vector, so they step the world before they
 * look: answers are handed over in a frame. Their replies come from a script or from a local
 * server on its own thread; where the server's real answer is wanted, Http::WaitForAnswers comes
 * before the step. The last group drives ThreadedHttpTransport directly, without a world, takes
 * each result from a future and measures by the steady clock.
 */
#include "engine/http.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "support/unruly_server.h"
#include "support/world_fixture.h"

namespace {

using engine::Http;
using engine::HttpRequest;
using engine::HttpResult;
using engine::ScriptedHttpTransport;

class HttpTest : public testing_support::WorldTest {
 protected:
  // Sends a GET and keeps its result.
  std::uint64_t Get(const std::string& url, double timeout = 5) {
    HttpRequest r;
    r.url = url;
    r.timeoutSeconds = timeout;
    // The number returned is what Http::Cancel takes. The callback holds this fixture, so it must
    // not run after the fixture is gone.
    return Http::Send(r, [this](const HttpResult& res) { results.push_back(res); });
  }
  std::vector<HttpResult> results;
};

TEST_F(HttpTest, AnAnswerArrivesInALaterFrameNeverInsideSend) {
  auto& script = Http::UseScripted();
  script.Add("http://h/", ScriptedHttpTransport::Body("42"));
  Step();
  Get("http://h/");
  // The scripted reply has no delay, yet nothing may arrive before Send returns: a caller can
  // finish its own set-up first. The request counts as pending until a frame has delivered it.
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(Http::pending(), 1u);
  Step();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].ok());
  EXPECT_EQ(results[0].response->body, "42");
  EXPECT_EQ(Http::pending(), 0u);
}

TEST_F(HttpTest, ARequestSentInsideAFrameIsAnsweredInTheNextOne) {
  auto& script = Http::UseScripted();
  script.SetDefault(ScriptedHttpTransport::Body("x"));
  std::vector<std::int64_t> frames;
  Get("http://first/");
  Step();  // the first answer sends the second request from inside the frame
  ASSERT_EQ(results.size(), 1u);
  HttpRequest r;
  r.url = "http://second/";
  Http::Send(r, [&](const HttpResult&) { frames.push_back(world().frameCount()); });
  const std::int64_t sentIn = world().frameCount();
  Step();
  ASSERT_EQ(frames.size(), 1u);
  // Strictly greater: with the count at n when the request is sent, the callback has to see at
  // least n + 1.
  EXPECT_GT(frames[0], sentIn);
}

// A response and success are separate facts: a 404 has a response but is not ok, while a transport
// error and a time-out have no response at all.
struct ReplyCase {
  const char* name;
  ScriptedHttpTransport::Reply reply;
  bool hasResponse, ok, timedOut;
};

class HttpReplies : public HttpTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(HttpReplies, EachKindOfReplyIsReportedAsSuch) {
  auto& script = Http::UseScripted();
  script.Add("http://h/", GetParam().reply);
  Get("http://h/", 1.0);
  // At 60 frames a second, 59 frames are about 0.98 s and the three below bring it to 62, about
  // 1.03 s, so the time-out of 1.0 s falls between the two steps.
  Step(59);  // just short of the time-out
  if (GetParam().timedOut) {
    EXPECT_TRUE(results.empty());
  }
  Step(3);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].response.has_value(), GetParam().hasResponse);
  EXPECT_EQ(results[0].ok(), GetParam().ok);
  EXPECT_EQ(results[0].timedOut, GetParam().timedOut);
  // Without a response the error text is all a caller has to go by, so it must be filled for a
  // time-out as well as for a transport error.
  if (!GetParam().hasResponse) {
    EXPECT_FALSE(results[0].error.empty());
  }
  if (GetParam().timedOut) {
    // A time-out also cancels the request in the transport, so that it does not go on working for
    // nobody.
    EXPECT_EQ(script.cancelled.size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, HttpReplies,
                         ::testing::Values(ReplyCase{"Success", ScriptedHttpTransport::Body("1"), true, true, false},
                                           ReplyCase{"NotFound", ScriptedHttpTransport::Body("", 404), true, false, false},
                                           ReplyCase{"TransportError", ScriptedHttpTransport::Error("refused"), false,
                                                     false, false},
                                           ReplyCase{"Silence", ScriptedHttpTransport::Silence(), false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpTest, ALateAnswerAfterTheTimeOutIsDropped) {
  auto& script = Http::UseScripted();
  auto late = ScriptedHttpTransport::Body("late");
  late.afterFrames = 120;
  script.Add("http://h/", late);
  Get("http://h/", 1.0);
  // The time-out comes near frame 60 and the answer is due at 120. Running on to 200 passes both,
  // so a late delivery would show as a second result.
  Step(200);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].timedOut);
}

TEST_F(HttpTest, ADelayedAnswerComesAfterItsFramesAndACancelledOneNever) {
  auto& script = Http::UseScripted();
  auto slow = ScriptedHttpTransport::Body("slow");
  slow.afterFrames = 5;
  script.Add("http://a/", slow);
  script.Add("http://b/", ScriptedHttpTransport::Body("b"));
  Get("http://a/");
  const auto b = Get("http://b/");
  Http::Cancel(b);
  // The reply for b has no delay and would have come in the first of these frames without the
  // cancel; the slow one is due only after five.
  Step(4);
  EXPECT_TRUE(results.empty());
  Step(2);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].response->body, "slow");
  // Both requests reached the transport, so b is missing because it was cancelled and not because
  // it was never sent.
  EXPECT_EQ(script.requests.size(), 2u);
}

TEST(HttpUrlEncode, KeepsUnreservedAndEncodesTheRest) {
  EXPECT_EQ(Http::UrlEncode("a-Z_0.~"), "a-Z_0.~");
  // A space becomes %20 and not a plus sign, and the hex digits are upper case: the brace, byte
  // 0x7B, gives %7B.
  EXPECT_EQ(Http::UrlEncode("{\"k\":1} &="), "%7B%22k%22%3A1%7D%20%26%3D");
}

// A server of the test's own on 127.0.0.1 with the threaded transport.
class HttpServerTest : public HttpTest {
 protected:
  HttpServerTest() {
    server_.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("1735689600", "text/plain"); });
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body + "|" + req.get_header_value("Content-Type"), "text/plain");
    });
    // Keeps its reply back until the fixture ends or five seconds pass. The predicate also covers
    // a release that came before the wait began.
    server_.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      released_.wait_for(lock, std::chrono::seconds(5), [this] { return release_; });
      res.set_content("held", "text/plain");
    });
    // The port is taken before the thread starts, so port_ is known to the probe and to Url.
    // Letting the system choose it avoids clashes between test runs.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // The server answers once it runs: a stop before that would not end it.
    httplib::Client probe("127.0.0.1", port_);
    probe.set_connection_timeout(std::chrono::seconds(5));
    probe.set_read_timeout(std::chrono::seconds(5));
    // Kept as a flag because the fatal assertions of GoogleTest cannot be used in a constructor; a
    // test asserts it instead.
    ready_ = static_cast<bool>(probe.Get("/"));
  }
  // The order matters: a held handler is released before the server is stopped and joined, or the
  // join could wait out the handler's five seconds. The flag is set under the mutex so that a
  // handler about to wait cannot miss it.
  ~HttpServerTest() override {
    {
      std::lock_guard lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // The handlers use the mutex, condition and flag below, which are destroyed before the server;
  // the join in the destructor has to come first.
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
  bool ready_ = false;
};

TEST_F(HttpServerTest, AGetIsAnsweredOnTheMainThreadInAFrame) {
  ASSERT_TRUE(ready_);
  Get(Url("/"));
  ASSERT_TRUE(Http::WaitForAnswers(std::chrono::seconds(10)));
  // Waiting only lets the transport finish. The callback runs in the step, on this thread, which
  // is why results needs no lock.
  EXPECT_TRUE(results.empty());
  Step();
  ASSERT_EQ(results.size(), 1u);
  ASSERT_TRUE(results[0].ok()) << results[0].error;
  EXPECT_EQ(results[0].response->body, "1735689600");
}

TEST_F(HttpServerTest, APostSendsItsFormFieldsInOrderAndEncoded) {
  HttpRequest r;
  r.method = HttpRequest::Method::Post;
  r.url = Url("/echo");
  r.form = {{"appid", "1"}, {"os", "Android"}, {"key", "a b&c"}};
  Http::Send(r, [this](const HttpResult& res) { results.push_back(res); });
  ASSERT_TRUE(Http::WaitForAnswers(std::chrono::seconds(10)));
  Step();
  ASSERT_EQ(results.size(), 1u);
  ASSERT_TRUE(results[0].ok()) << results[0].error;
  // The encoded ampersand (%26) keeps "b&c" inside its value; sent raw, it would start a new field
  // named c.
  EXPECT_EQ(results[0].response->body, "appid=1&os=Android&key=a%20b%26c|application/x-www-form-urlencoded");
}

TEST_F(HttpServerTest, AServerThatDoesNotAnswerInTimeGivesATimeOut) {
  Get(Url("/hold"), 0.5);
  Step(40);  // 0.67 s of the world's real time
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].timedOut);
}

TEST_F(HttpServerTest, NoServerOnThePortIsATransportError) {
  const std::string url = Url("/");
  server_.stop();
  thread_.join();
  // The destructor joins thread_ again, and joining a thread that is not joinable throws, so an
  // idle one takes its place.
  thread_ = std::thread([] {});
  Get(url);
  ASSERT_TRUE(Http::WaitForAnswers(std::chrono::seconds(10)));
  Step();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].response.has_value());
  EXPECT_FALSE(results[0].error.empty());
}

// ---- servers that misbehave, against the threaded transport itself

using testing_support::UnrulyServer;
using Clock = std::chrono::steady_clock;

// One request straight through the transport; the future holds its result.
std::future<HttpResult> Start(engine::ThreadedHttpTransport& transport, std::uint64_t id, const std::string& url,
                              double timeout, size_t maxReply = HttpRequest::kDefaultMaxReplyBytes) {
  // Shared with the callback, so the promise lives on after this function returns. It can be set
  // only once: the transport must call back exactly once for each request.
  auto promise = std::make_shared<std::promise<HttpResult>>();
  HttpRequest r;
  r.url = url;
  r.timeoutSeconds = timeout;
  r.maxReplyBytes = maxReply;
  transport.Start(id, r, [promise](HttpResult res) { promise->set_value(std::move(res)); });
  // Taking the future after the start loses nothing: a value already set stays in the shared
  // state.
  return promise->get_future();
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// A reply that trickles in (one byte every 300 ms, 14 s in all) ends at the
// request's whole time-out, although each byte comes well within it.
TEST(HttpUnrulyServer, ATricklingReplyEndsAtTheWholeTimeOut) {
  UnrulyServer server(UnrulyServer::Mode::Trickle, std::chrono::milliseconds(300));
  ASSERT_GT(server.port(), 0);
  engine::ThreadedHttpTransport transport;
  const auto started = Clock::now();
  auto result = Start(transport, 1, server.Url(), 1.0);
  ASSERT_EQ(result.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  const double took = Seconds(started);
  const HttpResult r = result.get();
  EXPECT_FALSE(r.response.has_value());
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(r.error, "no whole reply within 1.000000 s");
  EXPECT_GE(took, 0.95);
  EXPECT_LT(took, 1.5);
}

TEST(HttpUnrulyServer, ATricklingReplyWithinTheTimeOutIsTaken) {
  // At 300 ms a byte the reply takes 14 s, so it has about 47 bytes; at 1 ms a byte it needs some
  // 0.05 s, far below the time-out.
  UnrulyServer server(UnrulyServer::Mode::Trickle, std::chrono::milliseconds(1));
  engine::ThreadedHttpTransport transport;
  auto result = Start(transport, 1, server.Url(), 10.0);
  ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  const HttpResult r = result.get();
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.response->body, "1735689600");
}

// A body without end is refused once it passes the limit, long before memory suffers.
TEST(HttpUnrulyServer, AReplyWithoutEndIsRefusedAtItsSizeLimit) {
  const struct {
    size_t limit;
    std::string error;
  } cases[] = {{HttpRequest::kDefaultMaxReplyBytes, "reply larger than 524288 bytes"},
               {100, "reply larger than 100 bytes"}};
  for (const auto& c : cases) {
    UnrulyServer server(UnrulyServer::Mode::Endless);
    engine::ThreadedHttpTransport transport;
    auto result = Start(transport, 1, server.Url(), 30.0, c.limit);
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const HttpResult r = result.get();
    EXPECT_FALSE(r.response.has_value());
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.error, c.error);
    // The bound is 67108864 bytes, 128 times the default limit, as the server can send well past
    // what the client accepted before it notices the close.
    EXPECT_LT(server.sent(), size_t{64} << 20);  // at most what the sockets buffered
  }
}

// A cancelled request ends at once with its worker, whatever the server does.
TEST(HttpUnrulyServer, ACancelledRequestEndsAtOnce) {
  for (auto mode : {UnrulyServer::Mode::Silent, UnrulyServer::Mode::Trickle, UnrulyServer::Mode::Endless}) {
    UnrulyServer server(mode);
    engine::ThreadedHttpTransport transport;
    // The limit of 1 GiB and the 30 s keep the endless and the silent server from ending the
    // request before the cancel does.
    auto result = Start(transport, 7, server.Url(), 30.0, size_t{1} << 30);
    while (server.connections() == 0) std::this_thread::yield();
    const auto cancelled = Clock::now();
    transport.Cancel(7);
    ASSERT_EQ(result.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_LT(Seconds(cancelled), 0.5);
    // The transport reports a cancel through the callback, unlike Http::Cancel, after which the
    // sender hears nothing.
    EXPECT_EQ(result.get().error, "cancelled");
  }
}

// The end of the game: the transport goes with requests to all three in
// flight (30 s time-outs) and is gone within a second.
TEST(HttpUnrulyServer, TheTransportEndsWithRequestsInFlightWithinASecond) {
  UnrulyServer silent(UnrulyServer::Mode::Silent);
  UnrulyServer trickle(UnrulyServer::Mode::Trickle);
  UnrulyServer endless(UnrulyServer::Mode::Endless);
  std::vector<std::future<HttpResult>> results;
  // Held by pointer so that the test can end it at a chosen moment, while all three servers still
  // run.
  auto transport = std::make_unique<engine::ThreadedHttpTransport>();
  results.push_back(Start(*transport, 1, silent.Url(), 30.0));
  results.push_back(Start(*transport, 2, trickle.Url(), 30.0));
  results.push_back(Start(*transport, 3, endless.Url(), 30.0, size_t{1} << 30));
  while (silent.connections() + trickle.connections() + endless.connections() < 3) std::this_thread::yield();
  const auto ending = Clock::now();
  transport.reset();
  EXPECT_LT(Seconds(ending), 1.0);
  for (auto& r : results) {
    // No grace is given: once the transport is gone, each callback must already have run. One
    // dropped uncalled would make get() throw for a broken promise.
    ASSERT_EQ(r.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_FALSE(r.get().response.has_value());
  }
}

}  // namespace
