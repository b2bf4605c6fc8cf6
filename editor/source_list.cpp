/*
 * Drives the active channel list over the plug-in's buffered source records. SetSourceTypeFilter
 * turns a choice row into a channel-number range on the plug-in data. SourceListRows walks the
 * buffer, keeps the records inside that range whose names start with the name filter, and rebuilds
 * the row table in host memory. RemoveSourceAtRow uses that table to map a list row back to a
 * buffer index, so a removal is valid only against the rows of the latest SourceListRows call.
 */
#include "editor/source_list.h"

#include <cstring>

#include "records/control_data.h"
#include "core/control_data/plugin_data.h"
#include "editor/plugin_table.h"

namespace {

struct Range {
  int32_t low;
  int32_t high;
};
// One inclusive range per choice row, indexed by row number, so the order of entries must match
// the rows of the choice.
constexpr Range kFilterRanges[] = {
    {-1000, 1000000},   // "Display All"
    {100, 199},         // "Display X-Form"
    {200, 1999},        // "Display Specific"
    {100000, 1000000},  // "Display Texture"
    {3000, 3999},       // "Display Deformation"
    {4000, 9999},       // "Display Morph"
    {10000, 19999},     // "Display Constraint"
    {2000, 2999},       // "Display Sockets"
};

// Names are length-prefixed, with byte 0 holding the length. A name matches when it is at least as
// long as the prefix and begins with the prefix's bytes, so a prefix of length 0 matches every
// name. For example, a prefix of length 3 "arm" matches "armL" of length 4.
bool BeginsWith(const unsigned char* name, const unsigned char* prefix) {
  return prefix[0] <= name[0] && std::memcmp(name + 1, prefix + 1, prefix[0]) == 0;
}

}  // namespace

int32_t SetSourceTypeFilter(PluginDataRec* theData, int32_t row) {
  // Row 8, row 9 and any other row outside the table fall back to row 0, the widest range. The
  // returned row tells the caller which row the choice should show.
  if (row < 0 || row >= int32_t(std::size(kFilterRanges))) row = 0;
  Plugin().setSourceTypeFilter(theData, kFilterRanges[row].low, kFilterRanges[row].high);
  return row;
}

std::vector<std::string> SourceListRows(PluginInfoRec* theInfo) {
  std::vector<std::string> rows;
  PluginDataRec* data = UsablePluginData(theInfo);
  // With no usable data or no buffer, the result is empty and the existing row table is left
  // untouched.
  if (data == nullptr || data->sources == nullptr) return rows;
  std::vector<int32_t> indices;
  for (int32_t i = 0; i < data->_countsources; ++i) {
    const ChannelRec& r = data->sources[i];
    const int32_t n = r.chanID.channelnum;
    // Both bounds are inclusive: under row 1 (100 to 199), channel 199 is listed and channel 200
    // is not.
    if (n < data->lastSourceTypeFilterLow || n > data->lastSourceTypeFilterHigh) continue;
    if (!BeginsWith(r.variablename, data->lastSourceNameFilter)) continue;
    // The row text is the name without its length byte.
    rows.emplace_back(reinterpret_cast<const char*>(r.variablename + 1), r.variablename[0]);
    indices.push_back(i);
  }
  // The table is sized for the rows at once; without it no row maps to a record, so
  // Delete cannot remove a record other than the one the row shows.
  int32_t* table = nullptr;
  if (!indices.empty()) {
    table = static_cast<int32_t*>(
        Plugin().hostRealloc(theInfo, data->_sourceChannelRealIndex, uint32_t(indices.size() * sizeof(int32_t))));
    // The data pointer is looked up again after the host reallocation, and the table is recorded
    // through the new pointer.
    data = UsablePluginData(theInfo);
    // If the reallocation fails, the table stays null and null is recorded, so RemoveSourceAtRow
    // then refuses every row.
    if (table != nullptr) std::memcpy(table, indices.data(), indices.size() * sizeof(int32_t));
  } else {
    // With no rows, the old table is freed and null is recorded in its place.
    Plugin().hostFree(theInfo, data->_sourceChannelRealIndex);
  }
  Plugin().setSourceRowIndex(data, table);
  return rows;
}

std::string SourceKeywords(const PluginDataRec* theData) {
  std::string words;
  if (theData->sources == nullptr) return words;
  for (int32_t i = 0; i < theData->_countsources; ++i) {
    const unsigned char* v = theData->sources[i].variablename;
    // Every buffered record contributes its name, whatever the list's filters, so the editor
    // colours all of them.
    words.append(reinterpret_cast<const char*>(v + 1), v[0]);
    words += ' ';
  }
  return words;
}

bool RemoveSourceAtRow(PluginDataRec* theData, int32_t row, int32_t rowCount) {
  // rowCount must be the number of rows from the latest SourceListRows call, since the table holds
  // exactly that many entries.
  if (theData->_sourceChannelRealIndex == nullptr || row < 0 || row >= rowCount) return false;
  return Plugin().removeSource(theData, theData->_sourceChannelRealIndex[row]);
}

void EmptySourceBuffer(PluginDataRec* theData) { Plugin().setSourceCount(theData, 0); }
