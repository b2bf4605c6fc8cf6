// Loading the plug-in and calling Main with real records, and the kvhost program's
// handling of its command line, scene and plug-in.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "records/ei_api.h"
#include "records/instance_report.h"
#include "host/byte_text.h"
#include "host/command_record.h"
#include "host/host_codes.h"
#include "host/kvhost_cli.h"
#include "host/scene_file.h"
#include "host_test_support.h"
#include "platform/host_hooks.h"

using namespace host;

namespace {

// The plug-in finds the host's functions by name in the executable that loaded it.
TEST(HostExports, EveryFunctionAndHookIsVisibleByName) {
  // dlopen with a null path returns a handle to the running test program itself, so each dlsym
  // below searches the same exported symbols a plug-in loaded into this program would search;
  // streaming the name makes a failure say which one is missing.
  void* self = dlopen(nullptr, RTLD_NOW);
  ASSERT_NE(self, nullptr);
  for (const char* name : kEIExportNames) EXPECT_NE(dlsym(self, name), nullptr) << name;
  // The four platform hooks are looked up in the same way as the host's exported functions.
  for (const char* name : {kv_hooks::kDebugLine, kv_hooks::kBeep, kv_hooks::kTickCount, kv_hooks::kKeyDown})
    EXPECT_NE(dlsym(self, name), nullptr) << name;
  dlclose(self);
}

// Members are built in the order they are declared, so temp_ already exists when host_'s
// initializer reads its path. Each test therefore gets a fresh temporary folder and a Host whose
// preferences and temporary folders lie inside it.
class PluginLoading : public ::testing::Test {
 protected:
  PluginLoading() : host_(Folders{host_test::TestHome(), temp_ / "prefs", temp_ / "tmp"}) {}
  host_test::TempFolder temp_;
  Host host_;
};

TEST_F(PluginLoading, MissingFilesAndModulesWithoutMainAreRefused) {
  std::string error;
  // The path does not exist, so loading fails and the error text must contain the full path that
  // was tried.
  EXPECT_FALSE(host_.LoadPlugin(temp_ / "none.plm", &error));
  EXPECT_NE(error.find("cannot load plug-in " + (temp_ / "none.plm")), std::string::npos) << error;
  // libm.so.6 is a real shared library that loads but has no Main, so this refusal comes from the
  // symbol lookup rather than from the load.
  EXPECT_FALSE(host_.LoadPlugin("libm.so.6", &error));
  EXPECT_EQ(error, "plug-in libm.so.6 exports no Main");
  // Neither of the two failed attempts may leave a plug-in marked as loaded.
  EXPECT_FALSE(host_.PluginLoaded());
  // Without a plug-in no command gets through.
  host_.SetScene(host_test::SmallScene());
  // With no plug-in loaded, the host answers the command itself with the unsupported-command code.
  EXPECT_EQ(host_.Send(*host_.instances().front(), fourcc("INIT")), kResultUnsupportedCommand);
}

TEST_F(PluginLoading, UnknownSelectorAnswersTwoAndAsksTheHostNothing) {
  std::string error;
  ASSERT_TRUE(host_.LoadPlugin(host_test::TestPlugin(), &error)) << error;
  host_.SetScene(host_test::SmallScene());
  Instance& instance = *host_.instances().front();
  // Keeps the instance's block pointer so the test can check that the unknown command did not
  // replace it.
  void* control = instance.controlData;
  EXPECT_EQ(host_.Send(instance, fourcc("XXXX")), kResultUnsupportedCommand);
  // Neither of the two allocation selectors may be seen; the loop below then widens the check to
  // any callback at all.
  EXPECT_EQ(host_.transcript().CountCallbacks("MMAL") + host_.transcript().CountCallbacks("ALOC"), 0u);
  for (const Event& e : host_.transcript().events()) EXPECT_NE(e.kind, EventKind::Callback) << e.ToString();
  EXPECT_EQ(instance.controlData, control);
  // The transcript records the plug-in's raw answer, and here it must be exactly 2.
  ASSERT_EQ(host_.transcript().Commands("XXXX").size(), 1u);
  EXPECT_EQ(host_.transcript().Commands("XXXX")[0]->result, 2);
}

TEST_F(PluginLoading, InitAndFiniOfTheExampleSceneAreAnsweredAndLeaveNoBlocks) {
  std::string error;
  ASSERT_TRUE(host_.LoadPlugin(host_test::TestPlugin(), &error)) << error;
  host_.SetScene(LoadSceneFile(host_test::ExampleScene("default.json")));
  Instance& instance = *host_.instances().front();
  // The FINI is sent whatever INIT answered, so both results are checked and the cleanup always
  // runs.
  const int32_t init = host_.Send(instance, fourcc("INIT"));
  const int32_t fini = host_.Send(instance, fourcc("FINI"));
  EXPECT_EQ(init, kResultOK);
  EXPECT_EQ(fini, kResultOK);
  // Only callbacks are checked: none may get the host's unknown-selector or bad-record answer, so
  // every request the plug-in made was one the host understood.
  for (const Event& e : host_.transcript().events()) {
    if (e.kind != EventKind::Callback) continue;
    EXPECT_NE(e.result, kHostUnknownSelector) << e.ToString();
    EXPECT_NE(e.result, kHostBadRecord) << e.ToString();
  }
  // After FINI, the plug-in must have released every block it got through the host for this
  // instance.
  EXPECT_EQ(host_.LiveBlocks(instance), 0u);
  // No note the host recorded may contain "differ".
  for (const Event& e : host_.transcript().events())
    EXPECT_FALSE(e.kind == EventKind::Note && e.text.find("differ") != std::string::npos) << e.text;
}

TEST_F(PluginLoading, ThePluginsDiagnosticLinesReachTheHost) {
  std::string error;
  ASSERT_TRUE(host_.LoadPlugin(host_test::TestPlugin(), &error)) << error;
  Scene scene = host_test::SmallScene();
  // A default block whose options predate the option bits: "INIT" converts them and
  // says so on a diagnostic line.
  scene.instances[0].controlData = *DecodeBase64("U1JWSw0AAABDUAAA//8BAAYAAAAAAAAAAAAAAAAA");
  host_.SetScene(scene);
  Instance& instance = *host_.instances().front();
  host_.Send(instance, fourcc("INIT"));
  host_.Send(instance, fourcc("FINI"));
  // debugLines holds the text the plug-in sent through the debug-line hook; the line must match
  // exactly, prefix included.
  const auto& lines = host_.debugLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "KV: DoInitialize: converted old-style options"), lines.end());
}

