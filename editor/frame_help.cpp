// The help menu: manual, About box, bug report.
#include "editor/frame_help.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/splash.h>

#include "editor/error_display.h"
#include "editor/help_pages.h"
#include "editor/images.h"
#include "editor/my_frame.h"

namespace {
constexpr int kAboutImage = 2;
constexpr int kAboutMilliseconds = 6000;
}  // namespace

void MyFrame::OnHomepage(wxCommandEvent&) { ShowUnopenedPage(this, ShowHTMLManualPage("kelvane.html")); }

void MyFrame::OnMenuBugreport(wxCommandEvent&) {
  const std::string link = BugReportLink();
  if (!LaunchExplorer(link)) ShowUnopenedPage(this, link);
}

void MyFrame::OnAbout(wxCommandEvent&) {
  // The splash window deletes itself when its time is up or it is clicked.
  new wxSplashScreen(MyInterfaceBitmapsFunc(kAboutImage), wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT,
                     kAboutMilliseconds, nullptr, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                     wxSIMPLE_BORDER | wxSTAY_ON_TOP);
  wxYieldIfNeeded();
}
