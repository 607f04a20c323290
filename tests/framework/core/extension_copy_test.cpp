/*
 * Checks that the deep copy of a shared record and the clone of a plain value own their
 * containers, so edits to the copy do not reach the original.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/extension.h"

namespace {

struct Record {
  std::string name;
  std::map<std::string, std::vector<int>> bags;
};

TEST(ExtensionCopyTest, DeepCopyOfASharedRecordIsIndependent) {
  auto original = std::make_shared<Record>(Record{"a", {{"x", {1, 2}}}});
  std::shared_ptr<Record> copy = Extension::DeepCopy(original);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), original.get());
  copy->bags["x"].push_back(3);
  copy->name = "b";
  EXPECT_EQ(original->name, "a");
  EXPECT_EQ(original->bags["x"], (std::vector<int>{1, 2}));
  // An empty pointer is copied to an empty pointer, not to a fresh Record.
  EXPECT_EQ(Extension::DeepCopy(std::shared_ptr<Record>()), nullptr);
}

TEST(ExtensionCopyTest, CloneOfAValueLeavesTheOriginalAlone) {
  const Record original{"a", {{"x", {1}}}};
  Record copy = Extension::Clone(original);
  copy.bags["y"] = {2};
  EXPECT_EQ(original.bags.size(), 1u);
  EXPECT_EQ(copy.name, "a");
}

}  // namespace
