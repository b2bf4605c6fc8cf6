#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/host_hooks.h"
#include "platform/host_symbols.h"

namespace platform {

namespace {

std::string SystemText(int code) { return std::strerror(code); }

bool Fail(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
  return false;
}

bool FailErrno(std::string* error) { return Fail(error, SystemText(errno)); }

std::string SizeText(uint64_t bytes) {
  if (bytes >= (uint64_t(1) << 20) && bytes % (uint64_t(1) << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes) + " bytes";
}

bool WriteAll(int fd, std::string_view content) {
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Some file systems cannot flush a folder; the rename itself is done either way.
  fsync(fd);
  close(fd);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a write through path lands in: path itself, or the end of its links.
bool ResolveTarget(const std::string& path, bool throughLink, std::string* target, std::string* error) {
  *target = path;
  struct stat st {};
  if (!throughLink || lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return Fail(error, "the link names no file it can write: " + SystemText(errno));
  *target = real;
  std::free(real);
  return true;
}

FileStamp StampFrom(const struct stat& st) {
  FileStamp stamp;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.modified = st.st_mtim;
  return stamp;
}

// The fresh file of the replace under way, for the signal handler; empty when none.
volatile std::sig_atomic_t g_freshSet = 0;
char g_freshPath[PATH_MAX + 1];

void RemoveFreshAndEnd(int signal) {
  if (g_freshSet) unlink(g_freshPath);
  std::signal(signal, SIG_DFL);
  raise(signal);
}

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

// While it lives, the ending signals remove the fresh file first; none of them lands
// between its steps (see ReplaceFile).
class FreshFileGuard {
 public:
  explicit FreshFileGuard(bool active) : active_(active) {}
  FreshFileGuard(const FreshFileGuard&) = delete;
  FreshFileGuard& operator=(const FreshFileGuard&) = delete;
  ~FreshFileGuard() { Forget(); }

  // Blocks the ending signals until Watch or Unblock.
  void Block() {
    if (!active_) return;
    sigset_t set;
    sigemptyset(&set);
    for (int s : kEndingSignals) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &blocked_);
  }
  // The fresh file at path is watched from now on.
  void Watch(const std::string& path) {
    if (!active_) return;
    if (path.size() <= PATH_MAX) {
      std::memcpy(g_freshPath, path.c_str(), path.size() + 1);
      g_freshSet = 1;
      struct sigaction act {};
      act.sa_handler = RemoveFreshAndEnd;
      sigemptyset(&act.sa_mask);
      for (size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &act, &previous_[i]);
      installed_ = true;
    }
    Unblock();
  }
  void Unblock() {
    if (active_) pthread_sigmask(SIG_SETMASK, &blocked_, nullptr);
  }
  // The fresh file is gone (renamed or removed): the signals act as before; one that
  // came meanwhile acts now.
  void Forget() {
    if (!active_ || !installed_) return;
    sigset_t set, old;
    sigemptyset(&set);
    for (int s : kEndingSignals) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &old);
    g_freshSet = 0;
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &previous_[i], nullptr);
    installed_ = false;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }

 private:
  bool active_;
  bool installed_ = false;
  sigset_t blocked_{};
  struct sigaction previous_[std::size(kEndingSignals)] {};
};

}  // namespace

bool StampOf(const std::string& path, FileStamp* stamp) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  *stamp = StampFrom(st);
  return true;
}

namespace {
constexpr size_t kUnique = 6;  // what mkostemp puts in place of "XXXXXX"
}  // namespace

std::string_view FreshFileStem(std::string_view name) {
  return name.substr(0, std::min(name.size(), size_t(NAME_MAX) - kFreshFileInfix.size() - kUnique));
}

bool IsFreshFileName(std::string_view candidate, std::string_view name) {
  const std::string_view stem = FreshFileStem(name);
  if (candidate.size() != stem.size() + kFreshFileInfix.size() + kUnique) return false;
  if (candidate.substr(0, stem.size()) != stem ||
      candidate.substr(stem.size(), kFreshFileInfix.size()) != kFreshFileInfix)
    return false;
  for (char c : candidate.substr(stem.size() + kFreshFileInfix.size()))
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

bool ReadRegularFile(const std::string& path, uint64_t maxSize, std::string* content, std::string* error,
                     FileStamp* stamp) {
  content->clear();
  // Without O_NONBLOCK opening a pipe would wait for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Fail(error, "cannot be opened: " + SystemText(errno));
  struct stat st {};
  bool ok = true;
  if (fstat(fd, &st) != 0) {
    ok = FailErrno(error);
  } else if (S_ISDIR(st.st_mode)) {
    ok = Fail(error, "is a folder");
  } else if (!S_ISREG(st.st_mode)) {
    ok = Fail(error, "is no regular file (a pipe, a device or a socket)");
  } else if (uint64_t(st.st_size) > maxSize) {
    ok = Fail(error, "is larger than " + SizeText(maxSize));
  } else if (stamp != nullptr) {
    *stamp = StampFrom(st);
  }
  if (ok) {
    content->reserve(size_t(st.st_size));
    char buffer[65536];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        ok = FailErrno(error);
        break;
      }
      if (n == 0) break;
      // A file that grows while it is read is held to the same limit.
      if (content->size() + size_t(n) > maxSize) {
        ok = Fail(error, "is larger than " + SizeText(maxSize));
        break;
      }
      content->append(buffer, size_t(n));
    }
  }
  close(fd);
  if (!ok) content->clear();
  return ok;
}

