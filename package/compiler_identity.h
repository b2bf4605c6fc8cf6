// Which compiler builds a library, as the file system knows it, and what it said its
// version is, remembered in the folder the libraries are built in: a library that is
// used again then starts no program to find out what would build it.
#pragma once

#include <string>

namespace kv_package {

// The compiler's file as it is now: its resolved path, device, inode, size and
// status-change time. Writing the file, replacing it or setting its times back all
// move the status-change time, which no one can set back, so a changed compiler has
// another stamp. Empty when the file cannot be found.
std::string CompilerStamp(const std::string& compiler);

// The digest of the version text remembered for stamp in folder (ending with its
// separator); empty when there is none. Only a regular file of this user that no one
// else can change is read, and reading it never blocks.
std::string RememberedVersion(const std::string& folder, const std::string& stamp);

// Remembers digest for stamp in folder, beside what is remembered for other
// compilers; the file is replaced whole, never written through a link. Nothing is
// remembered when it cannot be written.
void RememberVersion(const std::string& folder, const std::string& stamp, const std::string& digest);

}  // namespace kv_package
