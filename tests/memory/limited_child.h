// A program run in a child process under a real address-space limit, as `ulimit -v`
// sets one. The sanitizers reserve their address space before any allocation, so a
// limit reaches the allocations only of a build without them: `make test` builds one
// (the release build) and names it to the test run.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace limited_child {

struct Launch {
  std::vector<std::string> argv;         // the program's path first
  std::string folder;                    // its working folder
  std::vector<std::string> environment;  // "NAME=value" given in place of the test's own
  size_t limit = 0;                      // bytes of address space; 0: no limit
  int seconds = 600;                     // after which the child is ended; 0: never
};

struct Ending {
  bool timedOut = false;
  bool signalled = false;
  int status = -1;  // the exit status, or the signal's number
  std::string err;  // what it wrote on standard error
};

Ending Run(const Launch& launch);

// The build without the sanitizers the test run names (KV_TEST_UNSANITIZED), after
// checking that it holds kvhost, the plug-in and the home folder; empty when there is
// none, with the reason in `why`.
std::string UnsanitizedBuild(std::string* why);

// The smallest limit, to `step` bytes, under which `launch` ends with status 0 (the
// program itself, the libraries it maps and its smallest work); 0 when `most` is too
// little.
size_t SmallestLimitThatRuns(Launch launch, size_t most, size_t step);

}  // namespace limited_child
