// kv_font: writes the glyph font that built expressions place text with.
//   kv_font OUTPUT.rsc
// Three resources per printable ASCII character, each with the character code as id:
// "ELEM" (facets), "DCOR" (vertex positions) and "NVRT" (vertex normals).
#include <cstdio>
#include <string>

#include "host/font_glyphs.h"
#include "host/resource_file.h"

namespace {

host::Bytes ToBytes(const std::string& s) { return host::Bytes(s.begin(), s.end()); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kv_font OUTPUT.rsc\n");
    return 2;
  }
  host::ResourceFile file;
  for (int code = font::kFirstGlyph; code <= font::kLastGlyph; ++code) {
    const font::GlyphMesh glyph = font::BuildGlyphMesh(code);
    file.resources.push_back({fourcc("ELEM"), code, ToBytes(font::EncodeFacets(glyph))});
    file.resources.push_back({fourcc("DCOR"), code, ToBytes(font::EncodePositions(glyph))});
    file.resources.push_back({fourcc("NVRT"), code, ToBytes(font::EncodeNormals(glyph))});
  }
  std::string error;
  if (!host::WriteResourceFile(file, argv[1], &error)) {
    std::fprintf(stderr, "kv_font: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
