/*
 * Tests the scene's helpers for dotted variable names, which all work on length-prefixed strings.
 * P packs a std::string into a 256-byte buffer whose first byte holds the length, and T reads such
 * a buffer back. Each test runs a table of cases through one helper, and every failing row is
 * reported with its input text.
 */
#include "core/scene/variable_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/control_data/plugin_data.h"

namespace {

// Text longer than 255 bytes is cut to 255, because the length must fit in the first byte; the
// bytes after the text stay zero.
std::vector<unsigned char> P(const std::string& s) {
  std::vector<unsigned char> p(256, 0);
  p[0] = static_cast<unsigned char>(std::min<size_t>(s.size(), 255));
  std::memcpy(p.data() + 1, s.data(), p[0]);
  return p;
}
// Reads only p[0] bytes after the length byte, so the buffer needs no terminator.
std::string T(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// A one-character separator in the same length-prefixed form that GetSubString takes.
const unsigned char kDot[] = "\x01.";

TEST(CountSubStrings, CountsSeparatorsPlusOne) {
  const struct {
    const char* text;
    int32_t count;
  } cases[] = {{"", 1}, {"a", 1}, {"a.b", 2}, {"a.b.c.X", 4}, {"..", 3}, {"a.", 2}};
  // The count is separators plus one. An empty text gives 1, ".." gives 3, and a trailing dot
  // still adds an empty last segment.
  for (const auto& c : cases) EXPECT_EQ(c.count, CountSubStrings(P(c.text).data(), '.')) << c.text;
}

TEST(GetSubString, GivesTheSegmentAfterTheKthSeparator) {
  const std::string longSegment(120, 'q');
  const struct {
    std::string text;
    int32_t k;
    std::string segment;
  } cases[] = {
      {"one.two.three", 0, "one"},
      {"one.two.three", 1, "two"},
      {"one.two.three", 2, "three"},
      {"one.two.three", 3, ""},
      {"one.two.three", 9, ""},
      {"one.two.three", -1, "one"},  // at or below 0: from the start
      {"one.two.three", -2, "one"},
      {"a..b", 1, ""},
      {"a.", 1, ""},
      {"x." + longSegment + ".y", 1, longSegment},  // a long segment still ends at its separator
      {"x.y." + longSegment, 2, longSegment},
  };
  // Any k past the last separator, such as 3 or 9, gives an empty text, and so does the gap
  // between the dots of "a..b".
  for (const auto& c : cases) EXPECT_EQ(c.segment, T(GetSubString(P(c.text).data(), kDot, c.k))) << c.text << " " << c.k;
}

TEST(VariableNameParts, ObjectPartAndTheRest) {
  const struct {
    const char* variable;
    const char* object;
    const char* rest;
  } cases[] = {
      {"Cube.Position.X", "Cube", "Position.X"},
      {"Cube#.value", "Cube#", "value"},
      {"Cube.", "Cube", ""},
      {"NoDot", "", "NoDot"},
      {".lead", "", "lead"},
  };
  for (const auto& c : cases) {
    // The object part is the text before the first dot, or empty when there is no dot, and the
    // rest starts after that dot: "NoDot" gives "" and "NoDot".
    EXPECT_EQ(c.object, T(GetObjectNameFromVariable(P(c.variable).data()))) << c.variable;
    EXPECT_EQ(c.rest, T(CutOffObjectFromVariable(P(c.variable).data()))) << c.variable;
  }
}

TEST(GetCutDoubleCrossFromObjectName, DeletesOnlyTheFirstNumberSign) {
  const struct {
    const char* name;
    bool found;
    const char* after;
  } cases[] = {{"Cube#", true, "Cube"}, {"#Cube", true, "Cube"}, {"C#u#be", true, "Cu#be"}, {"Cube", false, "Cube"}, {"", false, ""}};
  for (const auto& c : cases) {
    auto name = P(c.name);
    // The helper edits the buffer in place and returns whether it found a '#'. Only the first '#'
    // goes, so "C#u#be" keeps its second one.
    EXPECT_EQ(c.found, GetCutDoubleCrossFromObjectName(name.data())) << c.name;
    EXPECT_EQ(c.after, T(name.data())) << c.name;
  }
}

TEST(IsMyName, ThePluginObjectsNameOrThisKVAsObjectNames) {
  // Zero-initialised, so every field other than thisPluginName starts empty.
  PluginDataRec data{};
  const auto own = P("Kelvane 1");
  // Copies the whole 256-byte buffer, length byte included, as the plugin's own name.
  std::memcpy(data.thisPluginName, own.data(), 256);
  const struct {
    const char* name;
    bool mine;
  } cases[] = {
      {"this_kv", true},    {"this kv", true},     {"this-kv", true}, {"Kelvane_1", true},
      {"Kelvane 1", true},  {"Kelvane.plm 1", true}, {"Kelvane", false}, {"This_kv", false},
      {"", false},
  };
  // Accepted are "this kv" joined by '_', ' ' or '-' in lowercase only, and the plugin's name with
  // '_' for its blank or with ".plm" before the blank. A bare prefix, a capitalised form and the
  // empty name are rejected.
  for (const auto& c : cases) EXPECT_EQ(c.mine, IsMyName(&data, P(c.name).data())) << c.name;
}

}  // namespace
