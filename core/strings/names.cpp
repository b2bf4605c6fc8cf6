#include "core/strings/names.h"

#include <cstring>

#include "core/strings/pstrings.h"
#include "engine/name_rules.h"

const char* const badParentNames[kBadParentNameCount] = {
    "X-Form",   "Stereo",  "Focus",    "Shadow Option", "Fog Option",   "Glow Option",
    "Light Option", "Material", "Sockets", "Deformation", "Morph",     "Textures",
    "Bone",     "Smoke Option", "Filter", "Special",     "Geometry",
};

namespace {

// A length-prefixed copy of a short constant in the caller's own buffer: these
// functions take no scratch buffer, since their arguments may be scratch results.
const unsigned char* Local(unsigned char (&buffer)[256], const char* text) {
  const size_t n = strnlen(text, 255);
  std::memcpy(buffer + 1, text, n);
  buffer[0] = static_cast<unsigned char>(n);
  return buffer;
}

void RemoveFirst(unsigned char* name, const char* what) {
  unsigned char pattern[256];
  const uint32_t at = PStrPos(Local(pattern, what), name);
  if (at != 0) PStrDelete(name, at, pattern[0]);
}

// The shared steps of MakeGoodParentName and ReplaceIllegalChannelChars.
void CleanGroupName(unsigned char* name, bool dotsToo) {
  if (name == nullptr) return;
  RemoveFirst(name, ".shd");
  RemoveFirst(name, ".img");
  RemoveFirst(name, ".image");
  if (name[0] < 2) return;
  // From the second character on: blanks go, the rest of the illegal set becomes "_".
  uint32_t out = 1;
  for (uint32_t i = 2; i <= name[0]; ++i)
    if (name[i] != ' ') name[++out] = name[i];
  name[0] = static_cast<unsigned char>(out);
  name_rules::replaceIllegal(name, dotsToo, 2);
}

}  // namespace

void CorrectPStringVariable(unsigned char* name) { name_rules::correctVariableName(name); }

void CorrectPStringObject(unsigned char* name) { name_rules::correctObjectName(name); }

void MakeGoodParentName(unsigned char* name) { CleanGroupName(name, true); }

void ReplaceIllegalChannelChars(unsigned char* name) { CleanGroupName(name, false); }

namespace {

// PStrCompare of both names as `normalise` leaves them, on copies.
int32_t CompareNormalised(const unsigned char* a, const unsigned char* b, void (*normalise)(unsigned char*)) {
  unsigned char ca[256], cb[256];
  PStrCpy(ca, a);
  PStrCpy(cb, b);
  normalise(ca);
  normalise(cb);
  return PStrCompare(ca, cb);
}

}  // namespace

int32_t PStrCompareObject(const unsigned char* a, const unsigned char* b) {
  return CompareNormalised(a, b, CorrectPStringObject);
}

int32_t PStrCompareParent(const unsigned char* a, const unsigned char* b) {
  return CompareNormalised(a, b, [](unsigned char* name) {
    MakeGoodParentName(name);
    StripTrailingUnderscores(name);
  });
}

bool GoodParentName(const unsigned char* name, const unsigned char* channelname) {
  if (PStrPos(name, channelname) != 0) return false;
  unsigned char badName[256];
  for (const char* bad : badParentNames)
    if (PStrCompare(name, Local(badName, bad)) == 0) return false;
  return true;
}
