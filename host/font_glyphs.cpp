/*
 * Turns the stroke table into box meshes and byte strings for the font resources. GlyphStrokes
 * looks up a character's stroke string, and BuildGlyphMesh reads it four digits at a time. Scaled
 * maps each grid point to design units, and AddStroke appends a six-faced box with flat normals
 * per stroke. The Encode functions then write the mesh's facet numbers, positions and normals
 * little-endian, so the three must stay in step: facet numbers refer, from 1, to the vertices in
 * positions and normals.
 */
#include "host/font_glyphs.h"

#include <cmath>
#include <cstring>

namespace font {
namespace {

// Grid: x 0 to 4, y 0 to 8; baseline 2, x-height 5, capitals 8, descenders 0.
// A segment whose two ends are equal is a dot.
const char* const kStrokes[kLastGlyph - kFirstGlyph + 1] = {
    "",                                                        // ' '
    "2824 2222",                                               // !
    "1816 3836",                                               // "
    "1317 3337 0434 0636",                                     // #
    "4717 1706 0615 1535 3544 4433 3303 2228",                 // $
    "0248 0616 1617 1707 0706 3343 4344 4434 3433",            // %
    "4216 1617 1727 2726 2603 0302 0232 3244",                 // &
    "2826",                                                    // '
    "3817 1713 1332",                                          // (
    "1837 3733 3312",                                          // )
    "2327 0446 0644",                                          // *
    "2327 0545",                                               // +
    "2322 2211",                                               // ,
    "0545",                                                    // -
    "2222",                                                    // .
    "0248",                                                    // /
    "0242 4248 4808 0802 0248",                                // 0
    "2228 2817 1232",                                          // 1
    "0718 1838 3847 4746 4602 0242",                           // 2
    "0848 4825 2535 3544 4443 4332 3202",                      // 3
    "3238 3804 0444",                                          // 4
    "4808 0805 0535 3544 4443 4332 3202",                      // 5
    "3818 1806 0603 0312 1232 3243 4344 4435 3505",            // 6
    "0848 4822",                                               // 7
    "0848 4842 4202 0208 0545",                                // 8
    "4505 0508 0848 4842 4202",                                // 9
    "2525 2222",                                               // :
    "2525 2322 2211",                                          // ;
    "4705 0543",                                               // <
    "0444 0646",                                               // =
    "0745 4503",                                               // >
    "0718 1838 3847 4746 4625 2524 2222",                      // ?
    "3435 3515 1513 1343 4348 4808 0802 0242",                 // @
    "0206 0628 2846 4642 0545",                                // A
    "0208 0838 3847 4746 4635 3505 3544 4443 4332 3202",       // B
    "4818 1807 0703 0312 1242",                                // C
    "0208 0828 2846 4644 4422 2202",                           // D
    "4808 0802 0242 0535",                                     // E
    "4808 0802 0535",                                          // F
    "4818 1807 0703 0312 1242 4244 4424",                      // G
    "0208 4248 0545",                                          // H
    "1838 2822 1232",                                          // I
    "4843 4332 3212 1203",                                     // J
    "0208 0548 0542",                                          // K
    "0802 0242",                                               // L
    "0208 0825 2548 4842",                                     // M
    "0208 0842 4248",                                          // N
    "1838 3847 4743 4332 3212 1203 0307 0718",                 // O
    "0208 0838 3847 4746 4635 3505",                           // P
    "1838 3847 4743 4332 3212 1203 0307 0718 2442",            // Q
    "0208 0838 3847 4746 4635 3505 2542",                      // R
    "4738 3818 1807 0706 0615 1535 3544 4443 4332 3212 1203",  // S
    "0848 2822",                                               // T
    "0803 0312 1232 3243 4348",                                // U
    "0822 2248",                                               // V
    "0812 1225 2532 3248",                                     // W
    "0842 0248",                                               // X
    "0825 2548 2522",                                          // Y
    "0848 4802 0242",                                          // Z
    "3818 1811 1131",                                          // [
    "0842",                                                    // backslash
    "1838 3831 3111",                                          // ]
    "0628 2846",                                               // ^
    "0141",                                                    // _
    "1827",                                                    // `
    "0535 3544 4442 4212 1203 0314 1444",                      // a
    "0802 0232 3243 4344 4435 3505",                           // b
    "4515 1504 0403 0312 1242",                                // c
    "4842 4212 1203 0304 0415 1545",                           // d
    "0444 4435 3515 1504 0403 0312 1242",                      // e
    "4738 3828 2817 1712 0535",                                // f
    "4541 4130 3000 4515 1504 0403 0312 1242",                 // g
    "0802 0535 3544 4442",                                     // h
    "2522 2727",                                               // i
    "3531 3120 2010 3737",                                     // j
    "0802 0345 1442",                                          // k
    "1828 2823 2332",                                          // l
    "0502 0515 1524 2422 2435 3544 4442",                      // m
    "0502 0535 3544 4442",                                     // n
    "1535 3544 4443 4332 3212 1203 0304 0415",                 // o
    "0500 0535 3544 4443 4332 3202",                           // p
    "4540 4515 1504 0403 0312 1242",                           // q
    "0502 0415 1545",                                          // r
    "4515 1504 0443 4332 3202",                                // s
    "1713 1322 2232 0535",                                     // t
    "0503 0312 1242 4245",                                     // u
    "0522 2245",                                               // v
    "0512 1224 2432 3245",                                     // w
    "0542 0245",                                               // x
    "0522 4510",                                               // y
    "0545 4502 0242",                                          // z
    "3827 2726 2615 1524 2423 2332",                           // {
    "2128",                                                    // |
    "1827 2726 2635 3524 2423 2312",                           // }
    "0516 1625 2536",                                          // ~
};

// Grid steps become design units and y is shifted down by the baseline row 2; grid (4, 8) gives
// (0.8, 1.2, 0) and grid y 0 gives -0.4.
Vec3f Scaled(int gx, int gy) {
  return {gx * kUnitsPerGridStep, (gy - 2) * kUnitsPerGridStep, 0.0f};
}

// Componentwise sum and scaling by a scalar, the only vector arithmetic the boxes need.
Vec3f Add(Vec3f a, Vec3f b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3f Mul(Vec3f a, float s) { return {a.x * s, a.y * s, a.z * s}; }

// One stroke as a closed box: the segment lengthened by the half width at both
// ends, so that strokes meeting at a corner overlap; four vertices of its own per
// face, so that every face is lit flat.
void AddStroke(GlyphMesh& g, Vec3f p, Vec3f q) {
  // The stroke lies in the z 0 plane, so its direction has no z part.
  Vec3f d{q.x - p.x, q.y - p.y, 0.0f};
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  // A dot has zero length and takes +x as its direction, so it becomes a square box: from p - 0.07
  // to p + 0.07 along x and across y, 0.14 on each side.
  d = len > 0.0f ? Mul(d, 1.0f / len) : Vec3f{1.0f, 0.0f, 0.0f};
  const Vec3f n{-d.y, d.x, 0.0f};  // left of the stroke's direction
  const Vec3f a = Add(p, Mul(d, -kStrokeHalfWidth));
  const Vec3f b = Add(q, Mul(d, kStrokeHalfWidth));
  // Offsets from the axis: half width across the stroke and half depth either way along z, making
  // every box 0.14 wide and 0.2 deep beyond its lengthened segment.
  const Vec3f side = Mul(n, kStrokeHalfWidth);
  // Front lies toward -z, the side whose face normal is (0, 0, -1).
  const Vec3f front{0.0f, 0.0f, -kStrokeHalfDepth};
  const Vec3f back{0.0f, 0.0f, kStrokeHalfDepth};
  // The box's corners: start/end, right/left, front/back.
  const Vec3f aRF = Add(Add(a, Mul(side, -1.0f)), front), aLF = Add(Add(a, side), front);
  const Vec3f bRF = Add(Add(b, Mul(side, -1.0f)), front), bLF = Add(Add(b, side), front);
  const Vec3f aRB = Add(Add(a, Mul(side, -1.0f)), back), aLB = Add(Add(a, side), back);
  const Vec3f bRB = Add(Add(b, Mul(side, -1.0f)), back), bLB = Add(Add(b, side), back);

  auto face = [&g](Vec3f v0, Vec3f v1, Vec3f v2, Vec3f v3, Vec3f normal) {
    // Facet numbers count from 1, so the first vertex pushed here, at index positions.size(), is
    // numbered one more.
    const auto first = uint16_t(g.positions.size() + 1);
    // Pushing v0, v3, v2, v1 keeps v0 first and reverses the listed turn.
    for (const Vec3f& v : {v0, v3, v2, v1}) {
      g.positions.push_back(v);
      g.normals.push_back(normal);
    }
    // All four numbers are real vertices, so every facet is a quad; no triangle with a closing 0
    // is made.
    for (uint16_t k = 0; k < 4; ++k) g.facets.push_back(uint16_t(first + k));
  };
  // Listed counter-clockwise as seen from outside; stored in the opposite turn,
  // the one whose cross product (v1 - v0) x (v0 - v2) points outward, as the
  // facet callback computes normals.
  face(aRF, aLF, bLF, bRF, {0.0f, 0.0f, -1.0f});
  // Each face adds four positions, four normals and one facet, so a stroke adds 24 vertices; the
  // caps, with normals -d and d, close the ends that overlap neighbouring strokes.
  face(aRB, bRB, bLB, aLB, {0.0f, 0.0f, 1.0f});
  face(aLF, aLB, bLB, bLF, n);
  face(aRF, bRF, bRB, aRB, Mul(n, -1.0f));
  face(aRF, aRB, aLB, aLF, Mul(d, -1.0f));
  face(bRF, bLF, bLB, bRB, d);
}

// Low byte first, matching the little-endian resources.
void Put16(std::string& out, uint16_t v) {
  out.push_back(char(v & 0xFF));
  out.push_back(char(v >> 8));
}

// The bits are copied with memcpy rather than through a pointer cast and written low byte first;
// 1.0f, bits 0x3F800000, gives the bytes 00 00 80 3F.
void PutFloat(std::string& out, float f) {
  uint32_t bits;
  static_assert(sizeof(bits) == sizeof(f));
  std::memcpy(&bits, &f, sizeof bits);
  for (int i = 0; i < 4; ++i) out.push_back(char((bits >> (8 * i)) & 0xFF));
}

// Twelve bytes per vector, x then y then z, with no count or header in front.
std::string EncodeVectors(const std::vector<Vec3f>& vs) {
  std::string out;
  out.reserve(vs.size() * 12);
  for (const Vec3f& v : vs) {
    PutFloat(out, v.x);
    PutFloat(out, v.y);
    PutFloat(out, v.z);
  }
  return out;
}

}  // namespace

const char* GlyphStrokes(int code) {
  // Codes outside 32 to 126 give null; subtracting kFirstGlyph makes the space entry 0 and the
  // tilde entry 94.
  if (code < kFirstGlyph || code > kLastGlyph) return nullptr;
  return kStrokes[code - kFirstGlyph];
}

GlyphMesh BuildGlyphMesh(int code) {
  GlyphMesh g;
  const char* s = GlyphStrokes(code);
  // A character without strokes gives an empty mesh, as the space does with its empty string.
  if (s == nullptr) return g;
  const size_t n = std::strlen(s);
  // A stroke needs four characters left; blanks between groups are passed one at a time, and a
  // tail shorter than four is ignored.
  for (size_t i = 0; i + 4 <= n;) {
    if (s[i] == ' ') {
      ++i;
      continue;
    }
    // Each digit minus '0' is a grid coordinate; digits 1, 3, 3, 7 would give a stroke from (0.2,
    // 0.2) to (0.6, 1.0).
    AddStroke(g, Scaled(s[i] - '0', s[i + 1] - '0'), Scaled(s[i + 2] - '0', s[i + 3] - '0'));
    i += 4;
  }
  return g;
}

// Two bytes per number and four numbers per facet give the eight bytes per facet the ELEM resource
// holds.
std::string EncodeFacets(const GlyphMesh& g) {
  std::string out;
  out.reserve(g.facets.size() * 2);
  for (uint16_t v : g.facets) Put16(out, v);
  return out;
}

// Positions and normals share one encoder since both hold one vector per vertex, in the same order
// the facet numbers refer to.
std::string EncodePositions(const GlyphMesh& g) { return EncodeVectors(g.positions); }
std::string EncodeNormals(const GlyphMesh& g) { return EncodeVectors(g.normals); }

}  // namespace font
