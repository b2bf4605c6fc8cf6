// The one boundary between the plug-in and its editor module. The plug-in owns every
// piece of module-wide state (preferences, host calls and memory, the object cache, the
// diagnostic sink, the key state, expression runs, the translator); the editor, a shared
// object of its own that links the GUI toolkit, reaches that state only through the
// table below, which the plug-in hands it once when it loads the module. The module
// answers with its own table: what the plug-in calls to run and refresh the window.
//
// Every function of both tables runs on the host's thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/ei_api.h"
#include "records/host_records.h"

struct ControlDataRec;
struct PluginDataRec;
struct ChannelRec;
struct TempChannelRec;
struct cachedObjectRec;
struct HostGetChannelInfoRec;
struct cachedChannelRec;
struct ChannelIDRec;

// --- the editor's side, made by the editor module (or, linked in, by the editor's code)

// The editor window's share in core work that also runs while the window is closed
// (linking channel names, adding sources). Each is a no-op while no window is open.
// Host's thread, from the core's work for the instance the window edits.
struct EditorWindowHooks {
  // Rebuilds the active channel list from the buffered sources. The core calls it
  // after it changed the buffered sources.
  void (*fillEditSourceList)(PluginInfoRec* permanentInfo);
  // Rebuilds the custom channel list. The core calls it after it changed the custom
  // channel records.
  void (*fillSocketList)(PluginInfoRec* permanentInfo);
  // Shows the instance's last error with the given title. The core calls it when a
  // run started from the window failed.
  void (*displayLastError)(PluginInfoRec* permanentInfo, const char* title);
  // Shows the filters reset (type row 0, empty name) and selects buffered source `row`.
  // The core calls it after adding a source while the window is open.
  void (*showSourceRow)(PluginInfoRec* permanentInfo, int32_t row);
};

// The editor application, which the "INTF" handler runs on the host's thread.
struct EditorApplication {
  // Size of the editor's record of control pointers, which the core allocates and
  // zeroes before each run.
  uint32_t gadgetRecordSize;
  // Runs the editor application for the instance until its window closes; false when
  // the toolkit could not be started (no window was shown). Called by the "INTF"
  // handler only, never while a run is under way.
  bool (*run)(PluginInfoRec* permanentInfo);
};

// What the editor module hands back from its entry. The plug-in refuses a table
// shorter than its own: a module of an older build.
struct KvEditorTable {
  uint32_t size;  // sizeof(KvEditorTable) of the module's build
  EditorApplication application;
  EditorWindowHooks window;
};

// --- the plug-in's side, made by the plug-in and handed to the module as it loads
//
// Only C types cross: texts as C strings or pointer and length, lists in a block of the
// plug-in's. Helpers that hold no state (the control data's option bits and section
// pointers, line ends, a channel's animatable flag) are compiled into both modules and
// never cross. The module tells what an older table holds by its size: a field lies in
// the table when its end is within `size`.

struct KvPluginTable {
  uint32_t size;  // sizeof(KvPluginTable) of the plug-in's build

  // Diagnostics and feedback. Host's thread, any time.
  void (*debugLine)(const char* line);  // one line to the diagnostic sink
  void (*beep)(int32_t duration);       // the host's beep, or the display's bell
  bool (*altDown)();                    // the latched Alt key state
  bool (*escapeDown)();                 // Escape down, or pressed since it was last asked

  // Host calls and host memory, for an instance the host has handed to the plug-in.
  // Host's thread, while the host is in the plug-in for that instance.
  // Sends one callback record to the host; the host's answer code.
  int32_t (*callHost)(const PluginInfoRec* info, uint32_t selector, int32_t recordSize, void* record);
  void* (*hostMalloc)(PluginInfoRec* info, uint32_t size);              // EImalloc
  void* (*hostRealloc)(PluginInfoRec* info, void* block, uint32_t size);  // EIrealloc
  void (*hostFree)(PluginInfoRec* info, void* block);                   // EIfree

