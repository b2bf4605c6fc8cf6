// Where kvhost builds expression libraries when no temporary folder is given: a private
// per-user cache with one folder per scene file, kept from run to run so that a
// library built once is reused and build logs stay readable.
#pragma once

#include <string>

namespace host {

// $XDG_CACHE_HOME/kvhost (else ~/.cache/kvhost), and in it the folder of the scene
// file at scenePath: its name and a hash of its absolute path. Nothing is made here:
// the host takes the way to it on first use, through checked links only, makes what
// is missing (mode 0700) and hands builds the folder it leads to. Empty, with why,
// when neither variable names a cache folder.
std::string SceneCacheFolder(const std::string& scenePath, std::string* why);

}  // namespace host
