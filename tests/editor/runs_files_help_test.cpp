// Check Syntax, Update Project and the error dialog; expression files and the external
// editor; the help menu's pages and links. Driven through the window as a user would,
// with the modal dialogs answered from inside their own loops.
#include <dlfcn.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/splash.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include "core/control_data/plugin_data.h"
#include "editor/control_ids.h"
#include "editor/error_display.h"
#include "editor/gadget_pointers.h"
#include "host/fourcc_text.h"
#include "tests/editor/editor_fixture.h"

namespace editor_test {
namespace {

namespace fs = std::filesystem;
using driver_test::ControlDesc;
using driver_test::SourceDesc;

using namespace kvid;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The expression editor, or null when the control under kExpression is not a styled text control.
wxStyledTextCtrl* Editor() { return dynamic_cast<wxStyledTextCtrl*>(EditorTest::Control(kExpression)); }
// The editor holds the stored bytes one character each (ISO 8859-1).
std::string EditorBytes() {
  // To8BitData maps each character back to one byte, and the length is used rather than a
  // terminator, so zero bytes survive: the text "a = 1;\rb = 2;" gives 13 bytes.
  const wxCharBuffer bytes = Editor()->GetText().To8BitData();
  return std::string(bytes.data(), bytes.length());
}
// From8BitData is the inverse, one character per byte, so a round trip through EditorBytes gives
// back exactly the bytes set here.
void SetEditorBytes(const std::string& text) { Editor()->SetText(wxString::From8BitData(text.data(), text.size())); }

// What a modal dialog showed before the test answered it.
struct SeenDialog {
  // Set only when a modal dialog was found; each string stays empty when the dialog has no static
  // text with that id.
  bool shown = false;
  std::string title;
  std::string line, error, before, middle, after;
};

// A missing id and a control that is not a static text both give an empty string, so an absent
// piece reads the same as an empty one.
std::string Label(wxDialog& d, int id) {
  auto* text = dynamic_cast<wxStaticText*>(d.FindWindow(id));
  return text ? text->GetLabel().utf8_string() : std::string();
}

// Once a modal dialog runs, records it and presses its button `answer`. Asked again on
// every pass of the loop until one shows, at most a few thousand times.
void AnswerNextDialog(SeenDialog* seen, int answer, int tries = 5000) {
  // CallAfter queues the lambda on the event loop, and while the code under test runs a modal
  // dialog, that dialog's own loop runs it, so the answer comes from inside the modal call. The
  // first modal dialog among the top-level windows is taken.
  wxTheApp->CallAfter([seen, answer, tries] {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* d = dynamic_cast<wxDialog*>(w);
      if (d == nullptr || !d->IsModal()) continue;
      seen->shown = true;
      seen->title = d->GetTitle().utf8_string();
      seen->line = Label(*d, kErrorLineText);
      seen->error = Label(*d, kErrorText);
      seen->before = Label(*d, kErrorBefore);
      seen->middle = Label(*d, kErrorMiddle);
      seen->after = Label(*d, kErrorAfter);
      if (answer == kErrorOK) EditorTest::Screenshot("error-dialog");
      // The button gets the click event its own handler would get, with itself as sender, so the
      // dialog's button handling runs instead of the dialog being ended from outside.
      wxCommandEvent press(wxEVT_BUTTON, answer);
      press.SetEventObject(d->FindWindow(answer));
      d->FindWindow(answer)->GetEventHandler()->ProcessEvent(press);
      return;
    }
    // No modal dialog yet: another try is queued for a later pass, one fewer each time, so at most
    // tries + 1 passes are made before it gives up without a failure.
    if (tries > 0) AnswerNextDialog(seen, answer, tries - 1);
  });
}

// Sees the toolkit draw the busy message's window.
class BusyMessageWatch : public wxEventFilter {
 public:
  bool drawn = false;
  // Sees each event before its handler, and always returns Event_Skip, so nothing is held back;
  // once drawn is set it stops looking.
  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if (drawn || (type != wxEVT_PAINT && type != wxEVT_ERASE_BACKGROUND)) return Event_Skip;
    // Only paint and erase events from windows are looked at, and the search starts at their
    // top-level window, so a paint of any child of the busy message's window counts.
    if (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject()))
      drawn = HoldsBusyText(wxGetTopLevelParent(window));
    return Event_Skip;
  }

 private:
  // Depth-first search of the window and all its descendants for a static text whose label holds
  // the busy message.
  static bool HoldsBusyText(wxWindow* window) {
    if (window == nullptr) return false;
    if (auto* label = dynamic_cast<wxStaticText*>(window);
        label && label->GetLabel().Contains("Please wait, compiling"))
      return true;
    for (wxWindow* child : window->GetChildren())
      if (HoldsBusyText(child)) return true;
    return false;
  }
};

