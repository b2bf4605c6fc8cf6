// The modal dialog that reports an expression error, and the plain text viewer
// for build logs.
#pragma once

#include <cstdint>
#include <string>

#include <wx/dialog.h>

class wxSizer;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

constexpr int kErrorLineText = 10048;
constexpr int kErrorText = 10049;
constexpr int kErrorBefore = 10050;
constexpr int kErrorMiddle = 10051;
constexpr int kErrorAfter = 10052;
constexpr int kErrorExplain = 10053;
constexpr int kErrorOK = 10054;

class MyExecuteErrorDialog : public wxDialog {
 public:
  MyExecuteErrorDialog(wxWindow* parent, const wxString& lineText, const wxString& errorText,
                       const wxString& before, const wxString& middle, const wxString& after);
  ~MyExecuteErrorDialog() override = default;

  void OnButtonExplain(wxCommandEvent& event);
  void OnButtonOK(wxCommandEvent& event);

  wxStaticText* line_txt = nullptr;
  wxStaticText* error_txt = nullptr;
  wxStaticText* exp1_txt = nullptr;
  wxStaticText* exp2_txt = nullptr;
  wxStaticText* exp3_txt = nullptr;
  wxSizer* item0 = nullptr;
  int32_t error_num = 0;

 private:
  wxDECLARE_EVENT_TABLE();
};

// Opens a window beside parent that shows the file's text; null (and a diagnostic
// line) when the file cannot be shown.
wxTextCtrl* wxDisplayFile(wxWindow* parent, const char* path);

// A file the user asked for could not be written or read: a modal message titled
// "File Error" with an OK button (id wxID_OK).
void ShowFileError(wxWindow* parent, const wxString& text);

// Refuses what the user asked for, saying why: a modal message with an OK button
// (id wxID_OK, the default button).
void ShowRefusal(wxWindow* parent, const wxString& title, const wxString& text);

// Tells where a page or link is that no program could be started for (nothing for
// an empty one), in a modal dialog with the text ready to copy.
void ShowUnopenedPage(wxWindow* parent, const std::string& pathOrLink);
