// The three notebook pages of the editor frame: Editor, Channels and Preferences.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include "editor/control_ids.h"
#include "editor/images.h"
#include "editor/layouts.h"
#include "editor/sizer_items.h"

namespace {

// Every label made here shares the id kvid::kLabel; without a size it keeps wxDefaultSize.
wxWindow* Label(wxWindow* parent, const char* text, wxSize size = wxDefaultSize) {
  return Readable(new wxStaticText(parent, kvid::kLabel, text, wxDefaultPosition, size));
}

// Only the width is fixed; -1 leaves the height at the control's default.
wxTextCtrl* Field(wxWindow* parent, int id, int width) {
  return new wxTextCtrl(parent, id, "", wxDefaultPosition, wxSize(width, -1));
}

wxBoxSizer* Row() { return new wxBoxSizer(wxHORIZONTAL); }

// A row of a spacer and one control, as the option boxes use them.
wxBoxSizer* IndentedRow(wxWindow* control) {
  auto* row = Row();
  // The spacer comes first, so each control sits indented from the box's edge.
  AddSpacer20(row, 0, 0x900, 5);
  AddItem(row, control, 0, 0x900, 5);
  return row;
}

// The eight rows of the main frame's source filter, without its separator and Purge Unused rows.
const wxString kChannelTypeRows[] = {"Display All",     "Display X-Form",      "Display Specific",
                                     "Display Texture", "Display Deformation", "Display Morph",
                                     "Display Constraint", "Display Sockets"};

}  // namespace

// A toolbar row over the expression editor: the Compiler Mode box, a stretching spacer, then Check
// Syntax, Update Project and the status image.
wxSizer* MyDialogEditor(wxWindow* parent, bool fit, bool setSizer) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* row = Row();
  AddItem(row, new wxCheckBox(parent, kvid::kStrictSyntax, "Compiler Mode"), 0, 0x9F0, 5);
  // Proportion 1 lets the spacer take the row's spare width, pushing the buttons and status image
  // to the right edge.
  AddSpacer20(row, 1, 0x9F0, 5);
  AddItem(row, Whole(new wxButton(parent, kvid::kCheckSyntax, "Check Syntax", wxDefaultPosition, wxSize(100, 18))), 0,
          0x1F0, 5);
  AddItem(row, Whole(new wxButton(parent, kvid::kUpdateProject, "Update Project", wxDefaultPosition, wxSize(100, 18))),
          0, 0x1F0, 5);
  // Starts on status image 1, the clean one.
  AddItem(row, new wxStaticBitmap(parent, kvid::kStatusImage, MyStatusBitmapsFunc(1)), 0, 0x130, 5);
  AddItem(top, row, 0, 0x2800, 5);
  // Proportion 1 in the vertical sizer gives the expression editor all the height the row above
  // leaves.
  AddItem(top, new wxStyledTextCtrl(parent, kvid::kExpression, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxHSCROLL | 0x60),
          1, 0x2840, 5);
  FinishLayout(parent, top, fit, setSizer);
  return top;
}

