/*
 * Maps the header fields of a control data block to and from the names of its readable form.
 * kOptionFields lists each option with its kind, and GetOption and SetOption dispatch on that
 * kind. A Legacy option lives either in an options bit or in a header byte of its own, depending
 * on whether the converted-options bit is set, so a legacy option has to be set after the
 * converted one. The status and channel-kind tables are indexed by value: the status directly, the
 * channel kind by its type minus one.
 */
#include "host/control_data_fields.h"

#include <iterator>

#include "records/control_data.h"

namespace host {

namespace {

// The index is the status value; StatusName masks with 3, so every status lands inside this table.
constexpr std::string_view kStatusNames[] = {"clean", "failed", "changed", "3"};
constexpr std::string_view kChannelKinds[] = {"number", "vector", "string", "colour", "colour with alpha"};

// Bits count from 0 at the least significant end.
bool TestBit(uint16_t options, uint32_t bit) { return (options >> bit) & 1; }
void PutBit(uint16_t& options, uint32_t bit, bool on) {
  // The bitwise operators promote to a wider type, so the result is cast back to 16 bits.
  options = on ? uint16_t(options | (1u << bit)) : uint16_t(options & ~(1u << bit));
}

}  // namespace

// For the Status entry, `bit` is the shift to the lower of its two bits. Only Legacy entries name
// a header byte.
const OptionField kOptionFields[9] = {
    {"compile", OptionKind::Bit, kOptionCompile},
    {"expressionStatus", OptionKind::Status, kOptionExpressionStatus},
    {"newChannelFormat", OptionKind::Bit, kOptionNewChannelFormat},
    {"lazyObjectCache", OptionKind::InvertedBit, kOptionLazyObjectCacheOff},
    {"renderInCamera", OptionKind::Bit, kOptionRenderInCamera},
    {"strictSyntax", OptionKind::Bit, kOptionStrictSyntax},
    {"keyframes", OptionKind::Legacy, kOptionSetKeyframes, &ControlDataRec::__unused1},
    {"updateAllFrames", OptionKind::Legacy, kOptionUpdateAllFrames, &ControlDataRec::__unused3},
    {"convertedOptions", OptionKind::Bit, kOptionConvertedOptions},
};

std::string FormatName(int32_t version) { return "version " + std::to_string(version); }

bool OptionsConverted(const ControlDataRec& h) { return TestBit(h.options, kOptionConvertedOptions); }

bool GetOption(const ControlDataRec& h, const OptionField& f) {
  switch (f.kind) {
    case OptionKind::Bit: return TestBit(h.options, f.bit);
    case OptionKind::InvertedBit: return !TestBit(h.options, f.bit);
    // For example, if the block is unconverted and the keyframes byte is 2, this reads on,
    // whatever the keyframes bit holds.
    case OptionKind::Legacy: return OptionsConverted(h) ? TestBit(h.options, f.bit) : h.*f.legacy != 0;
    case OptionKind::Status: break;
  }
  // GetOption never reads the status; it is read as two bits through StatusName.
  return false;
}

void SetOption(ControlDataRec& h, const OptionField& f, bool on) {
  switch (f.kind) {
    case OptionKind::Bit: PutBit(h.options, f.bit, on); break;
    case OptionKind::InvertedBit: PutBit(h.options, f.bit, !on); break;
    case OptionKind::Legacy:
      // An unconverted block keeps the setting where "INIT" will look for it.
      if (OptionsConverted(h)) {
        PutBit(h.options, f.bit, on);
        // The byte is cleared so that the bit alone carries the setting.
        h.*f.legacy = 0;
      } else {
        // The bit is cleared so that the legacy byte alone carries the setting.
        PutBit(h.options, f.bit, false);
        h.*f.legacy = on ? 1 : 0;
      }
      break;
    case OptionKind::Status: break;
  }
}

// For example, status 6 masks to 2 and reads "changed".
std::string_view StatusName(int status) { return kStatusNames[status & 3]; }

std::optional<int> StatusFromName(std::string_view name) {
  for (int i = 0; i < 4; ++i)
    if (kStatusNames[i] == name) return i;
  return std::nullopt;
}

std::string_view ChannelKindName(uint16_t type) {
  // Type 5 reads "colour with alpha"; types 0 and 6 fall outside the range and read "unknown".
  if (type >= 1 && type <= std::size(kChannelKinds)) return kChannelKinds[type - 1];
  return "unknown";
}

// Returns the 1-based type, the inverse of ChannelKindName.
std::optional<uint16_t> ChannelKindFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kChannelKinds); ++i)
    if (kChannelKinds[i] == name) return uint16_t(i + 1);
  return std::nullopt;
}

ControlDataRec DefaultHeader() {
  ControlDataRec h{};
  h.ownerType = kControlOwnerType;
  h.ownerVersion = kControlVersion;
  h.platform = kControlPlatformPC;
  h.startFrame = 0;
  // DescribeControlData writes this end as kOpenEndName instead of a number.
  h.endFrame = kOpenEndFrame;
  h.nthFrame = 1;
  h.autoUpdate = kDefaultAutoUpdate;
  h.options = 0;  // the lazy object cache on: its bit clear
  return h;
}

}  // namespace host
