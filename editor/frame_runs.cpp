// Update Project, Check Syntax and the Compile commands.
#include "editor/frame_runs.h"

#include <wx/busyinfo.h>
#include <wx/event.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdio>
#include <memory>

#include "core/control_data/control_data_options.h"
#include "core/control_data/plugin_data.h"
#include "editor/control_ids.h"
#include "editor/error_display.h"
#include "editor/frame_controls.h"
#include "editor/frame_edit.h"
#include "editor/frame_lists.h"
#include "editor/gadget_pointers.h"
#include "editor/my_frame.h"
#include "editor/run_keys.h"
#include "records/control_data.h"
#include "editor/plugin_table.h"

#if __has_include("core/compile/translator.h")
#define KV_HAVE_TRANSLATOR 1
#endif

namespace {

constexpr int32_t kErrorNotLinked = 34;

PluginDataRec* DataOf(PluginInfoRec* info) { return static_cast<PluginDataRec*>(info->thePluginData); }
ControlDataRec* ControlOf(PluginInfoRec* info) { return static_cast<ControlDataRec*>(info->theControlData); }

void EnableEditor(PluginInfoRec* info, bool enable) {
  wxGadgetPointersRec* g = Gadgets(info);
  if (g != nullptr && g->text_expression != nullptr) g->text_expression->Enable(enable);
}

void FocusEditor(PluginInfoRec* info) {
  wxGadgetPointersRec* g = Gadgets(info);
  if (g != nullptr && g->text_expression != nullptr) g->text_expression->SetFocus();
}

// While a run goes over the scene's frames, the status line says so; it goes back when
// the run ends, however it ends. (A busy cursor would let the toolkit handle pending
// events in the middle of the run.)
class RunCue {
 public:
  RunCue(PluginInfoRec* info, int32_t frames) {
    wxGadgetPointersRec* g = Gadgets(info);
    frame_ = g != nullptr ? g->window : nullptr;
    if (frame_ == nullptr || frame_->GetStatusBar() == nullptr) return;
    before_ = frame_->GetStatusBar()->GetStatusText(0);
    // Frames are counted from 0 here as in the Preferences and the error titles.
    frame_->SetStatusText(wxString::Format("Updating the project: frames 0 to %d ...", int(frames) - 1), 0);
    frame_->GetStatusBar()->Update();
  }
  ~RunCue() {
    if (frame_ != nullptr && frame_->GetStatusBar() != nullptr) frame_->SetStatusText(before_, 0);
  }
  RunCue(const RunCue&) = delete;
  RunCue& operator=(const RunCue&) = delete;

