// Programs that run in a process group of their own, with their output going to a
// file, so that a time-out can stop the program together with everything it
// started. Argument vectors only, never a shell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Starts args[0] (looked up on PATH when it has no slash) with args[1...] as the
// leader of a new process group. Standard input is /dev/null; standard output and
// standard error go to outputPath (emptied first), or are inherited when it is empty.
// Returns the process id, or -1 when the program could not be started (errno tells why).
int32_t SpawnProgramGroup(const std::vector<std::string>& args, const std::string& outputPath);

// The same, but the program stays in the caller's process group, so that whoever
// stops the caller's group stops it too.
int32_t SpawnProgramInGroup(const std::vector<std::string>& args, const std::string& outputPath);

// Why the two functions above could not start `program`, as a sentence: what the
// system lacks when that is the cause (the device /dev/null, which every such
// program reads), else the error `error` (an errno value) with the program's name.
std::string WhyNotStarted(const std::string& program, int error);

// Waits for a program that SpawnProgramGroup started, at most timeoutMs milliseconds
// (negative: no limit). At the time-out the whole group is killed and reaped.
// Returns the exit code, kProgramFailed or kProgramTimedOut (platform/spawn.h).
int32_t WaitProgramGroup(int32_t pid, int32_t timeoutMs);

}  // namespace platform