// The X server's top-level windows, bottom first, as it stacks them. The X library is
// the toolkit's, looked up where it is loaded.
std::vector<unsigned long> StackingOrder() {
  using DisplayFn = void* (*)();
  using RootFn = unsigned long (*)(void*);
  using QueryTreeFn = int (*)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned*);
  using FreeFn = int (*)(void*);
  // RTLD_DEFAULT searches the libraries already loaded in the process; each pointer is null when
  // its symbol is not there. The X display is passed as void* and X windows as unsigned long.
  const auto display = reinterpret_cast<DisplayFn>(dlsym(RTLD_DEFAULT, "gdk_x11_get_default_xdisplay"));
  const auto root = reinterpret_cast<RootFn>(dlsym(RTLD_DEFAULT, "XDefaultRootWindow"));
  const auto queryTree = reinterpret_cast<QueryTreeFn>(dlsym(RTLD_DEFAULT, "XQueryTree"));
  const auto xfree = reinterpret_cast<FreeFn>(dlsym(RTLD_DEFAULT, "XFree"));
  std::vector<unsigned long> order;
  if (display == nullptr || root == nullptr || queryTree == nullptr || xfree == nullptr) {
    ADD_FAILURE() << "the X library is not loaded";
    return order;
  }
  void* d = display();
  unsigned long rootReturn = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  // XQueryTree returns nonzero on success and lists the root's children from bottom to top; the
  // list is copied and then released with XFree.
  if (queryTree(d, root(d), &rootReturn, &parent, &children, &count) != 0 && children != nullptr) {
    order.assign(children, children + count);
    xfree(children);
  }
  return order;
}

class RunsAndErrors : public EditorTest {};

// Start frame 10 and 20 frames: Check Syntax must fetch exactly one frame, 11, and write nothing,
// while Update Project writes each frame from 10 to 19.
TEST_F(RunsAndErrors, CheckSyntaxReadsOneFrameAndWritesNothingUpdateProjectWritesTheRange) {
  AddObject("Cube", 0.0);
  ControlDesc desc{"Cube.value = frame;", {SourceDesc{"Cube.value", "Cube"}}};
  desc.startFrame = 10;
  Start(desc, 20);
  // Cleared so that only the callbacks made from the window are counted.
  host_->transcript().Clear();
  OpenEditor([&](wxFrame&) {
              Click(kCheckSyntax);
              std::vector<std::string> frames;
              for (const host::Event* e : host_->transcript().Callbacks("GCHF")) frames.push_back(e->Get("frame"));
              EXPECT_EQ(frames, std::vector<std::string>{"11"});
              EXPECT_TRUE(Writes().empty());
              EXPECT_EQ(ExpressionStatus(), 0);

              Click(kUpdateProject);
              std::vector<int32_t> expected;
              for (int32_t f = 10; f < 20; ++f) expected.push_back(f);
              EXPECT_EQ(WrittenFrames(), expected);
              EXPECT_TRUE(Editor()->IsEnabled());
              Click(5100);
            });
}

TEST_F(RunsAndErrors, AFailedRunShowsTheErrorWithItsTextSelectedAndExplainOpensItsPage) {
  Start(ControlDesc{"x = Ghost.Position;", {}});
  // Launches are recorded instead of run, so the page Explain asks for can be checked after the
  // window closes.
  host_->CaptureLaunches(true);
  SeenDialog seen;
  OpenEditor([&](wxFrame&) {
    // Queued before the click, so it is waiting when the dialog's modal loop starts; it answers
    // with Explain.
    AnswerNextDialog(&seen, kErrorExplain);
    Click(kCheckSyntax);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, "Execute Error at Frame 0");
    EXPECT_EQ(seen.line, "Line: 1");
    EXPECT_EQ(seen.error, "Error: object not found: Ghost");
    EXPECT_EQ(seen.before, "x = ");
    EXPECT_EQ(seen.middle, "Ghost.Position");
    // The dialog's marked part is also the selection left in the editor.
    EXPECT_EQ(Editor()->GetSelectedText().utf8_string(), "Ghost.Position");
    // lastError().ID being 0 after the dialog shows the failure was not reported a second time.
    EXPECT_EQ(lastError().ID, 0) << "the error is reported once";
    Click(5101);
  });
  ASSERT_EQ(host_->launches().size(), 1u);
  EXPECT_EQ(host_->launches()[0], (std::vector<std::string>{
                                      "xdg-open", host_->HomeFolder() + "Kelvane_Manual/kv_syntax/errors/error_37.html"}));
}

