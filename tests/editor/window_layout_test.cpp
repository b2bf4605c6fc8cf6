// The editor window as built: every control id with its kind, label or rows and page;
// the menu bar; the Functions menu's templates; the pictures; a screenshot per page.
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <memory>

#include <wx/accel.h>

#include "tests/editor/editor_fixture.h"

namespace editor_test {
namespace {

using driver_test::ControlDesc;

// The widget class each control must have. HasKind maps every value to one dynamic_cast.
enum class Kind { StaticText, Choice, ListBox, Text, Button, CheckBox, RadioButton, StaticBitmap, Notebook, Styled };
// kFrame (-1) marks a control that is on no notebook page. The others equal the page indices that
// PageOf returns.
enum Page { kFrame = -1, kEditorPage = 0, kChannelsPage = 1, kPreferencesPage = 2 };

// One expected control, looked up by id. An empty label vector means the label is not compared.
struct ControlCase {
  int id;
  Kind kind;
  std::vector<std::string> label;  // label, or the rows of a choice
  Page page;
};

// All ten rows of choice 10003. Choice 10018 takes only the first eight, ending at "Display
// Sockets" and dropping the separator and "Purge Unused".
const std::vector<std::string> kSourceRows = {"Display All",        "Display X-Form",   "Display Specific",
                                              "Display Texture",    "Display Deformation", "Display Morph",
                                              "Display Constraint", "Display Sockets",  "==========",
                                              "Purge Unused"};

// Order does not matter, since each entry is found by its id. Bitmaps, lists, texts, the styled
// editor and 10035 have no label here, so their labels go unchecked.
const ControlCase kControls[] = {
    {10000, Kind::StaticBitmap, {}, kFrame},
    {10001, Kind::Notebook, {"Editor", "Channels", "Preferences"}, kFrame},
    {10002, Kind::StaticText, {"Active Channels:"}, kFrame},
    {10003, Kind::Choice, kSourceRows, kFrame},
    {10004, Kind::ListBox, {}, kFrame},
    {10005, Kind::StaticText, {"Textfilter"}, kFrame},
    {10006, Kind::Text, {}, kFrame},
    {5101, Kind::Button, {"Cancel"}, kFrame},
    {5100, Kind::Button, {"OK"}, kFrame},
    {10009, Kind::CheckBox, {"Compiler Mode"}, kEditorPage},
    {10010, Kind::Button, {"Check Syntax"}, kEditorPage},
    {10011, Kind::Button, {"Update Project"}, kEditorPage},
    {10012, Kind::StaticBitmap, {}, kEditorPage},
    {10013, Kind::Styled, {}, kEditorPage},
    {10014, Kind::StaticText, {"Objects"}, kChannelsPage},
    {10015, Kind::Choice,
     {"Display All", "Display Materials", "Display Modelfiles", "Display Cameras", "Display Lights",
      "Display Illuminators", "Display Plugins", "Display Groups", "Display Effectors", "Display Bones",
      "Display Smokers"},
     kChannelsPage},
    {10016, Kind::ListBox, {}, kChannelsPage},
    {10017, Kind::Text, {}, kChannelsPage},
    {10018, Kind::Choice, std::vector<std::string>(kSourceRows.begin(), kSourceRows.begin() + 8), kChannelsPage},
    {10019, Kind::ListBox, {}, kChannelsPage},
    {10020, Kind::CheckBox, {"Display Animatable Only"}, kChannelsPage},
    {10021, Kind::Text, {}, kPreferencesPage},
    {10022, Kind::CheckBox, {"End Frame"}, kPreferencesPage},
    {10023, Kind::Text, {}, kPreferencesPage},
    {10024, Kind::Text, {}, kPreferencesPage},
    {10025, Kind::CheckBox, {"Set Keyframes"}, kPreferencesPage},
    {10026, Kind::RadioButton, {"No Update"}, kPreferencesPage},
    {10027, Kind::RadioButton, {"Lazy Update"}, kPreferencesPage},
    {10028, Kind::RadioButton, {"Periodic Update"}, kPreferencesPage},
    {10029, Kind::Text, {}, kPreferencesPage},
    {10030, Kind::CheckBox, {"Update All Frames"}, kPreferencesPage},
    {10031, Kind::Choice, {"Arial", "Courier", "Helvetica", "Monaco", "Times"}, kPreferencesPage},
    {10032, Kind::Choice, {"8 Pt", "9 Pt", "10 Pt", "11 Pt", "12 Pt", "13 Pt", "14 Pt"}, kPreferencesPage},
    {10033, Kind::CheckBox, {"External Editor"}, kPreferencesPage},
    {10034, Kind::Button, {"Browse"}, kPreferencesPage},
    {10035, Kind::StaticText, {}, kPreferencesPage},
    {10036, Kind::CheckBox, {"Lazy Object-Cache"}, kPreferencesPage},
    {10037, Kind::ListBox, {}, kPreferencesPage},
    {10038, Kind::Button, {"Add"}, kPreferencesPage},
    {10039, Kind::Button, {"Remove"}, kPreferencesPage},
};

// Because dynamic_cast also accepts subclasses, a more derived widget passes too. The final false
// is reached only for a value outside the listed cases.
bool HasKind(wxWindow* w, Kind kind) {
  switch (kind) {
    case Kind::StaticText: return dynamic_cast<wxStaticText*>(w) != nullptr;
    case Kind::Choice: return dynamic_cast<wxChoice*>(w) != nullptr;
    case Kind::ListBox: return dynamic_cast<wxListBox*>(w) != nullptr;
    case Kind::Text: return dynamic_cast<wxTextCtrl*>(w) != nullptr;
    case Kind::Button: return dynamic_cast<wxButton*>(w) != nullptr;
    case Kind::CheckBox: return dynamic_cast<wxCheckBox*>(w) != nullptr;
    case Kind::RadioButton: return dynamic_cast<wxRadioButton*>(w) != nullptr;
    case Kind::StaticBitmap: return dynamic_cast<wxStaticBitmap*>(w) != nullptr;
    case Kind::Notebook: return dynamic_cast<wxNotebook*>(w) != nullptr;
    case Kind::Styled: return dynamic_cast<wxStyledTextCtrl*>(w) != nullptr;
  }
  return false;
}

// A choice gives its rows in order and a notebook its page titles. Text fields, lists, bitmaps and
// the styled editor give an empty vector, and anything else gives its single label.
std::vector<std::string> LabelOf(wxWindow* w) {
  std::vector<std::string> out;
  if (auto* choice = dynamic_cast<wxChoice*>(w)) {
    for (unsigned i = 0; i < choice->GetCount(); ++i) out.push_back(choice->GetString(i).utf8_string());
  } else if (auto* book = dynamic_cast<wxNotebook*>(w)) {
    for (size_t i = 0; i < book->GetPageCount(); ++i) out.push_back(book->GetPageText(i).utf8_string());
  } else if (dynamic_cast<wxTextCtrl*>(w) == nullptr && dynamic_cast<wxListBox*>(w) == nullptr &&
             dynamic_cast<wxStaticBitmap*>(w) == nullptr && dynamic_cast<wxStyledTextCtrl*>(w) == nullptr) {
    out.push_back(w->GetLabel().utf8_string());
  }
  return out;
}

// The notebook page a control sits on, or kFrame.
int PageOf(wxWindow* w, wxNotebook* book) {
  // Walks from the control up through its parents and compares each ancestor with every page. For
  // example, a checkbox in a panel that is page 1 returns 1. A frame-level control never meets a
  // page, so the walk ends at the null parent of the top window.
  for (wxWindow* p = w; p != nullptr; p = p->GetParent())
    for (size_t i = 0; i < book->GetPageCount(); ++i)
      if (book->GetPage(i) == p) return int(i);
  return kFrame;
}

class WindowLayoutTest : public EditorTest {};

// OpenEditor runs the lambda with the open frame, and the test expects it to return 0.
TEST_F(WindowLayoutTest, EveryControlHasItsKindLabelAndPage) {
  Start(Desc("a = 1;"));
  ASSERT_EQ(OpenEditor([](wxFrame& frame) {
              // Found first because every PageOf call needs it. A fatal assertion here leaves only
              // the lambda.
              auto* book = ControlAs<wxNotebook>(10001);
              ASSERT_NE(book, nullptr);
              for (const ControlCase& c : kControls) {
                // Each failure message names the id of the control being checked.
                SCOPED_TRACE(c.id);
                wxWindow* w = Control(c.id);
                ASSERT_NE(w, nullptr);
                EXPECT_TRUE(HasKind(w, c.kind));
                if (!c.label.empty()) {
                  EXPECT_EQ(LabelOf(w), c.label);
                }
                EXPECT_EQ(PageOf(w, book), c.page);
              }
              // Styles that matter to the user: the list selections, the default button.
              EXPECT_TRUE(ControlAs<wxListBox>(10004)->HasFlag(wxLB_SINGLE));
              EXPECT_TRUE(ControlAs<wxListBox>(10016)->HasFlag(wxLB_EXTENDED));
              EXPECT_TRUE(ControlAs<wxListBox>(10037)->HasFlag(wxLB_MULTIPLE));
              EXPECT_EQ(ControlAs<wxListBox>(10004)->GetToolTipText(), "Available Values from Sceneobjects");
              // The OK button (5100) is the frame's default item.
              EXPECT_EQ(frame.GetDefaultItem(), Control(5100));
              EXPECT_TRUE(ControlAs<wxCheckBox>(10036)->GetValue());
              EXPECT_EQ(frame.GetStatusBar()->GetStatusText(0), "KELVANE V2.0.1");
              EXPECT_EQ(frame.GetTitle(), "Kelvane");
              EXPECT_TRUE(frame.GetIcon().IsOk());
              // The title images and the status image show the built-in pictures.
              EXPECT_EQ(ControlAs<wxStaticBitmap>(10000)->GetBitmap().GetSize(), wxSize(239, 32));
              EXPECT_EQ(ControlAs<wxStaticBitmap>(10012)->GetBitmap().GetSize(), wxSize(26, 26));
              // Each page is selected and pumped so it is drawn before its screenshot, named like
              // "editor-page-1-Channels".
              for (size_t page = 0; page < book->GetPageCount(); ++page) {
                book->SetSelection(page);
                Pump();
                Screenshot("editor-page-" + std::to_string(page) + "-" + book->GetPageText(page).utf8_string());
              }
              // Cancel closes the editor, which lets OpenEditor return.
              Click(5101);
            }),
            0);
}

// Standard error, the descriptor itself, to a file for as long as it lives: the
// toolkit writes its messages there.
class StderrToFile {
 public:
  // Stderr is flushed first, so earlier output still goes to the real stream. dup keeps the
  // original descriptor 2, and dup2 then points 2 at the temporary file. Anything writing to
  // descriptor 2 directly is captured too.
  StderrToFile() : file_(std::tmpfile()) {
    std::fflush(stderr);
    saved_ = dup(2);
    dup2(fileno(file_), 2);
  }
  // Restores stderr if Text has not already done so.
  ~StderrToFile() { Restore(); }
  // Restores first, so the captured output is flushed into the file and later messages go back to
  // the real stderr. It then rewinds and reads the whole file. A second call rewinds again and
  // returns the same text.
  std::string Text() {
    Restore();
    std::rewind(file_);
    std::string text;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, file_)) > 0;) text.append(buf, n);
    return text;
  }

 private:
  // Setting saved_ to -1 makes later calls do nothing, so Text and the destructor can both call
  // this. The flush before dup2 puts pending bytes into the file.
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  std::FILE* file_;
  // The saved copy of the original descriptor 2, or -1 once it has been restored.
  int saved_ = -1;
};

