// EI_ file streams over the file a reference names. Counts go in as wanted and come
// out as done; 0 is success, and reading answers 0 as long as data came.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <type_traits>

#include "host/ei_exports.h"
#include "host/ei_firewall.h"
#include "host/host.h"

using host::Host;

namespace {

host::Stream* FindStream(EI_Stream stream) {
  Host* h = Host::Current();
  return h ? h->ei().streams.Get(stream) : nullptr;
}

}  // namespace

EI_Stream EI_OpenFileStream(EI_FileRef ref, EI_StreamAccess access) {
  return host::Firewall("EI_OpenFileStream", EI_Stream{}, [&]() -> EI_Stream {
    Host* h = Host::Current();
    host::FileRef* file = h ? h->ei().files.Get(ref) : nullptr;
    if (!file) return nullptr;
    int flags;
    switch (access) {
      case kEIStreamRead: flags = O_RDONLY; break;
      case kEIStreamWrite: flags = O_WRONLY | O_CREAT | O_TRUNC; break;
      case kEIStreamReadWrite: flags = O_RDWR | O_CREAT; break;
      default: return nullptr;
    }
    const std::string path = file->Path();
    // Without O_NONBLOCK a pipe named like the file would hold the open until some
    // other program wrote to it (or read from it).
    // The stream holds the descriptor from the start: it is closed however this ends.
    auto stream = std::make_unique<host::Stream>();
    stream->fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    const int fd = stream->fd;
    if (fd < 0) return nullptr;
    // Only a regular file is a file: a reference without a name (a cancelled chooser)
    // names its folder, which opens for reading, and a pipe or a device never ends.
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
      return nullptr;
    stream->access = access;
    stream->path = path;
    return h->ei().streams.Add<EI_Stream>(std::move(stream));
  });
}

void EI_CloseStream(EI_Stream stream) {
  host::Firewall("EI_CloseStream", [&] {
    if (Host* h = Host::Current()) h->ei().streams.Remove(stream);
  });
}

int32_t EI_SetStreamPosition(EI_Stream stream, int32_t position) {
  return host::Firewall("EI_SetStreamPosition", int32_t(1), [&]() -> int32_t {
    host::Stream* s = FindStream(stream);
    if (!s || position < 0) return 1;
    return lseek(s->fd, position, SEEK_SET) == position ? 0 : 1;
  });
}

int32_t EI_GetStreamSize(EI_Stream stream, int32_t* size) {
  return host::Firewall("EI_GetStreamSize", int32_t(1), [&]() -> int32_t {
    host::Stream* s = FindStream(stream);
    if (!s || !size) return 1;
    struct stat st {};
    if (fstat(s->fd, &st) != 0 || st.st_size > INT32_MAX) return 1;
    *size = static_cast<int32_t>(st.st_size);
    return 0;
  });
}

int32_t EI_ReadStream(EI_Stream stream, void* buffer, int32_t* count) {
  return host::Firewall(
      "EI_ReadStream", int32_t(1),
      [&]() -> int32_t {
        if (!count) return 1;
        const int32_t wanted = *count;
        *count = 0;
        host::Stream* s = FindStream(stream);
        if (!s || s->access == kEIStreamWrite || wanted < 0 || (wanted > 0 && !buffer)) return 1;
        int32_t done = 0;
        while (done < wanted) {
          const ssize_t n = read(s->fd, static_cast<char*>(buffer) + done, size_t(wanted - done));
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) break;
          done += static_cast<int32_t>(n);
        }
        *count = done;
        return done > 0 || wanted == 0 ? 0 : 1;
      },
      [&] {
        if (count) *count = 0;
      });
}

int32_t EI_WriteStream(EI_Stream stream, const void* buffer, int32_t* count) {
  return host::Firewall(
      "EI_WriteStream", int32_t(1),
      [&]() -> int32_t {
        if (!count) return 1;
        const int32_t wanted = *count;
        *count = 0;
        host::Stream* s = FindStream(stream);
        if (!s || s->access == kEIStreamRead || wanted < 0 || (wanted > 0 && !buffer)) return 1;
        int32_t done = 0;
        while (done < wanted) {
          const ssize_t n = write(s->fd, static_cast<const char*>(buffer) + done, size_t(wanted - done));
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) break;
          done += static_cast<int32_t>(n);
        }
        *count = done;
        return done == wanted ? 0 : 1;
      },
      [&] {
        if (count) *count = 0;
      });
}

static_assert(std::is_same_v<decltype(&EI_OpenFileStream), ei_fn::OpenFileStream>);
static_assert(std::is_same_v<decltype(&EI_CloseStream), ei_fn::CloseStream>);
static_assert(std::is_same_v<decltype(&EI_SetStreamPosition), ei_fn::SetStreamPosition>);
static_assert(std::is_same_v<decltype(&EI_GetStreamSize), ei_fn::GetStreamSize>);
static_assert(std::is_same_v<decltype(&EI_ReadStream), ei_fn::ReadStream>);
static_assert(std::is_same_v<decltype(&EI_WriteStream), ei_fn::WriteStream>);
