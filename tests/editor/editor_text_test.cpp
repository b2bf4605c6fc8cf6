// The expression editor: the status on the first edit, word selection by double
// click, the Edit menu's enabling, and find and replace through the find dialog's
// events.
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/fdrepdlg.h>
#include <wx/font.h>
#include <wx/fontenum.h>
#include <wx/radiobox.h>
#include <wx/uiaction.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include "records/control_data.h"
#include "editor/text_codec.h"
#include "tests/editor/editor_fixture.h"

namespace editor_test {
namespace {

using driver_test::ControlDesc;

// The ranges [start, end) the channel indicator colours.
std::vector<std::pair<int, int>> MarkedRanges(wxStyledTextCtrl* text) {
  std::vector<std::pair<int, int>> marked;
  for (int pos = 0; pos < text->GetLength();) {
    if (text->IndicatorValueAt(wxSTC_INDIC_CONTAINER, pos) == 0) {
      ++pos;
      continue;
    }
    const int end = text->IndicatorEnd(wxSTC_INDIC_CONTAINER, pos);
    marked.emplace_back(pos, end);
    pos = end;
  }
  return marked;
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

// Every byte a stored text can hold is the character of its own number in the editor
// and comes back as itself, the last one (0xFF) too; only characters past it, which no
// byte stands for, come back as '?'.
TEST(TextCodec, EveryByteComesBackUnchanged) {
  std::string all;
  for (int b = 1; b <= 255; ++b) all.push_back(char(b));
  const wxString shown = StoredToEditorText(all.data(), all.size());
  ASSERT_EQ(shown.length(), all.size());
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(shown[i].GetValue(), wxUint32(i + 1)) << i + 1;
  EXPECT_EQ(EditorToStoredText(shown), all);

  const struct {
    wxUint32 character;
    std::string stored;
  } cases[] = {{0xFE, "\xFE"}, {0xFF, "\xFF"}, {0x100, "?"}, {0x20AC, "?"}};
  for (const auto& c : cases) EXPECT_EQ(EditorToStoredText(wxString(wxUniChar(c.character))), c.stored) << c.character;
}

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

// A search that finds nothing says so on the status line, and whether the text holds
// the find text above where it began (the search does not start over at the top); the
// next search that finds puts back what the line said before.
TEST_F(EditorTextTest, ASearchThatFindsNothingSaysSoOnTheStatusLine) {
  Start(Desc("ab ab"));
  ASSERT_EQ(OpenEditor([](wxFrame& frame) {
              const wxString before = frame.GetStatusBar()->GetStatusText(0);
              const struct {
                int selectFrom, selectTo;
                wxEventType type;
                const char* find;
                const char* status;  // empty: the line as it was before
              } cases[] = {
                  {0, 0, wxEVT_FIND, "zz", "\"zz\" not found"},
                  {0, 0, wxEVT_FIND, "ab", ""},
                  {3, 5, wxEVT_FIND_NEXT, "ab",
                   "\"ab\" not found below the selection; the search does not start over at the top"},
                  {3, 5, wxEVT_FIND_REPLACE_ALL, "zz", "\"zz\" not found"},
                  {5, 5, wxEVT_FIND_NEXT, "b", "\"b\" not found below the selection; the search does not start over at the top"},
                  {0, 0, wxEVT_FIND_NEXT, "b", ""},
              };
              for (const auto& c : cases) {
                SCOPED_TRACE(c.find);
                Text()->SetSelection(c.selectFrom, c.selectTo);
                SendFind(c.type, c.find);
                EXPECT_EQ(frame.GetStatusBar()->GetStatusText(0), *c.status ? wxString(c.status) : before);
              }
              Screenshot("find-not-found");
              // Closing the find dialog takes its message away.
              SendFind(wxEVT_FIND, "zz");
              SendFind(wxEVT_FIND_CLOSE, "");
              EXPECT_EQ(frame.GetStatusBar()->GetStatusText(0), before);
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

// The find dialog shows no search direction (the search goes down only); Escape in it
// closes it and leaves the window open.
TEST_F(EditorTextTest, TheFindDialogShowsNoDirectionAndEscapeClosesOnlyIt) {
  Start(Desc("a"));
  bool windowOpen = false;
  ASSERT_EQ(OpenEditor([&](wxFrame&) {
              Menu(10075);
              auto* dialog = dynamic_cast<wxFindReplaceDialog*>(wxWindow::FindWindowByLabel("Find and Replace"));
              ASSERT_NE(dialog, nullptr);
              for (wxWindow* child : dialog->GetChildren())
                EXPECT_FALSE(dynamic_cast<wxRadioBox*>(child) != nullptr && child->IsShown()) << "a direction is offered";
              Focus(dialog);
              wxUIActionSimulator keys;
              keys.Char(WXK_ESCAPE);
              for (int i = 0; i < 20; ++i) Pump();
              auto* still = wxWindow::FindWindowByLabel("Find and Replace");
              EXPECT_TRUE(still == nullptr || !still->IsShown()) << "Escape left the find dialog open";
              windowOpen = !Closed();
              if (windowOpen) Click(5101);
            }),
            0);
  EXPECT_TRUE(windowOpen) << "Escape in the find dialog cancelled the window";
}

// Each font name of the Preferences page gives a face the machine has, of the kind
// the name stands for: names of different kinds look different.
TEST_F(EditorTextTest, FontNamesBecomeInstalledFacesOfTheirKind) {
  Start(Desc("a"));
  ASSERT_EQ(OpenEditor([](wxFrame&) {
              const char* const kinds[] = {"sans", "fixed", "sans", "sans", "serif"};  // rows 0 to 4
              std::map<std::string, std::string> faceOfKind;
              for (uint32_t row = 0; row < 5; ++row) {
                SCOPED_TRACE(row);
                ControlAs<wxChoice>(10031)->SetSelection(int(row));
                Click(10031);
                const std::string face = Text()->StyleGetFaceName(0).utf8_string();
                EXPECT_TRUE(wxFontEnumerator::IsValidFacename(face)) << face;
                auto [it, added] = faceOfKind.emplace(kinds[row], face);
                EXPECT_EQ(it->second, face) << "one face per kind";
              }
              EXPECT_EQ(faceOfKind.size(), 3u);
              std::set<std::string> faces;
              for (const auto& [kind, face] : faceOfKind) faces.insert(face);
              EXPECT_EQ(faces.size(), 3u) << "sans, serif and fixed are three faces";
              Click(5101);
            }),
            0);
}

// A new face or size reaches every style at once, and each keeps its colours and its
// boldness (keywords and constants bold, comments red).
TEST_F(EditorTextTest, AFontChangeKeepsEveryStylesColoursAndBoldness) {
  Start(Desc("vec v = frame; // cos"));
  ASSERT_EQ(OpenEditor([](wxFrame&) {
              wxStyledTextCtrl* text = Text();
              struct Look {
                wxColour foreground;
                bool bold;
              };
              std::map<int, Look> opened;
              for (int style = 0; style <= 38; ++style)
                opened[style] = {text->StyleGetForeground(style), text->StyleGetBold(style)};
              EXPECT_TRUE(opened[wxSTC_C_WORD].bold);
              EXPECT_TRUE(opened[wxSTC_C_GLOBALCLASS].bold);
              EXPECT_EQ(opened[wxSTC_C_COMMENTLINE].foreground, wxColour(220, 0, 0));

              const struct {
                int choice, row;
              } changes[] = {{10031, 4}, {10032, 6}, {10031, 1}, {10032, 0}};
              for (const auto& change : changes) {
                SCOPED_TRACE(change.choice * 10 + change.row);
                ControlAs<wxChoice>(change.choice)->SetSelection(change.row);
                Click(change.choice);
                const int points = ControlAs<wxChoice>(10032)->GetSelection() + 8;
                const wxString face = text->StyleGetFaceName(wxSTC_STYLE_DEFAULT);
                for (int style = 0; style <= 38; ++style) {
                  SCOPED_TRACE(style);
                  EXPECT_EQ(text->StyleGetForeground(style), opened[style].foreground);
                  EXPECT_EQ(text->StyleGetBold(style), opened[style].bold);
                  EXPECT_EQ(text->StyleGetSize(style), points);
                  EXPECT_EQ(text->StyleGetFaceName(style), face);
                }
              }
              Screenshot("font-change");
              Click(5101);
            }),
            0);
}

// Active channel names are coloured, dotted ones included, in code only.
TEST_F(EditorTextTest, ActiveChannelNamesAreMarkedWhereverTheyStandInCode) {
  AddObject("Cube", 0.0);
  Start(ControlDesc{"Cube.value = 1; // Cube.value\ny = Cube.values + Cube.value;", {driver_test::SourceDesc{"Cube.value", "Cube"}}});
  ASSERT_EQ(OpenEditor([](wxFrame&) {
              wxStyledTextCtrl* text = Text();
              const std::vector<std::pair<int, int>> marked = MarkedRanges(text);
              const std::string all = text->GetText().utf8_string();
              const int second = int(all.rfind("Cube.value"));
              EXPECT_EQ(marked, (std::vector<std::pair<int, int>>{{0, 10}, {second, second + 10}}));
              // Typing keeps the marks current.
              text->SetText("z = Cube.value;");
              Pump();
              EXPECT_NE(text->IndicatorValueAt(wxSTC_INDIC_CONTAINER, 4), 0);
              EXPECT_EQ(text->IndicatorValueAt(wxSTC_INDIC_CONTAINER, 0), 0);
              // A member of an active name is its name too; a lower-case letter, a
              // longer last part or another object's name is none.
              const struct {
                const char* word;
                bool marked;
              } words[] = {{"Cube.value.X", true},  {"Cube.value.Z", true},  {"Cube.value.H", true},
                           {"Cube.value.x", false}, {"Cube.value.XY", false}, {"Cone.value.X", false},
                           {"Cube.valueX", false}};
              for (const auto& w : words) {
                SCOPED_TRACE(w.word);
                text->SetText(wxString("y = speed(") + w.word + ");");
                Pump();
                const int start = 10, end = start + int(strlen(w.word));
                EXPECT_EQ(text->IndicatorValueAt(wxSTC_INDIC_CONTAINER, start) != 0, w.marked);
                if (w.marked) {
                  EXPECT_EQ(text->IndicatorEnd(wxSTC_INDIC_CONTAINER, start), end);
                }
              }
              Click(5101);
            }),
            0);
}

// A name with "#", which reaches every object of its name, is coloured as the
// channel it is, members included.
TEST_F(EditorTextTest, FanOutChannelNamesAreMarkedAsChannels) {
  AddObject("Lamp", 0.0);
  const std::string text = "Lamp#.Colour = vec(1, 2, 3);\ny = Lamp#.Colour.R + Lamp.Colour;";
  Start(ControlDesc{text, {driver_test::SourceDesc{"Lamp#.Colour", "Lamp", driver_test::kColorChannel}}});
  ASSERT_EQ(OpenEditor([&](wxFrame&) {
              const std::vector<std::pair<int, int>> marked = MarkedRanges(Text());
              const int member = int(text.find("Lamp#.Colour.R"));
              EXPECT_EQ(marked, (std::vector<std::pair<int, int>>{{0, 12}, {member, member + 14}}));
              Screenshot("fan-out-channel-coloured");
              Click(5101);
            }),
            0);
}

}  // namespace
}  // namespace editor_test