// Two columns side by side, objects and channels, each with proportion 1 so they share the width
// equally.
wxSizer* MyDialogChannels(wxWindow* parent, bool fit, bool setSizer) {
  auto* top = new wxBoxSizer(wxHORIZONTAL);

  auto* objects = new wxBoxSizer(wxVERTICAL);
  auto* objectHead = Row();
  AddItem(objectHead, Label(parent, "Objects"), 0, 0x900, 5);
  // Eleven rows; the choice index follows this order, 0 being Display All.
  const wxString objectRows[] = {"Display All",     "Display Materials",    "Display Modelfiles", "Display Cameras",
                                 "Display Lights",  "Display Illuminators", "Display Plugins",    "Display Groups",
                                 "Display Effectors", "Display Bones",      "Display Smokers"};
  AddItem(objectHead,
          new wxChoice(parent, kvid::kObjectTypeFilter, wxDefaultPosition, wxSize(150, -1), WXSIZEOF(objectRows), objectRows),
          0, 0x910, 5);
  AddItem(objects, objectHead, 0, 0x8F0, 5);
  // wxLB_EXTENDED lets several objects be selected with the usual shift and control clicks; the
  // channel list below allows only one.
  AddItem(objects, new wxListBox(parent, kvid::kObjectList, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_EXTENDED),
          1, 0x2870, 5);
  auto* objectFilter = Row();
  AddItem(objectFilter, Label(parent, "Textfilter"), 0, 0x9F0, 5);
  // The name field stretches over the row and has no border of its own.
  AddItem(objectFilter, Field(parent, kvid::kObjectNameFilter, 140), 1, 0x9F0, 0);
  AddItem(objects, objectFilter, 0, 0x28F0, 5);
  AddItem(top, objects, 1, 0x2100, 5);

  auto* channels = new wxBoxSizer(wxVERTICAL);
  auto* channelHead = Row();
  AddItem(channelHead, Label(parent, "Channels"), 0, 0x900, 5);
  AddItem(channelHead,
          new wxChoice(parent, kvid::kChannelTypeFilter, wxDefaultPosition, wxSize(140, -1), WXSIZEOF(kChannelTypeRows),
                       kChannelTypeRows),
          0, 0x910, 5);
  AddItem(channels, channelHead, 0, 0xAF0, 5);
  AddItem(channels, new wxListBox(parent, kvid::kChannelList, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE),
          1, 0x2870, 5);
  // Stays at its natural height under the list, which takes the rest.
  AddItem(channels, new wxCheckBox(parent, kvid::kAnimatableOnly, "Display Animatable Only"), 0, 0x8F0, 5);
  AddItem(top, channels, 1, 0x2100, 5);

  FinishLayout(parent, top, fit, setSizer);
  return top;
}

