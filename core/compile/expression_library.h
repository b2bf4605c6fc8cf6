// Built expression libraries: loading one that belongs to the current control data,
// calling it per frame, and the value of a source at another frame for its code.
#pragma once

#include <cstdint>
#include <string>

#include "core/compile/compiled_call.h"  // CallDLL
#include "records/host_records.h"

struct PluginDataRec;
struct NamedValueRec;

// "libkvKelvation_#" + the own object's handle as eight upper-case hex digits + ".dll".
std::string ExpressionLibraryFileName(const PluginDataRec* theData);
// The library's path: folderPath + baseName + ".bundle/Contents/Windows/" +
// "libkvKelvation_#" + the own object's handle as eight upper-case hex digits + ".dll".
std::string ExpressionLibraryPath(const PluginDataRec* theData, const char* folderPath,
                                  const char* baseName);
// Unloads any library, then loads the one built from folderPath + baseName. True when
// it is loaded, exports kelvation_md5 and kelvation, and carries expression_md5 (and,
// with buildKey, exports kelvation_build_key holding it: the library was built from
// the very files that give this key). False without a word when the compiler package
// is not present.
bool LoadDLL(PluginDataRec* theData, const char* folderPath, const char* baseName,
             const uint8_t* buildKey = nullptr);
// Releases the loaded library; afterwards passes use the interpreter.
void UnloadDLL(PluginDataRec* theData);

extern "C" {
// For compiled code: the value of a source at a frame (counted from 0) into values,
// one, three or four doubles by the channel's kind. A host that refuses the read
// leaves the doubles as they were.
void IndexedVariableDLL(int32_t unused, PluginInfoRec* theInfo, NamedValueRec* source, int32_t frame,
                        double* values);
}
