// The fields of the readable form of control data, shared by the reader
// (control_data_view) and the writer (control_data_build) so the two cannot drift:
// the option names with their bits, the expression status and custom channel type
// names, and the header of a fresh block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records/control_data.h"

namespace host {

// Keys of the readable form.
namespace key {
inline constexpr const char* kFormat = "format";
inline constexpr const char* kFrames = "frames";
inline constexpr const char* kStart = "start";
inline constexpr const char* kEnd = "end";
inline constexpr const char* kEvery = "every";
inline constexpr const char* kUpdate = "update";
inline constexpr const char* kMode = "mode";
inline constexpr const char* kPeriod = "periodSeconds";
inline constexpr const char* kOptions = "options";
inline constexpr const char* kCustomChannels = "customChannels";
inline constexpr const char* kName = "name";
inline constexpr const char* kNumber = "number";
inline constexpr const char* kType = "type";
inline constexpr const char* kId = "id";
inline constexpr const char* kSources = "sources";
inline constexpr const char* kVariable = "variable";
inline constexpr const char* kObject = "object";
inline constexpr const char* kChannel = "channel";
inline constexpr const char* kExpression = "expression";
}  // namespace key

// "version 13": the format of a block the readable form describes.
std::string FormatName(int32_t version);

enum class OptionKind {
  Bit,          // set = on
  InvertedBit,  // set = off
  Status,       // the expression status, two bits
  Legacy,       // a bit once converted, before that a header byte of its own
};

struct OptionField {
  const char* key;
  OptionKind kind;
  uint32_t bit;
  uint8_t ControlDataRec::*legacy = nullptr;
};

// In the order the readable form lists them.
extern const OptionField kOptionFields[9];

// Whether the block's options are converted; until then "INIT" takes the keyframes
// and update-all-frames settings from their legacy header bytes and drops bits 7 and 8.
bool OptionsConverted(const ControlDataRec& h);
bool GetOption(const ControlDataRec& h, const OptionField& f);
// Call for the converted option first: where a legacy setting goes depends on it.
void SetOption(ControlDataRec& h, const OptionField& f, bool on);

// Expression status 0 to 3 and back.
std::string_view StatusName(int status);
std::optional<int> StatusFromName(std::string_view name);

// Custom channel type 1 to 5 and back; other types read "unknown".
std::string_view ChannelKindName(uint16_t type);
std::optional<uint16_t> ChannelKindFromName(std::string_view name);

// The text a readable "end" frame holds for a range with no end.
inline constexpr std::string_view kOpenEndName = "open";

// The header of a fresh block (what the plug-in's default writes, with the lazy object
// cache on as at load): no sections, no text.
ControlDataRec DefaultHeader();

}  // namespace host
