// Where an error lies, drawn under its line: columns in bytes of the stored text,
// tabs copied so the caret stays under the place, ^~~~ under the span.
#include <gtest/gtest.h>

#include "host/error_place.h"

namespace {

TEST(ErrorPlace, CaretsStandUnderTheSpan) {
  const struct {
    const char* what;
    std::string text;
    uint32_t start, end;
    uint32_t column;
    std::string line, marker;
  } cases[] = {
      {"one character", "x = 1 / 0;", 6, 7, 7, "x = 1 / 0;", "      ^"},
      {"a span", "x = 10 / (frame - 3);", 4, 20, 5, "x = 10 / (frame - 3);", "    ^~~~~~~~~~~~~~~~"},
      {"an empty span", "x = foo(1);", 7, 7, 8, "x = foo(1);", "       ^"},
      {"the second line", "a = 1;\rb = c;", 11, 12, 5, "b = c;", "    ^"},
      {"tabs are kept", "a = 1;\r\t\tb = 1 / 0;", 13, 18, 7, "\t\tb = 1 / 0;", "\t\t    ^~~~~"},
      {"a span past its line", "a = (1 +\r2);", 4, 11, 5, "a = (1 +", "    ^~~~"},
      {"at the start", "Ghost.Position = 1;", 0, 14, 1, "Ghost.Position = 1;", "^~~~~~~~~~~~~~"},
      {"at the end of the text", "x = ", 4, 4, 5, "x = ", "    ^"},
      {"UTF-8 before the place", "s = \"\xc3\xa9\"; x = 1 / 0;", 18, 19, 19,
       "s = \"\xc3\xa9\"; x = 1 / 0;", std::string(17, ' ') + "^"},
  };
  for (const auto& c : cases) {
    const auto place = host::LocateError(c.text, c.start, c.end);
    ASSERT_TRUE(place) << c.what;
    EXPECT_EQ(place->column, c.column) << c.what;
    EXPECT_EQ(place->line, c.line) << c.what;
    EXPECT_EQ(place->marker, c.marker) << c.what;
  }
}

TEST(ErrorPlace, AStartPastTheTextHasNoPlace) { EXPECT_FALSE(host::LocateError("x = 1;", 7, 8)); }

TEST(ErrorPlace, OnlyTheErrorsWhoseTextDoesNotSayHowToMendThemGetAHint) {
  // MendHint returns non-null for ids 34, 37 and 38 and null for the other ids checked, including
  // the out-of-range -1.
  for (const int id : {34, 37, 38}) EXPECT_NE(host::MendHint(id), nullptr) << id;
  for (const int id : {0, 8, 10, 19, 36, 44, -1}) EXPECT_EQ(host::MendHint(id), nullptr) << id;
}

}  // namespace
