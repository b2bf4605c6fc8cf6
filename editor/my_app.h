// The editor application: one per opening of the editor, made by the toolkit through
// wxCreateApp and destroyed when its main loop ends.
#pragma once

#include <wx/app.h>

class MyFrame;

class MyApp : public wxApp {
 public:
  ~MyApp() override = default;
  bool OnInit() override;
  int OnExit() override;

  MyFrame* kvinterface_frame = nullptr;
};

// The toolkit's application factory.
wxAppConsole* wxCreateApp();
