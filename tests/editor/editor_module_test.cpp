// The editor module's entry, handed a fake table of the plug-in's functions: it refuses
// a table older (smaller) than its own, and answers its table, whose window functions
// reach nothing of the plug-in while no window is open. Each case runs in a child
// process, so the module that the other tests open through the plug-in keeps the
// plug-in's real table.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "records/control_data.h"
#include "core/editor_link/editor_boundary.h"
#include "core/scene/object_cache.h"
#include "core/control_data/plugin_data.h"
#include "editor/gadget_pointers.h"
#include "tests/build_paths.h"

namespace editor_test {
namespace {

int g_pluginCalls = 0;

// Every slot of the fake table counts its calls; none may be called here.
template <class R, class... A>
R Counted(A...) {
  ++g_pluginCalls;
  return R{};
}
// Becomes the counting function of whatever slot it fills.
struct CountedSlot {
  template <class R, class... A>
  using Function = R (*)(A...);
  template <class R, class... A>
  operator Function<R, A...>() const {
    return Counted<R, A...>;
  }
};

KvPluginTable FakeTable() {
  constexpr CountedSlot counted;
  return {
      .size = sizeof(KvPluginTable),

      .debugLine = counted,
      .beep = counted,
      .altDown = counted,
      .escapeDown = counted,

      .callHost = counted,
      .hostMalloc = counted,
      .hostRealloc = counted,
      .hostFree = counted,

      .getHomeDirectory = counted,
      .getTemporaryDirectory = counted,
      .appendDirectoryName = counted,
      .getDirectoryPathName = counted,
      .destroyDirectoryRef = counted,
      .makeFileRef = counted,
      .destroyFileRef = counted,
      .getFileNameSize = counted,
      .getFilePathName = counted,
      .askUserForNewFile = counted,
      .askUserForExistingFile = counted,
      .openFileStream = counted,
      .closeStream = counted,
      .getStreamSize = counted,
      .readStream = counted,
      .writeStream = counted,
      .fixFileRef = counted,

      .launchUserProgram = counted,
      .openDocument = counted,

      .hostIsRenderer = counted,
      .cachedObjects = counted,
      .takeDroppedSources = counted,

      .prefsGetLong = counted,
      .prefsGetString = counted,
      .prefsSetLong = counted,
      .prefsSetString = counted,

      .getLazyObjectCache = counted,
      .setLazyObjectCache = counted,

      .newExpressionSize = counted,
      .newTempChannelCount = counted,
      .newChannelCount = counted,

      .addTempChannel = counted,
      .uniqueTempID = counted,
      .socketListRows = counted,
      .addSource = counted,
      .autolink = counted,
      .sendModelReset = counted,
      .syncProjectCurrent = counted,
      .refreshTiming = counted,

      .validateExpression = counted,
      .generate = counted,
      .translateToCpp = counted,
      .unloadExpressionLibrary = counted,
      .takeControlReset = counted,

      .setWindowPlacement = counted,
      .setEditorOpen = counted,
      .setWriteProtect = counted,
      .setExecutePressed = counted,
      .setAddChannelsWhileExecute = counted,
      .setSourceNameFilter = counted,
      .setSourceTypeFilter = counted,
      .setObjectNameFilter = counted,
      .setObjectTypeFilter = counted,
      .setChannelTypeFilter = counted,
      .setAnimatableOnly = counted,
      .setLastError = counted,
      .setSavedExpressionFile = counted,
      .setSavedExpressionTime = counted,
      .setTextSelection = counted,
      .setCompiledFileRef = counted,
      .setSourceCount = counted,
      .setSourceRowIndex = counted,
      .setDisplayedObjects = counted,
      .setChannelCache = counted,
      .setCachedChannelCount = counted,
      .removeSource = counted,
  };
}

KvEditorEntry Entry() {
  const std::string path =
      (std::filesystem::path(build_paths::Plugin()).parent_path() / kEditorModuleFile).string();
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (module == nullptr) return nullptr;
  return reinterpret_cast<KvEditorEntry>(dlsym(module, kEditorEntryName));
}

TEST(EditorModuleEntry, RefusesAnOlderTableAndAnswersItsOwnWithoutCallingThePlugIn) {
  ASSERT_NE(Entry(), nullptr) << "the module exports " << kEditorEntryName;
  struct Case {
    const char* name;
    uint32_t size;  // the fake table's size field; 0: no table at all
    bool accepted;
  };
  const Case cases[] = {
      {"no table", 0, false},
      {"a table one function short", uint32_t(sizeof(KvPluginTable) - sizeof(void*)), false},
      {"just the size field", uint32_t(sizeof(uint32_t)), false},
      {"this build's table", uint32_t(sizeof(KvPluginTable)), true},
      {"a newer, larger table", uint32_t(sizeof(KvPluginTable) + 64), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          KvPluginTable fake = FakeTable();
          fake.size = c.size;
          const KvEditorTable* editor = Entry()(c.size == 0 ? nullptr : &fake);
          bool ok = (editor != nullptr) == c.accepted;
          if (editor != nullptr) {
            ok = ok && editor->size == sizeof(KvEditorTable) &&
                 editor->application.gadgetRecordSize == sizeof(wxGadgetPointersRec) &&
                 editor->application.run != nullptr && editor->window.fillEditSourceList != nullptr &&
                 editor->window.fillSocketList != nullptr && editor->window.displayLastError != nullptr &&
                 editor->window.showSourceRow != nullptr;
            if (ok) {
              // No window: the plug-in's window calls do nothing, and ask it for nothing.
              editor->window.fillEditSourceList(nullptr);
              editor->window.fillSocketList(nullptr);
              editor->window.displayLastError(nullptr, "title");
              editor->window.showSourceRow(nullptr, 0);
            }
          }
          std::_Exit(ok && g_pluginCalls == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace editor_test
