// The entry of the compiler package that the plug-in loads: it runs the build tool
// for one expression and answers only when the build has ended, successfully or
// not. The tool runs in a process group of its own, so a build that outlasts the
// time-out is stopped together with the compiler it started, and so is a build whose
// caller is asked to stop (SIGTERM, SIGHUP, SIGINT) while it waits.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "package/build_recipe.h"
#include "package/bundle_paths.h"
#include "platform/process_group.h"
#include "platform/spawn.h"

namespace {

constexpr int32_t kCallVersion = 3;
constexpr int32_t kDefaultTimeOutSeconds = 30;

// callCompiler's answers besides 0 (built).
constexpr int32_t kBadArguments = 1;
constexpr int32_t kToolNotStarted = 2;
constexpr int32_t kBuildFailed = 3;
constexpr int32_t kTimedOut = 4;

// Adds a line to the bundle's compiler log; the bundle folder is made when missing.
// A link planted at the bundle or the log is never followed.
void AppendToLog(const std::string& bundle, const std::string& text) {
  mkdir(bundle.c_str(), 0700);
  struct stat st {};
  if (lstat(bundle.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return;
  const std::string path = bundle + "/" + kv_package::kCompilerLog;
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string line = text + "\n";
  [[maybe_unused]] const ssize_t written = write(fd, line.data(), line.size());
  close(fd);
}

// A build stopped at its time-out leaves the folder it was made in ("<bundle>.XXXXXX"):
// the plug-in's builds of one name take turns, so no other build is using it.
void RemoveStoppedBuilds(const std::string& folder, const std::string& base) {
  const std::string prefix = base + ".bundle.";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
        entry.is_directory(ec) && !entry.is_symlink(ec))
      std::filesystem::remove_all(entry.path(), ec);
  }
}

// The build's process group while the caller waits for it, and the stop signal that
// came meanwhile.
volatile sig_atomic_t g_buildGroup = 0;
volatile sig_atomic_t g_stopSignal = 0;
constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT};

void OnStop(int signal) {
  g_stopSignal = signal;
  // The tool removes its unfinished folder when it is asked to stop.
  if (g_buildGroup > 0) kill(-pid_t(g_buildGroup), SIGTERM);
}

// Stop signals end the build while it runs; afterwards the caller's own handling of
// them is back, and a signal that came is handed on to it.
class StopForwarding {
 public:
  explicit StopForwarding(pid_t group) {
    g_stopSignal = 0;
    g_buildGroup = group;
    struct sigaction stop {};
    stop.sa_handler = OnStop;
    sigemptyset(&stop.sa_mask);
    for (size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &stop, &previous_[i]);
  }
  ~StopForwarding() {
    for (size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &previous_[i], nullptr);
    g_buildGroup = 0;
    if (g_stopSignal != 0) raise(g_stopSignal);
  }
  StopForwarding(const StopForwarding&) = delete;
  StopForwarding& operator=(const StopForwarding&) = delete;

 private:
  struct sigaction previous_[std::size(kStopSignals)] {};
};

int32_t TimeOutMs(int32_t seconds) {
  if (seconds <= 0) seconds = kDefaultTimeOutSeconds;
  constexpr int32_t kMaxSeconds = INT32_MAX / 1000;
  return (seconds > kMaxSeconds ? kMaxSeconds : seconds) * 1000;
}

}  // namespace

// paths: the build tool, the folder of the generated files (ending with its
// separator), their base name, the package folder, optionally the library's file
// name, then null.
extern "C" __attribute__((visibility("default"))) int32_t callCompiler(int32_t version, char** paths,
                                                                       const char* toolPath,
                                                                       int32_t timeOutSeconds) {
  if (version != kCallVersion || paths == nullptr) return kBadArguments;
  for (int i = 1; i < 4; ++i) {
    if (paths[i] == nullptr || paths[i][0] == '\0') return kBadArguments;
  }
  const char* tool = paths[0] != nullptr && paths[0][0] != '\0' ? paths[0] : toolPath;
  if (tool == nullptr || tool[0] == '\0') return kBadArguments;
  const std::string folder = paths[1], base = paths[2], package = paths[3];
  const std::string library = kv_package::LibraryFileName(paths[4], base);
  const std::string bundle = kv_package::BundleFolder(folder, base);
  if (base.find('/') != std::string::npos) return kBadArguments;
  if (!kv_package::IsPlainLibraryName(library)) {
    AppendToLog(bundle, "Not built: \"" + library + "\" is no plain library file name.");
    return kBadArguments;
  }

  // The tool writes the logs afresh; what the package itself has to say is added after.
  const int32_t pid = platform::SpawnProgramGroup({tool, folder, base, package, library}, "");
  if (pid <= 0) {
    const std::string why = platform::WhyNotStarted("the build tool " + std::string(tool), errno);
    struct stat st {};
    if (lstat(bundle.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) unlink((bundle + "/" + kv_package::kCompilerLog).c_str());
    AppendToLog(bundle, "Not built: " + why);
    return kToolNotStarted;
  }
  const int32_t seconds = timeOutSeconds > 0 ? timeOutSeconds : kDefaultTimeOutSeconds;
  int32_t code;
  {
    const StopForwarding forwarding(pid);
    code = platform::WaitProgramGroup(pid, TimeOutMs(timeOutSeconds));
  }
  if (code == platform::kProgramTimedOut) {
    RemoveStoppedBuilds(folder, base);
    AppendToLog(bundle, "Build stopped: it took longer than the time-out of " + std::to_string(seconds) +
                            " seconds (preference CompilerTimeOut).");
    return kTimedOut;
  }
  return code == 0 ? 0 : kBuildFailed;
}

// The key of what builds a library besides its generated files (the package's headers
// in packageFolder, the compiler, the build's environment, its arguments), into key: a
// library is reused only when it was built under the same key. What the compiler says
// of itself is remembered in cacheFolder, the folder the libraries are built in
// (ending with its separator), so that while the compiler stays the same file no
// program is started to know the key. 0 when the key is known.
extern "C" __attribute__((visibility("default"))) int32_t compilerBuildKeyIn(int32_t version, const char* packageFolder,
                                                                             const char* cacheFolder,
                                                                             unsigned char* key) {
  if (version != kCallVersion || packageFolder == nullptr || cacheFolder == nullptr || key == nullptr)
    return kBadArguments;
  std::string why;
  const std::string compiler = kv_package::CompilerPath(&why);
  if (compiler.empty() || !kv_package::EnvironmentKey(packageFolder, compiler, cacheFolder, true, key, &why))
    return kToolNotStarted;
  return 0;
}
