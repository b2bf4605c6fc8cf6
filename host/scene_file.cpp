/*
 * Reads and writes the scene JSON. ParseScene checks each field with the helpers of
 * scene_json_checks and builds the objects, their channels and the instances' control data. It
 * then checks that channel groups and object parents name existing targets and form no loops.
 * ValueFromJson and ValueToJson move each channel value between JSON and the fixed-size bytes of
 * its type. SceneDocument goes the other way, and it can leave placeholders so that long frame and
 * key lists are produced during layout. SaveSceneFile locks the file, checks it is unchanged since
 * it was read, and replaces it whole within the size limit.
 */
#include "host/scene_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>

#include "host/byte_text.h"
#include "host/control_data_build.h"
#include "host/control_data_fields.h"
#include "host/control_data_view.h"
#include "host/fourcc_text.h"
#include "host/json_layout.h"
#include "host/json_teardown.h"
#include "host/leftover_saves.h"
#include "host/readable_check.h"
#include "host/scene_json_checks.h"
#include "host/scene_json_parse.h"
#include "platform/file_lock.h"
#include "platform/files.h"

namespace host {

using json = nlohmann::ordered_json;

namespace {

// Only this version is read; a file without "version" is taken as this version.
constexpr int kSceneVersion = 1;
// Rates a host can play at; below a tenth of a frame per second frame times stop
// being times anyone animates with.
constexpr double kMinFps = 0.1;
constexpr double kMaxFps = 1000;
// The longest object or channel name, in bytes.
constexpr size_t kMaxName = 255;
// Channel numbers are sent as number * 10 in a 32-bit field.
constexpr int64_t kMaxChannelNumber = std::numeric_limits<int32_t>::max() / 10;

// Reads a four-character code. A value that is not a string, or text that ParseFourcc rejects,
// fails with the field path in the message.
uint32_t Code(const json& j, const std::string& where) {
  if (!j.is_string()) Fail(where, "expected a four-character code");
  auto code = ParseFourcc(j.get<std::string>());
  if (!code) Fail(where, "expected a four-character code, got \"" + j.get<std::string>() + "\"");
  return *code;
}

// Writes the bytes of v in host order at offset through memcpy, so the offset needs no alignment;
// the caller keeps offset + sizeof(T) within out.
template <class T>
void Put(Bytes& out, size_t offset, T v) {
  std::memcpy(out.data() + offset, &v, sizeof v);
}

// Reads a T back from the bytes at offset; this is the mirror of Put.
template <class T>
T Get(std::span<const uint8_t> in, size_t offset) {
  T v;
  std::memcpy(&v, in.data() + offset, sizeof v);
  return v;
}

// Requires a list of exactly count entries of any kind; the caller checks each entry.
const json& Array(const json& j, const std::string& where, size_t count) {
  if (!j.is_array() || j.size() != count)
    Fail(where, "expected a list of " + std::to_string(count) + " numbers");
  return j;
}

// Builds a channel's byte value from JSON as the type's FindChannelType entry lays it out,
// starting from DataSize zero bytes. A Doubles type of count 3 takes [x, y, z] into offsets 0, 8
// and 16; a count of 1 takes a bare number instead of a list. A type with no layout entry fails.
Bytes ValueFromJson(uint32_t type, const json& j, const std::string& where) {
  const ChannelType* layout = FindChannelType(type);
  if (layout == nullptr) Fail(where, "a channel of type \"" + FourccText(type) + "\" holds no value");
  Bytes out(DataSize(type), 0);
  const size_t n = layout->count;
  // Used by the list layouts. It checks the length first, then passes each entry with its own
  // path, such as "value[1]", so a failure names the element.
  const auto each = [&](auto put) {
    Array(j, where, n);
    for (size_t i = 0; i < n; ++i) put(i, j[i], where + "[" + std::to_string(i) + "]");
  };
  switch (layout->layout) {
    case ValueLayout::Doubles:
      if (n == 1)
        Put(out, 0, Number(j, where));
      else
        each([&](size_t i, const json& e, const std::string& at) { Put(out, 8 * i, Number(e, at)); });
      break;
    case ValueLayout::Byte:
      // A byte accepts true or false as 1 or 0, besides a number from 0 to 255.
      out[0] = j.is_boolean() ? uint8_t(j.get<bool>()) : uint8_t(Integer(j, where, 0, 255));
      break;
    case ValueLayout::Signed:
      Put(out, 0, int32_t(Integer(j, where, INT32_MIN, INT32_MAX)));
      break;
    case ValueLayout::Unsigned:
      Put(out, 0, uint32_t(Integer(j, where, 0, UINT32_MAX)));
      break;
    case ValueLayout::Words:
      each([&](size_t i, const json& e, const std::string& at) { Put(out, 2 * i, uint16_t(Integer(e, at, 0, 65535))); });
      break;
    // Text is stored as a length byte followed by the bytes; 255 is the most that one length byte
    // can count.
    case ValueLayout::Text: {
      const std::string s = Text(j, where, 255);
      out[0] = uint8_t(s.size());
      std::memcpy(out.data() + 1, s.data(), s.size());
      break;
    }
  }
  return out;
}

// Reverses ValueFromJson, reading v in the same layout. A Doubles type of count 1 gives a bare
// number, the form ValueFromJson accepts for it.
json ValueToJson(uint32_t type, std::span<const uint8_t> v) {
  const ChannelType* layout = FindChannelType(type);
  // A value of no known type is written as the words of its bytes, as colours are.
  switch (layout != nullptr ? layout->layout : ValueLayout::Words) {
    case ValueLayout::Doubles: {
      if (layout->count == 1) return Get<double>(v, 0);
      json a = json::array();
      for (size_t i = 0; i < layout->count; ++i) a.push_back(Get<double>(v, 8 * i));
      return a;
    }
    case ValueLayout::Byte:
      // Bytes 0 and 1 come out as false and true, and other bytes as numbers; ValueFromJson reads
      // both forms back to the same byte.
      if (v[0] <= 1) return bool(v[0]);
      return v[0];
    case ValueLayout::Signed:
      return Get<int32_t>(v, 0);
    case ValueLayout::Unsigned:
      return Get<uint32_t>(v, 0);
    case ValueLayout::Text:
      return std::string(reinterpret_cast<const char*>(v.data() + 1), v[0]);
    // Each pair of bytes becomes one 16-bit number; the count follows the size of v, not a layout
    // entry.
    case ValueLayout::Words: {
      json a = json::array();
      for (size_t i = 0; i + 1 < v.size(); i += 2) a.push_back(Get<uint16_t>(v, i));
      return a;
    }
  }
  return nullptr;
}

// Reads one channel. Number and type are required; the other fields have defaults, and animatable
// defaults to true for every type but LABL. Frames and keys are refused for a type that holds no
// value. A repeated frame, or two keys closer than KeyValues::kSameTime, fails rather than one
// replacing the other.
Channel ParseChannel(const json& j, const std::string& where) {
  CheckKeys(j, where, {"number", "name", "type", "parent", "animatable", "customId", "value", "frames", "keys"});
  Channel c;
  if (!j.contains("number")) Fail(where, "missing \"number\"");
  if (!j.contains("type")) Fail(where, "missing \"type\"");
  // The range keeps number * 10 within 32 bits, so 214748364 is the largest number accepted.
  c.number = int32_t(Integer(j["number"], where + ".number", 1, kMaxChannelNumber));
  c.type = Code(j["type"], where + ".type");
  // LABL holds no bytes yet is a known type: it is the group that other channels name as parent.
  // Any other zero-size type is unknown.
  if (DataSize(c.type) == 0 && c.type != fourcc("LABL"))
    Fail(where + ".type", "unknown channel type \"" + FourccText(c.type) + "\"");
  if (j.contains("name")) c.name = Name(j["name"], where + ".name", kMaxName);
  // Parent 0 means the channel is in no group; CheckChannelGroups checks the other parents once
  // every channel is read.
  if (j.contains("parent")) c.parent = int32_t(Integer(j["parent"], where + ".parent", 0, kMaxChannelNumber));
  if (j.contains("animatable")) {
    if (!j["animatable"].is_boolean()) Fail(where + ".animatable", "expected true or false");
    c.animatable = j["animatable"].get<bool>();
  } else {
    c.animatable = c.type != fourcc("LABL");
  }
  if (j.contains("customId")) c.customId = int32_t(Integer(j["customId"], where + ".customId", 0, INT32_MAX));
  const bool hasValues = DataSize(c.type) > 0;
  // Without "value", the channel starts as DataSize zero bytes.
  c.value.assign(DataSize(c.type), 0);
  if (j.contains("value")) c.value = ValueFromJson(c.type, j["value"], where + ".value");
  if (j.contains("frames")) {
    const json& frames = j["frames"];
    if (!frames.is_array()) Fail(where + ".frames", "expected a list");
    if (!hasValues && !frames.empty()) Fail(where + ".frames", "a channel of type \"" + FourccText(c.type) + "\" holds no value");
    for (size_t i = 0; i < frames.size(); ++i) {
      const std::string w = where + ".frames[" + std::to_string(i) + "]";
      CheckKeys(frames[i], w, {"frame", "value"});
      if (!frames[i].contains("frame") || !frames[i].contains("value")) Fail(w, "needs \"frame\" and \"value\"");
      const auto frame = int32_t(Integer(frames[i]["frame"], w + ".frame", 0, INT32_MAX));
      if (c.frames.Contains(frame)) Fail(w + ".frame", "frame " + std::to_string(frame) + " given twice");
      c.frames.Set(frame, ValueFromJson(c.type, frames[i]["value"], w + ".value"));
    }
  }
  if (j.contains("keys")) {
    const json& keys = j["keys"];
    if (!keys.is_array()) Fail(where + ".keys", "expected a list");
    if (!hasValues && !keys.empty()) Fail(where + ".keys", "a channel of type \"" + FourccText(c.type) + "\" holds no value");
    for (size_t i = 0; i < keys.size(); ++i) {
      const std::string w = where + ".keys[" + std::to_string(i) + "]";
      CheckKeys(keys[i], w, {"time", "value"});
      if (!keys[i].contains("time") || !keys[i].contains("value")) Fail(w, "needs \"time\" and \"value\"");
      const double time = Number(keys[i]["time"], w + ".time");
      // The keys are kept in time order with none closer than this, so only the two
      // neighbours of the new time can clash.
      const size_t next = c.keys.Place(time);
      // Example: with keys at 1.0 and 2.0, a new key just after 2.0 lands on one side or the other
      // of the 2.0 key, and one of these two tests compares it with that key.
      if ((next < c.keys.size() && std::fabs(c.keys.TimeAt(next) - time) < KeyValues::kSameTime) ||
          (next > 0 && std::fabs(c.keys.TimeAt(next - 1) - time) < KeyValues::kSameTime))
        Fail(w + ".time", "two keys at one time");
      SetKey(c, time, ValueFromJson(c.type, keys[i]["value"], w + ".value"));
    }
  }
  return c;
}

// Each group's chain is walked once: groups already known to reach the top end a walk,
// so deep nesting in a large file stays quick.
void CheckChannelGroups(const Object& o, const std::string& where) {
  // Every channel number must be unique; the map also lets the walks below find a group by its
  // number.
  std::map<int32_t, const Channel*> byNumber;
  for (auto& c : o.channels)
    if (!byNumber.emplace(c.number, &c).second) Fail(where, "channel " + std::to_string(c.number) + " given twice");
  // Holds groups whose chain is already known to reach 0 without a loop.
  std::set<int32_t> sound;
  for (auto& c : o.channels) {
    std::set<int32_t> walk;
    // Example: group 1 (parent 0), group 2 (parent 1) and channel 3 (parent 2). The walk from 3
    // visits 2 and 1, stops at 0 and marks both sound, so a later channel under 2 stops at once. A
    // LABL channel that names itself as parent is seen twice at once and fails as a loop.
    for (int32_t parent = c.parent; parent != 0 && !sound.count(parent);) {
      auto group = byNumber.find(parent);
      if (group == byNumber.end())
        Fail(where, "channel " + std::to_string(c.number) + ": no group " + std::to_string(parent));
      if (group->second->type != fourcc("LABL"))
        Fail(where, "channel " + std::to_string(c.number) + ": parent " + std::to_string(parent) + " is no \"LABL\" group");
      if (!walk.insert(parent).second) Fail(where, "channel groups form a loop");
      parent = group->second->parent;
    }
    // The channel's own number is not added here; it becomes sound when a child's walk passes
    // through it.
    sound.insert(walk.begin(), walk.end());
  }
}

// Reads control data from an object holding exactly one of "base64" or "hex". The text limit of
// twice the byte limit covers hex, which takes two characters per byte, and base64, which takes
// fewer; the decoded size is checked again afterwards.
Bytes ParseControlData(const json& j, const std::string& where) {
  CheckKeys(j, where, {"base64", "hex"});
  if (j.size() != 1) Fail(where, "give the bytes as either \"base64\" or \"hex\"");
  const bool base64 = j.contains("base64");
  const std::string text = Text(base64 ? j["base64"] : j["hex"], where + (base64 ? ".base64" : ".hex"), 2 * kMaxSceneControlData);
  auto bytes = base64 ? DecodeBase64(text) : DecodeHex(text);
  if (!bytes) Fail(where, base64 ? "not valid base64" : "not valid hexadecimal");
  if (bytes->size() > kMaxSceneControlData) Fail(where, "control data larger than 16 MB");
  return *bytes;
}

}  // namespace

// Timing fields are optional and keep the Scene defaults when absent. Objects are read in two
// passes: the first gathers every explicit id, so the second can give each object without one the
// lowest free id, wherever it stands in the list.
Scene ParseScene(const json& j, std::vector<std::string>* warnings) {
  CheckKeys(j, "scene", {"version", "timing", "objects"});
  if (j.contains("version") && Integer(j["version"], "version", 0, INT32_MAX) != kSceneVersion)
    Fail("version", "this host reads version " + std::to_string(kSceneVersion));
  Scene scene;
  if (j.contains("timing")) {
    const json& t = j["timing"];
    CheckKeys(t, "timing", {"fps", "frames", "current"});
    if (t.contains("fps")) {
      scene.timing.fps = Number(t["fps"], "timing.fps");
      if (!(scene.timing.fps >= kMinFps && scene.timing.fps <= kMaxFps))
        Fail("timing.fps", "expected a rate from 0.1 to 1000 frames per second");
    }
    if (t.contains("frames")) scene.timing.frames = int32_t(Integer(t["frames"], "timing.frames", 1, INT32_MAX));
    // Read after frames, so current is bounded by the frame count just given, or by the default
    // when frames is absent: frames 100 allows current 0 to 99.
    if (t.contains("current"))
      scene.timing.current = int32_t(Integer(t["current"], "timing.current", 0, scene.timing.frames - 1));
  }
  if (!j.contains("objects")) return scene;
  const json& objects = j["objects"];
  if (!objects.is_array()) Fail("objects", "expected a list");

  // Only entries that are objects with an id are checked here; other entries fail in CheckKeys
  // during the second pass.
  std::set<uint32_t> ids;
  for (size_t i = 0; i < objects.size(); ++i) {
    const std::string where = "objects[" + std::to_string(i) + "]";
    if (objects[i].is_object() && objects[i].contains("id")) {
      const auto id = uint32_t(Integer(objects[i]["id"], where + ".id", 1, UINT32_MAX));
      if (!ids.insert(id).second) Fail(where + ".id", "id " + std::to_string(id) + " given twice");
    }
  }
  // Example: ids gathered as {1}, and objects [no id, id 1, no id] get 2, 1 and 3. If every id up
  // to UINT32_MAX is taken, nextFree wraps to 0, which ids never holds, and the check below fails.
  uint32_t nextFree = 1;
  for (size_t i = 0; i < objects.size(); ++i) {
    const std::string where = "objects[" + std::to_string(i) + "]";
    const json& jo = objects[i];
    CheckKeys(jo, where, {"id", "name", "type", "parent", "channels", "instance"});
    Object o;
    if (jo.contains("id")) {
      // Range and uniqueness were checked in the first pass, so the value is read directly.
      o.handle = uint32_t(jo["id"].get<uint64_t>());
    } else {
      while (ids.count(nextFree)) ++nextFree;
      if (nextFree == 0) Fail(where, "no free id left");
      o.handle = nextFree;
      ids.insert(nextFree);
    }
    if (!jo.contains("name")) Fail(where, "missing \"name\"");
    if (!jo.contains("type")) Fail(where, "missing \"type\"");
    o.name = Name(jo["name"], where + ".name", kMaxName);
    o.type = Code(jo["type"], where + ".type");
    if (jo.contains("parent")) o.parent = uint32_t(Integer(jo["parent"], where + ".parent", 0, UINT32_MAX));
    if (jo.contains("channels")) {
      const json& channels = jo["channels"];
      if (!channels.is_array()) Fail(where + ".channels", "expected a list");
      for (size_t k = 0; k < channels.size(); ++k)
        o.channels.push_back(ParseChannel(channels[k], where + ".channels[" + std::to_string(k) + "]"));
      CheckChannelGroups(o, where + ".channels");
    }
    // An instance records its object's handle. Its control data comes from the bytes, or else is
    // built from the readable form, or stays empty when neither is given.
    if (jo.contains("instance")) {
      const json& ji = jo["instance"];
      CheckKeys(ji, where + ".instance", {"controlData", "readable"});
      InstanceSetup setup;
      setup.object = o.handle;
      if (ji.contains("controlData")) setup.controlData = ParseControlData(ji["controlData"], where + ".instance.controlData");
      // Where both are given the bytes hold: the readable form beside them is only a view.
      if (ji.contains("controlData") && ji.contains("readable")) {
        if (auto w = ReadableDisagreement(ji["readable"], setup.controlData, where + ".instance"); w && warnings)
          warnings->push_back(*w);
      } else if (ji.contains("readable")) setup.controlData = BuildControlData(ji["readable"], where + ".instance.readable");
      scene.instances.push_back(std::move(setup));
    }
    scene.objects.push_back(std::move(o));
  }

  // As with channel groups, each chain of parents is walked once.
  std::map<uint32_t, const Object*> byHandle;
  // Handles are unique by the checks above, so each one maps to exactly one object.
  for (const Object& o : scene.objects) byHandle.emplace(o.handle, &o);
  std::set<uint32_t> sound;
  for (size_t i = 0; i < scene.objects.size(); ++i) {
    const std::string where = "objects[" + std::to_string(i) + "].parent";
    // This case would also fail as a loop below; it is checked first to give a plainer message.
    if (scene.objects[i].parent == scene.objects[i].handle) Fail(where, "an object cannot be its own parent");
    std::set<uint32_t> walk;
    // Parent 0 means a top-level object. A walk stops at 0 or at a handle already proven to reach
    // the top, and fails at a missing handle or one seen twice.
    for (uint32_t parent = scene.objects[i].parent; parent != 0 && !sound.count(parent);) {
      auto p = byHandle.find(parent);
      if (p == byHandle.end()) Fail(where, "no object with id " + std::to_string(parent));
      if (!walk.insert(parent).second) Fail(where, "parents form a loop");
      parent = p->second->parent;
    }
    sound.insert(walk.begin(), walk.end());
  }
  return scene;
}

// The JSON tree is needed only during ParseScene; done passes it to TakenApartAtEnd for teardown
// when the call ends, whether by return or by throw.
Scene ParseSceneText(std::string_view text, std::vector<std::string>* warnings) {
  json document = ParseSceneJson(text);
  TakenApartAtEnd<json> done(document);
  return ParseScene(document, warnings);
}

Scene LoadSceneFile(const std::string& path, nlohmann::ordered_json* document, std::vector<std::string>* warnings,
                    platform::FileStamp* stamp) {
  std::string text;
  std::string error;
  // Read and parse failures both come out as SceneFileError prefixed with "scene file <path>: ";
  // exceptions of other types pass through unchanged.
  if (!platform::ReadRegularFile(path, kMaxSceneFile, &text, &error, stamp))
    throw SceneFileError("scene file " + path + ": " + error);
  try {
    json parsed = ParseSceneJson(text);
    TakenApartAtEnd<json> done(parsed);
    Scene scene = ParseScene(parsed, warnings);
    // The document is moved out only after the scene has parsed, so a failed load leaves *document
    // as it was; the guard is left with a moved-from, empty tree.
    if (document != nullptr) *document = std::move(parsed);
    return scene;
  } catch (const SceneFileError& e) {
    throw SceneFileError("scene file " + path + ": " + e.what());
  }
}

namespace {

// One entry of a frame list, with its value in the same JSON form that "value" uses.
json FrameRecord(const Channel& c, size_t i) {
  return Record<json>("frame", c.frames.FrameAt(i), "value", ValueToJson(c.type, c.frames.ValueAt(i)));
}

json KeyRecord(const Channel& c, size_t i) {
  return Record<json>("time", c.keys.TimeAt(i), "value", ValueToJson(c.type, c.keys.ValueAt(i)));
}

// The list of `count` records, or, where `lists` is given, a stand-in for it: a run
// leaves a record for every frame it plays, which a document holding them all would
// keep several times over.
json List(size_t count, const Channel& c, json (*record)(const Channel&, size_t), LongLists* lists) {
  // Places a placeholder: an empty binary value whose subtype is this list's index in lists, so
  // the layout can write the records one at a time through the stored function. That function
  // holds c by reference, so the scene must outlive the layout, as it does within WriteScene.
  if (lists != nullptr) {
    lists->push_back(LongList{count, [&c, record](size_t i) { return record(c, i); }, nullptr});
    return json::binary({}, lists->size() - 1);
  }
  json list = json::array();
  TakenApartAtEnd<json> doneList(list);
  for (size_t i = 0; i < count; ++i) list.push_back(record(c, i));
  // Moving the list out leaves its guard an empty tree; had a push_back thrown, the guard would
  // take apart the part already built.
  json done = std::move(list);
  return done;
}

// Builds the document with the keys version, timing and objects in that order. Fields equal to the
// defaults ParseChannel and ParseScene supply are left out: parent 0, customId 0, an empty name,
// and animatable when it matches its type.
json SceneDocument(const Scene& scene, LongLists* lists) {
  // Whatever is left of the lists when memory runs out is freed without taking more.
  json j;
  TakenApartAtEnd<json> doneJ(j);
  ReserveKeys(j, 3);
  j["version"] = kSceneVersion;
  j["timing"] = Record<json>("fps", scene.timing.fps, "frames", scene.timing.frames, "current", scene.timing.current);
  json objects = json::array();
  TakenApartAtEnd<json> doneObjects(objects);
  for (const Object& o : scene.objects) {
    json jo;
    TakenApartAtEnd<json> doneJo(jo);
    ReserveKeys(jo, 6);
    jo["id"] = o.handle;
    jo["name"] = o.name;
    jo["type"] = FourccText(o.type);
    if (o.parent) jo["parent"] = o.parent;
    json channels = json::array();
    TakenApartAtEnd<json> doneChannels(channels);
    for (const Channel& c : o.channels) {
      json jc;
      TakenApartAtEnd<json> doneJc(jc);
      ReserveKeys(jc, 9);
      jc["number"] = c.number;
      if (!c.name.empty()) jc["name"] = c.name;
      jc["type"] = FourccText(c.type);
      if (c.parent) jc["parent"] = c.parent;
      // Example: a LABL channel marked animatable, or any other type marked not animatable, writes
      // the field; otherwise the default on read gives the same value.
      if (c.animatable != (c.type != fourcc("LABL"))) jc["animatable"] = c.animatable;
      if (c.customId) jc["customId"] = c.customId;
      // Types with no bytes, such as LABL groups, write no value, frames or keys, matching what
      // ParseChannel accepts.
      if (DataSize(c.type) > 0) {
        jc["value"] = ValueToJson(c.type, c.value);
        if (!c.frames.Empty()) jc["frames"] = List(c.frames.Count(), c, FrameRecord, lists);
        if (!c.keys.empty()) jc["keys"] = List(c.keys.size(), c, KeyRecord, lists);
      }
      channels.push_back(std::move(jc));
    }
    if (!channels.empty()) jo["channels"] = std::move(channels);
    // Each instance is written as its bytes in base64 plus a readable description; on read the
    // bytes decide wherever both are present.
    for (const InstanceSetup& setup : scene.instances)
      if (setup.object == o.handle)
        jo["instance"] = Record<json>("controlData", Record<json>("base64", EncodeBase64(setup.controlData)), "readable",
                                      DescribeControlData(setup.controlData));
    objects.push_back(std::move(jo));
  }
  j["objects"] = std::move(objects);
  // As in List: the guards end holding moved-from trees, and on a throw they take apart whatever
  // was built.
  json done = std::move(j);
  return done;
}

}  // namespace

// Every long list is built in full here, since no LongLists is given.
nlohmann::ordered_json SceneToJson(const Scene& scene) { return SceneDocument(scene, nullptr); }

namespace {

// The object of `original` that `fresh` (an object of a saved scene) was read from:
// the one of its id, or, where ids were left out and given in order, the one at its place.
const nlohmann::ordered_json* OriginalObject(const nlohmann::ordered_json& original, const nlohmann::ordered_json& fresh,
                                             size_t place) {
  // Returns nullptr when the original has no list of objects to match against.
  if (!original.is_object() || !original.contains("objects") || !original["objects"].is_array()) return nullptr;
  const nlohmann::ordered_json& objects = original["objects"];
  for (const auto& o : objects)
    if (o.is_object() && o.contains("id") && o["id"] == fresh["id"]) return &o;
  // The position is used only when the original object at that place had no id.
  if (place < objects.size() && objects[place].is_object() && !objects[place].contains("id")) return &objects[place];
  return nullptr;
}

// A block the host cannot show (damaged, or another format) is saved as the bytes the
// file held; the readable form the user wrote beside them stays too, rather than a
// note that the bytes cannot be read taking its place.
void KeepUnreadableForms(nlohmann::ordered_json& document, const nlohmann::ordered_json& original) {
  // Where the newly described readable form is only the key::kFormat note, the readable form from
  // the original file is put back in its place, found through OriginalObject.
  auto& objects = document["objects"];
  for (size_t i = 0; i < objects.size(); ++i) {
    auto& o = objects[i];
    if (!o.contains("instance")) continue;
    const auto& readable = o["instance"]["readable"];
    if (readable.size() != 1 || !readable.contains(key::kFormat)) continue;
    const nlohmann::ordered_json* was = OriginalObject(original, o, i);
    if (was == nullptr || !was->contains("instance") || !(*was)["instance"].is_object() ||
        !(*was)["instance"].contains("readable"))
      continue;
    // The note is taken apart before the kept form takes its place: freed whole, it
    // would take memory.
    json kept = (*was)["instance"]["readable"];
    TakenApartAtEnd<json> doneKept(kept);
    json& note = o["instance"]["readable"];
    TakeApart(note);
    note = std::move(kept);
  }
}

}  // namespace

namespace {

// KeepUnreadableForms runs before FollowKeyOrder, so the key order is applied to the document's
// final content; without an original, SceneDocument's order stands.
void WriteScene(const Scene& scene, const json* original, const std::function<void(std::string_view)>& write) {
  LongLists lists;
  json document = SceneDocument(scene, &lists);
  TakenApartAtEnd<json> done(document);
  if (original != nullptr) KeepUnreadableForms(document, *original);
  if (original != nullptr) FollowKeyOrder(document, *original, &lists);
  // Names the plug-in wrote may be 8-bit text that is no valid UTF-8; such bytes are
  // replaced rather than failing the save.
  LayOutJson(document, lists, write);
}

}  // namespace

std::string SceneToText(const Scene& scene, const nlohmann::ordered_json* original) {
  std::string text;
  // Builds the whole text in memory, whereas SaveSceneFile streams the pieces to the file.
  WriteScene(scene, original, [&text](std::string_view piece) { text.append(piece); });
  return text;
}

namespace {

// "69.5 MB"
std::string Megabytes(uint64_t bytes) {
  // Example: 72876032 bytes / 1048576 = 69.5, written as "69.5 MB".
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / double(1 << 20));
  return text;
}

// Why the file at path may not be replaced: it is no longer the file read.
std::string ChangedSinceRead(const std::string& path, const platform::FileStamp& readAs) {
  // Returns an empty string when the file's current stamp equals the one taken at read, and
  // otherwise the reason. A failed StampOf is read through errno: ENOENT means the file was
  // removed, and any other error is reported by its message.
  platform::FileStamp now;
  if (!platform::StampOf(path, &now))
    return errno == ENOENT ? "the file was removed while kvhost ran, and is not made again"
                           : std::string("the file cannot be examined: ") + std::strerror(errno);
  if (now == readAs) return {};
  return "the file changed on disk while kvhost ran (another program wrote, replaced or renamed it); it is left as it "
         "now is";
}

}  // namespace

