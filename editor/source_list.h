// The active channel list over the buffered sources: its filters, its rows and the
// row table that maps each row to the buffered record it shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/host_records.h"

struct PluginDataRec;

// Rows of the type filter choice; rows 8 and 9 set the choice back to row 0.
constexpr int32_t kSourceFilterSeparatorRow = 8;
constexpr int32_t kSourceFilterPurgeRow = 9;

// Sets the plugin data's type filter range to that of a filter row (rows 8, 9 and
// any unknown row take the range of row 0). Returns the row the choice is to show.
int32_t SetSourceTypeFilter(PluginDataRec* theData, int32_t row);

// The rows of the active channel list under the type and name filters, in buffer
// order; the row table (_sourceChannelRealIndex) is rebuilt to match. When the host
// has no memory for the row table, the rows are still given but no row maps to a
// record.
std::vector<std::string> SourceListRows(PluginInfoRec* theInfo);

// The variable names of all buffered records, each followed by one blank: the words
// the text editor colours as active channels.
std::string SourceKeywords(const PluginDataRec* theData);

// Removes the record that list row `row` shows. False when the row maps to no record.
bool RemoveSourceAtRow(PluginDataRec* theData, int32_t row, int32_t rowCount);

// Empties the buffer; its memory stays.
void EmptySourceBuffer(PluginDataRec* theData);
