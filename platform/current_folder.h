// The process's current working folder, for diagnostic lines that say where the
// plug-in looked for a file.
#pragma once

#include <cstddef>

namespace platform {

// Writes the folder's path, NUL-terminated and cut to fit, into buffer; false (and
// an empty text) when the system cannot tell.
bool CurrentFolder(char* buffer, size_t size);

}  // namespace platform
