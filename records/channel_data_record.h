// The head that the channel frame and key records ("GCHF", "ACHF", "ACHK") share:
// whose channel, which one (addressed by number, channel id 0), the type of its data
// and where the data is. The caller adds the frame index or the time.
#pragma once

#include <cstdint>

#include "records/host_records.h"

template <class Rec>
Rec ChannelDataRecord(ObjectHandle owner, int32_t channelNumber, uint32_t dataType, void* data) {
  Rec r{};
  r.theChannelOwner = owner;
  r.theChannelReference = ChannelReferenceFromNumber(channelNumber);
  r.theChannelID = 0;
  r.theDataType = dataType;
  r.theData = data;
  return r;
}
