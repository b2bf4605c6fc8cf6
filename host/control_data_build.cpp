/*
 * Builds a control data block from its readable JSON form. It checks the top-level keys, starts
 * from the default header, then applies frames, update and options. It reads the custom channel
 * and source lists and the expression text, then lays everything out in one zeroed byte block at
 * the offsets the record layout functions give. Every problem is reported through Fail with a path
 * such as where.frames.end or where.sources[2], naming the exact field.
 */
#include "host/control_data_build.h"

#include <cstring>
#include <vector>

#include "host/control_data_fields.h"
#include "host/scene_json_checks.h"
#include "host/stored_text_codec.h"
#include "records/control_data.h"

namespace host {

namespace {

using json = nlohmann::ordered_json;

// Path builders for messages: for example, "x" and "sources" give "x.sources", and index 2 then
// gives "x.sources[2]".
std::string Sub(const std::string& where, const char* field) { return where + "." + field; }
std::string Item(const std::string& where, size_t i) { return where + "[" + std::to_string(i) + "]"; }

const json& Required(const json& j, const std::string& where, const char* field) {
  if (!j.contains(field)) Fail(where, std::string("missing \"") + field + "\"");
  return j[field];
}

template <size_t N>
void PutName(unsigned char (&field)[N], const json& j, const std::string& where) {
  // Name limits the text to N-1 characters, so the length fits both the first byte and the field.
  // For example, a 32-byte field takes at most 31 characters.
  const std::string s = Name(j, where, N - 1);
  field[0] = uint8_t(s.size());
  std::memcpy(field + 1, s.data(), s.size());
}

const json& List(const json& j, const std::string& where) {
  if (!j.is_array()) Fail(where, "expected a list");
  // At most 65535 entries, because the header stores each count in a uint16_t.
  if (j.size() > UINT16_MAX) Fail(where, "more than " + std::to_string(UINT16_MAX) + " entries");
  return j;
}

void ReadFrames(const json& j, const std::string& where, ControlDataRec& h) {
  CheckKeys(j, where, {key::kStart, key::kEnd, key::kEvery});
  // The start frame is 0 to 65535. The end frame is either the open-end name or a number in the
  // same range. "Every" is 1 to 255.
  if (j.contains(key::kStart)) h.startFrame = uint16_t(Integer(j[key::kStart], Sub(where, key::kStart), 0, UINT16_MAX));
  if (j.contains(key::kEnd)) {
    const json& end = j[key::kEnd];
    if (end.is_string() && end.get<std::string>() == kOpenEndName)
      h.endFrame = kOpenEndFrame;
    else if (end.is_number_integer())
      h.endFrame = uint16_t(Integer(end, Sub(where, key::kEnd), 0, UINT16_MAX));
    else
      Fail(Sub(where, key::kEnd), "expected a frame number or \"" + std::string(kOpenEndName) + "\"");
  }
  if (j.contains(key::kEvery)) h.nthFrame = uint8_t(Integer(j[key::kEvery], Sub(where, key::kEvery), 1, UINT8_MAX));
}

void ReadUpdate(const json& j, const std::string& where, ControlDataRec& h) {
  CheckKeys(j, where, {key::kMode, key::kPeriod});
  // Absent fields keep the header's current values. Mode takes the low two bits and period the
  // next six; for example, mode 2 with period 5 gives 2 | (5 << 2) = 22.
  int64_t mode = UpdateMode(&h), period = UpdatePeriodSeconds(&h);
  if (j.contains(key::kMode)) mode = Integer(j[key::kMode], Sub(where, key::kMode), 0, 3);
  if (j.contains(key::kPeriod)) period = Integer(j[key::kPeriod], Sub(where, key::kPeriod), 0, 63);
  h.autoUpdate = uint8_t(mode | (period << 2));
}

void ReadOptions(const json& j, const std::string& where, ControlDataRec& h) {
  if (!j.is_object()) Fail(where, "expected an object");
  // Unknown keys are rejected before any option is applied, so a bad key never leaves half-set
  // options behind.
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const OptionField& f : kOptionFields) known = known || it.key() == f.key;
    if (!known) Fail(where, "unknown field \"" + it.key() + "\"");
  }
  // The converted option first: it decides where the legacy settings go.
  std::vector<const OptionField*> order;
  // Non-legacy fields come first and legacy ones after, whatever their order in kOptionFields.
  for (const OptionField& f : kOptionFields)
    if (f.kind != OptionKind::Legacy) order.push_back(&f);
  for (const OptionField& f : kOptionFields)
    if (f.kind == OptionKind::Legacy) order.push_back(&f);
  for (const OptionField* f : order) {
    if (!j.contains(f->key)) continue;
    const std::string w = Sub(where, f->key);
    if (f->kind == OptionKind::Status) {
      const json& v = j[f->key];
      const auto status = v.is_string() ? StatusFromName(v.get<std::string>()) : std::nullopt;
      if (!status) Fail(w, "expected \"clean\", \"failed\" or \"changed\"");
      // A status takes two bits at f->bit: they are cleared, then set. For example, status 2 at
      // bit 4 clears bits 4 and 5 and sets 0x20.
      h.options = uint16_t((h.options & ~(3u << f->bit)) | (unsigned(*status) << f->bit));
    } else {
      SetOption(h, *f, Flag(j[f->key], w));
    }
  }
}