TEST_F(PluginLoading, ARecordTooShortForItsCommandIsRefusedByThePlugin) {
  std::string error;
  ASSERT_TRUE(host_.LoadPlugin(host_test::TestPlugin(), &error)) << error;
  host_.SetScene(host_test::SmallScene());
  // The record is one byte shorter than the PluginInfoRec that INIT takes, so the plug-in has to
  // check the size before it reads the record.
  CommandRecord shortInit(fourcc("INIT"), sizeof(PluginInfoRec) - 1);
  EXPECT_EQ(host_.Send(*host_.instances().front(), shortInit), kResultBadRecord);
  // Main is called directly with size 0 and a null record. The plug-in refuses it with the
  // bad-record code rather than reading through the null pointer.
  EXPECT_EQ(host_.CallMain(fourcc("FINI"), 0, nullptr), kResultBadRecord);
}

// The plug-in's side of its report query: a record of another size (neither the whole
// record nor its head) or version is refused and left as it was; a block that is no
// instance's plugin data is answered with an empty report.
TEST(PluginReportQuery, ARecordOfAnotherFormIsRefusedAndLeftAsItWas) {
  // The plug-in is loaded on its own with RTLD_LOCAL and no Host, and its report query is called
  // directly.
  void* plugin = dlopen(host_test::TestPlugin().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(plugin, nullptr) << dlerror();
  const auto query = reinterpret_cast<InstanceReportProc>(dlsym(plugin, kInstanceReportEntry));
  ASSERT_NE(query, nullptr);
  // The cases put each size and each version one step either side of the accepted values. Only two
  // forms are accepted: the whole record and the head alone, both at the current version.
  constexpr uint32_t kSize = sizeof(InstanceReportRec);
  const struct {
    const char* kind;
    uint32_t size;
    uint32_t version;
    int32_t answer;
  } cases[] = {
      {"this build's record", kSize, kInstanceReportVersion, kResultOK},
      {"a byte shorter", kSize - 1, kInstanceReportVersion, kResultBadRecord},
      {"a byte longer", kSize + 1, kInstanceReportVersion, kResultBadRecord},
      {"an older version", kSize, kInstanceReportVersion - 1, kResultBadRecord},
      {"a newer version", kSize, kInstanceReportVersion + 1, kResultBadRecord},
      {"the head alone", kInstanceReportHeadSize, kInstanceReportVersion, kResultOK},
      {"a byte shorter than the head", kInstanceReportHeadSize - 1, kInstanceReportVersion, kResultBadRecord},
      {"a byte longer than the head", kInstanceReportHeadSize + 1, kInstanceReportVersion, kResultBadRecord},
  };
  // 300 bytes of 0x22, used as a block that is no instance's plugin data.
  std::vector<uint8_t> notPluginData(300, 0x22);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    InstanceReportRec report;
    // Filling the record with 0xA5 makes any byte the plug-in writes show as a change. The copy in
    // before is taken only after the size and version have been set.
    std::memset(&report, 0xA5, sizeof report);
    report.recordSize = c.size;
    report.version = c.version;
    const InstanceReportRec before = report;
    EXPECT_EQ(query(notPluginData.data(), int32_t(notPluginData.size()), &report), c.answer);
    if (c.answer != kResultOK) {
      // A refused record must be byte-for-byte unchanged.
      EXPECT_EQ(std::memcmp(&report, &before, sizeof report), 0);
      continue;
    }
    EXPECT_EQ(report.hasPluginData, 0);
    EXPECT_EQ(report.compiledLoaded, 0);
    if (c.size == kInstanceReportHeadSize) {
      // The rest is the host's, untouched.
      EXPECT_EQ(std::memcmp(&report.lastError, &before.lastError, sizeof report - kInstanceReportHeadSize), 0);
      continue;
    }
    // With the whole record, the fields after the head must also be written, as empty values.
    EXPECT_EQ(report.lastError.ID, 0);
    EXPECT_EQ(report.buildFolder[0], '\0');
    EXPECT_EQ(report.notBuilt[0], '\0');
  }
  // A null record with a null block is refused.
  EXPECT_EQ(query(nullptr, 0, nullptr), kResultBadRecord);
  dlclose(plugin);
}