void SaveSceneFile(const Scene& scene, const std::string& path, const nlohmann::ordered_json* original,
                   std::vector<std::string>* warnings, const platform::FileStamp* readAs) {
  // Held from the check to the replace: of runs that read the same file and save at
  // once, the first replaces it and every other one finds it changed.
  std::optional<platform::ExistingFileLock> lock;
  // Without readAs, no lock is taken and no check is made. When taken, the lock lives until the
  // function returns, so it covers the replace.
  if (readAs != nullptr) {
    lock.emplace(path);
    if (const std::string why = ChangedSinceRead(path, *readAs); !why.empty())
      throw SceneFileError("scene file " + path + ": not saved: " + why);
  }
  platform::ReplaceOptions options;
  // Writes through a link at path, uses 0644 as the mode for a newly created file, and removes the
  // fresh file if a signal ends the program mid-save.
  options.throughLink = true;
  options.newFileMode = 0644;
  options.removeOnSignal = true;
  std::string error;
  // ReplaceFileWith calls produce with a writer for the fresh file, and produce feeds it the
  // pieces WriteScene lays out.
  const auto produce = [&](const platform::PieceWriter& put) {
    uint64_t size = 0;
    WriteScene(scene, original, [&](std::string_view piece) {
      size += piece.size();
      // A file kvhost would refuse to read is never written: past the limit the text
      // is only measured, for the message.
      if (size <= kMaxSceneFile) put(piece);
    });
    // Example: a text of 72876032 bytes stops being written past 67108864 bytes, and the throw
    // reports 69.5 MB against the 64 MB limit.
    if (size > kMaxSceneFile)
      throw SceneFileError("scene file " + path + ": not saved: it would take " + Megabytes(size) + ", more than the " +
                           std::to_string(kMaxSceneFile >> 20) + " MB kvhost reads; the file is left as it was");
  };
  if (!platform::ReplaceFileWith(path, produce, options, &error))
    throw SceneFileError("scene file " + path + ": cannot be written: " + error);
  // Leftovers of earlier saves are removed only after a successful replace; the names of any that
  // cannot be removed go into warnings when it is given.
  std::vector<std::string> left = RemoveLeftoverSaves(path);
  if (warnings != nullptr) warnings->insert(warnings->end(), left.begin(), left.end());
}

}  // namespace host
