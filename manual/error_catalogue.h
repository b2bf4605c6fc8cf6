// The error ids that the manual has pages for, with the texts they are reported
// with, taken from the engine's table of error ids when the build has one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CatalogueEntry {
  int32_t id;
  std::vector<std::string> texts;  // the main text first; empty without the engine's table
};

// Every id of the engine's table, and the ids the manual explains besides (0, a
// failed compile), in ascending order.
std::vector<CatalogueEntry> errorCatalogue();

// True when the ids come from the engine's table.
bool catalogueFromEngine();
