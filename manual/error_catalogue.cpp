#include "manual/error_catalogue.h"

#include <algorithm>

#include "manual/error_explanations.h"

#if __has_include("engine/error_ids.h")
#include "engine/error_ids.h"
#define KV_HAVE_ERROR_TABLE 1
#endif

namespace {

CatalogueEntry& entryFor(std::vector<CatalogueEntry>& entries, int32_t id) {
  for (CatalogueEntry& e : entries)
    if (e.id == id) return e;
  entries.push_back({id, {}});
  return entries.back();
}

}  // namespace

std::vector<CatalogueEntry> errorCatalogue() {
  std::vector<CatalogueEntry> entries;
#ifdef KV_HAVE_ERROR_TABLE
  for (const ErrorText& e : errorTable()) entryFor(entries, errorNumber(e.id)).texts.push_back(e.text);
  for (const ErrorText& e : kErrorTextVariants) entryFor(entries, errorNumber(e.id)).texts.push_back(e.text);
#endif
  for (const ErrorExplanation& e : errorExplanations()) entryFor(entries, e.id);
  // The page of a failed compile shows what the editor puts in the error record then.
  CatalogueEntry& compile = entryFor(entries, 0);
  if (compile.texts.empty()) compile.texts.push_back("(see compiler_output.txt)");
  std::sort(entries.begin(), entries.end(), [](const CatalogueEntry& a, const CatalogueEntry& b) {
    // The language's ids first, then 1001, then -1: the order a reader looks them up in.
    auto rank = [](int32_t id) { return id < 0 ? 1000000 - id : id; };
    return rank(a.id) < rank(b.id);
  });
  return entries;
}

bool catalogueFromEngine() {
#ifdef KV_HAVE_ERROR_TABLE
  return true;
#else
  return false;
#endif
}
