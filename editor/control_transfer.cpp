/*
 * Turns the editor's field texts into checked whole numbers, builds the autoUpdate byte, and
 * copies a whole EditorControlState into the control data. TransferControlState works in a fixed
 * order: selection, frame fields, option flags and update mode, then the expression section, then
 * the channel section. The resizing calls get the addresses of both the control and the data
 * pointer, so the copies after them use whatever those calls leave in the two pointers.
 */
#include "editor/control_transfer.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "records/control_data.h"
#include "core/control_data/control_data_options.h"
#include "core/control_data/plugin_data.h"
#include "editor/plugin_table.h"

namespace {
// The mode fills the low two bits of the autoUpdate byte and the period sits above it.
enum : uint8_t { kNoUpdate = 0, kLazyUpdate = 1, kPeriodicUpdate = 2 };
// Only six bits of period fit above the mode, so a period of 70 would be stored as 70 & 63 = 6.
constexpr long kPeriodMask = 0x3F;  // the six bits above the mode

ControlDataRec* Control(PluginInfoRec* info) { return static_cast<ControlDataRec*>(info->theControlData); }
}  // namespace

std::optional<long> FieldNumber(std::string_view text, const NumberFieldRange& range) {
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // Blanks are already trimmed here, so strtol cannot skip any, and the copy lets it stop at the
  // end of the text.
  const std::string copy(text);  // strtol needs the terminating NUL
  const char* start = copy.c_str();
  // Only a digit or a sign may start the text, so something like ".5" or "x1" is refused before
  // strtol sees it.
  if (copy.empty() || !(std::isdigit(static_cast<unsigned char>(copy[0])) || copy[0] == '+' || copy[0] == '-'))
    return std::nullopt;
  char* end = nullptr;
  // Reset so that ERANGE can only come from this strtol call.
  errno = 0;
  const long value = std::strtol(start, &end, 10);
  // A trailing character ("12a") leaves end short of the NUL and is refused. " 12 " gives 12,
  // while "-1" for Start Frame falls below its low bound and gives nullopt.
  if (end == start || *end != '\0' || errno == ERANGE || value < range.low || value > range.high) return std::nullopt;
  return value;
}

std::string RefusedNumberMessage(const NumberFieldRange& range, std::string_view text, std::string_view kept) {
  return std::string(range.label) + " takes a whole number from " + std::to_string(range.low) + " to " +
         std::to_string(range.high) + "; \"" + std::string(text) + "\" is not one.\n" + range.label + " keeps " +
         std::string(kept) + ".";
}

// When several radios are checked, No Update wins over Lazy, and Lazy wins over Periodic.
std::optional<uint8_t> AutoUpdateFromControls(long period, bool noUpdate, bool lazyUpdate, bool periodicUpdate) {
  uint8_t mode;
  if (noUpdate) mode = kNoUpdate;
  else if (lazyUpdate) mode = kLazyUpdate;
  else if (periodicUpdate) mode = kPeriodicUpdate;
  else return std::nullopt;
  // Example: a period of 10 with Periodic checked gives (10 << 2) | 2 = 42.
  return uint8_t(((period & kPeriodMask) << 2) | mode);
}

bool StoreEditorSelection(PluginInfoRec* permanentInfo, int32_t start, int32_t end) {
  Plugin().setTextSelection(UsablePluginData(permanentInfo), start, end);
  return true;
}

bool TransferControlState(PluginInfoRec* info, const EditorControlState& s, std::optional<std::string>* storedText) {
  // The selection is stored before the null check, so it is kept even when the transfer then
  // fails.
  StoreEditorSelection(info, s.selectionStart, s.selectionEnd);
  ControlDataRec* control = Control(info);
  PluginDataRec* data = UsablePluginData(info);
  if (control == nullptr || data == nullptr) return false;

  // A refused text keeps the stored value, and the field ranges keep any accepted value within the
  // cast's width.
  control->startFrame = uint16_t(FieldNumber(s.startFrame, kStartFrameField).value_or(control->startFrame));
  // An unchecked box writes the open end. A checked box with a refused text leaves the stored end
  // frame alone.
  if (!s.endFrameChecked)
    control->endFrame = kOpenEndFrame;
  else if (const auto end = FieldNumber(s.endFrame, kEndFrameField))
    control->endFrame = uint16_t(*end);
  control->nthFrame = uint8_t(FieldNumber(s.nthFrame, kNthFrameField).value_or(control->nthFrame));
  Options_SetSetKeyframes(control, s.setKeyframes);
  // The fallback period is the one already held in the upper six bits of the stored byte.
  const long period = FieldNumber(s.updatePeriod, kUpdatePeriodField).value_or(control->autoUpdate >> 2);
  if (const auto autoUpdate = AutoUpdateFromControls(period, s.noUpdate, s.lazyUpdate, s.periodicUpdate))
    control->autoUpdate = *autoUpdate;
  Options_SetUpdateAllFrames(control, s.updateAllFrames);
  Options_SetRenderInCamera(control, false);
  Options_SetStrictSyntax(control, s.strictSyntax);

  if (!Plugin().newExpressionSize(info, &control, &data, uint32_t(s.text.size()))) {
    PluginDebugLine("%s", "KV: error: wxCopyInterfaceToControl: there was no memory for the expression");
    return false;
  }
  std::memcpy(GetExpressionPtr(control), s.text.data(), s.text.size());
  // The text is read back only when validation reports true, using the stored length, because it
  // may differ from what the editor sent.
  if (Plugin().validateExpression(info) && storedText != nullptr)
    *storedText = std::string(GetExpressionPtr(control), control->__expressionsize);

  // The channel section is sized to the buffered source count before the copy.
  if (!Plugin().newChannelCount(info, &control, &data, data->_countsources)) {
    PluginDebugLine("%s", "KV: error: wxCopyInterfaceToControl: there was no memory for the channels");
    return false;
  }
  if (data->sources != nullptr) {
    std::memcpy(GetChannelPtr(control), data->sources, sizeof(ChannelRec) * data->_countsources);
    return true;
  }
  // Sources are counted but not buffered: both the section and the count go back to zero before
  // failing.
  if (data->_countsources != 0) {
    PluginDebugLine("%s", "KV: error: wxCopyInterfaceToControl: there was no memory for the variables");
    Plugin().newChannelCount(info, &control, &data, 0);
    Plugin().setSourceCount(data, 0);
    return false;
  }
  return true;
}

std::optional<UpdateControlsEnabling> UpdateControlsFor(bool noUpdate, bool lazyUpdate, bool periodicUpdate) {
  // Each checked radio applies its line in this order, so the last checked one wins.
  std::optional<UpdateControlsEnabling> result;
  if (noUpdate) result = UpdateControlsEnabling{false, false};
  if (lazyUpdate) result = UpdateControlsEnabling{false, true};
  if (periodicUpdate) result = UpdateControlsEnabling{true, true};
  return result;
}
