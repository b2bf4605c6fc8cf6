/*
 * Wraps each host export in a plain function with the export's own name. Every wrapper holds a
 * function-local HostExport, binds it through BoundHostExport on its first call, and from then on
 * calls straight through. When the address is null it returns a fallback value, and the fallback
 * also clears any output text buffer or count the caller passed in. Handle arguments are never
 * checked here: a null dialog, file reference, stream or timer goes to the host as given.
 */
#include "core/host_link/host_exports.h"

#include "core/host_link/host_export_binding.h"

// Every wrapper keeps its own binding; a missing export leaves nothing behind but
// the failure its header describes.

namespace {

// Only the first byte is written, and only when the buffer has room, so a zero or negative size
// leaves the caller's memory alone.
void ClearText(char* buffer, int32_t size) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
}

// Templated so that one clear serves the int32_t size and count outputs; a null pointer is
// skipped.
template <class T>
void ClearCount(T* count) {
  if (count != nullptr) *count = 0;
}

}  // namespace

EI_Dialog EI_MakeDialog(EI_ResourceFile file, int32_t dialogID) {
  // Initialized from constants, so the record needs no run-time setup and is shared by every later
  // call of this wrapper.
  static HostExport e{"EI_MakeDialog", nullptr, false};
  // The ei_fn type must match the export's real signature, because the cast through void* checks
  // nothing.
  if (auto fn = BoundHostExport<ei_fn::MakeDialog>(e)) return fn(file, dialogID);
  return nullptr;
}

EI_Control EI_FindControlByID(EI_Dialog dialog, int32_t controlID) {
  static HostExport e{"EI_FindControlByID", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::FindControlByID>(e)) return fn(dialog, controlID);
  return nullptr;
}

void EI_SetControlVisible(EI_Control control, int32_t visible) {
  static HostExport e{"EI_SetControlVisible", nullptr, false};
  // Without the export the call is dropped: the control keeps its visibility, and only the
  // lookup's diagnostic line records it.
  if (auto fn = BoundHostExport<ei_fn::SetControlVisible>(e)) fn(control, visible);
}

void EI_SetEditTextString(EI_Control control, const char* text) {
  static HostExport e{"EI_SetEditTextString", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::SetEditTextString>(e)) fn(control, text);
}

void EI_SetDialogTitle(EI_Dialog dialog, const char* title) {
  static HostExport e{"EI_SetDialogTitle", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::SetDialogTitle>(e)) fn(dialog, title);
}

void EI_SetDialogExtraData(EI_Dialog dialog, void* data) {
  static HostExport e{"EI_SetDialogExtraData", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::SetDialogExtraData>(e)) fn(dialog, data);
}

int32_t EI_ExecuteDialog(EI_Dialog dialog) {
  static HostExport e{"EI_ExecuteDialog", nullptr, false};
  // The fallback is kEIMissing (-1), the same code every code-returning wrapper here gives back.
  if (auto fn = BoundHostExport<ei_fn::ExecuteDialog>(e)) return fn(dialog);
  return kEIMissing;
}

void EI_DestroyDialog(EI_Dialog dialog) {
  static HostExport e{"EI_DestroyDialog", nullptr, false};
  // Without the export the dialog is not destroyed; its handle stays as it was.
  if (auto fn = BoundHostExport<ei_fn::DestroyDialog>(e)) fn(dialog);
}

EI_DirectoryRef EI_GetHomeDirectory() {
  static HostExport e{"EI_GetHomeDirectory", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::GetHomeDirectory>(e)) return fn();
  return nullptr;
}

EI_DirectoryRef EI_GetPreferencesDirectory() {
  static HostExport e{"EI_GetPreferencesDirectory", nullptr, false};
  // A null folder here makes the preferences code give up before it makes any file reference.
  if (auto fn = BoundHostExport<ei_fn::GetPreferencesDirectory>(e)) return fn();
  return nullptr;
}

EI_DirectoryRef EI_GetTemporaryDirectory() {
  static HostExport e{"EI_GetTemporaryDirectory", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::GetTemporaryDirectory>(e)) return fn();
  return nullptr;
}

int32_t EI_AppendDirectoryName(EI_DirectoryRef dir, const char* name) {
  static HostExport e{"EI_AppendDirectoryName", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::AppendDirectoryName>(e)) return fn(dir, name);
  return kEIMissing;
}

int32_t EI_GetDirectoryPathName(EI_DirectoryRef dir, char* buffer, int32_t size) {
  static HostExport e{"EI_GetDirectoryPathName", nullptr, false};
  // On success, the answer and the text come from the host as given; only the fallback below
  // clears the buffer.
  if (auto fn = BoundHostExport<ei_fn::GetDirectoryPathName>(e)) return fn(dir, buffer, size);
  ClearText(buffer, size);
  return kEIMissing;
}