  // The host's exported file, folder and stream functions, bound by the plug-in. Host's
  // thread, any time.
  EI_DirectoryRef (*getHomeDirectory)();       // the host's home folder (resources, manual)
  EI_DirectoryRef (*getTemporaryDirectory)();  // the host's private temporary folder
  int32_t (*appendDirectoryName)(EI_DirectoryRef dir, const char* name);  // steps into a subfolder
  int32_t (*getDirectoryPathName)(EI_DirectoryRef dir, char* buffer, int32_t size);  // the folder's path
  void (*destroyDirectoryRef)(EI_DirectoryRef dir);  // frees a folder reference
  // A reference to a file of the folder (it need not exist yet).
  EI_FileRef (*makeFileRef)(EI_DirectoryRef dir, const char* name, uint32_t fileType, const char* extension);
  void (*destroyFileRef)(EI_FileRef ref);                                 // frees a file reference
  int32_t (*getFileNameSize)(EI_FileRef ref);                             // the name's length; 0 without one
  int32_t (*getFilePathName)(EI_FileRef ref, char* buffer, int32_t size);  // the file's path
  EI_FileRef (*askUserForNewFile)(const char* prompt);       // only while the window is open
  EI_FileRef (*askUserForExistingFile)(const char* prompt);  // only while the window is open
  EI_Stream (*openFileStream)(EI_FileRef ref, EI_StreamAccess access);  // null when it cannot be opened
  void (*closeStream)(EI_Stream stream);
  int32_t (*getStreamSize)(EI_Stream stream, int32_t* size);             // 0 on success, as the next two
  int32_t (*readStream)(EI_Stream stream, void* buffer, int32_t* count);  // *count becomes what was read
  int32_t (*writeStream)(EI_Stream stream, const void* buffer, int32_t* count);  // *count: what was written
  void (*fixFileRef)(EI_FileRef* ref);  // gives a chosen file reference its folder's form

  // Programs and pages, spawned with argument vectors. Host's thread, any time.
  // The external text editor: args[0] with the arguments args[1] to args[count - 1].
  bool (*launchUserProgram)(const char* const* args, int32_t count);
  bool (*openDocument)(const char* pathOrLink);  // a manual page or link, in the desktop's viewer

  // Module-wide state the window shows. Host's thread, any time.
  bool (*hostIsRenderer)();  // the host is its renderer: no dialogs
  const cachedObjectRec* (*cachedObjects)(int32_t* count);  // the object cache, valid until the next rebuild
  // Names of the sources dropped since the last call, joined by ", "; the text lies in
  // the plug-in's memory, valid until the next call.
  const char* (*takeDroppedSources)();

  // Preferences, kept by the plug-in for all instances. Host's thread, any time an
  // instance is at hand. Each reads or writes one labelled value of the preferences
  // file; the string read lies in scratch memory of the plug-in, valid until its next
  // string call.
  int32_t (*prefsGetLong)(PluginInfoRec* info, const unsigned char* label, int32_t defaultValue);
  unsigned char* (*prefsGetString)(PluginInfoRec* info, const unsigned char* label,
                                   const unsigned char* defaultValue);
  bool (*prefsSetLong)(PluginInfoRec* info, const unsigned char* label, int32_t value);
  bool (*prefsSetString)(PluginInfoRec* info, const unsigned char* label, const unsigned char* value);

  // The lazy object cache option: module-wide, mirrored into the control data's option
  // bits. Host's thread, any time.
  bool (*getLazyObjectCache)(ControlDataRec* control);
  void (*setLazyObjectCache)(ControlDataRec* control, bool yes);

  // Resizing the control data; the blocks may move, so both pointers are updated.
  // Host's thread, while the host is in the plug-in for the instance.
  bool (*newExpressionSize)(PluginInfoRec* info, ControlDataRec** control, PluginDataRec** data, uint32_t size);
  bool (*newTempChannelCount)(PluginInfoRec* info, ControlDataRec** control, PluginDataRec** data, uint16_t count);
  bool (*newChannelCount)(PluginInfoRec* info, ControlDataRec** control, PluginDataRec** data, uint16_t count);

  // Channels, sources and the plug-in's object, for the instance the window edits.
  // Host's thread, while the window is open.
  bool (*addTempChannel)(PluginInfoRec* info, ControlDataRec** control, PluginDataRec** data, int32_t socketType,
                         int32_t uniqueID, unsigned char* name, int32_t* channelNumber);
  int32_t (*uniqueTempID)(PluginInfoRec* info);  // the smallest free custom channel id
  // The custom channel list's rows, *count of them, each ended by its NUL, one after
  // the other in the plug-in's memory, valid until the next call.
  const char* (*socketListRows)(PluginInfoRec* info, int32_t* count);
  bool (*addSource)(PluginInfoRec* permanentInfo, ChannelRec rec);  // into the buffered sources
  bool (*autolink)(PluginInfoRec* info, ControlDataRec** control, PluginDataRec** data);  // links the text's names
  void (*sendModelReset)(PluginInfoRec* info);        // asks the host to rebuild the model
  int32_t (*syncProjectCurrent)(PluginInfoRec* info);  // asks the host to show the current frame
  int32_t (*refreshTiming)(PluginInfoRec* permanentInfo);  // returns the frame count

