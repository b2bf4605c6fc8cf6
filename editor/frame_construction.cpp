// The editor window's construction: frame, icon, status bar, title, menu bar, layout,
// the control pointer record, accelerators, colours, the Functions menu, the styled
// text editor, and finally the controls' contents from the instance's blocks and the
// preferences. The destructor tells the rest of the plug-in that the editor is closed.
#include <cinttypes>

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/icon.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include "records/control_data.h"
#include "core/control_data/control_data_options.h"
#include "core/control_data/plugin_data.h"
#include "core/strings/pstrings.h"
#include "editor/control_ids.h"
#include "editor/frame_channels.h"
#include "editor/frame_controls.h"
#include "editor/frame_edit.h"
#include "editor/frame_files.h"
#include "editor/frame_lists.h"
#include "editor/frame_runs.h"
#include "editor/gadget_pointers.h"
#include "editor/images.h"
#include "editor/layouts.h"
#include "editor/menu_bar.h"
#include "editor/escape_key.h"
#include "editor/my_frame.h"
#include "editor/sizer_items.h"
#include "editor/size_floor.h"
#include "editor/text_codec.h"
#include "editor/text_styles.h"
#include "editor/version_text.h"
#include "editor/plugin_table.h"

namespace {

// Both helpers cast the host's untyped record pointers and read through permanentInfo, so it must
// not be null here, unlike in Gadgets below.
PluginDataRec* Data(PluginInfoRec* info) { return static_cast<PluginDataRec*>(info->thePluginData); }
ControlDataRec* Control(PluginInfoRec* info) { return static_cast<ControlDataRec*>(info->theControlData); }

// Reads a length-prefixed name: byte 0 holds the count and the characters follow, so the bytes 4,
// 'C', 'u', 'b', 'e' give "Cube" after the codec.
wxString FromPString(const unsigned char* p) { return StoredToEditorText(reinterpret_cast<const char*>(p + 1), p[0]); }

// Sets a text field's content without it counting as the user's edit.
void SetFieldText(wxTextCtrl* field, const wxString& text) {
  // ChangeValue sends no text event, so EditorTextEdited is not reached and no filter or status
  // reacts; DiscardEdits then clears the modified flag.
  field->ChangeValue(text);
  field->DiscardEdits();
}

template <class T>
T* Find(wxWindow* frame, int id) {
  // wxDynamicCast gives null when no window has the id or the window is of another class, so any
  // gadget pointer may be null; the code elsewhere tests for that.
  return wxDynamicCast(frame->FindWindow(id), T);
}

// Every lookup is by id from the frame, so this must run after the controls exist; the record
// filled is the one Gadgets returns for the instance.
void FillGadgets(wxGadgetPointersRec* g, wxFrame* frame) {
  g->window = frame;
  g->tabswitch = Find<wxNotebook>(frame, kvid::kNotebook);
  g->pulldown_sources_typefilter = Find<wxChoice>(frame, kvid::kSourceTypeFilter);
  g->listbox_sources = Find<wxListBox>(frame, kvid::kSourceList);
  g->text_sources_namefilter = Find<wxTextCtrl>(frame, kvid::kSourceNameFilter);
  g->bitmap_status = Find<wxStaticBitmap>(frame, kvid::kStatusImage);
  g->text_expression = Find<wxStyledTextCtrl>(frame, kvid::kExpression);
  g->button_update_project = Find<wxButton>(frame, kvid::kUpdateProject);
  g->pulldown_objects_typefilter = Find<wxChoice>(frame, kvid::kObjectTypeFilter);
  g->listbox_objects = Find<wxListBox>(frame, kvid::kObjectList);
  g->text_objects_namefilter = Find<wxTextCtrl>(frame, kvid::kObjectNameFilter);
  g->pulldown_channels_typefilter = Find<wxChoice>(frame, kvid::kChannelTypeFilter);
  g->listbox_channels = Find<wxListBox>(frame, kvid::kChannelList);
  g->checkbox_channels_animatable_only = Find<wxCheckBox>(frame, kvid::kAnimatableOnly);
  g->text_startframe = Find<wxTextCtrl>(frame, kvid::kStartFrame);
  g->text_endframe = Find<wxTextCtrl>(frame, kvid::kEndFrame);
  g->checkbox_endframe = Find<wxCheckBox>(frame, kvid::kEndFrameCheck);
  g->text_nth_frame = Find<wxTextCtrl>(frame, kvid::kNthFrame);
  g->checkbox_set_keyframes = Find<wxCheckBox>(frame, kvid::kSetKeyframes);
  g->checkbox_lazy_objectcache = Find<wxCheckBox>(frame, kvid::kLazyObjectCache);
  g->radio_no_update = Find<wxRadioButton>(frame, kvid::kNoUpdate);
  g->radio_regular_update = Find<wxRadioButton>(frame, kvid::kLazyUpdate);
  g->radio_timed_update = Find<wxRadioButton>(frame, kvid::kPeriodicUpdate);
  g->text_update_time = Find<wxTextCtrl>(frame, kvid::kUpdateTime);
  g->checkbox_update_all_frames = Find<wxCheckBox>(frame, kvid::kUpdateAllFrames);
  g->checkbox_launch_editor = Find<wxCheckBox>(frame, kvid::kExternalEditor);
  g->button_browse = Find<wxButton>(frame, kvid::kBrowse);
  g->text_editorname = Find<wxStaticText>(frame, kvid::kEditorName);
  g->listbox_sockets = Find<wxListBox>(frame, kvid::kSocketList);
  g->button_remove_socket = Find<wxButton>(frame, kvid::kRemoveSocket);
  g->pulldown_textfont = Find<wxChoice>(frame, kvid::kFontName);
  g->pulldown_textsize = Find<wxChoice>(frame, kvid::kFontSize);
  g->checkbox_strict_syntax = Find<wxCheckBox>(frame, kvid::kStrictSyntax);
  // The last shown status image starts at 2; executeButtonStatus redraws only when its chosen
  // index differs from this.
  g->bitmap_lastbitmap = 2;
  // No find dialog is open yet; OnFind creates one and keeps it here.
  g->dlg_findreplace = nullptr;
}

void DisplayLastErrorHook(PluginInfoRec* permanentInfo, const char* title) {
  wxDisplayLastError(Data(permanentInfo), title);
}

// The list refreshes and error display that core work reaches while the window exists.
const EditorWindowHooks kWindowHooks = {wxFillEditSourceList, wxFillSocketList, DisplayLastErrorHook, wxShowSourceRow};

// Keyword set 0 of the C++ lexer, given to the editor in SetUpTextEditor; the words are separated
// by single spaces.
constexpr const char* kCppWordlist1 =
    "do else for if while begin_setup end_setup create_cross create_box create_joint create_bone create_camera "
    "create_cameralight create_parallellight create_radiallight create_ambientlight create_spotlight create_tubelight "
    "create_radialdomeilluminator create_radialboxilluminator vec vec4 float double int long bool string data abs "
    "alias angle av beep ceil console coord cross deg delta distance dnoise exp fact floor fmod hermite length "
    "linstep log log10 max mag min noise noise2d noise3d noise4d pow rad random rand round seed speed sign "
    "smoothstep spat sqr sqrt trunc unit vspeed xcomp ycomp zcomp sin acos asin atan clamp cos cosh sinh tan tanh";
// Keyword set 3, given to the editor in SetUpTextEditor next to set 0.
constexpr const char* kCppWordlist3 =
    "frame fps time iscamera isanimator pi acres_per_sq_km air_density air_mol_mass atm_per_psi avogadro boltzmann "
    "speed_light cm_per_in true false";

// Rows of the font and size pulldowns: a size row is the point size less 8, so the seven size rows
// cover 8 to 14 points.
constexpr int kFontRows = 5;
constexpr int kSizeRows = 7;
// Defaults for a missing or out-of-range preference: font row 3 and 10 points, which is size row
// 2.
constexpr int32_t kDefaultFontRow = 3;
constexpr int32_t kDefaultFontSize = 10;

}  // namespace

