// Assembles the manual folder: kv_manual MANUAL_SOURCE_DIR OUTPUT_DIR
// The written pages are copied; every error page is generated from the table of
// error ids, so the manual lists exactly the ids the plug-in reports.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "manual/error_catalogue.h"
#include "manual/manual_pages.h"

namespace fs = std::filesystem;

namespace {

// The stream state is read only after close, so a failure to open, to write or to flush the
// buffered text all make this return false. Each failure is reported with its path, and the caller
// decides the exit status.
bool writeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) std::fprintf(stderr, "kv_manual: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kv_manual MANUAL_SOURCE_DIR OUTPUT_DIR\n");
    return 2;
  }
  const fs::path source = argv[1];
  const fs::path out = argv[2];
  // Pages go two folders below OUTPUT_DIR because each page links back through ../../kelvane.html,
  // which the copy below places at the top of OUTPUT_DIR.
  const fs::path errors = out / "kv_syntax" / "errors";
  std::error_code ec;
  fs::create_directories(errors, ec);
  if (ec) {
    std::fprintf(stderr, "kv_manual: cannot make %s: %s\n", errors.c_str(), ec.message().c_str());
    return 1;
  }
  fs::copy_file(source / "kelvane.html", out / "kelvane.html", fs::copy_options::overwrite_existing, ec);
  if (ec) {
    std::fprintf(stderr, "kv_manual: cannot copy kelvane.html: %s\n", ec.message().c_str());
    return 1;
  }
  const auto entries = errorCatalogue();
  bool ok = true;
  for (const CatalogueEntry& e : entries) {
    const ErrorExplanation* explanation = findErrorExplanation(e.id);
    // A missing explanation skips only this page. The loop goes on so that one run reports every
    // unexplained id.
    if (explanation == nullptr) {
      std::fprintf(stderr, "kv_manual: error %d has no explanation in manual/error_explanations.cpp\n", e.id);
      ok = false;
      continue;
    }
    // writeFile comes before "&& ok" so that an earlier failure cannot short-circuit the remaining
    // writes.
    ok = writeFile(errors / errorPageFileName(e.id), errorPageHtml(e, explanation)) && ok;
  }
  ok = writeFile(errors / "index.html", errorIndexHtml(entries)) && ok;
  return ok ? 0 : 1;
}