// --- the kvhost program

struct Captured {
  int status = 0;
  std::string out, err;
};

// Runs KvhostMain in this process, with "kvhost" as argv[0] and a null-terminated argv like a real
// main. The argv pointers point into args, which stays alive for the whole call. open_memstream
// buffers are only complete after fclose, so both streams are closed before they are copied, and
// the buffers are then freed.
Captured Kvhost(std::vector<std::string> args) {
  args.insert(args.begin(), "kvhost");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  char* outText = nullptr;
  char* errText = nullptr;
  size_t outSize = 0, errSize = 0;
  std::FILE* out = open_memstream(&outText, &outSize);
  std::FILE* err = open_memstream(&errText, &errSize);
  Captured c;
  c.status = KvhostMain(int(args.size()), argv.data(), out, err);
  std::fclose(out);
  std::fclose(err);
  c.out.assign(outText, outSize);
  c.err.assign(errText, errSize);
  std::free(outText);
  std::free(errText);
  return c;
}

class KvhostProgram : public ::testing::Test {
 protected:
  // The plug-in path is always at index 1, right after "--plugin"; the stub test overwrites
  // args[1] and relies on this.
  std::vector<std::string> Folders() {
    return {"--plugin", host_test::TestPlugin(), "--home", host_test::TestHome(), "--prefs", temp_ / "prefs",
            "--temp", temp_ / "tmp"};
  }
  host_test::TempFolder temp_;
};

