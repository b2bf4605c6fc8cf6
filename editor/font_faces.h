// Font faces the editor asks for by name, mapped to faces this machine has. A name the
// machine lacks gives an installed face of the same kind (sans, serif, fixed width);
// with none of those either, the empty name, which keeps the font's family default.
#pragma once

#include <wx/string.h>

wxString InstalledFace(const wxString& wanted);
