// How the package builds an expression library, shared by its entry and its build
// tool: which compiler, with which arguments, and the key of everything besides the
// generated files that makes the library what it is. A library is reused only while
// that key stays the same.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv_package {

// The compiler's absolute path: the program named by KV_COMPILER, else "c++", never
// found through an empty or relative entry of PATH. Empty, with why, when there is none.
std::string CompilerPath(std::string* why);

// The compiler's arguments (after its path) that turn unit into object, and object
// into the library at target.
std::vector<std::string> CompileArguments(const std::string& package, const std::string& unit,
                                          const std::string& object);
std::vector<std::string> LinkArguments(const std::string& target, const std::string& object);

// The environment every program of a build runs with, the same whatever the
// caller's: PATH with the compiler's own folder, then /usr/local/bin, /usr/bin and
// /bin (where the compiler finds its assembler and linker), and the C locale, nothing
// else. No include, library or program paths, no preloaded library and no language
// of the caller's reach the compiler, so nothing outside the key can change what a
// library is, and a caller's other PATH builds nothing again.
std::vector<std::string> BuildEnvironment(const std::string& compiler);

// The MD5 of the package's run-time headers (every ".h" file under the package folder,
// by name and bytes), the compiler's identity (its path, the file it is and what it
// says its version is), the build environment and both argument lists. False, with
// why, when the compiler cannot be identified. What the compiler says is remembered
// in cacheFolder (the folder the libraries are built in, ending with its separator;
// empty: nowhere) for the file it is, so the compiler is asked again only once it is
// another file. It is asked in the caller's process group (a build tool's, which a
// time-out ends as a whole), or with ownGroup in a group of its own that is ended
// when it does not answer.
bool EnvironmentKey(const std::string& package, const std::string& compiler, const std::string& cacheFolder,
                    bool ownGroup, uint8_t key[16], std::string* why);
// The same over given argument lists.
bool EnvironmentKey(const std::string& package, const std::string& compiler, const std::string& cacheFolder,
                    bool ownGroup, const std::vector<std::string>& compileArguments,
                    const std::vector<std::string>& linkArguments, uint8_t key[16], std::string* why);

}  // namespace kv_package
