// Whether a file lies where only this user can change it: code is loaded only from
// such places.
#pragma once

#include <string>

namespace platform {

// True when folder and every path component from it down to file exist, are no
// symbolic links, belong to this user and cannot be written by group or others.
// file must lie inside folder.
bool PrivateToUser(const std::string& folder, const std::string& file);

// True when no other user can change what the folder at path holds, nor put another
// folder in its place: the folder belongs to this user and is closed to writes by
// group and others, and so is every folder above it up to the user's home folder
// (up to "/" when it lies outside it), where the system's own folders (root's) and
// shared folders with the sticky bit (such as /tmp) are accepted too. Otherwise
// false, with why naming the folder at fault.
bool PrivateFolderChain(const std::string& path, std::string* why);

// The folder at path (made absolute against the current folder) with every symbolic
// link on the way resolved, one name at a time: each link must belong to this user or
// to the system (root) and lie in a folder that passes the checks of the folders above
// in PrivateFolderChain, else no one can say where the path leads tomorrow. With make,
// the folders missing on the way are made (mode 0700) once the way to them has
// passed. The path, free of links, in resolved; false with why (naming the link or
// folder at fault) otherwise.
bool ResolveFolderLinks(const std::string& path, bool make, std::string* resolved, std::string* why);

// Opens file (inside folder) for reading with the same checks made on what is opened
// rather than on the names: folder and each folder below it are opened one from the
// other, never through a link, and each opened folder and the file itself must
// belong to this user and be closed to writes by group and others; the file must be a
// regular file. So nothing swapped in at a name between check and use is opened. The
// descriptor (close-on-exec), or -1 with why.
int OpenPrivateFile(const std::string& folder, const std::string& file, std::string* why);

}  // namespace platform
