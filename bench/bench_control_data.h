// The control data a benchmark hands its host: one text over its sources, stored as
// the plug-in stores it, with converted options and an update every frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/channel_format.h"

namespace bench {

// One source: the variable the text reads, the object it belongs to, the channel.
struct Source {
  std::string variable;
  std::string object;
  int32_t channel;
};

// A name field as the records hold it: a length byte, then at most size - 1 bytes.
void PutName(unsigned char* field, size_t size, const std::string& s);

// `options` holds the option bits beside the converted-options bit, which is always set.
host::Bytes ControlData(const std::string& text, const std::vector<Source>& sources, uint16_t options);

}  // namespace bench