// Opening the window, making it as small as it goes, showing each page and closing it
// make the toolkit say nothing: no control is laid out at a size it refuses.
TEST_F(WindowLayoutTest, OpeningResizingAndClosingGiveNoToolkitMessage) {
  // Lists and a text that need their scroll bars.
  for (const char* name : {"Earth", "Moon", "Sun", "Mars", "Venus"}) AddObject(name);
  // The long first line gives the styled editor a horizontal scroll bar even at the largest size
  // used.
  Start(Desc("// a comment line long enough to need the editor's horizontal scroll bar at any width\na = 1;"));
  // Capture starts before the window is built, so messages from creation are caught too, and it
  // ends at capture.Text().
  StderrToFile capture;
  ASSERT_EQ(OpenEditor([](wxFrame& frame) {
              // The minimum must be a real one. The test checks a width above 100 before resizing
              // to it.
              const wxSize min = frame.GetMinSize();
              EXPECT_GT(min.x, 100);
              // The X window id, as decimal text for xdotool.
              const std::string window = std::to_string(XWindowOf(&frame));
              // As small as it goes, and smaller: without a window manager only the
              // window itself holds to its minimum.
              Xdotool({"windowsize", "--sync", window, std::to_string(min.x), std::to_string(min.y)});
              // --sync on the first resize waits until the minimum is applied. The second asks for
              // half of each side, for example 300x200 from 600x400.
              Xdotool({"windowsize", window, std::to_string(min.x / 2), std::to_string(min.y / 2)});
              // Several pumps let the resize and layout events be handled.
              for (int i = 0; i < 10; ++i) Pump();
              auto* book = ControlAs<wxNotebook>(10001);
              // Each page is shown once at the small size, so its controls are laid out there.
              for (size_t page = 0; page < book->GetPageCount(); ++page) {
                book->SetSelection(page);
                Pump();
              }
              // Growing by 300x200 and shrinking back to the minimum exercises layout in both
              // directions.
              frame.SetSize(wxSize(min.x + 300, min.y + 200));
              Pump();
              frame.SetSize(min);
              Pump();
              // Far below the minimum, from the program and from outside: the window
              // goes back to its minimum.
              frame.SetSize(wxSize(200, 150));
              // The same tiny size is asked for first from the program, then from outside, with
              // pumps after each so the frame can react.
              for (int i = 0; i < 10; ++i) Pump();
              Xdotool({"windowsize", window, "200", "150"});
              for (int i = 0; i < 20; ++i) Pump();
              // The frame must end no smaller than its minimum on either side.
              EXPECT_GE(frame.GetSize().x, min.x);
              EXPECT_GE(frame.GetSize().y, min.y);
              Click(5101);
            }),
            0);
  // Read only after OpenEditor has returned, so the window's closing is captured too.
  const std::string text = capture.Text();
  // Any of these substrings anywhere in the captured text fails the test, and the message prints
  // the whole text.
  for (const char* word : {"CRITICAL", "WARNING", "Gtk-", "GLib-", "Gdk-", "GLib-GObject"})
    EXPECT_EQ(text.find(word), std::string::npos) << word << " in:\n" << text;
}