 private:
  wxFrame* frame_ = nullptr;
  wxString before_;
};

// Why the Compile items are greyed while the compiler package is there.
constexpr const char kCompilerModeHint[] = "Compile and Compile As need Compiler Mode, on the Editor page";

// After a run: the host back at its own time, the status and the active channels shown.
void AfterRun(PluginInfoRec* info, int32_t result, const char* title) {
  Plugin().syncProjectCurrent(info);
  executeButtonStatus(info);
  EnableEditor(info, true);
  wxFillEditSourceList(info);
  if (result != 0) {
    wxDisplayLastError(DataOf(info), title);
  } else {
    Plugin().sendModelReset(info);
  }
}

// Check Syntax: the first frame of the stored range, with nothing written to the scene.
void VerifyExpression(PluginInfoRec* info) {
  Options_SetCompile(ControlOf(info), false);
  Plugin().unloadExpressionLibrary(DataOf(info));
  wxCopyInterfaceToControl(info);
  Plugin().setWriteProtect(DataOf(info), true);
  Plugin().setExecutePressed(DataOf(info), true);
  // The stored start frame counts from 0, the driver's frames from 1.
  auto pass = [info] {
    const int32_t frame = int32_t(ControlOf(info)->startFrame) + 1;
    return Plugin().generate(info, frame, frame, true);
  };
  ForgetEarlierEscape();
  const int32_t result = RunWhileLinking(info, pass, [info] { wxCopyInterfaceToControl(info); });
  DropEscapeTypedDuringRun();
  PluginDataRec* data = DataOf(info);
  Plugin().setWriteProtect(data, false);
  Plugin().setExecutePressed(data, false);
  Plugin().setAddChannelsWhileExecute(data, false);
  AfterRun(info, result, "Execute Error");
  FocusEditor(info);
}

// Lets the windows draw what changed while no input is handled: the build that
// follows keeps the toolkit from drawing until it ends.
void DrawPendingNow() {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  if (loop == nullptr) return;
  for (int pass = 0; pass < 3; ++pass) loop->YieldFor(wxEVT_CATEGORY_UI);
}

// Compile As asks for the file before the build starts, so that the window shows
// again, whole, under the build's message; false when the user cancelled.
bool ChooseCompiledFile(PluginInfoRec* info) {
  PluginDataRec* data = DataOf(info);
  if (data->lastCompiledFileRef != nullptr) Plugin().destroyFileRef(data->lastCompiledFileRef);
  EI_FileRef ref = Plugin().askUserForNewFile("Save C++ Code As");
  if (ref != nullptr && Plugin().getFileNameSize(ref) > 0) {
    Plugin().setCompiledFileRef(data, ref);
    return true;
  }
  if (ref != nullptr) Plugin().destroyFileRef(ref);
  Plugin().setCompiledFileRef(data, nullptr);
  return false;
}

// The compile of the File menu. Only a translation that leaves a path shows its log.
void CompileExpression(MyFrame* frame, PluginInfoRec* info, bool saveAs) {
  if (Options_GetExpressionStatus(ControlOf(info)) != kExpressionClean) {
    VerifyExpression(info);
    if (Options_GetExpressionStatus(ControlOf(info)) != kExpressionClean) return;
  }
#ifdef KV_HAVE_TRANSLATOR
  if (saveAs) {
    if (!ChooseCompiledFile(info)) return;
    frame->Refresh();
    DrawPendingNow();
  }
  bool translated;
  wxWindow* log = nullptr;
  {
    // Compile As keeps the message up while the log and the error are shown.
    auto disabler = std::make_unique<wxWindowDisabler>();
    auto busy = std::make_unique<wxBusyInfo>("Please wait, compiling ...");
    DrawPendingNow();
    wxCopyInterfaceToControl(info);
    translated = Plugin().translateToCpp(info, false);
    if (!saveAs) {
      busy.reset();
      disabler.reset();
    }
    PluginDataRec* data = DataOf(info);
    if (!translated && data->compiled_DLL_path[0] != '\0') {
      char path[2100];
      std::snprintf(path, sizeof path, "%s.bundle/compiler_output.txt", data->compiled_DLL_path);
      wxTextCtrl* shown = wxDisplayFile(frame, path);
      if (shown == nullptr && !saveAs) {
        std::snprintf(path, sizeof path, "%s.bundle/linker_output.txt", data->compiled_DLL_path);
        shown = wxDisplayFile(frame, path);
      }
      if (shown != nullptr) log = wxGetTopLevelParent(shown);
      std::snprintf(data->lastCalculatorError.explanationString,
                    sizeof data->lastCalculatorError.explanationString, "%s", "(see compiler_output.txt)");
      wxDisplayLastError(data, "Compile Error");
    }
  }
  executeButtonStatus(info);
  frame->Hide();
  frame->Show();
  // Shown again, the editor would cover the log the user is to read next.
  if (log != nullptr) log->Raise();
#else
  // This build has no translator: say so instead of pretending to compile.
  PluginDataRec* data = DataOf(info);
  ClearExpressionError(data);
  std::snprintf(data->lastCalculatorError.explanationString, sizeof data->lastCalculatorError.explanationString,
                "%s", "compiler not available in this build");
  wxDisplayLastError(data, "Compile Error");
  executeButtonStatus(info);
#endif
}

}  // namespace

int32_t RunWhileLinking(PluginInfoRec* info, const std::function<int32_t()>& pass,
                        const std::function<void()>& beforeRepeat) {
  uint16_t linked = DataOf(info)->_countsources;
  int32_t result = pass();
  for (int32_t runs = 1; result != 0 && DataOf(info)->lastCalculatorError.ID == kErrorNotLinked; ++runs) {
    const uint16_t now = DataOf(info)->_countsources;
    if (now == linked || runs >= kMaxLinkingRuns) break;
    linked = now;
    beforeRepeat();
    result = pass();
  }
  return result;
}

