/*
 * Drives the editor window from inside its own event loop. OpenEditor and WithScript register a
 * ScriptStarter filter for as long as the host call runs. The filter waits until the app's main
 * loop runs with the top window shown, then queues the script, which runs under a 60-second
 * Watchdog; a window still open afterwards is cancelled through button 5101. Click, Menu and Pump
 * send command events and drain pending ones. Screenshots and xdotool input run external programs
 * against the display that UseTestDisplay chooses, and SetUp turns toolkit assertions into test
 * failures until TearDown restores the default handler.
 */
#include "tests/editor/editor_fixture.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/radiobut.h>
#include <wx/timer.h>

#include "host/fourcc_text.h"

extern char** environ;

namespace editor_test {

bool UseTestDisplay() {
  // When the variable names a folder, its "display" file holds the server number, so a file
  // holding "99" sets DISPLAY to ":99"; an unreadable file leaves any existing DISPLAY as it was.
  if (const char* dir = std::getenv("KV_TEST_XVFB_DIR")) {
    std::ifstream in(std::string(dir) + "/display");
    std::string number;
    if (in >> number) setenv("DISPLAY", (":" + number).c_str(), 1);
  }
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

namespace {

// A non-fatal failure: the test keeps running, so later checks still report, but it ends as
// failed.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  ADD_FAILURE() << "toolkit assertion at " << file.utf8_string() << ":" << line << " in " << func.utf8_string()
                << ": " << cond.utf8_string() << " " << msg.utf8_string();
}

// Ends every modal dialog and then the window, when a script hangs.
class Watchdog : public wxTimer {
 public:
  // Modal dialogs are ended first because a script stuck in a dialog's nested loop never gets back
  // to the frame; then the frame is closed by force.
  void Notify() override {
    ADD_FAILURE() << "the script did not finish in time";
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal()) d->EndModal(wxID_CANCEL);
    if (wxFrame* f = EditorTest::Window()) f->Close(true);
  }
};

// Starts the script once the editor's main loop runs with its window shown.
class ScriptStarter : public wxEventFilter {
 public:
  explicit ScriptStarter(std::function<void(wxFrame&)> script) : script_(std::move(script)) {}
  int FilterEvent(wxEvent&) override {
    // The filter sees every event, so started_ makes sure the script is queued only once.
    if (started_ || wxTheApp == nullptr) return Event_Skip;
    wxEventLoopBase* active = wxEventLoopBase::GetActive();
    wxWindow* top = wxTheApp->GetTopWindow();
    // The loop must be the main loop itself, not a modal dialog's nested loop or no loop at all,
    // and the window must be visible.
    if (active == nullptr || active != wxTheApp->GetMainLoop() || top == nullptr || !top->IsShown()) return Event_Skip;
    started_ = true;
    // Deferred so that the script runs from the event loop rather than inside the filter; the
    // event itself is always left to its normal handling.
    wxTheApp->CallAfter([this] { Run(); });
    return Event_Skip;
  }
  bool started() const { return started_; }

 private:
  void Run() {
    wxFrame* frame = EditorTest::Window();
    if (frame == nullptr) return;
    Watchdog watchdog;
    watchdog.StartOnce(60000);
    // Lets the window finish showing and laying out before the script touches it.
    EditorTest::Pump();
    if (script_) script_(*frame);
    watchdog.Stop();
    if (!EditorTest::Closed()) {
      // With no script, cancelling at once is the intended use, so only a given script is failed
      // for this.
      if (script_) ADD_FAILURE() << "the script left the editor open; cancelling it";
      EditorTest::Click(5101);
    }
  }

  std::function<void(wxFrame&)> script_;
  bool started_ = false;
};

}  // namespace

void EditorTest::SetUp() {
  DriverTest::SetUp();
  // An ASSERT here returns before the assert handler is installed; TearDown restores the default
  // either way.
  ASSERT_TRUE(UseTestDisplay()) << "no X display: run the GUI tests through ctest, or set DISPLAY";
  wxSetAssertHandler(FailOnAssert);
}

void EditorTest::TearDown() {
  DriverTest::TearDown();
  wxSetDefaultAssertHandler();
}

void EditorTest::WithScript(const std::function<void(wxFrame&)>& script, const std::function<void()>& body) {
  // The starter lives on this stack frame, so the filter must be removed before it goes out of
  // scope; body blocks until the editor's loop ends, and the script runs inside it.
  ScriptStarter starter(script);
  wxEvtHandler::AddFilter(&starter);
  body();
  wxEvtHandler::RemoveFilter(&starter);
}

int32_t EditorTest::OpenEditor(const std::function<void(wxFrame&)>& script) {
  int32_t result = -1;
  // Send returns only after the editor window has closed, so result holds the command's answer
  // once the script is done.
  WithScript(script, [&] { result = host_->Send(instance(), fourcc("INTF")); });
  return result;
}

wxFrame* EditorTest::Window() {
  if (wxTheApp == nullptr) return nullptr;
  auto* frame = dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow());
  // A frame already closed but not yet deleted counts as gone, so Closed turns true right after
  // OK, Cancel or Close.
  if (frame == nullptr || wxTheApp->IsScheduledForDestruction(frame) || frame->IsBeingDeleted()) return nullptr;
  return frame;
}

bool EditorTest::Closed() { return Window() == nullptr; }

wxWindow* EditorTest::Control(int id) {
  wxFrame* frame = Window();
  return frame ? frame->FindWindow(id) : nullptr;
}

