// Controls that write the control data, and the transfer of all controls.
#include "editor/frame_controls.h"

#include <optional>
#include <string>
#include <utility>

#include <wx/checkbox.h>
#include <wx/event.h>
#include <wx/radiobut.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include "core/control_data/control_data_options.h"
#include "core/control_data/plugin_data.h"
#include "editor/control_transfer.h"
#include "editor/error_display.h"
#include "editor/gadget_pointers.h"
#include "editor/my_frame.h"
#include "editor/text_codec.h"
#include "records/control_data.h"
#include "editor/plugin_table.h"

namespace {

// The hidden member of the update mode radio group that stands for "no mode chosen".
constexpr const char* kNoModeRadioName = "kv_no_update_mode";

ControlDataRec* Control(PluginInfoRec* info) { return static_cast<ControlDataRec*>(info->theControlData); }

// Missing controls read as empty text or unchecked, so a layout without one still transfers.
std::string FieldText(wxTextCtrl* field) { return field != nullptr ? EditorToStoredText(field->GetValue()) : ""; }
bool Checked(wxCheckBox* box) { return box != nullptr && box->GetValue(); }
bool Checked(wxRadioButton* radio) { return radio != nullptr && radio->GetValue(); }

// Created right after the group's last visible radio, as the toolkit joins a radio
// without a group flag to the group of the last radio created on the same parent.
wxRadioButton* NoModeRadio(wxGadgetPointersRec* g) {
  // The hidden radio shares the timed radio's parent and is looked up by name first, so it is
  // created at most once per parent.
  wxWindow* parent = g->radio_timed_update->GetParent();
  if (wxWindow* found = wxWindow::FindWindowByName(kNoModeRadioName, parent))
    return dynamic_cast<wxRadioButton*>(found);
  auto* radio = new wxRadioButton(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, kNoModeRadioName);
  // Hidden, it can be checked without the user seeing a fourth choice.
  radio->Hide();
  return radio;
}

}  // namespace

void wxShowUpdateMode(wxGadgetPointersRec* g, uint8_t autoUpdate) {
  if (g == nullptr || g->radio_no_update == nullptr) return;
  // Only the low two bits count: autoUpdate 7 has low bits 3, so the hidden radio is checked and
  // all three visible ones read off.
  switch (autoUpdate & 3) {
    case 0: g->radio_no_update->SetValue(true); break;
    case 1: g->radio_regular_update->SetValue(true); break;
    case 2: g->radio_timed_update->SetValue(true); break;
    default: NoModeRadio(g)->SetValue(true); break;
  }
}

// Cancel's transfer keeps only the selection, turned into stored offsets; without an editor there
// is nothing to keep and success is reported.
bool wxCopyInterfaceToControl_always(PluginInfoRec* permanentInfo) {
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  if (g == nullptr || g->text_expression == nullptr) return true;
  wxStyledTextCtrl* text = g->text_expression;
  return StoreEditorSelection(permanentInfo, EditorPosToStoredOffset(text, text->GetSelectionStart()),
                              EditorPosToStoredOffset(text, text->GetSelectionEnd()));
}

// OK's transfer reads every control into one state and stores it with TransferControlState; false
// comes back when there is no editor or the transfer fails.
bool wxCopyInterfaceToControl(PluginInfoRec* permanentInfo) {
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  if (g == nullptr || g->text_expression == nullptr) return false;
  wxStyledTextCtrl* text = g->text_expression;
  EditorControlState s;
  s.selectionStart = EditorPosToStoredOffset(text, text->GetSelectionStart());
  s.selectionEnd = EditorPosToStoredOffset(text, text->GetSelectionEnd());
  s.startFrame = FieldText(g->text_startframe);
  s.endFrameChecked = Checked(g->checkbox_endframe);
  s.endFrame = FieldText(g->text_endframe);
  s.nthFrame = FieldText(g->text_nth_frame);
  s.setKeyframes = Checked(g->checkbox_set_keyframes);
  s.updatePeriod = FieldText(g->text_update_time);
  s.noUpdate = Checked(g->radio_no_update);
  s.lazyUpdate = Checked(g->radio_regular_update);
  s.periodicUpdate = Checked(g->radio_timed_update);
  s.updateAllFrames = Checked(g->checkbox_update_all_frames);
  s.strictSyntax = Checked(g->checkbox_strict_syntax);
  s.text = EditorToStoredText(text->GetText());

  // When the transfer gives back stored text, the editor shows that text, so what is seen matches
  // what was kept.
  std::optional<std::string> stored;
  const bool ok = TransferControlState(permanentInfo, s, &stored);
  if (stored) {
    g = Gadgets(permanentInfo);
    g->text_expression->SetText(StoredToEditorText(stored->data(), stored->size()));
  }
  return ok;
}

