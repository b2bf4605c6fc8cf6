// Reading and replacing whole files so that neither a hostile folder nor a failing
// machine can damage them: a planted link is never written through by accident, a
// device or a pipe is never read as a file, and a file being replaced is either the
// old one or the new one, never a part of either.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

// Reads the regular file at path into content. A folder, a pipe, a device or a
// socket is refused (opening one never blocks), as is a file of more than maxSize
// bytes. On failure error says why ("is a folder", "is larger than 64 MB", or the
// system's text) and false comes back.
bool ReadRegularFile(const std::string& path, uint64_t maxSize, std::string* content, std::string* error);

struct ReplaceOptions {
  // A link at path is written through to the file it names (the link stays); without
  // this the link itself is replaced by the new file.
  bool throughLink = false;
  // The mode of a file that did not exist (or was a link replaced); a file that did
  // keeps its mode, owner and group.
  mode_t newFileMode = 0600;
};

// Writes content to a fresh file of a unique name beside path (created exclusively,
// never through a link), flushes it to the disk, renames it over path and flushes
// the folder. On any failure the fresh file is removed, path is left as it was, error
// says why and false comes back.
bool ReplaceFile(const std::string& path, std::string_view content, const ReplaceOptions& options,
                 std::string* error);

// Makes the folder at path with mode 0700 when it is missing (missing parents too,
// whatever the mask). False, with error, when there is no folder at path afterwards.
bool MakePrivateFolder(const std::string& path, std::string* error);

}  // namespace platform