// The error text is shown whole, however long: the dialog grows or the text wraps,
// and every line of it lies inside the dialog.
TEST_F(RunsAndErrors, TheErrorDialogShowsItsWholeMessage) {
  AddObject("Cube", 0.0);
  const struct {
    const char* expression;
    const char* message;
  } cases[] = {
      {"x = Cube.nope;", "channel not found: nope (objectname: Cube)"},
      {"x = Cube.a_channel_name_long_enough_to_need_more_than_one_line_of_the_dialog_to_be_read_whole_by_the_user;",
       "channel not found: a_channel_name_long_enough"},
  };
  // Each case starts its own instance and window; the second message is only the start of the long
  // name, since that is all the search needs.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    Start(ControlDesc{c.expression, {}});
    std::string shown;
    bool inside = false;
    OpenEditor([&](wxFrame&) {
      // This answerer pumps the event loop itself, up to 1000 times, until a modal dialog with the
      // error label appears, then measures the label and ends the dialog with OK.
      wxTheApp->CallAfter([&] {
        for (int tries = 0; tries < 1000; ++tries) {
          EditorTest::Pump();
          for (wxWindow* w : wxTopLevelWindows) {
            auto* d = dynamic_cast<wxDialog*>(w);
            if (d == nullptr || !d->IsModal()) continue;
            auto* label = dynamic_cast<wxStaticText*>(d->FindWindow(kErrorText));
            if (label == nullptr) continue;
            shown = label->GetLabel().utf8_string();
            const wxSize needed = label->GetTextExtent(label->GetLabel());
            const wxRect box = label->GetRect();
            // Inside means the label has at least its best size both ways and its right and bottom
            // edges lie within the dialog's client area; a zero text extent also fails it.
            inside = box.width >= label->GetBestSize().x && box.GetRight() < d->GetClientSize().x &&
                     box.GetBottom() < d->GetClientSize().y && box.height >= label->GetBestSize().y && needed.x > 0;
            EditorTest::Screenshot("error-dialog-whole");
            d->EndModal(wxID_OK);
            return;
          }
        }
      });
      Click(kCheckSyntax);
      Click(5101);
    });
    std::string joined = shown;
    // Wrapping may break the message into lines, so line breaks become spaces before the message
    // is looked for.
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    EXPECT_NE(joined.find(c.message), std::string::npos) << shown;
    EXPECT_TRUE(inside) << "the message is cut: " << shown;
  }
}

// However long the failing line and however long its marked part, the dialog stays
// narrow: the line is shown around the marked part with "…" where it is cut, the
// three pieces stand side by side without overlapping, and Return presses OK.
TEST_F(RunsAndErrors, TheErrorDialogShowsALongLineAroundItsError) {
  std::string sum = "x = 1";
  while (sum.size() < 380) sum += " + 1";
  // 156 characters, a marked part long enough that the dialog must cut it as well.
  const std::string longName = "Ghost." + std::string(150, 'p');
  // The first case puts the error at the end of a 399-character line, so only the text before it
  // is cut; the second puts a long mark near the start, so the text after it is cut.
  const struct {
    std::string expression;
    std::string marked;  // the marked span, as the record holds it
    bool beforeCut, afterCut;
  } cases[] = {
      {sum + " + Ghost.Position;", "Ghost.Position", true, false},  // 400 characters, the error at the end
      {"y = 2 + " + longName + " + " + sum.substr(4) + ";", longName, false, true},
  };
  // The single character "…", in UTF-8.
  const wxString ellipsis = wxString::FromUTF8("\xE2\x80\xA6");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression.size());
    Start(ControlDesc{c.expression, {}});
    host_->CaptureLaunches(true);
    bool checked = false;
    OpenEditor([&](wxFrame&) {
      wxTheApp->CallAfter([&] {
        // checked ends the search once a dialog has been examined.
        for (int tries = 0; tries < 1000 && !checked; ++tries) {
          Pump();
          for (wxWindow* w : wxTopLevelWindows) {
            auto* d = dynamic_cast<wxDialog*>(w);
            // Only a dialog that is both modal and shown counts.
            if (d == nullptr || !d->IsModal() || !d->IsShown()) continue;
            checked = true;
            EXPECT_LT(d->GetSize().x, 700) << "the dialog grew with the line";
            wxStaticText* pieces[3];
            // The three pieces have consecutive ids starting at kErrorBefore.
            for (int k = 0; k < 3; ++k) pieces[k] = dynamic_cast<wxStaticText*>(d->FindWindow(kErrorBefore + k));
            ASSERT_TRUE(pieces[0] && pieces[1] && pieces[2]);
            const wxString before = pieces[0]->GetLabelText(), middle = pieces[1]->GetLabelText(),
                           after = pieces[2]->GetLabelText();
            EXPECT_EQ(before.StartsWith(ellipsis), c.beforeCut) << before;
            EXPECT_EQ(after.EndsWith(ellipsis), c.afterCut) << after;
            // A mark too long for the dialog is cut too: what stands before its "…" must be the
            // start of the mark, and more than 10 characters of it must remain.
            if (middle.Contains(ellipsis)) {
              EXPECT_TRUE(c.marked.rfind(middle.BeforeFirst(ellipsis[0]).utf8_string(), 0) == 0) << middle;
              EXPECT_GT(middle.length(), 10u);
            } else {
              EXPECT_EQ(middle.utf8_string(), c.marked);
            }
            // What is left of the text before the mark is the end of it, right up to the mark.
            const std::string line = c.expression.substr(0, c.expression.find(c.marked));
            // Mid(1) drops the one leading "…" character, when there is one, before comparing.
            const std::string shownBefore = before.Mid(before.StartsWith(ellipsis) ? 1 : 0).utf8_string();
            // The shown text must be a suffix of everything in the line before the mark.
            EXPECT_TRUE(line.size() >= shownBefore.size() &&
                        line.compare(line.size() - shownBefore.size(), shownBefore.size(), shownBefore) == 0)
                << before;
            // Side by side, each as wide as its text in its own font, all inside the dialog.
            for (int k = 0; k < 3; ++k) {
              // No piece may be narrower than its own label measured in its own font.
              EXPECT_GE(pieces[k]->GetSize().x, pieces[k]->GetTextExtent(pieces[k]->GetLabelText()).x) << k;
              EXPECT_LE(pieces[k]->GetRect().GetRight(), d->GetClientSize().x) << k;
            }
            // Left to right and without overlap: each piece ends at or before the next one begins.
            EXPECT_LE(pieces[0]->GetRect().GetRight(), pieces[1]->GetRect().GetLeft());
            EXPECT_LE(pieces[1]->GetRect().GetRight(), pieces[2]->GetRect().GetLeft());
            Screenshot(c.beforeCut ? "error-dialog-long-line" : "error-dialog-long-span");
            // Return, as the user presses it: OK, not Explain.
            Focus(d);
            Xdotool({"key", "Return"});
            // Up to 50 passes for the key to arrive; if the dialog is still modal, the case fails
            // and the dialog is ended here so the test can go on.
            for (int i = 0; i < 50 && d->IsModal(); ++i) Pump();
            if (d->IsModal()) {
              ADD_FAILURE() << "Return left the dialog open";
              d->EndModal(wxID_OK);
            }
            return;
          }
        }
      });
      Click(kCheckSyntax);
      Click(5101);
    });
    EXPECT_TRUE(checked) << "no dialog";
    // Launches are captured, so an empty list means Explain was never pressed.
    EXPECT_TRUE(host_->launches().empty()) << "Return pressed Explain";
  }
}

