// Text in the plug-in's model: each character's glyph comes from the font resource
// file in the host's home folder as facets, vertex positions and vertex normals.
#include <vector>

#include "core/generation/calc_callbacks.h"
#include "core/host_link/diagnostics.h"
#include "core/generation/glyph_facets.h"
#include "core/host_link/host_exports.h"
#include "core/host_link/resource_file.h"
#include "platform/current_folder.h"

namespace {

// Name of the font resource file. It is opened anew for every character and closed before the
// callback returns.
constexpr const char* kFontFileName = "Kelvane_Font.rsc";

// Turns the host's signed resource size into a byte count. A negative size counts as 0, so
// decoding sees an empty resource rather than a huge size_t from the cast; for example, -1 gives
// 0.
size_t SizeOf(int32_t size) { return size > 0 ? size_t(size) : 0; }

}  // namespace

// Builds one character from its code, used as the resource id. It fetches the facet, coordinate
// and normal resources, decodes them into facets placed at c->position and scaled by c->strech,
// then hands each facet to AddFacetCallback with normals and no UVs. Every exit after the file
// opens closes it and releases whatever resources were fetched.
extern "C" void AddCharacterCallback(addCharacterRec* c) {
  if (c == nullptr) return;
  EI_ResourceFile file = OpenResourceFile(kFontFileName);
  if (file == nullptr) {
    DebugMessageFormat("KV: AddCharacterCallback: font resourcefile not found");
    // The current folder is logged on its own line, straight after the not-found message.
    char folder[256];
    platform::CurrentFolder(folder, sizeof folder);
    DebugMessageFormat("%s", folder);
    return;
  }
  const int32_t id = c->character;
  int32_t elemSize = 0, coordSize = 0, normalSize = 0;
  void* elem = EI_GetResource(file, fourcc("ELEM"), id, &elemSize);
  if (elem == nullptr) {
    DebugMessageFormat("KV: AddCharacterCallback: font resource not found");
    EI_CloseResourceFile(file);
    return;
  }
  void* coords = EI_GetResource(file, fourcc("DCOR"), id, &coordSize);
  void* normals = EI_GetResource(file, fourcc("NVRT"), id, &normalSize);
  // Coordinates and normals are both needed. Whichever of the two was found is released, with no
  // message.
  if (coords == nullptr || normals == nullptr) {
    EI_ReleaseResource(elem);
    if (coords != nullptr) EI_ReleaseResource(coords);
    if (normals != nullptr) EI_ReleaseResource(normals);
    EI_CloseResourceFile(file);
    return;
  }

  const std::vector<GlyphFacet> facets = DecodeGlyphFacets(elem, SizeOf(elemSize), coords, SizeOf(coordSize),
                                                          normals, SizeOf(normalSize), c->position, c->strech);
  for (GlyphFacet facet : facets) {
    // rec is built fresh for each facet, so no field carries over from the facet before.
    addFacetRec rec{};
    rec.count_vertexes = facet.count;
    rec.vertex_data = facet.vertices;
    rec.normals = 1;
    rec.normal_data = facet.normals;
    rec.UVs = 0;
    rec.uv_data = nullptr;
    AddFacetCallback(c->theInfo, &rec);
  }

  // Released only after every facet has been passed on.
  EI_ReleaseResource(elem);
  EI_ReleaseResource(coords);
  EI_ReleaseResource(normals);
  EI_CloseResourceFile(file);
}
