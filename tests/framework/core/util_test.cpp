/*
 * Checks the helpers that mostly turn one value into another: digests, DES text, raw records,
 * split strings, text patterns, writable paths and the background scale. Several of them read
 * settings held elsewhere, such as the Device values, the DesSettings instance and the persistent
 * data path, so a test sets those before it calls the helper. Bad input is expected to come back
 * as an empty optional, an empty string, false or the caller's fallback.
 */
#include "framework/core/util.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/application.h"
#include "engine/device.h"
#include "engine/log.h"
#include "engine/object.h"
#include "framework/core/extension.h"
#include "framework/core/file_path.h"
#include "framework/core/tools.h"
#include "support/world_fixture.h"

namespace {

TEST(UtilTest, ReachabilityAndDeviceIdComeFromTheDevice) {
  using engine::NetworkReachability;
  struct Case {
    NetworkReachability reach;
    bool available, wifi;
  };
  for (const Case& c : {Case{NetworkReachability::NotReachable, false, false},
                        Case{NetworkReachability::ViaCarrierDataNetwork, true, false},
                        Case{NetworkReachability::ViaLocalAreaNetwork, true, true}}) {
    engine::Device::SetInternetReachability(c.reach);
    EXPECT_EQ(Util::NetAvailable(), c.available);
    EXPECT_EQ(Util::IsWifi(), c.wifi);
  }
  // Before an identifier has been set there must still be a usable, non-empty one.
  EXPECT_FALSE(Util::DeviceID().empty());
  engine::Device::SetUniqueIdentifier("device-7");
  EXPECT_EQ(Util::DeviceID(), "device-7");
}

TEST(UtilTest, Md5Digests) {
  EXPECT_EQ(Util::MD5(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Util::MD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // The explicit length keeps the byte after the embedded zero; a plain literal conversion would
  // stop at "a" and the test would no longer cover binary data.
  EXPECT_EQ(Util::MD5_bytes(std::string("a\0b", 3)), Util::MD5(std::string("a\0b", 3)));
  // The short form is the middle of the full digest: the first eight and last eight hex digits are
  // dropped.
  EXPECT_EQ(Util::MD5_16bit("abc"), "3cd24fb0d6963f7d");
  EXPECT_EQ(Extension::ConvertToMD5("abc"), Util::MD5("abc"));
  EXPECT_EQ(Extension::ConvertToMD5_32("abc"), Util::MD5("abc"));
  // Each of the 16 digest bytes becomes three decimal digits, 48 in all: 0x90 is 144 in decimal
  // but appears as "090", so the hex pair is padded with a zero rather than converted. The
  // 64-digit form pads the same pair to "0090".
  const std::string md48 = Extension::ConvertToMD5_48("abc");
  ASSERT_EQ(md48.size(), 48u);
  EXPECT_EQ(md48.substr(0, 6), "090001");
  EXPECT_EQ(Extension::ConvertToMD5_64("abc").substr(0, 8), "00900001");

  testing_support::TempDir dir;
  dir.Write("f.bin", "abc");
  EXPECT_EQ(Util::MD5File(dir.path() / "f.bin"), Util::MD5("abc"));
  // An unreadable file gives no value, which keeps it apart from an empty file, whose digest is
  // valid.
  EXPECT_EQ(Util::MD5File(dir.path() / "missing"), std::nullopt);
}

TEST(UtilTest, DesMatchesTheReferenceCipherAndRoundTrips) {
  // Reference values from the openssl command line (DES-CBC, key "12345678").
  EXPECT_EQ(Util::EncryptDES("hello world", "12345678"), "i1Hs1ocHk6wjY88ViqqjjQ==");
  // Padding is added even to empty text, so the result is one 8-byte block, or 12 Base64
  // characters. The 11 bytes of "hello world" fill up to 16 bytes, or 24 characters.
  EXPECT_EQ(Util::EncryptDES("", "12345678"), "F2Ex08uKu48=");
  EXPECT_EQ(Util::DecryptDES("i1Hs1ocHk6wjY88ViqqjjQ==", "12345678"), "hello world");
  EXPECT_EQ(Util::DecryptDES("F2Ex08uKu48=", "12345678"), "");

  // The initialisation vector is a setting of the context.
  DesSettings::Instance().iv = std::string(8, '\0');
  // Same text and key as above, yet different output, so the vector must be read from the settings
  // at the time of the call.
  EXPECT_EQ(Util::EncryptDES("hello world", "12345678"), "KNugLrX23Ud4QHJ2x5Z/sg==");
}

TEST(UtilTest, DesRefusesBadKeysAndBadInput) {
  // A DES key is exactly 8 bytes; five are refused instead of being padded.
  EXPECT_EQ(Util::EncryptDES("x", "short"), std::nullopt);
  EXPECT_EQ(Util::DecryptDES("not base64!", "12345678"), std::nullopt);
  EXPECT_EQ(Util::DecryptDES("i1Hs1ocHk6wjY88ViqqjjQ==", "87654321"), std::nullopt);  // bad padding
  EXPECT_EQ(Util::Decrypt("1234567", "12345678"), std::nullopt);                       // not whole blocks
  // Only the canonical Base64 text of the bytes is read.
  for (const char* text : {" i1Hs1ocHk6wjY88ViqqjjQ==", "i1Hs1ocHk6wjY88ViqqjjQ==\n", "i1Hs1ocHk6wjY88ViqqjjR==",
                           "F2Ex08uKu48", "F2Ex08uKu49=", "F2Ex08uK=u48", "===="})
    EXPECT_EQ(Util::DecryptDES(text, "12345678"), std::nullopt) << text;
  DesSettings::Instance().iv = "abc";
  // The key is valid here, so the refusal comes from the vector, which is 3 bytes long instead of
  // one 8-byte block.
  EXPECT_EQ(Util::EncryptDES("x", "12345678"), std::nullopt);
}

TEST(UtilTest, RecordBytesRoundTripAndRefuseWrongSizes) {
  struct Rec {
    int32_t a;
    float b;
  };
  const std::string bytes = Util::StructToBytes(Rec{7, 2.5f});
  ASSERT_EQ(bytes.size(), sizeof(Rec));
  const std::optional<Rec> back = Util::BytesToStruct<Rec>(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->a, 7);
  EXPECT_EQ(back->b, 2.5f);
  // One byte too few and one too many are both refused, so a record is never read from a partial
  // or overlong buffer.
  EXPECT_FALSE(Util::BytesToStruct<Rec>(bytes.substr(1)));
  EXPECT_FALSE(Util::BytesToStruct<Rec>(bytes + "x"));
}

TEST(UtilTest, TextBetweenMarkersAndSplitting) {
  // The last "[" has no closing marker, so "3" is not reported.
  EXPECT_EQ(Util::GetAllMatchedItems("a[1]b[22]c[3", "[", "]"), (std::vector<std::string>{"1", "22"}));
  EXPECT_EQ(Util::Match("x<<v>>y", "<<", ">>"), "v");
  EXPECT_EQ(Util::Match("none", "<", ">"), "");
  // The default separator is "|", and the empty piece between two separators is kept. That is why
  // SplitToInts refuses "1||2" below: one piece that is not a number fails the whole list.
  EXPECT_EQ(Util::Split("a||b"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(Util::Split("a,b", ","), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Util::SplitToInts("1|-2|30"), (std::vector<int>{1, -2, 30}));
  EXPECT_FALSE(Util::SplitToInts("1|x"));
  EXPECT_FALSE(Util::SplitToInts("1||2"));
  // A piece is cut at its first colon, so "c:x:y" gives the value "x:y"; "bad" has no colon and is
  // dropped. Joining follows the key order of the map.
  const auto dict = Util::SplitToDict("a:1|b:2|bad|c:x:y");
  EXPECT_EQ(dict, (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}, {"c", "x:y"}}));
  EXPECT_EQ(Util::DictToSplitStr(dict), "a:1|b:2|c:x:y");
  EXPECT_TRUE(Util::SplitToDict("").empty());
}

TEST(ExtensionTest, TextTests) {
  struct Case {
    bool (*test)(std::string_view);
    const char* text;
    bool expected;
  };
  const Case cases[] = {
      {Extension::IsEmail, "a.b@example.com", true},
      {Extension::IsEmail, "a@b", false},
      {Extension::IsEmail, "no at.example.com", false},
      {Extension::IsDomain, "www.example.org", true},
      {Extension::IsDomain, "-bad.example.org", false},
      {Extension::IsDomain, "localhost", false},
      {Extension::IsIP, "192.168.0.255", true},
      {Extension::IsIP, "256.1.1.1", false},
      {Extension::IsIP, "1.2.3", false},
      {Extension::IsMobilePhone, "13800138000", true},
      {Extension::IsMobilePhone, "23800138000", false},
      {Extension::IsMobilePhone, "1380013800", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.test(c.text), c.expected) << c.text;
  EXPECT_TRUE(Extension::RegexMatch("abc123", "[a-z]+\\d+"));
  EXPECT_FALSE(Extension::RegexMatch("abc", "("));  // invalid expression
  EXPECT_EQ(Extension::RemovePrefixString("prefix_name", "prefix_"), "name");
  EXPECT_EQ(Extension::RemovePrefixString("name", "prefix_"), "name");
  EXPECT_EQ(Extension::RemoveSuffixString("icon.png", ".png"), "icon");
  EXPECT_EQ(Extension::ToInt("42"), 42);
  // The whole text must be a number; "4x" gives the fallback rather than 4.
  EXPECT_EQ(Extension::ToInt("4x", -1), -1);
  EXPECT_EQ(Extension::ToInt("", 3), 3);
  EXPECT_EQ(Extension::ChangeTxtColor("hi", "ff0000"), "<color=#ff0000>hi</color>");
}

class FilePathTest : public ::testing::Test {
 protected:
  // The members are constructed before this body runs, so the temporary folder already exists when
  // its path is handed over.
  FilePathTest() { engine::Application::SetPersistentDataPath(dir_.path().string()); }
  testing_support::TempDir dir_;
  engine::LogCapture log_;
};

TEST_F(FilePathTest, WritablePathsAndTheirFolders) {
  const std::string root = dir_.path().string();
  EXPECT_EQ(IO::FilePath::GetPersistentDataPath(), root);
  IO::FilePath::Init();
  int logged = 0;
  // Adding the comparison counts exact matches, so a line logged twice fails as well as a missing
  // one.
  for (const auto& e : log_.entries()) logged += e.text == "persistentDataPath >> " + root;
  EXPECT_EQ(logged, 1);

  EXPECT_EQ(IO::FilePath::GetWritablePath("a/b"), root + "/a/b");
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "a"));
  // The first flag asks for folders to be created, the second says that the path names a file.
  // Without the second, "a/b" itself becomes a folder; with it, only the parent "cfg" is made and
  // the file is left to the caller.
  IO::FilePath::GetWritablePath("a/b", true, false);
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "a/b"));
  const std::string file = IO::FilePath::GetSysWritablePath("cfg/x.bytes", true, true);
  EXPECT_EQ(file, root + "/__qmvt__/cfg/x.bytes");
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "__qmvt__/cfg"));
  EXPECT_FALSE(std::filesystem::exists(file));

  IO::FilePath::DeleteDirectory(root + "/__qmvt__");
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "__qmvt__"));
  engine::Application::SetDataPath("/data/app");
  EXPECT_EQ(IO::FilePath::GetStreamAssetsFile("t.csv"), "jar:file:///data/app!/assets/t.csv");
}

