// EI_ folders: the host's home, preferences and temporary folders, and subfolders.
#include <cstring>
#include <string_view>
#include <type_traits>

#include "host/ei_exports.h"
#include "host/ei_firewall.h"
#include "host/host.h"

using host::Host;

namespace {

// An empty folder path gives null instead of a reference to "", and so does a missing host; each
// call makes a new handle.
EI_DirectoryRef MakeRef(Host* h, const std::string& path) {
  if (!h || path.empty()) return nullptr;
  auto ref = std::make_unique<host::DirectoryRef>();
  ref->path = path;
  return h->ei().directories.Add<EI_DirectoryRef>(std::move(ref));
}

// One folder name: no separator, and nothing that leaves the folder.
bool IsPlainName(std::string_view name) {
  // Unlike the file-name check, this one also refuses an empty name, which would otherwise add a
  // bare '/'.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

}  // namespace

EI_DirectoryRef EI_GetHomeDirectory() {
  return host::Firewall("EI_GetHomeDirectory", EI_DirectoryRef{}, [&]() -> EI_DirectoryRef {
    Host* h = Host::Current();
    return h ? MakeRef(h, h->HomeFolder()) : nullptr;
  });
}

// The host's preferences folder; null when it has none.
EI_DirectoryRef EI_GetPreferencesDirectory() {
  return host::Firewall("EI_GetPreferencesDirectory", EI_DirectoryRef{}, [&]() -> EI_DirectoryRef {
    Host* h = Host::Current();
    return h ? MakeRef(h, h->PreferencesFolder()) : nullptr;
  });
}

EI_DirectoryRef EI_GetTemporaryDirectory() {
  return host::Firewall("EI_GetTemporaryDirectory", EI_DirectoryRef{}, [&]() -> EI_DirectoryRef {
    Host* h = Host::Current();
    return h ? MakeRef(h, h->TemporaryFolder()) : nullptr;
  });
}

// Changes the reference in place and answers 0, or 1 for an unknown handle or a refused name;
// "/home/u/" with "Presets" becomes "/home/u/Presets/". The folder is not created.
int32_t EI_AppendDirectoryName(EI_DirectoryRef dir, const char* name) {
  return host::Firewall("EI_AppendDirectoryName", int32_t(1), [&]() -> int32_t {
    Host* h = Host::Current();
    host::DirectoryRef* ref = h ? h->ei().directories.Get(dir) : nullptr;
    if (!ref || !name || !IsPlainName(name)) return 1;
    // The trailing '/' keeps the invariant that a folder path ends with one, so later appends and
    // file paths join correctly.
    ref->path += std::string(name) + "/";
    return 0;
  });
}

int32_t EI_GetDirectoryPathName(EI_DirectoryRef dir, char* buffer, int32_t size) {
  // The same rules as the other text getters: 0 when copied, otherwise non-zero with an empty
  // buffer when it has room.
  return host::TextFirewall("EI_GetDirectoryPathName", buffer, size, [&]() -> int32_t {
    Host* h = Host::Current();
    host::DirectoryRef* ref = h ? h->ei().directories.Get(dir) : nullptr;
    if (!ref) return host::NoText(buffer, size);
    return host::CopyText(ref->path, buffer, size);
  });
}

void EI_DestroyDirectoryRef(EI_DirectoryRef dir) {
  host::Firewall("EI_DestroyDirectoryRef", [&] {
    // File references made from this folder copied its path, so they stay usable after it is
    // destroyed.
    if (Host* h = Host::Current()) h->ei().directories.Remove(dir);
  });
}

static_assert(std::is_same_v<decltype(&EI_GetHomeDirectory), ei_fn::GetHomeDirectory>);
static_assert(std::is_same_v<decltype(&EI_GetPreferencesDirectory), ei_fn::GetPreferencesDirectory>);
static_assert(std::is_same_v<decltype(&EI_GetTemporaryDirectory), ei_fn::GetTemporaryDirectory>);
static_assert(std::is_same_v<decltype(&EI_AppendDirectoryName), ei_fn::AppendDirectoryName>);
static_assert(std::is_same_v<decltype(&EI_GetDirectoryPathName), ei_fn::GetDirectoryPathName>);
static_assert(std::is_same_v<decltype(&EI_DestroyDirectoryRef), ei_fn::DestroyDirectoryRef>);
