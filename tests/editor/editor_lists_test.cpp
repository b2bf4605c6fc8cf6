// The active channel list, the channel browser and the custom channel box, driven as
// a person would: list selections, double clicks, Delete, the Add dialog.
#include <functional>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "records/control_data.h"
#include "core/control_data/plugin_data.h"
#include "host/scene.h"
#include "tests/editor/editor_fixture.h"

namespace editor_test {
namespace {

using driver_test::ControlDesc;

class EditorListsTest : public EditorTest {
 protected:
  // The rows as the list shows them, in display order.
  static std::vector<std::string> Rows(int id) {
    std::vector<std::string> rows;
    for (const wxString& s : ControlAs<wxListBox>(id)->GetStrings()) rows.push_back(s.ToStdString());
    return rows;
  }

  static std::vector<std::string> StoredSources(host::Instance& instance) {
    auto* c = static_cast<ControlDataRec*>(instance.controlData);
    std::vector<std::string> out;
    // Channel records follow the custom channel records in the block, so their start depends on
    // __counttempchannels.
    for (int i = 0; i < c->__countsources; ++i) {
      const auto* records =
          reinterpret_cast<const ChannelRec*>(reinterpret_cast<const uint8_t*>(c) + ChannelOffset(c->__counttempchannels));
      const unsigned char* v = records[i].variablename;
      // The name is length-prefixed: the first byte is the count, so bytes {10,
      // 'C','u','b','e','.','v','a','l','u','e'} read as "Cube.value".
      out.emplace_back(reinterpret_cast<const char*>(v + 1), v[0]);
    }
    return out;
  }

  static void DoubleClick(int id) {
    // Only the double-click event is sent, with no selection change; callers select the row first.
    wxCommandEvent event(wxEVT_LISTBOX_DCLICK, id);
    event.SetEventObject(Control(id));
    Control(id)->GetEventHandler()->ProcessEvent(event);
    Pump();
  }

  static void Select(int id, int row) {
    auto* list = ControlAs<wxListBox>(id);
    // SetSelection alone sends no event, so the list event with the row follows, as a real click
    // would send it.
    list->SetSelection(row);
    wxCommandEvent event(wxEVT_LISTBOX, id);
    event.SetInt(row);
    event.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(event);
    Pump();
  }

  static void PressKey(int id, int key) {
    // Only the key-down event is sent, with no char event, straight to that control.
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = key;
    event.SetEventObject(Control(id));
    Control(id)->GetEventHandler()->ProcessEvent(event);
    Pump();
  }

  // Answers the next modal dialog by pressing its button `id` after typing `name`.
  static void AnswerDialog(int buttonId, const wxString& proposed, const wxString& name) {
    // Must be queued before the click that opens the dialog: the click blocks inside ShowModal,
    // and the queued call then runs from the dialog's nested loop. An empty name keeps the
    // proposed one.
    wxTheApp->CallAfter([buttonId, proposed, name] {
      for (wxWindow* w : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(w);
        if (dialog == nullptr || !dialog->IsModal()) continue;
        EXPECT_EQ("Add Custom Channel", dialog->GetTitle());
        auto* field = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(10056));
        EXPECT_EQ(proposed, field->GetValue()) << "the proposed name";
        if (!name.empty()) field->SetValue(name);
        wxCommandEvent press(wxEVT_BUTTON, buttonId);
        press.SetEventObject(dialog->FindWindow(buttonId));
        dialog->FindWindow(buttonId)->GetEventHandler()->ProcessEvent(press);
        return;
      }
      ADD_FAILURE() << "no modal dialog";
    });
  }

  // Closes the next modal dialog, noting its title.
  static void CloseDialog(wxString* title, std::function<void()> whileShown) {
    // Queued before the action that shows the dialog; whileShown runs while the dialog is still
    // modal. Nothing happens when no modal dialog is open.
    wxTheApp->CallAfter([title, whileShown] {
      for (wxWindow* w : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(w);
        if (dialog == nullptr || !dialog->IsModal()) continue;
        *title = dialog->GetTitle();
        whileShown();
        dialog->EndModal(wxID_CANCEL);
        return;
      }
    });
  }

