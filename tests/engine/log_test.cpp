// The log's listeners: every line reaches them with its type, in the order
// they were added, and a listener cannot feed itself through the log.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/log.h"

namespace {

using engine::Log;
using engine::LogType;

// One delivery as a listener saw it, copied into owned strings because the listener only gets
// string views. The defaulted comparison lets a test check a whole history, order included, in one
// EXPECT_EQ.
struct Heard {
  std::string who, message, stack;
  LogType type;
  bool operator==(const Heard&) const = default;
};

class LogListeners : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetEcho(false); }
  std::uint64_t Listen(const std::string& who) {
    return Log::AddListener([this, who](std::string_view m, std::string_view s, LogType t) {
      heard_.push_back({who, std::string(m), std::string(s), t});
    });
  }
  std::vector<Heard> heard_;
};

TEST_F(LogListeners, EveryLineReachesEachListenerInOrderUntilItIsRemoved) {
  engine::LogCapture capture;
  const std::uint64_t a = Listen("a");
  const std::uint64_t b = Listen("b");
  EXPECT_NE(a, b);
  Log::Info("started");
  Log::Error("broken");
  // Removing "a" between the second and third line is what gives five entries below: two for each
  // of the first two lines, one for the last.
  Log::RemoveListener(a);
  Log::RemoveListener(a);  // twice: nothing more happens
  Log::RemoveListener(12345);
  Log::Warning("late");
  EXPECT_EQ(heard_, (std::vector<Heard>{{"a", "started", "", LogType::Info},
                                        {"b", "started", "", LogType::Info},
                                        {"a", "broken", "", LogType::Error},
                                        {"b", "broken", "", LogType::Error},
                                        {"b", "late", "", LogType::Warning}}));
  EXPECT_EQ(capture.entries().size(), 3u) << "the sink still gets every line";
  // An id of 0 stands for "nothing was added", so a caller can tell a refusal from a real id.
  EXPECT_EQ(Log::AddListener(Log::Listener{}), 0u) << "an empty listener is not added";
}

TEST_F(LogListeners, ALineWrittenByAListenerReachesTheSinkButNoListener) {
  engine::LogCapture capture;
  Log::AddListener([](std::string_view m, std::string_view, LogType) {
    // This logs from inside a delivery; if the line were told to listeners again, the call would
    // recurse without end.
    Log::Error("cannot store: " + std::string(m));
  });
  Listen("after");
  Log::Info("one");
  EXPECT_EQ(heard_, (std::vector<Heard>{{"after", "one", "", LogType::Info}}));
  EXPECT_TRUE(capture.Contains("cannot store: one"));
  Log::Info("two");  // the next line is told again
  // The guard against nested lines lasts only for one delivery, so "two" adds the second entry.
  EXPECT_EQ(heard_.size(), 2u);
}

TEST_F(LogListeners, AListenerRemovedByAnEarlierOneIsNotCalled) {
  std::uint64_t second = 0;
  // The id is captured by reference because it exists only after the next listener is added, while
  // the remover must be added first to run first. Delivery has to notice a removal made halfway
  // through and still go on to "third".
  Log::AddListener([&second](std::string_view, std::string_view, LogType) { Log::RemoveListener(second); });
  second = Listen("second");
  Listen("third");
  Log::Info("x");
  EXPECT_EQ(heard_, (std::vector<Heard>{{"third", "x", "", LogType::Info}}));
}

TEST_F(LogListeners, NothingIsToldWhileTheLogIsOff) {
  Listen("a");
  Log::SetEnabled(false);
  Log::Error("hidden");
  Log::SetEnabled(true);
  EXPECT_TRUE(heard_.empty());
}

}  // namespace
