// The pointers to the editor window's controls by role, one record per open editor,
// held in host memory through the plugin data's wxGadgets. Every handler and editor
// function finds its controls here. Only pointers and plain numbers: the core
// allocates the record by its size without knowing the toolkit.
#pragma once

#include <cstddef>
#include <cstdint>

class wxFrame;
class wxNotebook;
class wxChoice;
class wxListBox;
class wxTextCtrl;
class wxStaticBitmap;
class wxStyledTextCtrl;
class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxStaticText;
class wxFindReplaceDialog;

struct wxGadgetPointersRec {
  bool initialized;  // false until the expression text is in the editor
  wxFrame* window;
  wxNotebook* tabswitch;                          // 10001
  wxChoice* pulldown_sources_typefilter;          // 10003
  wxListBox* listbox_sources;                     // 10004
  wxTextCtrl* text_sources_namefilter;            // 10006
  wxStaticBitmap* bitmap_status;                  // 10012
  int32_t bitmap_lastbitmap;                      // status image last shown
  wxStyledTextCtrl* text_expression;              // 10013
  wxButton* button_update_project;                // 10011
  wxChoice* pulldown_objects_typefilter;          // 10015
  wxListBox* listbox_objects;                     // 10016
  wxTextCtrl* text_objects_namefilter;            // 10017
  wxChoice* pulldown_channels_typefilter;         // 10018
  wxListBox* listbox_channels;                    // 10019
  wxCheckBox* checkbox_channels_animatable_only;  // 10020
  wxTextCtrl* text_startframe;                    // 10021
  wxTextCtrl* text_endframe;                      // 10023
  wxCheckBox* checkbox_endframe;                  // 10022
  wxTextCtrl* text_nth_frame;                     // 10024
  wxCheckBox* checkbox_set_keyframes;             // 10025
  wxCheckBox* checkbox_lazy_objectcache;          // 10036
  wxChoice* pulldown_textfont;                    // 10031
  wxChoice* pulldown_textsize;                    // 10032
  wxRadioButton* radio_no_update;                 // 10026
  wxRadioButton* radio_regular_update;            // 10027
  wxRadioButton* radio_timed_update;              // 10028
  wxTextCtrl* text_update_time;                   // 10029
  wxCheckBox* checkbox_update_all_frames;         // 10030
  wxCheckBox* checkbox_launch_editor;             // 10033
  wxButton* button_browse;                        // 10034
  wxStaticText* text_editorname;                  // 10035
  wxListBox* listbox_sockets;                     // 10037
  wxButton* button_remove_socket;                 // 10039
  wxCheckBox* checkbox_strict_syntax;             // 10009
  wxFindReplaceDialog* dlg_findreplace;           // open find dialog, or null
};

static_assert(sizeof(wxGadgetPointersRec) == 288);
static_assert(offsetof(wxGadgetPointersRec, window) == 8);
static_assert(offsetof(wxGadgetPointersRec, bitmap_lastbitmap) == 56);
static_assert(offsetof(wxGadgetPointersRec, text_expression) == 64);
static_assert(offsetof(wxGadgetPointersRec, dlg_findreplace) == 280);
