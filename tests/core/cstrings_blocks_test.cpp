// NUL-terminated strings and byte blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/strings/blocks.h"
#include "core/strings/cstrings.h"

namespace {

// CStrLength treats null as empty. CStrIn gives the first index or -1, never finds NUL, and
// compares bytes unsigned, so 0xE9 is found at 3.
TEST(CStrings, LengthSearchAndEquality) {
  EXPECT_EQ(CStrLength("hello"), 5u);
  EXPECT_EQ(CStrLength(""), 0u);
  EXPECT_EQ(CStrLength(nullptr), 0u);
  struct InCase {
    unsigned char ch;
    const char* s;
    int32_t index;
  };
  for (const InCase& c : {InCase{'l', "hello", 2}, InCase{'h', "hello", 0}, InCase{'z', "hello", -1},
                          InCase{'\0', "hello", -1}, InCase{0xE9, "caf\xe9", 3}}) {
    EXPECT_EQ(CStrIn(c.ch, c.s), c.index) << c.s;
  }
  struct SubCase {
    const char* big;
    const char* small;
    int32_t pos;
  };
  // FindSubstring gives 0 for a match at the start, for no match ("xyz") and for an empty search
  // string alike.
  for (const SubCase& c : {SubCase{"hello world", "world", 6}, SubCase{"hello", "he", 0}, SubCase{"hello", "xyz", 0},
                           SubCase{"hello", "", 0}}) {
    EXPECT_EQ(FindSubstring(c.big, c.small), c.pos) << c.small;
  }
  // Two nulls compare equal, but null against a string does not.
  EXPECT_TRUE(CStrEq("abc", "abc"));
  EXPECT_FALSE(CStrEq("abc", "abd"));
  EXPECT_FALSE(CStrEq("abc", nullptr));
  EXPECT_TRUE(CStrEq(nullptr, nullptr));
}

// size counts the whole buffer, NUL included. "cdefgh" into 5 copies "cdef", appending to "ab" in
// 5 stops at "abcd", and "abcd" already fills 5 so nothing is appended.
TEST(CStrings, CopyAndAppendStayInTheirBuffer) {
  struct Case {
    std::string start, added;
    size_t size;
    std::string copied, appended;
  };
  const Case cases[] = {
      {"ab", "cd", 10, "cd", "abcd"},
      {"ab", "cdefgh", 5, "cdef", "abcd"},
      {"abcd", "x", 5, "x", "abcd"},
      {"", "", 1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start + " + " + c.added + " in " + std::to_string(c.size));
    // The '#' at buffer[size] catches any write past the size the function was given.
    std::string buffer(c.size + 1, '#');  // one guard byte after the buffer
    CStrCpy(buffer.data(), c.size, c.added.c_str());
    EXPECT_STREQ(buffer.c_str(), c.copied.c_str());
    EXPECT_EQ(buffer[c.size], '#');
    std::memcpy(buffer.data(), c.start.c_str(), c.start.size() + 1);
    CStrAppend(buffer.data(), c.size, c.added.c_str());
    EXPECT_STREQ(buffer.c_str(), c.appended.c_str());
    EXPECT_EQ(buffer[c.size], '#');
  }
  // A size of zero writes nothing, not even a NUL.
  char untouched = '#';
  CStrCpy(&untouched, 0, "x");
  EXPECT_EQ(untouched, '#');
}

// BlockCompare returns the difference of the first unequal bytes taken as unsigned, so 0xFF − 0x01
// = 254. With n = 2, "abc" and "abd" compare equal.
TEST(Blocks, Compare) {
  struct Case {
    std::string a, b;
    uint32_t n;
    int32_t result;
  };
  const Case cases[] = {
      {"abc", "abc", 3, 0}, {"abc", "abd", 3, -1}, {"abd", "abc", 3, 1}, {"abc", "abd", 2, 0},
      {"\xff", "\x01", 1, 254}, {"", "", 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(BlockCompare(c.a.data(), c.b.data(), c.n), c.result) << c.a;
}

// The backwards copy handles an overlapping move up and the forwards copy an overlapping move
// down. Moving "uvwxyz" up by two gives "uvuvwxyz" because the first two bytes are left as they
// were.
TEST(Blocks, MovesWithinOneBuffer) {
  struct Case {
    const char* name;
    bool backwards;
    int from, to, count;
    std::string result;
  };
  const Case cases[] = {
      {"up by two, backwards", true, 0, 2, 6, "uvuvwxyz"},
      {"down by two, forwards", false, 2, 0, 6, "uvwxyzyz"},
      {"nothing", true, 0, 2, 0, "uvwxyz.."},
      {"disjoint", false, 0, 6, 2, "uvwxyzuv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string buffer = c.from == 0 ? "uvwxyz.." : "..uvwxyz";
    if (c.backwards)
      CopySmallBlockBackwards(buffer.data() + c.from, buffer.data() + c.to, uint32_t(c.count));
    else
      CopySmallBlockForwards(buffer.data() + c.from, buffer.data() + c.to, uint32_t(c.count));
    EXPECT_EQ(buffer, c.result);
  }
}

}  // namespace
