#include "core/scene/channel_values.h"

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

double ReadColorWord(const unsigned char* p) { return double(Load<uint16_t>(p) >> 8); }

uint16_t ColorWord(double v) {
  if (v < 0.0) v = 0.0;
  if (v > 255.0) v = 255.0;
  return uint16_t(uint32_t(v + 0.5) * 257u);
}

int32_t TruncatedInt32(double v) {
  double t = std::trunc(v);
  if (t < -2147483648.0 || t > 2147483647.0) return INT32_MIN;
  return int32_t(t);
}

// Limits the first n doubles in the order x, y, z, a; a NaN stops before anything
// is stored.
bool LimitValues(double* value, int n) {
  for (int i = 0; i < n; ++i) {
    if (std::isnan(value[i])) return false;
    if (value[i] > kValueLimit) value[i] = kValueLimit;
    if (value[i] < -kValueLimit) value[i] = -kValueLimit;
  }
  return true;
}

// Doubles compare by value: 0.0 and -0.0 are equal, a stored NaN never is. Any
// element that differs stores them all.
bool StoreDoubles(unsigned char* stored, const double* value, int n) {
  bool changed = false;
  for (int i = 0; i < n; ++i) changed |= !(Load<double>(stored + i * sizeof(double)) == value[i]);
  if (changed) std::memcpy(stored, value, n * sizeof(double));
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
  return StoreBytes(stored, fresh);
}

// The words of a colour: three (red, green, blue or hue, saturation, value), with
// alpha first when there are four, which is the fourth double.
void ReadColorWords(double* value, const unsigned char* p, int count) {
  if (count == 4) {
    value[3] = ReadColorWord(p);
    p += sizeof(uint16_t);
  }
  for (int i = 0; i < 3; ++i, p += sizeof(uint16_t)) value[i] = ReadColorWord(p);
}

}  // namespace

size_t ChannelDataSize(uint32_t dataType) {
  const ChannelTypeRec* type = FindChannelType(dataType);
  return ConvertsToDoubles(type) ? type->size : 0;
}

size_t CopyChannelData(unsigned char* out, size_t capacity, const void* data, uint32_t dataType) {
  const auto* p = static_cast<const unsigned char*>(data);
  const ChannelTypeRec* type = FindChannelType(dataType);
  if (type == nullptr) return 0;
  if (type->layout == ChannelLayout::Text) {
    // A string channel's length byte and text: the only size the data tells itself.
    size_t n = 1 + size_t(p[0]);
    if (n > capacity) n = capacity;
    std::memcpy(out, p, n);
    return n;
  }
  std::memcpy(out, p, type->size);
  return type->size;
}

void GetBufferValue(double* value, int8_t* kind, const void* data, uint32_t dataType) {
  const auto* p = static_cast<const unsigned char*>(data);
  const ChannelTypeRec* type = FindChannelType(dataType);
  if (!ConvertsToDoubles(type)) return;
  switch (type->layout) {
    case ChannelLayout::Doubles:
      for (int i = 0; i < type->count; ++i) value[i] = ReadDouble(p + i * sizeof(double));
      break;
    case ChannelLayout::Byte: value[0] = (p[0] == 1) ? 1.0 : 0.0; break;
    case ChannelLayout::Signed:
    case ChannelLayout::Unsigned: value[0] = double(Load<int32_t>(p)); break;
    case ChannelLayout::Words: ReadColorWords(value, p, type->count); break;
    case ChannelLayout::Text: return;
  }
  *kind = int8_t(type->kind);
}

bool HoldsUnwritableNaN(uint32_t dataType, const double* value) {
  const ChannelTypeRec* type = FindChannelType(dataType);
  if (!ConvertsToDoubles(type)) return false;
  return std::any_of(value, value + type->count, [](double d) { return std::isnan(d); });
}

bool SetBufferValue(void* data, uint32_t dataType, double* value) {
  auto* stored = static_cast<unsigned char*>(data);
  const ChannelTypeRec* type = FindChannelType(dataType);
  if (!ConvertsToDoubles(type)) return false;
  if (type->layout == ChannelLayout::Doubles && type->count == 1) return StoreChannelDouble(stored, value);
  if (!LimitValues(value, type->count)) return false;
  switch (type->layout) {
    case ChannelLayout::Doubles: return StoreDoubles(stored, value, type->count);
    case ChannelLayout::Byte: {
      const unsigned char fresh[1] = {static_cast<unsigned char>(value[0] >= 0.5 ? 1 : 0)};
      return StoreBytes(stored, fresh);
    }
    case ChannelLayout::Signed:
    case ChannelLayout::Unsigned: {
      unsigned char fresh[sizeof(int32_t)];
      Store(fresh, TruncatedInt32(value[0]));
      return StoreBytes(stored, fresh);
    }
    case ChannelLayout::Words:
      return type->count == 4 ? StoreColorWords<4>(stored, value) : StoreColorWords<3>(stored, value);
    case ChannelLayout::Text: return false;
  }
  return false;
}
