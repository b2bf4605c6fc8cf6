/*
 * Keeps scene objects findable by handle and works out channel values and world transforms from
 * them. Scene::Find goes through HandleIndex, which caches each handle's place in the object list,
 * in a dense table indexed by handle or in a map. It rebuilds itself when the list it was built
 * from has moved or resized. ValueInto resolves a channel at a frame; ValueAt and ReadDouble build
 * on it, and WorldTransform chains rotation and position channels up the parent links.
 */
#include "host/scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace host {

// A handle inside the dense table is answered by the table alone, even when its slot is 0; the map
// is consulted only for handles past the table.
size_t HandleIndex::Known(uint32_t handle) const {
  if (handle < dense_.size()) return dense_[handle] == 0 ? kUnknown : dense_[handle] - 1;
  if (at_.empty()) return kUnknown;
  const auto it = at_.find(handle);
  return it == at_.end() ? kUnknown : it->second;
}

// The table only grows in Rebuild, so a handle beyond it, or a place too large to store as place +
// 1, goes to the map.
void HandleIndex::Remember(uint32_t handle, size_t place) const {
  if (handle < dense_.size() && place < UINT32_MAX) {
    dense_[handle] = uint32_t(place + 1);
  } else {
    at_[handle] = place;
  }
}

void HandleIndex::Rebuild(const std::vector<Object>& objects) const {
  dense_.clear();
  at_.clear();
  builtFor_ = objects.data();
  builtSize_ = objects.size();
  // For example, 10 objects with handles up to 80 get an 81-slot table (80 < 104); a single handle
  // of 500 leaves the table empty and puts every handle in the map.
  uint32_t highest = 0;
  for (const Object& o : objects) highest = std::max(highest, o.handle);
  // A table a few times the list's length at most; scattered handles go into the map.
  if (size_t(highest) < 4 * objects.size() + 64) dense_.assign(size_t(highest) + 1, 0);
  // Handles are unique; should two objects share one, the first wins.
  for (size_t i = objects.size(); i-- > 0;) Remember(objects[i].handle, i);
}

// Returns objects.size() for a handle no object holds, which Find turns into null.
size_t HandleIndex::LookupSlow(const std::vector<Object>& objects, uint32_t handle) const {
  size_t i = Known(handle);
  if (i < objects.size() && objects[i].handle == handle) return i;
  // Same pointer and size only show the list was not reallocated or resized; a stale place from
  // Known falls through to the rebuild instead.
  if (i == kUnknown && objects.data() == builtFor_ && objects.size() == builtSize_) {
    // Unknown to an index of this very list: most likely no object has it.
    for (i = 0; i < objects.size(); ++i) {
      if (objects[i].handle == handle) {
        Remember(handle, i);
        return i;
      }
    }
    return objects.size();
  }
  // The list changed: look through it once and remember every object's place.
  Rebuild(objects);
  i = Known(handle);
  return i < objects.size() ? i : objects.size();
}

uint32_t Scene::NewHandle() const {
  uint32_t highest = 0;
  for (auto& o : objects) highest = std::max(highest, o.handle);
  if (highest < UINT32_MAX) return highest + 1;
  // Reached only when some object holds UINT32_MAX; each candidate costs a Find, and 0 means every
  // handle is taken.
  for (uint32_t h = 1; h < UINT32_MAX; ++h)
    if (!Find(h)) return h;
  return 0;
}

// Handle 0 stands for the top level, yet it yields no children.
std::vector<uint32_t> Scene::ChildrenOf(uint32_t handle) const {
  std::vector<uint32_t> children;
  for (auto& o : objects)
    if (o.parent == handle && handle != 0) children.push_back(o.handle);
  return children;
}

Channel* FindChannel(Object& object, int32_t number) {
  for (auto& c : object.channels)
    if (c.number == number) return &c;
  return nullptr;
}

const Channel* FindChannel(const Object& object, int32_t number) {
  for (auto& c : object.channels)
    if (c.number == number) return &c;
  return nullptr;
}

// A type of size 0 leaves `out` untouched; otherwise all DataSize bytes are blended, copied or
// zeroed.
void ValueInto(const Channel& channel, int32_t frame, double fps, uint8_t* out) {
  const size_t size = DataSize(channel.type);
  if (size == 0) return;
  std::span<const uint8_t> from(channel.value);
  std::span<const uint8_t> towards;  // blended with `from` by `w` when not empty
  double w = 0;
  if (const auto value = channel.frames.Find(frame)) {
    from = *value;
  } else if (!channel.keys.empty()) {
    // Without a positive frame rate every frame reads the keys at time 0.
    const double t = fps > 0 ? frame / fps : 0.0;
    const auto& keys = channel.keys;
    const size_t after = keys.After(t);
    // Before the first key or past the last, the end key's value holds unblended.
    if (after == 0) {
      from = keys.ValueAt(0);
    } else if (after == keys.size()) {
      from = keys.ValueAt(after - 1);
    } else {
      from = keys.ValueAt(after - 1);
      const auto next = keys.ValueAt(after);
      if (ValuesBlend(channel.type, from, next)) {
        towards = next;
        // Keys at 1.0 and 2.0 seconds with t = 1.5 give w = 0.5; values ValuesBlend rejects keep
        // the earlier key's value until the next key.
        w = (t - keys.TimeAt(after - 1)) / (keys.TimeAt(after) - keys.TimeAt(after - 1));
      }
    }
  }
  // A stored value of another length is cut or filled with zero bytes.
  const size_t n = std::min(from.size(), size);
  if (!towards.empty()) {
    BlendValues(from.data(), towards.data(), n, w, out);
  } else if (n > 0) {
    std::memcpy(out, from.data(), n);
  }
  if (n < size) std::memset(out + n, 0, size - n);
}

