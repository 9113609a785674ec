#include <gtest/gtest.h>

#include "core/installed.h"

namespace {

struct Host {
  int calls = 0;
  void Call() { ++calls; }
};

TEST(Installed, CallsReachTheInstalledClient) {
  Installed<Host> slot{"the test host"};
  Host host;
  EXPECT_FALSE(slot.IsInstalled());
  slot.Install(host);
  EXPECT_TRUE(slot.IsInstalled());
  slot.Require();
  slot->Call();
  EXPECT_EQ(host.calls, 1);
}

// A slot the start-up forgot ends the program naming it, in every build type, rather than letting
// the call it stands for do nothing.
TEST(InstalledDeathTest, AnEmptySlotEndsTheProgramAndNamesIt) {
  Installed<Host> slot{"the test host"};
  EXPECT_DEATH(slot.Require(), "the test host was never installed");
  EXPECT_DEATH(slot->Call(), "the test host was never installed");
}

}  // namespace
