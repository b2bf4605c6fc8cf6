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

// A number field's label and the whole numbers it takes.
struct NumberFieldRange {
  const char* label;
  long low;
  long high;
};
// Frames count from 0 up to what the stored 16 bits hold; the end frame's highest
// value stands for "no end frame". The step is a byte and 0 would never move on; the
// period has six bits above the update mode.
constexpr NumberFieldRange kStartFrameField{"Start Frame", 0, 65535};
constexpr NumberFieldRange kEndFrameField{"End Frame", 0, 65534};
constexpr NumberFieldRange kNthFrameField{"Every Nth Frame", 1, 255};
constexpr NumberFieldRange kUpdatePeriodField{"Periodic Update (Sec)", 0, 63};

// The field's text as a whole decimal number in the field's range (blanks around it
// allowed, an optional sign); nullopt for anything else: no digits, other characters,
// a number out of range.
std::optional<long> FieldNumber(std::string_view text, const NumberFieldRange& range);

// What the user is told when a field's text is refused; `kept` is the value it keeps.
std::string RefusedNumberMessage(const NumberFieldRange& range, std::string_view text, std::string_view kept);

// The autoUpdate byte for a period in seconds and the checked radio; nullopt when no
// radio is checked (the stored byte stays).
std::optional<uint8_t> AutoUpdateFromControls(long period, bool noUpdate, bool lazyUpdate, bool periodicUpdate);

// Stores the editor's selection into the plugin data. Always true.
bool StoreEditorSelection(PluginInfoRec* permanentInfo, int32_t start, int32_t end);

// The full transfer: selection, frame range, n-th frame, options, update mode, text
// and the buffered sources into the control data. A number field whose text is no
// number in its range leaves its stored value as it was. False when a section cannot be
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
