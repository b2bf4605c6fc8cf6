/*
 * Converts channel data between the host's stored layouts and four doubles (x, y, z, a). LayoutOf
 * maps each data type to an element width, a count and target indices. GetBufferValue reads the
 * elements into those doubles and sets the kind. SetBufferValue clamps the doubles, encodes a
 * fresh copy and writes it over the stored data only when the two differ. ChannelDataSize gives
 * the byte size. An unknown type yields size 0, no read and no write.
 */
#include "core/channel_values.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kValueLimit = 1e22;
constexpr double kTinyMagnitude = 1e-9;

// How a data type is laid out: its element width and count, and which of the
// four doubles (by index) each element maps to, in storage order.
struct ChannelLayout {
  enum Element : uint8_t { kNone, kDouble, kByte, kInt32, kColorWord };
  Element element;
  int count;
  int8_t kind;
  int target[4];  // value index per stored element
};

// Returns false for any other type and leaves layout unset, so every caller checks the result
// first.
bool LayoutOf(uint32_t dataType, ChannelLayout* layout) {
  switch (dataType) {
    case kChannelREAL:
    case kChannelUREL:
      *layout = {ChannelLayout::kDouble, 1, kChannelKindNumber, {0}};
      return true;
    case kChannelCORD:
      *layout = {ChannelLayout::kDouble, 3, kChannelKindVector, {0, 1, 2}};
      return true;
    case kChannelBOOL:
      *layout = {ChannelLayout::kByte, 1, kChannelKindNumber, {0}};
      return true;
    case kChannelSINT:
    case kChannelUINT:
      *layout = {ChannelLayout::kInt32, 1, kChannelKindNumber, {0}};
      return true;
    case kChannelCRGB:
    case kChannelCHSV:
      *layout = {ChannelLayout::kColorWord, 3, kChannelKindVector, {0, 1, 2}};
      return true;
    case kChannelARGB:
    case kChannelAHSV:
      // Alpha is stored first but is the fourth double.
      *layout = {ChannelLayout::kColorWord, 4, kChannelKindColorAlpha, {3, 0, 1, 2}};
      return true;
    default:
      return false;
  }
}

size_t ElementSize(ChannelLayout::Element e) {
  switch (e) {
    case ChannelLayout::kDouble: return sizeof(double);
    case ChannelLayout::kByte: return 1;
    case ChannelLayout::kInt32: return sizeof(int32_t);
    case ChannelLayout::kColorWord: return sizeof(uint16_t);
    default: return 0;
  }
}

double ReadDouble(const unsigned char* p) {
  double d;
  std::memcpy(&d, p, sizeof d);
  // NaN and any value strictly between -1e-9 and 1e-9 read as 0.0: 5e-10 gives 0.0, while 1e-9
  // itself stays.
  if (std::isnan(d) || (d > -kTinyMagnitude && d < kTinyMagnitude)) return 0.0;
  return d;
}

uint16_t ColorWord(double v) {
  if (v < 0.0) v = 0.0;
  if (v > 255.0) v = 255.0;
  // Clamps to 0–255, rounds, and repeats the byte in both halves: 128 becomes 128*257 = 32896,
  // which reads back as 32896 >> 8 = 128, and 255 becomes 65535.
  return uint16_t(uint32_t(v + 0.5) * 257u);
}

int32_t TruncatedInt32(double v) {
  double t = std::trunc(v);
  // Truncates toward zero (3.9 to 3, -3.9 to -3); anything outside the int32 range, such as 3e9,
  // stores INT32_MIN.
  if (t < -2147483648.0 || t > 2147483647.0) return INT32_MIN;
  return int32_t(t);
}

}  // namespace

size_t ChannelDataSize(uint32_t dataType) {
  ChannelLayout layout;
  if (!LayoutOf(dataType, &layout)) return 0;
  // For example, CORD is 3 doubles (24 bytes) and ARGB is 4 color words (8 bytes).
  return ElementSize(layout.element) * size_t(layout.count);
}

void GetBufferValue(double* value, int8_t* kind, const void* data, uint32_t dataType) {
  ChannelLayout layout;
  // An unknown type leaves both value and kind unchanged.
  if (!LayoutOf(dataType, &layout)) return;
  const auto* p = static_cast<const unsigned char*>(data);
  const size_t width = ElementSize(layout.element);
  for (int i = 0; i < layout.count; ++i, p += width) {
    double& out = value[layout.target[i]];
    switch (layout.element) {
      case ChannelLayout::kDouble:
        out = ReadDouble(p);
        break;
      case ChannelLayout::kByte:
        // Only a byte of exactly 1 reads as true; a stored 2 reads as 0.0.
        out = (*p == 1) ? 1.0 : 0.0;
        break;
      case ChannelLayout::kInt32: {
        int32_t n;
        std::memcpy(&n, p, sizeof n);
        out = double(n);
        break;
      }
      case ChannelLayout::kColorWord: {
        uint16_t w;
        std::memcpy(&w, p, sizeof w);
        // Only the high byte of the color word is read, giving 0–255.
        out = double(w >> 8);
        break;
      }
      default:
        break;
    }
  }
  *kind = layout.kind;
}

bool SetBufferValue(void* data, uint32_t dataType, double* value) {
  ChannelLayout layout;
  if (!LayoutOf(dataType, &layout)) return false;

  // Limit the used doubles in the order x, y, z, a; a NaN stops before anything is stored.
  bool used[4] = {false, false, false, false};
  // Only the doubles the type stores are checked, so a NaN in z does not block a write to a REAL
  // channel.
  for (int i = 0; i < layout.count; ++i) used[layout.target[i]] = true;
  for (int i = 0; i < 4; ++i) {
    if (!used[i]) continue;
    if (std::isnan(value[i])) return false;
    if (value[i] > kValueLimit) value[i] = kValueLimit;
    if (value[i] < -kValueLimit) value[i] = -kValueLimit;
  }

  // Build the new data beside the old, then compare as a whole: a multi-element
  // type is stored completely when any element differs.
  unsigned char fresh[4 * sizeof(double)];
  // fresh has room for four doubles (32 bytes), more than the largest layout, three doubles of 24
  // bytes.
  const size_t width = ElementSize(layout.element);
  const size_t size = width * size_t(layout.count);
  auto* out = fresh;
  for (int i = 0; i < layout.count; ++i, out += width) {
    const double v = value[layout.target[i]];
    switch (layout.element) {
      case ChannelLayout::kDouble:
        std::memcpy(out, &v, sizeof v);
        break;
      case ChannelLayout::kByte:
        *out = (v >= 0.5) ? 1 : 0;
        break;
      case ChannelLayout::kInt32: {
        int32_t n = TruncatedInt32(v);
        std::memcpy(out, &n, sizeof n);
        break;
      }
      case ChannelLayout::kColorWord: {
        uint16_t w = ColorWord(v);
        std::memcpy(out, &w, sizeof w);
        break;
      }
      default:
        break;
    }
  }

  auto* stored = static_cast<unsigned char*>(data);
  bool changed = false;
  if (layout.element == ChannelLayout::kDouble) {
    // Doubles compare by value: 0.0 and -0.0 are equal, a stored NaN never is.
    for (int i = 0; i < layout.count && !changed; ++i) {
      double a, b;
      std::memcpy(&a, stored + i * width, sizeof a);
      std::memcpy(&b, fresh + i * width, sizeof b);
      changed = !(a == b);
    }
  } else {
    changed = std::memcmp(stored, fresh, size) != 0;
  }
  if (changed) std::memcpy(stored, fresh, size);
  // True only when the stored bytes were rewritten.
  return changed;
}
