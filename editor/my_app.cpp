#include "editor/my_app.h"

#include <wx/init.h>

#include "editor/gadget_pointers.h"
#include "editor/my_frame.h"
#include "editor/plugin_table.h"

PluginInfoRec* wxPermanentInfo = nullptr;

namespace {
bool g_started = false;  // the application of the current opening got as far as its window
}

wxAppConsole* wxCreateApp() {
  wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "Kelvane");
  return new MyApp;
}

bool MyApp::OnInit() {
  auto* frame = new MyFrame(nullptr, wxID_ANY, "Kelvane", wxPoint(20, 20), wxSize(500, 340));
  kvinterface_frame = frame;
  frame->application = this;
  SetTopWindow(frame);
  g_started = true;
  return true;
}

int MyApp::OnExit() { return 0; }

namespace {

// Starts the toolkit, runs the editor's main loop and cleans the toolkit up again, so
// that the next opening starts from scratch inside the same host process.
bool RunEditorApplication(PluginInfoRec* permanentInfo) {
  wxPermanentInfo = permanentInfo;
  wxApp::SetInitializerFunction(wxCreateApp);
  char name[] = "Kelvane";
  char* argv[] = {name, nullptr};
  int argc = 1;
  g_started = false;
  wxEntry(argc, argv);
  wxPermanentInfo = nullptr;
  return g_started;
}

const EditorApplication kEditorApplication = {uint32_t(sizeof(wxGadgetPointersRec)), RunEditorApplication};

// At load the module makes wxCreateApp the toolkit's application factory and offers
// its editor to the interface command.
struct Registration {
  Registration() {
    wxApp::SetInitializerFunction(wxCreateApp);
    RegisterEditorApplication(&kEditorApplication);
  }
  ~Registration() { RegisterEditorApplication(nullptr); }
} g_registration;

}  // namespace
