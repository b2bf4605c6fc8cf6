// Whether a file lies where only this user can change it: code is loaded only from
// such places.
#pragma once

#include <string>

namespace platform {

// True when folder and every path component from it down to file exist, are no
// symbolic links, belong to this user and cannot be written by group or others.
// file must lie inside folder.
bool PrivateToUser(const std::string& folder, const std::string& file);

}  // namespace platform