// One expected menu item, found on the bar by its id.
struct MenuCase {
  int id;
  const char* label;  // with the accelerator after a tab
  const char* help;
  // Only Compile is expected to be checkable.
  bool check;
};

const MenuCase kMenuItems[] = {
    {5000, "Open...\tCtrl-O", "Open Expression", false},
    {10061, "Insert...\tCtrl-I", "Insert Expression", false},
    {10062, "Revert", "Load last Expression", false},
    {5003, "Save\tCtrl-S", "Save Expression", false},
    {5004, "Save As...\tShift-Ctrl-S", "Save Expression again", false},
    {10066, "Compile\tCtrl-K", "", true},
    {10067, "Compile As...\tShift-Ctrl-K", "", false},
    {5007, "Undo\tCtrl-Z", "Undo last Change", false},
    {5008, "Redo\tCtrl-R", "Redo last Change", false},
    {5030, "Cut\tCtrl-X", "Cut selected Text", false},
    {5031, "Copy\tCtrl-C", "Copy selected Text", false},
    {5032, "Paste\tCtrl-P", "Paste Text", false},
    {5036, "Select All\tCtrl-A", "Select entire Expression", false},
    {10075, "Find...\tCtrl-F", "", false},
    {10077, "Limit Functions", "", false},
    {10078, "Exponential Functions", "", false},
    {10079, "Trigonometric Functions", "", false},
    {10080, "Random Functions", "", false},
    {10081, "Vector Functions", "", false},
    {10082, "Other Math Functions", "", false},
    {10083, "Curve Functions", "", false},
    {10084, "Utility Functions", "", false},
    {10086, "Manual\tF10", "", false},
    {5013, "About Kelvane...", "", false},
    {10088, "Report a Bug", "", false},
};

