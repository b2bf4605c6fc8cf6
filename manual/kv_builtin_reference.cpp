// Writes the built-in reference page: kv_builtin_reference OUTPUT.md
#include <cstdio>
#include <fstream>

#include "manual/builtin_reference_page.h"

// Exits with status 2 on a wrong argument count and 1 when the page cannot be written. The stream
// state is read after close, so a failed flush also counts.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kv_builtin_reference OUTPUT.md\n");
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << BuiltinReferencePage();
  out.close();
  if (!out) {
    std::fprintf(stderr, "kv_builtin_reference: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
