#include "host/memory_reserve.h"

#include <unistd.h>

#include <cstdlib>

namespace host {

namespace {

void* g_room = nullptr;
size_t g_roomSize = 0;
bool g_reserved = false;
bool g_ranOut = false;

void GiveUpRoom() {
  g_ranOut = true;
  std::free(g_room);
  g_room = nullptr;
  throw std::bad_alloc();
}

std::FILE* g_err = nullptr;

void EndNow() {
  std::fputs("kvhost: out of memory\n", g_err);
  std::fflush(g_err);
  _exit(1);
}

}  // namespace

MemoryReserve::MemoryReserve(size_t bytes) {
  // The room is made once and kept from one command to the next of the same process
  // (the tests run kvhost's commands by the thousand); only memory that ran out takes it.
  // malloc, not a no-throw new: that one throws inside the library and catches its own
  // exception, and with the memory gone there is none left to throw with (the program
  // ends by abort). A null here is only a reserve that cannot be had.
  if (g_room == nullptr || g_roomSize != bytes) {
    std::free(g_room);
    g_room = std::malloc(bytes);
    g_roomSize = bytes;
  }
  g_ranOut = g_room == nullptr;
  g_reserved = true;
  previous_ = std::set_new_handler(GiveUpRoom);
}

MemoryReserve::~MemoryReserve() {
  std::set_new_handler(previous_);
  g_reserved = false;
  g_ranOut = false;
}

bool MemoryReserve::held() const { return g_room != nullptr; }

bool MemoryRanOut() { return g_reserved && g_ranOut; }

void NoteMemoryRanOut() { g_ranOut = true; }

EndWhenMemoryRunsOut::EndWhenMemoryRunsOut(std::FILE* err) {
  g_err = err;
  previous_ = std::set_new_handler(EndNow);
}

EndWhenMemoryRunsOut::~EndWhenMemoryRunsOut() { std::set_new_handler(previous_); }

}  // namespace host
