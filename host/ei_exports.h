// The functions the host executable exports for the plug-in, with C linkage and the
// names the plug-in binds. Each family lives in its own ei_*.cpp; every definition is
// checked against its type in core/ei_api.h.
#pragma once

#include <cstdint>
#include <string>

#include "records/ei_api.h"

#define KV_HOST_EXPORT extern "C" __attribute__((visibility("default")))

// dialogs
KV_HOST_EXPORT EI_Dialog EI_MakeDialog(EI_ResourceFile file, int32_t dialogID);
KV_HOST_EXPORT EI_Control EI_FindControlByID(EI_Dialog dialog, int32_t controlID);
KV_HOST_EXPORT void EI_SetControlVisible(EI_Control control, int32_t visible);
KV_HOST_EXPORT void EI_SetEditTextString(EI_Control control, const char* text);
KV_HOST_EXPORT void EI_SetDialogTitle(EI_Dialog dialog, const char* title);
KV_HOST_EXPORT void EI_SetDialogExtraData(EI_Dialog dialog, void* data);
KV_HOST_EXPORT int32_t EI_ExecuteDialog(EI_Dialog dialog);
KV_HOST_EXPORT void EI_DestroyDialog(EI_Dialog dialog);
// folders
KV_HOST_EXPORT EI_DirectoryRef EI_GetHomeDirectory();
KV_HOST_EXPORT EI_DirectoryRef EI_GetPreferencesDirectory();
KV_HOST_EXPORT EI_DirectoryRef EI_GetTemporaryDirectory();
KV_HOST_EXPORT int32_t EI_AppendDirectoryName(EI_DirectoryRef dir, const char* name);
KV_HOST_EXPORT int32_t EI_GetDirectoryPathName(EI_DirectoryRef dir, char* buffer, int32_t size);
KV_HOST_EXPORT void EI_DestroyDirectoryRef(EI_DirectoryRef dir);
// file references
KV_HOST_EXPORT EI_FileRef EI_MakeFileRef(EI_DirectoryRef dir, const char* name, uint32_t fileType,
                                         const char* extension);
KV_HOST_EXPORT void EI_DestroyFileRef(EI_FileRef ref);
KV_HOST_EXPORT EI_DirectoryRef EI_GetFileDirectory(EI_FileRef ref);
KV_HOST_EXPORT void EI_SetFileRefType(EI_FileRef ref, uint32_t fileType);
KV_HOST_EXPORT void EI_SetFileRefExtension(EI_FileRef ref, const char* extension);
KV_HOST_EXPORT int32_t EI_GetFileRefExtension(EI_FileRef ref, char* buffer, int32_t size);
KV_HOST_EXPORT void EI_SetFileName(EI_FileRef ref, const char* name);
KV_HOST_EXPORT int32_t EI_GetFileNameSize(EI_FileRef ref);
KV_HOST_EXPORT int32_t EI_GetFileName(EI_FileRef ref, char* buffer, int32_t size);
KV_HOST_EXPORT int32_t EI_GetFilePathName(EI_FileRef ref, char* buffer, int32_t size);
// choosers
KV_HOST_EXPORT EI_FileRef EI_AskUserForNewFile(const char* prompt);
KV_HOST_EXPORT EI_FileRef EI_AskUserForExistingFile(const char* prompt);
// resource files
KV_HOST_EXPORT EI_ResourceFile EI_OpenResourceFile(EI_FileRef ref);
KV_HOST_EXPORT void EI_CloseResourceFile(EI_ResourceFile file);
KV_HOST_EXPORT void* EI_GetResource(EI_ResourceFile file, uint32_t type, int32_t id, int32_t* size);
KV_HOST_EXPORT void EI_ReleaseResource(void* resource);
// streams
KV_HOST_EXPORT EI_Stream EI_OpenFileStream(EI_FileRef ref, EI_StreamAccess access);
KV_HOST_EXPORT void EI_CloseStream(EI_Stream stream);
KV_HOST_EXPORT int32_t EI_SetStreamPosition(EI_Stream stream, int32_t position);
KV_HOST_EXPORT int32_t EI_GetStreamSize(EI_Stream stream, int32_t* size);
KV_HOST_EXPORT int32_t EI_ReadStream(EI_Stream stream, void* buffer, int32_t* count);
KV_HOST_EXPORT int32_t EI_WriteStream(EI_Stream stream, const void* buffer, int32_t* count);
// timers
KV_HOST_EXPORT EI_Timer EI_MakeTimer();
KV_HOST_EXPORT void EI_SetTimerFunction(EI_Timer timer, EI_TimerProc proc);
KV_HOST_EXPORT void EI_SetTimerExtraData(EI_Timer timer, void* data);
KV_HOST_EXPORT void* EI_GetTimerExtraData(EI_Timer timer);
KV_HOST_EXPORT void EI_StartPeriodicTimer(EI_Timer timer, int32_t milliseconds);
KV_HOST_EXPORT void EI_StopTimer(EI_Timer timer);
KV_HOST_EXPORT void EI_DestroyTimer(EI_Timer timer);
// cursors
KV_HOST_EXPORT EI_Cursor EI_MakeCursor(int32_t resourceID);
KV_HOST_EXPORT void EI_SetCursor(EI_Cursor cursor);
KV_HOST_EXPORT void EI_DestroyCursor(EI_Cursor cursor);

namespace host {
// Copies a text into a caller's buffer of `size` bytes with its NUL. When it does not
// fit, the buffer gets an empty text and the answer is non-zero.
int32_t CopyText(const std::string& text, char* buffer, int32_t size);
// An empty text in the buffer (when it has room for the NUL), and a non-zero answer.
int32_t NoText(char* buffer, int32_t size);
}  // namespace host
