/*
 * Folds a file reference's separate extension back into its name, using the host exports to read
 * and rewrite the reference.
 */
#include "core/host_link/file_refs.h"

#include <string>

#include "core/host_link/host_exports.h"
#include "records/kv_types.h"

void FixFileRef(EI_FileRef* ref) {
  if (ref == nullptr || *ref == nullptr) return;
  char extension[1000];
  // Any nonzero answer, including kEIMissing from an absent export, returns before anything about
  // the reference is changed.
  if (EI_GetFileRefExtension(*ref, extension, sizeof extension) != 0) return;
  extension[sizeof extension - 1] = '\0';
  if (extension[0] != '\0') {
    char name[1000];
    if (EI_GetFileName(*ref, name, sizeof name) != 0) return;
    name[sizeof name - 1] = '\0';
    const std::string folded = std::string(name) + "." + extension;
    EI_SetFileName(*ref, folded.c_str());
  }
  EI_SetFileRefExtension(*ref, "");
  EI_SetFileRefType(*ref, fourcc("TEXT"));
}
