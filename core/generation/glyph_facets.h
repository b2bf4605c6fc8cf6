// The facets of one glyph of the font resource file, placed where a character goes.
// "ELEM" holds facets of four little-endian 16-bit vertex numbers counted from 1 (a
// fourth number 0 makes a triangle); "DCOR" and "NVRT" hold three little-endian
// 32-bit floats per vertex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "records/kv_types.h"

struct GlyphFacet {
  int32_t count;  // 3 or 4
  DCoordinate vertices[4];
  DCoordinate normals[4];
};

// Each vertex lands at origin + stretch * its stored position, per axis; normals
// stay as stored. A facet that names vertex 0 among its first three, or a vertex
// beyond those present in both the positions and the normals, is left out.
std::vector<GlyphFacet> DecodeGlyphFacets(const void* facets, size_t facetBytes, const void* positions,
                                          size_t positionBytes, const void* normals, size_t normalBytes,
                                          const DCoordinate& origin, const DCoordinate& stretch);
