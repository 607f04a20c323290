// The local servers (tools/local_server) as a peer that checks what it is
// sent: raw HTTP requests, not the game's client, so that a fault of the
// client's format would show against it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/local_server.h"
#include "support/pipe_io.h"
#include "support/world_fixture.h"

namespace {

using testing_support::LocalServer;

// The game server checks this type: the same fields sent as application/json are refused.
constexpr const char* kForm = "application/x-www-form-urlencoded";

// The timeouts make a server that hangs fail the test within seconds instead of blocking the whole
// run.
httplib::Client Client(int port) {
  httplib::Client c("127.0.0.1", port);
  c.set_connection_timeout(std::chrono::seconds(5));
  c.set_read_timeout(std::chrono::seconds(5));
  return c;
}

// The key is JSON, whose quotes, braces and commas have to be encoded to travel as one query
// value.
std::string GiftPath(const std::string& key) {
  return "/cdkey_2/get_cdkey_award.php?key=" + httplib::detail::encode_query_param(key);
}

// The six members stand in the order the server requires, and every value is a string. Changing
// either turns this into a refused key.
const std::string kGoodKey =
    R"({"cdkey":"WELCOME","imei":"device-1","gameid":"1003","channel":"999","version":"1.0","platform":"android"})";

struct FormCase {
  const char* name;
  const char* body;
  const char* type;
  int status;
  // Searched for inside the answer. An empty text is found in any string, so accepted cases use ""
  // and are judged by status alone.
  const char* why;  // part of the refusal's text
};
class ActivityRequests : public ::testing::TestWithParam<FormCase> {};

// Each case starts a server of its own, so no case depends on what another one sent.
TEST_P(ActivityRequests, AreCheckedAsTheGameServerWould) {
  LocalServer server;
  ASSERT_TRUE(server.running());
  const FormCase& c = GetParam();
  auto res = Client(server.gamePort()).Post("/tenvo", c.body, c.type);
  // The result is empty when no answer came at all, and reading the status would then be invalid.
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, c.status) << res->body;
  EXPECT_NE(res->body.find(c.why), std::string::npos) << res->body;
}

// The order of the fields counts, not just their presence: os before appid is refused although all
// four are there. The refusal lists the fields as received. An empty body is no faulty form but a
// separate request, answered with 200.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActivityRequests,
    ::testing::Values(
        FormCase{"TheGamesForm", "appid=1&os=Android&gameversion=1.0&chan_merchant=999", kForm, 200, ""},
        FormCase{"EncodedValues", "appid=1&os=Android&gameversion=1.0%20beta&chan_merchant=9+9", kForm, 200, ""},
        FormCase{"FieldsOutOfOrder", "os=Android&appid=1&gameversion=1.0&chan_merchant=999", kForm, 400,
                 "the form has the fields os,appid,gameversion,chan_merchant"},
        FormCase{"AFieldMissing", "appid=1&os=Android&gameversion=1.0", kForm, 400, "not appid,os,gameversion"},
        FormCase{"AFieldMore", "appid=1&os=Android&gameversion=1.0&chan_merchant=999&x=1", kForm, 400,
                 "the form has the fields"},
        FormCase{"AnEmptyField", "appid=1&os=&gameversion=1.0&chan_merchant=999", kForm, 400,
                 "the form field os is empty"},
        FormCase{"AnotherApp", "appid=2&os=Android&gameversion=1.0&chan_merchant=999", kForm, 400, "appid is '2'"},
        FormCase{"NotAForm", "appid=1&&os", kForm, 400, "not a URL-encoded form"},
        FormCase{"JsonContentType", "appid=1&os=Android&gameversion=1.0&chan_merchant=999", "application/json", 400,
                 "the content type is 'application/json'"},
        // No fields at all: the server's clock.
        FormCase{"TheClock", "", kForm, 200, ""}),
    testing_support::CaseName{});

// There is no status here, unlike in FormCase, because every key in this list must be refused with
// 400.
struct KeyCase {
  const char* name;
  std::string key;
  const char* why;
};
class GiftKeys : public ::testing::TestWithParam<KeyCase> {};

// GiftPath encodes even the broken keys, so the server's complaint concerns the JSON and not a
// damaged address.
TEST_P(GiftKeys, AreRefusedWithTheReason) {
  LocalServer server;
  ASSERT_TRUE(server.running());
  auto res = Client(server.giftPort()).Get(GiftPath(GetParam().key));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400) << res->body;
  EXPECT_NE(res->body.find(GetParam().why), std::string::npos) << res->body;
}

// Most of these are the good key with one thing changed. Type and content are separate rules:
// gameid as the number 1003 is "not a string", while gameid as "" is "empty".
INSTANTIATE_TEST_SUITE_P(
    Cases, GiftKeys,
    ::testing::Values(
        KeyCase{"NotJson", "{cdkey", "not a JSON object"},
        KeyCase{"AnArray", "[1,2]", "not a JSON object"},
        KeyCase{"MembersOutOfOrder",
                R"({"imei":"d","cdkey":"WELCOME","gameid":"1003","channel":"999","version":"1.0","platform":"android"})",
                "the key has the members imei,cdkey"},
        KeyCase{"AMemberMissing", R"({"cdkey":"WELCOME","imei":"d","gameid":"1003","channel":"999","version":"1.0"})",
                "not cdkey,imei,gameid,channel,version,platform"},
        KeyCase{"ANumberForAText",
                R"({"cdkey":"WELCOME","imei":"d","gameid":1003,"channel":"999","version":"1.0","platform":"android"})",
                "gameid is not a string"},
        KeyCase{"NoGame",
                R"({"cdkey":"WELCOME","imei":"d","gameid":"","channel":"999","version":"1.0","platform":"android"})",
                "gameid is empty"},
        KeyCase{"NoDevice",
                R"({"cdkey":"WELCOME","imei":"","gameid":"1003","channel":"999","version":"1.0","platform":"android"})",
                "imei is empty"},
        KeyCase{"AnotherPlatform",
                R"({"cdkey":"WELCOME","imei":"d","gameid":"1003","channel":"999","version":"1.0","platform":"ios"})",
                "platform is not android"}),
    testing_support::CaseName{});

