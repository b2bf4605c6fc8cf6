// The scene the substitute host keeps: objects with their channels, the timing, and the
// plug-in instances with their stored control data.
#pragma once

#include <cstdint>
#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "records/kv_types.h"
#include "host/channel_format.h"
#include "host/frame_values.h"

namespace host {

// Channel numbers of the transform channels the host gives every object it creates.
constexpr int32_t kPositionChannel = 101;
constexpr int32_t kRotationXChannel = 112;
constexpr int32_t kRotationYChannel = 113;
constexpr int32_t kRotationZChannel = 114;

struct Channel {
  int32_t number = 0;   // the plug-in addresses it as number * 10
  std::string name;
  uint32_t type = 0;    // data type code; "LABL" for a group of channels
  int32_t parent = 0;   // number of the group holding it, 0 at top level
  bool animatable = true;
  int32_t customId = 0; // the plug-in's id of a custom channel, 0 for the others
  Bytes value;          // the value where neither a frame value nor a key applies
  FrameValues frames;   // values at single frames (from 0)
  KeyValues keys;       // ordered by time
  bool operator==(const Channel&) const = default;
};

struct Object {
  uint32_t handle = 0;  // non-zero, below 2^32
  uint32_t type = 0;    // object type code
  std::string name;
  uint32_t parent = 0;  // 0 at top level
  std::vector<Channel> channels;
  bool operator==(const Object&) const = default;
};

struct Timing {
  double fps = 30.0;
  int32_t frames = 100;  // frames of the scene
  int32_t current = 0;   // the current frame, from 0
  bool operator==(const Timing&) const = default;
};

struct InstanceSetup {
  uint32_t object = 0;  // the object that carries the instance
  Bytes controlData;
  bool operator==(const InstanceSetup&) const = default;
};

// Where each handle's object stands in the list, as last seen. Every answer is checked
// against the list, so a list changed behind its back costs a rebuild, never a wrong
// object. Not part of a scene's value: scenes compare and copy without it.
class HandleIndex {
 public:
  // Every callback about a channel looks its object up: the place the table names is
  // checked here, and only a handle it does not know takes the call.
  size_t Lookup(const std::vector<Object>& objects, uint32_t handle) const {
    if (handle < dense_.size()) {
      const size_t i = size_t(dense_[handle]) - 1;  // SIZE_MAX for none
      if (i < objects.size() && objects[i].handle == handle) return i;
    }
    return LookupSlow(objects, handle);
  }
  bool operator==(const HandleIndex&) const { return true; }

 private:
  static constexpr size_t kUnknown = SIZE_MAX;
  size_t Known(uint32_t handle) const;
  size_t LookupSlow(const std::vector<Object>& objects, uint32_t handle) const;
  void Remember(uint32_t handle, size_t place) const;
  void Rebuild(const std::vector<Object>& objects) const;

  // Handles are mostly numbered from 1 up: then a place is found by the handle itself
  // (place + 1, 0 for none); handles beyond that table go into the map.
  mutable std::vector<uint32_t> dense_;
  mutable std::unordered_map<uint32_t, size_t> at_;
  mutable const Object* builtFor_ = nullptr;  // the list the index was built from
  mutable size_t builtSize_ = 0;
};

struct Scene {
  Timing timing;
  std::vector<Object> objects;  // in the host's order
  std::vector<InstanceSetup> instances;
  HandleIndex index;

  Object* Find(uint32_t handle) {
    const size_t i = index.Lookup(objects, handle);
    return i < objects.size() ? &objects[i] : nullptr;
  }
  const Object* Find(uint32_t handle) const {
    const size_t i = index.Lookup(objects, handle);
    return i < objects.size() ? &objects[i] : nullptr;
  }
  // A handle that no object holds: one above the largest, or the first free one.
  uint32_t NewHandle() const;
  // Direct children of an object, in the host's order.
  std::vector<uint32_t> ChildrenOf(uint32_t handle) const;
  // The object's world transform at a frame: its rotation (degrees about x, then y,
  // then z) and position, followed by its parent's transform.
  Matrix4 WorldTransform(uint32_t handle, int32_t frame) const;

  bool operator==(const Scene&) const = default;
};

Channel* FindChannel(Object& object, int32_t number);
const Channel* FindChannel(const Object& object, int32_t number);

// The channel's value at a frame (counted from 0): the frame value when there is one,
// else the keys at frame / fps, else the plain value. Empty for types without values.
Bytes ValueAt(const Channel& channel, int32_t frame, double fps);
// The same value into `out`, which holds DataSize(channel.type) bytes.
void ValueInto(const Channel& channel, int32_t frame, double fps, uint8_t* out);

// Sets the key at a time, replacing one at the same time.
void SetKey(Channel& channel, double time, const Bytes& value);

// The channels the host gives a new object of a type: the transform group with
// position and rotations, a reference point for cameras and aimed lights, a roll for
// cameras and a length for bones.
std::vector<Channel> StandardChannels(uint32_t objectType);

Matrix4 IdentityMatrix();
Matrix4 Multiply(const Matrix4& a, const Matrix4& b);

}  // namespace host
