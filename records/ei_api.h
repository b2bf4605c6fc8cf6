// The functions the host executable exports for the plug-in, as function-pointer
// types. The host defines them with C linkage under the names in kEIExportNames;
// the plug-in binds each by name on first use (see host_exports.h). Keeping only
// the types here lets both sides agree without declaring one function twice.
#pragma once

#include <cstdint>

using EI_Dialog = struct EI_DialogOpaque*;
using EI_Control = struct EI_ControlOpaque*;
using EI_DirectoryRef = struct EI_DirectoryRefOpaque*;
using EI_FileRef = struct EI_FileRefOpaque*;
using EI_Stream = struct EI_StreamOpaque*;
using EI_ResourceFile = struct EI_ResourceFileOpaque*;
using EI_Timer = struct EI_TimerOpaque*;
using EI_Cursor = struct EI_CursorOpaque*;

// 0 read-only, 1 write-only, 2 read-write.
using EI_StreamAccess = int32_t;
constexpr EI_StreamAccess kEIStreamRead = 0;
constexpr EI_StreamAccess kEIStreamWrite = 1;
constexpr EI_StreamAccess kEIStreamReadWrite = 2;

using EI_TimerProc = void (*)(EI_Timer timer);

// Texts are NUL-terminated. Getters that fill a buffer take its size, never write
// more than size bytes including the NUL, and return 0 on success.
namespace ei_fn {
// dialogs
using MakeDialog = EI_Dialog (*)(EI_ResourceFile file, int32_t dialogID);
using FindControlByID = EI_Control (*)(EI_Dialog dialog, int32_t controlID);
using SetControlVisible = void (*)(EI_Control control, int32_t visible);
using SetEditTextString = void (*)(EI_Control control, const char* text);
using SetDialogTitle = void (*)(EI_Dialog dialog, const char* title);
using SetDialogExtraData = void (*)(EI_Dialog dialog, void* data);
using ExecuteDialog = int32_t (*)(EI_Dialog dialog);  // the id of the item that ended it
using DestroyDialog = void (*)(EI_Dialog dialog);
// folders
using GetHomeDirectory = EI_DirectoryRef (*)();
using GetPreferencesDirectory = EI_DirectoryRef (*)();
using GetTemporaryDirectory = EI_DirectoryRef (*)();
using AppendDirectoryName = int32_t (*)(EI_DirectoryRef dir, const char* name);
using GetDirectoryPathName = int32_t (*)(EI_DirectoryRef dir, char* buffer, int32_t size);
using DestroyDirectoryRef = void (*)(EI_DirectoryRef dir);
// file references: name and extension are held apart; the file's path is the folder,
// the name and, when the extension is not empty, "." and the extension
using MakeFileRef = EI_FileRef (*)(EI_DirectoryRef dir, const char* name, uint32_t fileType,
                                   const char* extension);
using DestroyFileRef = void (*)(EI_FileRef ref);
using GetFileDirectory = EI_DirectoryRef (*)(EI_FileRef ref);  // a new reference to release
using SetFileRefType = void (*)(EI_FileRef ref, uint32_t fileType);
using SetFileRefExtension = void (*)(EI_FileRef ref, const char* extension);
using GetFileRefExtension = int32_t (*)(EI_FileRef ref, char* buffer, int32_t size);
using SetFileName = void (*)(EI_FileRef ref, const char* name);
using GetFileNameSize = int32_t (*)(EI_FileRef ref);  // characters, without the NUL
using GetFileName = int32_t (*)(EI_FileRef ref, char* buffer, int32_t size);
using GetFilePathName = int32_t (*)(EI_FileRef ref, char* buffer, int32_t size);
// choosers
using AskUserForNewFile = EI_FileRef (*)(const char* prompt);
using AskUserForExistingFile = EI_FileRef (*)(const char* prompt);
// resource files
using OpenResourceFile = EI_ResourceFile (*)(EI_FileRef ref);
using CloseResourceFile = void (*)(EI_ResourceFile file);
using GetResource = void* (*)(EI_ResourceFile file, uint32_t type, int32_t id, int32_t* size);
using ReleaseResource = void (*)(void* resource);
// streams: counts are in (wanted) and out (done); 0 means success
using OpenFileStream = EI_Stream (*)(EI_FileRef ref, EI_StreamAccess access);
using CloseStream = void (*)(EI_Stream stream);
using SetStreamPosition = int32_t (*)(EI_Stream stream, int32_t position);
using GetStreamSize = int32_t (*)(EI_Stream stream, int32_t* size);
using ReadStream = int32_t (*)(EI_Stream stream, void* buffer, int32_t* count);
using WriteStream = int32_t (*)(EI_Stream stream, const void* buffer, int32_t* count);
// timers
using MakeTimer = EI_Timer (*)();
using SetTimerFunction = void (*)(EI_Timer timer, EI_TimerProc proc);
using SetTimerExtraData = void (*)(EI_Timer timer, void* data);
using GetTimerExtraData = void* (*)(EI_Timer timer);
using StartPeriodicTimer = void (*)(EI_Timer timer, int32_t milliseconds);
using StopTimer = void (*)(EI_Timer timer);
using DestroyTimer = void (*)(EI_Timer timer);
// cursors
using MakeCursor = EI_Cursor (*)(int32_t resourceID);
using SetCursor = void (*)(EI_Cursor cursor);  // null ends a busy cursor
using DestroyCursor = void (*)(EI_Cursor cursor);
}  // namespace ei_fn

// The name under which the host exports each function above, family by family.
inline constexpr const char* kEIExportNames[] = {
    "EI_MakeDialog", "EI_FindControlByID", "EI_SetControlVisible", "EI_SetEditTextString",
    "EI_SetDialogTitle", "EI_SetDialogExtraData", "EI_ExecuteDialog", "EI_DestroyDialog",
    "EI_GetHomeDirectory", "EI_GetPreferencesDirectory", "EI_GetTemporaryDirectory",
    "EI_AppendDirectoryName", "EI_GetDirectoryPathName", "EI_DestroyDirectoryRef",
    "EI_MakeFileRef", "EI_DestroyFileRef", "EI_GetFileDirectory", "EI_SetFileRefType",
    "EI_SetFileRefExtension", "EI_GetFileRefExtension", "EI_SetFileName", "EI_GetFileNameSize",
    "EI_GetFileName", "EI_GetFilePathName",
    "EI_AskUserForNewFile", "EI_AskUserForExistingFile",
    "EI_OpenResourceFile", "EI_CloseResourceFile", "EI_GetResource", "EI_ReleaseResource",
    "EI_OpenFileStream", "EI_CloseStream", "EI_SetStreamPosition", "EI_GetStreamSize",
    "EI_ReadStream", "EI_WriteStream",
    "EI_MakeTimer", "EI_SetTimerFunction", "EI_SetTimerExtraData", "EI_GetTimerExtraData",
    "EI_StartPeriodicTimer", "EI_StopTimer", "EI_DestroyTimer",
    "EI_MakeCursor", "EI_SetCursor", "EI_DestroyCursor",
};