TEST_F(RunsAndErrors, AChannelNameLinkedDuringTheRunIsRunAgainWithoutADialog) {
  AddObject("Cube", 0.0);
  Start(ControlDesc{"Cube.value = 5;", {}}, 3);
  SeenDialog seen;
  OpenEditor([&](wxFrame&) {
    // Only 50 tries, since no dialog is expected and the answerer should not linger afterwards.
    AnswerNextDialog(&seen, kErrorOK, 50);
    Click(kUpdateProject);
    Pump();
    // Cube.value was not linked when the run began; the run links it and runs again with no
    // dialog, writing all three frames.
    EXPECT_FALSE(seen.shown) << seen.error;
    EXPECT_EQ(WrittenFrames(), (std::vector<int32_t>{0, 1, 2}));
    Click(5100);
  });
}

TEST_F(RunsAndErrors, ARunThatKeepsFailingToLinkEndsWithItsErrorShown) {
  // The member-like ".xy" names no channel: linking it adds nothing, so running again
  // would fail the same way for ever.
  Start(ControlDesc{"a = 1; a .xy", {}});
  SeenDialog seen;
  OpenEditor([&](wxFrame&) {
    AnswerNextDialog(&seen, kErrorOK);
    Click(kCheckSyntax);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.error, "Error: variable not linked");
    Click(5101);
  });
}

TEST_F(RunsAndErrors, CompileIsOfferedOnlyWithACompilerPackage) {
  Start(ControlDesc{"a = 1;", {}});
  OpenEditor([&](wxFrame& frame) {
    // Checked only when the plug-in holds no compiler library; otherwise the window is just
    // closed.
    if (static_cast<PluginDataRec*>(instance().pluginData)->compilerDLL == nullptr) {
      for (int id : {kMenuCompile, kMenuCompile + 1}) {
        // An update-UI event sent through the frame comes back with what its handler decided:
        // kMenuCompile and the id after it must both be set disabled and labelled "no Compiler".
        wxUpdateUIEvent update(id);
        update.SetEventObject(&frame);
        frame.ProcessWindowEvent(update);
        EXPECT_TRUE(update.GetSetEnabled() && !update.GetEnabled()) << id;
        EXPECT_EQ(update.GetText().utf8_string(), "no Compiler") << id;
      }
    }
    Click(5101);
  });
}

// Compiling needs the compiler package in the home folder; every build is a real one.
class CompileFromTheEditor : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    const char* home = std::getenv("KV_TEST_HOME");
    // Skipping in SetUp stops the test before its body when KV_TEST_HOME is unset or lacks the
    // compiler library.
    if (home == nullptr || !fs::exists(fs::path(home) / "KVcompiler.app/Contents/Windows/compiler.dll"))
      GTEST_SKIP() << "the build has no compiler package";
  }
  PluginDataRec* Data() { return static_cast<PluginDataRec*>(instance().pluginData); }

  // Restarts the host on a copy of the home folder whose compiler package cannot
  // build anything.
  void BreakTheCompilerPackage() {
    const fs::path home = fs::path(temp_.path()) / "home";
    // The copy lives in the test's temporary folder; its prefix header is replaced by one holding
    // #error, so every build from it fails and its log carries that line's text.
    fs::copy(std::getenv("KV_TEST_HOME"), home, fs::copy_options::recursive);
    WriteBytes(home / "KVcompiler.app/Contents/KVprefix.h", "#error the package is broken on purpose\n");
    host::Folders folders = host_->folders();
    folders.home = home.string();
    // The old host is destroyed before the new one is made on the copied home folder; the plug-in
    // is loaded again, given the scene and sent INIT, which must answer 0.
    host_.reset();
    host_ = std::make_unique<host::Host>(folders);
    std::string error;
    ASSERT_TRUE(host_->LoadPlugin(host_test::TestPlugin(), &error)) << error;
    host_->SetScene(scene_);
    ASSERT_EQ(host_->Send(instance(), fourcc("INIT")), 0);
  }
};

