/*
 * Takes apart length-prefixed variable names: the object part before the first dot, the path after
 * it, and the path's dot-separated segments. Results go to scratch strings from PStrNext, PStrSub
 * or PStrCpy. FindChannelByName uses them in that order: object name, '#' removed, path, then
 * segments counted and picked.
 */
#include "core/scene/variable_names.h"

#include "core/control_data/plugin_data.h"
#include "core/strings/names.h"
#include "core/strings/pstrings.h"
#include "core/strings/scratch_ring.h"

int32_t CountSubStrings(const unsigned char* str, unsigned char separator) {
  // An empty string still counts as one segment.
  int32_t count = 1;
  for (uint32_t i = 1; i <= str[0]; ++i)
    if (str[i] == separator) ++count;
  return count;
}

unsigned char* GetSubString(const unsigned char* str, const unsigned char* separator, int32_t k) {
  unsigned char* out = PStrNext();
  // An empty separator string selects NUL as the separator.
  const unsigned char sep = separator[0] > 0 ? separator[1] : '\0';
  const uint32_t len = str[0];
  uint32_t i = 1;
  // Example: for "a.bc.d" and k 1, the loop steps past the first dot to position 3, and "bc" is
  // copied.
  for (int32_t found = 0; found < k; ++found) {
    while (i <= len && str[i] != sep) ++i;
    if (i > len) return out;  // fewer than k separators
    ++i;                      // past the separator
  }
  while (i <= len && str[i] != sep) PStrAppendChar(out, str[i++]);
  return out;
}

bool GetCutDoubleCrossFromObjectName(unsigned char* name) {
  const uint32_t at = PStrIn('#', name);
  if (at == 0) return false;
  PStrDelete(name, at, 1);
  return true;
}

unsigned char* CutOffObjectFromVariable(const unsigned char* variable) {
  const uint32_t dot = PStrIn('.', variable);
  if (dot == 0) return PStrCpy(nullptr, variable);
  // variable[0] - dot takes everything after the dot: "box.pos" (length 7, dot at 4) gives the 3
  // characters "pos".
  return PStrSub(variable, dot + 1, variable[0] - dot);
}

unsigned char* GetObjectNameFromVariable(const unsigned char* variable) {
  const uint32_t dot = PStrIn('.', variable);
  if (dot == 0) return PStrNext();
  return PStrSub(variable, 1, dot - 1);
}

bool IsMyName(const PluginDataRec* theData, const unsigned char* name) {
  static const unsigned char kThisKV[] = "\x07this_kv";
  if (PStrCompareObject(name, kThisKV) == 0) return true;
  // The keyword matches even without plugin data.
  return theData != nullptr && PStrCompareObject(name, theData->thisPluginName) == 0;
}
