#pragma once
// An HTTP server of the tests' own on a free loopback port that misbehaves on
// purpose: it trickles its answer a byte at a time, never answers, or sends a
// body without end. Every connection is bounded in bytes and time, and the
// destructor ends them all.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class UnrulyServer {
 public:
  enum class Mode {
    Trickle,  // a whole reply, one byte every `trickleGap`
    Silent,   // reads the request, never answers
    Endless,  // a reply header, then body bytes as fast as they go
  };
  explicit UnrulyServer(Mode mode, std::chrono::milliseconds trickleGap = std::chrono::milliseconds(3000));
  ~UnrulyServer();
  UnrulyServer(const UnrulyServer&) = delete;
  UnrulyServer& operator=(const UnrulyServer&) = delete;

  int port() const { return port_; }
  std::string Url(const std::string& path = "/") const;
  // Connections accepted so far.
  int connections() const { return connections_.load(); }
  // Body bytes sent so far by Endless.
  size_t sent() const { return sent_.load(); }

  // The most an endless connection sends and the longest any connection lasts.
  static constexpr size_t kMaxBytes = size_t{4} << 30;
  static constexpr std::chrono::seconds kMaxLife{60};

 private:
  void Accept();
  void Serve(int fd);

  Mode mode_;
  std::chrono::milliseconds gap_;
  int listen_ = -1;
  int port_ = 0;
  int wake_[2] = {-1, -1};  // written to end every connection
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::atomic<size_t> sent_{0};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> clients_;
};

}  // namespace testing_support
