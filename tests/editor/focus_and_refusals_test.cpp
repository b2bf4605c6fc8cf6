// Where the keyboard goes and what the user is told: the focus back in the text when
// the Editor tab is shown again, the run's frame count on the status line, the font
// choice shown whole, and the refusals of what the stored block cannot hold (a number
// out of its field's range, characters past the 8-bit text), each with a message whose
// OK button Return presses.
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include "editor/control_ids.h"
#include "host/fourcc_text.h"
#include "records/control_data.h"
#include "tests/editor/editor_fixture.h"

namespace editor_test {
namespace {

using driver_test::ControlDesc;
using namespace kvid;

ControlDataRec* StoredControl(host::Instance& instance) { return static_cast<ControlDataRec*>(instance.controlData); }
std::string StoredText(host::Instance& instance) {
  ControlDataRec* c = StoredControl(instance);
  const char* block = static_cast<const char*>(instance.controlData);
  return std::string(block + ExpressionOffset(c->__counttempchannels, c->__countsources), c->__expressionsize);
}
wxStyledTextCtrl* Text() { return EditorTest::ControlAs<wxStyledTextCtrl>(kExpression); }

// A message as the user saw it, and whether Return closed it.
struct SeenMessage {
  bool shown = false;
  std::string title;
  std::string text;  // its static texts, one a line
  bool closedByReturn = false;
};

// Once a modal dialog runs: records it, saves a screenshot under `shot` and presses
// Return on it as the user would.
void AnswerWithReturn(SeenMessage* seen, const std::string& shot, int tries = 5000) {
  wxTheApp->CallAfter([seen, shot, tries] {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* d = dynamic_cast<wxDialog*>(w);
      if (d == nullptr || !d->IsModal()) continue;
      seen->shown = true;
      seen->title = d->GetTitle().utf8_string();
      for (wxWindow* child : d->GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child)) seen->text += label->GetLabel().utf8_string() + "\n";
      for (int i = 0; i < 5; ++i) EditorTest::Pump();
      EditorTest::Screenshot(shot);
      EditorTest::Focus(d);
      EditorTest::Xdotool({"key", "Return"});
      for (int i = 0; i < 50 && d->IsModal(); ++i) EditorTest::Pump();
      seen->closedByReturn = !d->IsModal();
      if (d->IsModal()) d->EndModal(wxID_OK);
      return;
    }
    if (tries > 0) AnswerWithReturn(seen, shot, tries - 1);
  });
}

// The middle of a notebook tab on the screen, found by asking the notebook.
wxPoint TabCentre(wxNotebook* book, int page) {
  const wxSize size = book->GetSize();
  int first = -1, last = -1, row = -1;
  for (int y = 2; y < 60 && y < size.y && first < 0; y += 2)
    for (int x = 0; x < size.x; ++x) {
      if (book->HitTest(wxPoint(x, y)) != page) continue;
      if (first < 0) first = x, row = y;
      last = x;
    }
  if (first < 0) return wxDefaultPosition;
  return book->ClientToScreen(wxPoint((first + last) / 2, row + 4));
}

void ClickAt(const wxPoint& p) {
  EditorTest::Xdotool({"mousemove", "--sync", std::to_string(p.x), std::to_string(p.y), "click", "1"});
  for (int i = 0; i < 10; ++i) EditorTest::Pump();
}

class FocusAndRefusals : public EditorTest {};

// Back on the Editor tab the keys the user types go into the text, not into the page's
// first control (Space would tick Compiler Mode).
TEST_F(FocusAndRefusals, TypingGoesIntoTheTextWhenTheEditorTabIsShownAgain) {
  Start(ControlDesc{"a = 1;", {}});
  OpenEditor([&](wxFrame& frame) {
    Focus(&frame);
    auto* book = ControlAs<wxNotebook>(kNotebook);
    const wxPoint channels = TabCentre(book, 1), editor = TabCentre(book, 0);
    ASSERT_NE(channels, wxDefaultPosition);
    ASSERT_NE(editor, wxDefaultPosition);
    ClickAt(channels);
    ASSERT_EQ(book->GetSelection(), 1);
    ClickAt(editor);
    ASSERT_EQ(book->GetSelection(), 0);
    EXPECT_EQ(wxWindow::FindFocus(), Text());
    Text()->SetSelection(0, 0);
    Xdotool({"type", "--delay", "20", "b "});
    Pump();
    EXPECT_EQ(Text()->GetText().utf8_string(), "b a = 1;");
    EXPECT_FALSE(ControlAs<wxCheckBox>(kStrictSyntax)->GetValue()) << "Space ticked Compiler Mode";
    Screenshot("focus-back-in-the-text");
    Click(kCancel);
  });
}

// The run tells its frames as the Preferences and the error titles count them: from 0.
TEST_F(FocusAndRefusals, TheStatusLineCountsTheRunsFramesFromZero) {
  AddObject("Cube", 0.0);
  Start(ControlDesc{"Cube.value = frame;", {driver_test::SourceDesc{"Cube.value", "Cube"}}}, 12);
  std::string during;
  host_->SetCallbackObserver(
      [&](const host::Event&) {
        if (!during.empty() || Window() == nullptr || Window()->GetStatusBar() == nullptr) return;
        const std::string now = Window()->GetStatusBar()->GetStatusText(0).utf8_string();
        if (now.rfind("Updating", 0) != 0) return;
        during = now;
        ScreenshotAsShown("status-line-frames");
      },
      {}, false);
  OpenEditor([&](wxFrame&) {
    Click(kUpdateProject);
    Click(kCancel);
  });
  host_->SetCallbackObserver({});
  EXPECT_EQ(during, "Updating the project: frames 0 to 11 ...");
}

