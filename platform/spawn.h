// Starting other programs: always with an argument vector, never through a shell,
// so no name or path can change what runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// WaitProgram's answers besides a program's own exit code (0 to 255).
constexpr int32_t kProgramFailed = -1;    // ended by a signal, or not ours to wait for
constexpr int32_t kProgramTimedOut = -2;  // still running at the time-out; it has been killed

// The absolute path of the program a build starts: a name with a slash must itself be
// absolute; a bare name is looked up only in PATH's absolute folders (an empty or
// relative entry such as "." would let the folder one happens to be in choose the
// program). Empty, with why, when there is no such executable file.
std::string ResolveProgramPath(const std::string& name, std::string* why);

// Starts args[0] with the arguments args[1...]; a program name without a slash is
// looked up on PATH. Returns the process id, or -1 when it could not be started.
int32_t SpawnProgram(const std::vector<std::string>& args);

// Waits for a program that SpawnProgram started, at most timeoutMs milliseconds
// (negative: no limit). Returns its exit code, kProgramFailed or kProgramTimedOut.
int32_t WaitProgram(int32_t pid, int32_t timeoutMs);

// Starts a program that goes on by itself (a browser, an editor): nothing waits for
// it, and it is reaped when it ends. False when it could not be started.
bool LaunchProgram(const std::vector<std::string>& args);

// LaunchProgram, handed to the host first when it captures launches (a test host
// records them instead of starting anything).
bool LaunchUserProgram(const std::vector<std::string>& args);

// Opens a document or a link (a manual page, a "mailto:" link) in the program the
// desktop associates with it: "xdg-open" with the text as its one argument.
bool OpenDocument(const std::string& pathOrLink);

}  // namespace platform
