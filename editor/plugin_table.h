// The editor's one way to the plug-in: the table the plug-in handed over when it
// loaded the editor (KvPluginTable in core/editor_link/editor_boundary.h). Every piece
// of the plug-in's state the editor reads or changes, it reaches through Plugin(); the
// few functions below only adapt the table's C types to the editor's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/editor_link/editor_boundary.h"

// The plug-in's table. Host's thread, once the plug-in has handed it over.
const KvPluginTable& Plugin();
// Takes the plug-in's table: kv_editor_entry does, or a test that links the editor
// beside the core.
void UsePluginTable(const KvPluginTable* table);

// The editor application and the open window's hooks, which the plug-in reaches
// through the editor's table; null removes them.
void RegisterEditorApplication(const EditorApplication* application);
void InstallWindowHooks(const EditorWindowHooks* hooks);
// Shows the instance's last error in the open window, if one is open.
void ShowLastError(PluginInfoRec* permanentInfo, const char* title);

// Fills the record's theReference from info and sends it to the host with its own
// size; the host's answer code.
template <class HostRec>
int32_t SendHostRecord(const PluginInfoRec* info, uint32_t selector, HostRec& record) {
  record.theReference = info != nullptr ? info->theHostReference : nullptr;
  return Plugin().callHost(info, selector, static_cast<int32_t>(sizeof(HostRec)), &record);
}

// One formatted line to the plug-in's diagnostic sink (at most 255 characters).
void PluginDebugLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The external text editor: args[0] run with the rest as its arguments.
bool LaunchProgram(const std::vector<std::string>& args);
// A manual page or link, in the desktop's viewer.
bool OpenDocumentPage(const std::string& pathOrLink);
// Names of the sources dropped since the last call, joined by ", ".
std::string TakeDroppedSourceNames();
// The custom channel list's rows.
std::vector<std::string> SocketRows(PluginInfoRec* info);
