// "TINF", "SYNC", "GETG", "ADDV", "ADDF" and "RSET": the scene's timing and the model
// the plug-in generates for its object.
#include <array>

#include "host/callbacks.h"
#include "host/host_codes.h"

namespace host {

namespace {

// The cap is 2^24 (16,777,216) vertices per instance model, which keeps every index returned by
// "ADDV" well inside int32_t.
constexpr size_t kMaxModelVertices = size_t(1) << 24;

int32_t TimingInfo(Host& host, Instance&, void* record) {
  auto& r = *static_cast<HostGetTimingInfoRec*>(record);
  const Timing& t = host.scene().timing;
  // Time is given in seconds: the current frame divided by fps. For example, frame 48 at 24 fps
  // gives 2.0. Start, interlace and skip are fixed at 0, 0 and 1.
  r.theTimingStart = 0.0;
  r.TheTimingCurrent = t.current / t.fps;
  r.theTimingFPS = t.fps;
  r.theTimingInterlace = 0;
  r.theTimingTotal = t.frames;
  r.theTimingSkip = 1;
  r.theRenderFrameStart = 0;
  // The render range covers every frame; for example, 100 frames gives 0 to 99.
  r.theRenderFrameStop = t.frames - 1;
  return kHostOK;
}

void DecodeTimingInfo(const void*, const void* after, Event& e) {
  auto& out = *static_cast<const HostGetTimingInfoRec*>(after);
  e.fields.push_back({"fps", FormatDouble(out.theTimingFPS)});
  e.fields.push_back({"total", std::to_string(out.theTimingTotal)});
  e.fields.push_back({"current", FormatDouble(out.TheTimingCurrent)});
}

// Type 0 keeps the scene at its current time; type 1 moves it to a frame (from 0).
int32_t Synchronize(Host& host, Instance&, void* record) {
  auto& r = *static_cast<HostSynchronizeRec*>(record);
  // Type 0 succeeds without touching the scene. Type 1 sets the current frame directly. Any other
  // type, or a negative frame, is a bad record.
  if (r.theTimingType == 0) return kHostOK;
  if (r.theTimingType != 1 || r.theTimingFrame < 0) return kHostBadRecord;
  host.scene().timing.current = r.theTimingFrame;
  return kHostOK;
}

void DecodeSynchronize(const void* before, const void*, Event& e) {
  auto& in = *static_cast<const HostSynchronizeRec*>(before);
  e.fields.push_back({"type", std::to_string(in.theTimingType)});
  e.fields.push_back({"frame", std::to_string(in.theTimingFrame)});
}

// The child groups of the model are the direct children of the instance's object, in
// the host's order, counted from 0.
int32_t GetGroup(Host& host, Instance& instance, void* record) {
  auto& r = *static_cast<HostModelGetGroupRec*>(record);
  // The children list is rebuilt on every call, so it follows any objects added since the last
  // "GETG".
  const auto children = host.scene().ChildrenOf(instance.object);
  // A plug-in can walk the groups from 0 until kHostNotFound. For example, with two children,
  // indexes 0 and 1 succeed and 2 ends the walk.
  if (r.theGroupIndex < 0 || size_t(r.theGroupIndex) >= children.size()) return kHostNotFound;
  const uint32_t group = children[size_t(r.theGroupIndex)];
  r.theGroup = reinterpret_cast<ObjectHandle>(static_cast<uintptr_t>(group));
  // Every group is reported with zero vertices, zero facets and no vertex flags.
  r.theGroupVertexFlags = 0;
  r.theGroupVertices = 0;
  r.theGroupFacets = 0;
  // The world transform is taken at the current frame. The rotation matrix is a copy with its
  // translation row zeroed, and the blur matrix is an unchanged copy, so no motion between frames
  // is reported.
  r.theGroupMatrix = host.scene().WorldTransform(group, host.scene().timing.current);
  r.theGroupRotMatrix = r.theGroupMatrix;
  for (int i = 0; i < 3; ++i) r.theGroupRotMatrix.m[3][i] = 0.0;
  r.theGroupBlurMatrix = r.theGroupMatrix;
  return kHostOK;
}

void DecodeGetGroup(const void* before, const void* after, Event& e) {
  e.fields.push_back({"index", std::to_string(static_cast<const HostModelGetGroupRec*>(before)->theGroupIndex)});
  e.fields.push_back({"group", HandleText(static_cast<const HostModelGetGroupRec*>(after)->theGroup)});
}

int32_t AddVertex(Host&, Instance& instance, void* record) {
  auto& r = *static_cast<HostModelAddVertexRec*>(record);
  auto& vertices = instance.model.vertices;
  // At the cap the vertex is refused with kHostNoMemory and the model is left as it was.
  if (vertices.size() >= kMaxModelVertices) return kHostNoMemory;
  vertices.push_back(Vertex{r.thePosition, r.theColor, r.theNormal, r.theBlurPosition, r.theTexturePosition});
  // The returned index is the vertex's position in the model. After "RSET" the first vertex added
  // gets 0 again.
  r.theIndex = static_cast<int32_t>(vertices.size() - 1);
  return kHostOK;
}

void DecodeAddVertex(const void* before, const void* after, Event& e) {
  auto& in = *static_cast<const HostModelAddVertexRec*>(before);
  e.fields.push_back({"position", CoordText(in.thePosition)});
  e.fields.push_back({"color", "(" + std::to_string(in.theColor.a) + ", " + std::to_string(in.theColor.r) + ", " +
                                   std::to_string(in.theColor.g) + ", " + std::to_string(in.theColor.b) + ")"});
  e.fields.push_back({"normal", CoordText(in.theNormal)});
  e.fields.push_back({"blur", CoordText(in.theBlurPosition)});
  e.fields.push_back({"texture", CoordText(in.theTexturePosition)});
  e.fields.push_back({"index", std::to_string(static_cast<const HostModelAddVertexRec*>(after)->theIndex)});
}

// Two to four vertices, each one "ADDV" gave out.
int32_t AddFacet(Host&, Instance& instance, void* record) {
  auto& r = *static_cast<HostModelAddFacetRec*>(record);
  // A count outside 2 to 4 is refused before any index is read.
  if (r.theNumVertices < 2 || r.theNumVertices > 4) return kHostBadRecord;
  Facet f;
  f.color = r.theColor;
  f.count = r.theNumVertices;
  for (int i = 0; i < r.theNumVertices; ++i) {
    // Each index must name a vertex already added. Because the facet is appended only after all
    // checks pass, a bad index leaves the model unchanged.
    if (r.theVertices[i] < 0 || size_t(r.theVertices[i]) >= instance.model.vertices.size()) return kHostBadRecord;
    f.vertices[size_t(i)] = r.theVertices[i];
  }
  instance.model.facets.push_back(f);
  return kHostOK;
}

void DecodeAddFacet(const void* before, const void*, Event& e) {
  auto& in = *static_cast<const HostModelAddFacetRec*>(before);
  e.fields.push_back({"count", std::to_string(in.theNumVertices)});
  std::string v;
  // All four slots are logged whatever the count, so unused slots show whatever the record held.
  for (int i = 0; i < 4; ++i) v += (i ? ", " : "") + std::to_string(in.theVertices[i]);
  e.fields.push_back({"vertices", "(" + v + ")"});
  e.fields.push_back({"color", std::to_string(in.theColor.colorValue)});
}

// Clears vertices and facets and counts the reset. Vertex indexes restart at 0, so facets must be
// rebuilt from newly added vertices.
int32_t ResetModel(Host&, Instance& instance, void*) {
  instance.model.vertices.clear();
  instance.model.facets.clear();
  ++instance.model.resets;
  return kHostOK;
}

// The "RSET" record is never read, so there is nothing to log.
void DecodeResetModel(const void*, const void*, Event&) {}

constexpr std::array kEntries{
    CallbackEntry{fourcc("TINF"), sizeof(HostGetTimingInfoRec), TimingInfo, DecodeTimingInfo},
    CallbackEntry{fourcc("SYNC"), sizeof(HostSynchronizeRec), Synchronize, DecodeSynchronize},
    CallbackEntry{fourcc("GETG"), sizeof(HostModelGetGroupRec), GetGroup, DecodeGetGroup},
    CallbackEntry{fourcc("ADDV"), sizeof(HostModelAddVertexRec), AddVertex, DecodeAddVertex},
    CallbackEntry{fourcc("ADDF"), sizeof(HostModelAddFacetRec), AddFacet, DecodeAddFacet},
    CallbackEntry{fourcc("RSET"), sizeof(HostModelResetRec), ResetModel, DecodeResetModel},
};

}  // namespace

std::span<const CallbackEntry> SceneCallbacks() { return kEntries; }

}  // namespace host
