// "CREA", "UOBJ", "KOBJ", "AOBJ" and "TOBJ": the host, its objects and their transforms.
#include <array>
#include <cstring>

#include "host/callbacks.h"
#include "host/fourcc_text.h"
#include "host/host_codes.h"

namespace host {

namespace {

// Scene handles are 32-bit numbers handed to the plug-in as pointer-sized values. Widening through
// uintptr_t lets FindObject recover the same number.
ObjectHandle AsHandle(uint32_t handle) { return reinterpret_cast<ObjectHandle>(static_cast<uintptr_t>(handle)); }

// Handles are below 2^32; anything else names no object.
const Object* FindObject(const Host& host, const void* handle) {
  const auto value = reinterpret_cast<uintptr_t>(handle);
  // Zero, and values that need more than 32 bits, are rejected before the narrowing cast. This
  // stops a wide pointer from being truncated onto a real object's handle.
  if (value == 0 || value > UINT32_MAX) return nullptr;
  return host.scene().Find(static_cast<uint32_t>(value));
}

// Only writes the host's creator code; nothing in the record is read.
int32_t Creator(Host& host, Instance&, void* record) {
  static_cast<HostCreatorRec*>(record)->theCreator = host.creator();
  return kHostOK;
}

void DecodeCreator(const void*, const void* after, Event& e) {
  e.fields.push_back({"creator", FourccText(static_cast<const HostCreatorRec*>(after)->theCreator)});
}

// Index 0 is the object carrying the instance; the scene's objects follow from 1 in
// the host's order. Past the last object the name comes back empty, which ends a walk.
int32_t ObjectInfo(Host& host, Instance& instance, void* record) {
  auto& r = *static_cast<HostObjectInfoRec*>(record);
  // Only a negative index is a bad record. Any index past the scene is answered as the end of the
  // walk.
  if (r.theReferenceIndex < 0) return kHostBadRecord;
  const auto& objects = host.scene().objects;
  const Object* o = nullptr;
  // If the instance's object is no longer in the scene, o stays null and index 0 reports the end
  // just like an index past the last object.
  if (r.theReferenceIndex == 0) {
    o = host.scene().Find(instance.object);
  } else if (size_t(r.theReferenceIndex) <= objects.size()) {
    o = &objects[size_t(r.theReferenceIndex) - 1];
  }
  if (!o) {
    r.theObject = nullptr;
    // At the end only the handle and the name's length byte are cleared; type, index and parent
    // keep whatever the caller left there.
    r.theObjectName[0] = 0;
    return kHostOK;
  }
  r.theObject = AsHandle(o->handle);
  r.theObjectType = static_cast<int32_t>(o->type);
  SetPString(r.theObjectName, o->name);
  // The returned index is the requested one echoed back, not a position found by a search.
  r.theObjectIndex = r.theReferenceIndex;
  r.theObjectParent = AsHandle(o->parent);
  return kHostOK;
}

void DecodeObjectInfo(const void* before, const void* after, Event& e) {
  auto& in = *static_cast<const HostObjectInfoRec*>(before);
  auto& out = *static_cast<const HostObjectInfoRec*>(after);
  e.fields.push_back({"index", std::to_string(in.theReferenceIndex)});
  e.fields.push_back({"object", HandleText(out.theObject)});
  e.fields.push_back({"type", FourccText(static_cast<uint32_t>(out.theObjectType))});
  e.fields.push_back({"name", PString(out.theObjectName)});
  e.fields.push_back({"parent", HandleText(out.theObjectParent)});
}

// theObject is cleared first so every failure returns a null handle. A non-null parent must name
// an existing object, and that check comes before any handle is taken.
int32_t CreateObject(Host& host, Instance&, void* record) {
  auto& r = *static_cast<HostObjectCreateRec*>(record);
  r.theObject = nullptr;
  uint32_t parent = 0;
  if (r.theObjectParent) {
    const Object* p = FindObject(host, r.theObjectParent);
    if (!p) return kHostNotFound;
    parent = p->handle;
  }
  Object o;
  o.handle = host.scene().NewHandle();
  // A zero from NewHandle means no handle could be issued, which is reported as kHostNoMemory.
  if (o.handle == 0) return kHostNoMemory;
  o.type = static_cast<uint32_t>(r.theObjectType);
  o.name = PString(r.theObjectName);
  o.parent = parent;
  // The object gets the standard channel set for its type code, so which channels exist depends
  // only on that type.
  o.channels = StandardChannels(o.type);
  // The offset from the parent is where the object starts; without a parent the
  // plug-in sends the position as a key.
  if (Channel* position = FindChannel(o, kPositionChannel)) {
    // The parent offset's bytes are copied straight into the position channel's value. Types
    // without a position channel skip this, and the offset is dropped.
    std::memcpy(position->value.data(), &r.theObjectParentOffset, sizeof(DCoordinate));
  }
  // The handle is written back before o is moved into the scene's list.
  r.theObject = AsHandle(o.handle);
  host.scene().objects.push_back(std::move(o));
  return kHostOK;
}

// Every input field is logged, including sibling, flags, local transform and constraints, which
// CreateObject itself does not apply.
void DecodeCreateObject(const void* before, const void* after, Event& e) {
  auto& in = *static_cast<const HostObjectCreateRec*>(before);
  auto& out = *static_cast<const HostObjectCreateRec*>(after);
  e.fields.push_back({"name", PString(in.theObjectName)});
  e.fields.push_back({"type", FourccText(static_cast<uint32_t>(in.theObjectType))});
  e.fields.push_back({"parent", HandleText(in.theObjectParent)});
  e.fields.push_back({"sibling", HandleText(in.theObjectSibling)});
  e.fields.push_back({"flag", std::to_string(in.theObjectFlag)});
  e.fields.push_back({"hierarchy", std::to_string(in.theObjectHierarchy)});
  e.fields.push_back({"worldSize", CoordText(in.theObjectWorldSize)});
  e.fields.push_back({"rotationOrder", std::to_string(in.theObjectRotationOrder)});
  e.fields.push_back({"localOffset", CoordText(in.theObjectLocalOffset)});
  e.fields.push_back({"localRotation", CoordText(in.theObjectLocalRotation)});
  e.fields.push_back({"parentScale", CoordText(in.theObjectParentScale)});
  e.fields.push_back({"parentOffset", CoordText(in.theObjectParentOffset)});
  e.fields.push_back({"parentRotation", CoordText(in.theObjectParentRotation)});
  e.fields.push_back({"constraintType", std::to_string(in.theConstraintType)});
  e.fields.push_back({"constraintFlag", std::to_string(in.theConstraintFlag)});
  e.fields.push_back({"object", HandleText(out.theObject)});
}

int32_t ObjectTransform(Host& host, Instance&, void* record) {
  auto& r = *static_cast<HostObjectTransformRec*>(record);
  // An unknown or null owner handle gives kHostNotFound and leaves theTransform untouched.
  const Object* o = FindObject(host, r.theTransformOwner);
  if (!o) return kHostNotFound;
  // The transform is the owner's world transform at the scene's current frame, so a "SYNC"
  // beforehand changes what this returns.
  r.theTransform = host.scene().WorldTransform(o->handle, host.scene().timing.current);
  return kHostOK;
}

void DecodeObjectTransform(const void* before, const void* after, Event& e) {
  auto& out = *static_cast<const HostObjectTransformRec*>(after);
  e.fields.push_back({"owner", HandleText(static_cast<const HostObjectTransformRec*>(before)->theTransformOwner)});
  // Only the translation row m[3] is logged; it is the same row GetGroup clears to make its
  // rotation-only matrix.
  e.fields.push_back({"position", CoordText(DCoordinate{out.theTransform.m[3][0], out.theTransform.m[3][1],
                                                        out.theTransform.m[3][2]})});
}

// "UOBJ" and "KOBJ" share one record type, handler and decoder, so both answer identically.
constexpr std::array kEntries{
    CallbackEntry{fourcc("CREA"), sizeof(HostCreatorRec), Creator, DecodeCreator},
    CallbackEntry{fourcc("UOBJ"), sizeof(HostObjectInfoRec), ObjectInfo, DecodeObjectInfo},
    CallbackEntry{fourcc("KOBJ"), sizeof(HostObjectInfoRec), ObjectInfo, DecodeObjectInfo},
    CallbackEntry{fourcc("AOBJ"), sizeof(HostObjectCreateRec), CreateObject, DecodeCreateObject},
    CallbackEntry{fourcc("TOBJ"), sizeof(HostObjectTransformRec), ObjectTransform, DecodeObjectTransform},
};

}  // namespace

std::span<const CallbackEntry> ObjectCallbacks() { return kEntries; }

}  // namespace host