// Returns null for a null info, so callers that test the result also cover a missing instance.
wxGadgetPointersRec* Gadgets(PluginInfoRec* permanentInfo) {
  return permanentInfo ? Data(permanentInfo)->wxGadgets : nullptr;
}

MyFrame::MyFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                 long style)
    : wxFrame(parent, id, title, pos, size, style, wxFrameNameStr), permanentInfo(wxPermanentInfo) {
  // The editor is marked open first; the destructor marks it closed however the window goes away.
  Plugin().setEditorOpen(Data(permanentInfo), true);
  // The hooks let core work refresh the source and socket lists, show errors and show a source row
  // while this window exists; the destructor removes them.
  InstallWindowHooks(&kWindowHooks);
  // The timing total is kept for LoadControls, where an open end frame is shown as the last frame.
  const int32_t timingTotal = Plugin().refreshTiming(permanentInfo);

  wxIcon icon;
  icon.CopyFromBitmap(MyInterfaceBitmapsFunc(3));
  SetIcon(icon);
  CreateStatusBar(1, wxSTB_DEFAULT_STYLE, 0, wxStatusLineNameStr);
  SetStatusText(StatusLineText(), 0);
  SetTitle(FromPString(Data(permanentInfo)->thisPluginName));
  SetMenuBar(MyMenuBarFunc());
  MyDialogMain(this, true, true);
  LayOutNoSmallerThanMinimum(this);

  // The controls are looked up only now, after the layout call has placed them and sized the
  // frame.
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  FillGadgets(g, this);
  wxBindEditorKeys(this);

  // Escape and Alt+'.' send the Cancel id and Alt+Return the OK id, so these keys run OnCancel and
  // OnOK.
  wxAcceleratorEntry keys[3];
  keys[0].Set(wxACCEL_NORMAL, WXK_ESCAPE, kvid::kCancel);
  keys[1].Set(wxACCEL_ALT, '.', kvid::kCancel);
  keys[2].Set(wxACCEL_ALT, WXK_RETURN, kvid::kOK);
  SetAcceleratorTable(wxAcceleratorTable(3, keys));
  WatchWhatEscapeCloses(this);
  Bind(wxEVT_MENU_OPEN, &MyFrame::OnMenuOpenCompileHint, this);
  Bind(wxEVT_MENU_CLOSE, &MyFrame::OnMenuCloseCompileHint, this);

  // The frame takes the Update Project button's background, and the listed controls then take the
  // frame's, so they all match.
  SetBackgroundColour(FindWindow(kvid::kUpdateProject)->GetBackgroundColour());
  for (int colored : {kvid::kNotebook, kvid::kActiveChannelsLabel, kvid::kSourceTypeFilter, kvid::kSourceList,
                      kvid::kSourceFilterLabel, kvid::kSourceNameFilter, kvid::kCancel, kvid::kOK})
    FindWindow(colored)->SetBackgroundColour(GetBackgroundColour());

  PluginDataRec* data = Data(permanentInfo);
  // The source type filter is put on its first row and the stored filter reset to match before the
  // list is filled; the stored name filter is then shown without counting as an edit.
  g->pulldown_sources_typefilter->SetSelection(0);
  Plugin().setSourceTypeFilter(data, -1000, 1000000);
  wxFillEditSourceList(permanentInfo);
  SetFieldText(g->text_sources_namefilter, FromPString(Data(permanentInfo)->lastSourceNameFilter));

  InitFunctionMenu();
  SetUpTextEditor();

  ControlDataRec* control = Control(permanentInfo);
  // The stored expression bytes go through the codec into the editor; the undo buffer is then
  // emptied so Undo cannot take the loaded text away, and the caret goes to the start.
  g->text_expression->SetText(StoredToEditorText(GetExpressionPtr(control), control->__expressionsize));
  g->text_expression->EmptyUndoBuffer();
  g->text_expression->SetSelection(0, 0);
  // Set only after the load: EditorTextEdited ignores changes until this flag is on, so loading
  // the text does not mark the expression changed.
  g->initialized = true;

  LoadControls(timingTotal);

  data = Data(permanentInfo);
  // The saved geometry is used only if both sides exceed 100 pixels; a saved 80 by 600 keeps the
  // default place and size.
  if (data->lastSizeX > 100 && data->lastSizeY > 100) {
    Move(data->lastPosX, data->lastPosY);
    SetSize(data->lastSizeX, data->lastSizeY);
  }
  Show(true);
  KeepAtLeastMinimumSize(this);
  wxShowDroppedSources(permanentInfo);
  // Damaged settings were replaced by the defaults before the window opened: the
  // user would otherwise take the empty expression for the stored one.
  if (Plugin().takeControlReset(Data(permanentInfo)))
    SetStatusText("The stored settings were damaged and have been reset to the defaults", 0);

  data = Data(permanentInfo);
  // After a failed run with a recorded error, that error is shown; otherwise the stored selection
  // is turned back into editor positions and restored.
  if (Options_GetExpressionStatus(Control(permanentInfo)) == kExpressionFailed && data->lastCalculatorError.ID != 0) {
    wxDisplayLastError(data, "Execute Error");
  } else {
    g = Gadgets(permanentInfo);
    g->text_expression->SetSelection(StoredOffsetToEditorPos(g->text_expression, data->lastTextSelection_start),
                                     StoredOffsetToEditorPos(g->text_expression, data->lastTextSelection_end));
  }
  wxLaunchTexteditor(permanentInfo);
  // Draws the status image for the stored expression status; see executeButtonStatus.
  executeButtonStatus(permanentInfo);
  // Typing goes into the expression from the start, and the Functions menu, which acts
  // only on the focused expression, is ready at once.
  if (wxGadgetPointersRec* gadgets = Gadgets(permanentInfo); gadgets != nullptr && gadgets->text_expression != nullptr)
    gadgets->text_expression->SetFocus();
}

