// The object file reader builds only registered types: any other type named by
// a file is refused with the file and the type name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/files.h"
#include "engine/log.h"
#include "profile/easy_serializer.h"

namespace {

struct Score {
  std::string name;
  int points = 0;
  // Lets the tests compare a whole Score with the optional that the reader returns.
  bool operator==(const Score&) const = default;
};

class EasySerializerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    // Each test gets a folder named after itself, emptied first, so files of an earlier run or
    // another test can't affect the absent-file checks.
    dir_ = std::filesystem::path(SP_BINARY_DIR) / "easy_serializer" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // Registration ties the C++ type to the name written in files and supplies both conversions.
    // It has to come before a test reads or writes a Score.
    EasySerializer::Register<Score>(
        "Score",
        [](const Score& s) {
          return engine::Value(engine::Value::Object{{"name", s.name}, {"points", s.points}});
        },
        [](const engine::Value& v) -> std::optional<Score> {
          // Checking the kinds first turns wrong data into a refusal. The "bad data" case below
          // ends here: it has no name, and its points are text.
          if (!v["name"].isString() || !v["points"].isInt()) return std::nullopt;
          return Score{v["name"].asString(), static_cast<int>(v["points"].asInt())};
        });
  }
  std::filesystem::path dir_;
};

TEST_F(EasySerializerTest, RegisteredTypeRoundTripsAndAMissingFileIsNone) {
  const auto file = dir_ / "score.bin";
  ASSERT_TRUE(EasySerializer::SerializeObjectToFile(Score{"ann", 42}, file));
  EXPECT_EQ(EasySerializer::DeserializeObjectFromFile<Score>(file), (Score{"ann", 42}));
  ASSERT_TRUE(EasySerializer::SerializeObjectToFile(Score{"bo", 7}, file));  // replaced
  EXPECT_EQ(EasySerializer::DeserializeObjectFromFile<Score>(file), (Score{"bo", 7}));
  engine::LogCapture log;
  // Without a template argument the type comes from the file itself. An absent file is an ordinary
  // empty result, so nothing may be logged.
  EXPECT_FALSE(EasySerializer::DeserializeObjectFromFile(dir_ / "absent.bin").has_value());
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(EasySerializerTest, UnregisteredOrMalformedContentIsRefusedWithFileAndType) {
  struct Case {
    const char* label;
    const char* content;
    const char* named;  // what the refusal names besides the file
  };
  // The module is part of the check: "Score" is registered, yet an empty module name is still
  // refused.
  for (const Case c : {
           Case{"unknown type", R"({"type": "System.Diagnostics.Process", "module": "strikepoint", "data": {}})",
                "System.Diagnostics.Process"},
           Case{"no module", R"({"type": "Score", "module": "", "data": {"name": "x", "points": 1}})", "Score"},
           Case{"bad data", R"({"type": "Score", "module": "strikepoint", "data": {"points": "many"}})", "Score"},
           Case{"not json", "\x01\x02 binary", "not a serialized object"},
       }) {
    SCOPED_TRACE(c.label);
    // The label doubles as the file name, so a new case needs a label that is unique and valid in
    // a path.
    const auto file = dir_ / (std::string(c.label) + ".bin");
    ASSERT_TRUE(engine::WriteFileAtomic(file, c.content));
    engine::LogCapture log;
    EXPECT_FALSE(EasySerializer::DeserializeObjectFromFile(file).has_value());
    // Counting exactly one entry for the file and one for the type or reason also catches a
    // refusal that is logged twice.
    EXPECT_EQ(log.Count(engine::LogType::Error, file.string()), 1u);
    EXPECT_EQ(log.Count(engine::LogType::Error, c.named), 1u);
  }
}

TEST_F(EasySerializerTest, AnUnregisteredTypeIsNotWritten) {
  // This type is local to the test and never registered, so the writer has no name or conversion
  // for it.
  struct Other {
    int x = 0;
  };
  engine::LogCapture log;
  const auto file = dir_ / "other.bin";
  EXPECT_FALSE(EasySerializer::SerializeObjectToFile(Other{3}, file));
  // The refusal must come before the file is created, leaving no empty file behind.
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(log.Count(engine::LogType::Error, "not registered"), 1u);
  // An empty type name binds to nothing even with the right module; the next line shows that the
  // same module does bind a registered name.
  EXPECT_EQ(VersionDeserializationBinder::BindToType("strikepoint", ""), nullptr);
  EXPECT_NE(VersionDeserializationBinder::BindToType("strikepoint", "Score"), nullptr);
}

}  // namespace
