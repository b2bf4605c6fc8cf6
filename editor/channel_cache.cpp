/*
 * Builds and keeps, in the plugin data, a cache of an object's channels for the channel list.
 * ProbeChannels asks the host about each channel number from 100 up and skips empty thousands. For
 * every channel it reports, TranslateExpression builds one dotted name per component from the
 * channel's name and its group chain, and Raw2NiceExpression moves the component letter to the
 * end. CacheChannels fills the cache in kind order, AddToCacheChannels keeps only the entries the
 * host still reports, and ChannelListRows sorts ranges by name and produces the shown rows
 * together with a row-indexed ID list.
 */
#include "editor/channel_cache.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/control_data/plugin_data.h"
#include "core/strings/names.h"
#include "core/strings/pstrings.h"
#include "records/channel_types.h"
#include "editor/plugin_table.h"

namespace {

constexpr int32_t kFirstProbe = 100;
constexpr int32_t kProbeEnd = 101000;
// Numbers x000 to x010 of a thousand are always asked; without a channel among them
// the walk goes on at the next thousand.
constexpr int32_t kProbeSkipCheck = 10;
constexpr int32_t kMaxNames = 5;
constexpr size_t kMaxDisplayName = 127;
// A group chain longer than this comes back on itself.
constexpr int32_t kMaxGroupDepth = 64;

// These are the numbers at which the probe's kind rises by one. Starting at 100 with kind 2, the
// kind follows ChannelKind's ranges, because a skip always lands on a thousand.
bool KindStepsAt(int32_t n) {
  return n == 200 || n == 2000 || n == 3000 || n == 4000 || n == 10000 || n == 20000 || n == 100000;
}

struct ProbeCursor {
  int32_t kind = 2;
  int32_t number = kFirstProbe;
};

// Walks every probed number and calls handle(kind, number, info) for each channel
// the host reports, that is not a group label and, with "Display Animatable Only",
// that can take keys.
template <class Handle>
void ProbeChannels(PluginInfoRec* theInfo, ObjectHandle object, bool animatableOnly, Handle handle) {
  ProbeCursor c;
  int32_t found = 0;
  auto ask = [&](HostGetChannelInfoRec& rec) {
    std::memset(&rec, 0, sizeof rec);
    rec.theChannelOwner = object;
    rec.theChannelReference = ChannelReferenceFromNumber(c.number);
    SendHostRecord(theInfo, fourcc("GCHI"), rec);
  };
  HostGetChannelInfoRec rec;
  // The first record is asked before the loop. Each pass tests the record for c.number and asks
  // for the next one at its end.
  ask(rec);
  while (c.number < kProbeEnd) {
    // found counts the reported channels within the current thousand, so it restarts at each x000.
    if (c.number % 1000 == 0) found = 0;
    if (KindStepsAt(c.number)) ++c.kind;
    if (rec.theChannelType != 0 && rec.theChannelType != kChannelGroupType) {
      ++found;
      // Bit 0 of the channel's flags: the channel can take keys.
      if (!animatableOnly || (rec.theChannelFlag & 1) != 0) {
        if (!handle(c.kind, c.number, rec)) return;
      }
    }
    // At x010 with nothing found, the jump lets the increment below land on the next thousand:
    // 1010 becomes 1999, then 2000.
    if (c.number % 1000 == kProbeSkipCheck && found == 0) c.number += 989;
    ++c.number;
    ask(rec);
  }
}

// The display names of one channel, channel first, then its components.
int32_t DisplayNames(PluginInfoRec* theInfo, ObjectHandle object, int32_t number, uint32_t dataType,
                     unsigned char nice[kMaxNames][256]) {
  unsigned char raw[kMaxNames][256];
  // Produces one raw name per marker of the channel's data type, and each is turned into its
  // display form.
  const int32_t count = TranslateExpression(theInfo, raw, object, ChannelReferenceFromNumber(number), dataType);
  for (int32_t i = 0; i < count; ++i) Raw2NiceExpression(raw[i], nice[i]);
  return count;
}

// Room for two entries more than the cache holds, in the cache and the row IDs. False
// (and an empty cache) when the host has no memory for it.
bool GrowCache(PluginInfoRec* theInfo, PluginDataRec* data) {
  // Two more than the count, so the one-entry shift of MakeChannelCacheSpace before an insert
  // always has room.
  const uint32_t entries = uint32_t(data->countCachedChannels) + 2;
  auto* cache = static_cast<cachedChannelRec*>(
      Plugin().hostRealloc(theInfo, data->cachedChannelsP, entries * uint32_t(sizeof(cachedChannelRec))));
  auto* ids = static_cast<ChannelIDRec*>(
      Plugin().hostRealloc(theInfo, data->channelIDlistP, entries * uint32_t(sizeof(ChannelIDRec))));
  Plugin().setChannelCache(data, cache, ids);
  // Both results are stored before this check; a failure then sets the count to 0.
  if (cache == nullptr || ids == nullptr) {
    Plugin().setCachedChannelCount(data, 0);
    return false;
  }
  return true;
}

void CopyName(unsigned char* field, const unsigned char* name) {
  // Cut to 127 characters so that a name fits a 128-byte field with its length byte.
  PStrCpyMax(field, name, kMaxDisplayName);
}

}  // namespace

