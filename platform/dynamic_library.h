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
// The address of a symbol of a loaded library; null when it has none.
void* LibrarySymbol(void* library, const char* name);
// Releases a library from OpenLibrary; null is ignored.
void CloseLibrary(void* library);
// Why the last of the calls above failed on this thread; "" after a success.
const char* LibraryError();

}  // namespace platform
