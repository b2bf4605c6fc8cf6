// Custom channels: the list and its Add and Remove buttons.
#include "editor/frame_channels.h"

#include <string>

#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/listbox.h>

#include "editor/add_socket_dialog.h"
#include "editor/control_ids.h"
#include "editor/custom_channel_commands.h"
#include "editor/frame_lists.h"
#include "editor/gadget_pointers.h"
#include "editor/my_frame.h"
#include "editor/text_codec.h"
#include "editor/plugin_table.h"

void wxFillSocketList(PluginInfoRec* permanentInfo) {
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  // Nothing is done before the frame's controls exist.
  if (g == nullptr || g->listbox_sockets == nullptr) return;
  wxArrayString rows;
  for (const std::string& row : SocketRows(permanentInfo)) rows.Add(StoredToEditorText(row.data(), row.size()));
  g->listbox_sockets->Set(rows);
}

void MyFrame::OnAddSocket(wxCommandEvent&) {
  const std::string proposed = ProposedCustomChannelName(permanentInfo);
  std::string name;
  int32_t row = 0;
  {
    KVDialog_addsocket dialog(this, StoredToEditorText(proposed.data(), proposed.size()), 0);
    if (dialog.ShowModal() != kvid::kOK) return;
    name = EditorToStoredText(dialog.socketname);
    row = dialog.sockettype;
  }
  bool sourceAdded = false;
  const AddCustomChannelResult result = AddCustomChannel(permanentInfo, name, row, &sourceAdded);
  // On any result but Added the lists are left as they are.
  if (result != AddCustomChannelResult::Added) return;
  // The source list is refilled only when a source was added too.
  if (sourceAdded) wxFillEditSourceList(permanentInfo);
  wxFillSocketList(permanentInfo);
}

void MyFrame::OnRemoveSocket(wxCommandEvent&) {
  wxListBox* list = Gadgets(permanentInfo)->listbox_sockets;
  // Going from the last row to the first, a removal cannot shift a selected row not yet visited.
  for (int row = int(list->GetCount()) - 1; row >= 0; --row) {
    if (!list->IsSelected(row)) continue;
    // A refused removal sets the status line and the loop goes on.
    if (!RemoveCustomChannelRow(permanentInfo, row)) SetStatusText(kOnlyLastSocketText, 0);
  }
  // Rebuilt from the stored channels, so the rows match what stayed.
  wxFillSocketList(permanentInfo);
}