TEST_F(KvhostProgram, RunsTheExampleScene) {
  auto args = Folders();
  // The command and the scene go before the folder options.
  args.insert(args.begin(), {"run", host_test::ExampleScene("default.json")});
  const Captured c = Kvhost(args);
  EXPECT_EQ(c.status, 0) << c.out << c.err;
}

TEST_F(KvhostProgram, ABadSceneFileIsNamedAndFails) {
  const std::string path = temp_ / "bad.json";
  // The object type has seven characters where a four-character code is expected.
  std::ofstream(path) << R"({"objects": [{"name": "a", "type": "TOOLONG"}]})";
  auto args = Folders();
  args.insert(args.begin(), {"run", path});
  const Captured c = Kvhost(args);
  EXPECT_EQ(c.status, 1);
  // The whole message is exact: the file, the JSON path of the bad value, and the value itself.
  // Nothing is printed on stdout.
  EXPECT_EQ(c.err, "kvhost: scene file " + path + ": objects[0].type: expected a four-character code, got \"TOOLONG\"\n");
  EXPECT_EQ(c.out, "");
}

TEST_F(KvhostProgram, AMissingPluginFails) {
  // Only --plugin is given, with no folder options, and the load failure alone gives status 1.
  const Captured c = Kvhost({"run", host_test::ExampleScene("default.json"), "--plugin", temp_ / "none.plm"});
  EXPECT_EQ(c.status, 1);
  EXPECT_NE(c.err.find("cannot load plug-in"), std::string::npos) << c.err;
}

// kvhost learns what a run left through the plug-in's report query: a plug-in
// without it, or whose query takes another record, is refused before anything runs.
TEST_F(KvhostProgram, APlugInThatCannotReportARunIsRefusedBeforeItRuns) {
  const struct {
    const char* file;
    std::string why;
  } cases[] = {
      {"plugin_stub_without_report.plm",
       " exports no KelvaneInstanceReport: it was not built for this kvhost, which learns what a run left through it"},
      {"plugin_stub_other_report.plm", " was built against another form of kvhost's report record (" +
                                           std::to_string(sizeof(InstanceReportRec)) +
                                           " bytes, version 1): its KelvaneInstanceReport answers 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The stub plug-ins are built into KV_BUILD_BIN_DIR. The second case's message quotes this
    // build's record size and the stub's answer, 3.
    const std::string plugin = std::string(KV_BUILD_BIN_DIR) + "/" + c.file;
    auto args = Folders();
    // args[1] is the value that follows "--plugin" in Folders().
    args[1] = plugin;
    args.insert(args.begin(), {"run", host_test::ExampleScene("default.json")});
    const Captured r = Kvhost(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kvhost: plug-in " + plugin + c.why + "\n");
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(KvhostProgram, ABadCommandLineShowsTheUsage) {
  // Five bad command lines: nothing at all, run without a scene, an unknown command, an unknown
  // option, and an option with no value. Each one exits with 2 and prints the usage.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {}, {"run"}, {"fly", "scene.json"}, {"run", "scene.json", "--bogus"}, {"run", "scene.json", "--plugin"}}) {
    const Captured c = Kvhost(args);
    EXPECT_EQ(c.status, 2);
    EXPECT_NE(c.err.find("usage: kvhost run SCENE"), std::string::npos) << c.err;
  }
}

}  // namespace
