// The active channel list and the object and channel lists.
#include "editor/frame_lists.h"

#include <algorithm>
#include <string>
#include <vector>

#include <wx/arrstr.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/event.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include "records/cached_object.h"
#include "records/control_data.h"
#include "core/control_data/control_data_options.h"
#include "core/control_data/plugin_data.h"
#include "editor/channel_cache.h"
#include "editor/frame_edit.h"
#include "editor/frame_runs.h"
#include "editor/channel_marks.h"
#include "editor/gadget_pointers.h"
#include "editor/my_frame.h"
#include "editor/object_filter.h"
#include "editor/source_list.h"
#include "editor/text_codec.h"
#include "editor/plugin_table.h"

namespace {

PluginDataRec* Data(PluginInfoRec* info) { return static_cast<PluginDataRec*>(info->thePluginData); }
ControlDataRec* Control(PluginInfoRec* info) { return static_cast<ControlDataRec*>(info->theControlData); }

// Each stored string is converted for display, in the same order.
wxArrayString Rows(const std::vector<std::string>& rows) {
  wxArrayString out;
  for (const std::string& row : rows) out.Add(StoredToEditorText(row.data(), row.size()));
  return out;
}

// With no selection, or when RemoveSourceAtRow refuses, nothing changes. Only a removal refills
// the list and marks the expression changed.
void RemoveSelectedSource(PluginInfoRec* permanentInfo) {
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  const int row = g->listbox_sources->GetSelection();
  if (row == wxNOT_FOUND) return;
  if (!RemoveSourceAtRow(Data(permanentInfo), row, int32_t(g->listbox_sources->GetCount()))) return;
  wxFillEditSourceList(permanentInfo);
  Options_SetExpressionStatus(Control(permanentInfo), kExpressionChanged);
  executeButtonStatus(permanentInfo);
}

// Both Delete and Backspace remove a source.
bool IsRemoveKey(int key) { return key == WXK_DELETE || key == WXK_BACK; }

}  // namespace

// Besides the rows, this sets the editor's keyword set 1 and its marked channel names from the
// source keywords, so the highlighting follows the list. With no list box, the editor is not
// updated either.
void wxFillEditSourceList(PluginInfoRec* permanentInfo) {
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  if (g == nullptr || g->listbox_sources == nullptr) return;
  g->listbox_sources->Set(Rows(SourceListRows(permanentInfo)));
  const std::string words = SourceKeywords(Data(permanentInfo));
  if (g->text_expression != nullptr) {
    const wxString names = StoredToEditorText(words.data(), words.size());
    g->text_expression->SetKeyWords(1, names);
    SetMarkedChannelNames(g->text_expression, names.utf8_string());
  }
}

// Both filters are reset before the fill, so `row` counts in the unfiltered list. A row out of
// range leaves nothing selected.
void wxShowSourceRow(PluginInfoRec* permanentInfo, int32_t row) {
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  if (g == nullptr || g->listbox_sources == nullptr) return;
  PluginDataRec* data = Data(permanentInfo);
  g->pulldown_sources_typefilter->SetSelection(SetSourceTypeFilter(data, 0));
  Plugin().setSourceNameFilter(data, nullptr);
  g->text_sources_namefilter->ChangeValue(wxEmptyString);
  wxFillEditSourceList(permanentInfo);
  if (row >= 0 && row < int32_t(g->listbox_sources->GetCount())) g->listbox_sources->SetSelection(row);
}

// DisplayedObjectRows gives -1 for no selection. With a selected row the channels are cached from
// it; otherwise the cached count is set to 0 before the channel list is refilled. Returns whether
// any object row is shown.
bool wxFillObjectList(PluginInfoRec* permanentInfo) {
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  if (g == nullptr || g->listbox_objects == nullptr) return false;
  int32_t select = -1;
  const std::vector<std::string> rows = DisplayedObjectRows(permanentInfo, &select);
  g->listbox_objects->Set(Rows(rows));
  if (select >= 0) {
    g->listbox_objects->SetSelection(select);
    wxFillChannelList(permanentInfo);
  } else {
    Plugin().setCachedChannelCount(Data(permanentInfo), 0);
    wxUpdateChannelList(Data(permanentInfo));
  }
  return !rows.empty();
}

// The cached count is set to 0 before the gadget check, so with no object list the cache stays
// empty. The first selected object starts the cache and each later one adds to it. Rows outside
// countDisplayedObjects are skipped.
void wxFillChannelList(PluginInfoRec* permanentInfo) {
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  PluginDataRec* data = Data(permanentInfo);
  Plugin().setCachedChannelCount(data, 0);
  if (g == nullptr || g->listbox_objects == nullptr) return;
  wxArrayInt selected;
  g->listbox_objects->GetSelections(selected);
  bool first = true;
  for (int row : selected) {
    data = Data(permanentInfo);
    if (row < 0 || row >= data->countDisplayedObjects) continue;
    const ObjectHandle object = data->__displayedObjects[row].object;
    if (first) CacheChannels(permanentInfo, object);
    else AddToCacheChannels(permanentInfo, object);
    first = false;
  }
  wxUpdateChannelList(Data(permanentInfo));
}

// Works from the plugin data alone and reaches the gadgets through its wxGadgets pointer.
void wxUpdateChannelList(PluginDataRec* theData) {
  wxGadgetPointersRec* g = theData->wxGadgets;
  if (g == nullptr || g->listbox_channels == nullptr) return;
  int32_t select = -1;
  g->listbox_channels->Set(Rows(ChannelListRows(theData, &select)));
  if (select >= 0) g->listbox_channels->SetSelection(select);
}