int32_t ChannelKind(int32_t n) {
  if (n >= 100 && n <= 199) return 2;
  if (n >= 200 && n <= 1999) return 3;
  if (n >= 2000 && n <= 2999) return 4;
  if (n >= 3000 && n <= 3999) return 5;
  if (n >= 4000 && n <= 9999) return 6;
  if (n >= 10000 && n <= 19999) return 7;
  if (n >= 20000 && n <= 99999) return 8;
  if (n >= 100000 && n <= 100999) return 9;
  return 0;
}

int32_t ChannelTypeFilterForRow(int32_t row) {
  static const int32_t kFilters[] = {1, 2, 3, 9, 5, 6, 7, 4};
  // A row outside the table falls back to filter 1, which shows every kind.
  if (row < 0 || row >= int32_t(std::size(kFilters))) return 1;
  return kFilters[row];
}

bool ChannelKindShown(int32_t filter, int32_t kind) {
  if (filter == 1) return true;
  // Filter 3 shows kinds 3 and 8 together. Every other filter except 1 shows only its own kind.
  if (filter == 3) return kind == 3 || kind == 8;
  return kind == filter;
}

int32_t TranslateExpression(PluginInfoRec* theInfo, unsigned char names[5][256], ObjectHandle object,
                            ChannelReference reference, uint32_t dataType) {
  const ChannelTypeRec* type = FindChannelType(dataType);
  // Without a known type there is a single blank marker, which gives one name with no component
  // suffix.
  const char* markers = type != nullptr ? type->markers : " ";
  const int32_t count = int32_t(std::strlen(markers));
  for (int32_t i = 0; i < count; ++i) {
    // Each name starts as its one marker character, which Raw2NiceExpression later removes and
    // appends at the end.
    names[i][0] = 1;
    names[i][1] = static_cast<unsigned char>(markers[i]);
  }

  HostGetChannelNameRec rec{};
  rec.theChannelOwner = object;
  rec.theChannelReference = reference;
  SendHostRecord(theInfo, fourcc("NCHI"), rec);
  unsigned char channelName[256];
  PStrCpy(channelName, rec.theChannelName);
  MakeGoodParentName(channelName);
  for (int32_t i = 0; i < count; ++i) PStrAppend(names[i], channelName);

  int32_t depth = 0;
  while (rec.theChannelNameParent != 0 && depth++ < kMaxGroupDepth) {
    const int32_t parent = rec.theChannelNameParent;
    std::memset(&rec, 0, sizeof rec);
    rec.theChannelOwner = object;
    rec.theChannelReference = reinterpret_cast<ChannelReference>(intptr_t(parent));
    rec.theChannelID = parent;
    SendHostRecord(theInfo, fourcc("NCHI"), rec);
    // A skipped group still leaves its record in rec, so the walk goes on to that group's own
    // parent.
    if (!GoodParentName(rec.theChannelName, names[0])) continue;
    unsigned char group[256];
    PStrCpy(group, rec.theChannelName);
    MakeGoodParentName(group);
    StripTrailingUnderscores(group);
    PStrAppendChar(group, '.');
    // Inserting at 2 puts the group after the marker: marker X, channel "Position" and group
    // "Move" give "XMove.Position".
    for (int32_t i = 0; i < count; ++i) PStrInsert(group, names[i], 2);
  }
  for (int32_t i = 0; i < count; ++i) {
    ReplaceIllegalChannelChars(names[i]);
    StripTrailingUnderscores(names[i]);
  }
  return count;
}

