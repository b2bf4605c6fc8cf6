// OK and Cancel: both remember the window's geometry and close the editor; OK first
// stores every control into the control data, Cancel only the editor's selection.
#include "core/control_data/plugin_data.h"
#include "editor/plugin_table.h"
#include "editor/escape_key.h"
#include "editor/frame_controls.h"
#include "editor/my_frame.h"

namespace {

void CloseEditor(MyFrame* frame) {
  auto* data = static_cast<PluginDataRec*>(frame->permanentInfo->thePluginData);
  const wxPoint position = frame->GetPosition();
  const wxSize size = frame->GetSize();
  Plugin().setWindowPlacement(data, position.x, position.y, size.x, size.y);
  Plugin().setEditorOpen(data, false);
  frame->Close(true);
}

}  // namespace

void MyFrame::OnOK(wxCommandEvent& event) {
  // A refusal keeps the window open with what can be stored shown.
  if (!InputCanBeStored()) return;
  wxCopyInterfaceToControl(permanentInfo);
  CloseEditor(this);
}

void MyFrame::OnCancel(wxCommandEvent& event) {
  if (EscapeClosesSomethingElse(this, event)) {
    event.Skip();  // unhandled, the key goes on to the menu, which closes
    return;
  }
  wxCopyInterfaceToControl_always(permanentInfo);
  CloseEditor(this);
}
