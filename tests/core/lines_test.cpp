// Lines of a text for the error display, and line-end conversion.
#include "core/strings/lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/host_link/host_memory.h"
#include "tests/core/block_host.h"
#include "tests/core/platform_capture.h"
#include "tests/core/pstring_helpers.h"

namespace {

TEST(Lines, LineNumberOfAnOffset) {
  struct Case {
    std::string text;
    uint32_t offset, line;
  };
  const Case cases[] = {
      {"a\rb\rc", 0, 1}, {"a\rb\rc", 1, 1}, {"a\rb\rc", 2, 2}, {"a\rb\rc", 4, 3},
      {"a\rb", 1000, 2}, {"a\nb", 3, 1},    {"", 5, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(GetLineNum(c.text.c_str(), c.offset), c.line) << c.offset;
  // Null text counts as the first line.
  EXPECT_EQ(GetLineNum(nullptr, 3), 1u);
}

// The texts sit in exactly sized heap blocks, so a read past the NUL is caught.
std::unique_ptr<char[]> Text(const std::string& s) {
  std::unique_ptr<char[]> t(new char[s.size() + 1]);
  std::memcpy(t.get(), s.c_str(), s.size() + 1);
  return t;
}

TEST(Lines, CopyLineUntilStartAndEnd) {
  struct Case {
    std::string text;
    uint32_t offset;
    std::string untilStart, untilEnd;
  };
  const std::string longLine(300, 'w');
  const Case cases[] = {
      {"first\r  x = a + b;\rlast", 12, "x = a", "a + b;"},
      {"first\r  x = a + b;\rlast", 0, "f", "first"},
      {"first\r  x = a + b;\rlast", 5, "first\r", ""},
      {"first\r\t y\r", 8, "y", "y"},
      {"abc", 3, "abc", ""},
      {"abc", 99, "abc", ""},
      {"", 0, "", ""},
      {longLine, 299, std::string(255, 'w'), "w"},
      {longLine, 0, "w", std::string(255, 'w')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + " in " + c.text.substr(0, 30));
    const auto text = Text(c.text);
    // "stale" is pre-filled, so an empty result shows the buffer was overwritten.
    PBuf start("stale"), end("stale");
    CopyLineUntilStart(start.p(), text.get(), c.offset);
    CopyLineUntilEnd(end.p(), text.get(), c.offset);
    EXPECT_EQ(start.str(), c.untilStart);
    EXPECT_EQ(end.str(), c.untilEnd);
  }
}

TEST(Lines, StripStartingBlanks) {
  struct Case {
    std::string in, out;
  };
  // Only leading spaces and tabs are stripped: trailing blanks stay, and an all-blank string
  // becomes empty.
  for (const Case& c : {Case{" \t a b ", "a b "}, Case{"x", "x"}, Case{" \t", ""}, Case{"", ""}}) {
    PBuf p(c.in);
    StripStartingBlanks(p.p());
    EXPECT_EQ(p.str(), c.out);
  }
}

TEST(LineBreaks, EveryLineEndBecomesCrLf) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"a\rb\nc\r\nd\n\re", "a\r\nb\r\nc\r\nd\r\ne"},
      {"\r\r", "\r\n\r\n"},
      {"\n\n", "\r\n\r\n"},
      {"\r\n\r\n", "\r\n\r\n"},
      {"\n\r\n", "\r\n\r\n"},
      {"plain", "plain"},
      {"end\r", "end\r\n"},
      {"", ""},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  test_capture::CaptureScope capture;
  BlockHost host;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    uint32_t size = uint32_t(c.in.size());
    // The size is updated to the converted length, and the output is terminated after it.
    char* out = PCLineBreaks(&host.info, c.in.data(), &size);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::string(out, size), c.out);
    EXPECT_EQ(out[size], '\0');
    // The block is 2n + 1 bytes, enough for every byte becoming CR LF plus the terminator.
    EXPECT_EQ(host.blocks.at(out), 2 * c.in.size() + 1);
    EIfree(&host.info, out);
  }
  EXPECT_TRUE(host.blocks.empty());
}

TEST(LineBreaks, WithoutMemoryTheSizeStays) {
  test_capture::CaptureScope capture;
  BlockHost host;
  host.refusals[fourcc("MMAL")] = 1;
  uint32_t size = 3;
  EXPECT_EQ(PCLineBreaks(&host.info, "a\rb", &size), nullptr);
  // On failure the caller's size is left as it was.
  EXPECT_EQ(size, 3u);
  // A size whose doubling no 32-bit request can carry is not even asked for.
  size = 0x80000000u;
  EXPECT_EQ(PCLineBreaks(&host.info, "x", &size), nullptr);
  EXPECT_EQ(size, 0x80000000u);
  // Only the first, refused request reached the host, because doubling 0x80000000 overflows 32
  // bits and is never sent.
  EXPECT_EQ(host.CountOf(fourcc("MMAL")), 1);
  // A null size pointer yields null.
  EXPECT_EQ(PCLineBreaks(&host.info, "x", nullptr), nullptr);
}

}  // namespace