void EI_DestroyDirectoryRef(EI_DirectoryRef dir) {
  static HostExport e{"EI_DestroyDirectoryRef", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::DestroyDirectoryRef>(e)) fn(dir);
}

EI_FileRef EI_MakeFileRef(EI_DirectoryRef dir, const char* name, uint32_t fileType, const char* extension) {
  static HostExport e{"EI_MakeFileRef", nullptr, false};
  // The extension is passed apart from the name, so a reference can hold the two separately until
  // FixFileRef folds them together.
  if (auto fn = BoundHostExport<ei_fn::MakeFileRef>(e)) return fn(dir, name, fileType, extension);
  return nullptr;
}

void EI_DestroyFileRef(EI_FileRef ref) {
  static HostExport e{"EI_DestroyFileRef", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::DestroyFileRef>(e)) fn(ref);
}

EI_DirectoryRef EI_GetFileDirectory(EI_FileRef ref) {
  static HostExport e{"EI_GetFileDirectory", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::GetFileDirectory>(e)) return fn(ref);
  return nullptr;
}

void EI_SetFileRefType(EI_FileRef ref, uint32_t fileType) {
  static HostExport e{"EI_SetFileRefType", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::SetFileRefType>(e)) fn(ref, fileType);
}

void EI_SetFileRefExtension(EI_FileRef ref, const char* extension) {
  static HostExport e{"EI_SetFileRefExtension", nullptr, false};
  // FixFileRef calls this with an empty string once the extension is folded into the name or found
  // empty.
  if (auto fn = BoundHostExport<ei_fn::SetFileRefExtension>(e)) fn(ref, extension);
}

int32_t EI_GetFileRefExtension(EI_FileRef ref, char* buffer, int32_t size) {
  static HostExport e{"EI_GetFileRefExtension", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::GetFileRefExtension>(e)) return fn(ref, buffer, size);
  // With the buffer cleared and a nonzero code, FixFileRef returns before renaming, so the
  // reference stays unchanged.
  ClearText(buffer, size);
  return kEIMissing;
}

void EI_SetFileName(EI_FileRef ref, const char* name) {
  static HostExport e{"EI_SetFileName", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::SetFileName>(e)) fn(ref, name);
}

int32_t EI_GetFileNameSize(EI_FileRef ref) {
  static HostExport e{"EI_GetFileNameSize", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::GetFileNameSize>(e)) return fn(ref);
  // The fallback 0 carries no separate error code, so a caller cannot tell it from a reported size
  // of 0.
  return 0;
}

int32_t EI_GetFileName(EI_FileRef ref, char* buffer, int32_t size) {
  static HostExport e{"EI_GetFileName", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::GetFileName>(e)) return fn(ref, buffer, size);
  // FixFileRef also stops on this nonzero answer, after it has read the extension but before it
  // renames anything.
  ClearText(buffer, size);
  return kEIMissing;
}

int32_t EI_GetFilePathName(EI_FileRef ref, char* buffer, int32_t size) {
  static HostExport e{"EI_GetFilePathName", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::GetFilePathName>(e)) return fn(ref, buffer, size);
  // PrefsPath turns this failure into an empty path, and ReplacePrefsFile writes nothing for an
  // empty path.
  ClearText(buffer, size);
  return kEIMissing;
}

EI_FileRef EI_AskUserForNewFile(const char* prompt) {
  static HostExport e{"EI_AskUserForNewFile", nullptr, false};
  // The fallback null is a value FixFileRef ignores, so a missing chooser passes through it
  // without effect.
  if (auto fn = BoundHostExport<ei_fn::AskUserForNewFile>(e)) return fn(prompt);
  return nullptr;
}

EI_FileRef EI_AskUserForExistingFile(const char* prompt) {
  static HostExport e{"EI_AskUserForExistingFile", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::AskUserForExistingFile>(e)) return fn(prompt);
  return nullptr;
}

EI_ResourceFile EI_OpenResourceFile(EI_FileRef ref) {
  static HostExport e{"EI_OpenResourceFile", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::OpenResourceFile>(e)) return fn(ref);
  return nullptr;
}

void EI_CloseResourceFile(EI_ResourceFile file) {
  static HostExport e{"EI_CloseResourceFile", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::CloseResourceFile>(e)) fn(file);
}

