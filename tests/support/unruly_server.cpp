/*
 * Runs one acceptor thread and one thread per connection, each held to a deadline. They wait on
 * their socket together with the read end of a pipe; the byte the destructor writes there is never
 * read, so it ends every later wait too. A connection thread reads the request head, then answers
 * or keeps silent as the mode says, and closes its socket. The destructor joins the acceptor
 * first, then the connection threads, and closes the shared descriptors last.
 */
#include "support/unruly_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testing_support {

namespace {

// Waits until `fd` is ready for `events` or `wake` is readable (stop) or the
// time is up; true when `fd` is ready.
bool WaitFor(int fd, short events, int wake, std::chrono::steady_clock::time_point until) {
  while (true) {
    // Taken anew after an interrupted poll, so signals do not extend the deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fds[2] = {{fd, events, 0}, {wake, POLLIN, 0}};
    const int n = ::poll(fds, 2, static_cast<int>(left.count()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // A stop wins over a ready fd; below, a hang-up counts as not ready even if unread bytes
    // remain.
    if (fds[1].revents != 0) return false;
    return (fds[0].revents & (events | POLLERR | POLLHUP)) != 0 && (fds[0].revents & (POLLERR | POLLHUP)) == 0;
  }
}

}  // namespace

UnrulyServer::UnrulyServer(Mode mode, std::chrono::milliseconds trickleGap) : mode_(mode), gap_(trickleGap) {
  // On a failure here or below, port_ stays 0 and no thread starts; the destructor skips what was
  // not opened.
  if (::pipe(wake_) != 0) return;
  listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free one, which getsockname reads back.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listen_, 16) != 0 || ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    return;
  port_ = ntohs(addr.sin_port);
  acceptor_ = std::thread([this] { Accept(); });
}

UnrulyServer::~UnrulyServer() {
  stopping_ = true;
  if (wake_[1] >= 0) {
    const char c = 0;
    [[maybe_unused]] const ssize_t w = ::write(wake_[1], &c, 1);
  }
  // Only the acceptor adds to clients_, so once it is joined the list is final.
  if (acceptor_.joinable()) acceptor_.join();
  std::vector<std::thread> clients;
  {
    std::lock_guard lock(mutex_);
    clients.swap(clients_);
  }
  for (auto& t : clients) t.join();
  if (listen_ >= 0) ::close(listen_);
  for (int fd : wake_)
    if (fd >= 0) ::close(fd);
}

std::string UnrulyServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void UnrulyServer::Accept() {
  const auto until = std::chrono::steady_clock::now() + kMaxLife;
  while (!stopping_ && WaitFor(listen_, POLLIN, wake_[0], until)) {
    const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++connections_;
    std::lock_guard lock(mutex_);
    clients_.emplace_back([this, fd] {
      Serve(fd);
      ::close(fd);
    });
  }
}

void UnrulyServer::Serve(int fd) {
  const auto until = std::chrono::steady_clock::now() + kMaxLife;
  // The request's head (a body, if any, is not waited for).
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos && WaitFor(fd, POLLIN, wake_[0], until)) {
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) return;
    request.append(buffer, static_cast<size_t>(got));
  }
  auto send = [&](const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
      if (!WaitFor(fd, POLLOUT, wake_[0], until)) return false;
      // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE would
      // by default end the test process.
      const ssize_t put = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
      if (put <= 0) return false;
      done += static_cast<size_t>(put);
    }
    return true;
  };
  switch (mode_) {
    case Mode::Silent: {
      // Holds the connection open until stopped or the peer leaves.
      while (WaitFor(fd, POLLIN, wake_[0], until))
        if (::recv(fd, buffer, sizeof buffer, 0) <= 0) return;
      return;
    }
    case Mode::Trickle: {
      static constexpr char kReply[] = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n1735689600";
      // Leaves out the closing NUL: 49 bytes, so at the default 3000 ms gap kMaxLife cuts the
      // reply off after about 20.
      for (size_t i = 0; i + 1 < sizeof kReply; ++i) {
        if (!send(kReply + i, 1)) return;
        // The gap, cut short by a stop or the peer closing.
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, static_cast<int>(gap_.count())) != 0) return;
      }
      return;
    }
    case Mode::Endless: {
      // No Content-Length, so the body lasts until the connection closes.
      static constexpr char kHead[] = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n";
      if (!send(kHead, sizeof kHead - 1)) return;
      // sent_ is shared by all connections: kMaxBytes, 1,048,576 buffers of 4096 bytes, bounds
      // their sum, not each one.
      std::memset(buffer, '7', sizeof buffer);
      while (sent_ < kMaxBytes && send(buffer, sizeof buffer)) sent_ += sizeof buffer;
      return;
    }
  }
}

}  // namespace testing_support
