// The editor window: one frame per opening of the editor, built by its constructor,
// with every handler a method bound by the one static event table. The handlers live
// in files by concern (frame_*.cpp).
#pragma once

#include <map>

#include <wx/frame.h>
#include <wx/string.h>

#include "records/host_records.h"

class wxApp;
class wxActivateEvent;
class wxCommandEvent;
class wxFindDialogEvent;
class wxFocusEvent;
class wxKeyEvent;
class wxListEvent;
class wxMenuEvent;
class wxNotebookEvent;
class wxStyledTextCtrl;
class wxStyledTextEvent;
class wxTextCtrl;
class wxUpdateUIEvent;
struct wxGadgetPointersRec;

// The permanent record copy of the instance being edited; set by the interface
// command before the application starts, read by the frame's constructor.
extern PluginInfoRec* wxPermanentInfo;

class MyFrame : public wxFrame {
 public:
  MyFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
          long style = wxDEFAULT_FRAME_STYLE);
  ~MyFrame() override;

  wxApp* application = nullptr;
  PluginInfoRec* permanentInfo = nullptr;
  std::map<long, wxString> function_menu;

  // Functions menu (frame_functions.cpp)
  void InitFunctionMenu();
  void OnFunctionsMenuSelect(wxCommandEvent& event);
  void OnUpdateFunctionsMenuSelect(wxUpdateUIEvent& event);

  // Ending the editor (frame_close.cpp)
  void OnOK(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);

  // Help (frame_help.cpp)
  void OnAbout(wxCommandEvent& event);
  void OnMenuBugreport(wxCommandEvent& event);
  void OnHomepage(wxCommandEvent& event);

  // Expression files and the external editor (frame_files.cpp)
  void OnFileOpen(wxCommandEvent& event);
  void OnFileInsert(wxCommandEvent& event);
  void OnFileRevert(wxCommandEvent& event);
  void OnFileSave(wxCommandEvent& event);
  void OnFileSaveAs(wxCommandEvent& event);
  void OnUpdateFileRevert(wxUpdateUIEvent& event);
  void OnActivate(wxActivateEvent& event);
  void OnLaunchEditor(wxCommandEvent& event);
  void OnBrowseEditor(wxCommandEvent& event);

  // Runs, syntax check and compile (frame_runs.cpp)
  void OnFileCompile(wxCommandEvent& event);
  void OnFileCompileAs(wxCommandEvent& event);
  void OnUpdateFileCompile(wxUpdateUIEvent& event);
  void OnUpdateFileCompileAs(wxUpdateUIEvent& event);
  void OnMenuOpenCompileHint(wxMenuEvent& event);
  void OnExecute(wxCommandEvent& event);
  void OnVerify(wxCommandEvent& event);

  // Edit menu, find and replace, the text editor (frame_edit.cpp)
  void OnUndo(wxCommandEvent& event);
  void OnRedo(wxCommandEvent& event);
  void OnCut(wxCommandEvent& event);
  void OnCopy(wxCommandEvent& event);
  void OnPaste(wxCommandEvent& event);
  void OnSelectAll(wxCommandEvent& event);
  void OnUpdateUndo(wxUpdateUIEvent& event);
  void OnUpdateRedo(wxUpdateUIEvent& event);
  void OnUpdateCut(wxUpdateUIEvent& event);
  void OnUpdateCopy(wxUpdateUIEvent& event);
  void OnUpdatePaste(wxUpdateUIEvent& event);
  void OnUpdateSelectAll(wxUpdateUIEvent& event);
  void OnUpdateBetaMenus(wxUpdateUIEvent& event);
  void OnFind(wxCommandEvent& event);
  void OnUpdateFind(wxUpdateUIEvent& event);
  void OnTextFind(wxFindDialogEvent& event);
  void OnTextFindNext(wxFindDialogEvent& event);
  void OnTextFindReplace(wxFindDialogEvent& event);
  void OnTextFindReplaceAll(wxFindDialogEvent& event);
  void OnTextFindClose(wxFindDialogEvent& event);
  void OnFocus(wxFocusEvent& event);
  void OnTextChanged(wxCommandEvent& event);
  void OnTextChanged(wxStyledTextEvent& event);
  void OnTextDClicked(wxStyledTextEvent& event);
  void OnNotebookChange(wxNotebookEvent& event);
  void OnTextSizeChange(wxCommandEvent& event);
  void OnTextFontChange(wxCommandEvent& event);
  wxTextCtrl* GetFocusedText();
  wxStyledTextCtrl* GetFocusedStyledText();

  // Active channel list, object and channel lists (frame_lists.cpp)
  void OnActionKey(wxListEvent& event);
  void OnActionKey(wxKeyEvent& event);
  void OnSourcesDoubleClick(wxCommandEvent& event);
  void OnFilterSources(wxCommandEvent& event);
  void OnAnimatableOnly(wxCommandEvent& event);
  void OnObjectList(wxCommandEvent& event);
  void OnFilterObjects(wxCommandEvent& event);
  void OnFilterChannels(wxCommandEvent& event);
  void OnAddSource(wxCommandEvent& event);

  // Custom channels (frame_channels.cpp)
  void OnAddSocket(wxCommandEvent& event);
  void OnRemoveSocket(wxCommandEvent& event);

  // Controls that write the control data (frame_controls.cpp)
  void OnEndFrame(wxCommandEvent& event);
  void OnUpdateRadiobutton(wxCommandEvent& event);
  void OnLazyObjectCache(wxCommandEvent& event);
  void OnStrictSyntax(wxCommandEvent& event);
  // Refuses, with a message, a number field that holds no number in its range (the
  // field gets its last accepted text back) and an expression with characters the
  // stored text cannot hold; true when everything can be stored as shown.
  bool InputCanBeStored();
  bool NumbersCanBeStored();
  bool TextCanBeStored();
  void RememberAcceptedFields();

 private:
  void SetUpTextEditor();
  void LoadControls(int32_t timingTotal);
  void ShowSearchResult(const wxString& notFound);
  void ShowCompilerModeHint(int menuId, bool needed);
  void OnMenuCloseCompileHint(wxMenuEvent& event);
  void PutCompilerModeHintAway();

  bool searchMessageShown = false;  // the status line tells of a failed search
  wxString statusBeforeSearch;      // and shows this again once a search finds
  bool compilerHintShown = false;   // the status line holds the Compiler Mode hint
  wxString statusBeforeHint;        // and shows this again once the menu closes
  std::map<int, wxString> acceptedFieldText;  // number fields by id

  wxDECLARE_EVENT_TABLE();
};

// The editor record of the instance being edited (through its permanent copy).
wxGadgetPointersRec* Gadgets(PluginInfoRec* permanentInfo);
