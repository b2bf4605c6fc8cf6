// Reading and replacing whole files so that neither a hostile folder nor a failing
// machine can damage them: a planted link is never written through by accident, a
// device or a pipe is never read as a file, and a file being replaced is either the
// old one or the new one, never a part of either.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

// One state of a file: which file it is (device and inode), its size and the time it
// was last written. A file written, replaced or renamed over has another stamp.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  bool operator==(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec;
  }
};

// The stamp of the file at path, through links; false when there is none.
bool StampOf(const std::string& path, FileStamp* stamp);

// Reads the regular file at path into content. A folder, a pipe, a device or a
// socket is refused (opening one never blocks), as is a file of more than maxSize
// bytes. On failure error says why ("is a folder", "is larger than 64 MB", or the
// system's text) and false comes back. `stamp`, when given, gets the file's stamp as
// it was read.
bool ReadRegularFile(const std::string& path, uint64_t maxSize, std::string* content, std::string* error,
                     FileStamp* stamp = nullptr);

struct ReplaceOptions {
  // A link at path is written through to the file it names (the link stays); without
  // this the link itself is replaced by the new file.
  bool throughLink = false;
  // The mode of a file that did not exist (or was a link replaced); a file that did
  // keeps its mode, owner and group.
  mode_t newFileMode = 0600;
  // SIGTERM, SIGHUP and SIGINT while the fresh file exists remove it before they end
  // the program as they would have: for a program's own files, never a host's.
  bool removeOnSignal = false;
};

// The fresh file a replace writes beside "name": "name.saving-Ab12Cd", six letters or
// digits after the infix. A name too long for that within the system's limit on one
// name gives only as much of its start as fits. True when `candidate` is such a name of
// `name`.
constexpr std::string_view kFreshFileInfix = ".saving-";
bool IsFreshFileName(std::string_view candidate, std::string_view name);
// The part of `name` that starts its fresh file's name.
std::string_view FreshFileStem(std::string_view name);

// Writes content to a fresh file of a unique name beside path (created exclusively,
// never through a link), flushes it to the disk, renames it over path and flushes
// the folder. On any failure the fresh file is removed, path is left as it was, error
// says why and false comes back.
bool ReplaceFile(const std::string& path, std::string_view content, const ReplaceOptions& options,
                 std::string* error);

// Hands a piece of the content on to the file being written.
using PieceWriter = std::function<void(std::string_view piece)>;

// As ReplaceFile, with the content handed over piece by piece by `produce`, so that
// it is never held whole. An exception from `produce` removes the fresh file, leaves
// path as it was and goes on to the caller.
bool ReplaceFileWith(const std::string& path, const std::function<void(const PieceWriter&)>& produce,
                     const ReplaceOptions& options, std::string* error);

// Makes the folder at path with mode 0700 when it is missing (missing parents too,
// whatever the mask). False, with error, when there is no folder at path afterwards.
bool MakePrivateFolder(const std::string& path, std::string* error);

}  // namespace platform
