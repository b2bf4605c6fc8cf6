/*
 * Turns one glyph's raw facet, position and normal blocks into placed triangles and quads.
 * DecodeGlyphFacets walks the facet block eight bytes at a time and reads the vertex numbers with
 * Read16. It checks those numbers against the vertices that both blocks hold, then fetches each
 * vertex with ReadVector, which builds every float byte by byte through ReadFloat, so the result
 * does not depend on the machine's byte order.
 */
#include "core/generation/glyph_facets.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kFacetBytes = 8;    // four 16-bit vertex numbers
constexpr size_t kVectorBytes = 12;  // three 32-bit floats

uint16_t Read16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

float ReadFloat(const unsigned char* p) {
  const uint32_t bits = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

DCoordinate ReadVector(const unsigned char* base, uint32_t index) {
  const unsigned char* p = base + size_t(index) * kVectorBytes;
  return {ReadFloat(p), ReadFloat(p + 4), ReadFloat(p + 8)};
}

}  // namespace

std::vector<GlyphFacet> DecodeGlyphFacets(const void* facets, size_t facetBytes, const void* positions,
                                          size_t positionBytes, const void* normals, size_t normalBytes,
                                          const DCoordinate& origin, const DCoordinate& stretch) {
  std::vector<GlyphFacet> out;
  if (facets == nullptr || positions == nullptr || normals == nullptr) return out;
  const auto* elem = static_cast<const unsigned char*>(facets);
  const auto* coords = static_cast<const unsigned char*>(positions);
  const auto* norms = static_cast<const unsigned char*>(normals);
  // Vertex numbers count from 1, so the last usable number equals vertexCount; e.g. 100 position
  // bytes and 96 normal bytes give 8 vertices, and a facet naming vertex 9 is dropped.
  const size_t vertexCount = std::min(positionBytes, normalBytes) / kVectorBytes;

  // A tail shorter than eight bytes is ignored; e.g. 20 facet bytes give two facets.
  for (size_t f = 0; f < facetBytes / kFacetBytes; ++f) {
    const unsigned char* rec = elem + f * kFacetBytes;
    const uint16_t number[4] = {Read16(rec), Read16(rec + 2), Read16(rec + 4), Read16(rec + 6)};
    GlyphFacet facet{};
    facet.count = number[3] == 0 ? 3 : 4;
    bool usable = true;
    // Checks the fourth number too for a quad, so a quad naming a vertex beyond vertexCount is
    // dropped as a whole rather than shortened to a triangle.
    for (int32_t k = 0; k < facet.count; ++k) usable = usable && number[k] != 0 && number[k] <= vertexCount;
    if (!usable) continue;
    for (int32_t k = 0; k < facet.count; ++k) {
      const DCoordinate g = ReadVector(coords, number[k] - 1u);
      facet.vertices[k] = {origin.x + stretch.x * g.x, origin.y + stretch.y * g.y, origin.z + stretch.z * g.z};
      facet.normals[k] = ReadVector(norms, number[k] - 1u);
    }
    out.push_back(facet);
  }
  return out;
}
