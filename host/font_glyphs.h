// The glyphs of the text font that built expressions place in a model: every
// printable ASCII character drawn as straight strokes, each stroke a small box,
// so that text has depth and lights like any other geometry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace font {

struct Vec3f {
  float x, y, z;
};

// One glyph as the font resource file stores it: facets of four 1-based vertex
// numbers (a fourth number 0 makes a triangle), one position and one normal per vertex.
struct GlyphMesh {
  std::vector<uint16_t> facets;  // 4 numbers per facet
  std::vector<Vec3f> positions;
  std::vector<Vec3f> normals;
};

// The glyph's design units: a cell one unit wide, the baseline at y 0, capitals
// 1.2 high, descenders down to -0.4, the strokes centred on z 0.
constexpr float kUnitsPerGridStep = 0.2f;
constexpr float kStrokeHalfWidth = 0.07f;
constexpr float kStrokeHalfDepth = 0.1f;

// Printable ASCII: 32 (space) to 126 (tilde).
constexpr int kFirstGlyph = 32;
constexpr int kLastGlyph = 126;

// The strokes of a character: groups of four grid digits "x0y0x1y1" (x 0-4,
// y 0-8 with the baseline at 2), separated by blanks; empty for the space.
// Null for a character outside printable ASCII.
const char* GlyphStrokes(int code);

// The boxes of the character's strokes; a space has no facets.
GlyphMesh BuildGlyphMesh(int code);

// The three resources' contents, little-endian as the file stores them.
std::string EncodeFacets(const GlyphMesh& g);     // "ELEM": 8 bytes per facet
std::string EncodePositions(const GlyphMesh& g);  // "DCOR": 12 bytes per vertex
std::string EncodeNormals(const GlyphMesh& g);    // "NVRT": 12 bytes per vertex

}  // namespace font
