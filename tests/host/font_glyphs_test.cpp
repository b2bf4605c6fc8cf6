// The glyph font the build writes into the host's home folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/font_glyphs.h"
#include "host/resource_file.h"
#include "tests/build_paths.h"

namespace {

// Sub, Cross and Dot are plain vector arithmetic on font::Vec3f, used below to check each facet's
// turn against its stored normal.
font::Vec3f Sub(font::Vec3f a, font::Vec3f b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
font::Vec3f Cross(font::Vec3f a, font::Vec3f b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(font::Vec3f a, font::Vec3f b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Labels a failure with the code and its character, e.g. 65 gives "glyph 65 'A'".
std::string Name(int code) { return "glyph " + std::to_string(code) + " '" + char(code) + "'"; }

TEST(FontGlyphs, EveryPrintableCharacterButTheSpaceHasClosedBoxes) {
  for (int code = font::kFirstGlyph; code <= font::kLastGlyph; ++code) {
    const font::GlyphMesh g = font::BuildGlyphMesh(code);
    ASSERT_EQ(g.positions.size(), g.normals.size()) << Name(code);
    // Facets are groups of four vertex numbers, one quad each, so their count is a multiple of
    // four for every glyph, the space included.
    ASSERT_EQ(g.facets.size() % 4, 0u);
    if (code == ' ') {
      EXPECT_TRUE(g.facets.empty());
      continue;
    }
    EXPECT_FALSE(g.facets.empty()) << Name(code);
    // Six faces of four vertices per stroke.
    EXPECT_EQ(g.positions.size() % 24, 0u) << Name(code);
    // Each facet entry names its own vertex: one stroke is 24 positions and 6 quads of 4 entries,
    // also 24, so no vertex is shared between faces and each face can carry its own normal.
    EXPECT_EQ(g.facets.size(), g.positions.size()) << Name(code);
  }
  // The range stops just inside 31 and 127, which have no strokes.
  EXPECT_EQ(font::GlyphStrokes(31), nullptr);
  EXPECT_EQ(font::GlyphStrokes(127), nullptr);
}

// The facet callback computes a normal as (v1 - v0) x (v0 - v2); the stored normals
// must agree with the facets' turn, or lit text would show its inside.
TEST(FontGlyphs, StoredNormalsAreUnitAndAgreeWithEachFacetsTurn) {
  for (int code = font::kFirstGlyph; code <= font::kLastGlyph; ++code) {
    const font::GlyphMesh g = font::BuildGlyphMesh(code);
    for (size_t f = 0; f < g.facets.size(); f += 4) {
      uint16_t n[4];
      for (int k = 0; k < 4; ++k) {
        n[k] = g.facets[f + k];
        // Vertex numbers count from 1, so they must lie in 1..positions.size(); the lookups below
        // subtract 1.
        ASSERT_GE(n[k], 1) << Name(code);
        ASSERT_LE(n[k], g.positions.size()) << Name(code);
      }
      const font::Vec3f v0 = g.positions[n[0] - 1], v1 = g.positions[n[1] - 1], v2 = g.positions[n[2] - 1];
      // The normal is taken from the facet's first vertex only; a positive dot product with the
      // cross product below means both point to the same side.
      const font::Vec3f normal = g.normals[n[0] - 1];
      EXPECT_NEAR(Dot(normal, normal), 1.0f, 1e-5f) << Name(code);
      EXPECT_GT(Dot(Cross(Sub(v1, v0), Sub(v0, v2)), normal), 0.0f) << Name(code) << " facet " << f / 4;
    }
  }
}

// Only x and y are bounded: x within [-0.1, 0.9] and y within [-0.5, 1.3] of the character cell; z
// is left unchecked.
TEST(FontGlyphs, StayInsideTheirCell) {
  for (int code = font::kFirstGlyph; code <= font::kLastGlyph; ++code) {
    for (const font::Vec3f& p : font::BuildGlyphMesh(code).positions) {
      EXPECT_GE(p.x, -0.1f) << Name(code);
      EXPECT_LE(p.x, 0.9f) << Name(code);
      EXPECT_GE(p.y, -0.5f) << Name(code);
      EXPECT_LE(p.y, 1.3f) << Name(code);
    }
  }
}

TEST(FontFile, HoldsThreeResourcesPerCharacterInTheStoredFormat) {
  std::string error;
  // The font file is read from the build's home folder; on failure the error text explains the
  // assertion.
  const auto file = host::ReadResourceFile(build_paths::Home() + "/Kelvane_Font.rsc", &error);
  ASSERT_TRUE(file.has_value()) << error;
  for (int code = font::kFirstGlyph; code <= font::kLastGlyph; ++code) {
    const host::Resource* elem = file->Find(fourcc("ELEM"), code);
    const host::Resource* coords = file->Find(fourcc("DCOR"), code);
    const host::Resource* normals = file->Find(fourcc("NVRT"), code);
    ASSERT_TRUE(elem && coords && normals) << Name(code);
    const font::GlyphMesh g = font::BuildGlyphMesh(code);
    // ELEM holds 2 bytes per facet entry and DCOR 12 bytes per position, three floats; one stroke
    // gives 48 and 288 bytes. NVRT must match DCOR's size, one normal per position.
    EXPECT_EQ(elem->data.size(), g.facets.size() * 2) << Name(code);
    EXPECT_EQ(coords->data.size(), g.positions.size() * 12) << Name(code);
    EXPECT_EQ(normals->data.size(), coords->data.size()) << Name(code);
    // The space has empty resources, so there are no first bytes to check.
    if (g.facets.empty()) continue;
    // Little-endian: the first facet's first vertex number is 1, the first vertex's x
    // is the float of the mesh.
    EXPECT_EQ(elem->data[0], 1);
    EXPECT_EQ(elem->data[1], 0);
    float x;
    std::memcpy(&x, coords->data.data(), sizeof x);
    EXPECT_EQ(x, g.positions[0].x);
  }
  // 'A' + 128 is 193, above the last glyph, so no resource is stored under it.
  EXPECT_EQ(file->Find(fourcc("ELEM"), 'A' + 128), nullptr);
}

}  // namespace
