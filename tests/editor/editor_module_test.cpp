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

#include "core/control_data.h"
#include "core/editor_boundary.h"
#include "core/object_cache.h"
#include "core/plugin_data.h"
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
template <class R, class... A>
void Fill(R (*&slot)(A...)) {
  slot = Counted<R, A...>;
}

KvPluginTable FakeTable() {
  KvPluginTable t{};
  t.size = sizeof t;
  Fill(t.debugLine), Fill(t.beep), Fill(t.altDown), Fill(t.callHost), Fill(t.hostMalloc), Fill(t.hostRealloc);
  Fill(t.hostFree), Fill(t.getHomeDirectory), Fill(t.getTemporaryDirectory), Fill(t.appendDirectoryName);
  Fill(t.getDirectoryPathName), Fill(t.destroyDirectoryRef), Fill(t.makeFileRef), Fill(t.destroyFileRef);
  Fill(t.getFileNameSize), Fill(t.getFilePathName), Fill(t.askUserForNewFile), Fill(t.askUserForExistingFile);
  Fill(t.openFileStream), Fill(t.closeStream), Fill(t.getStreamSize), Fill(t.readStream), Fill(t.writeStream);
  Fill(t.fixFileRef), Fill(t.launchUserProgram), Fill(t.openDocument), Fill(t.hostIsRenderer), Fill(t.cachedObjects);
  Fill(t.takeDroppedSources), Fill(t.prefsGetLong), Fill(t.prefsGetString), Fill(t.prefsSetLong);
  Fill(t.prefsSetString), Fill(t.setCompile), Fill(t.getExpressionStatus), Fill(t.setExpressionStatus);
  Fill(t.setRenderInCamera), Fill(t.getStrictSyntax), Fill(t.setStrictSyntax), Fill(t.getSetKeyframes);
  Fill(t.setSetKeyframes), Fill(t.getUpdateAllFrames), Fill(t.setUpdateAllFrames), Fill(t.getLazyObjectCache);
  Fill(t.setLazyObjectCache), Fill(t.channelPtr), Fill(t.expressionPtr), Fill(t.tempChannelPtr);
  Fill(t.newExpressionSize), Fill(t.newTempChannelCount), Fill(t.newChannelCount), Fill(t.addTempChannel);
  Fill(t.uniqueTempID), Fill(t.socketListRows), Fill(t.addSource), Fill(t.isAnimatable), Fill(t.autolink);
  Fill(t.sendModelReset), Fill(t.syncProjectCurrent), Fill(t.refreshTiming), Fill(t.validateExpression);
  Fill(t.generate), Fill(t.translateToCpp), Fill(t.unloadExpressionLibrary), Fill(t.lineBreaks);
  return t;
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
