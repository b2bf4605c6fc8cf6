// Diagnostic lines and beeps reach the host's capture, each line within 255 characters.
#include "core/host_link/diagnostics.h"

#include <gtest/gtest.h>

#include <string>

#include "core/strings/pstrings.h"
#include "tests/core/platform_capture.h"
#include "tests/core/pstring_helpers.h"

namespace {

using test_capture::DebugLines;

// 400 characters are cut to 255, and the formatted line is "KV: " plus 251 characters, 255 in all.
// The null message adds no line, so five calls yield four lines.
TEST(Diagnostics, LinesAreCutTo255Characters) {
  test_capture::CaptureScope capture;
  const std::string longText(400, 'x');
  DebugMessage_always(PBuf("KV: short").p());
  DebugMessage_always(PBuf(longText).p());
  DebugMessageFormat("KV: %s", longText.c_str());
  DebugMessageFormat("KV: %d of %d", 3, 4);
  DebugMessage_always(nullptr);
  ASSERT_EQ(DebugLines().size(), 4u);
  EXPECT_EQ(DebugLines()[0], "KV: short");
  EXPECT_EQ(DebugLines()[1], std::string(255, 'x'));
  EXPECT_EQ(DebugLines()[2], "KV: " + std::string(251, 'x'));
  EXPECT_EQ(DebugLines()[3], "KV: 3 of 4");
}

TEST(Diagnostics, FormattingTakesNoScratchBuffer) {
  test_capture::CaptureScope capture;
  unsigned char* held = PS("held");
  // Thirty formatted lines leave the string at held unchanged.
  for (int i = 0; i < 30; ++i) DebugMessageFormat("KV: line %d", i);
  EXPECT_EQ(PText(held), "held");
}

TEST(Diagnostics, BeepReachesTheHost) {
  test_capture::CaptureScope capture;
  // Both beeps count, even the one with duration 0.
  SysBeep(30);
  SysBeep(0);
  EXPECT_EQ(test_capture::BeepCount(), 2);
}

}  // namespace
