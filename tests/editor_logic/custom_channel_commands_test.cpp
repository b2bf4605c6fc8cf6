/*
 * Tests adding and removing custom channels through the editor's window-free commands on the
 * permanent record copy. Each result is checked three ways: against the control data's temp
 * channel records, against the buffered sources, and against the ACHN and DCHN callbacks in the
 * host transcript. Every test opens the scene and calls GetMyName before adding anything.
 * Records() turns the control data into "name:type" strings, so one comparison covers names, order
 * and stored types.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/control_data.h"
#include "core/scene/own_object.h"
#include "core/scene/socket_list.h"
#include "editor/custom_channel_commands.h"
#include "tests/editor_logic/editor_logic_fixture.h"

namespace editor_logic_test {
namespace {

using scene_test::Text;

class CustomChannelCommandsTest : public EditorLogicTest {
 protected:
  // Reads __counttempchannels entries from the array GetTempChannelPtr returns. The number shown
  // after the colon is the stored channeltype, not the row passed to AddCustomChannel.
  std::vector<std::string> Records() {
    std::vector<std::string> out;
    const TempChannelRec* t = GetTempChannelPtr(Control());
    for (int i = 0; i < Control()->__counttempchannels; ++i)
      out.push_back(Text(t[i].channelname) + ":" + std::to_string(t[i].channeltype));
    return out;
  }
};

TEST_F(CustomChannelCommandsTest, AddProposesTheNextNameAndMakesTheChannelInHostAndControlData) {
  Open();
  GetMyName(Permanent());
  const std::string proposed = ProposedCustomChannelName(Permanent());
  EXPECT_EQ("custom_channel1", proposed);
  bool sourceAdded = false;
  // The first add also buffers a source named after the instance and sets sourceAdded. That source
  // and the temp record share one channel number, as checked below.
  EXPECT_EQ(AddCustomChannelResult::Added, AddCustomChannel(Permanent(), proposed, 0, &sourceAdded));
  EXPECT_TRUE(sourceAdded);
  EXPECT_EQ(1u, transcript().CountCallbacks("ACHN"));
  EXPECT_EQ((std::vector<std::string>{"custom_channel1:1"}), Records());
  EXPECT_EQ((std::vector<std::string>{"Kelvane.custom_channel1"}), BufferedNames());
  EXPECT_EQ(GetTempChannelPtr(Control())[0].channelnum, Data()->sources[0].chanID.channelnum);
  // Once custom_channel1 is taken, the proposal counts up to the next free number.
  EXPECT_EQ("custom_channel2", ProposedCustomChannelName(Permanent()));

  // Types by row, and a name with a blank.
  EXPECT_EQ(AddCustomChannelResult::Added, AddCustomChannel(Permanent(), "two words", 1, nullptr));
  EXPECT_EQ(AddCustomChannelResult::Added, AddCustomChannel(Permanent(), "tint", 3, nullptr));
  // The blank in "two words" is stored as an underscore. Rows 0, 1 and 3 store types 1, 2 and 5.
  EXPECT_EQ((std::vector<std::string>{"custom_channel1:1", "two_words:2", "tint:5"}), Records());
  // The socket list puts each channel's type label after its name.
  EXPECT_EQ((std::vector<std::string>{"custom_channel1 (double)", "two_words (vec)", "tint (RGBA)"}),
            SocketListRows(Permanent()));
}

TEST_F(CustomChannelCommandsTest, AShortOrRepeatedNameMakesNothing) {
  Open();
  GetMyName(Permanent());
  // A one-character name is refused as NameTooShort, and no host channel is made for it.
  EXPECT_EQ(AddCustomChannelResult::NameTooShort, AddCustomChannel(Permanent(), "x", 0, nullptr));
  EXPECT_EQ(AddCustomChannelResult::Added, AddCustomChannel(Permanent(), "speed", 0, nullptr));
  // A repeated name is refused whatever its type row. Only the first "speed" record remains, and
  // still only one ACHN callback was made.
  EXPECT_EQ(AddCustomChannelResult::Refused, AddCustomChannel(Permanent(), "speed", 1, nullptr));
  EXPECT_TRUE(Logged("KV: OnAddSocket: could not add socket"));
  EXPECT_EQ((std::vector<std::string>{"speed:1"}), Records());
  EXPECT_EQ(1u, transcript().CountCallbacks("ACHN"));
}

TEST_F(CustomChannelCommandsTest, OnlyTheLastChannelCanBeRemoved) {
  Open();
  GetMyName(Permanent());
  // All three channels use row 0, so each gets type 1.
  for (const char* name : {"first", "second", "third"}) AddCustomChannel(Permanent(), name, 0, nullptr);
  // Row 0 is not the last of three rows, so the remove fails. It is logged, makes no DCHN
  // callback, and leaves the count at 3.
  EXPECT_FALSE(RemoveCustomChannelRow(Permanent(), 0));
  EXPECT_TRUE(Logged("KV: removeTempClicked: could not remove socket"));
  EXPECT_EQ(0u, transcript().CountCallbacks("DCHN"));
  EXPECT_EQ(3, Control()->__counttempchannels);

  // The last two, the last first, as the list visits its rows from the end.
  EXPECT_TRUE(RemoveCustomChannelRow(Permanent(), 2));
  // Row 1 can be removed only because removing row 2 first made it the last row.
  EXPECT_TRUE(RemoveCustomChannelRow(Permanent(), 1));
  EXPECT_EQ((std::vector<std::string>{"first:1"}), Records());
  EXPECT_EQ(2u, transcript().CountCallbacks("DCHN"));
  EXPECT_EQ((std::vector<std::string>{"first (double)"}), SocketListRows(Permanent()));
  // The sources that name them stay.
  EXPECT_EQ(3, Data()->_countsources);
}

}  // namespace
}  // namespace editor_logic_test