void EditorTest::Click(int id) {
  wxWindow* control = Control(id);
  if (control == nullptr) {
    ADD_FAILURE() << "no control " << id;
    return;
  }
  // Any control that is not a check box, radio button or choice is sent a button event.
  wxEventType type = wxEVT_BUTTON;
  wxCommandEvent event;
  if (auto* box = dynamic_cast<wxCheckBox*>(control)) {
    // The toolkit changes a check box before it sends the event, so the value is toggled first and
    // the event carries the new state as 1 or 0.
    box->SetValue(!box->GetValue());
    type = wxEVT_CHECKBOX;
    event.SetInt(box->GetValue() ? 1 : 0);
  } else if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
    radio->SetValue(true);
    type = wxEVT_RADIOBUTTON;
    event.SetInt(1);
  } else if (auto* choice = dynamic_cast<wxChoice*>(control)) {
    type = wxEVT_CHOICE;
    // The choice is not changed here; a caller sets the selection first and the event reports that
    // row and its text.
    event.SetInt(choice->GetSelection());
    event.SetString(choice->GetStringSelection());
  }
  event.SetEventType(type);
  event.SetId(id);
  event.SetEventObject(control);
  // Sent to the control's own handler so that it propagates up to the frame as a real click would.
  control->GetEventHandler()->ProcessEvent(event);
  // Handlers may queue work with CallAfter; pumping lets it run before the script checks the
  // result.
  Pump();
}

void EditorTest::Menu(int id) {
  wxFrame* frame = Window();
  if (frame == nullptr) {
    ADD_FAILURE() << "no window for menu command " << id;
    return;
  }
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(frame);
  frame->GetEventHandler()->ProcessEvent(event);
  Pump();
}

void EditorTest::Pump() {
  if (wxTheApp == nullptr) return;
  // Several rounds because handling one pending event can post more; YieldFor also lets paint and
  // other toolkit events through.
  for (int i = 0; i < 5; ++i) {
    wxTheApp->ProcessPendingEvents();
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_ALL);
  }
}

namespace {

// Saves the screen, cut to `crop` ("WxH+X+Y") when one is given.
std::string SaveScreen(const std::string& name, const std::string& crop) {
  const char* folder = std::getenv("KV_TEST_SCREENSHOTS");
  // Without the variable the folder is "screenshots" under the working directory.
  const std::filesystem::path dir = folder ? folder : "screenshots";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / (name + ".png")).string();
  std::vector<std::string> args{"import", "-window", "root"};
  if (!crop.empty()) args.insert(args.end(), {"-crop", crop});
  args.push_back(path);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // The child inherits environ, so the DISPLAY set by UseTestDisplay reaches import; the call
  // waits for it to exit.
  if (posix_spawnp(&pid, "import", nullptr, nullptr, argv.data(), environ) != 0) {
    ADD_FAILURE() << "cannot run ImageMagick's import";
    return {};
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "import failed for " << path;
  return path;
}

}  // namespace

std::string EditorTest::Screenshot(const std::string& name) {
  wxFrame* frame = Window();
  if (frame == nullptr) return {};
  // Repaints and pumps first so that the capture shows the current state, not a stale frame.
  frame->Refresh();
  frame->Update();
  Pump();
  const wxRect r = frame->GetScreenRect();
  // The crop is the frame's screen rectangle, so an 800 by 600 window at (100, 50) gives
  // "800x600+100+50".
  return SaveScreen(name, std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) + "+" +
                              std::to_string(r.y));
}

std::string EditorTest::ScreenshotAsShown(const std::string& name) { return SaveScreen(name, {}); }

int EditorTest::XdotoolLater(const std::vector<std::string>& args) {
  std::vector<std::string> all{"xdotool"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) {
    ADD_FAILURE() << "cannot run xdotool";
    return -1;
  }
  // The pid is returned unwaited; a spawn failure gives -1, which Finish ignores, as it does any
  // value at or below zero.
  return int(pid);
}

void EditorTest::Finish(int pid) {
  if (pid <= 0) return;
  int status = 0;
  waitpid(pid_t(pid), &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "xdotool failed";
}

void EditorTest::Xdotool(const std::vector<std::string>& args) {
  Finish(XdotoolLater(args));
  Pump();
}

unsigned long EditorTest::XWindowOf(wxWindow* topLevel) {
  // The toolkit's own accessors, looked up where the toolkit is loaded: the tests are
  // not built against its headers.
  using WidgetWindowFn = void* (*)(void*);
  using XidFn = unsigned long (*)(void*);
  // Looked up once and kept; when the GTK or GDK symbols are not loaded both lookups stay null and
  // the function returns 0.
  static const auto widgetWindow = reinterpret_cast<WidgetWindowFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
  static const auto xid = reinterpret_cast<XidFn>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
  if (topLevel == nullptr || widgetWindow == nullptr || xid == nullptr) return 0;
  void* gdkWindow = widgetWindow(topLevel->GetHandle());
  // A widget that is not yet realized has no GDK window, which also gives 0.
  return gdkWindow ? xid(gdkWindow) : 0;
}

void EditorTest::Focus(wxWindow* topLevel) {
  const unsigned long id = XWindowOf(topLevel);
  if (id == 0) {
    ADD_FAILURE() << "no X window to focus";
    return;
  }
  // --sync makes xdotool wait until the focus has actually moved.
  Xdotool({"windowfocus", "--sync", std::to_string(id)});
}

}  // namespace editor_test
