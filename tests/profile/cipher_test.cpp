/*
 * Checks the 3DES text encryption, the Base64 codec, a byte-table encoding, the limits of the HTTP
 * frame and one stored flag. The 3DES calls return a result that tests true with a value or false
 * with an error text, while Base64 decoding returns an optional. Two tests lean on state outside
 * the call: the last frame is read back from the current engine context, and the flag from the
 * preference store.
 */
#include "profile/archive_data.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/context.h"
#include "engine/prefs.h"

namespace {
// 24 bytes "0123456789abcdefghijklmn" as Base64.
constexpr const char* kKey = "MDEyMzQ1Njc4OWFiY2RlZmdoaWprbG1u";
}

TEST(EncryptHelper, RoundTripWhateverTheIv) {
  // The lengths matter: nothing, part of a block, exactly one 8-byte DES block, and multi-byte
  // UTF-8.
  for (const char* text : {"", "hello", "exactly8", "profile données ✓"}) {
    auto enc = EncryptHelper::EncryptString3DES(text, kKey, "iv-a");
    ASSERT_TRUE(enc) << enc.error;
    // Decrypting with a different IV must still give the text, so the IV argument may not
    // influence the output.
    auto dec = EncryptHelper::DecryptString3DES(*enc.value, kKey, "other iv");
    ASSERT_TRUE(dec) << dec.error;
    EXPECT_EQ(*dec.value, text);
  }
}

TEST(EncryptHelper, FailuresAreFailures) {
  struct Case { const char* input; const char* key; bool encrypt; };
  for (const Case& c : {Case{"not base64!", kKey, false}, Case{"abc", "c2hvcnQ=", true},
                        Case{"abc", "not a key", true}, Case{"AAAAAAAAAAA=", kKey, false}}) {
    auto r = c.encrypt ? EncryptHelper::EncryptString3DES(c.input, c.key)
                       : EncryptHelper::DecryptString3DES(c.input, c.key);
    EXPECT_FALSE(r) << c.input;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(r.error.rfind(c.encrypt ? "Error in Encrypting " : "Error in Decrypting ", 0), 0u) << r.error;
  }
  // A wrong key fails on the padding (or, rarely, gives other bytes): never the input.
  auto enc = EncryptHelper::EncryptString3DES("secret text", kKey);
  auto dec = EncryptHelper::DecryptString3DES(*enc.value, "QUJDREVGR0hJSktMTU5PUFFSU1RVVldY");
  EXPECT_TRUE(!dec || *dec.value != "secret text");
}

TEST(Base64, DecodesCanonicalTextAndRoundTripsEveryLength) {
  struct Case { const char* text; const char* bytes; };
  for (const Case& c : {Case{"", ""}, Case{"QQ==", "A"}, Case{"QUI=", "AB"}, Case{"QUJD", "ABC"},
                        Case{"QUJDRA==", "ABCD"}, Case{"//8=", "\xff\xff"}}) {
    auto d = EncryptHelper::Base64Decode(c.text);
    ASSERT_TRUE(d) << c.text;
    EXPECT_EQ(*d, c.bytes) << c.text;
  }
  std::string all;
  for (int i = 0; i < 256; ++i) {
    // The text grows by one byte per pass, covering lengths 1 to 256 and so each padding form;
    // starting at 255 puts bytes above 127 in from the first pass.
    all += static_cast<char>(255 - i);
    EXPECT_EQ(EncryptHelper::Base64Decode(EncryptHelper::Base64Encode(all)), all) << all.size();
  }
}

TEST(Base64, RefusesTextThatIsNotCanonical) {
  using namespace std::string_literals;
  // The s suffix keeps the length of the last text, which holds a NUL; as a plain C string it
  // would end after "QU".
  for (const std::string& text : {
           "QR=="s, "QUJ="s, "//9="s, "AB=="s,         // padding bits set: another text encodes these bytes
           "QQ="s, "QQ"s, "Q"s, "QUJDR"s,              // not whole groups of four
           "QQ==QQ=="s, "Q==="s, "===="s, "QU=I"s, "=QUI"s,  // padding misplaced
           "QU I"s, "QUI\n"s, "QU-_"s, "QUI\xc3"s, "QU\0I"s}) {  // characters outside the alphabet
    EXPECT_FALSE(EncryptHelper::Base64Decode(text)) << text;
  }
}

TEST(SampleCrypt, TablesAreInverse) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  EXPECT_EQ(SampleCrypt::Decode(SampleCrypt::Encode(all)), all);
  EXPECT_NE(SampleCrypt::Encode(all), all);
  char buf[3] = {'a', 'b', 'c'};
  // The buffer overload is expected to return 0 and leave its bytes alone, unlike the string
  // overload above.
  EXPECT_EQ(SampleCrypt::Encode(buf, 3), 0);
  EXPECT_EQ(std::string(buf, 3), "abc");
}

TEST(HttpCrypt, FrameLimit) {
  std::string in(8191, 'x');
  char out[4] = {};
  int outlen = 0;
  // The call returns false even at the largest accepted length, so only LastFrame tells a built
  // frame from a refused one.
  EXPECT_FALSE(HttpCrypt::Encrypt(in.data(), 8190, out, &outlen));
  EXPECT_EQ(HttpCrypt::LastFrame().size(), 16384u);
  EXPECT_EQ(HttpCrypt::LastFrame()[2], 'x');
  // A new context drops the frame of the previous call; otherwise the empty check could see those
  // 16384 bytes.
  engine::Context fresh;  // no frame built yet
  EXPECT_FALSE(HttpCrypt::Encrypt(in.data(), 8191, out, &outlen));
  EXPECT_TRUE(HttpCrypt::LastFrame().empty());  // no frame built
  // A length near the top of int is refused without overflowing the bound.
  EXPECT_FALSE(HttpCrypt::Encrypt(in.data(), std::numeric_limits<int>::max(), out, &outlen));
  EXPECT_TRUE(HttpCrypt::LastFrame().empty());
}

TEST(ArchiveData, PurchaseFlag) {
  engine::Prefs::UseMemory();
  EXPECT_EQ(ArchiveData::GetInstance().GetIsCostMoney(), 0);
  ArchiveData::GetInstance().SetIsCostMoney(1);
  EXPECT_EQ(engine::Prefs::GetInt("IsCostMoney"), 1);
}
