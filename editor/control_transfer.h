// What the editor's controls hold, and its transfer into the control data. The
// window reads its controls into EditorControlState; everything after that works
// without a window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records/host_records.h"

struct EditorControlState {
  int32_t selectionStart = 0;  // byte offsets in the expression text
  int32_t selectionEnd = 0;
  std::string startFrame;      // field texts, as typed
  bool endFrameChecked = false;
  std::string endFrame;
  std::string nthFrame;
  bool setKeyframes = false;
  std::string updatePeriod;
  // The update mode radios. None checked leaves the stored mode and period alone.
  bool noUpdate = false;
  bool lazyUpdate = false;
  bool periodicUpdate = false;
  bool updateAllFrames = false;
  bool strictSyntax = false;
  std::string text;            // the expression, bytes as the editor holds them
};

// The number a field's text begins with, read in base 10 as the toolkit's ToLong
// reads it: leading white space, an optional sign, digits; whatever follows is
// ignored. 0 when the text begins with no number or the number does not fit a long.
long FieldNumber(std::string_view text);

// The n-th frame step a field's number is stored as: 1 to 255, as the generation
// driver takes it (a step of 0 would mean every frame, one beyond 255 would not fit
// the stored byte).
uint8_t NthFrameFromField(long number);

// The autoUpdate byte for a period in seconds and the checked radio; nullopt when no
// radio is checked (the stored byte stays).
std::optional<uint8_t> AutoUpdateFromControls(long period, bool noUpdate, bool lazyUpdate, bool periodicUpdate);

// Stores the editor's selection into the plugin data. Always true.
bool StoreEditorSelection(PluginInfoRec* permanentInfo, int32_t start, int32_t end);

// The full transfer: selection, frame range, n-th frame, options, update mode, text
// and the buffered sources into the control data. False when a section cannot be
// resized or sources are counted but not buffered; what was written before stays.
// When storing cleaned the text, *storedText receives the stored text for the editor
// to show (left alone otherwise).
bool TransferControlState(PluginInfoRec* permanentInfo, const EditorControlState& state,
                          std::optional<std::string>* storedText);

// Which of the update period field and the "Update All Frames" box the checked radio
// enables; nullopt when no radio is checked (nothing changes).
struct UpdateControlsEnabling {
  bool periodEnabled;     // editable and enabled, else read-only and disabled
  bool allFramesEnabled;
};
std::optional<UpdateControlsEnabling> UpdateControlsFor(bool noUpdate, bool lazyUpdate, bool periodicUpdate);
