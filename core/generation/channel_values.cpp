/*
 * Converts between host channel buffers and the doubles the engine works with, chosen by channel
 * data type. GetBufferValue reads a buffer into up to four doubles plus a kind. SetBufferValue
 * writes doubles back and reports whether the stored data changed. For vectors, flags, integers
 * and colours, it clamps values to plus or minus 1e22 and refuses NaN. Colours are stored as
 * 16-bit words but handled as values from 0 to 255, and alpha types store alpha first but carry it
 * in the fourth double. ChannelDataSize and CopyChannelData give and copy each type's stored
 * bytes; string channels are copied by their own length byte.
 */
#include "core/generation/channel_values.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kValueLimit = 1e22;

// The host's data sits at any address: every element is loaded and stored through a
// copy of its own fixed size, which the compiler turns into one move.
template <class T>
T Load(const unsigned char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
void Store(unsigned char* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

double ReadDouble(const unsigned char* p) { return ReadChannelDouble(p); }

// Only the high byte of the word is read, so 0xFFFF reads as 255 and 0x80FF as 128.
double ReadColorWord(const unsigned char* p) { return double(Load<uint16_t>(p) >> 8); }

uint16_t ColorWord(double v) {
  if (v < 0.0) v = 0.0;
  if (v > 255.0) v = 255.0;
  // Rounds to the nearest value from 0 to 255, then multiplies by 257 so the byte fills both
  // halves. For example, 128.4 gives 128, stored as 0x8080 = 32896, and reads back as 128.
  return uint16_t(uint32_t(v + 0.5) * 257u);
}

int32_t TruncatedInt32(double v) {
  // Out-of-range values become INT32_MIN instead of wrapping: 3e9 gives INT32_MIN, and -7.9 gives
  // -7.
  double t = std::trunc(v);
  if (t < -2147483648.0 || t > 2147483647.0) return INT32_MIN;
  return int32_t(t);
}

// Limits the first n doubles in the order x, y, z, a; a NaN stops before anything
// is stored.
bool LimitValues(double* value, int n) {
  for (int i = 0; i < n; ++i) {
    // Elements before the NaN may already be clamped in the caller's array even though nothing is
    // stored.
    if (std::isnan(value[i])) return false;
    if (value[i] > kValueLimit) value[i] = kValueLimit;
    if (value[i] < -kValueLimit) value[i] = -kValueLimit;
  }
  return true;
}

// Doubles compare by value: 0.0 and -0.0 are equal, a stored NaN never is. Any
// element that differs stores them all.
template <int N>
bool StoreDoubles(unsigned char* stored, const double* value) {
  bool changed = false;
  // For example, stored {1, 2, 3} and new {1, 2, 4}: only z differs, yet all three are copied and
  // the result is true.
  for (int i = 0; i < N; ++i) changed |= !(Load<double>(stored + i * sizeof(double)) == value[i]);
  if (changed) std::memcpy(stored, value, N * sizeof(double));
  return changed;
}

// Other types compare as the bytes they store.
template <size_t N>
bool StoreBytes(unsigned char* stored, const unsigned char (&fresh)[N]) {
  if (std::memcmp(stored, fresh, N) == 0) return false;
  std::memcpy(stored, fresh, N);
  return true;
}

// Three words red, green, blue (or hue, saturation, value), with alpha first when
// there are four: alpha is the fourth double.
template <int N>
bool StoreColorWords(unsigned char* stored, const double* value) {
  unsigned char fresh[N * sizeof(uint16_t)];
  unsigned char* out = fresh;
  if constexpr (N == 4) {
    Store(out, ColorWord(value[3]));
    out += sizeof(uint16_t);
  }
  for (int i = 0; i < 3; ++i, out += sizeof(uint16_t)) Store(out, ColorWord(value[i]));
  // The words are built in a local buffer, so the comparison sees the complete new value before
  // anything is written.
  return StoreBytes(stored, fresh);
}

}  // namespace

// Sizes in bytes of one stored value. String channels and unknown types give 0, since a string's
// size comes from its own data.
size_t ChannelDataSize(uint32_t dataType) {
  switch (dataType) {
    case kChannelREAL:
    case kChannelUREL: return sizeof(double);
    case kChannelCORD: return 3 * sizeof(double);
    case kChannelBOOL: return 1;
    case kChannelSINT:
    case kChannelUINT: return sizeof(int32_t);
    case kChannelCRGB:
    case kChannelCHSV: return 3 * sizeof(uint16_t);
    case kChannelARGB:
    case kChannelAHSV: return 4 * sizeof(uint16_t);
    default: return 0;
  }
}

// capacity bounds only the string case, so for every other type, out must hold that type's full
// size.
size_t CopyChannelData(unsigned char* out, size_t capacity, const void* data, uint32_t dataType) {
  const auto* p = static_cast<const unsigned char*>(data);
  switch (dataType) {
    case kChannelREAL:
    case kChannelUREL:
    case kChannelARGB:
    case kChannelAHSV: std::memcpy(out, p, 8); return 8;
    case kChannelCORD: std::memcpy(out, p, 24); return 24;
    case kChannelBOOL: out[0] = p[0]; return 1;
    case kChannelSINT:
    case kChannelUINT: std::memcpy(out, p, 4); return 4;
    case kChannelCRGB:
    case kChannelCHSV: std::memcpy(out, p, 6); return 6;
    case kChannelPSTR: {
      // A string channel's length byte and text: the only size the data tells itself.
      size_t n = 1 + size_t(p[0]);
      if (n > capacity) n = capacity;
      std::memcpy(out, p, n);
      return n;
    }
    default: return 0;
  }
}

// value must hold four doubles for the alpha types. Unknown types leave both value and kind
// untouched.
void GetBufferValue(double* value, int8_t* kind, const void* data, uint32_t dataType) {
  const auto* p = static_cast<const unsigned char*>(data);
  switch (dataType) {
    case kChannelREAL:
    case kChannelUREL:
      value[0] = ReadDouble(p);
      *kind = kChannelKindNumber;
      return;
    case kChannelCORD:
      value[0] = ReadDouble(p);
      value[1] = ReadDouble(p + 8);
      value[2] = ReadDouble(p + 16);
      *kind = kChannelKindVector;
      return;
    case kChannelBOOL:
      // Only a byte of exactly 1 reads as 1.0; any other byte reads 0.0.
      value[0] = (p[0] == 1) ? 1.0 : 0.0;
      *kind = kChannelKindNumber;
      return;
    case kChannelSINT:
    case kChannelUINT:
      value[0] = double(Load<int32_t>(p));
      *kind = kChannelKindNumber;
      return;
    case kChannelCRGB:
    case kChannelCHSV:
      value[0] = ReadColorWord(p);
      value[1] = ReadColorWord(p + 2);
      value[2] = ReadColorWord(p + 4);
      *kind = kChannelKindVector;
      return;
    case kChannelARGB:
    case kChannelAHSV:
      // Alpha is the first stored word but goes to value[3], so value[0..2] line up with the
      // three-word colour types.
      value[3] = ReadColorWord(p);
      value[0] = ReadColorWord(p + 2);
      value[1] = ReadColorWord(p + 4);
      value[2] = ReadColorWord(p + 6);
      *kind = kChannelKindColorAlpha;
      return;
    default:
      return;
  }
}

// Only the doubles the type uses are checked, so a NaN in value[3] of a CORD does not count.
// Unknown types check nothing and give false.
bool HoldsUnwritableNaN(uint32_t dataType, const double* value) {
  int used = 0;
  switch (dataType) {
    case kChannelREAL:
    case kChannelUREL:
    case kChannelBOOL:
    case kChannelSINT:
    case kChannelUINT: used = 1; break;
    case kChannelCORD:
    case kChannelCRGB:
    case kChannelCHSV: used = 3; break;
    case kChannelARGB:
    case kChannelAHSV: used = 4; break;
    default: break;
  }
  return std::any_of(value, value + used, [](double d) { return std::isnan(d); });
}

// Clamping may change value in place. For the types handled here, true means the stored bytes
// changed, and false covers NaN, equal data and unknown types. REAL and UREL follow
// StoreChannelDouble.
bool SetBufferValue(void* data, uint32_t dataType, double* value) {
  auto* stored = static_cast<unsigned char*>(data);
  switch (dataType) {
    case kChannelREAL:
    case kChannelUREL:
      return StoreChannelDouble(stored, value);
    case kChannelCORD:
      // && stops at a failed LimitValues, so a NaN leaves the buffer untouched.
      return LimitValues(value, 3) && StoreDoubles<3>(stored, value);
    case kChannelBOOL: {
      if (!LimitValues(value, 1)) return false;
      // 0.5 and above store 1 and anything lower stores 0, so 0.49 stores 0.
      const unsigned char fresh[1] = {static_cast<unsigned char>(value[0] >= 0.5 ? 1 : 0)};
      return StoreBytes(stored, fresh);
    }
    case kChannelSINT:
    case kChannelUINT: {
      if (!LimitValues(value, 1)) return false;
      unsigned char fresh[sizeof(int32_t)];
      Store(fresh, TruncatedInt32(value[0]));
      return StoreBytes(stored, fresh);
    }
    case kChannelCRGB:
    case kChannelCHSV:
      return LimitValues(value, 3) && StoreColorWords<3>(stored, value);
    case kChannelARGB:
    case kChannelAHSV:
      return LimitValues(value, 4) && StoreColorWords<4>(stored, value);
    default:
      return false;
  }
}