namespace {

// A vertical sizer inside a labelled frame; every option box is built on it.
wxStaticBoxSizer* Box(wxWindow* parent, const char* label) {
  return new wxStaticBoxSizer(new wxStaticBox(parent, wxID_ANY, label), wxVERTICAL);
}

// Four rows: Start Frame, End Frame with its checkbox standing in for a label, Every Nth Frame,
// and Set Keyframes.
wxStaticBoxSizer* ExecutionOptions(wxWindow* parent) {
  auto* box = Box(parent, "Execution Options");
  auto* start = Row();
  AddItem(start, Label(parent, "Start Frame"), 0, 0x930, 5);
  AddItem(start, Field(parent, kvid::kStartFrame, 60), 0, 0x920, 5);
  AddItem(box, start, 0, 0xA40, 5);
  auto* end = Row();
  AddItem(end, new wxCheckBox(parent, kvid::kEndFrameCheck, "End Frame"), 0, 0x930, 5);
  AddItem(end, Field(parent, kvid::kEndFrame, 60), 0, 0x920, 5);
  AddItem(box, end, 0, 0xA00, 5);
  auto* nth = Row();
  AddItem(nth, Label(parent, "Every Nth Frame"), 0, 0x930, 5);
  AddItem(nth, Field(parent, kvid::kNthFrame, 60), 0, 0x920, 5);
  AddItem(box, nth, 0, 0xA00, 5);
  // Set Keyframes goes through IndentedRow like the other lone checkboxes, so it lines up with
  // them.
  AddItem(box, IndentedRow(new wxCheckBox(parent, kvid::kSetKeyframes, "Set Keyframes")), 0, 0x800, 5);
  return box;
}

// Three radio buttons, then the update time in seconds and the Update All Frames box.
wxStaticBoxSizer* FrameUpdate(wxWindow* parent) {
  auto* box = Box(parent, "Frame Update");
  AddItem(box, IndentedRow(new wxRadioButton(parent, kvid::kNoUpdate, "No Update")), 0, 0x840, 5);
  AddItem(box, IndentedRow(new wxRadioButton(parent, kvid::kLazyUpdate, "Lazy Update")), 0, 0x800, 5);
  AddItem(box, IndentedRow(new wxRadioButton(parent, kvid::kPeriodicUpdate, "Periodic Update")), 0, 0x800, 5);
  auto* period = Row();
  AddItem(period, Label(parent, "Update Time"), 0, 0x930, 5);
  AddItem(period, Field(parent, kvid::kUpdateTime, 60), 0, 0x900, 5);
  AddItem(period, Label(parent, "Sec"), 0, 0x930, 5);
  AddItem(box, period, 0, 0x900, 5);
  AddItem(box, IndentedRow(new wxCheckBox(parent, kvid::kUpdateAllFrames, "Update All Frames")), 0, 0x800, 5);
  return box;
}

// Font and text size choices, each behind a 60-wide label, then the External Editor box with
// Browse and the editor name line.
wxStaticBoxSizer* EditorOptions(wxWindow* parent) {
  auto* box = Box(parent, "Editor");
  auto* font = Row();
  wxWindow* fontLabel = Label(parent, "Fontname", wxSize(60, -1));
  AddItem(font, fontLabel, 0, 0x920, 5);
  const wxString fontRows[] = {"Arial", "Courier", "Helvetica", "Monaco", "Times"};
  AddItem(
      font,
      Whole(new wxChoice(parent, kvid::kFontName, wxDefaultPosition, wxSize(100, -1), WXSIZEOF(fontRows), fontRows)), 0,
      0x910, 5);
  AddItem(box, font, 0, 0x850, 5);
  auto* size = Row();
  wxWindow* sizeLabel = Label(parent, "Textsize", wxSize(60, -1));
  SameWidth({fontLabel, sizeLabel});
  AddItem(size, sizeLabel, 0, 0x920, 5);
  // Row i reads i + 8 Pt: row 0 is 8 Pt, row 6 is 14 Pt.
  const wxString sizeRows[] = {"8 Pt", "9 Pt", "10 Pt", "11 Pt", "12 Pt", "13 Pt", "14 Pt"};
  AddItem(
      size,
      Whole(new wxChoice(parent, kvid::kFontSize, wxDefaultPosition, wxSize(100, -1), WXSIZEOF(sizeRows), sizeRows)), 0,
      0x910, 5);
  AddItem(box, size, 0, 0x850, 5);
  auto* external = Row();
  AddItem(external, new wxCheckBox(parent, kvid::kExternalEditor, "External Editor"), 0, 0x920, 5);
  AddItem(external, new wxButton(parent, kvid::kBrowse, "Browse"), 0, 0x920, 5);
  AddItem(box, external, 0, 0x940, 5);
  AddItem(box, new wxStaticText(parent, kvid::kEditorName, "BBEdit.App"), 0, 0x28F0, 5);
  return box;
}

wxStaticBoxSizer* GlobalOptions(wxWindow* parent) {
  auto* box = Box(parent, "Global");
  auto* lazy = new wxCheckBox(parent, kvid::kLazyObjectCache, "Lazy Object-Cache");
  // Lazy Object-Cache starts checked when the page is built.
  lazy->SetValue(true);
  AddItem(box, IndentedRow(lazy), 0, 0x840, 5);
  return box;
}

wxStaticBoxSizer* CustomChannels(wxWindow* parent) {
  auto* box = Box(parent, "Kelvane Custom Channels");
  // With wxLB_MULTIPLE each click toggles a row, so several custom channels can be selected at
  // once; proportion 1 lets the list fill the box.
  AddItem(box, new wxListBox(parent, kvid::kSocketList, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_MULTIPLE), 1,
          0x28F0, 5);
  auto* buttons = Row();
  AddItem(buttons, new wxButton(parent, kvid::kAddSocket, "Add"), 0, 0x9F0, 5);
  AddItem(buttons, new wxButton(parent, kvid::kRemoveSocket, "Remove"), 0, 0x9F0, 5);
  AddItem(box, buttons, 0, 0x900, 5);
  return box;
}

}  // namespace

// Two columns: the left stacks the four option boxes at their own width, the right holds the
// custom channel box and takes the spare width by its proportion 1.
wxSizer* MyDialogPreferences(wxWindow* parent, bool fit, bool setSizer) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* columns = Row();
  auto* left = new wxBoxSizer(wxVERTICAL);
  AddItem(left, ExecutionOptions(parent), 0, 0x2800, 5);
  AddItem(left, FrameUpdate(parent), 0, 0x2800, 5);
  // Only the Editor box has proportion 1, so it takes any extra height of the left column.
  AddItem(left, EditorOptions(parent), 1, 0x2800, 5);
  AddItem(left, GlobalOptions(parent), 0, 0x2800, 5);
  AddItem(columns, left, 0, 0x1F0, 5);
  auto* right = new wxBoxSizer(wxVERTICAL);
  // Proportion 1 lets the custom channel box grow to the right column's full height.
  AddItem(right, CustomChannels(parent), 1, 0x2800, 5);
  AddItem(columns, right, 1, 0x21F0, 5);
  AddItem(top, columns, 1, 0x28F0, 5);
  FinishLayout(parent, top, fit, setSizer);
  return top;
}
