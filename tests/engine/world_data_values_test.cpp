// Data values read from JSON and the data folder's path rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

#include "engine/assets.h"
#include "engine/context.h"
#include "engine/files.h"
#include "engine/value.h"
#include "support/world_fixture.h"

using engine::Value;

namespace {

// "big" is 2^64 - 1, which fits an unsigned but not a signed 64-bit integer; reinterpreted as
// signed it would read as -1. It has to stay positive and stop at the maximum when asked for as an
// integer. "huge" fits neither and survives as a double of about 1.2e29.
TEST(ValueNumbers, IntegersBeyondTheSignedRangeKeepTheirSign) {
  auto v = Value::ParseJson(R"({"max": 9223372036854775807, "big": 18446744073709551615,
                                "min": -9223372036854775808, "huge": 123456789012345678901234567890})");
  ASSERT_TRUE(v);
  EXPECT_TRUE((*v)["max"].isInt());
  EXPECT_EQ((*v)["max"].asInt(), std::numeric_limits<int64_t>::max());
  EXPECT_EQ((*v)["min"].asInt(), std::numeric_limits<int64_t>::min());
  EXPECT_GT((*v)["big"].asDouble(), 1.8e19);
  EXPECT_EQ((*v)["big"].asInt(), std::numeric_limits<int64_t>::max());
  EXPECT_GT((*v)["huge"].asDouble(), 1e29);
}

// Fractions are cut toward zero, so -2.9 gives -2 and not -3, and numbers beyond the 64-bit range
// stop at its ends.
TEST(ValueNumbers, FractionsAndOutOfRangeNumbersConvertWithoutWrapping) {
  EXPECT_EQ(Value(2.9).asInt(), 2);
  EXPECT_EQ(Value(-2.9).asInt(), -2);
  EXPECT_EQ(Value(1e30).asInt(), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(Value(-1e30).asInt(), std::numeric_limits<int64_t>::min());
  // NaN has no nearest integer, so the caller's fallback is the answer.
  EXPECT_EQ(Value(std::nan("")).asInt(7), 7);
  EXPECT_TRUE(Value(1.0).asBool());
  // Zero is a real value and means false; the fallback of true must not take its place.
  EXPECT_FALSE(Value(0.0).asBool(true));
}

// Among these, 1e400 is well-formed but exceeds what a double can hold, and the byte 0xff can
// never occur in UTF-8. Both count as errors, as do a comma before the closing bracket and text
// after the end of the value.
TEST(ValueJson, MalformedTextIsRefusedWithAReason) {
  const char* bad[] = {"", "{", "[1,]", "{\"a\":1} x", "1e400", "\"\xff\"", "{'a':1}", "[1, 2"};
  for (const char* text : bad) {
    std::string err;
    EXPECT_FALSE(Value::ParseJson(text, &err)) << text;
    EXPECT_FALSE(err.empty()) << text;
  }
}

// A parser that recursed 200,000 levels deep could exhaust the stack, so depth must be limited and
// reported like any other error. The limit has to leave room for the 100 levels tried afterwards.
TEST(ValueJson, DeeplyNestedTextIsRefusedNotACrash) {
  std::string deep(200000, '[');
  deep += std::string(200000, ']');
  std::string err;
  EXPECT_FALSE(Value::ParseJson(deep, &err));
  EXPECT_FALSE(err.empty());
  std::string fine(100, '[');
  fine += std::string(100, ']');
  EXPECT_TRUE(Value::ParseJson(fine));
}

// The byte 0xff is not valid UTF-8, yet writing must not throw and the result must parse again.
// What becomes of the name is left open; only the other field is checked. The literal is in two
// parts because the b would otherwise be read as another hex digit of the escape.
TEST(ValueJson, TextThatIsNotUtf8StillWritesOut) {
  Value v(Value::Object{{"name", Value(std::string("a\xff" "b"))}, {"n", Value(3)}});
  std::string out;
  EXPECT_NO_THROW(out = v.ToJson());
  auto back = Value::ParseJson(out);
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)["n"].asInt(), 3);
}

// The telling case is "w": 2.0 must be written so that it is read back as a double, not as the
// integer 2.
TEST(ValueJson, RoundTripKeepsTypes) {
  auto v = Value::ParseJson(R"({"i": 3, "d": 1.5, "w": 2.0, "s": "x", "b": true, "n": null, "a": [1, "y"]})");
  ASSERT_TRUE(v);
  auto back = Value::ParseJson(v->ToJson());
  ASSERT_TRUE(back);
  EXPECT_TRUE((*back)["i"].isInt());
  EXPECT_FALSE((*back)["w"].isInt());
  EXPECT_DOUBLE_EQ((*back)["d"].asDouble(), 1.5);
  EXPECT_TRUE((*back)["n"].isNull());
  EXPECT_EQ((*back)["a"].asArray()[1].asString(), "y");
}

// --- the data folder -------------------------------------------------------------

class DataFolder : public testing_support::WorldTest {
 protected:
  // Files outside the folder hold "secret" and those inside do not, so a read that escapes can be
  // told from its result.
  DataFolder() {
    outside_.Write("secret.txt", "secret");
    outside_.Write("assets/x.bytes", "secret");
    data_.Write("inside.txt", "inside");
    data_.Write("assets/in.bytes", "in");
  }
  // Makes a link called `name` in the data folder that leads to `target`.
  void Link(const std::filesystem::path& target, const std::string& name) {
    std::filesystem::create_symlink(target, data_.path() / name);
  }
  // A second directory, separate from the data folder, for paths and links to escape to.
  testing_support::TempDir outside_;
};