TEST_F(CompileFromTheEditor, BuildsAndLoadsTheLibraryAndShowsTheGear) {
  AddObject("Cube", 0.0);
  Start(ControlDesc{"float x = frame * 2; Cube.value = x;", {SourceDesc{"Cube.value", "Cube"}}});
  ASSERT_NE(Data()->compilerDLL, nullptr);
  OpenEditor([&](wxFrame& frame) {
    // Turns Compiler Mode on; the checkbox must still read checked after the build below.
    Click(kStrictSyntax);
    wxUpdateUIEvent offered(kMenuCompile);
    offered.SetEventObject(&frame);
    frame.ProcessWindowEvent(offered);
    EXPECT_TRUE(offered.GetEnabled()) << "Compiler Mode offers Compile";
    EXPECT_EQ(offered.GetText().utf8_string(), "Compile\tCtrl-K");
    // A build must leave a compiled library in the plug-in data, the expression status at 0 and
    // the status image at 3.
    Menu(kMenuCompile);
    EXPECT_TRUE(ControlAs<wxCheckBox>(kStrictSyntax)->GetValue());
    EXPECT_NE(Data()->compiledDLL, nullptr);
    EXPECT_EQ(ExpressionStatus(), 0);
    EXPECT_EQ(Data()->wxGadgets->bitmap_lastbitmap, 3);
    Screenshot("compiled");
    Click(5100);
  });
}

// The log comes to the front once the error is answered, in a font whose characters
// are all as wide, so that the compiler's caret stands under the place it marks; the
// error names no line, since a failed build has none.
TEST_F(CompileFromTheEditor, AFailedBuildShowsItsLogThenTheError) {
  Start(ControlDesc{"float x = 1;", {}});
  // Called after Start, since it sends INIT to the started instance and sets the scene again.
  BreakTheCompilerPackage();
  SeenDialog seen;
  std::string log;
  OpenEditor([&](wxFrame& frame) {
    Click(kStrictSyntax);
    AnswerNextDialog(&seen, kErrorOK);
    Menu(kMenuCompile);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, "Compile Error");
    EXPECT_EQ(seen.line, "") << "a failed build names no line";
    EXPECT_EQ(seen.error, "Error: (see compiler_output.txt)");
    EXPECT_EQ(Data()->compiledDLL, nullptr);
    wxFrame* shown = nullptr;
    // The log viewer is found among the top-level windows by its title; its text is kept and its
    // font must be fixed-width.
    for (wxWindow* w : wxTopLevelWindows) {
      auto* viewer = dynamic_cast<wxFrame*>(w);
      if (viewer == nullptr || viewer->GetTitle() != "compiler_output.txt") continue;
      shown = viewer;
      if (auto* text = dynamic_cast<wxTextCtrl*>(w->FindWindow(kTextViewer))) {
        log = text->GetValue().utf8_string();
        EXPECT_TRUE(text->GetFont().IsFixedWidth()) << text->GetFont().GetFaceName().utf8_string();
      }
    }
    ASSERT_NE(shown, nullptr);
    // After some passes for the window manager, the stacking order must put the log above the
    // editor: a greater index is higher.
    for (int i = 0; i < 10; ++i) Pump();
    const std::vector<unsigned long> order = StackingOrder();
    const auto at = [&order](unsigned long id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
    EXPECT_GT(at(XWindowOf(shown)), at(XWindowOf(&frame))) << "the log is behind the editor";
    ScreenshotAsShown("failed-build-log-in-front");
    Click(5101);
  });
  // The log must hold the text of the #error in the broken header.
  EXPECT_NE(log.find("broken on purpose"), std::string::npos) << log;
}

