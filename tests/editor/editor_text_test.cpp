// The expression editor: the status on the first edit, word selection by double
// click, the Edit menu's enabling, and find and replace through the find dialog's
// events.
#include <wx/fdrepdlg.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include "core/control_data.h"
#include "tests/editor/editor_fixture.h"

namespace editor_test {
namespace {

using driver_test::ControlDesc;

ControlDesc Desc(const std::string& text) {
  ControlDesc desc;
  desc.text = text;
  return desc;
}

class EditorTextTest : public EditorTest {
 protected:
  static wxStyledTextCtrl* Text() { return ControlAs<wxStyledTextCtrl>(10013); }

  static void SendFind(wxEventType type, const wxString& find, const wxString& replace = wxEmptyString, int flags = 0) {
    wxFindDialogEvent event(type, wxID_ANY);
    event.SetFindString(find);
    event.SetReplaceString(replace);
    event.SetFlags(flags);
    event.SetEventObject(Window());
    Window()->GetEventHandler()->ProcessEvent(event);
    Pump();
  }

  static std::pair<int, int> Selection() { return {Text()->GetSelectionStart(), Text()->GetSelectionEnd()}; }

};

TEST_F(EditorTextTest, FindNextFindsTheOccurrenceRightAfterTheSelection) {
  Start(Desc("aa xa aa"));
  ASSERT_EQ(OpenEditor([](wxFrame&) {
              Text()->SetSelection(0, 0);
              SendFind(wxEVT_FIND, "a");
              EXPECT_EQ(std::make_pair(0, 1), Selection()) << "an occurrence at the caret is found";
              SendFind(wxEVT_FIND_NEXT, "a");
              EXPECT_EQ(std::make_pair(1, 2), Selection()) << "the adjacent occurrence is not skipped";
              SendFind(wxEVT_FIND_NEXT, "xa", wxEmptyString, wxFR_WHOLEWORD);
              EXPECT_EQ(std::make_pair(3, 5), Selection());
              SendFind(wxEVT_FIND_NEXT, "A", wxEmptyString, wxFR_MATCHCASE);
              EXPECT_EQ(std::make_pair(3, 5), Selection()) << "not found: the selection stays";
              Click(5101);
            }),
            0);
}

TEST_F(EditorTextTest, ReplaceAllReplacesEachOccurrenceOnceAndMarksTheTextChanged) {
  Start(Desc("a aa b"));
  SetExpressionStatus(0);
  ASSERT_EQ(OpenEditor([](wxFrame&) {
              SendFind(wxEVT_FIND_REPLACE_ALL, "a", "ba");
              EXPECT_EQ("ba baba b", Text()->GetText()) << "a replacement holding the text is not searched again";
              Text()->SetSelection(0, 2);
              SendFind(wxEVT_FIND_REPLACE, "ba", "c");
              EXPECT_EQ("c baba b", Text()->GetText());
              Click(5101);
            }),
            0);
  EXPECT_EQ(2, ExpressionStatus());
}

TEST_F(EditorTextTest, TypingMarksTheTextChangedAndDoubleClickSelectsADottedName) {
  Start(Desc("x = Cube#.Position.X + 1;"));
  SetExpressionStatus(0);
  ASSERT_EQ(OpenEditor([](wxFrame&) {
              Text()->SetFocus();
              Pump();
              Text()->SetSelection(10, 10);
              wxStyledTextEvent click(wxEVT_STC_DOUBLECLICK, 10013);
              click.SetEventObject(Text());
              Text()->GetEventHandler()->ProcessEvent(click);
              EXPECT_EQ(std::make_pair(4, 20), Selection());
              Text()->AddText("y");
              Pump();
              Click(5101);
            }),
            0);
  EXPECT_EQ(2, ExpressionStatus());
}

TEST_F(EditorTextTest, FindTogglesItsDialog) {
  Start(Desc("a"));
  ASSERT_EQ(OpenEditor([](wxFrame&) {
              Menu(10075);
              auto* dialog = dynamic_cast<wxFindReplaceDialog*>(wxWindow::FindWindowByLabel("Find and Replace"));
              ASSERT_NE(dialog, nullptr);
              EXPECT_TRUE(dialog->IsShown());
              Menu(10075);
              Pump();
              EXPECT_EQ(wxWindow::FindWindowByLabel("Find and Replace"), nullptr);
              Click(5101);
            }),
            0);
}

}  // namespace
}  // namespace editor_test
