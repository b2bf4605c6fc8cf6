#include "platform/process_group.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/spawn.h"

extern char** environ;

namespace platform {
namespace {

pid_t WaitRetrying(pid_t pid, int* status, int options) {
  pid_t got;
  do {
    got = waitpid(pid, status, options);
  } while (got == -1 && errno == EINTR);
  return got;
}

// Frees the spawn attributes and file actions however the start ends.
struct SpawnSetup {
  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  SpawnSetup() {
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

int32_t Spawn(const std::vector<std::string>& args, const std::string& outputPath, bool newGroup) {
  if (args.empty() || args[0].empty()) {
    errno = EINVAL;
    return -1;
  }
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  SpawnSetup setup;
  // Group id 0: the child leads a new group whose id is its own process id.
  if (newGroup) posix_spawnattr_setpgroup(&setup.attr, 0);
  // A host may block or ignore signals; the build must start with the defaults.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&setup.attr, &none);
  posix_spawnattr_setsigdefault(&setup.attr, &all);
  posix_spawnattr_setflags(&setup.attr,
                           (newGroup ? POSIX_SPAWN_SETPGROUP : 0) | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (!outputPath.empty()) {
    posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, outputPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&setup.actions, STDOUT_FILENO, STDERR_FILENO);
  }
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &setup.actions, &setup.attr, argv.data(), environ);
  if (rc != 0) {
    errno = rc;
    return -1;
  }
  return static_cast<int32_t>(pid);
}

}  // namespace

int32_t SpawnProgramGroup(const std::vector<std::string>& args, const std::string& outputPath) {
  return Spawn(args, outputPath, true);
}

int32_t SpawnProgramInGroup(const std::vector<std::string>& args, const std::string& outputPath) {
  return Spawn(args, outputPath, false);
}

std::string WhyNotStarted(const std::string& program, int error) {
  // The child opens the device before the program runs; without it the start fails
  // with an error that reads as if the program were missing.
  if (access("/dev/null", R_OK) != 0)
    return std::string("the device /dev/null cannot be opened (") + std::strerror(errno) +
           "): a build reads its input from it, so the system must have it";
  return program + " could not be started: " + std::strerror(error);
}

int32_t WaitProgramGroup(int32_t pid, int32_t timeoutMs) {
  if (pid <= 0) return kProgramFailed;
  int status = 0;
  auto exitCode = [&status] { return WIFEXITED(status) ? WEXITSTATUS(status) : kProgramFailed; };
  if (timeoutMs < 0) return WaitRetrying(pid, &status, 0) == pid ? exitCode() : kProgramFailed;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const pid_t got = WaitRetrying(pid, &status, WNOHANG);
    if (got == pid) return exitCode();
    if (got == -1) return kProgramFailed;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The leader's children (the compiler and its passes) are in its group too.
  kill(-pid, SIGKILL);
  WaitRetrying(pid, &status, 0);
  return kProgramTimedOut;
}

}  // namespace platform
