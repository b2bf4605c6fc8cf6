// "GCHI", "NCHI", "GCHF", "ACHF", "ACHK", "SCHK", "DCHF", "ACHN" and "DCHN": channels,
// their values per frame and keys, and the plug-in's custom channels.
#include <array>
#include <cmath>
#include <cstring>

#include "host/callbacks.h"
#include "host/fourcc_text.h"
#include "host/host_codes.h"

namespace host {

namespace {

// AddChannel hands out custom channel numbers from here upward, and redeclaration matches only
// channels numbered at or above it.
constexpr int32_t kFirstCustomChannel = 2000;

Object* FindObject(Host& host, const void* handle) {
  // The owner handle carries an object id in a pointer; zero or anything wider than 32 bits finds
  // no object.
  const auto value = reinterpret_cast<uintptr_t>(handle);
  if (value == 0 || value > UINT32_MAX) return nullptr;
  return host.scene().Find(static_cast<uint32_t>(value));
}

// A channel reference is the channel number times 10.
Channel* FindChannelByReference(Object* object, const void* reference) {
  const auto value = reinterpret_cast<intptr_t>(reference);
  // A null object, a non-positive reference or one not divisible by 10 finds nothing: 35 and 0 are
  // rejected, 30 names channel 3, and a quotient beyond int32 is rejected before narrowing.
  if (!object || value <= 0 || value % 10 != 0 || value / 10 > INT32_MAX) return nullptr;
  return FindChannel(*object, static_cast<int32_t>(value / 10));
}

// Both lookups return null on failure, so callers test only the final channel.
Channel* Resolve(Host& host, const void* owner, const void* reference) {
  return FindChannelByReference(FindObject(host, owner), reference);
}

std::string ReferenceText(const void* reference) { return std::to_string(reinterpret_cast<intptr_t>(reference)); }

// The fields every channel record starts with, after the reference.
template <class Rec>
void DecodeAddress(const Rec& r, Event& e) {
  e.fields.push_back({"owner", HandleText(r.theChannelOwner)});
  e.fields.push_back({"ref", ReferenceText(r.theChannelReference)});
  e.fields.push_back({"id", std::to_string(r.theChannelID)});
}

// The transcript shows an incoming value only when its type matched the channel, so
// that a record with a wrong type is never read past its value.
bool ValueWasTaken(const Event& e) { return e.refused || e.result == kHostOK || e.result == kHostRefused; }

// Shows "-" when the value was not taken or the type has no fixed size, so DescribeValue never
// reads a value of the wrong size.
std::string IncomingText(const Event& e, uint32_t dataType, const void* data) {
  if (!ValueWasTaken(e) || DataSize(dataType) == 0) return "-";
  return DescribeValue(dataType, static_cast<const uint8_t*>(data));
}

// A value the plug-in hands in: the channel must hold values of exactly that type.
int32_t CheckIncoming(const Channel* c, uint32_t dataType, const void* data) {
  // The checks run in this order, so a non-animatable channel given a mismatched type answers
  // kHostBadRecord rather than kHostRefused.
  if (!c) return kHostNotFound;
  if (data == nullptr || dataType != c->type || DataSize(c->type) == 0) return kHostBadRecord;
  if (!c->animatable) return kHostRefused;
  return kHostOK;
}

// Copies exactly the channel type's size; CheckIncoming has already required the record's type to
// match it.
Bytes Incoming(const Channel& c, const void* data) {
  auto* p = static_cast<const uint8_t*>(data);
  return Bytes(p, p + DataSize(c.type));
}

int32_t GetChannelInfo(Host& host, Instance&, void* record) {
  auto& r = *static_cast<HostGetChannelInfoRec*>(record);
  const Channel* c = Resolve(host, r.theChannelOwner, r.theChannelReference);
  if (!c) return kHostNotFound;
  r.theChannelType = c->type;
  // Filter, velocity and the limits are always reported as zero or null; only type, key count and
  // the animatable flag come from the channel.
  r.theChannelFilter = 0;
  r.theChannelVelocity = 0;
  r.theChannelKeyTotal = static_cast<int32_t>(c->keys.size());
  r.theChannelFlag = c->animatable ? 1 : 0;
  r.theChannelMinimum = nullptr;
  r.theChannelMaximum = nullptr;
  return kHostOK;
}

void DecodeGetChannelInfo(const void* before, const void* after, Event& e) {
  auto& out = *static_cast<const HostGetChannelInfoRec*>(after);
  DecodeAddress(*static_cast<const HostGetChannelInfoRec*>(before), e);
  e.fields.push_back({"type", out.theChannelType ? FourccText(out.theChannelType) : "0"});
  e.fields.push_back({"flag", std::to_string(out.theChannelFlag)});
  e.fields.push_back({"keys", std::to_string(out.theChannelKeyTotal)});
}

int32_t GetChannelName(Host& host, Instance&, void* record) {
  auto& r = *static_cast<HostGetChannelNameRec*>(record);
  const Channel* c = Resolve(host, r.theChannelOwner, r.theChannelReference);
  if (!c) return kHostNotFound;
  SetPString(r.theChannelName, c->name);
  // The parent number is multiplied by 10, the same reference form FindChannelByReference divides
  // back.
  r.theChannelNameParent = c->parent * 10;
  r.theChannelNameFlag = 0;
  return kHostOK;
}

void DecodeGetChannelName(const void* before, const void* after, Event& e) {
  auto& out = *static_cast<const HostGetChannelNameRec*>(after);
  DecodeAddress(*static_cast<const HostGetChannelNameRec*>(before), e);
  e.fields.push_back({"name", PString(out.theChannelName)});
  e.fields.push_back({"parent", std::to_string(out.theChannelNameParent)});
}

// The frame index is the frame counted from 0, plus 1.
int32_t GetChannelFrame(Host& host, Instance&, void* record) {
  auto& r = *static_cast<HostGetChannelFrameRec*>(record);
  const Channel* c = Resolve(host, r.theChannelOwner, r.theChannelReference);
  if (!c) return kHostNotFound;
  const size_t size = DataSize(c->type);
  // Index 0 or below is refused, so index 1 reads the channel's first frame, 0.
  if (r.theDataType != c->type || size == 0 || r.theFrameIndex < 1) return kHostBadRecord;
  // The value is written into a buffer the host allocates, and the record's data pointer is set to
  // it.
  uint8_t* answer = host.NewAnswer(size);
  ValueInto(*c, r.theFrameIndex - 1, host.scene().timing.fps, answer);
  r.theData = answer;
  return kHostOK;
}

void DecodeGetChannelFrame(const void* before, const void* after, Event& e) {
  auto& in = *static_cast<const HostGetChannelFrameRec*>(before);
  auto& out = *static_cast<const HostGetChannelFrameRec*>(after);
  DecodeAddress(in, e);
  e.fields.push_back({"type", FourccText(in.theDataType)});
  e.fields.push_back({"frame", std::to_string(in.theFrameIndex)});
  // The value is shown only on success, because only then was the data pointer set.
  e.fields.push_back({"data", e.result == kHostOK ? DescribeValue(in.theDataType, static_cast<const uint8_t*>(out.theData))
                                                  : "-"});
}

// The frame index is the frame counted from 0.
int32_t AddChannelFrame(Host& host, Instance&, void* record) {
  auto& r = *static_cast<HostAddChannelFrameRec*>(record);
  Channel* c = Resolve(host, r.theChannelOwner, r.theChannelReference);
  if (int32_t check = CheckIncoming(c, r.theDataType, r.theData); check != kHostOK) return check;
  // Unlike GCHF, the index is used as given, with no shift by one.
  if (r.theFrameIndex < 0) return kHostBadRecord;
  // Stores the raw bytes of the value at that frame.
  c->frames.Set(r.theFrameIndex, static_cast<const uint8_t*>(r.theData), DataSize(c->type));
  return kHostOK;
}

void DecodeAddChannelFrame(const void* before, const void*, Event& e) {
  auto& in = *static_cast<const HostAddChannelFrameRec*>(before);
  DecodeAddress(in, e);
  e.fields.push_back({"type", FourccText(in.theDataType)});
  e.fields.push_back({"frame", std::to_string(in.theFrameIndex)});
  e.fields.push_back({"data", IncomingText(e, in.theDataType, in.theData)});
}

int32_t AddChannelKey(Host& host, Instance&, void* record) {
  auto& r = *static_cast<HostAddChannelKeyRec*>(record);
  Channel* c = Resolve(host, r.theChannelOwner, r.theChannelReference);
  if (int32_t check = CheckIncoming(c, r.theDataType, r.theData); check != kHostOK) return check;
  // NaN and infinite times are refused, but only after the channel and type checks pass.
  if (!std::isfinite(r.theTime)) return kHostBadRecord;
  SetKey(*c, r.theTime, Incoming(*c, r.theData));
  return kHostOK;
}

void DecodeAddChannelKey(const void* before, const void*, Event& e) {
  auto& in = *static_cast<const HostAddChannelKeyRec*>(before);
  DecodeAddress(in, e);
  e.fields.push_back({"type", FourccText(in.theDataType)});
  e.fields.push_back({"time", FormatDouble(in.theTime)});
  e.fields.push_back({"data", IncomingText(e, in.theDataType, in.theData)});
}

// A key set while the scene is being set up: it becomes the key at time 0.
int32_t SetChannelKey(Host& host, Instance&, void* record) {
  auto& r = *static_cast<HostSetChannelKeyRec*>(record);
  Channel* c = Resolve(host, r.theChannelOwner, r.theChannelReference);
  if (int32_t check = CheckIncoming(c, r.theDataType, r.theData); check != kHostOK) return check;
  // The key part, sub-part and index fields are not read here; only the decoder prints them.
  SetKey(*c, 0.0, Incoming(*c, r.theData));
  return kHostOK;
}

void DecodeSetChannelKey(const void* before, const void*, Event& e) {
  auto& in = *static_cast<const HostSetChannelKeyRec*>(before);
  DecodeAddress(in, e);
  e.fields.push_back({"type", FourccText(in.theDataType)});
  e.fields.push_back({"data", IncomingText(e, in.theDataType, in.theData)});
  e.fields.push_back({"keyPart", std::to_string(in.theKeyPart)});
  e.fields.push_back({"keySubPart", FourccText(static_cast<uint32_t>(in.theKeySubPart))});
  e.fields.push_back({"keyIndex", std::to_string(in.theKeyIndex)});
}

int32_t DeleteChannelFrame(Host& host, Instance&, void* record) {
  auto& r = *static_cast<HostDelChannelFrameRec*>(record);
  Channel* c = Resolve(host, r.theChannelOwner, r.theChannelReference);
  if (!c) return kHostNotFound;
  // Removing a frame requires neither a matching type nor an animatable channel, unlike adding
  // one.
  if (r.theFrameIndex < 0) return kHostBadRecord;
  c->frames.Erase(r.theFrameIndex);
  return kHostOK;
}

void DecodeDeleteChannelFrame(const void* before, const void*, Event& e) {
  auto& in = *static_cast<const HostDelChannelFrameRec*>(before);
  DecodeAddress(in, e);
  e.fields.push_back({"frame", std::to_string(in.theFrameIndex)});
}

// A custom channel on the instance's object; declaring one again (same id) answers the
// channel made before.
int32_t AddChannel(Host& host, Instance& instance, void* record) {
  auto& r = *static_cast<HostAddChannelRec*>(record);
  Object* own = host.scene().Find(instance.object);
  if (!own) return kHostNotFound;
  // A zero or negative id, or a type with no fixed size, is refused before anything is searched or
  // created.
  if (r.theChannelID <= 0 || DataSize(r.theChannelType) == 0) return kHostBadRecord;
  Channel* existing = nullptr;
  // Only custom channels count; if several share the id, the last one wins.
  for (auto& c : own->channels)
    if (c.customId == r.theChannelID && c.number >= kFirstCustomChannel) existing = &c;
  if (!existing) {
    int32_t number = kFirstCustomChannel;
    while (FindChannel(*own, number)) ++number;
    Channel c;
    c.number = number;
    c.customId = r.theChannelID;
    own->channels.push_back(std::move(c));
    // The pointer is taken after push_back, so a reallocation of the vector cannot leave it
    // dangling.
    existing = &own->channels.back();
  }
  existing->name = PString(r.theChannelName);
  // Redeclaring with the same type keeps the value, frames and keys; a new type resets the value
  // to zeros of the new size and drops all frames and keys, since they were sized for the old
  // type.
  if (existing->type != r.theChannelType) {
    existing->type = r.theChannelType;
    existing->value.assign(DataSize(existing->type), 0);
    existing->frames.Clear();
    existing->keys.clear();
  }
  // The record is written back so the plug-in receives the channel's reference.
  r.theChannelReference = ChannelReferenceFromNumber(existing->number);
  return kHostOK;
}

void DecodeAddChannel(const void* before, const void* after, Event& e) {
  auto& in = *static_cast<const HostAddChannelRec*>(before);
  auto& out = *static_cast<const HostAddChannelRec*>(after);
  e.fields.push_back({"id", std::to_string(in.theChannelID)});
  e.fields.push_back({"type", in.theChannelType ? FourccText(in.theChannelType) : "0"});
  e.fields.push_back({"name", PString(in.theChannelName)});
  e.fields.push_back({"ref", ReferenceText(out.theChannelReference)});
}

int32_t DeleteChannel(Host& host, Instance& instance, void* record) {
  auto& r = *static_cast<HostDeleteChannelRec*>(record);
  Object* own = host.scene().Find(instance.object);
  Channel* c = FindChannelByReference(own, r.theChannelReference);
  // Only custom channels whose id also matches may be deleted, so a built-in channel answers
  // kHostNotFound. A missing object also ends here, before own is dereferenced.
  if (!c || c->customId == 0 || c->customId != r.theChannelID) return kHostNotFound;
  // Converts the channel pointer into a vector position for erase; the pointer is not used
  // afterwards.
  own->channels.erase(own->channels.begin() + (c - own->channels.data()));
  return kHostOK;
}

void DecodeDeleteChannel(const void* before, const void*, Event& e) {
  auto& in = *static_cast<const HostDeleteChannelRec*>(before);
  e.fields.push_back({"ref", ReferenceText(in.theChannelReference)});
  e.fields.push_back({"id", std::to_string(in.theChannelID)});
}

// Each entry pairs a selector with its minimum record size, handler and decoder; the dispatcher
// refuses shorter records before calling the handler.
constexpr std::array kEntries{
    CallbackEntry{fourcc("GCHI"), sizeof(HostGetChannelInfoRec), GetChannelInfo, DecodeGetChannelInfo},
    CallbackEntry{fourcc("NCHI"), sizeof(HostGetChannelNameRec), GetChannelName, DecodeGetChannelName},
    CallbackEntry{fourcc("GCHF"), sizeof(HostGetChannelFrameRec), GetChannelFrame, DecodeGetChannelFrame},
    CallbackEntry{fourcc("ACHF"), sizeof(HostAddChannelFrameRec), AddChannelFrame, DecodeAddChannelFrame},
    CallbackEntry{fourcc("ACHK"), sizeof(HostAddChannelKeyRec), AddChannelKey, DecodeAddChannelKey},
    CallbackEntry{fourcc("SCHK"), sizeof(HostSetChannelKeyRec), SetChannelKey, DecodeSetChannelKey},
    CallbackEntry{fourcc("DCHF"), sizeof(HostDelChannelFrameRec), DeleteChannelFrame, DecodeDeleteChannelFrame},
    CallbackEntry{fourcc("ACHN"), sizeof(HostAddChannelRec), AddChannel, DecodeAddChannel},
    CallbackEntry{fourcc("DCHN"), sizeof(HostDeleteChannelRec), DeleteChannel, DecodeDeleteChannel},
};

}  // namespace

// The span refers to the static table, so it stays valid for the whole run.
std::span<const CallbackEntry> ChannelCallbacks() { return kEntries; }

}  // namespace host
