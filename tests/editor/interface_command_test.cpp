// Opening and closing the editor through "INTF": the record checks, the missing
// resource file, the editor already open, OK versus Cancel versus the close box,
// the buffered sources, and opening again and again in one process.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>

#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include "records/control_data.h"
#include "core/control_data/plugin_data.h"
#include "host/command_record.h"
#include "host/fourcc_text.h"
#include "tests/editor/editor_fixture.h"

namespace editor_test {
namespace {

using driver_test::ControlDesc;

PluginDataRec* Data(host::Instance& instance) { return static_cast<PluginDataRec*>(instance.pluginData); }

std::vector<uint8_t> ControlBytes(host::Instance& instance) {
  const auto* p = static_cast<const uint8_t*>(instance.controlData);
  return std::vector<uint8_t>(p, p + instance.controlDataSize);
}

class InterfaceCommandTest : public EditorTest {};

TEST_F(InterfaceCommandTest, ShortRecordsAndShortControlDataGiveThreeWithoutOpening) {
  Start(Desc("a = 1;"));
  host::CommandRecord rec(fourcc("INTF"));
  EXPECT_EQ(host_->CallMain(fourcc("INTF"), 20, rec.data()), 3);

  PluginInfoRec info = host_->InfoFor(instance());
  std::vector<uint8_t> shortControl(27, 0);
  info.theControlData = shortControl.data();
  info.theControlDataSize = 27;
  PluginInterfaceRec intf{info};
  EXPECT_EQ(host_->CallMain(fourcc("INTF"), int32_t(sizeof intf), &intf), 3);
  info.theControlData = nullptr;
  info.theControlDataSize = 0;
  intf = PluginInterfaceRec{info};
  EXPECT_EQ(host_->CallMain(fourcc("INTF"), int32_t(sizeof intf), &intf), 3);
  EXPECT_EQ(Data(instance())->DoInterface, 0);
  EXPECT_EQ(instance().model.resets, 0) << "nothing else happened";
}

TEST_F(InterfaceCommandTest, MissingResourceFileGivesSixAndItsLine) {
  // A host whose home folder lacks the resource file; the instance starts there.
  scene_.instances = {host::InstanceSetup{driver_test::kPluginObject, driver_test::MakeControlData(Desc("a = 1;"))}};
  host::Folders folders = host_->folders();
  folders.home = temp_ / "empty-home";
  std::filesystem::create_directories(folders.home);
  host_.reset();
  host_ = std::make_unique<host::Host>(folders);
  std::string error;
  ASSERT_TRUE(host_->LoadPlugin(host_test::TestPlugin(), &error)) << error;
  host_->SetScene(scene_);
  ASSERT_EQ(host_->Send(instance(), fourcc("INIT")), 0);

  EXPECT_EQ(OpenEditor(), 6);
  EXPECT_EQ(CountLines("KV: fatal: no resource file"), 1);
  EXPECT_EQ(Data(instance())->DoInterface, 0);
}

TEST_F(InterfaceCommandTest, CancelKeepsTheControlDataAndRemembersTheWindow) {
  ControlDesc desc = Desc("a = 1;\nb = 2;");
  desc.startFrame = 3;
  desc.endFrame = 9;
  Start(desc);
  const auto before = ControlBytes(instance());
  int32_t again = -1;
  ASSERT_EQ(OpenEditor([&](wxFrame& frame) {
              EXPECT_EQ(Data(instance())->DoInterface, 1);
              // A second "INTF" while the editor is open answers 0 at once.
              again = host_->Send(instance(), fourcc("INTF"));
              auto* text = ControlAs<wxStyledTextCtrl>(10013);
              ASSERT_NE(text, nullptr);
              EXPECT_EQ(text->GetText(), "a = 1;\rb = 2;");
              text->AppendText("\rc = 3;");
              ControlAs<wxTextCtrl>(10021)->SetValue("5");
              frame.SetSize(900, 700);
              Pump();
              Click(5101);
            }),
            0);
  EXPECT_EQ(again, 0);
  // Editing marks the expression changed at once (option bits 1 and 2); nothing else
  // of the control data changes.
  auto after = ControlBytes(instance());
  ASSERT_EQ(after.size(), before.size());
  after[offsetof(ControlDataRec, options)] &= uint8_t(~0x06);
  after[offsetof(ControlDataRec, options)] |= before[offsetof(ControlDataRec, options)] & 0x06;
  EXPECT_EQ(after, before) << "Cancel writes nothing into the control data";
  PluginDataRec* data = Data(instance());
  EXPECT_EQ(data->DoInterface, 0);
  EXPECT_EQ(data->lastSizeX, 900);
  EXPECT_EQ(data->lastSizeY, 700);
  EXPECT_EQ(data->wxGadgets, nullptr);
  EXPECT_EQ(data->sources, nullptr);
  EXPECT_EQ(data->_countsources, 0);
  EXPECT_EQ(instance().model.resets, 1) << "the host rebuilds the model after the editor";
}

// The three ways out, one after another in the same process: each closes the window,
// clears the open flag and lets the next "INTF" open the editor again.
TEST_F(InterfaceCommandTest, OpensAgainAfterOkCancelAndTheCloseBox) {
  Start(Desc("a = 1;"));
  const struct {
    const char* how;
    std::function<void(wxFrame&)> close;
  } ways[] = {
      {"OK", [](wxFrame&) { Click(5100); }},
      {"Cancel", [](wxFrame&) { Click(5101); }},
      {"close box", [](wxFrame& frame) { frame.Close(); }},
      {"OK menu command", [](wxFrame&) { Menu(5100); }},
      {"Cancel menu command", [](wxFrame&) { Menu(5101); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    bool ran = false;
    EXPECT_EQ(OpenEditor([&](wxFrame& frame) {
                ran = true;
                EXPECT_EQ(Data(instance())->DoInterface, 1);
                way.close(frame);
                EXPECT_TRUE(Closed());
              }),
              0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(Data(instance())->DoInterface, 0);
    EXPECT_EQ(Generate(), 0) << "generation runs again once the editor is closed";
  }
}

TEST_F(InterfaceCommandTest, SourcesWhoseObjectOrChannelIsGoneAreNotBuffered) {
  AddObject("Ball", 1.0);
  AddObject("Gone", 2.0);
  Start(ControlDesc{"Ball.value = 1;",
                    {{"Ball.value", "Ball"}, {"Gone.value", "Gone"}, {"Ball.nothing", "Ball", 999}, {"Ball.color", "Ball", driver_test::kColorChannel}}});
  // The object goes away after the control data was made.
  auto& objects = host_->scene().objects;
  objects.erase(std::remove_if(objects.begin(), objects.end(), [](const host::Object& o) { return o.name == "Gone"; }),
                objects.end());
  std::vector<std::string> buffered;
  ASSERT_EQ(OpenEditor([&](wxFrame&) {
              PluginDataRec* data = Data(instance());
              for (int i = 0; i < data->_countsources; ++i) {
                const unsigned char* name = data->sources[i].variablename;
                buffered.emplace_back(reinterpret_cast<const char*>(name + 1), name[0]);
              }
              Click(5101);
            }),
            0);
  EXPECT_EQ(buffered, (std::vector<std::string>{"Ball.value", "Ball.color"}));
}


// The host refuses the memory for the editor's record of control pointers: nothing
// opens, the command answers 1 with a diagnostic line, and the editor opens later.
TEST_F(InterfaceCommandTest, RefusedControlRecordOpensNothingAndAnswersOne) {
  Start(Desc("a = 1;"));
  // Which of the command's memory requests is the control record's?
  host_->transcript().Clear();
  ASSERT_EQ(OpenEditor([](wxFrame&) { Click(5101); }), 0);
  int32_t before = 0;
  bool found = false;
  for (const host::Event* e : host_->transcript().Callbacks("MMAL")) {
    if (e->Get("size") == "288") {
      found = true;
      break;
    }
    ++before;
  }
  ASSERT_TRUE(found);

  host_->faults().Refuse(fourcc("MMAL"), 1, 1, before);
  bool opened = false;
  EXPECT_EQ(OpenEditor([&](wxFrame&) {
              opened = true;
              Click(5101);
            }),
            1);
  EXPECT_FALSE(opened);
  EXPECT_EQ(CountLines("KV: DoInterface: not enough memory for the editor window"), 1);
  PluginDataRec* data = Data(instance());
  EXPECT_EQ(data->DoInterface, 0);
  EXPECT_EQ(data->internetCursor, nullptr);
  EXPECT_EQ(data->sources, nullptr);

  host_->faults().ClearAll();
  EXPECT_EQ(OpenEditor([&](wxFrame&) {
              opened = true;
              Click(5101);
            }),
            0);
  EXPECT_TRUE(opened);
}

}  // namespace
}  // namespace editor_test
