/*
 * Times whole external programs by the processor time their child process used, and sets a kvhost
 * scene run against a Lua script inside one benchmark. ProcessTime spawns one program, discards
 * its output and reads user plus system time from wait4. TimeJobAgainstLua calls it for both
 * programs in each round and records the two medians in the comparison table. KvhostRun builds the
 * kvhost command line.
 */
#include "bench/process_time.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace bench {

comparison::Clock::duration ProcessTime(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  // args borrows the strings' own buffers, so argv must stay alive until the spawn returns; the
  // trailing null ends the list.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return comparison::Clock::duration(-1);
  int status = 0;
  rusage usage{};
  // A spawn failure, a death by signal or a nonzero exit code all yield a count of -1, so a crash
  // never reads as a fast run.
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return comparison::Clock::duration(-1);
  // Seconds and microseconds become nanoseconds: 1 s and 250000 us give 1250000000.
  auto ns = [](const timeval& t) { return int64_t(t.tv_sec) * 1000000000 + int64_t(t.tv_usec) * 1000; };
  return comparison::Clock::duration(ns(usage.ru_utime) + ns(usage.ru_stime));
}

void TimeJobAgainstLua(benchmark::State& state, const std::vector<std::string>& kvhostRun, const std::string& luaScript,
                       const std::string& row) {
  std::vector<int64_t> kvhost, lua;
  for (auto _ : state) {
    kvhost.push_back(ProcessTime(kvhostRun).count());
    lua.push_back(ProcessTime({"lua5.4", luaScript}).count());
    if (kvhost.back() < 0 || lua.back() < 0) {
      state.SkipWithError(kvhost.back() < 0 ? "kvhost run failed" : "lua5.4 failed (is it installed?)");
      return;
    }
  }
  auto median = [](std::vector<int64_t>& v) {
    // nth_element reorders the samples in place; with 4 samples it picks index 2, the upper of the
    // two middle values.
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  comparison::note(row.c_str(), "kvhost", comparison::Clock::duration(median(kvhost)), 1);
  comparison::note(row.c_str(), "lua", comparison::Clock::duration(median(lua)), 1);
}

#if defined(KV_KVHOST)
std::vector<std::string> KvhostRun(const std::string& folder, const std::string& scene) {
  return {KV_KVHOST, "run", "--home", KV_DEFAULT_HOME, "--prefs", folder + "/prefs", "--temp", folder + "/tmp", scene};
}
#endif

}  // namespace bench
