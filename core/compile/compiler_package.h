// The external compiler package in the host's home folder: KVcompiler.app with the
// module compiler.dll (entry callCompiler), the build tool kelvation2bundle and the
// headers of the generated code.
#pragma once

#include <cstdint>

#include "records/host_records.h"

struct PluginDataRec;

// Loads the package's module into compilerDLL and its entry into callCompiler; both
// stay null when the package is missing or incomplete.
void LoadCompiler(PluginDataRec* theData);
// Unloads the instance's expression library, then the package.
void UnloadCompiler(PluginDataRec* theData);
// Has the package build the files folderPath + baseName (".cpp", "_prefix.h") into
// the expression library; true when the build succeeded.
bool CompileDLL(PluginInfoRec* theInfo, const char* folderPath, const char* baseName);
// The package's key of what builds a library besides the generated files (its
// headers, the compiler, the build's environment, its arguments), into key; false when
// the package cannot say. The package remembers what it learns of the compiler in
// folderPath, where the libraries are built, so a key asked again starts no program.
bool CompilerBuildKey(PluginDataRec* theData, const char* folderPath, uint8_t key[16]);
// Appends the /cygdrive/ form of a drive-letter path to dest (1000 bytes, zero-filled):
// blanks escaped with a backslash, backslashes turned into slashes, "X:" into
// "/cygdrive/X". The package on this platform takes native paths, so CompileDLL
// hands them over unchanged; this stays for packages that want the other form.
void convertCygwinPath(const char* windowsPath, char* dest);
