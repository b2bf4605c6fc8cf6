#include "core/host_link/resource_file.h"

#include <cstring>
#include <string>

#include "core/host_link/host_exports.h"
#include "records/kv_types.h"

EI_ResourceFile OpenResourceFile(const char* fileName) {
  if (fileName == nullptr || *fileName == '\0') return nullptr;
  // The reference holds the extension apart from the name, so a name given with its
  // ".rsc" passes without it.
  std::string name = fileName;
  constexpr const char* kSuffix = ".rsc";
  const size_t suffix = std::strlen(kSuffix);
  if (name.size() > suffix && name.compare(name.size() - suffix, suffix, kSuffix) == 0)
    name.resize(name.size() - suffix);

  EI_DirectoryRef home = EI_GetHomeDirectory();
  if (home == nullptr) return nullptr;
  EI_FileRef ref = EI_MakeFileRef(home, name.c_str(), fourcc("rsrc"), "rsc");
  EI_ResourceFile file = ref != nullptr ? EI_OpenResourceFile(ref) : nullptr;
  if (ref != nullptr) EI_DestroyFileRef(ref);
  EI_DestroyDirectoryRef(home);
  return file;
}