MyFrame::~MyFrame() {
  // However the window closes (OK, Cancel, the close box), the editor is closed now.
  InstallWindowHooks(nullptr);
  // Both pointers are tested before use; with either null only the hooks are removed.
  if (permanentInfo != nullptr && permanentInfo->thePluginData != nullptr) {
    Plugin().setEditorOpen(Data(permanentInfo), false);
    // Clearing the flag makes EditorTextEdited ignore any change events that still arrive.
    if (wxGadgetPointersRec* g = Gadgets(permanentInfo)) g->initialized = false;
  }
}

void MyFrame::SetUpTextEditor() {
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  wxStyledTextCtrl* text = g->text_expression;
  // StyleClearAll runs before the styles are applied, so every style starts from the default one.
  text->StyleClearAll();
  text->SetLexer(wxSTC_LEX_CPP);

  // Preferences outside the pulldowns fall back to the defaults: a stored size of 16 gives row 8,
  // past the last row 6, so row 2 (10 points) is used.
  int32_t fontRow = Plugin().prefsGetLong(permanentInfo, PS("EditorFontNameID"), kDefaultFontRow);
  if (fontRow < 0 || fontRow >= kFontRows) fontRow = kDefaultFontRow;
  int32_t sizeRow = Plugin().prefsGetLong(permanentInfo, PS("EditorFontSize"), kDefaultFontSize) - 8;
  if (sizeRow < 0 || sizeRow >= kSizeRows) sizeRow = kDefaultFontSize - 8;
  g->pulldown_textfont->SetSelection(fontRow);
  g->pulldown_textsize->SetSelection(sizeRow);

  // The font is built from the pulldowns' rows rather than the raw preference, so the range
  // fallback above holds here too; if the face leaves the font unusable, a plain modern font of
  // the same size replaces it.
  wxFont font(g->pulldown_textsize->GetSelection() + 8, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
              false, wxEmptyString);
  translate_kvFontID_to_wxFontID(uint32_t(g->pulldown_textfont->GetSelection()), font);
  if (!font.IsOk()) font = wxFont(sizeRow + 8, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);

  ApplyTextStyles(text, font);
  text->SetKeyWords(0, kCppWordlist1);
  text->SetKeyWords(3, kCppWordlist3);

  // Strict slop of one keeps the caret at least a line and a character away from the edges when
  // the view scrolls.
  text->SetVisiblePolicy(wxSTC_VISIBLE_SLOP | wxSTC_VISIBLE_STRICT, 1);
  text->SetXCaretPolicy(wxSTC_CARET_SLOP | wxSTC_CARET_STRICT | wxSTC_CARET_EVEN, 1);
  text->SetYCaretPolicy(wxSTC_CARET_SLOP | wxSTC_CARET_STRICT | wxSTC_CARET_EVEN, 1);
  // Margin 0 shows line numbers; margin 1, eight pixels wide, shows only fold symbols.
  text->SetMarginType(0, wxSTC_MARGIN_NUMBER);
  text->SetMarginType(1, wxSTC_MARGIN_SYMBOL);
  text->SetMarginMask(1, int(wxSTC_MASK_FOLDERS));
  text->SetMarginWidth(1, 8);
  // Indents are four columns of spaces, and Tab and Backspace indent and unindent.
  text->SetTabWidth(4);
  text->SetUseTabs(false);
  text->SetTabIndents(true);
  text->SetBackSpaceUnIndents(true);
  text->SetIndent(4);
  text->SetLayoutCache(wxSTC_CACHE_PAGE);
  // The control holds Unicode; the stored bytes go through the fixed codec instead
  // of a code page, and UTF-8 is the one code page the control takes here.
  text->SetCodePage(wxSTC_CP_UTF8);
  text->SetIndentationGuides(wxSTC_IV_REAL);
  // Lines end with a carriage return alone.
  text->SetEOLMode(wxSTC_EOL_CR);
}

