// EI_ resource files: opened from a file reference; a resource comes out as a copy of
// exactly its size, which the plug-in releases.
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "host/ei_exports.h"
#include "host/ei_firewall.h"
#include "host/fourcc_text.h"
#include "host/host.h"

using host::Host;

// The whole file is read when opened; the path is kept so a damaged dialog can be reported with
// the file's name, and a read failure is noted with its reason.
EI_ResourceFile EI_OpenResourceFile(EI_FileRef ref) {
  return host::Firewall("EI_OpenResourceFile", EI_ResourceFile{}, [&]() -> EI_ResourceFile {
    Host* h = Host::Current();
    host::FileRef* file = h ? h->ei().files.Get(ref) : nullptr;
    if (!file) return nullptr;
    std::string error;
    auto contents = host::ReadResourceFile(file->Path(), &error);
    if (!contents) {
      h->Note("resource file not opened: " + error);
      return nullptr;
    }
    auto open = std::make_unique<host::OpenResources>();
    open->path = file->Path();
    open->file = std::move(*contents);
    return h->ei().resourceFiles.Add<EI_ResourceFile>(std::move(open));
  });
}

void EI_CloseResourceFile(EI_ResourceFile file) {
  host::Firewall("EI_CloseResourceFile", [&] {
    if (Host* h = Host::Current()) h->ei().resourceFiles.Remove(file);
  });
}

void* EI_GetResource(EI_ResourceFile file, uint32_t type, int32_t id, int32_t* size) {
  return host::Firewall(
      "EI_GetResource", static_cast<void*>(nullptr),
      [&]() -> void* {
        // The size is zeroed first, so every path that answers null also leaves 0.
        if (size) *size = 0;
        Host* h = Host::Current();
        host::OpenResources* open = h ? h->ei().resourceFiles.Get(file) : nullptr;
        if (!open) return nullptr;
        const host::Resource* r = open->file.Find(type, id);
        if (!r) return nullptr;
        // An empty resource still gets one byte, so the plug-in receives a non-null pointer and a
        // size of 0.
        void* copy = std::malloc(r->data.empty() ? 1 : r->data.size());
        if (!copy) return nullptr;
        if (!r->data.empty()) std::memcpy(copy, r->data.data(), r->data.size());
        // The map records every copy, so a release can be checked and any copies never released
        // are freed with the host's state.
        h->ei().resources[copy] = r->data.size();
        if (size) *size = static_cast<int32_t>(r->data.size());
        return copy;
      },
      [&] {
        // A throw after the size was set leaves it at 0 again.
        if (size) *size = 0;
      });
}

// Only pointers found in the map are freed and forgotten; null is ignored silently, and any other
// pointer is noted and left alone.
void EI_ReleaseResource(void* resource) {
  host::Firewall("EI_ReleaseResource", [&] {
    Host* h = Host::Current();
    if (!h || !resource) return;
    auto& resources = h->ei().resources;
    auto it = resources.find(resource);
    if (it == resources.end()) {
      h->Note("release of a resource the host did not hand out");
      return;
    }
    std::free(resource);
    resources.erase(it);
  });
}

static_assert(std::is_same_v<decltype(&EI_OpenResourceFile), ei_fn::OpenResourceFile>);
static_assert(std::is_same_v<decltype(&EI_CloseResourceFile), ei_fn::CloseResourceFile>);
static_assert(std::is_same_v<decltype(&EI_GetResource), ei_fn::GetResource>);
static_assert(std::is_same_v<decltype(&EI_ReleaseResource), ei_fn::ReleaseResource>);