void Raw2NiceExpression(const unsigned char* raw, unsigned char* nice) {
  if (raw[0] == 0) {
    nice[0] = 0;
    return;
  }
  const unsigned char marker = raw[1];
  // Takes characters 2 onward and trims them. "XMove.Position" becomes "Move.Position.X"; a blank
  // marker adds no suffix.
  PStrCpy(nice, PStrSub(raw, 2, raw[0] - 1));
  PStrTrim(nice);
  if (marker != ' ') {
    PStrAppendChar(nice, '.');
    PStrAppendChar(nice, marker);
  }
}

void MakeChannelCacheSpace(PluginDataRec* theData, int32_t index) {
  cachedChannelRec* c = theData->cachedChannelsP;
  // Moves the entries from index to count - 1 up by one, which writes entry count. The caller
  // grows the buffers first and raises the count afterwards.
  std::memmove(c + index + 1, c + index, sizeof(cachedChannelRec) * size_t(theData->countCachedChannels - index));
}

bool ComesBeforeCachedChannel(PluginDataRec* theData, int32_t index, const cachedChannelRec& entry) {
  // The test is strictly greater, so a new entry goes after every entry of its own kind and equal
  // kinds keep probe order.
  return theData->cachedChannelsP[index].type > entry.type;
}

void UnmarkCachedChannels(PluginDataRec* theData) {
  for (int32_t i = 0; i < theData->countCachedChannels; ++i) theData->cachedChannelsP[i].mark = 0;
}

void RemoveUnmarkedCachedChannels(PluginDataRec* theData) {
  cachedChannelRec* c = theData->cachedChannelsP;
  int32_t kept = 0;
  for (int32_t i = 0; i < theData->countCachedChannels; ++i)
    if (c[i].mark != 0) c[kept++] = c[i];
  Plugin().setCachedChannelCount(theData, kept);
}

void CacheChannels(PluginInfoRec* theInfo, ObjectHandle object) {
  PluginDataRec* data = UsablePluginData(theInfo);
  if (data == nullptr) return;
  // Starting the count at 0 rebuilds the cache, and GrowCache resizes the existing buffers as
  // entries arrive.
  Plugin().setCachedChannelCount(data, 0);
  ProbeChannels(theInfo, object, data->animatableOnlyCheckboxItemStatus != 0,
                [&](int32_t kind, int32_t number, const HostGetChannelInfoRec& rec) {
                  unsigned char nice[kMaxNames][256];
                  const int32_t count = DisplayNames(theInfo, object, number, rec.theChannelType, nice);
                  for (int32_t i = 0; i < count; ++i) {
                    // A failed allocation returns false, which stops the probe and leaves the
                    // cache empty.
                    if (!GrowCache(theInfo, data)) return false;
                    cachedChannelRec entry{};
                    entry.type = kind;
                    CopyName(entry.name, nice[i]);
                    entry.ID.channelnum = number;
                    int32_t at = 0;
                    while (at < data->countCachedChannels && !ComesBeforeCachedChannel(data, at, entry)) ++at;
                    MakeChannelCacheSpace(data, at);
                    data->cachedChannelsP[at] = entry;
                    Plugin().setCachedChannelCount(data, data->countCachedChannels + 1);
                  }
                  return true;
                });
}

