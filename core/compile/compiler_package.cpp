/*
 * Finds, loads and drives the external compiler package under the host's home folder. LoadCompiler
 * opens the package's module and its callCompiler entry into the plugin data. CompileDLL and
 * CompilerBuildKey then call into that module, and UnloadCompiler releases the expression library
 * before the module. Package paths are built again from the home folder on each call.
 */
#include "core/compile/compiler_package.h"

#include <cstring>
#include <string>

#include "core/compile/expression_library.h"
#include "core/host_link/diagnostics.h"
#include "core/host_link/host_exports.h"
#include "core/control_data/plugin_data.h"
#include "core/host_link/preferences.h"
#include "platform/dynamic_library.h"

namespace {

constexpr int32_t kCompilerCallVersion = 3;
// Passed as the fallback when CompileDLL reads the CompilerTimeOut preference.
constexpr int32_t kDefaultCompilerTimeOut = 30;
constexpr size_t kPathBufferSize = 1000;

// The host's home folder path, ending with the path separator; "" when the host has none.
std::string HomePath() {
  char path[kPathBufferSize] = {};
  EI_DirectoryRef home = EI_GetHomeDirectory();
  // Without a home folder, the package paths built on this result come out relative.
  if (home == nullptr) return {};
  const bool ok = EI_GetDirectoryPathName(home, path, int32_t(sizeof path)) == 0;
  EI_DestroyDirectoryRef(home);
  // Terminates the buffer even when the directory call filled it to the end or failed.
  path[sizeof path - 1] = '\0';
  return ok ? std::string(path) : std::string();
}

std::string PackageFolder(const std::string& home) { return home + "KVcompiler.app/Contents"; }

void DebugPath(const std::string& path) { DebugMessageFormat("%.255s", path.c_str()); }

}  // namespace

void LoadCompiler(PluginDataRec* theData) {
  const std::string module = HomePath() + "KVcompiler.app/Contents/Windows/compiler.dll";
  theData->compilerDLL = platform::OpenLibrary(module.c_str());
  if (theData->compilerDLL != nullptr) {
    theData->callCompiler =
        reinterpret_cast<CallCompilerProcPtr>(platform::LibrarySymbol(theData->compilerDLL, "callCompiler"));
    if (theData->callCompiler == nullptr) {
      // UnloadCompiler closes the module and nulls both fields, so a module without its entry
      // leaves nothing half loaded; it also drops any loaded expression library.
      UnloadCompiler(theData);
      DebugMessageFormat("%s", "KV: LoadCompiler: compilerfunction not found");
    }
  } else {
    theData->callCompiler = nullptr;
    DebugMessageFormat("%s", "KV: LoadCompiler: compiler not found");
    DebugPath(module);
  }
}

void UnloadCompiler(PluginDataRec* theData) {
  // The expression library goes first: LoadDLL refuses to load one without the package, and this
  // order keeps that rule after an unload.
  UnloadDLL(theData);
  if (theData->compilerDLL != nullptr) {
    platform::CloseLibrary(theData->compilerDLL);
    theData->compilerDLL = nullptr;
    theData->callCompiler = nullptr;
  }
}

bool CompileDLL(PluginInfoRec* theInfo, const char* folderPath, const char* baseName) {
  PluginDataRec* theData = static_cast<PluginDataRec*>(theInfo->thePluginData);
  if (theData->compilerDLL == nullptr || theData->callCompiler == nullptr) {
    DebugMessageFormat("%s", "KV: CompileDLL: no compiler");
    return false;
  }
  const std::string package = PackageFolder(HomePath());
  const std::string tool = package + "/kelvation2bundle";
  // The package here takes native paths as they are; they reach the build tool as
  // separate arguments, never through a shell.
  // After the four paths, the library's file name: it is formed from the own object's
  // handle, which a base name chosen with Compile As does not carry.
  std::string tool_arg = tool, folder_arg = folderPath, base_arg = baseName, package_arg = package;
  std::string library_arg = ExpressionLibraryFileName(theData);
  // The named copies keep their buffers alive through the call. The list begins with the tool
  // itself and ends with a null, as an argument vector does.
  char* paths[6] = {tool_arg.data(), folder_arg.data(), base_arg.data(), package_arg.data(), library_arg.data(),
                    nullptr};
  // The first byte counts the 15 characters of the label that follow.
  static const unsigned char kTimeOutLabel[] = "\x0F" "CompilerTimeOut";
  const int32_t timeOut = Prefs_GetLong(theInfo, kTimeOutLabel, kDefaultCompilerTimeOut);
  theData = static_cast<PluginDataRec*>(theInfo->thePluginData);
  if (theData->callCompiler(kCompilerCallVersion, paths, tool.c_str(), timeOut) == 0) return true;
  DebugMessageFormat("%s", "KV: CompileDLL: error while compiling");
  return false;
}

bool CompilerBuildKey(PluginDataRec* theData, const char* folderPath, uint8_t key[16]) {
  using BuildKeyProc = int32_t (*)(int32_t, const char*, const char*, unsigned char*);
  // The entry is looked up on each call; a missing module or entry gives false, and so does any
  // nonzero result.
  if (theData->compilerDLL == nullptr) return false;
  const auto entry =
      reinterpret_cast<BuildKeyProc>(platform::LibrarySymbol(theData->compilerDLL, "compilerBuildKeyIn"));
  if (entry == nullptr) return false;
  const std::string package = PackageFolder(HomePath());
  return entry(kCompilerCallVersion, package.c_str(), folderPath, key) == 0;
}

void convertCygwinPath(const char* windowsPath, char* dest) {
  // Appends within the 1000-byte buffer, always leaving its terminating zero.
  size_t used = std::strlen(dest);
  auto append = [&](const char* piece) {
    for (; *piece != '\0' && used + 1 < kPathBufferSize; ++piece) dest[used++] = *piece;
    dest[used] = '\0';
  };
  for (const char* c = windowsPath; *c != '\0'; ++c) {
    switch (*c) {
      case ' ': append("\\ "); break;
      case ':': {
        used = 0;
        dest[0] = '\0';
        append("/cygdrive/");
        // A colon in the first place has no drive letter before it.
        if (c != windowsPath) {
          const char drive[2] = {c[-1], '\0'};
          append(drive);
        }
        break;
      }
      case '\\': append("/"); break;
      default: {
        const char one[2] = {*c, '\0'};
        append(one);
        break;
      }
    }
  }
}
