// The host's exported functions, called by their own names. Each binds its export
// on first use (host_export_binding.h). When the host lacks an export, the call does
// nothing and fails: pointers and handles come back null, codes as kEIMissing,
// sizes and counts as 0, and text buffers come back empty.
#pragma once

#include <cstdint>

#include "records/ei_api.h"

constexpr int32_t kEIMissing = -1;

// dialogs
EI_Dialog EI_MakeDialog(EI_ResourceFile file, int32_t dialogID);
EI_Control EI_FindControlByID(EI_Dialog dialog, int32_t controlID);
void EI_SetControlVisible(EI_Control control, int32_t visible);
void EI_SetEditTextString(EI_Control control, const char* text);
void EI_SetDialogTitle(EI_Dialog dialog, const char* title);
void EI_SetDialogExtraData(EI_Dialog dialog, void* data);
int32_t EI_ExecuteDialog(EI_Dialog dialog);
void EI_DestroyDialog(EI_Dialog dialog);
// folders
EI_DirectoryRef EI_GetHomeDirectory();
EI_DirectoryRef EI_GetPreferencesDirectory();
EI_DirectoryRef EI_GetTemporaryDirectory();
int32_t EI_AppendDirectoryName(EI_DirectoryRef dir, const char* name);
int32_t EI_GetDirectoryPathName(EI_DirectoryRef dir, char* buffer, int32_t size);
void EI_DestroyDirectoryRef(EI_DirectoryRef dir);
// file references
EI_FileRef EI_MakeFileRef(EI_DirectoryRef dir, const char* name, uint32_t fileType, const char* extension);
void EI_DestroyFileRef(EI_FileRef ref);
EI_DirectoryRef EI_GetFileDirectory(EI_FileRef ref);
void EI_SetFileRefType(EI_FileRef ref, uint32_t fileType);
void EI_SetFileRefExtension(EI_FileRef ref, const char* extension);
int32_t EI_GetFileRefExtension(EI_FileRef ref, char* buffer, int32_t size);
void EI_SetFileName(EI_FileRef ref, const char* name);
int32_t EI_GetFileNameSize(EI_FileRef ref);
int32_t EI_GetFileName(EI_FileRef ref, char* buffer, int32_t size);
int32_t EI_GetFilePathName(EI_FileRef ref, char* buffer, int32_t size);
// choosers
EI_FileRef EI_AskUserForNewFile(const char* prompt);
EI_FileRef EI_AskUserForExistingFile(const char* prompt);
// resource files
EI_ResourceFile EI_OpenResourceFile(EI_FileRef ref);
void EI_CloseResourceFile(EI_ResourceFile file);
void* EI_GetResource(EI_ResourceFile file, uint32_t type, int32_t id, int32_t* size);
void EI_ReleaseResource(void* resource);
// streams
EI_Stream EI_OpenFileStream(EI_FileRef ref, EI_StreamAccess access);
void EI_CloseStream(EI_Stream stream);
int32_t EI_SetStreamPosition(EI_Stream stream, int32_t position);
int32_t EI_GetStreamSize(EI_Stream stream, int32_t* size);
int32_t EI_ReadStream(EI_Stream stream, void* buffer, int32_t* count);
int32_t EI_WriteStream(EI_Stream stream, const void* buffer, int32_t* count);
// timers
EI_Timer EI_MakeTimer();
void EI_SetTimerFunction(EI_Timer timer, EI_TimerProc proc);
void EI_SetTimerExtraData(EI_Timer timer, void* data);
void* EI_GetTimerExtraData(EI_Timer timer);
void EI_StartPeriodicTimer(EI_Timer timer, int32_t milliseconds);
void EI_StopTimer(EI_Timer timer);
void EI_DestroyTimer(EI_Timer timer);
// cursors
EI_Cursor EI_MakeCursor(int32_t resourceID);
void EI_SetCursor(EI_Cursor cursor);
void EI_DestroyCursor(EI_Cursor cursor);
