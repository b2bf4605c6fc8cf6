/*
 * Keeps the custom channel records in the control data block in step with the channels the host
 * holds. Every reader bounds the record count by what the block's size can hold, through
 * TempCountInBlock. addTempChannel rejects a recorded name, asks the host to add the channel,
 * grows the block by one record and fills it. If growing fails it deletes the host channel again.
 * GetUniqueTempID and GetTempChannelCStr only read the records.
 */
#include "core/scene/temp_channels.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/scene/channel_values.h"
#include "core/control_data/control_data_resize.h"
#include "core/host_link/host_call.h"
#include "core/control_data/plugin_data.h"
#include "core/strings/pstrings.h"

namespace {

// Custom channel records that lie within the block, however large its count claims.
uint64_t TempCountInBlock(const PluginInfoRec* theInfo) {
  if (theInfo == nullptr || theInfo->theControlData == nullptr ||
      theInfo->theControlDataSize < int32_t(sizeof(ControlDataRec)))
    return 0;
  const auto* control = static_cast<const ControlDataRec*>(theInfo->theControlData);
  // Example: were a record 40 bytes and the block 100 bytes past the ControlDataRec header, fit
  // would be 2, so a claimed count of 5 reads only 2 records.
  const uint64_t fit = (uint64_t(theInfo->theControlDataSize) - sizeof(ControlDataRec)) / sizeof(TempChannelRec);
  return std::min<uint64_t>(control->__counttempchannels, fit);
}

// A record's name as a length-prefixed string that stays within its 32-byte field.
const unsigned char* RecordName(const TempChannelRec& rec, unsigned char* buffer) {
  // At most 31 characters are taken, so a stored length byte above 31 cannot read past the field.
  return PStrCpyMax(buffer, rec.channelname, sizeof rec.channelname - 1);
}

}  // namespace

uint32_t TempChannelDataType(int32_t channeltype) {
  switch (channeltype) {
    case 1: return kChannelREAL;
    case 2: return kChannelCORD;
    case 3: return kChannelPSTR;
    case 4: return kChannelCRGB;
    case 5: return kChannelARGB;
    default: return 0;
  }
}

bool addTempChannel(PluginInfoRec* theInfo, ControlDataRec** theControlP, PluginDataRec** theDataP,
                    int32_t socktype, int32_t uniqueID, unsigned char* name, int32_t* channelnum) {
  // The cut changes the caller's string, so the same name is compared, sent to the host and
  // stored.
  if (name[0] > 31) name[0] = 31;

  ControlDataRec* control = static_cast<ControlDataRec*>(theInfo->theControlData);
  const uint64_t count = TempCountInBlock(theInfo);
  if (count > 0) {
    const TempChannelRec* temps = GetTempChannelPtr(control);
    unsigned char recordName[256];
    for (uint64_t i = 0; i < count; ++i) {
      // A name already recorded is not added again; the existing channel's number is handed back
      // instead.
      if (PStrCompare(RecordName(temps[i], recordName), name) != 0) continue;
      if (channelnum) *channelnum = temps[i].channelnum;
      return false;
    }
  }

  HostAddChannelRec add{};
  add.theChannelID = uniqueID;
  add.theChannelType = TempChannelDataType(socktype);
  PStrCpy(add.theChannelName, name);
  // When the host refuses, the control data is left untouched.
  if (SendToHost(theInfo, fourcc("ACHN"), add) != 0) return false;
  const int32_t number = ChannelNumberFromReference(add.theChannelReference);
  if (channelnum) *channelnum = number;

  // Without room for its record the channel would exist on the host alone: take it
  // back, and write nothing.
  const uint16_t oldCount = control->__counttempchannels;
  // Growth counts only when the count rose by exactly one and the block really holds that many
  // records. A count at UINT16_MAX cannot grow.
  const bool grew = oldCount < UINT16_MAX &&
                    NewTempChannelCount(theInfo, &control, theDataP, uint16_t(oldCount + 1)) &&
                    control->__counttempchannels == oldCount + 1 &&
                    uint64_t(theInfo->theControlDataSize) >= ControlDataSize(control);
  // Handed back even on failure, since NewTempChannelCount can replace control.
  if (theControlP) *theControlP = control;
  if (!grew) {
    HostDeleteChannelRec del{};
    del.theChannelReference = add.theChannelReference;
    del.theChannelID = uniqueID;
    SendToHost(theInfo, fourcc("DCHN"), del);
    return false;
  }
  // The new record is the last one, at the old count.
  TempChannelRec& rec = GetTempChannelPtr(control)[oldCount];
  std::memset(&rec, 0, sizeof rec);
  PStrCpyMax(rec.channelname, name, 31);
  rec.channelnum = number;
  rec.channeltype = uint16_t(socktype);
  rec.__padding = 0;
  rec.channeluniqueID = uniqueID;
  return true;
}

int32_t GetUniqueTempID(PluginInfoRec* theInfo) {
  const uint64_t count = TempCountInBlock(theInfo);
  // Among count + 1 candidates from 1 up, at least one is free.
  std::vector<bool> used(count + 2, false);
  if (count > 0) {
    const TempChannelRec* temps = GetTempChannelPtr(static_cast<ControlDataRec*>(theInfo->theControlData));
    for (uint64_t i = 0; i < count; ++i) {
      const int32_t id = temps[i].channeluniqueID;
      // Ids outside 1 to count + 1 cannot block a candidate and are ignored, which also keeps the
      // index in range.
      if (id >= 1 && uint64_t(id) <= count + 1) used[size_t(id)] = true;
    }
  }
  int32_t id = 1;
  while (used[size_t(id)]) ++id;
  return id;
}

char* GetTempChannelCStr(PluginInfoRec* theInfo, int32_t checkindex) {
  const uint64_t count = TempCountInBlock(theInfo);
  if (count > 0) {
    const TempChannelRec* temps = GetTempChannelPtr(static_cast<ControlDataRec*>(theInfo->theControlData));
    unsigned char recordName[256];
    for (uint64_t i = 0; i < count; ++i)
      if (temps[i].channelnum == checkindex) return CS(RecordName(temps[i], recordName));
  }
  return CS(PS("no name"));
}
