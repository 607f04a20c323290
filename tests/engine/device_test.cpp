#include "engine/device.h"

#include <gtest/gtest.h>

#include "engine/files.h"
#include "support/world_fixture.h"

namespace {

using engine::Device;

// The keyed hash is HMAC-SHA256 (a published test vector), cut to 16 bytes.
TEST(DeviceId, TheDerivationIsHmacSha256CutTo16Bytes) {
  EXPECT_EQ(Device::AppSpecificId("Jefe", "what do ya want for nothing?"), "5bdcc146bf60754e6a042426089575c7");
}

TEST(DeviceId, EachApplicationGetsItsOwnStableIdThatHidesTheMachineId) {
  const std::string machine = "0123456789abcdef0123456789abcdef";
  const std::string a = Device::AppSpecificId(machine, "strikepoint");
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(a, Device::AppSpecificId(machine, "strikepoint"));
  EXPECT_NE(a, Device::AppSpecificId(machine, "another game"));
  EXPECT_NE(a, Device::AppSpecificId("fedcba9876543210fedcba9876543210", "strikepoint"));
  EXPECT_NE(a, machine);
}

class DeviceIdOfTheRun : public testing_support::WorldTest {};

// What the game hands out is derived from this machine's id, never the id itself.
TEST_F(DeviceIdOfTheRun, IsDerivedFromTheMachineIdForTheApplication) {
  std::string machine = engine::ReadFile("/etc/machine-id").value_or("");
  while (!machine.empty() && (machine.back() == '\n' || machine.back() == ' ')) machine.pop_back();
  if (machine.empty()) GTEST_SKIP() << "this machine has no /etc/machine-id";
  Device::SetApplicationId("strikepoint");
  const std::string id = Device::uniqueIdentifier();
  EXPECT_EQ(id, Device::AppSpecificId(machine, "strikepoint"));
  EXPECT_EQ(id.find(machine), std::string::npos);
  Device::SetApplicationId("another game");
  EXPECT_NE(Device::uniqueIdentifier(), id);
  // An id set for the run (tests, a platform that gives one) is used as it is.
  Device::SetUniqueIdentifier("device-1");
  EXPECT_EQ(Device::uniqueIdentifier(), "device-1");
}

}  // namespace
