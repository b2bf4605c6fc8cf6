// The Functions menu: its submenus filled from the template table, and the insertion
// of a template into the expression with its first argument selected.
#include <wx/menu.h>
#include <wx/stc/stc.h>

#include "core/control_data/control_data_options.h"
#include "editor/control_ids.h"
#include "editor/frame_edit.h"
#include "editor/function_templates.h"
#include "editor/gadget_pointers.h"
#include "editor/my_frame.h"
#include "editor/plugin_table.h"

namespace {

// Appends the group of the table that starts at `position` to the menu; returns the
// number of strings consumed, the group's closing pair included. The closing row's id
// is skipped.
int appendItems(wxMenu* menu, size_t position, long& counter, std::map<long, wxString>& function_menu) {
  size_t row = position;
  while (row < kFunctionRows && functions[row].label[0] != '\0') {
    function_menu[counter] = wxString::FromUTF8(functions[row].text);
    menu->Append(int(counter), wxString::FromUTF8(functions[row].label), wxEmptyString);
    ++counter;
    ++row;
  }
  ++counter;
  return int(row - position) * 2 + 2;
}

// Position of `what` in `text` from `from` on, counted from `from`; 0 when absent.
size_t FindFrom(const wxString& text, wxUniChar what, size_t from) {
  if (from >= text.length()) return 0;
  const size_t found = text.find(what, from);
  return found == wxString::npos ? 0 : found - from;
}

}  // namespace

void MyFrame::InitFunctionMenu() {
  function_menu.clear();
  long counter = kvid::kFunctionBase;
  size_t position = 0;
  wxMenuBar* bar = GetMenuBar();
  for (int id = kvid::kMenuLimitFunctions; id <= kvid::kMenuUtilityFunctions; ++id) {
    wxMenuItem* item = bar->FindItem(id);
    if (item == nullptr || item->GetSubMenu() == nullptr) continue;
    position += size_t(appendItems(item->GetSubMenu(), position, counter, function_menu)) / 2;
  }
  if (wxMenuItem* item = bar->FindItem(kvid::kMenuCreationFunctions); item != nullptr && item->GetSubMenu() != nullptr)
    appendItems(item->GetSubMenu(), position, counter, function_menu);
}

void MyFrame::OnFunctionsMenuSelect(wxCommandEvent& event) {
  const int id = event.GetId();
  if (id < kvid::kFunctionBase || id > kvid::kFunctionLast) {
    PluginDebugLine("%s", "KV: OnFunctionsMenuSelect: received message id:");
    PluginDebugLine("%d", id);
    event.Skip();
    return;
  }
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  wxStyledTextCtrl* text = g->text_expression;
  if (wxWindow::FindFocus() != text) return;
  const auto entry = function_menu.find(id);
  if (entry == function_menu.end() || entry->second.empty()) return;

  // The template's line breaks become the editor's line ends (CR).
  wxString inserted = entry->second;
  inserted.Replace("\n", "\r");
  const int start = text->GetSelectionStart();
  text->ReplaceSelection(inserted);

  // The first argument: after "( " up to the next blank, or between the first quotes.
  const size_t paren = inserted.find('(') == wxString::npos ? 0 : inserted.find('(');
  size_t argument = paren + 2;
  size_t length = 0;
  if (paren + 2 < inserted.length() && inserted[paren + 2] == '"') {
    argument = paren + 3;
    length = FindFrom(inserted, '"', paren + 3);
  } else {
    length = FindFrom(inserted, ' ', paren + 2);
  }
  if (length != 0) {
    // Templates are plain ASCII: a character is one position in the editor.
    text->SetSelection(start + int(argument), start + int(argument + length));
  }

  Options_SetExpressionStatus(static_cast<ControlDataRec*>(permanentInfo->theControlData), kExpressionChanged);
  executeButtonStatus(permanentInfo);
  text->SetFocus();
}

void MyFrame::OnUpdateFunctionsMenuSelect(wxUpdateUIEvent& event) {
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  if (g == nullptr || !g->initialized) return;
  const int id = event.GetId();
  if (id >= kvid::kFunctionBase && id < kvid::kFunctionBase + 300)
    event.Enable(wxWindow::FindFocus() == g->text_expression);
}
