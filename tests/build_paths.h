// The home folder and the plug-in of the build a test program belongs to. The
// variables KV_TEST_HOME and KV_TEST_PLUGIN name others (ctest sets them to these);
// without them the program uses its own build's, so it runs as well by hand.
#pragma once

#include <cstdlib>
#include <string>

namespace build_paths {

inline std::string FromEnvironment(const char* variable, const char* builtIn) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0' ? value : builtIn;
}

inline std::string Home() { return FromEnvironment("KV_TEST_HOME", KV_BUILD_HOME_DIR); }
inline std::string Plugin() { return FromEnvironment("KV_TEST_PLUGIN", KV_BUILD_PLUGIN); }

}  // namespace build_paths
