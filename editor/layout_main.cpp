// The editor frame's layout: the title images, the notebook with its three pages, and
// the active channel column with OK and Cancel.
#include <vector>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "editor/control_ids.h"
#include "editor/images.h"
#include "editor/layouts.h"
#include "editor/sizer_items.h"

namespace {

// Its page layout fills each page; the pages are added unselected and without image.
void AddPages(wxNotebook* notebook) {
  const struct {
    const char* title;
    wxSizer* (*layout)(wxWindow*, bool, bool);
  } pages[] = {{"Editor", MyDialogEditor}, {"Channels", MyDialogChannels}, {"Preferences", MyDialogPreferences}};
  std::vector<wxPanel*> panels;
  wxSize largest;
  for (const auto& page : pages) {
    auto* panel = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    page.layout(panel, false, true);
    largest.IncTo(panel->GetBestSize());
    panels.push_back(panel);
  }
  // Until the notebook sizes its pages, a page keeps the small size it was created
  // with, and its lists would be laid out shorter than their scroll bars: each starts
  // at the size the notebook gives them all, that of the largest.
  for (size_t i = 0; i < panels.size(); ++i) {
    panels[i]->SetSize(largest);
    notebook->AddPage(panels[i], pages[i].title, false);
  }
}

}  // namespace

wxSizer* MyDialogMain(wxWindow* parent, bool fit, bool setSizer) {
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* titleRow = new wxBoxSizer(wxHORIZONTAL);
  AddItem(titleRow, new wxStaticBitmap(parent, kvid::kTitleImage, MyInterfaceBitmapsFunc(0)), 0, 0x900, 5);
  AddItem(titleRow,
          new wxStaticBitmap(parent, kvid::kTitleImage, MyInterfaceBitmapsFunc(1), wxDefaultPosition, wxSize(300, -1)),
          1, 0x900, 5);
  AddItem(top, titleRow, 0, 0x2800, 5);

  auto* body = new wxBoxSizer(wxHORIZONTAL);
  auto* notebookColumn = new wxBoxSizer(wxVERTICAL);
  auto* notebook = new wxNotebook(parent, kvid::kNotebook);
  AddPages(notebook);
  AddItem(notebookColumn, notebook, 1, 0x2880, 5);
  AddItem(body, notebookColumn, 1, 0x2100, 5);

  auto* sourceColumn = new wxBoxSizer(wxVERTICAL);
  auto* filterRow = new wxBoxSizer(wxHORIZONTAL);
  AddItem(filterRow,
          Readable(new wxStaticText(parent, kvid::kActiveChannelsLabel, "Active Channels:", wxDefaultPosition, wxSize(100, -1))),
          0, 0x9F0, 5);
  const wxString sourceRows[] = {"Display All",      "Display X-Form",      "Display Specific",
                                 "Display Texture",  "Display Deformation", "Display Morph",
                                 "Display Constraint", "Display Sockets",   "==========",
                                 "Purge Unused"};
  AddItem(filterRow,
          new wxChoice(parent, kvid::kSourceTypeFilter, wxDefaultPosition, wxSize(140, -1), WXSIZEOF(sourceRows), sourceRows),
          0, 0x9F0, 5);
  AddItem(sourceColumn, filterRow, 0, 0xAC0, 5);

  auto* sources = new wxListBox(parent, kvid::kSourceList, wxDefaultPosition, wxSize(250, 250), 0, nullptr, wxLB_SINGLE);
  sources->SetToolTip("Available Values from Sceneobjects");
  AddItem(sourceColumn, sources, 1, 0x2970, 5);

  auto* textRow = new wxBoxSizer(wxHORIZONTAL);
  AddItem(textRow, new wxStaticText(parent, kvid::kSourceFilterLabel, "Textfilter"), 0, 0x930, 5);
  AddItem(textRow, new wxTextCtrl(parent, kvid::kSourceNameFilter, "", wxDefaultPosition, wxSize(80, -1)), 2, 0x920, 5);
  AddItem(sourceColumn, textRow, 0, 0x28C0, 5);

  auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
  AddItem(buttonRow, new wxButton(parent, kvid::kCancel, "Cancel"), 0, 0x9F0, 5);
  auto* ok = new wxButton(parent, kvid::kOK, "OK");
  ok->SetDefault();
  AddItem(buttonRow, ok, 0, 0x9F0, 5);
  AddItem(sourceColumn, buttonRow, 0, 0xAF0, 5);
  AddItem(body, sourceColumn, 0, 0x2100, 5);
  AddItem(top, body, 1, 0x2820, 5);

  FinishLayout(parent, top, fit, setSizer);
  return top;
}
