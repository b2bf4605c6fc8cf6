// Conversion between the host's channel data and the four doubles (x, y, z, a)
// the expression language works with. The host's data is little-endian and may
// sit at any address; these functions never assume alignment.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "records/channel_types.h"
#include "records/kv_types.h"

// Channel data type codes: the host's formats of channel values, each a row of the
// table in records/channel_types.h.
constexpr uint32_t kChannelREAL = fourcc("REAL");
constexpr uint32_t kChannelUREL = fourcc("UREL");
constexpr uint32_t kChannelCORD = fourcc("CORD");
constexpr uint32_t kChannelBOOL = fourcc("BOOL");
constexpr uint32_t kChannelSINT = fourcc("SINT");
constexpr uint32_t kChannelUINT = fourcc("UINT");
constexpr uint32_t kChannelCRGB = fourcc("CRGB");
constexpr uint32_t kChannelCHSV = fourcc("CHSV");
constexpr uint32_t kChannelARGB = fourcc("ARGB");
constexpr uint32_t kChannelAHSV = fourcc("AHSV");
constexpr uint32_t kChannelPSTR = fourcc("PSTR");
constexpr uint32_t kChannelLABL = kChannelGroupType;

// Kind of a converted value: 1 number, 2 vector or colour, 3 colour with alpha, 0 none.
enum : int8_t {
  kChannelKindNone = int8_t(ChannelValueKind::None),
  kChannelKindNumber = int8_t(ChannelValueKind::Number),
  kChannelKindVector = int8_t(ChannelValueKind::Vector),
  kChannelKindColorAlpha = int8_t(ChannelValueKind::ColorAlpha),
};

// Bytes of host data for a convertible data type; 0 for any other code.
size_t ChannelDataSize(uint32_t dataType);

// Copies the host's data of a value into out (which holds capacity bytes, at least
// the largest converted type): as many bytes as the type occupies, a string
// channel's length byte and text up to capacity, nothing for a type whose size
// cannot be known. The bytes copied.
size_t CopyChannelData(unsigned char* out, size_t capacity, const void* data, uint32_t dataType);

// Converts the host's data into value[0..3] (x, y, z, a) and *kind. Only the
// doubles the type uses are written; for a type that is not converted neither
// the doubles nor the kind are touched.
void GetBufferValue(double* value, int8_t* kind, const void* data, uint32_t dataType);

// Converts value[0..3] into the host's data and tells whether the stored data
// changed. Every double the type uses is first limited to +-1e22 in the caller's
// array; a NaN among them stores nothing and answers false. A type that is not
// converted writes nothing.
bool SetBufferValue(void* data, uint32_t dataType, double* value);

// Whether a double the type uses is a NaN: the value SetBufferValue refuses to store.
bool HoldsUnwritableNaN(uint32_t dataType, const double* value);

// A double as the host stores it, read as a value: a NaN and anything closer to 0
// than 1e-9 read as 0.
inline double ReadChannelDouble(const void* data) {
  double d;
  std::memcpy(&d, data, sizeof d);
  if (std::isnan(d) || (d > -1e-9 && d < 1e-9)) return 0.0;
  return d;
}

// One value into a number channel's stored double, as SetBufferValue does it: limited
// to +-1e22 in the caller's array, a NaN stores nothing; true when the stored double
// changed (0.0 and -0.0 are equal, a stored NaN never is).
inline bool StoreChannelDouble(void* data, double* value) {
  if (std::isnan(value[0])) return false;
  if (value[0] > 1e22) value[0] = 1e22;
  if (value[0] < -1e22) value[0] = -1e22;
  double stored;
  std::memcpy(&stored, data, sizeof stored);
  if (stored == value[0]) return false;
  std::memcpy(data, value, sizeof(double));
  return true;
}

// CopyChannelData, GetBufferValue and SetBufferValue with the number channels' case
// in line, and for reading the position's too: a pass reads every source twice a frame
// and writes it back, nearly always a number or a position.
static_assert(FindChannelType(kChannelCORD)->layout == ChannelLayout::Doubles &&
              FindChannelType(kChannelCORD)->count == 3 && FindChannelType(kChannelCORD)->size == 3 * sizeof(double) &&
              FindChannelType(kChannelCORD)->kind == ChannelValueKind::Vector);
inline size_t CopyChannelDataInline(unsigned char* out, size_t capacity, const void* data, uint32_t dataType) {
  if (dataType == kChannelCORD) {
    std::memcpy(out, data, 3 * sizeof(double));
    return 3 * sizeof(double);
  }
  if (dataType != kChannelREAL && dataType != kChannelUREL) return CopyChannelData(out, capacity, data, dataType);
  std::memcpy(out, data, sizeof(double));
  return sizeof(double);
}
inline bool SetBufferValueInline(void* data, uint32_t dataType, double* value) {
  if (dataType != kChannelREAL && dataType != kChannelUREL) return SetBufferValue(data, dataType, value);
  return StoreChannelDouble(data, value);
}
inline void GetBufferValueInline(double* value, int8_t* kind, const void* data, uint32_t dataType) {
  if (dataType == kChannelCORD) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (int i = 0; i < 3; ++i) value[i] = ReadChannelDouble(p + i * sizeof(double));
    *kind = kChannelKindVector;
    return;
  }
  if (dataType != kChannelREAL && dataType != kChannelUREL) return GetBufferValue(value, kind, data, dataType);
  value[0] = ReadChannelDouble(data);
  *kind = kChannelKindNumber;
}
