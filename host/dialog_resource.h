// Dialog resources ("DLOG"): a title and numbered controls. Little-endian layout:
//   uint16 title length, title bytes, uint16 control count, then per control
//   int32 id, uint8 kind, uint8 flags (bit 0: visible), uint16 text length, text bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "records/kv_types.h"
#include "host/channel_format.h"

namespace host {

constexpr uint32_t kDialogResourceType = fourcc("DLOG");

enum class ControlKind : uint8_t { Text = 0, EditText = 1, Button = 2 };

struct DialogControl {
  int32_t id = 0;
  ControlKind kind = ControlKind::Text;
  bool visible = true;
  std::string text;
  bool operator==(const DialogControl&) const = default;
};

struct DialogTemplate {
  std::string title;
  std::vector<DialogControl> controls;
  bool operator==(const DialogTemplate&) const = default;
};

// Texts longer than 65535 bytes are cut.
Bytes EncodeDialog(const DialogTemplate& dialog);
// Null when the bytes are cut short, hold trailing bytes or an unknown control kind.
std::optional<DialogTemplate> DecodeDialog(std::span<const uint8_t> bytes);

const char* ControlKindName(ControlKind kind);
std::optional<ControlKind> ParseControlKind(const std::string& name);

}  // namespace host
