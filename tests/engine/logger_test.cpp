/*
 * Checks the text, the type and the filtering of what Logger writes, by reading the lines back
 * from a LogCapture. The fixture fixes the clock at 07:05:04.032 on 2024-03-09, so expected times
 * can be written out literally. Tests change settings through Logger::Instance(), and a new
 * engine::Context brings the start values back. The caller-name test at the end works on plain
 * strings and needs neither clock nor capture.
 */
#include "engine/logger.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/clock.h"
#include "engine/context.h"
#include "engine/log.h"

namespace {

using engine::LogCapture;
using engine::LogType;
using LogSystem::LogLevel;
using LogSystem::Logger;

class LoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    SetLocalTime(2024, 3, 9, 7, 5, 4, 32);
  }
  // Local time at UTC+8, the offset the players' devices mostly use.
  static void SetLocalTime(int y, int mo, int d, int h, int mi, int s, int ms) {
    // The offset is in minutes (8 * 60 = 480) and is given twice: once to turn local fields into
    // Unix time, once for the clock to turn it back. SetFake has to come first, since the
    // milliseconds are then added to the time it set.
    engine::Clock::SetFake(engine::ToUnix(y, mo, d, h, mi, s, 480), 480);
    engine::Clock::AdvanceMillis(ms);
  }
  LogCapture capture;
};

// Gives the logger a caller whose class and method names are known, once as a static and once as a
// member function.
struct Caller {
  static int line;
  static void Run() {
    // __LINE__ + 1 is the line of the log call, so the two statements must stay next to each other
    // or the expected position is wrong.
    line = __LINE__ + 1;
    Logger::Log("hello");
  }
  void Member(const std::string& s) {
    line = __LINE__ + 1;
    Logger::LogWarning(s);
  }
};
int Caller::line = 0;
// Without std::source_location the caller is a bare function name, its class the file name.
#if __cpp_lib_source_location
const std::string kCallerClass = "Caller";
#else
const std::string kCallerClass = "logger_test";
#endif

TEST_F(LoggerTest, LineHasTimeMessageAndCallerPosition) {
  Caller::Run();
  ASSERT_EQ(capture.entries().size(), 1u);
  EXPECT_EQ(capture.entries()[0].type, LogType::Info);
  EXPECT_EQ(capture.entries()[0].text,
            "[07:05:04.032] hello @ " + kCallerClass + ".Run():第" + std::to_string(Caller::line) + "行\n");
}

TEST_F(LoggerTest, MemberFunctionCallerAndWarningType) {
  Caller c;
  c.Member("careful");
  ASSERT_EQ(capture.entries().size(), 1u);
  EXPECT_EQ(capture.entries()[0].type, LogType::Warning);
  EXPECT_EQ(capture.entries()[0].text,
            "[07:05:04.032] careful @ " + kCallerClass + ".Member():第" + std::to_string(Caller::line) + "行\n");
}

TEST_F(LoggerTest, ErrorIsWrittenAsEngineError) {
  Logger::LogError("boom");
  ASSERT_EQ(capture.entries().size(), 1u);
  EXPECT_EQ(capture.entries()[0].type, LogType::Error);
  // Only the start is compared, because the rest names the test body that made the call and its
  // line.
  EXPECT_TRUE(capture.entries()[0].text.starts_with("[07:05:04.032] boom @ "));
}

TEST_F(LoggerTest, FullTimeFormatAddsTheDate) {
  // The setting is read on each call, so a change shows in the next format and time without any
  // other step.
  Logger::Instance().UseFullTimeFormat = true;
  EXPECT_EQ(Logger::GetTimeFormat(), "yyyy-MM-dd HH:mm:ss.fff");
  EXPECT_EQ(Logger::GetTime(), "2024-03-09 07:05:04.032");
  Logger::Instance().UseFullTimeFormat = false;
  EXPECT_EQ(Logger::GetTimeFormat(), "HH:mm:ss.fff");
  EXPECT_EQ(Logger::GetTime(), "07:05:04.032");
}

TEST_F(LoggerTest, TimeFieldsArePaddedToTheirWidth) {
  // The widest values come first, then the narrowest: month 1 must give "01" and 0 milliseconds
  // "000".
  SetLocalTime(2024, 12, 31, 23, 59, 59, 999);
  EXPECT_EQ(Logger::GetTime(), "23:59:59.999");
  Logger::Instance().UseFullTimeFormat = true;
  SetLocalTime(2025, 1, 1, 0, 0, 0, 0);
  EXPECT_EQ(Logger::GetTime(), "2025-01-01 00:00:00.000");
}

