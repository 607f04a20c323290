/*
 * Runs the local server as a child process and learns its ports from the first line of its output.
 * The constructor blocks until that line or the end of the output arrives, the URLs and Control
 * then use the parsed ports, and the destructor stops the child.
 */
#include "support/local_server.h"

#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <vector>

extern char** environ;

namespace testing_support {

LocalServer::LocalServer(const std::string& extra, const std::string& dataDir, const std::string& exe,
                         const std::string& errorFile) {
  // Port 0 lets the system pick free ports, so parallel runs do not collide.
  std::vector<std::string> args{exe,          "--data",      dataDir, "--game-port", "0", "--date-port",
                                "0",          "--gift-port", "0"};
  std::istringstream more(extra);
  // Splits at whitespace only; quotes do not keep words together.
  for (std::string a; more >> a;) args.push_back(a);
  std::vector<char*> argv;
  // These pointers refer into args, which must not change before the spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  if (!errorFile.empty())
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // Without this the read below would never see the end of the output if the child died.
  close(out[1]);
  // The one line the server prints once it listens (end of file if it failed).
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
  close(out[0]);
  // Ports stay 0 when the line does not match, so running() is false.
  std::sscanf(line.c_str(), "ports game=%d date=%d gift=%d", &gamePort_, &datePort_, &giftPort_);
}

LocalServer::~LocalServer() {
  // Signalling pid -1 would reach every process the user may signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  // Reaps the child, so no zombie remains.
  waitpid(pid_, &status, 0);
}

std::string LocalServer::GameUrl() const { return "http://127.0.0.1:" + std::to_string(gamePort_) + "/tenvo"; }
std::string LocalServer::DateUrl() const { return "http://127.0.0.1:" + std::to_string(datePort_) + "/"; }
std::string LocalServer::GiftUrl() const { return "http://127.0.0.1:" + std::to_string(giftPort_); }

bool LocalServer::Control(const std::string& query) {
  httplib::Client client("127.0.0.1", gamePort_);
  client.set_connection_timeout(std::chrono::seconds(5));
  client.set_read_timeout(std::chrono::seconds(5));
  auto res = client.Get("/control?" + query);
  return res && res->status == 200;
}

}  // namespace testing_support
