/*
 * Maps a requested font face to one installed here. An installed name is kept as it is. Otherwise
 * kTable gives the first installed candidate for a known name, and failing that the empty name
 * comes back.
 */
#include "editor/font_faces.h"

#include <wx/fontenum.h>

namespace {

struct Substitutes {
  const char* wanted;
  const char* const* candidates;
};

// The null at the end stops the candidate loop.
const char* const kSans[] = {"Liberation Sans", "DejaVu Sans", "FreeSans", nullptr};
const char* const kSerif[] = {"Liberation Serif", "DejaVu Serif", "FreeSerif", nullptr};
const char* const kFixed[] = {"Liberation Mono", "DejaVu Sans Mono", "FreeMono", nullptr};

const Substitutes kTable[] = {
    {"Arial", kSans},          {"Helvetica", kSans},       {"Microsoft Sans Serif", kSans},
    {"Courier New", kFixed},   {"Courier", kFixed},        {"Monaco", kFixed},
    {"Times New Roman", kSerif}, {"Times", kSerif},
};

}  // namespace

wxString InstalledFace(const wxString& wanted) {
  if (wanted.empty() || wxFontEnumerator::IsValidFacename(wanted)) return wanted;
  for (const Substitutes& s : kTable) {
    // Names match case-insensitively.
    if (wanted.CmpNoCase(s.wanted) != 0) continue;
    for (const char* const* c = s.candidates; *c != nullptr; ++c)
      if (wxFontEnumerator::IsValidFacename(*c)) return *c;
  }
  // Also returned for names not in the table.
  return wxString();
}
