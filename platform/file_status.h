// What the file system says about a path, for files the plug-in exchanges with other
// programs.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The modification time in seconds; 0 when the path cannot be examined.
int64_t FileModificationTime(const std::string& path);

// True when the folder belongs to this user and no one else may enter or change it.
bool IsPrivateFolder(const std::string& path);
// True when something (a file, a folder, a link) exists at path.
bool PathExists(const std::string& path);
// True when what path names, through links, exists and is no regular file (a folder,
// a pipe, a device, a socket): a file a program reads is refused then, never opened.
bool IsNoRegularFile(const std::string& path);

// Prepares path for a file this program writes afresh: a symbolic link or anything
// else that is not a plain file is removed (the link itself, never its target).
// False when something stays in the way.
bool ClearForPlainFile(const std::string& path);

}  // namespace platform