// Fills the remaining controls from the instance data and the control data, then records their
// texts as the accepted ones.
void MyFrame::LoadControls(int32_t timingTotal) {
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  PluginDataRec* data = Data(permanentInfo);

  // The object and channel type filters are reset to their first rows, and the object list is
  // filled under the stored name filter.
  SetFieldText(g->text_objects_namefilter, FromPString(data->actualObjectNameFilter));
  g->pulldown_objects_typefilter->SetSelection(0);
  Plugin().setObjectTypeFilter(data, 1);
  wxFillObjectList(permanentInfo);
  data = Data(permanentInfo);
  g->pulldown_channels_typefilter->SetSelection(0);
  Plugin().setChannelTypeFilter(data, 1);
  g->checkbox_channels_animatable_only->SetValue(data->animatableOnlyCheckboxItemStatus != 0);

  ControlDataRec* control = Control(permanentInfo);
  // The low two bits of autoUpdate pick the mode and the rest, shifted down, is the update time:
  // 22 gives mode 2, periodic, and a time of 5.
  wxShowUpdateMode(g, control->autoUpdate);
  SetFieldText(g->text_update_time, wxString::Format("%d", control->autoUpdate >> 2));
  // Enabling follows the radio just checked.
  wxUpdateUpdateControls(Data(permanentInfo));
  g->checkbox_update_all_frames->SetValue(Options_GetUpdateAllFrames(Control(permanentInfo)));

  wxFillSocketList(permanentInfo);

  control = Control(permanentInfo);
  SetFieldText(g->text_startframe, wxString::Format("%i", int(control->startFrame)));
  SetFieldText(g->text_nth_frame, wxString::Format("%i", int(control->nthFrame)));
  g->checkbox_set_keyframes->SetValue(Options_GetSetKeyframes(control));

  // An open end frame leaves the box unchecked and the disabled field showing timingTotal - 1, so
  // 100 frames show 99; NumbersCanBeStored skips disabled fields, so this text is never checked.
  if (control->endFrame == kOpenEndFrame) {
    g->checkbox_endframe->SetValue(false);
    SetFieldText(g->text_endframe, wxString::Format("%" PRId32, timingTotal - 1));
    g->text_endframe->SetEditable(false);
    g->text_endframe->Enable(false);
  } else {
    g->checkbox_endframe->SetValue(true);
    SetFieldText(g->text_endframe, wxString::Format("%i", int(control->endFrame)));
  }

  g->checkbox_lazy_objectcache->SetValue(Plugin().getLazyObjectCache(Control(permanentInfo)));
  g->checkbox_strict_syntax->SetValue(Options_GetStrictSyntax(Control(permanentInfo)));
  wxUpdateTexteditorPreferencesItems(permanentInfo);
  // Must come last: the texts set above become the baseline that NumbersCanBeStored lets through
  // unchanged.
  RememberAcceptedFields();
}
