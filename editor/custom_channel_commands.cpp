/*
 * Adds custom channels to the plug-in's own object and removes the last one. Adding turns the name
 * into a legal variable name and asks the plug-in table to create the channel. It then finds every
 * custom channel record with that name and registers a source "<object>.<name>" for each. Removing
 * accepts only the last row: it tells the host to delete that channel, then shrinks the section by
 * one.
 */
#include "editor/custom_channel_commands.h"

#include <cstring>

#include "records/control_data.h"
#include "core/control_data/plugin_data.h"
#include "core/strings/names.h"
#include "core/strings/pstrings.h"
#include "editor/plugin_table.h"

namespace {
// Record names are compared after truncating them to this many characters.
constexpr uint32_t kMaxChannelName = 31;
constexpr uint32_t kMaxVariableName = 127;

ControlDataRec* Control(PluginInfoRec* info) { return static_cast<ControlDataRec*>(info->theControlData); }
}  // namespace

// A length-prefixed string: name[0] holds the length and the characters follow it.
std::string ProposedCustomChannelName(PluginInfoRec* theInfo) {
  unsigned char name[256];
  PStrCpy(name, PS(("custom channel" + std::to_string(Plugin().uniqueTempID(theInfo))).c_str()));
  CorrectPStringVariable(name);
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// Row 0 and any unknown row both give type 1.
int32_t CustomChannelTypeForRow(int32_t row) {
  switch (row) {
    case 1: return 2;  // "Vector"
    case 2: return 4;  // "RGB"
    case 3: return 5;  // "RGBA"
    default: return 1; // "Float Point"
  }
}

AddCustomChannelResult AddCustomChannel(PluginInfoRec* theInfo, const std::string& name, int32_t row,
                                        bool* sourceAdded) {
  // Cleared first, so every early return reports that no source was added.
  if (sourceAdded != nullptr) *sourceAdded = false;
  // The length is checked on the name as typed, before it is made a legal variable name.
  if (name.size() < 2) return AddCustomChannelResult::NameTooShort;
  const int32_t type = CustomChannelTypeForRow(row);
  const int32_t id = Plugin().uniqueTempID(theInfo);
  unsigned char channelName[256];
  PStrCpy(channelName, PS(name.c_str()));
  CorrectPStringVariable(channelName);

  ControlDataRec* control = Control(theInfo);
  PluginDataRec* data = UsablePluginData(theInfo);
  if (control == nullptr || data == nullptr ||
      !Plugin().addTempChannel(theInfo, &control, &data, type, id, channelName, nullptr)) {
    Plugin().beep(1);
    PluginDebugLine("%s", "KV: OnAddSocket: could not add socket");
    return AddCustomChannelResult::Refused;
  }

  // Both pointers are read again because addTempChannel got their addresses and may have changed
  // them.
  data = UsablePluginData(theInfo);
  control = Control(theInfo);
  const TempChannelRec* temps = GetTempChannelPtr(control);
  // Each record whose truncated name matches gets its own source. *sourceAdded turns true as soon
  // as one addSource succeeds.
  for (uint32_t i = 0; i < control->__counttempchannels; ++i) {
    unsigned char recordName[256];
    PStrCpyMax(recordName, temps[i].channelname, kMaxChannelName);
    if (PStrCompare(recordName, channelName) != 0) continue;
    unsigned char variable[256];
    PStrCpy(variable, data->thisPluginName);
    CorrectPStringObject(variable);
    PStrAppendChar(variable, '.');
    PStrAppend(variable, channelName);
    ChannelRec rec{};
    PStrCpyMax(rec.variablename, variable, kMaxVariableName);
    // The object name is stored as the plug-in's name stands, while the variable name uses the
    // corrected form.
    PStrCpyMax(rec.objectname, data->thisPluginName, sizeof rec.objectname - 1);
    rec.chanID.channelnum = temps[i].channelnum;
    if (Plugin().addSource(theInfo, rec) && sourceAdded != nullptr) *sourceAdded = true;
  }
  return AddCustomChannelResult::Added;
}

bool RemoveCustomChannelRow(PluginInfoRec* theInfo, int32_t row) {
  ControlDataRec* control = Control(theInfo);
  const int32_t count = control != nullptr ? control->__counttempchannels : 0;
  // A null control gives a count of 0, so an empty list and any row but the last are refused
  // alike.
  if (count == 0 || row != count - 1) {
    Plugin().beep(1);
    PluginDebugLine("%s", "KV: removeTempClicked: could not remove socket");
    return false;
  }
  // The record is copied out before the section shrinks, so its number and unique ID stay readable
  // for the host message.
  const TempChannelRec last = GetTempChannelPtr(control)[count - 1];
  HostDeleteChannelRec del{};
  del.theChannelReference = ChannelReferenceFromNumber(last.channelnum);
  del.theChannelID = last.channeluniqueID;
  SendHostRecord(theInfo, fourcc("DCHN"), del);
  PluginDataRec* data = UsablePluginData(theInfo);
  Plugin().newTempChannelCount(theInfo, &control, &data, uint16_t(count - 1));
  return true;
}
