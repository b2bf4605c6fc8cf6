/*
 * Encodes and decodes dialog resources in the layout the header gives. EncodeDialog appends
 * little-endian fields and clamps texts and the control count at 65535. DecodeDialog walks the
 * bytes with a Reader whose reads each check bounds and return false when short. Any failed read,
 * unknown kind or leftover byte makes the whole decode null.
 */
#include "host/dialog_resource.h"

namespace host {

namespace {

// The low byte comes first.
void PutU16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

void PutText(Bytes& b, const std::string& text) {
  // For example, a 70000-byte text writes the length 65535 followed by its first 65535 bytes.
  const size_t n = text.size() > 0xFFFF ? 0xFFFF : text.size();
  PutU16(b, uint16_t(n));
  b.insert(b.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
}

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool U8(uint8_t& v) {
    // The bounds are checked before advancing, so a failed read leaves the position unchanged.
    if (at_ + 1 > bytes_.size()) return false;
    v = bytes_[at_++];
    return true;
  }
  bool U16(uint16_t& v) {
    if (at_ + 2 > bytes_.size()) return false;
    v = uint16_t(bytes_[at_] | bytes_[at_ + 1] << 8);
    at_ += 2;
    return true;
  }
  bool I32(int32_t& v) {
    if (at_ + 4 > bytes_.size()) return false;
    uint32_t u = 0;
    // The value is assembled unsigned and then cast, so negative ids read back as written.
    for (int i = 0; i < 4; ++i) u |= uint32_t(bytes_[at_ + i]) << (8 * i);
    v = static_cast<int32_t>(u);
    at_ += 4;
    return true;
  }
  bool Text(std::string& s) {
    uint16_t n;
    // The length must fit and its n bytes must remain.
    if (!U16(n) || at_ + n > bytes_.size()) return false;
    s.assign(reinterpret_cast<const char*>(bytes_.data() + at_), n);
    at_ += n;
    return true;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

}  // namespace

Bytes EncodeDialog(const DialogTemplate& dialog) {
  Bytes b;
  PutText(b, dialog.title);
  // The clamped count is also the loop bound, so the count written always matches the records that
  // follow.
  const size_t n = dialog.controls.size() > 0xFFFF ? 0xFFFF : dialog.controls.size();
  PutU16(b, uint16_t(n));
  for (size_t i = 0; i < n; ++i) {
    const DialogControl& c = dialog.controls[i];
    // The id goes low byte first, matching I32.
    for (int k = 0; k < 4; ++k) b.push_back(uint8_t(static_cast<uint32_t>(c.id) >> (8 * k)));
    b.push_back(static_cast<uint8_t>(c.kind));
    // Only bit 0 is written; the decoder reads only bit 0.
    b.push_back(c.visible ? 1 : 0);
    PutText(b, c.text);
  }
  return b;
}

std::optional<DialogTemplate> DecodeDialog(std::span<const uint8_t> bytes) {
  Reader r(bytes);
  DialogTemplate d;
  uint16_t count;
  if (!r.Text(d.title) || !r.U16(count)) return std::nullopt;
  for (uint16_t i = 0; i < count; ++i) {
    DialogControl c;
    uint8_t kind, flags;
    if (!r.I32(c.id) || !r.U8(kind) || !r.U8(flags) || !r.Text(c.text)) return std::nullopt;
    // A kind above Button is rejected before the cast.
    if (kind > static_cast<uint8_t>(ControlKind::Button)) return std::nullopt;
    c.kind = static_cast<ControlKind>(kind);
    c.visible = (flags & 1) != 0;
    d.controls.push_back(std::move(c));
  }
  // Trailing bytes make the decode fail.
  if (!r.AtEnd()) return std::nullopt;
  return d;
}

const char* ControlKindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Text:
      return "text";
    case ControlKind::EditText:
      return "edit";
    case ControlKind::Button:
      return "button";
  }
  // Reached only for a value outside the enumerators.
  return "text";
}

std::optional<ControlKind> ParseControlKind(const std::string& name) {
  // The names come from ControlKindName, so parsing and printing agree.
  for (auto kind : {ControlKind::Text, ControlKind::EditText, ControlKind::Button})
    if (name == ControlKindName(kind)) return kind;
  return std::nullopt;
}

}  // namespace host