void AddToCacheChannels(PluginInfoRec* theInfo, ObjectHandle object) {
  PluginDataRec* data = UsablePluginData(theInfo);
  if (data == nullptr || data->cachedChannelsP == nullptr) return;
  // Entries are only marked here, never added. An entry survives when a probed channel has the
  // same kind, number and display name.
  UnmarkCachedChannels(data);
  ProbeChannels(theInfo, object, data->animatableOnlyCheckboxItemStatus != 0,
                [&](int32_t kind, int32_t number, const HostGetChannelInfoRec& rec) {
                  unsigned char nice[kMaxNames][256];
                  const int32_t count = DisplayNames(theInfo, object, number, rec.theChannelType, nice);
                  for (int32_t i = 0; i < count; ++i) {
                    unsigned char name[128];
                    CopyName(name, nice[i]);
                    for (int32_t k = 0; k < data->countCachedChannels; ++k) {
                      cachedChannelRec& e = data->cachedChannelsP[k];
                      if (e.type == kind && e.ID.channelnum == number && PStrCompare(e.name, name) == 0) {
                        e.mark = 1;
                        break;
                      }
                    }
                  }
                  return true;
                });
  RemoveUnmarkedCachedChannels(data);
}

bool FindChannelRange(PluginDataRec* theData, int32_t* first, int32_t* end, int32_t low, int32_t high) {
  const cachedChannelRec* c = theData->cachedChannelsP;
  const int32_t n = theData->countCachedChannels;
  int32_t i = 0;
  while (i < n && c[i].ID.channelnum < low) ++i;
  if (i == n) return false;
  *first = i;
  while (i < n && c[i].ID.channelnum <= high) ++i;
  *end = i;
  return true;
}

void SortChannelRange(PluginDataRec* theData, int32_t first, int32_t end) {
  cachedChannelRec* c = theData->cachedChannelsP;
  // An exchange sort by name over the range. StringsSorted leaves equal names unswapped, so "Pos"
  // and "Pos.X" keep their order.
  for (int32_t i = first; i < end; ++i) {
    for (int32_t j = i + 1; j < end; ++j) {
      unsigned char a[256], b[256];
      PStrCpy(a, c[i].name);
      PStrCpy(b, c[j].name);
      // A component sorts right after its channel: its ".X" is cut off for the test.
      RemoveMember(a);
      RemoveMember(b);
      if (!StringsSorted(a, b)) std::swap(c[i], c[j]);
    }
  }
}

void SortChannelList(PluginDataRec* theData) {
  // Numbers 100 to 199 and 2000 to 2999 fall in no range, so they stay in probe order.
  static const int32_t kRanges[][2] = {{200, 1999}, {3000, 3999}, {4000, 99999}, {100000, 19999999}};
  if (theData->cachedChannelsP == nullptr) return;
  for (const auto& r : kRanges) {
    int32_t first = 0, end = 0;
    if (FindChannelRange(theData, &first, &end, r[0], r[1])) SortChannelRange(theData, first, end);
  }
}

std::vector<std::string> ChannelListRows(PluginDataRec* theData, int32_t* selectRow) {
  std::vector<std::string> rows;
  *selectRow = -1;
  if (theData->cachedChannelsP == nullptr || theData->channelIDlistP == nullptr) return rows;
  SortChannelList(theData);
  for (int32_t i = 0; i < theData->countCachedChannels; ++i) {
    const cachedChannelRec& e = theData->cachedChannelsP[i];
    // Filtering happens after sorting, and channelIDlistP gets one ID per shown row, in row order.
    if (!ChannelKindShown(theData->actualChannelTypeFilter, e.type)) continue;
    const int32_t row = int32_t(rows.size());
    rows.emplace_back(reinterpret_cast<const char*>(e.name + 1), e.name[0]);
    theData->channelIDlistP[row] = e.ID;
    // Components share their channel's number, so the last matching row is the one selected.
    // selectRow stays -1 when nothing matches.
    if (e.ID.channelnum == theData->lastChannelID.channelnum) *selectRow = row;
  }
  return rows;
}