TEST_F(LoggerTest, WithoutStackTheTimeFollowsTheMessageDirectly) {
  // With false as the last argument the brackets, the caller position and the closing newline all
  // go, and no separator is put between message and time.
  Logger::Log("plain", nullptr, false);
  ASSERT_EQ(capture.entries().size(), 1u);
  EXPECT_EQ(capture.entries()[0].text, "plain07:05:04.032");
  EXPECT_EQ(Logger::FormatMessage("x", false), "x07:05:04.032");
}

TEST_F(LoggerTest, SwitchedOffWritesNothingAtAnyLevel) {
  // EnableLog overrides the level: three levels with four calls each must leave the capture empty,
  // errors included.
  Logger::Instance().EnableLog = false;
  for (LogLevel lv : {LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
    Logger::Instance().LogLv = lv;
    Logger::Log("a");
    Logger::LogWarning("b");
    Logger::LogError("c");
    Logger::LogError("d", nullptr, false);
  }
  EXPECT_TRUE(capture.entries().empty());
}

TEST_F(LoggerTest, LevelDecidesWhatIsWritten) {
  struct Case {
    LogLevel level;
    bool info, warning, error;
  };
  // The level is a lower bound: Warning drops info lines but keeps warnings and errors.
  const Case cases[] = {
      {LogLevel::Info, true, true, true},
      {LogLevel::Warning, false, true, true},
      {LogLevel::Error, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.level));
    // Without this the counts would add up over the cases; the second one would already find two
    // errors.
    capture.Clear();
    Logger::Instance().LogLv = c.level;
    Logger::Log("i");
    Logger::LogWarning("w");
    Logger::LogError("e");
    EXPECT_EQ(capture.Count(LogType::Info), c.info ? 1u : 0u);
    EXPECT_EQ(capture.Count(LogType::Warning), c.warning ? 1u : 0u);
    EXPECT_EQ(capture.Count(LogType::Error), c.error ? 1u : 0u);
  }
}

TEST_F(LoggerTest, ANewRunStartsFromTheStartState) {
  Logger::Instance().EnableLog = false;
  Logger::Instance().UseFullTimeFormat = true;
  Logger::Instance().LogLv = LogLevel::Error;
  engine::Context next;
  // Set again after the new context is made, so that the time check does not depend on the fake
  // clock carrying over.
  SetLocalTime(2024, 3, 9, 7, 5, 4, 32);
  EXPECT_TRUE(Logger::Instance().EnableLog);
  EXPECT_FALSE(Logger::Instance().UseFullTimeFormat);
  EXPECT_EQ(Logger::Instance().LogLv, LogLevel::Info);
  EXPECT_EQ(Logger::GetTime(), "07:05:04.032");
}

TEST(LoggerCallerName, DerivesClassAndMethodFromSignatures) {
  struct Case {
    const char* function;
    const char* expected;
  };
  // Each row holds one trap for the parser. In "int ns::Pool<int>::Get(const std::vector<int>&)
  // const" the namespace, the template arguments and the colons inside the parameter list must all
  // be ignored, leaving Pool.Get. A lambda counts as its enclosing function, and the brackets in
  // operator() and operator<< belong to the name.
  const Case cases[] = {
      {"void Foo::Bar()", "Foo.Bar"},
      {"static void {anonymous}::Caller::Run()", "Caller.Run"},
      {"static void (anonymous namespace)::Caller::Run()", "Caller.Run"},
      {"void (anonymous namespace)::Caller::Member(const std::string &)", "Caller.Member"},
      {"int ns::Pool<int>::Get(const std::vector<int>&) const", "Pool.Get"},
      {"std::map<int, std::basic_string<char> > Table::Load(int)", "Table.Load"},
      {"const char* Foo::Name()", "Foo.Name"},
      {"virtual void LoggerTest_X_Test::TestBody()", "LoggerTest_X_Test.TestBody"},
      {"void Foo::Bar()::<lambda()>", "Foo.Bar"},
      {"bool Foo::operator==(const Foo&) const", "Foo.operator=="},
      {"void Foo::operator()()", "Foo.operator()"},
      {"std::ostream& Foo::operator<<(std::ostream&)", "Foo.operator<<"},
      {"Foo::Foo()", "Foo.Foo"},
      {"void Foo::Set(T) [with T = int]", "Foo.Set"},
      {"int main()", "app.main"},
  };
  for (const Case& c : cases) {
    // The path matters only where the signature has no class: "int main()" takes the file's stem
    // and becomes app.main.
    EXPECT_EQ(Logger::CallerName(c.function, "/src/game/app.cpp"), c.expected) << c.function;
  }
}

}  // namespace
