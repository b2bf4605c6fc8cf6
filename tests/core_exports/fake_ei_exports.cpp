/*
 * Implements the host's EI_ functions over one in-memory State, in which files map full paths to
 * their contents. Folders, file references and streams are heap objects whose addresses serve as
 * the opaque handles, and Find looks them up again. A handle is found only between its make or
 * open call and the destroy or close call that erases it; any other handle makes the function
 * return nullptr or -1. Timers are records keyed by handle, and tests run their callbacks with
 * Fire. Reset empties the tables and turns the failure switches off between tests.
 */
#include "tests/core_exports/fake_ei_exports.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#define KV_EXPORT extern "C" __attribute__((visibility("default")))

namespace fake_ei {
namespace {

struct Dir {
  std::string path;
};
struct File {
  std::string path;
};
struct Stream {
  std::string path;
  // Byte offset from the start of the file, set by EI_SetStreamPosition and moved forward by each
  // read and write.
  int32_t position = 0;
};

struct State {
  std::map<std::string, std::string> files;
  std::map<EI_Timer, Timer> timers;
  std::map<void*, std::unique_ptr<Dir>> dirs;
  std::map<void*, std::unique_ptr<File>> refs;
  std::map<void*, std::unique_ptr<Stream>> streams;
  // Owns one byte per made timer, so each timer gets a distinct address to use as its handle.
  std::vector<std::unique_ptr<char>> timerHandles;
};

// A function-local static, so the state is built on first use whatever the order of static
// initialisation.
State& S() {
  static State state;
  return state;
}

// Returns nullptr for a handle not in the table, such as one already destroyed.
template <class T>
T* Find(std::map<void*, std::unique_ptr<T>>& table, void* handle) {
  auto it = table.find(handle);
  return it == table.end() ? nullptr : it->second.get();
}

}  // namespace

std::map<std::string, std::string>& Files() { return S().files; }
std::map<EI_Timer, Timer>& Timers() { return S().timers; }
// Counts the folders, file references and streams still held, so a test can check that the code
// under test released each one.
int LiveHandles() { return int(S().dirs.size() + S().refs.size() + S().streams.size()); }

bool& FailReads() {
  static bool fail = false;
  return fail;
}

bool& FailReplaces() {
  static bool fail = false;
  return fail;
}

void Fire(EI_Timer timer) {
  auto it = S().timers.find(timer);
  // Unknown or destroyed timers and timers without a callback are skipped. Running is not checked,
  // so a stopped timer can still be fired by hand.
  if (it == S().timers.end() || it->second.destroyed || it->second.proc == nullptr) return;
  it->second.proc(timer);
}

void Reset() {
  S().files.clear();
  S().timers.clear();
  S().dirs.clear();
  S().refs.clear();
  S().streams.clear();
  FailReads() = false;
  FailReplaces() = false;
}

}  // namespace fake_ei

using namespace fake_ei;

KV_EXPORT EI_DirectoryRef EI_GetPreferencesDirectory() {
  // The folder path ends in '/', so a file name is appended to it directly.
  auto dir = std::make_unique<Dir>(Dir{kPreferencesFolder});
  void* handle = dir.get();
  S().dirs[handle] = std::move(dir);
  return static_cast<EI_DirectoryRef>(handle);
}

KV_EXPORT void EI_DestroyDirectoryRef(EI_DirectoryRef dir) { S().dirs.erase(dir); }

KV_EXPORT EI_FileRef EI_MakeFileRef(EI_DirectoryRef dir, const char* name, uint32_t, const char* extension) {
  Dir* d = Find(S().dirs, dir);
  if (d == nullptr || name == nullptr) return nullptr;
  std::string path = d->path + name;
  // A null or empty extension adds no dot, so "a" with "" gives "/prefs/a".
  if (extension != nullptr && *extension != 0) path += std::string(".") + extension;
  auto ref = std::make_unique<File>(File{path});
  void* handle = ref.get();
  S().refs[handle] = std::move(ref);
  return static_cast<EI_FileRef>(handle);
}

KV_EXPORT void EI_DestroyFileRef(EI_FileRef ref) { S().refs.erase(ref); }

KV_EXPORT int32_t EI_GetFilePathName(EI_FileRef ref, char* buffer, int32_t size) {
  File* f = Find(S().refs, ref);
  // The buffer must hold the path plus its terminator: a 7-character path needs a size of 8 or
  // more, or the call returns -1.
  if (f == nullptr || buffer == nullptr || size <= int32_t(f->path.size())) return -1;
  std::memcpy(buffer, f->path.c_str(), f->path.size() + 1);
  return 0;
}