// Every face name reads whole in the choice, the longest too.
TEST_F(FocusAndRefusals, TheFontChoiceShowsEveryFaceNameWhole) {
  Start(ControlDesc{"a = 1;", {}});
  OpenEditor([&](wxFrame&) {
    ControlAs<wxNotebook>(kNotebook)->SetSelection(2);
    auto* choice = ControlAs<wxChoice>(kFontName);
    ASSERT_NE(choice, nullptr);
    for (unsigned row = 0; row < choice->GetCount(); ++row) {
      SCOPED_TRACE(choice->GetString(row).utf8_string());
      choice->SetSelection(int(row));
      Pump();
      EXPECT_GE(choice->GetSize().x, choice->GetBestSize().x);
    }
    choice->SetSelection(choice->FindString("Helvetica"));
    Click(kFontName);
    Screenshot("font-choice-helvetica");
    Click(kCancel);
  });
}

// A number field that holds no number in its range is refused when the user presses
// OK: the message names the field, the field gets its value back and the window stays
// open; the stored value is the old one.
TEST_F(FocusAndRefusals, ANumberOutOfItsFieldsRangeIsRefusedAndTheOldValueKept) {
  const struct {
    const char* name;
    int field;
    const char* typed;
    const char* label;
    const char* kept;
  } cases[] = {
      {"start-frame-minus-5", kStartFrame, "-5", "Start Frame", "10"},
      {"nth-frame-abc", kNthFrame, "abc", "Every Nth Frame", "2"},
      {"nth-frame-0", kNthFrame, "0", "Every Nth Frame", "2"},
      {"start-frame-12abc", kStartFrame, "12abc", "Start Frame", "10"},
      {"end-frame-70000", kEndFrame, "70000", "End Frame", "40"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ControlDesc desc{"a = 1;", {}};
    desc.startFrame = 10;
    desc.endFrame = 40;
    desc.nthFrame = 2;
    Start(desc, 50);
    SeenMessage seen;
    OpenEditor([&](wxFrame&) {
      ControlAs<wxNotebook>(kNotebook)->SetSelection(2);
      ControlAs<wxTextCtrl>(c.field)->SetValue(c.typed);
      AnswerWithReturn(&seen, std::string("refused-") + c.name);
      Click(kOK);
      ASSERT_FALSE(Closed()) << "OK closed the window with a refused field";
      EXPECT_EQ(ControlAs<wxTextCtrl>(c.field)->GetValue().utf8_string(), c.kept);
      Click(kOK);
    });
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.closedByReturn);
    EXPECT_EQ(seen.title, "Not a Valid Number");
    EXPECT_NE(seen.text.find(c.label), std::string::npos) << seen.text;
    EXPECT_NE(seen.text.find(std::string("\"") + c.typed + "\""), std::string::npos) << seen.text;
    ControlDataRec* stored = StoredControl(instance());
    EXPECT_EQ(stored->startFrame, 10);
    EXPECT_EQ(stored->endFrame, 40);
    EXPECT_EQ(stored->nthFrame, 2);
  }
}

// Characters the 8-bit stored text cannot hold are named before anything is stored:
// OK and Check Syntax are refused until they are gone; characters of the 8-bit set
// stay as they are.
TEST_F(FocusAndRefusals, CharactersTheStoredTextCannotHoldAreNamedAndNothingIsLost) {
  Start(ControlDesc{"a = 1;", {}});
  const wxString typed = wxString::FromUTF8(
      "a = 1; // \xE2\x80\x9C"
      "caf\xC3\xA9\xE2\x80\x9D \xE2\x9C\x93 \xE2\x80\x9C");
  SeenMessage onOk, onCheck;
  OpenEditor([&](wxFrame&) {
    Text()->SetText(typed);
    AnswerWithReturn(&onOk, "refused-characters");
    Click(kOK);
    ASSERT_FALSE(Closed()) << "OK stored the text without the characters";
    EXPECT_EQ(Text()->GetText(), typed) << "the text is left for the user to mend";
    EXPECT_EQ(Text()->GetSelectedText().utf8_string(), "\xE2\x80\x9C") << "the first one is selected";
    AnswerWithReturn(&onCheck, "refused-characters-check-syntax");
    Click(kCheckSyntax);
    EXPECT_EQ(StoredText(instance()), "a = 1;") << "the check stored the text";
    Text()->SetText(wxString::FromUTF8("a = 1; // caf\xC3\xA9"));
    Click(kOK);
  });
  for (const SeenMessage* seen : {&onOk, &onCheck}) {
    EXPECT_TRUE(seen->shown);
    EXPECT_TRUE(seen->closedByReturn);
    EXPECT_EQ(seen->title, "Characters That Cannot Be Stored");
    EXPECT_NE(seen->text.find("\xE2\x80\x9C  \xE2\x80\x9D  \xE2\x9C\x93\n"), std::string::npos)
        << "each named once, in order: " << seen->text;
    EXPECT_EQ(seen->text.find("\xC3\xA9"), std::string::npos) << seen->text;
  }
  EXPECT_EQ(StoredText(instance()), "a = 1; // caf\xE9");
}

}  // namespace
}  // namespace editor_test
