// Length-prefixed strings and the scratch ring.
#include "core/strings/pstrings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/strings/cstrings.h"
#include "core/strings/scratch_ring.h"
#include "tests/core/pstring_helpers.h"

namespace {

// A string filled to the 255-character maximum, for the cases at the limit.
const std::string k255(255, 'z');

// The ring holds 20 buffers, so the first result survives 19 more. The twenty-first call hands
// back the first result's buffer.
TEST(ScratchRing, TwentyFirstResultReusesTheFirstBuffer) {
  unsigned char* first = PS("first");
  for (int i = 1; i < 20; ++i) {
    unsigned char* p = PS("other");
    EXPECT_NE(p, first);
  }
  EXPECT_EQ(PText(first), "first");  // still valid after 19 further results
  unsigned char* twentyFirst = PS("again");
  EXPECT_EQ(twentyFirst, first);
}

// An index out of range, whether 1000 or -3, restarts the ring at buffer 0 instead of reaching
// outside it.
TEST(ScratchRing, CorruptIndexStaysInsideTheRing) {
  pStrQueueIndex = 1000;
  unsigned char* p = PStrNext();
  EXPECT_EQ(p, pStrQueue[0]);
  pStrQueueIndex = -3;
  EXPECT_EQ(PStrNext(), pStrQueue[0]);
}

// C text is cut at 255 characters. PStrC2P converts within the C string's own storage, and a null
// gives an empty string in either direction.
TEST(Conversions, BetweenCAndLengthPrefixed) {
  struct Case {
    std::string c;
    std::string p;
  };
  const Case cases[] = {{"", ""}, {"abc", "abc"}, {std::string(300, 'q'), std::string(255, 'q')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c.size());
    EXPECT_EQ(PText(PS(c.c.c_str())), c.p);
    EXPECT_EQ(std::string(CS(PBuf(c.p).p())), c.p);
    std::string inPlace = c.c;  // converted where it stands, within its own bytes
    EXPECT_EQ(PText(PStrC2P(inPlace.data())), c.p);
  }
  EXPECT_EQ(PText(PS(nullptr)), "");
  EXPECT_STREQ(CS(nullptr), "");
  EXPECT_EQ(PText(PStrType(0x414C4F43u)), "ALOC");
}

// When two bytes differ, the exact result is -1 or 1, even for 'A' against 'a'. When one string is
// a prefix of the other, the result is the length difference, so "ab" against "abcd" gives -2.
// Bytes compare unsigned, and case folding touches only a to z.
TEST(Compare, OrderAndCaseFolding) {
  struct Case {
    std::string a, b;
    int32_t exact, noCase;
  };
  const Case cases[] = {
      {"abc", "abc", 0, 0},      {"abc", "abd", -1, -1},   {"abd", "abc", 1, 1},
      {"ab", "abcd", -2, -2},    {"abcd", "a", 3, 3},      {"", "", 0, 0},
      {"ABC", "abc", -1, 0},     {"a\xe9", "a\xc9", 1, 1},  // only a to z fold
      {"\x80", "a", 1, 1},       {"Zeta", "alpha", -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    PBuf a(c.a), b(c.b);
    EXPECT_EQ(PStrCompare(a.p(), b.p()), c.exact);
    EXPECT_EQ(PStrCompareNoCase(a.p(), b.p()), c.noCase);
    EXPECT_EQ(StringsSorted(a.p(), b.p()), c.exact <= 0);
  }
}

// PStrCpy returns its destination; with a null destination it copies into a scratch buffer.
// PStrCpyMax with 31 writes a length byte of 31 and stops at byte 31.
TEST(Copy, IntoBuffersAndSmallFields) {
  PBuf dst("old");
  EXPECT_EQ(PStrCpy(dst.p(), PBuf("new text").p()), dst.p());
  EXPECT_EQ(dst.str(), "new text");
  EXPECT_EQ(PText(PStrCpy(nullptr, PBuf("scratch").p())), "scratch");

  unsigned char field[33];
  std::memset(field, 0xEE, sizeof field);
  PStrCpyMax(field, PBuf(std::string(100, 'n')).p(), 31);
  EXPECT_EQ(field[0], 31);
  EXPECT_EQ(field[32], 0xEE);  // the byte after a 32-byte field
}

// A full destination takes nothing more, and 100 plus 200 characters keeps 155 of the source.
// Appending a string to itself doubles it, and a null destination gives a scratch copy.
TEST(Append, StaysWithin255) {
  struct Case {
    std::string dst, src, result;
  };
  const Case cases[] = {
      {"abc", "def", "abcdef"},
      {std::string(100, 'a'), std::string(200, 'b'), std::string(100, 'a') + std::string(155, 'b')},
      {k255, "x", k255},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    PBuf dst(c.dst);
    PStrAppend(dst.p(), PBuf(c.src).p());
    EXPECT_EQ(dst.str(), c.result);
  }
  PBuf self("ab");
  PStrAppend(self.p(), self.p());
  EXPECT_EQ(self.str(), "abab");
  EXPECT_EQ(PText(PStrAppend(nullptr, PBuf("copy").p())), "copy");

  PBuf full(k255), one("a");
  PStrAppendChar(full.p(), '!');
  PStrAppendChar(one.p(), '!');
  EXPECT_EQ(full.str(), k255);
  EXPECT_EQ(one.str(), "a!");
}

// Positions count from 1, and 0 means not found. An empty pattern is found at 1. In "aaab", "aab"
// is found at 2, so after a partial match the search resumes one past the previous start.
TEST(Search, InAndPos) {
  struct Case {
    std::string sub, s;
    uint32_t pos;
  };
  const Case cases[] = {
      {"lo", "hello", 4}, {"hello", "hello", 1}, {"o", "hello", 5}, {"hellos", "hello", 0},
      {"x", "hello", 0},  {"", "hello", 1},      {"ll", "", 0},     {"aab", "aaab", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sub + " in " + c.s);
    EXPECT_EQ(PStrPos(PBuf(c.sub).p(), PBuf(c.s).p()), c.pos);
  }
  EXPECT_EQ(PStrIn('l', PBuf("hello").p()), 3u);
  EXPECT_EQ(PStrIn('z', PBuf("hello").p()), 0u);
  EXPECT_EQ(PStrIn('a', PBuf("").p()), 0u);
}

// Index 0 acts as 1 and the count is cut at the end. An index past the end gives an empty result,
// and a count of 0xFFFFFFFF does not overflow.
TEST(Sub, CutAtTheEnd) {
  struct Case {
    std::string s;
    uint32_t index, count;
    std::string result;
  };
  const Case cases[] = {
      {"abcdef", 2, 3, "bcd"}, {"abcdef", 5, 10, "ef"}, {"abcdef", 7, 1, ""}, {"abcdef", 0, 2, "ab"},
      {"abcdef", 1, 0, ""},    {"abcdef", 3, 0xFFFFFFFFu, "cdef"},            {"", 1, 1, ""},
      {k255, 255, 5, "z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s + " " + std::to_string(c.index) + " " + std::to_string(c.count));
    EXPECT_EQ(PText(PStrSub(PBuf(c.s).p(), c.index, c.count)), c.result);
  }
}

// Unlike PStrSub, index 0 deletes nothing, as does an index past the end. A huge count deletes
// through to the end.
TEST(Delete, CutAtTheEnd) {
  struct Case {
    std::string s;
    uint32_t index, count;
    std::string result;
  };
  const Case cases[] = {
      {"abcdef", 2, 3, "aef"}, {"abcdef", 5, 10, "abcd"}, {"abcdef", 7, 1, "abcdef"},
      {"abcdef", 0, 2, "abcdef"}, {"abcdef", 1, 0xFFFFFFFFu, ""}, {"abcdef", 6, 1, "abcde"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s + " " + std::to_string(c.index) + " " + std::to_string(c.count));
    PBuf s(c.s);
    PStrDelete(s.p(), c.index, c.count);
    EXPECT_EQ(s.str(), c.result);
  }
}

// Index 0 or 1 inserts at the front, and anything past the end appends. When the result would pass
// 255, the destination loses characters and the source stays whole. A 255-character source leaves
// none of the destination.
TEST(Insert, CutsTheDestinationToMakeRoom) {
  struct Case {
    std::string source, dest;
    uint32_t index;
    std::string result;
  };
  const Case cases[] = {
      {"XY", "abc", 1, "XYabc"},
      {"XY", "abc", 0, "XYabc"},
      {"XY", "abc", 3, "abXYc"},
      {"XY", "abc", 4, "abcXY"},
      {"XY", "abc", 99, "abcXY"},
      {"ab", k255, 1, "ab" + std::string(253, 'z')},
      {"ab", k255, 300, std::string(253, 'z') + "ab"},
      {k255, "abc", 2, k255},
      {"", "abc", 2, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.source.size()) + " into " + std::to_string(c.dest.size()) + " at " +
                 std::to_string(c.index));
    PBuf dest(c.dest);
    PStrInsert(PBuf(c.source).p(), dest.p(), c.index);
    EXPECT_EQ(dest.str(), c.result);
  }
  // Inserting "ab" into itself at 2 gives "aabb", so the source is read as it was before the
  // insert.
  PBuf self("ab");
  PStrInsert(self.p(), self.p(), 2);
  EXPECT_EQ(self.str(), "aabb");
}

// Strip removes every space and Trim only the leading and trailing ones; a tab counts as neither.
// Only underscores at the end are removed.
TEST(Blanks, StripTrimAndUnderscores) {
  struct Case {
    std::string s, stripped, trimmed, noUnderscores;
  };
  const Case cases[] = {
      {"  a b  ", "ab", "a b", "  a b  "},
      {"", "", "", ""},
      {"   ", "", "", "   "},
      {"name__", "name__", "name__", "name"},
      {"___", "___", "___", ""},
      {"\ta ", "\ta", "\ta", "\ta "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.s + "]");
    PBuf a(c.s), b(c.s), d(c.s);
    PStrStrip(a.p());
    PStrTrim(b.p());
    StripTrailingUnderscores(d.p());
    EXPECT_EQ(a.str(), c.stripped);
    EXPECT_EQ(b.str(), c.trimmed);
    EXPECT_EQ(d.str(), c.noUnderscores);
  }
}

// Either '\\' or '/' ends the directory part, whichever comes last. A trailing separator leaves an
// empty name.
TEST(Paths, ExtractFilename) {
  struct Case {
    std::string path, name;
  };
  const Case cases[] = {
      {"C:\\dir\\file.txt", "file.txt"}, {"/home/user/file", "file"}, {"file", "file"},
      {"dir/", ""}, {"", ""}, {"a\\b/c", "c"},
  };
  for (const Case& c : cases) EXPECT_EQ(PText(ExtractFilename(PBuf(c.path).p())), c.name) << c.path;
}

// Only a final dot followed by one character, of either case, counts as a member. "obj.pos" and
// "a." are left as they are. The length-prefixed and C-string forms must agree on each case.
TEST(Members, RemoveMemberOfBothKinds) {
  struct Case {
    std::string var, result;
    bool removed;
  };
  const Case cases[] = {
      {"obj.pos.x", "obj.pos", true}, {"a.X", "a", true}, {".x", "", true}, {"obj.pos", "obj.pos", false},
      {"x", "x", false},              {"", "", false},    {"a.", "a.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.var);
    PBuf p(c.var);
    EXPECT_EQ(RemoveMember(p.p()), c.removed);
    EXPECT_EQ(p.str(), c.result);
    std::string s = c.var;
    EXPECT_EQ(RemoveMember(s.data()), c.removed);
    EXPECT_EQ(std::string(s.c_str()), c.result);
  }
}

}  // namespace