Bytes ValueAt(const Channel& channel, int32_t frame, double fps) {
  Bytes result(DataSize(channel.type));
  ValueInto(channel, frame, fps, result.data());
  return result;
}

void SetKey(Channel& channel, double time, const Bytes& value) {
  channel.keys.Set(time, value.data(), value.size());
}

namespace {

Channel MakeChannel(int32_t number, const char* name, uint32_t type, int32_t parent) {
  Channel c;
  c.number = number;
  c.name = name;
  c.type = type;
  c.parent = parent;
  // Label channels only group others, so they are not animatable.
  c.animatable = type != fourcc("LABL");
  c.value.assign(DataSize(type), 0);
  return c;
}

// A missing channel, a type other than doubles or a component past the value reads as 0.0, so the
// transform falls back to no rotation or the origin.
double ReadDouble(const Object& o, int32_t number, int32_t frame, double fps, int component) {
  const Channel* c = FindChannel(o, number);
  const ChannelType* type = c ? FindChannelType(c->type) : nullptr;
  if (!type || type->layout != ValueLayout::Doubles) return 0.0;
  const Bytes v = ValueAt(*c, frame, fps);
  if (v.size() < sizeof(double) * (component + 1)) return 0.0;
  double d;
  std::memcpy(&d, v.data() + sizeof(double) * component, sizeof d);
  return d;
}

Matrix4 Rotation(int axis, double degrees) {
  Matrix4 m = IdentityMatrix();
  const double r = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(r), s = std::sin(r);
  // Axis 0 turns y and z, axis 1 turns z and x, axis 2 turns x and y.
  const int i = (axis + 1) % 3, j = (axis + 2) % 3;
  // Row vectors: p' = p * M.
  m.m[i][i] = c;
  m.m[i][j] = s;
  m.m[j][i] = -s;
  m.m[j][j] = c;
  return m;
}

}  // namespace

std::vector<Channel> StandardChannels(uint32_t objectType) {
  std::vector<Channel> channels;
  channels.push_back(MakeChannel(100, "X-Form", fourcc("LABL"), 0));
  channels.push_back(MakeChannel(kPositionChannel, "Position", fourcc("CORD"), 100));
  const bool aimed = objectType == fourcc("CAMA") || objectType == fourcc("CLTE") ||
                     objectType == fourcc("PLTE") || objectType == fourcc("SLTE") ||
                     objectType == fourcc("TLTE");
  if (aimed) channels.push_back(MakeChannel(110, "Reference Point", fourcc("CORD"), 100));
  if (objectType == fourcc("CAMA")) channels.push_back(MakeChannel(111, "Roll", fourcc("REAL"), 100));
  channels.push_back(MakeChannel(kRotationXChannel, "Rotation X", fourcc("REAL"), 100));
  channels.push_back(MakeChannel(kRotationYChannel, "Rotation Y", fourcc("REAL"), 100));
  channels.push_back(MakeChannel(kRotationZChannel, "Rotation Z", fourcc("REAL"), 100));
  // Bones get a second top-level group, 200, holding the length.
  if (objectType == fourcc("BONE")) {
    channels.push_back(MakeChannel(200, "Bone", fourcc("LABL"), 0));
    channels.push_back(MakeChannel(201, "Length", fourcc("REAL"), 200));
  }
  return channels;
}

Matrix4 IdentityMatrix() {
  Matrix4 m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0;
  return m;
}

// With row vectors, a point is transformed by a first, then by b.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
  return r;
}

Matrix4 Scene::WorldTransform(uint32_t handle, int32_t frame) const {
  Matrix4 world = IdentityMatrix();
  // Parents are acyclic (the scene file and "AOBJ" see to it); the bound is a guard.
  for (size_t depth = 0; handle != 0 && depth <= objects.size(); ++depth) {
    const Object* o = Find(handle);
    // An unknown handle ends the walk with the transform gathered so far.
    if (!o) break;
    const double fps = timing.fps;
    // On a row vector the x rotation acts first, then y, then z; position fills row 3, the
    // translation row.
    Matrix4 local = Multiply(Multiply(Rotation(0, ReadDouble(*o, kRotationXChannel, frame, fps, 0)),
                                      Rotation(1, ReadDouble(*o, kRotationYChannel, frame, fps, 0))),
                             Rotation(2, ReadDouble(*o, kRotationZChannel, frame, fps, 0)));
    for (int i = 0; i < 3; ++i) local.m[3][i] = ReadDouble(*o, kPositionChannel, frame, fps, i);
    // The parent's matrix multiplies on the right, so it acts after the child's: a child at (1, 0,
    // 0) under an unrotated parent at (0, 5, 0) lands at (1, 5, 0).
    world = Multiply(world, local);
    handle = o->parent;
  }
  return world;
}

}  // namespace host
