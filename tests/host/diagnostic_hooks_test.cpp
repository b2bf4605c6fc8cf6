// The hooks through which the plug-in's diagnostic lines, beeps, clock and key state
// reach the host.
#include <gtest/gtest.h>

#include <memory>

#include "host_test_support.h"
#include "platform/host_hooks.h"

extern "C" {
void KVHostDebugLine(const char* line);
void KVHostBeep();
int32_t KVHostKeyDown(int32_t key);
}

using host_test::HostFixture;

namespace {

using Hooks = HostFixture;

TEST_F(Hooks, DiagnosticLinesAndBeepsAreCapturedInOrder) {
  std::vector<std::string> sunk;
  host_.SetDebugSink([&](const std::string& line) { sunk.push_back(line); });
  KVHostDebugLine("KV: first");
  KVHostBeep();
  KVHostDebugLine(nullptr);
  EXPECT_EQ(host_.debugLines(), (std::vector<std::string>{"KV: first", ""}));
  EXPECT_EQ(sunk, host_.debugLines());
  EXPECT_EQ(host_.beeps(), 1);
  std::vector<std::string> lines;
  for (const host::Event& e : host_.transcript().events()) lines.push_back(e.ToString());
  EXPECT_EQ(lines, (std::vector<std::string>{"debug KV: first", "beep", "debug "}));
}

TEST_F(Hooks, InjectedKeysAndAKeySourceAreBothSeen) {
  using kv_hooks::kKeyAlt;
  using kv_hooks::kKeyEscape;
  EXPECT_EQ(KVHostKeyDown(kKeyEscape), 0);
  host_.SetKeyDown(kKeyEscape, true);
  EXPECT_NE(KVHostKeyDown(kKeyEscape), 0);
  EXPECT_EQ(KVHostKeyDown(kKeyAlt), 0);
  host_.SetKeyDown(kKeyEscape, false);
  bool altFromSource = true;
  host_.SetKeySource([&](int32_t key) { return key == kKeyAlt && altFromSource; });
  EXPECT_NE(KVHostKeyDown(kKeyAlt), 0);
  EXPECT_EQ(KVHostKeyDown(kKeyEscape), 0);
  altFromSource = false;
  EXPECT_EQ(KVHostKeyDown(kKeyAlt), 0);
  EXPECT_EQ(KVHostKeyDown(7), 0);
  EXPECT_EQ(KVHostKeyDown(-1), 0);
  host_.SetKeySource(nullptr);
}

TEST(HooksWithoutHost, AnswerQuietly) {
  ASSERT_EQ(host::Host::Current(), nullptr);
  KVHostBeep();
  EXPECT_EQ(KVHostKeyDown(kv_hooks::kKeyEscape), 0);
}

TEST(HostNesting, TheHostMadeLastIsCurrentUntilItGoes) {
  host::Host outer(host::Folders{});
  {
    host::Host inner(host::Folders{});
    EXPECT_EQ(host::Host::Current(), &inner);
  }
  EXPECT_EQ(host::Host::Current(), &outer);
}

// A host replaced by a newer one (a fixture resetting its pointer) goes first; when the
// newer one goes too, the current host must be the one before both, not the freed one.
TEST(HostNesting, AHostThatGoesOutOfTurnIsNeverCurrentAgain) {
  host::Host outer(host::Folders{});
  auto older = std::make_unique<host::Host>(host::Folders{});
  auto newer = std::make_unique<host::Host>(host::Folders{});
  older.reset();
  EXPECT_EQ(host::Host::Current(), newer.get());
  newer.reset();
  EXPECT_EQ(host::Host::Current(), &outer);
}

}  // namespace