bool ReplaceFile(const std::string& path, std::string_view content, const ReplaceOptions& options,
                 std::string* error) {
  return ReplaceFileWith(path, [content](const PieceWriter& put) { put(content); }, options, error);
}

bool ReplaceFileWith(const std::string& path, const std::function<void(const PieceWriter&)>& produce,
                     const ReplaceOptions& options, std::string* error) {
  static const auto hook = reinterpret_cast<kv_hooks::ReplaceFileFn>(HostSymbol(kv_hooks::kReplaceFile));
  if (hook != nullptr) {
    // The host takes the content in one piece.
    std::string content;
    produce([&content](std::string_view piece) { content.append(piece); });
    if (content.size() > UINT32_MAX) return Fail(error, SystemText(EFBIG));
    if (hook(path.c_str(), content.data(), uint32_t(content.size())) == 0) return true;
    return Fail(error, "the host refused the write");
  }
  std::string target;
  if (!ResolveTarget(path, options.throughLink, &target, error)) return false;

  struct stat old {};
  const bool existed = lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  if (!existed && lstat(target.c_str(), &old) == 0 && S_ISDIR(old.st_mode)) return Fail(error, "is a folder");

  const std::string folder = FolderOf(target);
  const size_t slash = target.rfind('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  // mkostemp creates the name exclusively: a link or file planted there makes it pick
  // another name, never write through.
  std::string fresh = (folder == "." && slash == std::string::npos ? "" : folder + "/") +
                      std::string(FreshFileStem(name)) + std::string(kFreshFileInfix) + "XXXXXX";
  std::vector<char> buffer(fresh.begin(), fresh.end());
  buffer.push_back('\0');
  FreshFileGuard guard(options.removeOnSignal);
  guard.Block();
  const int fd = mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) {
    const int code = errno;
    guard.Unblock();
    return Fail(error, SystemText(code));
  }
  fresh = buffer.data();
  guard.Watch(fresh);

  // The first step that fails gives its reason; every later step is skipped.
  int code = 0;
  auto step = [&code](bool done) {
    if (!done && code == 0) code = errno != 0 ? errno : EIO;
    return done;
  };
  bool wrote = true;
  const PieceWriter put = [&](std::string_view piece) {
    if (wrote) wrote = step(WriteAll(fd, piece));
  };
  try {
    produce(put);
  } catch (...) {
    close(fd);
    unlink(fresh.c_str());
    throw;  // the guard forgets the fresh file as the exception leaves
  }
  bool ok = wrote && step(fsync(fd) == 0);
  if (ok && existed) {
    // Owner and group are kept where the system lets us; where it does not, the file
    // is ours and must not carry set-id bits meant for its owner.
    mode_t mode = old.st_mode & 07777;
    if (fchown(fd, old.st_uid, old.st_gid) != 0) mode &= ~mode_t(S_ISUID | S_ISGID);
    ok = step(fchmod(fd, mode) == 0);
  } else if (ok) {
    ok = step(fchmod(fd, options.newFileMode) == 0);
  }
  ok = step(close(fd) == 0) && ok;
  ok = ok && step(rename(fresh.c_str(), target.c_str()) == 0);
  if (!ok) unlink(fresh.c_str());
  guard.Forget();
  if (!ok) return Fail(error, SystemText(code));
  SyncFolder(folder);
  return true;
}

bool MakePrivateFolder(const std::string& path, std::string* error) {
  if (path.empty()) return Fail(error, "no folder given");
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  struct stat st {};
  if (stat(trimmed.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? true : Fail(error, "is no folder");
  // The parents first, closed to others too whatever the mask: a folder above a
  // private one that others could change is no better than none.
  for (size_t slash = trimmed.find('/', 1); slash != std::string::npos; slash = trimmed.find('/', slash + 1)) {
    const std::string parent = trimmed.substr(0, slash);
    if (mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) return FailErrno(error);
  }
  if (mkdir(trimmed.c_str(), 0700) != 0 && errno != EEXIST) return FailErrno(error);
  if (stat(trimmed.c_str(), &st) != 0) return FailErrno(error);
  return S_ISDIR(st.st_mode) ? true : Fail(error, "is no folder");
}

}  // namespace platform
