// Where a build puts its output: the bundle folder beside the generated files, its
// logs and the expression library. The plug-in finds them under the same names.
#pragma once

#include <string>

namespace kv_package {

inline const char* const kCompilerLog = "compiler_output.txt";
inline const char* const kLinkerLog = "linker_output.txt";

// "<folder><base>.bundle": the folder path already ends with its separator.
inline std::string BundleFolder(const std::string& folder, const std::string& base) {
  return folder + base + ".bundle";
}

inline std::string LibraryFolder(const std::string& bundle) { return bundle + "/Contents/Windows"; }

// The library's file name, as the caller names it, or derived from the base name
// (which gives the handle-derived name for the default base name "Kelvation_#XXXXXXXX").
inline std::string LibraryFileName(const char* given, const std::string& base) {
  return given != nullptr ? std::string(given) : "libkv" + base + ".dll";
}

// A library name is one plain file name: no folder part, nothing hidden.
inline bool IsPlainLibraryName(const std::string& name) {
  const std::string suffix = ".dll";
  return name.size() > suffix.size() && name.find('/') == std::string::npos && name[0] != '.' &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace kv_package