  // The expression: checking, running, translating and building. Host's thread, only
  // from the window's commands, never while a run is under way.
  bool (*validateExpression)(PluginInfoRec* info);  // a syntax check of the stored text
  // Runs the expression over the frames (or only checks it); the result code.
  int32_t (*generate)(PluginInfoRec* info, int32_t startFrame, int32_t endFrame, bool syntaxCheck);
  bool (*translateToCpp)(PluginInfoRec* info, bool saveAs);  // translates and builds the library
  void (*unloadExpressionLibrary)(PluginDataRec* data);      // drops the built library of the instance

  // True when the instance's damaged control block was reset to defaults since it was
  // last asked; the window tells the user. Any time.
  bool (*takeControlReset)(const PluginDataRec* data);

  // The window's state in the instance's plugin data: each sets what it names, and
  // does nothing for null data. Host's thread, while the window edits the instance.
  // The window's place and size on the screen, kept for its next opening; as it closes.
  void (*setWindowPlacement)(PluginDataRec* data, int32_t x, int32_t y, int32_t width, int32_t height);
  // Marks the editor open or closed for the instance; as the window is built and closed.
  void (*setEditorOpen)(PluginDataRec* data, bool open);
  // Keeps a run from writing into the scene; around a run that must only link names.
  void (*setWriteProtect)(PluginDataRec* data, bool on);
  // Marks a run started by the window's execute button; around that run.
  void (*setExecutePressed)(PluginDataRec* data, bool on);
  // Lets a run add the channels it links as sources; around a run from the window.
  void (*setAddChannelsWhileExecute)(PluginDataRec* data, bool on);
  // The source list's filters: the name's beginning (a length-prefixed text; null for
  // none) and the range of channel types shown. When the user changes them.
  void (*setSourceNameFilter)(PluginDataRec* data, const unsigned char* name);
  void (*setSourceTypeFilter)(PluginDataRec* data, int32_t low, int32_t high);
  // The object list's filters: the name's beginning (length-prefixed; null for none)
  // and the object class row. When the user changes them.
  void (*setObjectNameFilter)(PluginDataRec* data, const unsigned char* name);
  void (*setObjectTypeFilter)(PluginDataRec* data, int32_t filter);
  // The channel list's filters: the channel type row and "animatable only".
  void (*setChannelTypeFilter)(PluginDataRec* data, int32_t filter);
  void (*setAnimatableOnly)(PluginDataRec* data, bool on);
  // The code and explanation (cut to fit) of the instance's last error; when the
  // window refuses a name.
  void (*setLastError)(PluginDataRec* data, int32_t id, const char* explanation);
  // The file the text was last saved to or loaded from, and its time; after either.
  void (*setSavedExpressionFile)(PluginDataRec* data, EI_FileRef ref);
  void (*setSavedExpressionTime)(PluginDataRec* data, int32_t time);
  // The text's selection, restored when the window opens again; as the window stores
  // its fields.
  void (*setTextSelection)(PluginDataRec* data, int32_t start, int32_t end);
  // The file the C++ translation is saved to (null: the private folder); before a
  // translation from the window.
  void (*setCompiledFileRef)(PluginDataRec* data, EI_FileRef ref);
  // The count of buffered sources, lowered when the window empties the buffer (never
  // more than it holds).
  void (*setSourceCount)(PluginDataRec* data, uint16_t count);
  // The window's lists, in blocks of host memory the window allocates and the plug-in
  // frees with the instance: the buffered source of each shown source row; the shown
  // objects and their count; the channels of the chosen object, their ids and count.
  void (*setSourceRowIndex)(PluginDataRec* data, int32_t* rows);
  void (*setDisplayedObjects)(PluginDataRec* data, cachedObjectRec* objects, int32_t count);
  void (*setChannelCache)(PluginDataRec* data, cachedChannelRec* channels, ChannelIDRec* ids);
  void (*setCachedChannelCount)(PluginDataRec* data, int32_t count);
  // Drops buffered source `index` (the later ones move up); false when there is none
  // such. When the user removes a source row.
  bool (*removeSource)(PluginDataRec* data, int32_t index);
};

// The editor module's one export: takes the plug-in's table (kept for the life of the
// process) and answers the editor's, or null when the plug-in's table is too old.
// Called once, by the plug-in, right after loading the module.
extern "C" {
using KvEditorEntry = const KvEditorTable* (*)(const KvPluginTable* plugin);
}
constexpr const char kEditorEntryName[] = "kv_editor_entry";
// The module's file, in the plug-in's folder.
constexpr const char kEditorModuleFile[] = "Kelvane_Editor.so";
