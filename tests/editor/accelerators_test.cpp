// The window's keyboard accelerators, typed as a person types them: Escape and Alt
// with '.' cancel, Alt with Return is OK (which alone stores the fields), from a text
// field as from the expression.
#include <functional>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "records/control_data.h"
#include "core/control_data/plugin_data.h"
#include "tests/editor/editor_fixture.h"

namespace editor_test {
namespace {

class AcceleratorsTest : public EditorTest {};

TEST_F(AcceleratorsTest, EscapeAltDotAndAltReturnEndTheEditor) {
  const struct {
    const char* keys;
    int key;
    int modifiers;
    int focus;
    bool ok;
  } cases[] = {
      {"Escape in the expression", WXK_ESCAPE, wxMOD_NONE, 10013, false},
      {"Alt+. in the start frame field", '.', wxMOD_ALT, 10021, false},
      {"Alt+Return in the expression", WXK_RETURN, wxMOD_ALT, 10013, true},
  };
  Start(Desc("a = 1;"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    static_cast<PluginDataRec*>(instance().pluginData)->lastSizeX = 0;
    ASSERT_EQ(OpenEditor([&](wxFrame& frame) {
                ControlAs<wxTextCtrl>(10021)->ChangeValue("4");
                if (c.focus == 10021) ControlAs<wxNotebook>(10001)->SetSelection(2);
                Pump();
                wxWindow* target = Control(c.focus);
                // The X server sends keys to the window under the pointer.
                target->WarpPointer(5, 5);
                target->SetFocus();
                Pump();
                wxUIActionSimulator keys;
                keys.Char(c.key, c.modifiers);
                for (int i = 0; i < 20 && !Closed(); ++i) Pump();
                EXPECT_TRUE(Closed());
              }),
              0);
    EXPECT_EQ(static_cast<ControlDataRec*>(instance().controlData)->startFrame, c.ok ? 4 : 0)
        << "only OK stores the fields";
    // The plugin data may have moved while the editor was open.
    EXPECT_GT(static_cast<PluginDataRec*>(instance().pluginData)->lastSizeX, 100) << "OK and Cancel both store the window's size";
  }
}

// Escape while a menu, a drop-down list or a dialog of the window is open closes only
// that; the window keeps its edits, and the next Escape cancels it.
TEST_F(AcceleratorsTest, EscapeClosesAnOpenMenuOrListAloneAndKeepsTheEdits) {
  const struct {
    const char* what;
    const char* shot;
    std::function<wxPoint(wxFrame&)> where;  // the screen point clicked to open it
  } cases[] = {
      {"the File menu", "file-menu",
       [](wxFrame& frame) { return frame.GetMenuBar()->GetScreenPosition() + wxPoint(20, 10); }},
      {"the Functions menu", "functions-menu",
       [](wxFrame& frame) { return frame.GetMenuBar()->GetScreenPosition() + wxPoint(110, 10); }},
      {"the help menu", "help-menu",
       [](wxFrame& frame) { return frame.GetMenuBar()->GetScreenPosition() + wxPoint(190, 10); }},
      {"the active channels' drop-down list", "drop-down",
       [](wxFrame&) { return Control(10003)->GetScreenRect().GetPosition() + wxPoint(20, 10); }},
  };
  Start(Desc("a = 1;"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool openAfterEscape = false;
    std::string text;
    ASSERT_EQ(OpenEditor([&](wxFrame& frame) {
                auto* editor = ControlAs<wxStyledTextCtrl>(10013);
                editor->SetText("b = 2;");
                Focus(&frame);
                editor->SetFocus();
                Pump();
                wxUIActionSimulator input;
                input.MouseMove(c.where(frame));
                input.MouseClick();
                for (int i = 0; i < 10; ++i) Pump();
                Screenshot(std::string("escape-with-open-") + c.shot);
                input.Char(WXK_ESCAPE);
                for (int i = 0; i < 20; ++i) Pump();
                openAfterEscape = !Closed();
                if (openAfterEscape) {
                  text = ControlAs<wxStyledTextCtrl>(10013)->GetText().utf8_string();
                  Focus(&frame);
                  ControlAs<wxStyledTextCtrl>(10013)->SetFocus();
                  Pump();
                  input.Char(WXK_ESCAPE);
                  for (int i = 0; i < 20 && !Closed(); ++i) Pump();
                  EXPECT_TRUE(Closed()) << "Escape with nothing open cancels";
                }
              }),
              0);
    EXPECT_TRUE(openAfterEscape) << "Escape closed the window, not just what was open";
    EXPECT_EQ(text, "b = 2;");
  }
}

}  // namespace
}  // namespace editor_test
