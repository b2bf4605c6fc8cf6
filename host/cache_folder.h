// Where kvhost builds expression libraries when no temporary folder is given: a private
// per-user cache with one folder per scene file, kept from run to run so that a
// library built once is reused and build logs stay readable.
#pragma once

#include <string>

namespace host {

// $XDG_CACHE_HOME/kvhost (else ~/.cache/kvhost), made with mode 0700, and in it the
// folder of the scene file at scenePath: its name and a hash of its absolute path.
// The scene's folder itself is made (and checked) on first use. Empty, with why,
// when there is no cache folder to be had.
std::string SceneCacheFolder(const std::string& scenePath, std::string* why);

}  // namespace host
