/*
 * Checks byte lists read from text, map helpers, random picks, enum parsing and MD5 over streams.
 * Bad input comes back as an empty optional, a null pointer or a fallback value, and the tests pin
 * down which one applies. The random test sets the seed of the engine's shared generator, because
 * its second half replays the first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include "engine/random.h"
#include "framework/core/util.h"

namespace {

TEST(UtilCollections, StrBytesToArray) {
  EXPECT_EQ(Util::StrBytesToArray("0,1,255"), (std::vector<uint8_t>{0, 1, 255}));
  EXPECT_EQ(Util::StrBytesToArray("7 8", " "), (std::vector<uint8_t>{7, 8}));
  // An empty text is a valid list of no bytes, unlike an empty part between or after commas, which
  // fails the whole text. No partial list is returned.
  EXPECT_EQ(Util::StrBytesToArray(""), std::vector<uint8_t>{});
  for (const char* bad : {"256", "-1", "1,,2", "1,x", "1,", " 1", "0x10"})
    EXPECT_EQ(Util::StrBytesToArray(bad), std::nullopt) << bad;
}

TEST(UtilCollections, AddReplacesAndGetFallsBack) {
  std::map<std::string, int> ordered;
  // The result tells whether the key was new; with an existing key the value is still replaced.
  EXPECT_TRUE(Util::Add(ordered, "a", 1));
  EXPECT_FALSE(Util::Add(ordered, "a", 2));
  EXPECT_EQ(ordered.at("a"), 2);
  EXPECT_EQ(Util::Get(ordered, std::string("a")), 2);
  EXPECT_EQ(Util::Get(ordered, std::string("b")), 0);
  EXPECT_EQ(Util::Get(ordered, std::string("b"), -1), -1);

  std::unordered_map<int, std::string> hashed;
  Util::Add(hashed, 3, "three");
  EXPECT_EQ(Util::Get(hashed, 3), "three");
  EXPECT_EQ(Util::Get(hashed, 4, "none"), "none");
}

TEST(UtilCollections, RandomItemsRepeatForASeedAndCoverTheList) {
  const std::vector<int> list{10, 20, 30, 40};
  EXPECT_EQ(Util::GetRandomItemFromList(std::vector<int>{}), nullptr);
  const std::vector<int> one{5};
  // The answer points into the caller's list instead of at a copy, so it is valid no longer than
  // the list's storage.
  EXPECT_EQ(Util::GetRandomItemFromList(one), &one[0]);

  engine::Random::InitState(11);
  std::vector<int> first;
  std::set<int> seen;
  for (int i = 0; i < 64; ++i) {
    const int* item = Util::GetRandomItemFromList(list);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item >= list.data() && item < list.data() + list.size());
    first.push_back(*item);
    seen.insert(*item);
  }
  // With 64 draws from four items, missing one has a chance of about 4 * 0.75^64, or 4 in 100
  // million, and the fixed seed makes the outcome repeatable.
  EXPECT_EQ(seen.size(), list.size());
  engine::Random::InitState(11);
  for (int expected : first) EXPECT_EQ(*Util::GetRandomItemFromList(list), expected);
}

// The values have gaps, so a number such as 3 is well formed but belongs to no listed entry and
// must be refused.
enum class Mode { Easy = 1, Hard = 2, Hell = 5 };

TEST(UtilCollections, ToEnumByNameOrListedValue) {
  const auto names = {std::pair<std::string_view, Mode>{"Easy", Mode::Easy}, {"Hard", Mode::Hard},
                      {"Hell", Mode::Hell}};
  struct Case {
    const char* text;
    std::optional<Mode> expected;
  };
  const Case cases[] = {
      {"Hard", Mode::Hard}, {"5", Mode::Hell},      {"1", Mode::Easy},   {"hard", std::nullopt},
      {"3", std::nullopt},  {"", std::nullopt},     {"2x", std::nullopt}, {"Hard ", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Util::ToEnum<Mode>(c.text, names), c.expected) << c.text;
}

TEST(UtilCollections, Md5OfAStream) {
  std::istringstream empty("");
  EXPECT_EQ(Util::MD5_Stream(empty), Util::MD5(""));

  std::string big(20000, '\0');
  // The pattern repeats after 251 bytes, a prime, so a block that is dropped, repeated or swapped
  // while reading in pieces changes the digest.
  for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 31 % 251);
  std::istringstream chunks(big);
  EXPECT_EQ(Util::MD5_Stream(chunks), Util::MD5(big));

  std::istringstream rest("skip-abc");
  // Hashing starts at the current position: after the five characters of "skip-" the remaining
  // "abc" is read.
  rest.ignore(5);
  EXPECT_EQ(Util::MD5_Stream(rest), Util::MD5("abc"));

  std::ifstream missing("/nonexistent/dir/file.bin", std::ios::binary);
  // A stream that failed to open gives no digest, whereas an open stream without data gives the
  // digest of the empty text.
  EXPECT_EQ(Util::MD5_Stream(missing), std::nullopt);
}

}  // namespace