// Separators become 0, so an expected vector shows where they sit. File, for example, has
// separators after Revert and after Save As.
std::vector<int> ItemIds(wxMenu* menu) {
  std::vector<int> ids;
  for (wxMenuItem* item : menu->GetMenuItems()) ids.push_back(item->IsSeparator() ? 0 : item->GetId());
  return ids;
}

TEST_F(WindowLayoutTest, MenuBarHasEveryItemInItsPlace) {
  Start(Desc("a = 1;"));
  ASSERT_EQ(OpenEditor([](wxFrame& frame) {
              wxMenuBar* bar = frame.GetMenuBar();
              ASSERT_NE(bar, nullptr);
              // Exactly four menus, so the four GetMenu calls below stay within range.
              ASSERT_EQ(bar->GetMenuCount(), 4u);
              EXPECT_EQ(bar->GetMenuLabelText(0), "File");
              EXPECT_EQ(bar->GetMenuLabelText(1), "Edit");
              EXPECT_EQ(bar->GetMenuLabelText(2), "Functions");
              EXPECT_EQ(bar->GetMenuLabelText(3), "KV-Help");
              EXPECT_EQ(ItemIds(bar->GetMenu(0)), (std::vector<int>{5000, 10061, 10062, 0, 5003, 5004, 0, 10066, 10067}));
              EXPECT_EQ(ItemIds(bar->GetMenu(1)), (std::vector<int>{5007, 5008, 0, 5030, 5031, 5032, 0, 5036, 0, 10075}));
              EXPECT_EQ(ItemIds(bar->GetMenu(2)),
                        (std::vector<int>{10077, 10078, 10079, 10080, 10081, 10082, 10083, 10084}));
              EXPECT_EQ(ItemIds(bar->GetMenu(3)), (std::vector<int>{10086, 5013, 10088}));
              // Only the Functions menu is checked for the tear-off style.
              EXPECT_TRUE(bar->GetMenu(2)->GetStyle() & wxMENU_TEAROFF);
              for (const MenuCase& m : kMenuItems) {
                SCOPED_TRACE(m.id);
                // FindItem on the bar searches every menu, so one loop covers all four.
                wxMenuItem* item = bar->FindItem(m.id);
                ASSERT_NE(item, nullptr);
                EXPECT_EQ(item->GetItemLabel(), wxString::FromUTF8(m.label));
                EXPECT_EQ(item->GetHelp(), wxString::FromUTF8(m.help));
                EXPECT_EQ(item->IsCheckable(), m.check);
                // The text after the tab is the item's keyboard accelerator.
                std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
                // An accelerator exists exactly when the label has a tab. For example, Revert has
                // none and Save has Ctrl-S.
                EXPECT_EQ(accel != nullptr, std::strchr(m.label, '\t') != nullptr);
                // Ids 10077 to 10084 are the eight function groups, and each must open a submenu.
                if (m.id >= 10077 && m.id <= 10084) {
                  EXPECT_NE(item->GetSubMenu(), nullptr);
                }
              }
              EXPECT_EQ(bar->FindItem(10085), nullptr) << "the object creation entries are not offered";
              Click(5101);
            }),
            0);
}

