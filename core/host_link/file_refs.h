// File references that the host's choosers hand back with the extension held apart.
#pragma once

#include "records/ei_api.h"

// When the reference has an extension, renames it to name + "." + extension; then
// clears the extension and sets the file type "TEXT". A reference whose name or
// extension cannot be read is left as it is, so the file it names never changes.
void FixFileRef(EI_FileRef* ref);
