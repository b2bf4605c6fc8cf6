/*
 * Starts programs without a shell and waits for them. ResolveProgramPath finds an executable by
 * absolute path or in PATH's absolute folders, and SpawnProgram starts one through posix_spawnp
 * with the caller's environment. WaitProgram reaps it with an optional time-out, and LaunchProgram
 * leaves a detached thread to reap it.
 */
#include "platform/spawn.h"

#include <signal.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace platform {
namespace {

// A program ended by a signal has no exit status and counts as kProgramFailed.
int32_t ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : kProgramFailed; }

// waitpid is retried when a signal interrupts it, so a handled signal does not read as a failed
// wait.
pid_t WaitInterrupted(pid_t pid, int* status, int options) {
  pid_t got;
  do {
    got = waitpid(pid, status, options);
  } while (got == -1 && errno == EINTR);
  return got;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string ResolveProgramPath(const std::string& name, std::string* why) {
  if (name.empty()) return *why = "no program named", std::string();
  if (name.find('/') != std::string::npos) {
    // A name with a slash must be absolute; a relative one would depend on the current folder.
    if (name[0] != '/') return *why = name + " is no absolute path", std::string();
    if (!IsExecutableFile(name)) return *why = name + " is no executable file", std::string();
    return name;
  }
  const char* search = std::getenv("PATH");
  const std::string path = search != nullptr ? search : "";
  for (size_t at = 0; at <= path.size();) {
    size_t colon = path.find(':', at);
    if (colon == std::string::npos) colon = path.size();
    const std::string folder = path.substr(at, colon - at);
    at = colon + 1;
    // Empty and relative PATH entries are skipped, since they name the current folder or folders
    // relative to it.
    if (folder.empty() || folder[0] != '/') continue;
    const std::string candidate = folder + (folder.back() == '/' ? "" : "/") + name;
    if (IsExecutableFile(candidate)) return candidate;
  }
  *why = name + " is in no absolute folder of PATH";
  return {};
}

int32_t SpawnProgram(const std::vector<std::string>& args) {
  if (args.empty() || args[0].empty()) return -1;
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return static_cast<int32_t>(pid);
}

int32_t WaitProgram(int32_t pid, int32_t timeoutMs) {
  if (pid <= 0) return kProgramFailed;
  int status = 0;
  if (timeoutMs < 0) {
    return WaitInterrupted(pid, &status, 0) == pid ? ExitCodeOf(status) : kProgramFailed;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Polls every 5 ms with WNOHANG; a timeoutMs of 0 gives one check before the kill.
  for (;;) {
    const pid_t got = WaitInterrupted(pid, &status, WNOHANG);
    if (got == pid) return ExitCodeOf(status);
    if (got == -1) return kProgramFailed;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Only the process itself is killed, then reaped so it leaves no zombie.
  kill(pid, SIGKILL);
  WaitInterrupted(pid, &status, 0);
  return kProgramTimedOut;
}

bool LaunchProgram(const std::vector<std::string>& args) {
  const int32_t pid = SpawnProgram(args);
  if (pid <= 0) return false;
  // The detached thread reaps the child when it ends, so the caller never waits on it.
  std::thread([pid] {
    int status = 0;
    WaitInterrupted(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace platform