// Row, label and the text a selection covers after the entry is chosen over "@@"
// (empty: the caret stays after the inserted text).
struct FunctionCase {
  // The row counts across all groups, and the menu id is 30000 plus the row.
  int row;
  const char* label;
  const char* inserted;
  const char* selected;
};

// The rows sample every group and both kinds of entry: expressions and statements ending in a
// carriage return.
const FunctionCase kFunctions[] = {
    {0, "absolute value", "abs( x )", "x"},
    {5, "clamp", "clamp( min , max , x )", "min"},
    {7, "minimum", "min( x , y )", "x"},
    {9, "to the power of", "pow( x , y )", "x"},
    {14, "exponential", "exp( x )", "x"},
    {16, "sine", "sin( x )", "x"},
    {23, "degree to radians", "rad( x )", "x"},
    {29, "noise4d", "noise4d( v, x )", "v,"},
    {30, "vector of noise", "dnoise( v )", "v"},
    {35, "spat product", "spat( v1 , v2 , x )", "v1"},
    {40, "average", "av( x1 , ... )", "x1"},
    {43, "module / remainder", "fmod( x , divisor )", "x"},
    {48, "hermite", "hermite( start , end , tangent_start , tangent_end , x )", "start"},
    {50, "alias", "alias( newname, channel );\r", "newname,"},
    {51, "setup", "begin_setup();\r\rend_setup();\r", ""},
    {52, "beep", "beep();\r", ""},
    {53, "console", "console( \"value=\", value );\r", "value="},
};