// The platform layer's whole-file write (platform/host_hooks.h).
KV_EXPORT int32_t KVHostReplaceFile(const char* path, const void* data, uint32_t size) {
  if (fake_ei::FailReplaces()) return -1;
  // Replaces the whole content at once and creates the file if it is absent. The given number of
  // bytes is copied, zero bytes included.
  S().files[path] = std::string(static_cast<const char*>(data), size);
  return 0;
}

KV_EXPORT EI_Stream EI_OpenFileStream(EI_FileRef ref, EI_StreamAccess access) {
  File* f = Find(S().refs, ref);
  if (f == nullptr) return nullptr;
  const bool exists = S().files.count(f->path) != 0;
  // Read access fails on a missing file. Write access empties the file or creates it, and
  // read-write creates an empty file only when it is missing and otherwise keeps its content.
  if (access == kEIStreamRead && !exists) return nullptr;
  if (access == kEIStreamWrite) S().files[f->path].clear();
  if (access == kEIStreamReadWrite && !exists) S().files[f->path];
  auto stream = std::make_unique<Stream>(Stream{f->path, 0});
  void* handle = stream.get();
  S().streams[handle] = std::move(stream);
  return static_cast<EI_Stream>(handle);
}

KV_EXPORT void EI_CloseStream(EI_Stream stream) { S().streams.erase(stream); }

KV_EXPORT int32_t EI_SetStreamPosition(EI_Stream stream, int32_t position) {
  Stream* s = Find(S().streams, stream);
  // Positions past the end are accepted. A later read then finds nothing, and a later write pads
  // the gap with zero bytes.
  if (s == nullptr || position < 0) return -1;
  s->position = position;
  return 0;
}

KV_EXPORT int32_t EI_GetStreamSize(EI_Stream stream, int32_t* size) {
  Stream* s = Find(S().streams, stream);
  if (s == nullptr) return -1;
  *size = int32_t(S().files[s->path].size());
  return 0;
}

KV_EXPORT int32_t EI_ReadStream(EI_Stream stream, void* buffer, int32_t* count) {
  Stream* s = Find(S().streams, stream);
  if (s == nullptr || fake_ei::FailReads()) {
    *count = 0;
    return -1;
  }
  const std::string& content = S().files[s->path];
  // Counts the bytes left after the position and never goes below zero: reading a 10-byte file at
  // position 4 with a count of 100 gives 6.
  const int32_t available = std::max<int32_t>(0, int32_t(content.size()) - s->position);
  const int32_t n = std::min(*count, available);
  if (n > 0) std::memcpy(buffer, content.data() + s->position, size_t(n));
  s->position += n;
  *count = n;
  // Returns -1 when nothing was read, so reaching the end of the file counts as a failure.
  return n > 0 ? 0 : -1;
}

KV_EXPORT int32_t EI_WriteStream(EI_Stream stream, const void* buffer, int32_t* count) {
  Stream* s = Find(S().streams, stream);
  if (s == nullptr) return -1;
  std::string& content = S().files[s->path];
  // Grows the content to fit. Writing 5 bytes at position 8 of a 6-byte file makes it 13 bytes
  // long, with zeros at bytes 6 and 7.
  if (content.size() < size_t(s->position) + size_t(*count)) content.resize(size_t(s->position) + size_t(*count));
  std::memcpy(content.data() + s->position, buffer, size_t(*count));
  s->position += *count;
  return 0;
}

KV_EXPORT EI_Timer EI_MakeTimer() {
  S().timerHandles.push_back(std::make_unique<char>());
  // The byte's address becomes the handle, and the new record starts with a period of -1 and not
  // running.
  auto timer = reinterpret_cast<EI_Timer>(S().timerHandles.back().get());
  S().timers[timer] = Timer{};
  return timer;
}

// These setters use operator[], so an unknown handle gets a new record instead of failing.
KV_EXPORT void EI_SetTimerFunction(EI_Timer timer, EI_TimerProc proc) { S().timers[timer].proc = proc; }
KV_EXPORT void EI_SetTimerExtraData(EI_Timer timer, void* data) { S().timers[timer].extra = data; }
KV_EXPORT void* EI_GetTimerExtraData(EI_Timer timer) { return S().timers[timer].extra; }
KV_EXPORT void EI_StartPeriodicTimer(EI_Timer timer, int32_t milliseconds) {
  S().timers[timer].period = milliseconds;
  S().timers[timer].running = true;
}
KV_EXPORT void EI_StopTimer(EI_Timer timer) { S().timers[timer].running = false; }
KV_EXPORT void EI_DestroyTimer(EI_Timer timer) {
  // The record stays listed with destroyed set, so tests can still inspect it after the call.
  S().timers[timer].running = false;
  S().timers[timer].destroyed = true;
}
