#include "engine/http.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <thread>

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
    return Http::Send(r, [this](const HttpResult& res) { results.push_back(res); });
  }
  std::vector<HttpResult> results;
};

TEST_F(HttpTest, AnAnswerArrivesInALaterFrameNeverInsideSend) {
  auto& script = Http::UseScripted();
  script.Add("http://h/", ScriptedHttpTransport::Body("42"));
  Step();
  Get("http://h/");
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
  EXPECT_GT(frames[0], sentIn);
}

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
  Step(59);  // just short of the time-out
  if (GetParam().timedOut) {
    EXPECT_TRUE(results.empty());
  }
  Step(3);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].response.has_value(), GetParam().hasResponse);
  EXPECT_EQ(results[0].ok(), GetParam().ok);
  EXPECT_EQ(results[0].timedOut, GetParam().timedOut);
  if (!GetParam().hasResponse) {
    EXPECT_FALSE(results[0].error.empty());
  }
  if (GetParam().timedOut) {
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
  Step(4);
  EXPECT_TRUE(results.empty());
  Step(2);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].response->body, "slow");
  EXPECT_EQ(script.requests.size(), 2u);
}

TEST(HttpUrlEncode, KeepsUnreservedAndEncodesTheRest) {
  EXPECT_EQ(Http::UrlEncode("a-Z_0.~"), "a-Z_0.~");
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
    server_.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      released_.wait_for(lock, std::chrono::seconds(5), [this] { return release_; });
      res.set_content("held", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // The server answers once it runs: a stop before that would not end it.
    httplib::Client probe("127.0.0.1", port_);
    probe.set_connection_timeout(std::chrono::seconds(5));
    probe.set_read_timeout(std::chrono::seconds(5));
    ready_ = static_cast<bool>(probe.Get("/"));
  }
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
  thread_ = std::thread([] {});
  Get(url);
  ASSERT_TRUE(Http::WaitForAnswers(std::chrono::seconds(10)));
  Step();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].response.has_value());
  EXPECT_FALSE(results[0].error.empty());
}

}  // namespace
