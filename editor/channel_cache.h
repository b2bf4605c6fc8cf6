// The channel cache of the editor's channel browser: the channels, and their
// components, that every selected object has, found by asking the host about each
// possible channel number and named from the host's channel and group names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "records/control_data.h"
#include "records/host_records.h"

struct PluginDataRec;

struct cachedChannelRec {
  int32_t type;              // channel kind 2 to 9, from the channel number
  unsigned char name[128];   // display name, length-prefixed, at most 127 characters
  uint8_t duplicate_name;    // always 0
  uint8_t mark;              // found again on a further selected object
  ChannelIDRec ID;           // the channel number; object unused (0)
};
static_assert(offsetof(cachedChannelRec, name) == 4);
static_assert(offsetof(cachedChannelRec, duplicate_name) == 132);
static_assert(offsetof(cachedChannelRec, mark) == 133);
static_assert(offsetof(cachedChannelRec, ID) == 136);
static_assert(sizeof(cachedChannelRec) == 144);

// Channel kinds by number (2 transform ... 9 texture); 0 outside 100 to 100999.
int32_t ChannelKind(int32_t channelNumber);
// The kind filter of a row of the channel type choice (1 shows every kind).
int32_t ChannelTypeFilterForRow(int32_t row);
// Whether the kind filter shows an entry of that kind (filter 3 shows 3 and 8).
bool ChannelKindShown(int32_t filter, int32_t kind);

// Up to five raw names of a channel, each starting with a marker (a blank for the
// channel, the component letter for a component) followed by the group path and the
// channel's name. Returns how many (1, 4 or 5).
int32_t TranslateExpression(PluginInfoRec* theInfo, unsigned char names[5][256], ObjectHandle object,
                            ChannelReference reference, uint32_t dataType);
// The display name of a raw name: without the marker, trimmed, and a component's
// letter appended after a dot.
void Raw2NiceExpression(const unsigned char* raw, unsigned char* nice);

// The cache of the object's channels alone.
void CacheChannels(PluginInfoRec* theInfo, ObjectHandle object);
// Keeps in the cache only the entries this object has too (same number, kind, name).
void AddToCacheChannels(PluginInfoRec* theInfo, ObjectHandle object);

void MakeChannelCacheSpace(PluginDataRec* theData, int32_t index);
bool ComesBeforeCachedChannel(PluginDataRec* theData, int32_t index, const cachedChannelRec& entry);
void UnmarkCachedChannels(PluginDataRec* theData);
void RemoveUnmarkedCachedChannels(PluginDataRec* theData);

// Orders the cache by name within the number ranges that are sorted by name; the
// transform and custom channels stay in number order.
void SortChannelList(PluginDataRec* theData);
bool FindChannelRange(PluginDataRec* theData, int32_t* first, int32_t* end, int32_t low, int32_t high);
void SortChannelRange(PluginDataRec* theData, int32_t first, int32_t end);

// Sorts the cache and gives the rows of the channel list under the kind filter,
// storing each row's channel ID in channelIDlistP. *selectRow is the row whose
// channel number is lastChannelID's, or -1.
std::vector<std::string> ChannelListRows(PluginDataRec* theData, int32_t* selectRow);
