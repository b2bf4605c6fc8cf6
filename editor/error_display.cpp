#include "editor/error_display.h"

#include <wx/button.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "core/control_data/plugin_data.h"
#include "editor/control_ids.h"
#include "editor/error_line_window.h"
#include "editor/frame_runs.h"
#include "editor/gadget_pointers.h"
#include "editor/help_pages.h"
#include "editor/layouts.h"
#include "editor/text_codec.h"
#include "platform/file_status.h"
#include "editor/plugin_table.h"

wxBEGIN_EVENT_TABLE(MyExecuteErrorDialog, wxDialog)
  EVT_BUTTON(kErrorExplain, MyExecuteErrorDialog::OnButtonExplain)
  EVT_BUTTON(kErrorOK, MyExecuteErrorDialog::OnButtonOK)
wxEND_EVENT_TABLE()

namespace {

constexpr int kBorder = 5;
// The dialog keeps to this width, however long the line or the message: the line is
// shown as a window onto the marked span and the message wraps.
constexpr int kLineWindowWidth = 560;
constexpr int kLineTextWidth = 70;
constexpr int kErrorTextWidth = kLineWindowWidth - kLineTextWidth - 4 * kBorder;

// A label that shows its text as it stands ("&" is no mnemonic here).
wxStaticText* Label(wxWindow* parent, int id, const wxString& text, const wxFont& font = wxNullFont) {
  auto* label = new wxStaticText(parent, id, wxEmptyString);
  if (font.IsOk()) label->SetFont(font);
  label->SetLabelText(text);
  return label;
}

wxFont PieceFont(int points, wxFontWeight weight) {
  return wxFont(points, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, weight);
}

TextWidth WidthIn(wxWindow* window, const wxFont& font) {
  return [window, font](const wxString& text) {
    int width = 0, height = 0;
    window->GetTextExtent(text, &width, &height, nullptr, nullptr, &font);
    return width;
  };
}

wxString FromPascal(const unsigned char* p) { return StoredToEditorText(reinterpret_cast<const char*>(p + 1), p[0]); }

// A control made for a message, shown between its text and its button.
using MessageExtra = std::function<wxWindow*(wxDialog*)>;

// A message with one OK button, which Return and Escape press.
void ShowMessage(wxWindow * parent, const wxString& title, const wxString& text, const MessageExtra& extra = {}) {
  wxDialog dialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(&dialog, wxID_ANY, text), 1, wxGROW | wxALL, 10);
  if (extra) top->Add(extra(&dialog), 0, wxGROW | wxLEFT | wxRIGHT, 10);
  auto* ok = new wxButton(&dialog, wxID_OK, "OK");
  top->Add(ok, 0, wxALIGN_RIGHT | wxALL, 10);
  ok->SetDefault();
  ok->SetFocus();
  dialog.SetSizerAndFit(top);
  dialog.Centre(wxBOTH);
  dialog.ShowModal();
}

}  // namespace

