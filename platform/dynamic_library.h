// Shared libraries loaded at run time: the compiler package and built expression
// libraries.
#pragma once

namespace platform {

// Loads the library at that path with every symbol resolved now and kept private to
// it; null when it cannot be loaded (LibraryError says why).
void* OpenLibrary(const char* path);
// The same, and the library stays loaded for the life of the process, whatever
// CloseLibrary is called on it (code that cannot be unloaded safely).
void* OpenResidentLibrary(const char* path);
// Loads the library open at fd (a descriptor from OpenPrivateFile) through that very
// descriptor, which it takes over: it stays open while the library is loaded, so no
// other library can come under its name. Null when it cannot be loaded (the
// descriptor is closed then).
void* OpenLibraryAt(int fd);
// The address of a symbol of a loaded library; null when it has none.
void* LibrarySymbol(void* library, const char* name);
// Releases a library from OpenLibrary; null is ignored.
void CloseLibrary(void* library);
// Why the last of the calls above failed on this thread; "" after a success.
const char* LibraryError();

}  // namespace platform