TEST_F(WindowLayoutTest, FunctionsMenuInsertsTemplatesAndSelectsTheFirstArgument) {
  // The expression holds "@@" at positions 4 and 5, where each template is inserted.
  Start(Desc("x = @@;"));
  ASSERT_EQ(OpenEditor([](wxFrame& frame) {
              wxMenuBar* bar = frame.GetMenuBar();
              // Every row of every group is in its submenu, the closing rows' ids unused.
              const int groupEnds[] = {8, 15, 24, 31, 37, 45, 49, 54};
              int row = 0;
              for (int g = 0; g < 8; ++g) {
                wxMenu* sub = bar->FindItem(10077 + g)->GetSubMenu();
                std::vector<int> expected;
                for (; row < groupEnds[g]; ++row) expected.push_back(30000 + row);
                // Steps over the closing row, whose id is never used.
                ++row;
                EXPECT_EQ(ItemIds(sub), expected) << "group " << g;
              }
              auto* text = ControlAs<wxStyledTextCtrl>(10013);
              for (const FunctionCase& f : kFunctions) {
                SCOPED_TRACE(f.label);
                EXPECT_EQ(bar->FindItem(30000 + f.row)->GetItemLabel(), wxString::FromUTF8(f.label));
                // Reset, focus and pump first, because an entry acts only when the editor has the
                // focus. Then select the "@@".
                text->SetText("x = @@;");
                text->SetFocus();
                Pump();
                text->SetSelection(4, 6);
                Menu(30000 + f.row);
                // The template replaces the selection, for example "x = abs( x );".
                EXPECT_EQ(text->GetText(), wxString("x = ") + wxString::FromUTF8(f.inserted) + ";");
                EXPECT_EQ(text->GetSelectedText(), wxString::FromUTF8(f.selected));
                // With nothing selected the caret lands after the template. For "beep();\r", that
                // is 4 + 8 = 12.
                if (*f.selected == '\0') {
                  EXPECT_EQ(text->GetCurrentPos(), 4 + int(std::strlen(f.inserted)));
                }
              }
              // Without the focus in the editor an entry does nothing.
              ControlAs<wxTextCtrl>(10006)->SetFocus();
              // The pump lets the focus move before the menu entry fires.
              Pump();
              text->SetText("x = @@;");
              // Row 0 (absolute value) is used here, and it must leave the text untouched.
              Menu(30000);
              EXPECT_EQ(text->GetText(), "x = @@;");
              Click(5101);
            }),
            0);
}

}  // namespace
}  // namespace editor_test
