/*
 * Tests the editor's list builders on the permanent record copy. They cover the source list, which
 * sorts buffered sources by name, filters them by channel number range and case-sensitive name
 * prefix, and removes the record behind a shown row. They also cover the channel cache, which
 * walks an object's channel numbers, names grouped channels by dotted paths and intersects several
 * objects, and the object list, filtered by class and name prefix. Filters are written straight
 * into the shared Data() fields before the row builders read them. ChannelCacheTest builds its
 * objects before Open and caches them right after, so each channel test starts from the same
 * object rows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/scene/object_cache.h"
#include "editor/channel_cache.h"
#include "editor/object_filter.h"
#include "editor/source_list.h"
#include "tests/editor_logic/editor_logic_fixture.h"

namespace editor_logic_test {
namespace {

using scene_test::MakeChannel;
using scene_test::Text;

class SourceListTest : public EditorLogicTest {};

TEST_F(SourceListTest, SourcesAddedInAnyOrderAreListedByNameAndADuplicateIsRefused) {
  Open();
  Buffer({"b.x", "A.x", "a.y"});
  // Sources come out sorted however they were added.
  EXPECT_EQ((std::vector<std::string>{"A.x", "a.y", "b.x"}), BufferedNames());
  EXPECT_EQ((std::vector<std::string>{"A.x", "a.y", "b.x"}), SourceListRows(Permanent()));
  // Each name is followed by one blank, the last one included.
  EXPECT_EQ("A.x a.y b.x ", SourceKeywords(Data()));

  ChannelRec again{};
  // Copies the length byte and the three characters of "a.y", a record that is already buffered.
  std::memcpy(again.variablename, scene_test::P("a.y").data(), 4);
  // The duplicate is refused, and the count stays at 3.
  EXPECT_FALSE(wxAddChannel(Permanent(), again));
  EXPECT_EQ(3, Data()->_countsources);
}

TEST_F(SourceListTest, FiltersShowRowsByChannelRangeAndCaseSensitiveNamePrefix) {
  Open();
  Buffer({"Cube.Position"}, 101);
  Buffer({"cube.value", "Cube.value"}, 200);
  Buffer({"Kelvane.speed"}, 2000);
  struct Case {
    int32_t row;
    const char* prefix;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {0, "", {"Cube.Position", "cube.value", "Cube.value", "Kelvane.speed"}},
      {1, "", {"Cube.Position"}},
      {2, "", {"cube.value", "Cube.value"}},
      {7, "", {"Kelvane.speed"}},
      {0, "Cu", {"Cube.Position", "Cube.value"}},
      {8, "", {"Cube.Position", "cube.value", "Cube.value", "Kelvane.speed"}},
  };
  for (const Case& c : cases) {
    // Rows 8 and above fall back to row 0, which shows everything, and the returned row reports
    // that fallback.
    const int32_t shown = SetSourceTypeFilter(Data(), c.row);
    EXPECT_EQ(c.row >= 8 ? 0 : c.row, shown);
    // Copies the whole 256-byte length-prefixed prefix. "Cu" keeps "Cube.value" but drops
    // "cube.value", since the match is case-sensitive.
    std::memcpy(Data()->lastSourceNameFilter, scene_test::P(c.prefix).data(), 256);
    EXPECT_EQ(c.rows, SourceListRows(Permanent())) << "row " << c.row << " prefix " << c.prefix;
  }
}

// Each filter row's range holds both of its ends and nothing on either side of them.
TEST_F(SourceListTest, EachTypeFilterRangeHoldsBothItsEnds) {
  Open();
  // Channel numbers are placed at range edges. Rows 1 to 7 cover 100–199, 200–1999,
  // 100000–1000000, 3000–3999, 4000–9999, 10000–19999 and 2000–2999. The numbers 99, 20000, 99999
  // and 1000001 fall in no row.
  for (const int32_t n : {99, 100, 199, 200, 1999, 2000, 2999, 3000, 3999, 4000, 9999, 10000, 19999, 20000,
                          99999, 100000, 1000000, 1000001})
    Buffer({"o.c" + std::to_string(n)}, n);
  const struct {
    int32_t row;
    std::vector<std::string> rows;
  } cases[] = {
      {1, {"o.c100", "o.c199"}},
      {2, {"o.c200", "o.c1999"}},
      {3, {"o.c100000", "o.c1000000"}},
      {4, {"o.c3000", "o.c3999"}},
      {5, {"o.c4000", "o.c9999"}},
      {6, {"o.c10000", "o.c19999"}},
      {7, {"o.c2000", "o.c2999"}},
  };
  for (const auto& c : cases) {
    SetSourceTypeFilter(Data(), c.row);
    // A zero length byte clears the name filter.
    Data()->lastSourceNameFilter[0] = 0;
    std::vector<std::string> rows = SourceListRows(Permanent());
    // Both sides are sorted, so only membership is compared, not order.
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> want = c.rows;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(want, rows) << "row " << c.row;
  }
}

TEST_F(SourceListTest, DeleteRemovesTheRecordTheSelectedRowShows) {
  Open();
  Buffer({"a.value", "c.value"}, 200);
  Buffer({"b.Position"}, 101);
  SetSourceTypeFilter(Data(), 1);  // "Display X-Form": one row, buffer record 1
  const std::vector<std::string> rows = SourceListRows(Permanent());
  ASSERT_EQ((std::vector<std::string>{"b.Position"}), rows);
  // The third argument is the number of rows shown. Removing row 0 drops b.Position and leaves the
  // other two.
  EXPECT_TRUE(RemoveSourceAtRow(Data(), 0, int32_t(rows.size())));
  EXPECT_EQ((std::vector<std::string>{"a.value", "c.value"}), BufferedNames());
  // With zero rows shown, row 0 no longer exists.
  EXPECT_FALSE(RemoveSourceAtRow(Data(), 0, 0)) << "no row is shown any more";
}

TEST_F(SourceListTest, WithoutARowTableNoRowRemovesARecord) {
  Open();
  Buffer({"a.value", "b.value"});
  // One MMAL call is refused while the rows are built. Both rows still come back, yet afterwards
  // row 1 removes nothing.
  host_->faults().Refuse(fourcc("MMAL"), 1);
  const std::vector<std::string> rows = SourceListRows(Permanent());
  host_->faults().ClearAll();
  EXPECT_EQ(2u, rows.size());
  EXPECT_FALSE(RemoveSourceAtRow(Data(), 1, int32_t(rows.size())));
  EXPECT_EQ(2, Data()->_countsources);
}

// A scene whose objects have groups of channels, a non-animatable channel and channels
// in the higher kinds.
class ChannelCacheTest : public EditorLogicTest {
 protected:
  void SetUp() override {
    EditorLogicTest::SetUp();
    host::Object& arm = AddObject("Arm", fourcc("BONE"));
    AddGroups(arm);
    // 4500 is reached only because the thousand has a channel among its first numbers.
    arm.channels.push_back(MakeChannel(4005, "Smile", fourcc("REAL")));
    arm.channels.push_back(MakeChannel(4500, "Frown", fourcc("REAL")));
    arm.channels.push_back(MakeChannel(12000, "Aim", fourcc("REAL")));
    // 1011 lies past the first numbers of its thousand, so it stays out of every row list below.
    arm.channels.push_back(MakeChannel(1011, "Unreached", fourcc("REAL")));
    // Leg has only the Joint group, so Joint.Bend is the only grouped channel it shares with Arm.
    host::Object& leg = AddObject("Leg", fourcc("GRUP"), 0, false);
    leg.channels.push_back(MakeChannel(300, "Joint", fourcc("LABL")));
    leg.channels.push_back(MakeChannel(301, "Bend", fourcc("REAL"), 300));
    // In the object list this object shows as "Arm (name not unique)".
    AddObject("Arm", fourcc("GRUP"));  // a second object of the name
    Open();
    // Objects are cached after Open, so the object rows exist before any channel test runs.
    CacheObjects(Permanent());
  }
  static void AddGroups(host::Object& o) {
    o.channels.push_back(MakeChannel(300, "Joint", fourcc("LABL")));
    o.channels.push_back(MakeChannel(301, "Bend", fourcc("REAL"), 300));
    host::Channel twist = MakeChannel(302, "Twist", fourcc("REAL"), 300);
    // Twist takes no keys, so the animatable-only filter leaves it out.
    twist.animatable = false;
    o.channels.push_back(twist);
    o.channels.push_back(MakeChannel(310, "Inner Ring", fourcc("LABL"), 300));
    // A colour channel in a group nested inside group 300. It adds .R, .G and .B rows.
    o.channels.push_back(MakeChannel(311, "Spin", fourcc("CRGB"), 310));
  }
  ObjectHandle Handle(const char* name) { return reinterpret_cast<ObjectHandle>(uintptr_t(HandleOf(name))); }
  std::vector<std::string> Rows() {
    int32_t select = 0;
    // The selection written through select is not used here.
    return ChannelListRows(Data(), &select);
  }
  // Shows every object and selects the rows of the object list named.
  std::vector<int32_t> ObjectRows(const std::vector<std::string>& rowTexts) {
    // Class 1 with an empty prefix shows every object, so row indexes match the full list and each
    // given text picks its own row.
    Data()->actualObjectTypeFilter = 1;
    Data()->actualObjectNameFilter[0] = 0;
    int32_t select = 0;
    const std::vector<std::string> rows = DisplayedObjectRows(Permanent(), &select);
    std::vector<int32_t> picked;
    for (const std::string& text : rowTexts)
      for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == text) picked.push_back(int32_t(i));
    return picked;
  }
};

TEST_F(ChannelCacheTest, TheCacheNamesChannelsByTheirGroupsAndSortsWithinTheNamedRanges) {
  Data()->actualChannelTypeFilter = 1;
  CacheChannels(Permanent(), Handle("Arm"));
  // "Inner Ring" appears without its blank, and Length is listed here but not once Leg is added.
  EXPECT_EQ((std::vector<std::string>{
                "Position", "Position.X", "Position.Y", "Position.Z", "RotationX", "RotationY", "RotationZ",
                "Joint.Bend", "Joint.InnerRing.Spin", "Joint.InnerRing.Spin.R", "Joint.InnerRing.Spin.G",
                "Joint.InnerRing.Spin.B", "Joint.Twist", "Length", "Aim", "Frown", "Smile"}),
            Rows());
  // Each row carries its channel's number.
  EXPECT_EQ(101, Data()->channelIDlistP[3].channelnum);
  // Row 11, Spin's .B part, carries Spin's number 311.
  EXPECT_EQ(311, Data()->channelIDlistP[11].channelnum);
  EXPECT_EQ(12000, Data()->channelIDlistP[14].channelnum);
  EXPECT_EQ(4005, Data()->channelIDlistP[16].channelnum);

  Data()->actualChannelTypeFilter = ChannelTypeFilterForRow(5);  // "Display Morph"
  // Row 5 keeps only the 4000s, so Frown (4500) and Smile (4005) stay and Aim (12000) is dropped.
  EXPECT_EQ((std::vector<std::string>{"Frown", "Smile"}), Rows());
}

// The kinds of the channel browser's type filter, at both ends of every number range.
TEST(ChannelKinds, EveryRangeHoldsBothItsEnds) {
  const struct {
    int32_t number;
    int32_t kind;
  } cases[] = {{99, 0},       {100, 2},     {199, 2},     {200, 3},     {1999, 3},   {2000, 4},
               {2999, 4},     {3000, 5},    {3999, 5},    {4000, 6},    {9999, 6},   {10000, 7},
               {19999, 7},    {20000, 8},   {99999, 8},   {100000, 9},  {100999, 9}, {101000, 0}};
  // No number maps to kind 1. Kind 9 ends at 100999, and 101000 falls back to 0.
  for (const auto& c : cases) EXPECT_EQ(ChannelKind(c.number), c.kind) << c.number;
}

TEST_F(ChannelCacheTest, AnimatableOnlyLeavesOutChannelsThatTakeNoKeys) {
  Data()->actualChannelTypeFilter = ChannelTypeFilterForRow(2);
  Data()->animatableOnlyCheckboxItemStatus = 1;
  CacheChannels(Permanent(), Handle("Arm"));
  const std::vector<std::string> rows = Rows();
  EXPECT_EQ(std::find(rows.begin(), rows.end(), "Joint.Twist"), rows.end());
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Joint.Bend"), rows.end());
}

TEST_F(ChannelCacheTest, SeveralObjectsListOnlyTheChannelsAllOfThemHave) {
  Data()->actualChannelTypeFilter = 1;
  CacheChannels(Permanent(), Handle("Arm"));
  // The second object narrows the list to the channels both objects have, so Arm's Twist, Spin,
  // Length and high channels drop out.
  AddToCacheChannels(Permanent(), Handle("Leg"));
  EXPECT_EQ((std::vector<std::string>{"Position", "Position.X", "Position.Y", "Position.Z", "RotationX",
                                      "RotationY", "RotationZ", "Joint.Bend"}),
            Rows());
}

TEST_F(ChannelCacheTest, TheWalkSkipsThousandsWithoutChannelsNearTheirStart) {
  transcript().Clear();
  CacheChannels(Permanent(), Handle("Leg"));
  const size_t asked = transcript().CountCallbacks("GCHI");
  // 100 to 999 every number, then x000 to x010 of each further thousand up to
  // 100000 to 100010, then the walk's final ask.
  EXPECT_EQ(900u + 100u * 11u + 1u, asked);
}

TEST_F(ChannelCacheTest, DoubleClickAddsTheChannelOfEverySelectedObject) {
  Data()->actualChannelTypeFilter = 1;
  std::vector<int32_t> selected = ObjectRows({"Arm", "Leg"});
  ASSERT_EQ(2u, selected.size());
  // One source is added per selected object, each named object.channel.
  EXPECT_EQ(2, AddSelectedChannelSources(Permanent(), selected, "Joint.Bend", 301));
  EXPECT_EQ((std::vector<std::string>{"Arm.Joint.Bend", "Leg.Joint.Bend"}), BufferedNames());

  // Both objects named Arm: each stands for every object of the name.
  selected = ObjectRows({"Arm", "Arm (name not unique)"});
  // The blanks in "Position . X" are dropped. "Arm#" stands for both objects named Arm, so only
  // one source is added.
  EXPECT_EQ(1, AddSelectedChannelSources(Permanent(), selected, "Position . X", 101));
  EXPECT_EQ((std::vector<std::string>{"Arm#.Position.X", "Arm.Joint.Bend", "Leg.Joint.Bend"}), BufferedNames());
}

TEST_F(ChannelCacheTest, AVariableNameOver127CharactersStopsTheAddingWithError35) {
  std::vector<int32_t> selected = ObjectRows({"Arm", "Leg"});
  // The over-long name stops the adding before either object gets a source.
  EXPECT_EQ(0, AddSelectedChannelSources(Permanent(), selected, std::string(130, 'c'), 301));
  EXPECT_EQ(35, Data()->lastCalculatorError.ID);
  EXPECT_EQ("variablename longer than 127 chars", LastErrorText());
  EXPECT_EQ(0, Data()->_countsources);
}

TEST_F(ChannelCacheTest, TheObjectListFiltersByClassAndCaseSensitiveNamePrefix) {
  struct Case {
    int32_t classFilter;
    const char* prefix;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {1, "", {"Kelvane", "Arm", "Leg", "Arm (name not unique)"}},
      {10, "", {"Arm"}},
      {8, "", {"Leg", "Arm (name not unique)"}},
      {1, "A", {"Arm", "Arm (name not unique)"}},
      {1, "a", {}},
      {12, "", {}},
  };
  for (const Case& c : cases) {
    Data()->actualObjectTypeFilter = c.classFilter;
    std::memcpy(Data()->actualObjectNameFilter, scene_test::P(c.prefix).data(), 256);
    int32_t select = 0;
    std::vector<std::string> rows = DisplayedObjectRows(Permanent(), &select);
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> expected = c.rows;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, rows) << c.classFilter << " " << c.prefix;
    // countDisplayedObjects always equals the number of rows returned.
    EXPECT_EQ(int32_t(rows.size()), Data()->countDisplayedObjects);
  }
}

}  // namespace
}  // namespace editor_logic_test