// UpdateControlsFor decides from the three radios; an empty answer leaves the controls as they
// are, otherwise the period field and the all-frames box follow it.
void wxUpdateUpdateControls(PluginDataRec* theData) {
  wxGadgetPointersRec* g = theData != nullptr ? theData->wxGadgets : nullptr;
  if (g == nullptr || g->text_update_time == nullptr) return;
  const auto enabling = UpdateControlsFor(Checked(g->radio_no_update), Checked(g->radio_regular_update),
                                          Checked(g->radio_timed_update));
  if (!enabling) return;
  g->text_update_time->SetEditable(enabling->periodEnabled);
  g->text_update_time->Enable(enabling->periodEnabled);
  g->checkbox_update_all_frames->Enable(enabling->allFramesEnabled);
}

void MyFrame::OnUpdateRadiobutton(wxCommandEvent&) {
  wxUpdateUpdateControls(static_cast<PluginDataRec*>(permanentInfo->thePluginData));
}

// Checking the box makes the end frame field editable and moves the focus into it; unchecking
// disables it, and NumbersCanBeStored then skips it.
void MyFrame::OnEndFrame(wxCommandEvent&) {
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  const bool on = Checked(g->checkbox_endframe);
  g->text_endframe->SetEditable(on);
  g->text_endframe->Enable(on);
  if (on) g->text_endframe->SetFocus();
}

// Written into the control data at once, not on OK.
void MyFrame::OnLazyObjectCache(wxCommandEvent&) {
  Plugin().setLazyObjectCache(Control(permanentInfo), Checked(Gadgets(permanentInfo)->checkbox_lazy_objectcache));
}

// The option is written at once; turning it on also puts the compiler mode hint away.
void MyFrame::OnStrictSyntax(wxCommandEvent&) {
  const bool on = Checked(Gadgets(permanentInfo)->checkbox_strict_syntax);
  Options_SetStrictSyntax(Control(permanentInfo), on);
  if (on) PutCompilerModeHintAway();
}

void MyFrame::RememberAcceptedFields() {
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  // Keyed by window id, so each field holds one accepted text.
  for (wxTextCtrl* field : {g->text_startframe, g->text_endframe, g->text_nth_frame, g->text_update_time})
    if (field != nullptr) acceptedFieldText[field->GetId()] = field->GetValue();
}

// Numbers are checked before text, and the first refusal stops the check.
bool MyFrame::InputCanBeStored() { return NumbersCanBeStored() && TextCanBeStored(); }

bool MyFrame::NumbersCanBeStored() {
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  if (g == nullptr) return true;
  // Only fields the user can type in count; a disabled one shows what is stored.
  const std::pair<wxTextCtrl*, NumberFieldRange> fields[] = {
      {g->text_startframe, kStartFrameField},
      {g->text_endframe, kEndFrameField},
      {g->text_nth_frame, kNthFrameField},
      {g->text_update_time, kUpdatePeriodField},
  };
  // Fields are checked in order; at the first refused one its last accepted text is put back, the
  // user told why, the focus moved to it and false returned.
  for (const auto& [field, range] : fields) {
    if (field == nullptr || !field->IsEnabled()) continue;
    const wxString typed = field->GetValue();
    // What the block held is left alone even where it is out of range: it is kept as
    // it is stored, and refusing it would leave the user no way out.
    if (typed == acceptedFieldText[field->GetId()]) continue;
    // A number that fits its range becomes the new accepted text, so an unchanged retry passes at
    // once.
    if (FieldNumber(EditorToStoredText(typed), range)) {
      acceptedFieldText[field->GetId()] = typed;
      continue;
    }
    const wxString kept = acceptedFieldText[field->GetId()];
    field->ChangeValue(kept);
    ShowRefusal(this, "Not a Valid Number",
                wxString::FromUTF8(RefusedNumberMessage(range, typed.utf8_string(), kept.utf8_string())));
    field->SetFocus();
    return false;
  }
  return true;
}

bool MyFrame::TextCanBeStored() {
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  if (g == nullptr || g->text_expression == nullptr) return true;
  // The stored text is 8-bit: the user removes what it cannot hold, rather than
  // finding it turned into "?" afterwards.
  wxStyledTextCtrl* text = g->text_expression;
  const wxString unstorable = UnstorableCharacters(text->GetText());
  if (unstorable.empty()) return true;
  // The first unstorable character is found and selected; PositionAfter spans its whole width in
  // the editor's UTF-8 bytes.
  const int first = text->FindText(0, text->GetLength(), wxString(unstorable[0]), 0);
  if (first >= 0) text->SetSelection(first, text->PositionAfter(first));
  wxString shown;
  // Characters are listed two spaces apart: α and β show as "α  β".
  for (wxUniChar c : unstorable) shown << (shown.empty() ? "" : "  ") << c;
  ShowRefusal(this, "Characters That Cannot Be Stored",
              "The expression holds characters that cannot be stored with it:\n\n" + shown +
                  "\n\nThey would be lost. Remove or replace them (the first one is selected), then try again.");
  text->SetFocus();
  return false;
}
