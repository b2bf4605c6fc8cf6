// EI_ file references (a folder, a name and an extension held apart, and a file type)
// and the file choosers, which answer headless from the host's queue.
#include <cstring>
#include <filesystem>
#include <string_view>
#include <type_traits>

#include "host/ei_exports.h"
#include "host/ei_firewall.h"
#include "host/fourcc_text.h"
#include "host/host.h"

using host::Host;

namespace {

// Null when no host is current or the handle is unknown.
host::FileRef* FindRef(EI_FileRef ref) {
  Host* h = Host::Current();
  return h ? h->ei().files.Get(ref) : nullptr;
}

// A name stays inside its folder: no separator, not "." or "..".
bool IsFileName(std::string_view name) {
  // An empty name passes this check.
  return name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// Only a separator is refused, so an empty extension or one containing a dot such as "tar.gz" is
// accepted.
bool IsExtension(std::string_view extension) { return extension.find('/') == std::string_view::npos; }

// Both choosers take their answer from the host's queue and note the prompt with the answer or
// "cancelled"; the new reference has type 0 and no extension.
EI_FileRef Choose(bool newFile, const char* prompt) {
  Host* h = Host::Current();
  if (!h) return nullptr;
  const char* kind = newFile ? "new file" : "existing file";
  auto ref = std::make_unique<host::FileRef>();
  auto answer = h->TakeChooserAnswer(newFile, prompt ? prompt : "");
  h->Note(std::string(kind) + " \"" + (prompt ? prompt : "") + "\": " + (answer ? *answer : "cancelled"));
  if (answer) {
    // The answer is made absolute, then split: "a/b.txt", answered while running in "/home/u",
    // gives the folder "/home/u/a/" and the name "b.txt".
    const std::filesystem::path path = std::filesystem::absolute(*answer);
    ref->folder = path.parent_path().string();
    // Path() joins folder and name directly, so the folder must end with '/'.
    if (ref->folder.empty() || ref->folder.back() != '/') ref->folder += '/';
    ref->name = path.filename().string();
  } else {
    // A cancelled choice still gives a reference, one with an empty name in the temporary folder.
    ref->folder = h->TemporaryFolder();
    // Without a folder a name set later would name a file wherever kvhost happens to run.
    if (ref->folder.empty()) return nullptr;
  }
  return h->ei().files.Add<EI_FileRef>(std::move(ref));
}

}  // namespace

// The folder's path is copied, so appending to that folder later leaves this reference unchanged;
// a null extension becomes an empty one, and an unknown folder or a refused name gives null.
EI_FileRef EI_MakeFileRef(EI_DirectoryRef dir, const char* name, uint32_t fileType, const char* extension) {
  return host::Firewall("EI_MakeFileRef", EI_FileRef{}, [&]() -> EI_FileRef {
    Host* h = Host::Current();
    host::DirectoryRef* folder = h ? h->ei().directories.Get(dir) : nullptr;
    if (!folder || !name || !IsFileName(name) || (extension && !IsExtension(extension))) return nullptr;
    auto ref = std::make_unique<host::FileRef>();
    ref->folder = folder->path;
    ref->name = name;
    ref->type = fileType;
    ref->extension = extension ? extension : "";
    return h->ei().files.Add<EI_FileRef>(std::move(ref));
  });
}

void EI_DestroyFileRef(EI_FileRef ref) {
  host::Firewall("EI_DestroyFileRef", [&] {
    if (Host* h = Host::Current()) h->ei().files.Remove(ref);
  });
}

// Each call makes a new folder handle holding a copy of the reference's folder, which the caller
// destroys.
EI_DirectoryRef EI_GetFileDirectory(EI_FileRef ref) {
  return host::Firewall("EI_GetFileDirectory", EI_DirectoryRef{}, [&]() -> EI_DirectoryRef {
    host::FileRef* file = FindRef(ref);
    if (!file) return nullptr;
    auto dir = std::make_unique<host::DirectoryRef>();
    dir->path = file->folder;
    return Host::Current()->ei().directories.Add<EI_DirectoryRef>(std::move(dir));
  });
}

void EI_SetFileRefType(EI_FileRef ref, uint32_t fileType) {
  host::Firewall("EI_SetFileRefType", [&] {
    if (host::FileRef* file = FindRef(ref)) file->type = fileType;
  });
}

void EI_SetFileRefExtension(EI_FileRef ref, const char* extension) {
  host::Firewall("EI_SetFileRefExtension", [&] {
    host::FileRef* file = FindRef(ref);
    // A refused extension leaves the old one; a null extension clears it.
    if (file && (!extension || IsExtension(extension))) file->extension = extension ? extension : "";
  });
}

// Answers 0 when the text was copied, non-zero for an unknown reference or a buffer too small, and
// then the buffer holds an empty text.
int32_t EI_GetFileRefExtension(EI_FileRef ref, char* buffer, int32_t size) {
  return host::TextFirewall("EI_GetFileRefExtension", buffer, size, [&]() -> int32_t {
    host::FileRef* file = FindRef(ref);
    if (!file) return host::NoText(buffer, size);
    return host::CopyText(file->extension, buffer, size);
  });
}

void EI_SetFileName(EI_FileRef ref, const char* name) {
  host::Firewall("EI_SetFileName", [&] {
    host::FileRef* file = FindRef(ref);
    if (file && name && IsFileName(name)) file->name = name;
  });
}

int32_t EI_GetFileNameSize(EI_FileRef ref) {
  return host::Firewall("EI_GetFileNameSize", int32_t(0), [&]() -> int32_t {
    host::FileRef* file = FindRef(ref);
    // The length without the NUL, so EI_GetFileName needs a buffer one byte larger; an unknown
    // reference gives 0.
    return file ? static_cast<int32_t>(file->name.size()) : 0;
  });
}

int32_t EI_GetFileName(EI_FileRef ref, char* buffer, int32_t size) {
  return host::TextFirewall("EI_GetFileName", buffer, size, [&]() -> int32_t {
    host::FileRef* file = FindRef(ref);
    if (!file) return host::NoText(buffer, size);
    return host::CopyText(file->name, buffer, size);
  });
}

int32_t EI_GetFilePathName(EI_FileRef ref, char* buffer, int32_t size) {
  return host::TextFirewall("EI_GetFilePathName", buffer, size, [&]() -> int32_t {
    host::FileRef* file = FindRef(ref);
    if (!file) return host::NoText(buffer, size);
    // For example, folder "/tmp/", name "take" and extension "aif" give "/tmp/take.aif".
    return host::CopyText(file->Path(), buffer, size);
  });
}

// The new and existing choosers differ only in the kind of answer requested from the queue and in
// the note's wording.
EI_FileRef EI_AskUserForNewFile(const char* prompt) { return Choose(true, prompt); }

EI_FileRef EI_AskUserForExistingFile(const char* prompt) { return Choose(false, prompt); }

static_assert(std::is_same_v<decltype(&EI_MakeFileRef), ei_fn::MakeFileRef>);
static_assert(std::is_same_v<decltype(&EI_DestroyFileRef), ei_fn::DestroyFileRef>);
static_assert(std::is_same_v<decltype(&EI_GetFileDirectory), ei_fn::GetFileDirectory>);
static_assert(std::is_same_v<decltype(&EI_SetFileRefType), ei_fn::SetFileRefType>);
static_assert(std::is_same_v<decltype(&EI_SetFileRefExtension), ei_fn::SetFileRefExtension>);
static_assert(std::is_same_v<decltype(&EI_GetFileRefExtension), ei_fn::GetFileRefExtension>);
static_assert(std::is_same_v<decltype(&EI_SetFileName), ei_fn::SetFileName>);
static_assert(std::is_same_v<decltype(&EI_GetFileNameSize), ei_fn::GetFileNameSize>);
static_assert(std::is_same_v<decltype(&EI_GetFileName), ei_fn::GetFileName>);
static_assert(std::is_same_v<decltype(&EI_GetFilePathName), ei_fn::GetFilePathName>);
static_assert(std::is_same_v<decltype(&EI_AskUserForNewFile), ei_fn::AskUserForNewFile>);
static_assert(std::is_same_v<decltype(&EI_AskUserForExistingFile), ei_fn::AskUserForExistingFile>);
