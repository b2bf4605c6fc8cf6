// The object list of the channel browser: the object cache filtered by object class
// and name prefix, copied into the plugin data's displayed objects row by row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/host_records.h"

struct PluginDataRec;

// Whether an object type code belongs to a class filter value (1 every object, 2 to
// 11 the classes of the filter choice; any other value none).
bool ObjectInClass(uint32_t type, int32_t classFilter);

// Refills __displayedObjects with the cached objects the filters show and returns their
// rows (the name, with " (name not unique)" after a repeated one). *selectRow is the
// row of the object named lastObjectName whose name is unique, or -1. When the host
// has no memory for the rows, the list stays empty.
std::vector<std::string> DisplayedObjectRows(PluginInfoRec* theInfo, int32_t* selectRow);

// Whether a selected row shows an object of exactly this name that is not the first
// of its name.
bool wxTwoObjectsSelected(const PluginDataRec* theData, const std::vector<int32_t>& selectedRows,
                          const unsigned char* name);

// Adds for every selected object the channel of the selected channel row as a source
// (variable name: cleaned object name, "#" when the name is shared, ".", the row text
// without blanks). Stops with error 35 ("Variable Add Error" shown) at a name over
// 127 characters. Returns how many sources were added.
int32_t AddSelectedChannelSources(PluginInfoRec* theInfo, const std::vector<int32_t>& selectedRows,
                                  const std::string& channelRowText, int32_t channelnum);