MyExecuteErrorDialog::MyExecuteErrorDialog(wxWindow* parent, const wxString& lineText, const wxString& errorText,
                                           const wxString& before, const wxString& middle, const wxString& after)
    : wxDialog(parent, wxID_ANY, "Modal dialog", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
  item0 = new wxBoxSizer(wxVERTICAL);
  // Horizontal rows: their items centre vertically; the rows grow to the dialog's width.
  const int rowFlags = wxGROW | wxALL;

  auto* row1 = new wxBoxSizer(wxHORIZONTAL);
  wxStaticText* line = Label(this, kErrorLineText, lineText);
  line->SetMinSize(wxSize(std::max(kLineTextWidth, line->GetBestSize().x), -1));
  row1->Add(line, 1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
  const wxString wrapped = WrapToWidth(errorText, kErrorTextWidth, WidthIn(this, GetFont()));
  wxStaticText* error = Label(this, kErrorText, wrapped);
  error->SetMinSize(wxSize(std::max(kErrorTextWidth, error->GetBestSize().x), -1));
  row1->Add(error, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
  item0->Add(row1, 1, rowFlags, kBorder);

  // Read as one line, the offending part in bold: the part of the line around it
  // that the width allows.
  const wxFont plain = PieceFont(12, wxFONTWEIGHT_NORMAL);
  const wxFont bold = PieceFont(13, wxFONTWEIGHT_BOLD);
  const ErrorLinePieces shown =
      FitErrorLine({before, middle, after}, kLineWindowWidth, WidthIn(this, plain), WidthIn(this, bold));
  auto* row2 = new wxBoxSizer(wxHORIZONTAL);
  row2->Add(Label(this, kErrorBefore, shown.before, plain), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP | wxBOTTOM,
            kBorder);
  row2->Add(Label(this, kErrorMiddle, shown.middle, bold), 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, kBorder);
  row2->Add(Label(this, kErrorAfter, shown.after, plain), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxTOP | wxBOTTOM,
            kBorder);
  item0->Add(row2, 0, rowFlags, kBorder);

  auto* row3 = new wxBoxSizer(wxHORIZONTAL);
  row3->Add(new wxButton(this, kErrorExplain, "Explain"), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
  row3->Add(20, 20, 1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
  auto* ok = new wxButton(this, kErrorOK, "OK");
  row3->Add(ok, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
  item0->Add(row3, 1, rowFlags, kBorder);
  ok->SetDefault();
  ok->SetFocus();

  // Escape answers as OK does, and so does Return unless Explain has the focus.
  // (Naming OK the escape or affirmative button would make the toolkit press it from
  // OK's own Close, which then never ends the dialog.)
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const bool enter = key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
    const wxWindow* focus = FindFocus();
    if (event.GetModifiers() != wxMOD_NONE || !(key == WXK_ESCAPE || enter) ||
        (enter && focus != nullptr && focus->GetId() == kErrorExplain)) {
      event.Skip();
      return;
    }
    wxCommandEvent ok(wxEVT_BUTTON, kErrorOK);
    OnButtonOK(ok);
  });
  SetSizer(item0);
  item0->Fit(this);
  item0->SetSizeHints(this);
  Centre(wxBOTH);
  line_txt = static_cast<wxStaticText*>(FindWindow(kErrorLineText));
  error_txt = static_cast<wxStaticText*>(FindWindow(kErrorText));
  exp1_txt = static_cast<wxStaticText*>(FindWindow(kErrorBefore));
  exp2_txt = static_cast<wxStaticText*>(FindWindow(kErrorMiddle));
  exp3_txt = static_cast<wxStaticText*>(FindWindow(kErrorAfter));
}

void MyExecuteErrorDialog::OnButtonExplain(wxCommandEvent&) {
  const std::string unopened = ShowHTMLErrorPage(error_num);
  Close(true);
  ShowUnopenedPage(GetParent(), unopened);
}

void MyExecuteErrorDialog::OnButtonOK(wxCommandEvent&) { Close(true); }

void wxDisplayLastError(PluginDataRec* theData, const char* title) {
  Plugin().beep(1);
  if (Plugin().hostIsRenderer() || theData == nullptr) return;
  const ExpressionErrorRec& e = theData->lastCalculatorError;
  wxGadgetPointersRec* g = theData->wxGadgets;
  wxStyledTextCtrl* editor = g ? g->text_expression : nullptr;
  if (editor != nullptr) {
    const int32_t start = StoredOffsetToEditorPos(editor, int32_t(e.textStartOfs));
    const int32_t end = StoredOffsetToEditorPos(editor, int32_t(e.textEndOfs));
    editor->SetSelection(start, end);
  }

  wxString fullTitle(title);
  if (e.frame != -1) fullTitle << " at Frame " << (e.frame - 1);
  const wxString line = ErrorLineLabel(e, editor != nullptr ? editor->GetText() : wxString());
  const wxString errorText = "Error: " + StoredToEditorText(e.explanationString, strnlen(e.explanationString, 255));

  wxWindow* parent = g ? g->window : nullptr;
  // The dialog is closed when ShowModal returns; the stack keeps it no longer.
  MyExecuteErrorDialog dialog(parent, line, errorText, FromPascal(e.textExpressionBefore),
                              FromPascal(e.textExpressionMiddle), FromPascal(e.textExpressionAfter));
  dialog.SetTitle(fullTitle);
  dialog.error_num = e.ID;
  dialog.ShowModal();

  ClearExpressionError(theData);
  if (g != nullptr && g->tabswitch != nullptr) g->tabswitch->SetFocus();
}

wxTextCtrl* wxDisplayFile(wxWindow* parent, const char* path) {
  const std::string fullPath = path ? path : "";
  const size_t slash = fullPath.find_last_of("/\\");
  const std::string title = slash == std::string::npos ? fullPath : fullPath.substr(slash + 1);

  // Only a regular file is shown: a pipe named like the log would hold the window
  // until another program wrote to it, and a device would never end.
  std::FILE* file = platform::IsNoRegularFile(fullPath) ? nullptr : std::fopen(fullPath.c_str(), "rb");
  if (file == nullptr) {
    PluginDebugLine("wxDisplayFile: file not found:");
    PluginDebugLine("%s", fullPath.c_str());
    return nullptr;
  }
  std::string text;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
  std::fclose(file);
  if (text.size() < 3) {
    PluginDebugLine("wxDisplayFile: file too small to display");
    return nullptr;
  }

  auto* frame = new wxFrame(parent, wxID_ANY, StoredToEditorText(title.data(), title.size()), wxPoint(20, 20),
                            wxSize(800, 300), wxDEFAULT_FRAME_STYLE);
  MyDialogTextbrowser(frame, false, true);
  frame->SetSize(800, 300);
  frame->Show(true);
  auto* viewer = dynamic_cast<wxTextCtrl*>(frame->FindWindow(kvid::kTextViewer));
  if (viewer == nullptr) {
    PluginDebugLine("wxDisplayFile: could not find textcontrol");
    frame->Close(true);
    return nullptr;
  }
  // The compiler marks a place with a caret under the line above: only a font whose
  // characters are all as wide keeps the two in step.
  viewer->SetFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE));
  viewer->SetValue(StoredToEditorText(text.data(), text.size()));
  viewer->DiscardEdits();
  return viewer;
}

void ShowUnopenedPage(wxWindow* parent, const std::string& pathOrLink) {
  if (pathOrLink.empty() || Plugin().hostIsRenderer()) return;
  // Selectable, so that it can be copied into a browser or a mail program.
  ShowMessage(parent, "No Program Opens the Page", "No program could be started to open this page; open it yourself:",
              [&pathOrLink](wxDialog* dialog) -> wxWindow* {
                return new wxTextCtrl(dialog, wxID_ANY, wxString::FromUTF8(pathOrLink.c_str()), wxDefaultPosition,
                                      wxSize(460, -1), wxTE_READONLY);
              });
}

void ShowRefusal(wxWindow* parent, const wxString& title, const wxString& text) {
  Plugin().beep(1);
  if (Plugin().hostIsRenderer()) return;
  ShowMessage(parent, title, text);
}

void ShowFileError(wxWindow* parent, const wxString& text) { ShowRefusal(parent, "File Error", text); }
