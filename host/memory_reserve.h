// Room kept for the way out when memory runs out. The first allocation that cannot be
// met frees the room and fails all the same, so what runs while the failure unwinds
// (freeing what was built, the message) finds memory where it needs a little.
#pragma once

#include <cstddef>
#include <cstdio>
#include <new>

namespace host {

// Holds `bytes` from construction (the room stays for the process's next reserve);
// puts the previous handler back when it ends.
// While one lives, memory that ran out anywhere in the process (the plug-in and its
// editor share the handler) is remembered, so that a failure a module answered with a
// code still ends the program's command as running out of memory does.
class MemoryReserve {
 public:
  explicit MemoryReserve(size_t bytes);
  MemoryReserve(const MemoryReserve&) = delete;
  MemoryReserve& operator=(const MemoryReserve&) = delete;
  ~MemoryReserve();
  // False when the room could not be had: memory ran out before anything began, and an
  // exception thrown now may find no memory to be made in (the program then aborts).
  bool held() const;

 private:
  std::new_handler previous_;
};

// True when memory ran out since the living reserve was made (never without one).
bool MemoryRanOut();
// For an allocation that failed without the handler (a plain malloc of the host's).
void NoteMemoryRanOut();

// While it lives, memory that runs out ends the program at once with "kvhost: out of
// memory" on `err` and status 1: for code no failure may unwind through, such as the
// constructors of the libraries a plug-in brings, which run inside the system's loader.
class EndWhenMemoryRunsOut {
 public:
  explicit EndWhenMemoryRunsOut(std::FILE* err);
  EndWhenMemoryRunsOut(const EndWhenMemoryRunsOut&) = delete;
  EndWhenMemoryRunsOut& operator=(const EndWhenMemoryRunsOut&) = delete;
  ~EndWhenMemoryRunsOut();

 private:
  std::new_handler previous_;
};

}  // namespace host