// Compile and Compile As show their message while the build runs: it is drawn before
// the build starts, which keeps the toolkit from drawing until it ends.
TEST_F(CompileFromTheEditor, TheBuildShowsItsMessageWhileItRuns) {
  AddObject("Cube", 0.0);
  // One pass for each command, each on a fresh Start.
  for (const int command : {kMenuCompile, kMenuCompileAs}) {
    SCOPED_TRACE(command);
    Start(ControlDesc{"Cube.value = frame * 2;", {SourceDesc{"Cube.value", "Cube"}}});
    BusyMessageWatch watch;
    // The filter sees every event of the application while it is added; it is removed after the
    // window closes, because watch lives only for this pass.
    wxEvtHandler::AddFilter(&watch);
    // Compile As asks for a file name, so the chooser's answer is queued beforehand.
    if (command == kMenuCompileAs) host_->QueueChooserAnswer((fs::path(temp_.path()) / "chosen.cpp").string());
    bool screenshot = false;
    // The first host callback after the message was drawn takes a screenshot, while the build
    // keeps the window as it was drawn.
    host_->SetCallbackObserver([&](const host::Event&) {
      if (watch.drawn && !screenshot) {
        screenshot = true;
        ScreenshotAsShown(command == kMenuCompile ? "compile-please-wait" : "compile-as-please-wait");
      }
    });
    OpenEditor([&](wxFrame&) {
      Click(kStrictSyntax);
      Menu(command);
      EXPECT_NE(Data()->compiledDLL, nullptr);
      Click(5100);
    });
    host_->SetCallbackObserver({});
    wxEvtHandler::RemoveFilter(&watch);
    EXPECT_TRUE(watch.drawn) << "\"Please wait, compiling ...\" was never drawn";
  }
}

// The hint on Compiler Mode stands on the status line only while the File menu is
// open and Compiler Mode is off; what the line said before comes back.
TEST_F(CompileFromTheEditor, TheCompilerModeHintGoesWhenTheMenuCloses) {
  Start(ControlDesc{"a = 1;", {}});
  const std::string hint = "Compile and Compile As need Compiler Mode, on the Editor page";
  OpenEditor([&](wxFrame& frame) {
    // The status text before any menu opens, to compare with once the menu closes.
    const std::string before = frame.GetStatusBar()->GetStatusText(0).utf8_string();
    Focus(&frame);
    const wxRect bar = frame.GetMenuBar()->GetScreenRect();
    const auto openFileMenu = [&] {
      // Clicks 15 pixels into the menu bar, on the File menu, after --sync waits for the pointer
      // to arrive; the pumps let the status line follow.
      Xdotool(
          {"mousemove", "--sync", std::to_string(bar.x + 15), std::to_string(bar.y + bar.height / 2), "click", "1"});
      for (int i = 0; i < 20; ++i) Pump();
    };
    const auto closeMenu = [&] {
      Xdotool({"key", "Escape"});
      for (int i = 0; i < 20; ++i) Pump();
    };
    openFileMenu();
    EXPECT_EQ(frame.GetStatusBar()->GetStatusText(0).utf8_string(), hint);
    ScreenshotAsShown("compiler-mode-hint-menu-open");
    closeMenu();
    EXPECT_EQ(frame.GetStatusBar()->GetStatusText(0).utf8_string(), before) << "the hint stayed";
    Screenshot("compiler-mode-hint-menu-closed");

    // Turns Compiler Mode on, so the hint no longer applies.
    Click(kStrictSyntax);
    openFileMenu();
    EXPECT_NE(frame.GetStatusBar()->GetStatusText(0).utf8_string(), hint) << "the hint is no longer true";
    closeMenu();
    EXPECT_EQ(frame.GetStatusBar()->GetStatusText(0).utf8_string(), before);
    Click(5101);
  });
}

class ExpressionFilesInTheWindow : public EditorTest {
 protected:
  fs::path Path(const std::string& name) { return fs::path(temp_.path()) / name; }
  PluginDataRec* Data() { return static_cast<PluginDataRec*>(instance().pluginData); }
};

TEST_F(ExpressionFilesInTheWindow, SaveAsOpenRevertAndInsertKeepTheirBytes) {
  Start(ControlDesc{"a = 1;\nb = 2;", {}});
  WriteBytes(Path("other.txt"), "x = 3;\r\ny = 4;");
  WriteBytes(Path("insert.txt"), "p\nq");
  OpenEditor([&](wxFrame&) {
    // The stored "\n" shows in the editor as "\r"; Save As writes "\r\n", so the 13 bytes of text
    // become 14 on disk.
    ASSERT_EQ(EditorBytes(), "a = 1;\rb = 2;");
    host_->QueueChooserAnswer(Path("saved.txt").string());
    Menu(kMenuSaveAs);
    EXPECT_EQ(ReadBytes(Path("saved.txt")), "a = 1;\r\nb = 2;");
    EXPECT_EQ(ReadBytes(Path("saved.txt")).size(), 14u);

    SetEditorBytes("changed");
    // Revert reads the saved file back with its "\r\n" as they are, and the expression status
    // becomes 2.
    Menu(kMenuRevert);
    EXPECT_EQ(EditorBytes(), "a = 1;\r\nb = 2;");
    EXPECT_EQ(ExpressionStatus(), 2);

    host_->QueueChooserAnswer(Path("other.txt").string());
    Menu(kMenuOpen);
    // Open keeps the file's "\r\n" too.
    EXPECT_EQ(EditorBytes(), "x = 3;\r\ny = 4;");

    Editor()->SetSelection(0, 0);
    host_->QueueChooserAnswer(Path("insert.txt").string());
    Menu(kMenuInsert);
    // With the caret at 0, the inserted "p\nq" arrives as "p\r\nq" in front of the text.
    EXPECT_EQ(EditorBytes(), "p\r\nqx = 3;\r\ny = 4;");
    Click(5101);
  });
}