void wxExecuteExpression(PluginInfoRec* info, bool link) {
  wxCopyInterfaceToControl(info);
  if (link) {
    ControlDataRec* control = ControlOf(info);
    PluginDataRec* data = DataOf(info);
    if (!Plugin().autolink(info, &control, &data)) {
      Options_SetExpressionStatus(ControlOf(info), kExpressionFailed);
      executeButtonStatus(info);
      return;
    }
  }
  wxCopyInterfaceToControl(info);
  const int32_t total = Plugin().refreshTiming(info);
  EnableEditor(info, false);
  Plugin().setExecutePressed(DataOf(info), true);
  Plugin().setAddChannelsWhileExecute(DataOf(info), link);
  ForgetEarlierEscape();
  int32_t result;
  {
    const RunCue cue(info, total);
    result = RunWhileLinking(
        info, [info, total] { return Plugin().generate(info, 1, total, true); },
        [info] { wxCopyInterfaceToControl(info); });
  }
  DropEscapeTypedDuringRun();
  Plugin().setExecutePressed(DataOf(info), false);
  Plugin().setAddChannelsWhileExecute(DataOf(info), false);
  AfterRun(info, result, "Execute Error");
}

void MyFrame::OnExecute(wxCommandEvent&) {
  if (!InputCanBeStored()) return;
  wxExecuteExpression(permanentInfo, Plugin().altDown());
  FocusEditor(permanentInfo);
}

void MyFrame::OnVerify(wxCommandEvent&) {
  if (InputCanBeStored()) VerifyExpression(permanentInfo);
}

void MyFrame::OnFileCompile(wxCommandEvent&) {
  if (InputCanBeStored()) CompileExpression(this, permanentInfo, false);
}

void MyFrame::OnFileCompileAs(wxCommandEvent&) {
  if (InputCanBeStored()) CompileExpression(this, permanentInfo, true);
}

void MyFrame::OnUpdateFileCompile(wxUpdateUIEvent& event) {
  PluginDataRec* data = DataOf(permanentInfo);
  if (data->compilerDLL == nullptr) {
    event.Enable(false);
    event.SetText("no Compiler");
    return;
  }
  const bool compilerMode = Options_GetStrictSyntax(ControlOf(permanentInfo));
  if (data->compiledDLL != nullptr) {
    event.Check(true);
    event.Enable(false);
    event.SetText("Compiled");
  } else {
    event.Check(false);
    event.Enable(compilerMode);
    event.SetText("Compile\tCtrl-K");
  }
  if (!compilerMode) event.Enable(false);
  ShowCompilerModeHint(event.GetId(), !compilerMode);
}

void MyFrame::OnUpdateFileCompileAs(wxUpdateUIEvent& event) {
  PluginDataRec* data = DataOf(permanentInfo);
  if (data->compilerDLL == nullptr) {
    event.Enable(false);
    event.SetText("no Compiler");
    return;
  }
  const bool compilerMode = Options_GetStrictSyntax(ControlOf(permanentInfo));
  event.Enable(compilerMode);
  ShowCompilerModeHint(event.GetId(), !compilerMode);
}

void MyFrame::ShowCompilerModeHint(int menuId, bool needed) {
  if (wxMenuBar* bar = GetMenuBar()) {
    const wxString hint = needed ? wxString(kCompilerModeHint) : wxString();
    if (bar->GetHelpString(menuId) != hint) bar->SetHelpString(menuId, hint);
  }
}

void MyFrame::OnMenuOpenCompileHint(wxMenuEvent& event) {
  event.Skip();
  wxMenu* menu = event.GetMenu();
  if (menu == nullptr || menu->FindItem(kvid::kMenuCompile) == nullptr) return;
  PluginDataRec* data = DataOf(permanentInfo);
  if (data->compilerDLL == nullptr || Options_GetStrictSyntax(ControlOf(permanentInfo))) return;
  // Once the frame has put its own help away for the open menu: a greyed item shows
  // no help of its own when the pointer is on it.
  CallAfter([this] {
    wxStatusBar* bar = GetStatusBar();
    if (bar == nullptr) return;
    if (!compilerHintShown) statusBeforeHint = bar->GetStatusText(0);
    compilerHintShown = true;
    SetStatusText(kCompilerModeHint, 0);
  });
}

// The hint is true only while the menu is open: what the status line said before
// (a notice among it) comes back once it closes, after the frame's own help is gone.
void MyFrame::OnMenuCloseCompileHint(wxMenuEvent& event) {
  event.Skip();
  CallAfter([this] { PutCompilerModeHintAway(); });
}

void MyFrame::PutCompilerModeHintAway() {
  if (!compilerHintShown) return;
  compilerHintShown = false;
  // The frame may have cleared the line with its own help; a message written since
  // the menu opened stays.
  wxStatusBar* bar = GetStatusBar();
  if (bar == nullptr) return;
  const wxString now = bar->GetStatusText(0);
  if (now == kCompilerModeHint || now.empty()) SetStatusText(statusBeforeHint, 0);
}
