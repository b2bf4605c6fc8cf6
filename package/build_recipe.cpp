/*
 * Builds the compiler's path, its compile and link argument lists, the fixed environment it runs
 * in, and an MD5 key over everything besides the generated files that shapes a library.
 * EnvironmentKey first looks up the version digest remembered for the compiler's stamp; failing
 * that, it runs the compiler with --version under a time-out, hashes the output and remembers the
 * digest. It then feeds one MD5 context with the sorted headers, the compiler path and stamp, the
 * version digest, the environment and both argument lists. Each piece is framed by a label and a
 * size or count, so content cannot slide from one piece into the next.
 */
#include "package/build_recipe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/compile/md5.h"
#include "package/compiler_identity.h"
#include "platform/spawn.h"

namespace kv_package {
namespace {

namespace fs = std::filesystem;

// Long enough for a compiler on a loaded machine to say its version.
constexpr int kVersionTimeOutMs = 10000;

// What the compiler prints for --version, in the C locale; false when it does not
// end successfully within the time-out.
bool VersionText(const std::string& compiler, bool ownGroup, std::string* text, std::string* why) {
  // Both ends are close-on-exec; the dup2 actions give the child its own copies as stdout and
  // stderr, so once the parent closes its write end, read sees end of file when the child's copies
  // are gone.
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return *why = std::strerror(errno), false;
  std::vector<std::string> environment = BuildEnvironment(compiler);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = compiler, option = "--version";
  char* argv[] = {program.data(), option.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  // The child starts with no blocked signals and every handler reset, whatever the caller has set.
  // The group is only changed when the SETPGROUP flag is set; a group of 0 makes the child lead a
  // new group, which kill(-pid) then reaches.
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, (ownGroup ? POSIX_SPAWN_SETPGROUP : 0) | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, &attr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    return *why = compiler + " cannot be started: " + std::strerror(rc), false;
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kVersionTimeOutMs);
  bool timedOut = false;
  for (;;) {
    // The remaining time is recomputed on each pass, so interrupted polls and partial reads never
    // extend the ten-second deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{pipeFds[0], POLLIN, 0};
    const int ready = poll(&p, 1, int(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // A poll that returns 0 has used up the time left; the next pass finds left at or below 0 and
    // marks the time-out.
    if (ready <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // 0 bytes means end of file: every write end has closed.
    if (n <= 0) break;
    // At most 65536 plus one buffer (69631 bytes) is kept; reading continues past that so the
    // child never blocks on a full pipe.
    if (text->size() < 65536) text->append(buffer, size_t(n));
  }
  close(pipeFds[0]);
  // Killed before waiting, since waitpid would otherwise block on a compiler that never ends.
  if (timedOut) kill(ownGroup ? -pid : pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
  }
  if (timedOut) return *why = compiler + " --version did not answer in time", false;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return *why = compiler + " --version failed", false;
  return true;
}

void Feed(md5_context* ctx, const std::string& text) {
  // Fed in pieces: md5_update takes a 32-bit length.
  for (size_t at = 0; at < text.size(); at += 1u << 30) {
    const size_t n = std::min(text.size() - at, size_t(1) << 30);
    md5_update(ctx, reinterpret_cast<const uint8_t*>(text.data() + at), uint32_t(n));
  }
}

// Every header under the package folder, in the order of their relative names.
bool FeedHeaders(md5_context* ctx, const std::string& package, std::string* why) {
  std::vector<std::string> names;
  std::error_code ec;
  // An error while opening the folder or advancing the iterator ends the loop and is reported
  // below.
  for (auto it = fs::recursive_directory_iterator(package, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->path().extension() == ".h" && it->is_regular_file(ec))
      names.push_back(fs::relative(it->path(), package, ec).string());
  }
  if (ec) return *why = package + ": " + ec.message(), false;
  // Sorted so the key does not depend on the order the file system lists entries in.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::ifstream in(package + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return *why = name + " cannot be read", false;
    const std::string content = bytes.str();
    // For a header a.h holding "xy", this feeds "header a.h 2\n" and then "xy", so renaming a
    // header or moving bytes between headers changes the key.
    Feed(ctx, "header " + name + " " + std::to_string(content.size()) + "\n");
    Feed(ctx, content);
  }
  return true;
}

// The MD5 of text as 32 lower-case hexadecimal digits.
std::string HexDigest(const std::string& text) {
  md5_context ctx;
  md5_starts(&ctx);
  Feed(&ctx, text);
  uint8_t digest[16];
  md5_finish(&ctx, digest);
  std::string hex;
  for (uint8_t b : digest) {
    // High nibble first: a byte of 167 becomes "a7".
    hex += "0123456789abcdef"[b >> 4];
    hex += "0123456789abcdef"[b & 15];
  }
  return hex;
}

void FeedArguments(md5_context* ctx, const char* label, const std::vector<std::string>& args) {
  Feed(ctx, std::string(label) + " " + std::to_string(args.size()) + "\n");
  // The count and a terminating NUL per argument keep {"-I", "x"} and {"-Ix"} apart.
  for (const std::string& a : args) Feed(ctx, a + '\0');
}

}  // namespace

std::string CompilerPath(std::string* why) {
  const char* chosen = std::getenv("KV_COMPILER");
  // An empty KV_COMPILER counts as unset.
  return platform::ResolveProgramPath(chosen != nullptr && chosen[0] != '\0' ? chosen : "c++", why);
}

std::vector<std::string> CompileArguments(const std::string& package, const std::string& unit,
                                          const std::string& object) {
  // A whole-number division by 0 would stop the host; it stops the build instead.
  return {"-std=c++20", "-O2", "-fPIC", "-fno-gnu-unique", "-fvisibility=hidden", "-fno-dollars-in-identifiers",
          "-Werror=div-by-zero", "-include", package + "/KVexports.h", "-I", package, "-I", package + "/include",
          "-c", unit, "-o", object};
}

std::vector<std::string> LinkArguments(const std::string& target, const std::string& object) {
  return {"-shared", "-fPIC", "-Wl,-z,defs", "-o", target, object};
}

std::vector<std::string> BuildEnvironment(const std::string& compiler) {
  const size_t slash = compiler.rfind('/');
  std::vector<std::string> folders = {"/usr/local/bin", "/usr/bin", "/bin"};
  // A PATH entry cannot hold a colon: such a folder of the compiler's is left out.
  if (slash != std::string::npos && slash > 0 && compiler[0] == '/' && compiler.find(':') == std::string::npos) {
    const std::string own = compiler.substr(0, slash);
    if (std::find(folders.begin(), folders.end(), own) == folders.end()) folders.insert(folders.begin(), own);
  }
  std::string path;
  for (const std::string& folder : folders) path += (path.empty() ? "" : ":") + folder;
  return {"PATH=" + path, "LANG=C", "LC_ALL=C"};
}

bool EnvironmentKey(const std::string& package, const std::string& compiler, const std::string& cacheFolder,
                    bool ownGroup, uint8_t key[16], std::string* why) {
  // The generated paths stand as placeholders: only the options make the library.
  return EnvironmentKey(package, compiler, cacheFolder, ownGroup, CompileArguments(package, "UNIT", "OBJECT"),
                        LinkArguments("TARGET", "OBJECT"), key, why);
}

bool EnvironmentKey(const std::string& package, const std::string& compiler, const std::string& cacheFolder,
                    bool ownGroup, const std::vector<std::string>& compileArguments,
                    const std::vector<std::string>& linkArguments, uint8_t key[16], std::string* why) {
  const std::string stamp = CompilerStamp(compiler);
  // With no cache folder, or an empty stamp (for which RememberedVersion finds nothing), the
  // compiler is asked every time.
  std::string version = cacheFolder.empty() ? std::string() : RememberedVersion(cacheFolder, stamp);
  if (version.empty()) {
    std::string text;
    if (!VersionText(compiler, ownGroup, &text, why)) return false;
    version = HexDigest(text);
    if (!cacheFolder.empty()) RememberVersion(cacheFolder, stamp, version);
  }
  md5_context ctx;
  md5_starts(&ctx);
  if (!FeedHeaders(&ctx, package, why)) return false;
  // An empty stamp is fed as "unknown", which keeps the line framing intact.
  Feed(&ctx, "compiler " + compiler + "\n" + (stamp.empty() ? "unknown" : stamp) + "\n");
  Feed(&ctx, "version " + version + "\n");
  FeedArguments(&ctx, "environment", BuildEnvironment(compiler));
  FeedArguments(&ctx, "compile", compileArguments);
  FeedArguments(&ctx, "link", linkArguments);
  md5_finish(&ctx, key);
  return true;
}

}  // namespace kv_package