// The refused paths climb out directly or after a detour, are absolute, are empty, or, like
// "a/..", come down to the folder itself. A leading "./" is harmless and still reads.
TEST_F(DataFolder, PathsThatLeaveTheFolderAreRefused) {
  for (const char* p : {"../secret.txt", "a/../../secret.txt", "/etc/passwd", "", "a/.."}) {
    EXPECT_FALSE(engine::DataFiles::ReadText(p)) << p;
    EXPECT_FALSE(engine::DataFiles::Exists(p)) << p;
  }
  EXPECT_EQ(engine::DataFiles::ReadText("inside.txt").value_or(""), "inside");
  EXPECT_EQ(engine::DataFiles::ReadText("./inside.txt").value_or(""), "inside");
}

// What counts is where a link leads, not that it is one: the link to a file within the folder is
// still followed. A link to a directory must be caught as well, although the last part of that
// path is an ordinary file.
TEST_F(DataFolder, SymbolicLinksOutOfTheFolderAreNotFollowed) {
  Link(outside_.path() / "secret.txt", "file-link.txt");
  Link(outside_.path(), "dir-link");
  Link(data_.path() / "inside.txt", "inner-link.txt");
  EXPECT_FALSE(engine::DataFiles::ReadText("file-link.txt"));
  EXPECT_FALSE(engine::DataFiles::Exists("file-link.txt"));
  EXPECT_FALSE(engine::DataFiles::ReadBytes("dir-link/secret.txt"));
  EXPECT_EQ(engine::DataFiles::ReadText("inner-link.txt").value_or(""), "inside");
}

// Asset addresses are relative to the assets folder, so "in.bytes" is assets/in.bytes. The target
// outside really exists, so x.bytes is refused because of the link and not for lack of a file.
TEST_F(DataFolder, AssetAddressesDoNotFollowLinksOutOfTheirRoot) {
  std::filesystem::create_symlink(outside_.path() / "assets/x.bytes", data_.path() / "assets/x.bytes");
  EXPECT_FALSE(engine::Assets::Exists("x.bytes"));
  std::string err;
  EXPECT_FALSE(engine::Assets::LoadNow("x.bytes", &err));
  EXPECT_TRUE(engine::Assets::LoadNow("in.bytes"));
}

// The label "pack" is known only from labels.json, so whether it exists shows whether that file
// was read. The refusal must also be logged, exactly once.
TEST_F(DataFolder, TheLabelsFileIsNotReadThroughALinkOutOfTheFolder) {
  const std::string labels = R"({"pack": ["in.bytes"]})";
  outside_.Write("labels.json", labels);
  std::filesystem::create_symlink(outside_.path() / "labels.json", data_.path() / "assets/labels.json");
  EXPECT_FALSE(engine::Assets::Exists("pack"));
  EXPECT_EQ(log_.Count(engine::LogType::Error, "labels.json leads out of its folder"), 1u);

  // The same file inside the folder is read (by a new run: a run reads it once).
  std::filesystem::remove(data_.path() / "assets/labels.json");
  data_.Write("assets/labels.json", labels);
  // Stands for the new run; the data root is set again after it is made.
  engine::Context next;
  engine::DataFiles::SetRoot(data_.path());
  EXPECT_TRUE(engine::Assets::Exists("pack"));
}

// The root itself may be a link. It has to be resolved before files are compared with it, or
// everything in the folder would seem to lie outside.
TEST_F(DataFolder, ADataFolderReachedThroughALinkStillReads) {
  testing_support::TempDir holder;
  std::filesystem::create_symlink(data_.path(), holder.path() / "data");
  engine::DataFiles::SetRoot(holder.path() / "data");
  EXPECT_EQ(engine::DataFiles::ReadText("inside.txt").value_or(""), "inside");
  EXPECT_TRUE(engine::Assets::LoadNow("in.bytes"));
}

// The folder is worked out once per root; the paths below it are looked at on
// every read: a link made after the first read is still caught, and a new
// root is worked out anew.
TEST_F(DataFolder, LinksMadeAfterTheFirstReadAreCaughtAndANewRootIsWorkedOutAnew) {
  // This first read makes the folder be worked out, before any of the links exist.
  EXPECT_EQ(engine::DataFiles::ReadText("inside.txt").value_or(""), "inside");
  Link(outside_.path(), "late-link");
  EXPECT_FALSE(engine::DataFiles::ReadText("late-link/secret.txt"));
  std::filesystem::create_directories(data_.path() / "sub");
  std::filesystem::create_symlink(outside_.path() / "secret.txt", data_.path() / "sub/deep.txt");
  EXPECT_FALSE(engine::DataFiles::ReadText("sub/deep.txt"));
  // Reduces to late-link/secret.txt; the detour through a directory that does not exist must not
  // hide the link.
  EXPECT_FALSE(engine::DataFiles::ReadText("sub/missing/../../late-link/secret.txt"));
  // With the root moved, the two files swap roles: secret.txt is now inside and readable, and
  // inside.txt can no longer be found.
  engine::DataFiles::SetRoot(outside_.path());
  EXPECT_EQ(engine::DataFiles::ReadText("secret.txt").value_or(""), "secret");
  EXPECT_FALSE(engine::DataFiles::ReadText("inside.txt"));
}

}  // namespace