// Pulldown row 0 is stored as filter 1, so every row is stored one higher.
void MyFrame::OnFilterObjects(wxCommandEvent&) {
  Plugin().setObjectTypeFilter(Data(permanentInfo),
                               Gadgets(permanentInfo)->pulldown_objects_typefilter->GetSelection() + 1);
  wxFillObjectList(permanentInfo);
}

void MyFrame::OnObjectList(wxCommandEvent&) { wxFillChannelList(permanentInfo); }

void MyFrame::OnFilterChannels(wxCommandEvent&) {
  Plugin().setChannelTypeFilter(
      Data(permanentInfo),
      ChannelTypeFilterForRow(Gadgets(permanentInfo)->pulldown_channels_typefilter->GetSelection()));
  wxUpdateChannelList(Data(permanentInfo));
}

// The whole channel cache is rebuilt from the selected objects, not just redisplayed.
void MyFrame::OnAnimatableOnly(wxCommandEvent&) {
  Plugin().setAnimatableOnly(Data(permanentInfo),
                             Gadgets(permanentInfo)->checkbox_channels_animatable_only->GetValue());
  wxFillChannelList(permanentInfo);
}

// The channel number comes from channelIDlistP at the same row as the selected channel line. The
// object rows are sorted, so a selection of {5, 2} goes on as {2, 5}. The source list is refilled
// only when at least one source was added.
void MyFrame::OnAddSource(wxCommandEvent&) {
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  const int channelRow = g->listbox_channels->GetSelection();
  if (channelRow == wxNOT_FOUND || Data(permanentInfo)->channelIDlistP == nullptr) return;
  const int32_t channelnum = Data(permanentInfo)->channelIDlistP[channelRow].channelnum;
  wxArrayInt selected;
  g->listbox_objects->GetSelections(selected);
  std::vector<int32_t> rows(selected.begin(), selected.end());
  std::sort(rows.begin(), rows.end());
  const std::string channelText = EditorToStoredText(g->listbox_channels->GetString(channelRow));
  if (AddSelectedChannelSources(permanentInfo, rows, channelText, channelnum) > 0) wxFillEditSourceList(permanentInfo);
}

// On the first tab the double-clicked source name replaces the expression's selection. On any
// other tab a made-up text event goes to OnTextChanged.
void MyFrame::OnSourcesDoubleClick(wxCommandEvent&) {
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  if (g->tabswitch->GetSelection() == 0) {
    const int row = g->listbox_sources->GetSelection();
    if (row != wxNOT_FOUND) g->text_expression->ReplaceSelection(g->listbox_sources->GetString(row));
    g->text_expression->SetFocus();
    // The focus moves only when the toolkit gets round to it: the edit is the
    // expression's now.
    EditorTextEdited(permanentInfo, g->text_expression);
    return;
  }
  wxCommandEvent changed(wxEVT_TEXT);
  OnTextChanged(changed);
}

void MyFrame::OnFilterSources(wxCommandEvent&) {
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  const int row = g->pulldown_sources_typefilter->GetSelection();
  const int32_t shown = SetSourceTypeFilter(Data(permanentInfo), row);
  // SetSourceTypeFilter may settle on a different row than the one picked; the pulldown is set to
  // match it.
  if (shown != row) g->pulldown_sources_typefilter->SetSelection(shown);
  if (row == kSourceFilterPurgeRow) {
    // Only the channels the text names come back, through the linking of a run that
    // writes nothing into the scene.
    EmptySourceBuffer(Data(permanentInfo));
    // Write protection is switched on only for this linking run and is switched off again right
    // after it.
    Plugin().setWriteProtect(Data(permanentInfo), true);
    wxExecuteExpression(permanentInfo, true);
    Plugin().setWriteProtect(Data(permanentInfo), false);
  }
  wxFillEditSourceList(permanentInfo);
}

// The list's own key event: Delete and Backspace remove, and any other key goes on.
void MyFrame::OnActionKey(wxListEvent& event) {
  if (IsRemoveKey(event.GetKeyCode())) RemoveSelectedSource(permanentInfo);
  else event.Skip();
}

void MyFrame::OnActionKey(wxKeyEvent& event) {
  // Only the active channel list removes with these keys; elsewhere they edit text.
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  if (IsRemoveKey(event.GetKeyCode()) && g != nullptr && event.GetEventObject() == g->listbox_sources)
    RemoveSelectedSource(permanentInfo);
  else
    event.Skip();
}

// The handler keeps the frame pointer; with no source list nothing is bound.
void wxBindEditorKeys(MyFrame* frame) {
  wxGadgetPointersRec* g = Gadgets(frame->permanentInfo);
  if (g == nullptr || g->listbox_sources == nullptr) return;
  g->listbox_sources->Bind(wxEVT_KEY_DOWN, [frame](wxKeyEvent& event) { frame->OnActionKey(event); });
}

// Does nothing when no names were dropped or there is no window. The names go in the first field
// of the status bar.
void wxShowDroppedSources(PluginInfoRec* permanentInfo) {
  const std::string dropped = TakeDroppedSourceNames();
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  if (dropped.empty() || g == nullptr || g->window == nullptr) return;
  const std::string text = "Not in the scene, removed: " + dropped;
  g->window->SetStatusText(StoredToEditorText(text.data(), text.size()), 0);
}
