// The callbacks through which built expressions shape the plug-in's model: facets,
// lines and the child groups' positions. Counts and pointers come from separately
// built code, so each is checked before anything is read through it.
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "core/generation/calc_callbacks.h"
#include "records/channel_data_record.h"
#include "core/scene/channel_values.h"
#include "records/control_data.h"
#include "core/control_data/control_data_options.h"
#include "core/host_link/diagnostics.h"
#include "core/generation/frame_filter.h"
#include "core/host_link/host_call.h"
#include "core/generation/matrix4.h"
#include "core/control_data/plugin_data.h"

namespace {

// Channel number of a child group's coordinate channel, which ChildModifierCallback reads and
// writes back.
constexpr int32_t kPositionChannel = 101;

DCoordinate Sub(const DCoordinate& a, const DCoordinate& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
DCoordinate Cross(const DCoordinate& a, const DCoordinate& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

ARGB White() {
  ARGB c;
  c.colorValue = 0xFFFFFFFFu;
  return c;
}

// Sends one vertex; false when the host refuses it.
bool AddVertex(PluginInfoRec* theInfo, const DCoordinate& position, const DCoordinate& normal,
               const DCoordinate& blur, const DCoordinate& texture, int32_t* index) {
  // The host fills theIndex, which the facet or line segment then refers to. Callers pass
  // positions, normals and blur positions already transformed.
  HostModelAddVertexRec v{};
  v.thePosition = position;
  v.theColor = White();
  v.theNormal = normal;
  v.theBlurPosition = blur;
  v.theTexturePosition = texture;
  if (SendToHost(theInfo, fourcc("ADDV"), v) != 0) return false;
  *index = v.theIndex;
  return true;
}

// At most four indices are copied, while theNumVertices is sent as given. AddLineCallback sends 2,
// AddFacetCallback 3 or 4.
void AddFacet(PluginInfoRec* theInfo, int16_t count, const int32_t* indices) {
  HostModelAddFacetRec f{};
  f.theColor.colorValue = 0;
  f.theNumVertices = count;
  for (int i = 0; i < count && i < 4; ++i) f.theVertices[i] = indices[i];
  SendToHost(theInfo, fourcc("ADDF"), f);
}

}  // namespace

// Only triangles and quads are taken. Each corner gets a normal, a transformed position and blur
// position, and a texture coordinate, and is sent as one vertex. The facet follows, joining the
// vertices in corner order.
extern "C" void AddFacetCallback(PluginInfoRec* theInfo, addFacetRec* facet) {
  if (theInfo == nullptr || facet == nullptr) return;
  const int32_t n = facet->count_vertexes;
  if ((n != 3 && n != 4) || facet->vertex_data == nullptr) {
    DebugMessageFormat("KV: AddFacetCallback: facet of %d vertices ignored", int(n));
    return;
  }
  PluginDataRec* theData = UsablePluginData(theInfo);
  if (theData == nullptr) return;

  const DCoordinate* v = facet->vertex_data;
  const bool normalsGiven = facet->normals != 0 && facet->normal_data != nullptr;
  const bool uvsGiven = facet->UVs != 0 && facet->uv_data != nullptr;
  int32_t indices[4] = {0, 0, 0, 0};
  DCoordinate previousNormal{0.0, 0.0, 0.0};
  for (int32_t k = 0; k < n; ++k) {
    DCoordinate p = v[k];
    DCoordinate normal;
    if (normalsGiven) {
      normal = facet->normal_data[k];
    } else {
      // Without given normals, a corner's normal is the cross product of (next minus this) and
      // (this minus the one after next), normalised. For example, the triangle (0,0,0), (1,0,0),
      // (0,1,0) at k = 0 gives (1,0,0) × (0,-1,0) = (0,0,-1).
      const DCoordinate c = Cross(Sub(v[(k + 1) % n], v[k]), Sub(v[k], v[(k + 2) % n]));
      const double len2 = c.x * c.x + c.y * c.y + c.z * c.z;
      if (len2 > 0.0) {
        const double len = std::sqrt(len2);
        normal = {c.x / len, c.y / len, c.z / len};
      } else {
        // A corner whose cross product has zero length, from repeated or collinear points, takes
        // the previous corner's normal. On the first corner that is the zero vector.
        normal = previousNormal;
      }
    }
    previousNormal = normal;
    // Taken before the transforms, so without UVs the texture coordinate is the untransformed
    // model position.
    const DCoordinate texture = uvsGiven ? facet->uv_data[k] : p;
    DCoordinate blur = p;
    // Normals go through the rotation matrix only. Positions go through theMatrix, and the blur
    // copy through theBlurMatrix.
    TransformDCoordinate(&normal, &theData->theRotMatrix);
    TransformDCoordinate(&p, &theData->theMatrix);
    TransformDCoordinate(&blur, &theData->theBlurMatrix);
    // A refused vertex ends the call. Vertices already sent stay, and no facet is sent.
    if (!AddVertex(theInfo, p, normal, blur, texture, &indices[k])) return;
  }
  AddFacet(theInfo, int16_t(n), indices);
}

// Sends the n points as vertices with zero normal and texture, then joins neighbours with n - 1
// two-index facets. For example, 3 points give segments (i0,i1) and (i1,i2), and 1 point gives a
// vertex and no segment.
extern "C" void AddLineCallback(PluginInfoRec* theInfo, addLineRec* line) {
  if (theInfo == nullptr || line == nullptr) return;
  const int32_t n = line->count_vertexes;
  // A negative count is logged. A count of 0 or missing point data returns silently.
  if (n < 0) {
    DebugMessageFormat("KV: AddLineCallback: line of %d points ignored", int(n));
    return;
  }
  if (n == 0 || line->vertex_data == nullptr) return;
  PluginDataRec* theData = UsablePluginData(theInfo);
  if (theData == nullptr) return;

  // malloc: a no-throw new still throws inside the library, which a limit on the
  // process's memory can turn into an abort.
  const std::unique_ptr<int32_t[], decltype(&std::free)> indices(
      static_cast<int32_t*>(std::malloc(size_t(n) * sizeof(int32_t))), &std::free);
  // Without memory for the indices nothing is sent.
  if (!indices) {
    DebugMessageFormat("KV: AddLineCallback: no memory for %d points", int(n));
    return;
  }
  const DCoordinate zero{0.0, 0.0, 0.0};
  for (int32_t i = 0; i < n; ++i) {
    DCoordinate p = line->vertex_data[i];
    DCoordinate blur = p;
    TransformDCoordinate(&p, &theData->theMatrix);
    TransformDCoordinate(&blur, &theData->theBlurMatrix);
    // A refused vertex stops the line before any segment is sent.
    if (!AddVertex(theInfo, p, zero, blur, zero, &indices[size_t(i)])) return;
  }
  for (int32_t i = 0; i + 1 < n; ++i) {
    const int32_t segment[2] = {indices[size_t(i)], indices[size_t(i) + 1]};
    AddFacet(theInfo, 2, segment);
  }
}

// Moves a child group to child->coord at child->frame. It reads the group's coordinate channel
// with index frame + 1 and writes at frame, the same offset DoGenerate_ uses when it reads at F
// and writes at F - 1.
extern "C" void ChildModifierCallback(PluginInfoRec* theInfo, childModifierRec* child) {
  if (theInfo == nullptr || child == nullptr) return;

  // The group is asked for first; only action 0 goes on to move it.
  HostModelGetGroupRec g{};
  g.theGroupIndex = child->childnum;
  if (SendToHost(theInfo, fourcc("GETG"), g) != 0 || child->action != 0) return;

  auto r = ChannelDataRecord<HostGetChannelFrameRec>(g.theGroup, kPositionChannel, kChannelCORD, nullptr);
  // Frame INT32_MAX stays INT32_MAX rather than overflowing.
  r.theFrameIndex = child->frame < INT32_MAX ? child->frame + 1 : INT32_MAX;
  if (SendToHost(theInfo, fourcc("GCHF"), r) != 0 || r.theData == nullptr) return;

  // Converted into a copy: the host's data is its own until it is sent back.
  unsigned char data[3 * sizeof(double)];
  std::memcpy(data, r.theData, sizeof data);
  double coord[4] = {child->coord.x, child->coord.y, child->coord.z, 0.0};
  // When the coordinate does not convert, nothing is written.
  if (!SetBufferValue(data, kChannelCORD, coord)) return;

  // Control and plugin data are fetched only after the read. If either is missing, nothing is
  // written.
  auto* theControl = static_cast<ControlDataRec*>(theInfo->theControlData);
  PluginDataRec* theData = UsablePluginData(theInfo);
  if (theControl == nullptr || theData == nullptr) return;
  // With keyframes on, the key's time is frame / fps: frame 48 at 24 fps gives 2.0 s, and an fps
  // of 0 gives 0.
  if (Options_GetSetKeyframes(theControl)) {
    auto k = ChannelDataRecord<HostAddChannelKeyRec>(g.theGroup, kPositionChannel, kChannelCORD, data);
    k.theTime = FrameSeconds(child->frame, theData->fps);
    SendToHost(theInfo, fourcc("ACHK"), k);
  } else {
    auto f = ChannelDataRecord<HostAddChannelFrameRec>(g.theGroup, kPositionChannel, kChannelCORD, data);
    f.theFrameIndex = child->frame;
    SendToHost(theInfo, fourcc("ACHF"), f);
  }
}