TEST_F(ExpressionFilesInTheWindow, AFileThatCannotBeOpenedIsReportedAndChangesNothing) {
  Start(ControlDesc{"keep = 1;", {}});
  fs::create_directory(Path("folder"));
  OpenEditor([&](wxFrame&) {
    SeenDialog seen;
    // A missing file brings a File Error dialog, and the text stays as it was.
    AnswerNextDialog(&seen, wxID_OK);
    host_->QueueChooserAnswer(Path("missing.txt").string());
    Menu(kMenuOpen);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, "File Error");
    EXPECT_EQ(EditorBytes(), "keep = 1;");

    SeenDialog saved;
    AnswerNextDialog(&saved, wxID_OK);
    // Saving onto a folder brings a dialog and leaves the folder in place.
    host_->QueueChooserAnswer(Path("folder").string());
    Menu(kMenuSaveAs);
    EXPECT_TRUE(saved.shown);
    EXPECT_TRUE(fs::is_directory(Path("folder")));
    Click(5101);
  });
}

TEST_F(ExpressionFilesInTheWindow, TheExternalEditorRoundTripIsByteIdentical) {
  Start(ControlDesc{"a = 1;\n  b = 2;\n", {}});
  host_->CaptureLaunches(true);
  // A path with a space in it, so the launch must carry it as one argument.
  const std::string editorProgram = "/opt/some editor/bin/edit";
  OpenEditor([&](wxFrame& frame) {
    const std::string before = EditorBytes();
    host_->QueueChooserAnswer(editorProgram);
    Click(kExternalEditor);
    // The exchange file is Expression.cpp in the host's temporary folder, written with "\r\n" line
    // ends.
    const fs::path exchanged = host_->TemporaryFolder() + "Expression.cpp";
    ASSERT_EQ(host_->launches().size(), 1u);
    EXPECT_EQ(host_->launches()[0], (std::vector<std::string>{editorProgram, exchanged.string()}));
    EXPECT_EQ(ReadBytes(exchanged), "a = 1;\r\n  b = 2;\r\n");

    // Coming back to the window takes the file back, twice over, and nothing grows.
    for (int round = 0; round < 2; ++round) {
      struct utimbuf later {};
      // Each round sets the file's times 10 seconds further into the future, so it is newer than
      // at its last reading and the activation takes it back.
      later.actime = later.modtime = time(nullptr) + 10 * (round + 1);
      ASSERT_EQ(utime(exchanged.c_str(), &later), 0);
      wxActivateEvent activate(wxEVT_ACTIVATE, true, frame.GetId());
      activate.SetEventObject(&frame);
      // The activation event goes straight to the frame's handler, as it would when the user comes
      // back to the window.
      frame.GetEventHandler()->ProcessEvent(activate);
      // Taking back the unchanged file must give the same bytes every round: its "\r\n" turn back
      // into "\r" and no line ends are added.
      EXPECT_EQ(EditorBytes(), before) << "round " << round;
    }

    // An edit made outside arrives with the editor's own line ends.
    WriteBytes(exchanged, "c = 3;\r\nd = 4;");
    struct utimbuf latest {};
    // 100 seconds ahead, later than both rounds, so this edit is taken back too.
    latest.actime = latest.modtime = time(nullptr) + 100;
    utime(exchanged.c_str(), &latest);
    wxActivateEvent activate(wxEVT_ACTIVATE, true, frame.GetId());
    frame.GetEventHandler()->ProcessEvent(activate);
    EXPECT_EQ(EditorBytes(), "c = 3;\rd = 4;");
    Click(5101);
  });
}

// A cancelled Open, a file that cannot be read, a cancelled Insert: the text stays
// as it was and is not marked changed.
TEST_F(ExpressionFilesInTheWindow, AnOpenOrInsertThatPutsNothingInPlaceChangesNothing) {
  Start(ControlDesc{"keep = 1;", {}});
  // Status 0 first, so any change the commands make to it shows.
  SetExpressionStatus(0);
  const struct {
    const char* name;
    int command;
    std::optional<std::string> answer;
  } cases[] = {
      {"open cancelled", kMenuOpen, std::nullopt},
      {"open of a missing file", kMenuOpen, (fs::path(temp_.path()) / "missing.txt").string()},
      {"insert cancelled", kMenuInsert, std::nullopt},
  };
  OpenEditor([&](wxFrame&) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      SeenDialog seen;
      // Only the missing file brings an error dialog; a cancelled chooser shows none, so no
      // answerer is queued then.
      if (c.answer) AnswerNextDialog(&seen, wxID_OK);
      // nullopt answers the chooser as cancelled.
      host_->QueueChooserAnswer(c.answer);
      Menu(c.command);
      EXPECT_EQ(EditorBytes(), "keep = 1;");
      EXPECT_EQ(ExpressionStatus(), 0) << "marked as changed";
      // The status image must also stay at 1 after each case.
      EXPECT_EQ(Data()->wxGadgets->bitmap_lastbitmap, 1) << "the status image shows a change";
    }
    Screenshot("open-cancelled-text-unchanged");
    Click(5101);
  });
}