TEST_F(FilePathTest, PathsLeavingTheWritableFolderAreRefused) {
  // The second path looks as if it starts inside, but its two ".." steps climb past "a" and out of
  // the root. "a/../b" further down stays inside and is returned as written, not shortened.
  for (const char* path : {"../outside", "a/../../outside", "/etc/x"}) {
    EXPECT_EQ(IO::FilePath::GetWritablePath(path, true, false), "") << path;
  }
  EXPECT_EQ(IO::FilePath::GetSysWritablePath("../../outside", true, false), "");
  EXPECT_FALSE(std::filesystem::exists(dir_.path().parent_path() / "outside"));
  EXPECT_EQ(IO::FilePath::GetWritablePath("a/../b"), dir_.path().string() + "/a/../b");
}

TEST(ToolsTest, FitBackgroundScale) {
  engine::Object* bg = engine::Object::Create("bg");
  struct Case {
    int w, h;
    float scale;
  };
  // The expected scales equal the larger of width / 1280 and height / 720, so the picture covers
  // the screen: 1280x1080 gives max(1, 1.5) = 1.5.
  for (const Case& c : {Case{1280, 720, 1.0f}, Case{2560, 720, 2.0f}, Case{1280, 1080, 1.5f}, Case{640, 360, 0.5f}}) {
    engine::Device::SetScreenSize(c.w, c.h);
    Tools::setFitBGScale(bg);
    EXPECT_EQ(bg->transform().localScale(), glm::vec3(c.scale)) << c.w << "x" << c.h;
  }
  Tools::setFitBGScale(nullptr);
}

}  // namespace