TempChannelRec ReadCustomChannel(const json& j, const std::string& where) {
  CheckKeys(j, where, {key::kName, key::kNumber, key::kType, key::kId});
  TempChannelRec r{};
  PutName(r.channelname, Required(j, where, key::kName), Sub(where, key::kName));
  // Channel number and unique ID accept the full int32_t range; only the name and type are checked
  // further.
  r.channelnum = int32_t(Integer(Required(j, where, key::kNumber), Sub(where, key::kNumber), INT32_MIN, INT32_MAX));
  const json& type = Required(j, where, key::kType);
  const auto kind = type.is_string() ? ChannelKindFromName(type.get<std::string>()) : std::nullopt;
  if (!kind)
    Fail(Sub(where, key::kType), "expected \"number\", \"vector\", \"string\", \"colour\" or \"colour with alpha\"");
  r.channeltype = *kind;
  r.channeluniqueID = int32_t(Integer(Required(j, where, key::kId), Sub(where, key::kId), INT32_MIN, INT32_MAX));
  return r;
}

ChannelRec ReadSource(const json& j, const std::string& where) {
  CheckKeys(j, where, {key::kVariable, key::kObject, key::kChannel});
  ChannelRec r{};
  PutName(r.variablename, Required(j, where, key::kVariable), Sub(where, key::kVariable));
  PutName(r.objectname, Required(j, where, key::kObject), Sub(where, key::kObject));
  r.chanID.channelnum =
      int32_t(Integer(Required(j, where, key::kChannel), Sub(where, key::kChannel), INT32_MIN, INT32_MAX));
  r.chanID.object = 0;  // looked up by name when the instance starts
  return r;
}

// Line ends of any kind become the stored CR.
std::string StoredText(const json& j, const std::string& where) {
  // The text is capped at the block limit and converted to the stored byte form before line ends
  // are handled.
  const std::string in = Utf8ToStoredBytes(Text(j, where, kMaxSceneControlData));
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    // A NUL is refused because the block ends the stored text with one.
    if (in[i] == '\0') Fail(where, "holds a NUL character");
    // CR LF becomes a single CR by skipping the CR and turning the LF into one. A lone LF also
    // becomes CR. For example, "a\r\nb\nc" becomes "a\rb\rc".
    if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') continue;
    out.push_back(in[i] == '\n' ? '\r' : in[i]);
  }
  return out;
}

}  // namespace

Bytes BuildControlData(const json& readable, const std::string& where) {
  CheckKeys(readable, where,
            {key::kFormat, key::kFrames, key::kUpdate, key::kOptions, key::kCustomChannels, key::kSources,
             key::kExpression});
  ControlDataRec h = DefaultHeader();
  // A block written today has its options in the option bits: only a readable form
  // that says "convertedOptions": false asks for an old-style block.
  h.options = uint16_t(h.options | (1u << kOptionConvertedOptions));
  if (readable.contains(key::kFormat)) {
    const json& f = readable[key::kFormat];
    // The version-12 name selects the older format, the current name keeps the default, and any
    // other value fails.
    if (f == FormatName(kControlVersion12))
      h.ownerVersion = kControlVersion12;
    else if (f != FormatName(kControlVersion))
      Fail(Sub(where, key::kFormat), "expected \"" + FormatName(kControlVersion) + "\"");
  }
  if (readable.contains(key::kFrames)) ReadFrames(readable[key::kFrames], Sub(where, key::kFrames), h);
  if (readable.contains(key::kUpdate)) ReadUpdate(readable[key::kUpdate], Sub(where, key::kUpdate), h);
  if (readable.contains(key::kOptions)) ReadOptions(readable[key::kOptions], Sub(where, key::kOptions), h);

  std::vector<TempChannelRec> custom;
  if (readable.contains(key::kCustomChannels)) {
    const std::string w = Sub(where, key::kCustomChannels);
    const json& list = List(readable[key::kCustomChannels], w);
    for (size_t i = 0; i < list.size(); ++i) custom.push_back(ReadCustomChannel(list[i], Item(w, i)));
  }
  std::vector<ChannelRec> sources;
  if (readable.contains(key::kSources)) {
    const std::string w = Sub(where, key::kSources);
    const json& list = List(readable[key::kSources], w);
    for (size_t i = 0; i < list.size(); ++i) sources.push_back(ReadSource(list[i], Item(w, i)));
  }
  std::string text;
  if (readable.contains(key::kExpression))
    text = StoredText(readable[key::kExpression], Sub(where, key::kExpression));

  // The size is computed in 64 bits, so large counts and text cannot wrap before the 16 MB check.
  const uint64_t size = ControlDataSize(custom.size(), sources.size(), text.size());
  if (size > kMaxSceneControlData) Fail(where, "control data larger than 16 MB");
  // The counts go into the header only after the size check. The list limit already keeps each
  // count within uint16_t.
  h.__counttempchannels = uint16_t(custom.size());
  h.__countsources = uint16_t(sources.size());
  h.__expressionsize = uint32_t(text.size());

  // The block starts zeroed, so padding, the text's terminating NUL and the spare byte need no
  // writing.
  Bytes block(size, 0);  // the text's NUL and the spare byte included
  std::memcpy(block.data(), &h, sizeof h);
  for (size_t i = 0; i < custom.size(); ++i)
    std::memcpy(block.data() + ChannelOffset(i), &custom[i], sizeof custom[i]);
  // Sources begin right after the last custom channel, at the offset a channel with index equal to
  // the custom count would have.
  const uint64_t first = ChannelOffset(custom.size());
  for (size_t i = 0; i < sources.size(); ++i)
    std::memcpy(block.data() + first + i * sizeof(ChannelRec), &sources[i], sizeof sources[i]);
  // An empty expression writes nothing; the zeroed block already holds its NUL.
  if (!text.empty())
    std::memcpy(block.data() + ExpressionOffset(custom.size(), sources.size()), text.data(), text.size());
  return block;
}

}  // namespace host
