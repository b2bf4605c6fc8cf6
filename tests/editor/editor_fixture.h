// The editor window on the substitute host: a test builds an instance, opens the
// editor through "INTF" and gives a script that runs inside the editor's own main loop
// once the window is shown. The script acts on the window with real toolkit events and
// ends it (OK, Cancel, the close box); a window it leaves open is cancelled and counts
// as a failure. A toolkit assertion fails the test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/window.h>

#include "tests/host/driver_fixture.h"

namespace editor_test {

// Sets DISPLAY to the private X server of the test run when there is one; false when
// no display is named at all.
bool UseTestDisplay();

// An instance description with only its expression text.
inline driver_test::ControlDesc Desc(const std::string& text) {
  driver_test::ControlDesc desc;
  desc.text = text;
  return desc;
}

class EditorTest : public driver_test::DriverTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Sends "INTF" to the instance and runs `script` in the editor's main loop; returns
  // the command's result. Without a script the window is cancelled at once.
  int32_t OpenEditor(const std::function<void(wxFrame&)>& script = {});
  // Runs `body`, which opens the editor some other way, with `script` as above.
  static void WithScript(const std::function<void(wxFrame&)>& script, const std::function<void()>& body);

  // --- inside a script
 public:
  // The editor window's control with that id (the first, for shared ids).
  static wxWindow* Control(int id);
  template <class T>
  static T* ControlAs(int id) {
    return dynamic_cast<T*>(Control(id));
  }
  // A button click, a check box or radio button toggle, a choice selection: the
  // control's own command event, sent through the control as the toolkit sends it.
  static void Click(int id);
  // A menu command (or accelerator) as the frame receives it.
  static void Menu(int id);
  // Lets the event loop handle everything pending.
  static void Pump();
  // Saves a PNG of the window under the build's screenshots folder; returns its path.
  static std::string Screenshot(const std::string& name);
  // The whole screen as it is now, without letting the window handle anything first
  // (for a picture taken in the middle of a run or a build).
  static std::string ScreenshotAsShown(const std::string& name);
  // The window (null once it is closing).
  static wxFrame* Window();
  // The X server's own input, as a person's: runs xdotool with the arguments and
  // waits for it. XdotoolLater starts it without waiting (its chain may begin with
  // "sleep SECONDS"); Finish waits for such a one.
  static void Xdotool(const std::vector<std::string>& args);
  static int XdotoolLater(const std::vector<std::string>& args);
  static void Finish(int pid);
  // Gives a top-level window the keyboard focus (no window manager does), by way of
  // its X window.
  static void Focus(wxWindow* topLevel);
  static unsigned long XWindowOf(wxWindow* topLevel);
  // True once the window is closed or closing.
  static bool Closed();
};

}  // namespace editor_test
