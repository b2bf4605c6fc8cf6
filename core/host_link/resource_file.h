// The plug-in's resource files in the host's home folder.
#pragma once

#include "records/ei_api.h"

// Opens the resource file of that name ("Kelvane.rsc") in the host's home folder, as
// file type "rsrc" with extension "rsc"; null when it is missing. The caller closes it
// with EI_CloseResourceFile.
EI_ResourceFile OpenResourceFile(const char* fileName);