TEST(LocalServer, AGoodGiftKeyIsAnsweredAndAMissingOneRefused) {
  LocalServer server;
  ASSERT_TRUE(server.running());
  auto c = Client(server.giftPort());
  auto good = c.Get(GiftPath(kGoodKey));
  ASSERT_TRUE(good);
  EXPECT_EQ(good->status, 200);
  // The whole body is compared, so even an added space in the answer would fail.
  EXPECT_EQ(good->body, "[0,[[1,8888,100],[4,401,2]]]");
  // This asks the other gift page, with no key parameter at all, so the missing key is noticed
  // there as well.
  auto none = c.Get("/cdkey_2/report_cdkey_award.php");
  ASSERT_TRUE(none);
  EXPECT_EQ(none->status, 400);
  EXPECT_EQ(none->body, "no key\n");
}

TEST(LocalServer, ABodyOverItsLimitIsRefused) {
  LocalServer server;
  ASSERT_TRUE(server.running());
  // The last value alone is 70 * 1024 = 71680 characters. The fields are otherwise right and in
  // order, so the size is the only ground for refusal, and the status is 413 instead of 400.
  const std::string big = "appid=1&os=Android&gameversion=1.0&chan_merchant=" + std::string(70 * 1024, '9');
  auto res = Client(server.gamePort()).Post("/tenvo", big, kForm);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 413);
}

// Reads the file in one go. A file that can't be opened gives an empty string, which then shows up
// as log lines not found.
std::string FileText(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The server lives in an inner block so that it is shut down before its log is read.
TEST(LocalServer, LogsEachRequestItAnswers) {
  testing_support::TempDir dir;
  const std::string log = (dir.path() / "server.log").string();
  {
    LocalServer server("", SP_TEST_DATA_DIR, SP_BINARY_DIR "/tools/local_server", log);
    ASSERT_TRUE(server.running());
    // These three only require that some answer came. The statuses 400 and 404 count as answers
    // too, and are checked later through the log.
    ASSERT_TRUE(Client(server.datePort()).Get("/"));
    ASSERT_TRUE(Client(server.gamePort()).Post("/tenvo", "os=Android", kForm));
    ASSERT_TRUE(Client(server.giftPort()).Get("/nowhere"));
  }
  const std::string text = FileText(log);
  // Each line is looked for by itself, so their order in the log is not tested. The closing
  // newline makes sure that nothing follows the status.
  for (const char* line : {"local_server: GET / 200\n", "local_server: POST /tenvo 400\n",
                           "local_server: GET /nowhere 404\n"})
    EXPECT_NE(text.find(line), std::string::npos) << text;
}

using Exit = testing_support::CommandOutcome;

// Error output is joined to normal output so that refusals can be read from the outcome. The
// arguments go into the command line unquoted, so a space separates them.
Exit RunServer(const std::string& args) {
  return testing_support::RunCommand(SP_BINARY_DIR "/tools/local_server " + args + " 2>&1");
}

// The exit status tells the cases apart: 0 for help, 2 for an option the program doesn't know. A
// failure to listen, tested below, gives 1.
TEST(LocalServer, HelpListsTheOptionsAndSaysWhereDataIsFound) {
  const Exit help = RunServer("--help");
  EXPECT_EQ(help.status, 0) << help.output;
  for (const char* option : {"--data DIR", "--host H", "--game-port N", "--date-port N", "--gift-port N",
                             "--time SECONDS", "--help", "taken from the working folder"})
    EXPECT_NE(help.output.find(option), std::string::npos) << option << "\n" << help.output;
  const Exit wrong = RunServer("--colour red");
  EXPECT_EQ(wrong.status, 2) << wrong.output;
  EXPECT_NE(wrong.output.find("unknown option --colour"), std::string::npos) << wrong.output;
}

TEST(LocalServer, ASecondCopyOnTheSamePortsRefusesToStart) {
  LocalServer first;
  ASSERT_TRUE(first.running());
  // Port 0 lets the system choose a free one, so the game port is the only one on which the two
  // copies can clash.
  const Exit second = RunServer("--data " SP_TEST_DATA_DIR " --game-port " + std::to_string(first.gamePort()) +
                                " --date-port 0 --gift-port 0");
  EXPECT_EQ(second.status, 1) << second.output;
  EXPECT_NE(second.output.find("cannot listen on 127.0.0.1:" + std::to_string(first.gamePort())), std::string::npos)
      << second.output;
  // The first one still answers.
  auto res = Client(first.gamePort()).Post("/tenvo", "", kForm);
  // The failed start must not disturb the running copy. The empty form is a request it accepts, so
  // 200 is expected.
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

}  // namespace
