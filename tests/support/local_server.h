#pragma once
// The local game, date and gift-code servers (tools/local_server) as a child
// process on free loopback ports. The ports are read from the line the server
// prints once its sockets listen, so the first request is served at once.
#include <string>
#include <sys/types.h>

namespace testing_support {

class LocalServer {
 public:
  // Starts the server over the data folder; `extra` is added to its arguments.
  // Its standard error goes to `errorFile` when one is given.
  LocalServer(const std::string& extra, const std::string& dataDir, const std::string& exe,
              const std::string& errorFile = "");
#if defined(SP_TEST_DATA_DIR) && defined(SP_BINARY_DIR)
  // Over the shipped data, with the server of the build.
  explicit LocalServer(const std::string& extra = "")
      : LocalServer(extra, SP_TEST_DATA_DIR, SP_BINARY_DIR "/tools/local_server") {}
#endif
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  bool running() const { return pid_ > 0 && gamePort_ > 0; }
  int gamePort() const { return gamePort_; }
  int datePort() const { return datePort_; }
  int giftPort() const { return giftPort_; }
  std::string GameUrl() const;  // "http://127.0.0.1:N/tenvo"
  std::string DateUrl() const;  // "http://127.0.0.1:N/"
  std::string GiftUrl() const;  // "http://127.0.0.1:N"
  // Switches a reply ("activity=hold", "time=60", "release=1"); true when done.
  bool Control(const std::string& query);

 private:
  pid_t pid_ = -1;
  int gamePort_ = 0, datePort_ = 0, giftPort_ = 0;
};

}  // namespace testing_support