  static void ChooseSourceFilter(int row) {
    // The row is set first because Click reports the choice's current selection.
    ControlAs<wxChoice>(10003)->SetSelection(row);
    Click(10003);
  }

};

TEST_F(EditorListsTest, PurgeUnusedKeepsTheChannelsTheTextNames) {
  AddObject("Cube");
  AddObject("Ball");
  // Ball appears only after //, so the text links just Cube.value, while Ball.value is the stored
  // source.
  ControlDesc desc = Desc("y = Cube.value; // Ball.value");
  desc.sources = {{"Ball.value", "Ball"}};
  Start(desc);
  ASSERT_EQ(OpenEditor([](wxFrame&) {
              EXPECT_EQ((std::vector<std::string>{"Ball.value"}), Rows(10004));
              // Row 9 of the filter replaces the sources with the ones the text links and puts the
              // choice back on row 0.
              ChooseSourceFilter(9);
              EXPECT_EQ((std::vector<std::string>{"Cube.value"}), Rows(10004)) << "linked from the text";
              EXPECT_EQ(0, ControlAs<wxChoice>(10003)->GetSelection());
              Click(5100);
            }),
            0);
  EXPECT_EQ((std::vector<std::string>{"Cube.value"}), StoredSources(instance()));
  EXPECT_TRUE(Writes().empty()) << "the purge's run writes nothing into the scene";
}

TEST_F(EditorListsTest, ANameTooLongToLinkShowsAutolinkError35) {
  AddObject("Cube");
  // Cube.value comes before the 120-character name, so the linking that succeeds before the error
  // is kept.
  Start(Desc("Cube.value = 1; this_kv." + std::string(120, 'n') + " = 2;"));
  wxString title;
  int32_t shownId = 0;
  ASSERT_EQ(OpenEditor([&](wxFrame&) {
              // Queued before the filter change that raises the error dialog; the error ID is read
              // while the dialog is still shown.
              CloseDialog(&title, [&] { shownId = lastError().ID; });
              ChooseSourceFilter(9);
              EXPECT_EQ((std::vector<std::string>{"Cube.value"}), Rows(10004)) << "names before it stay linked";
              Click(5101);
            }),
            0);
  EXPECT_EQ("Autolink Error", title);
  EXPECT_EQ(35, shownId);
}

TEST_F(EditorListsTest, ChannelsOfSelectedObjectsBecomeActiveChannelsAndDeleteRemovesThem) {
  AddObject("Cube");
  AddObject("Ball");
  Start(Desc("x = 1;"));
  ASSERT_EQ(OpenEditor([](wxFrame&) {
              const std::vector<std::string> objects = Rows(10016);
              int last = -1;
              for (size_t i = 0; i < objects.size(); ++i)
                if (objects[i] == "Cube" || objects[i] == "Ball") {
                  // The object list allows several rows to be selected, and SetSelection adds to
                  // the selection; one event for the last row then reports both objects.
                  ControlAs<wxListBox>(10016)->SetSelection(int(i));
                  last = int(i);
                }
              Select(10016, last);
              const std::vector<std::string> channels = Rows(10019);
              const auto value = std::find(channels.begin(), channels.end(), "value");
              ASSERT_NE(value, channels.end());
              Select(10019, int(value - channels.begin()));
              ControlAs<wxNotebook>(10001)->SetSelection(1);
              Pump();
              // Double-clicking a channel adds it once for each selected object, so Ball.value and
              // Cube.value both become active.
              DoubleClick(10019);
              EXPECT_EQ((std::vector<std::string>{"Ball.value", "Cube.value"}), Rows(10004));
              Screenshot("editor_lists_channels_page");

              // Delete on the list removes the selected row's source.
              ControlAs<wxListBox>(10004)->SetSelection(0);
              // Row 0 is Ball.value, so Cube.value is left.
              PressKey(10004, WXK_DELETE);
              EXPECT_EQ((std::vector<std::string>{"Cube.value"}), Rows(10004));
              Click(5100);
            }),
            0);
  EXPECT_EQ((std::vector<std::string>{"Cube.value"}), StoredSources(instance()));
  // Status 2 marks the expression as changed by the removal.
  EXPECT_EQ(2, ExpressionStatus()) << "removing a source changes the expression";
}

TEST_F(EditorListsTest, CustomChannelsAreAddedThroughTheDialogAndRemovedOnlyFromTheEnd) {
  Start(Desc("x = 1;"));
  ASSERT_EQ(OpenEditor([](wxFrame& frame) {
              // An empty name keeps the proposal; the second dialog's "second one" becomes
              // "second_one", as the rows below show.
              AnswerDialog(10058, "custom_channel1", wxEmptyString);
              Click(10038);
              AnswerDialog(10058, "custom_channel2", "second one");
              Click(10038);
              EXPECT_EQ((std::vector<std::string>{"custom_channel1 (double)", "second_one (double)"}), Rows(10037));
              // Each custom channel is also an active channel under the Kelvane prefix.
              EXPECT_EQ((std::vector<std::string>{"Kelvane.custom_channel1", "Kelvane.second_one"}), Rows(10004));

              ControlAs<wxListBox>(10037)->SetSelection(0);
              Click(10039);
              EXPECT_EQ("ONLY THE LAST SOCKET CAN BE DELETED", frame.GetStatusBar()->GetStatusText(0));
              EXPECT_EQ(2u, Rows(10037).size());
              // SetSelection adds to a multi-select list, so row 0 is cleared first or both rows
              // would be selected.
              ControlAs<wxListBox>(10037)->DeselectAll();
              ControlAs<wxListBox>(10037)->SetSelection(1);
              Click(10039);
              EXPECT_EQ((std::vector<std::string>{"custom_channel1 (double)"}), Rows(10037));
              Click(5101);
            }),
            0);
  // Both act at once: Cancel keeps the one custom channel left, in host and block.
  auto* c = static_cast<ControlDataRec*>(instance().controlData);
  // Cancel does not undo custom channels: two adds and one removal have already reached the host,
  // which leaves one channel.
  ASSERT_EQ(1, c->__counttempchannels);
  EXPECT_EQ(2u, host_->transcript().CountCallbacks("ACHN"));
  EXPECT_EQ(1u, host_->transcript().CountCallbacks("DCHN"));
}


// Escape in the add-custom-channel dialog is its Cancel: nothing is added, and the
// window, which had the key before the dialog, stays open.
TEST_F(EditorListsTest, EscapeInTheAddCustomChannelDialogCancelsOnlyIt) {
  Start(Desc("x = 1;"));
  bool closedByEscape = false;
  bool windowOpen = false;
  ASSERT_EQ(OpenEditor([&](wxFrame&) {
              wxTheApp->CallAfter([&] {
                for (wxWindow* w : wxTopLevelWindows) {
                  auto* dialog = dynamic_cast<wxDialog*>(w);
                  if (dialog == nullptr || !dialog->IsModal()) continue;
                  // No window manager gives focus, so the dialog gets it through its X window
                  // before the simulated key, which goes through the X server.
                  Focus(dialog);
                  dialog->FindWindow(10056)->SetFocus();
                  Pump();
                  wxUIActionSimulator keys;
                  keys.Char(WXK_ESCAPE);
                  // The dialog may close only after several rounds; it is ended by hand if Escape
                  // did not close it, so the test cannot hang.
                  for (int i = 0; i < 20 && dialog->IsModal(); ++i) Pump();
                  closedByEscape = !dialog->IsModal();
                  if (!closedByEscape) dialog->EndModal(wxID_CANCEL);
                  return;
                }
              });
              Click(10038);
              // Gives a wrongly forwarded Escape time to close the window before Closed is
              // checked.
              for (int i = 0; i < 10; ++i) Pump();
              windowOpen = !Closed();
              if (windowOpen) {
                EXPECT_TRUE(Rows(10037).empty());
                Click(5101);
              }
            }),
            0);
  EXPECT_TRUE(closedByEscape) << "Escape did not close the dialog";
  EXPECT_TRUE(windowOpen) << "Escape in the dialog cancelled the window";
  EXPECT_EQ(0, static_cast<ControlDataRec*>(instance().controlData)->__counttempchannels);
}

TEST_F(EditorListsTest, SourcesOfMissingObjectsAreDroppedAndNamedInTheStatusBar) {
  AddObject("Cube");
  ControlDesc desc = Desc("x = 1;");
  // Ghost is never added to the scene, so its source is dropped when the editor opens.
  desc.sources = {{"Cube.value", "Cube"}, {"Ghost.value", "Ghost"}};
  Start(desc);
  ASSERT_EQ(OpenEditor([](wxFrame& frame) {
              EXPECT_EQ((std::vector<std::string>{"Cube.value"}), Rows(10004));
              EXPECT_EQ("Not in the scene, removed: Ghost.value", frame.GetStatusBar()->GetStatusText(0));
              Click(5100);
            }),
            0);
  EXPECT_EQ((std::vector<std::string>{"Cube.value"}), StoredSources(instance()));
}

TEST_F(EditorListsTest, DoubleClickOnAnActiveChannelInsertsItsNameIntoTheText) {
  AddObject("Cube");
  ControlDesc desc = Desc("x = ;");
  desc.sources = {{"Cube.value", "Cube"}};
  Start(desc);
  // Reset so that the later 2 can only come from the insertion, even though the window is
  // cancelled.
  SetExpressionStatus(0);
  ASSERT_EQ(OpenEditor([](wxFrame&) {
              auto* text = ControlAs<wxStyledTextCtrl>(10013);
              // Position 4 is the caret between "x = " and ";", where the name is inserted.
              text->SetSelection(4, 4);
              ControlAs<wxListBox>(10004)->SetSelection(0);
              DoubleClick(10004);
              EXPECT_EQ("x = Cube.value;", text->GetText());
              Click(5101);
            }),
            0);
  EXPECT_EQ(2, ExpressionStatus());
}

}  // namespace
}  // namespace editor_test
