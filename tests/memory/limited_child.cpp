/*
 * Runs a program in a forked child under an RLIMIT_AS address-space limit and a time-out, and
 * reports its exit status, any signal and what it wrote on standard error. Run prepares every
 * string before forking. The child then redirects its streams, enters the folder, sets the limit
 * and execs, while the parent waits or polls. SmallestLimitThatRuns calls Run again and again to
 * search for the least limit that still succeeds.
 */
#include "tests/memory/limited_child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace limited_child {

namespace {

// Drops each inherited entry whose "NAME=" prefix some given entry starts with, then appends the
// given ones, so a given "HOME=/x" takes the place of the inherited HOME.
std::vector<std::string> Environment(const std::vector<std::string>& given) {
  std::vector<std::string> all;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const std::string& g : given) replaced = replaced || g.compare(0, name.size(), name) == 0;
    if (!replaced) all.push_back(entry);
  }
  all.insert(all.end(), given.begin(), given.end());
  return all;
}

// The pointers point into `words`' own buffers, so `words` must stay unchanged while they are
// used; the closing null ends the list as execve expects.
std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> p;
  for (std::string& w : words) p.push_back(w.data());
  p.push_back(nullptr);
  return p;
}

}  // namespace

Ending Run(const Launch& launch) {
  // Everything the child needs is made before the fork: between fork and exec only
  // calls that take no lock may run.
  std::vector<std::string> args = launch.argv;
  std::vector<std::string> env = Environment(launch.environment);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);
  char errPath[] = "/tmp/kvhost-limited-err-XXXXXX";
  const int errFd = mkstemp(errPath);
  const int nullFd = open("/dev/null", O_RDWR);
  Ending e;
  if (errFd < 0 || nullFd < 0) {
    e.err = "no file for the child's output";
    return e;
  }
  // Soft and hard limits are equal, so the child cannot raise its own limit.
  const rlimit limit{launch.limit, launch.limit};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(nullFd, 0);
    dup2(nullFd, 1);
    dup2(errFd, 2);
    // 126 means the child could not be prepared and 127 means execve failed; neither comes from
    // the program itself.
    if (chdir(launch.folder.c_str()) != 0) _exit(126);
    if (launch.limit != 0 && setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(nullFd);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(launch.seconds);
  int wait = 0;
  if (pid > 0 && launch.seconds == 0) {
    // With no time-out, the wait blocks and starts again whenever a signal interrupts it.
    while (waitpid(pid, &wait, 0) < 0 && errno == EINTR) {
    }
  }
  // Checks every 10 ms; past the deadline the child is killed and reaped, so `wait` holds its
  // final state.
  while (pid > 0 && launch.seconds != 0 && waitpid(pid, &wait, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &wait, 0);
      e.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  close(errFd);
  // A kill by the time-out counts as timed out, not signalled, though `status` then holds
  // SIGKILL's number.
  e.signalled = WIFSIGNALED(wait) && !e.timedOut;
  e.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : WTERMSIG(wait);
  std::ifstream in(errPath, std::ios::binary);
  e.err.assign(std::istreambuf_iterator<char>(in), {});
  unlink(errPath);
  return e;
}

std::string UnsanitizedBuild(std::string* why) {
  const char* named = std::getenv("KV_TEST_UNSANITIZED");
  if (named == nullptr || *named == '\0') {
    *why = "no build without the sanitizers is named: KV_TEST_UNSANITIZED is not set (make test sets it to "
           "build/release through the CMake variable KV_UNSANITIZED_BUILD)";
    return "";
  }
  const std::string build = named;
  for (const char* part : {"/bin/kvhost", "/plugins/Kelvane.plm", "/plugins/Kelvane_Editor.so", "/home/Kelvane.rsc"}) {
    if (!std::filesystem::exists(build + part)) {
      *why = "the build without the sanitizers lacks " + build + part + " (make build-release makes it)";
      return "";
    }
  }
  return build;
}

size_t SmallestLimitThatRuns(Launch launch, size_t most, size_t step) {
  launch.limit = most;
  if (Run(launch).status != 0) return 0;
  // Too little below `low`, enough at `high`.
  size_t low = 0;
  size_t high = most;
  // With most = 64 MiB and step = 1 MiB, it tries 32 MiB, then 16 or 48 MiB, and so on, ending
  // once high − low ≤ 1 MiB.
  while (high - low > step) {
    launch.limit = low + (high - low) / 2;
    const Ending e = Run(launch);
    if (e.status == 0 && !e.signalled && !e.timedOut)
      high = launch.limit;
    else
      low = launch.limit;
  }
  return high;
}

}  // namespace limited_child