void* EI_GetResource(EI_ResourceFile file, uint32_t type, int32_t id, int32_t* size) {
  static HostExport e{"EI_GetResource", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::GetResource>(e)) return fn(file, type, id, size);
  // The size output is zeroed before the null return, so the caller's length does not keep a stale
  // value.
  ClearCount(size);
  return nullptr;
}

void EI_ReleaseResource(void* resource) {
  static HostExport e{"EI_ReleaseResource", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::ReleaseResource>(e)) fn(resource);
}

EI_Stream EI_OpenFileStream(EI_FileRef ref, EI_StreamAccess access) {
  static HostExport e{"EI_OpenFileStream", nullptr, false};
  // A null stream here makes ReadPrefsFile read the file as empty.
  if (auto fn = BoundHostExport<ei_fn::OpenFileStream>(e)) return fn(ref, access);
  return nullptr;
}

void EI_CloseStream(EI_Stream stream) {
  static HostExport e{"EI_CloseStream", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::CloseStream>(e)) fn(stream);
}

int32_t EI_SetStreamPosition(EI_Stream stream, int32_t position) {
  static HostExport e{"EI_SetStreamPosition", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::SetStreamPosition>(e)) return fn(stream, position);
  return kEIMissing;
}

int32_t EI_GetStreamSize(EI_Stream stream, int32_t* size) {
  static HostExport e{"EI_GetStreamSize", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::GetStreamSize>(e)) return fn(stream, size);
  // ReadPrefsFile takes this nonzero code, like a negative size, as a size of 0.
  ClearCount(size);
  return kEIMissing;
}

int32_t EI_ReadStream(EI_Stream stream, void* buffer, int32_t* count) {
  static HostExport e{"EI_ReadStream", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::ReadStream>(e)) return fn(stream, buffer, count);
  // A zero count with a nonzero code makes ReadPrefsFile free its buffer and report no content.
  ClearCount(count);
  return kEIMissing;
}

int32_t EI_WriteStream(EI_Stream stream, const void* buffer, int32_t* count) {
  static HostExport e{"EI_WriteStream", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::WriteStream>(e)) return fn(stream, buffer, count);
  // The count reports zero bytes written, so a caller that checks only the count also sees the
  // failure.
  ClearCount(count);
  return kEIMissing;
}

EI_Timer EI_MakeTimer() {
  static HostExport e{"EI_MakeTimer", nullptr, false};
  // The later timer wrappers pass this null handle to the host unchanged if a caller does not test
  // it.
  if (auto fn = BoundHostExport<ei_fn::MakeTimer>(e)) return fn();
  return nullptr;
}

void EI_SetTimerFunction(EI_Timer timer, EI_TimerProc proc) {
  static HostExport e{"EI_SetTimerFunction", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::SetTimerFunction>(e)) fn(timer, proc);
}

void EI_SetTimerExtraData(EI_Timer timer, void* data) {
  static HostExport e{"EI_SetTimerExtraData", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::SetTimerExtraData>(e)) fn(timer, data);
}

void* EI_GetTimerExtraData(EI_Timer timer) {
  static HostExport e{"EI_GetTimerExtraData", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::GetTimerExtraData>(e)) return fn(timer);
  return nullptr;
}

void EI_StartPeriodicTimer(EI_Timer timer, int32_t milliseconds) {
  static HostExport e{"EI_StartPeriodicTimer", nullptr, false};
  // The period goes to the host unchecked; zero or negative values reach it as given.
  if (auto fn = BoundHostExport<ei_fn::StartPeriodicTimer>(e)) fn(timer, milliseconds);
}

void EI_StopTimer(EI_Timer timer) {
  static HostExport e{"EI_StopTimer", nullptr, false};
  // Without the export the timer is not stopped.
  if (auto fn = BoundHostExport<ei_fn::StopTimer>(e)) fn(timer);
}

void EI_DestroyTimer(EI_Timer timer) {
  static HostExport e{"EI_DestroyTimer", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::DestroyTimer>(e)) fn(timer);
}

EI_Cursor EI_MakeCursor(int32_t resourceID) {
  static HostExport e{"EI_MakeCursor", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::MakeCursor>(e)) return fn(resourceID);
  return nullptr;
}

void EI_SetCursor(EI_Cursor cursor) {
  static HostExport e{"EI_SetCursor", nullptr, false};
  if (auto fn = BoundHostExport<ei_fn::SetCursor>(e)) fn(cursor);
}

void EI_DestroyCursor(EI_Cursor cursor) {
  static HostExport e{"EI_DestroyCursor", nullptr, false};
  // As with the other destroy wrappers, the call is dropped when its export is missing, and the
  // cursor is not destroyed.
  if (auto fn = BoundHostExport<ei_fn::DestroyCursor>(e)) fn(cursor);
}