class HelpMenu : public EditorTest {};

TEST_F(HelpMenu, ManualAndBugReportGoToTheDesktop) {
  Start(ControlDesc{"a = 1;", {}});
  host_->CaptureLaunches(true);
  OpenEditor([&](wxFrame&) {
    Menu(kMenuManual);
    Menu(kMenuBugreport);
    Click(5101);
  });
  ASSERT_EQ(host_->launches().size(), 2u);
  EXPECT_EQ(host_->launches()[0],
            (std::vector<std::string>{"xdg-open", host_->HomeFolder() + "Kelvane_Manual/kelvane.html"}));
  // The link is the second launch's argument after the program.
  const std::string link = host_->launches()[1].at(1);
  EXPECT_EQ(link.rfind("mailto:", 0), 0u);
  // The subject and body are percent-encoded in the link.
  EXPECT_NE(link.find("?Subject=Bugreport%20PC&Body=Please%20describe%20your%20problem%20here%0A"), std::string::npos);
}

// Without a program to open pages (no xdg-open on the path), the manual and the bug
// report show the page's path or the link, ready to copy, instead of nothing.
TEST_F(HelpMenu, WithoutAnOpenerThePageIsShownToTheUser) {
  Start(ControlDesc{"a = 1;", {}});
  // PATH is saved, pointed at an empty folder so no opener can be found, and restored once the
  // window closes.
  const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  const fs::path empty = temp_ / "no-programs";
  fs::create_directories(empty);
  std::vector<std::string> shown;
  // Queued before each command so it runs inside the message's modal loop; it tries only once,
  // fails when no modal dialog is there, and keeps the value of each text control in the dialog.
  const auto readNextMessage = [&shown] {
    wxTheApp->CallAfter([&shown] {
      for (wxWindow* w : wxTopLevelWindows) {
        auto* d = dynamic_cast<wxDialog*>(w);
        if (d == nullptr || !d->IsModal()) continue;
        for (wxWindow* child : d->GetChildren())
          if (auto* text = dynamic_cast<wxTextCtrl*>(child)) shown.push_back(text->GetValue().utf8_string());
        d->EndModal(wxID_OK);
        return;
      }
      ADD_FAILURE() << "no message";
    });
  };
  setenv("PATH", empty.c_str(), 1);
  OpenEditor([&](wxFrame&) {
    readNextMessage();
    Menu(kMenuManual);
    readNextMessage();
    Menu(kMenuBugreport);
    Click(5101);
  });
  setenv("PATH", savedPath.c_str(), 1);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], host_->HomeFolder() + "Kelvane_Manual/kelvane.html");
  EXPECT_EQ(shown[1].rfind("mailto:", 0), 0u) << shown[1];
}

// Return answers the message: OK is its default button.
TEST_F(HelpMenu, ReturnClosesTheMessageOfAPageNoProgramOpens) {
  Start(ControlDesc{"a = 1;", {}});
  const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  const fs::path empty = temp_ / "no-programs";
  fs::create_directories(empty);
  bool shown = false, closedByReturn = false;
  setenv("PATH", empty.c_str(), 1);
  OpenEditor([&](wxFrame&) {
    wxTheApp->CallAfter([&] {
      for (wxWindow* w : wxTopLevelWindows) {
        auto* d = dynamic_cast<wxDialog*>(w);
        if (d == nullptr || !d->IsModal()) continue;
        shown = d->GetTitle() == "No Program Opens the Page";
        setenv("PATH", savedPath.c_str(), 1);  // the screenshot and the key need their programs
        for (int i = 0; i < 5; ++i) Pump();
        Screenshot("no-program-opens-the-page");
        Focus(d);
        Xdotool({"key", "Return"});
        // Up to 50 passes for the key; a dialog still modal is ended here so the window can close.
        for (int i = 0; i < 50 && d->IsModal(); ++i) Pump();
        closedByReturn = !d->IsModal();
        if (d->IsModal()) d->EndModal(wxID_OK);
        return;
      }
    });
    Menu(kMenuManual);
    Click(5101);
  });
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(closedByReturn) << "Return left the message open";
}

TEST_F(HelpMenu, AboutShowsThePictureInASplashWindow) {
  Start(ControlDesc{"a = 1;", {}});
  OpenEditor([&](wxFrame&) {
    Menu(kMenuAbout);
    wxSplashScreen* splash = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* s = dynamic_cast<wxSplashScreen*>(w)) splash = s;
    ASSERT_NE(splash, nullptr);
    // The splash must have no parent and a 6000 ms timeout; it is then closed by force rather than
    // waited out.
    EXPECT_EQ(splash->GetParent(), nullptr);
    EXPECT_EQ(splash->GetTimeout(), 6000);
    EXPECT_TRUE(splash->IsShown());
    EXPECT_GT(splash->GetSize().GetWidth(), 100);
    Screenshot("about");
    splash->Close(true);
    Pump();
    Click(5101);
  });
}

}  // namespace
}  // namespace editor_test
