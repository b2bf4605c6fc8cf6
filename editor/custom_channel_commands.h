// The custom channel commands of the editor: add a channel to the plug-in's own
// object (and as an active channel), remove the last one. Both change the control
// data and the host at once.
#pragma once

#include <cstdint>
#include <string>

#include "records/host_records.h"

// The name the Add dialog proposes: "custom channel" and the next free id, made a
// legal variable name ("custom_channel1").
std::string ProposedCustomChannelName(PluginInfoRec* theInfo);

// The custom channel type of a row of the dialog's type choice (1 for any unknown row).
int32_t CustomChannelTypeForRow(int32_t row);

enum class AddCustomChannelResult {
  NameTooShort,  // fewer than 2 characters: nothing happens
  Refused,       // the name exists, or the host refused
  Added,
};
// Creates the channel named `name` (made a legal variable name, at most 31
// characters) of the row's type, and adds its source "<own object>.<name>". On
// refusal beeps and writes the diagnostic line. *sourceAdded tells whether a source
// was added (null allowed).
AddCustomChannelResult AddCustomChannel(PluginInfoRec* theInfo, const std::string& name, int32_t row,
                                        bool* sourceAdded);

// Removes the custom channel of list row `row` when it is the last record: the host
// deletes it and the section shrinks by one. Otherwise beeps, writes the diagnostic
// line and returns false (the window shows kOnlyLastSocketText).
bool RemoveCustomChannelRow(PluginInfoRec* theInfo, int32_t row);
inline constexpr const char* kOnlyLastSocketText = "ONLY THE LAST SOCKET CAN BE DELETED";
