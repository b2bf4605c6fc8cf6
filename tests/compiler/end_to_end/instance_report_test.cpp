// What the plug-in reports of an instance through the query kvhost asks: the error
// record, the loaded library, the build folder and the reason a text was not built,
// as the instance's own plugin data holds them after a run.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cctype>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "core/control_data/plugin_data.h"
#include "records/instance_report.h"
#include "tests/host/driver_fixture.h"
#include "tests/host/host_test_support.h"

namespace driver_test {
namespace {

struct Case {
  const char* kind;
  const char* text;
  bool compile;
  int32_t errorId;        // of the last error record; 0 none
  bool loaded;            // a built library is loaded after the run
  const char* notBuilt;   // the reason the plug-in gives, or ""
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.kind; }

// An instance whose text writes O.value; "LCHN" builds it when `compile` is set.
class ReportFixture : public DriverTest {
 protected:
  void StartText(const char* text, bool compile) {
    AddObject("O");
    ControlDesc desc{text, {{"O.value", "O"}}};
    desc.compile = compile;
    Start(desc);
    host_->Send(instance(), fourcc("LCHN"));
  }
  const PluginDataRec& Data() { return *static_cast<const PluginDataRec*>(instance().pluginData); }
};

class InstanceReport : public ReportFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(InstanceReport, AnswersWhatTheRunLeftInThePluginData) {
  const Case& c = GetParam();
  StartText(c.text, c.compile);
  GenerateFrame(0);

  InstanceReportRec report{};
  ASSERT_TRUE(host_->ReportInstance(instance(), &report));
  EXPECT_EQ(report.hasPluginData, 1);
  EXPECT_EQ(report.lastError.ID, c.errorId);
  EXPECT_EQ(std::memcmp(&report.lastError, &Data().lastCalculatorError, sizeof report.lastError), 0);
  EXPECT_EQ(report.compiledLoaded, c.loaded ? 1 : 0);
  EXPECT_EQ(report.compiledLoaded != 0, Data().compiledKelvation != nullptr);
  EXPECT_EQ(host_->CompiledLoaded(instance()), c.loaded);
  EXPECT_STREQ(report.buildFolder, Data().compiled_DLL_path);
  EXPECT_EQ(std::string(report.buildFolder).empty(), !c.compile || *c.notBuilt != '\0');
  EXPECT_STREQ(report.notBuilt, c.notBuilt);
  if (*c.notBuilt != '\0') {
    EXPECT_EQ(CountLines(std::string("KV: translateToCpp: not built: ") + c.notBuilt), 1);
  }

  // The query judges the block as the commands do: exactly the plugin data's size.
  for (const int32_t wrong : {-1, 1}) {
    host::Instance other = instance();
    other.pluginDataSize += wrong;
    InstanceReportRec none{};
    EXPECT_FALSE(host_->ReportInstance(other, &none)) << wrong;
    EXPECT_FALSE(host_->CompiledLoaded(other)) << wrong;
    EXPECT_EQ(none.hasPluginData, 0);
    EXPECT_EQ(none.lastError.ID, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, InstanceReport,
    ::testing::Values(
        Case{"an interpreted error", "O.value = O.value[frame - 10];", false, 46, false, ""},
        Case{"a built library", "O.value = frame * 2;", true, 0, true, ""},
        Case{"a text the plug-in would not build", "float r = abort(); float abort = 1; O.value = r;", true, 8, false,
             "the call of abort, which is no built-in at line 1"}),
    [](const ::testing::TestParamInfo<Case>& info) {
      std::string name;
      for (const char* k = info.param.kind; *k != '\0'; ++k)
        if (std::isalnum(static_cast<unsigned char>(*k))) name += *k;
      return name;
    });

// Asked for the head alone, as a run asks on every pass, the plug-in answers the flags
// and leaves the rest of the record as the host left it.
TEST_F(ReportFixture, TheHeadAloneIsAnsweredAndTheRestLeftAlone) {
  StartText("O.value = O.value[frame - 10];", false);
  GenerateFrame(0);
  ASSERT_NE(Data().lastCalculatorError.ID, 0);
  void* plugin = dlopen(host_test::TestPlugin().c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(plugin, nullptr) << dlerror();
  const auto query = reinterpret_cast<InstanceReportProc>(dlsym(plugin, kInstanceReportEntry));
  ASSERT_NE(query, nullptr);
  InstanceReportRec report;
  std::memset(&report, 0xA5, sizeof report);
  report.recordSize = kInstanceReportHeadSize;
  report.version = kInstanceReportVersion;
  EXPECT_EQ(query(instance().pluginData, instance().pluginDataSize, &report), kResultOK);
  dlclose(plugin);
  EXPECT_EQ(report.recordSize, kInstanceReportHeadSize);
  EXPECT_EQ(report.hasPluginData, 1);
  EXPECT_EQ(report.compiledLoaded, 0);
  const auto* rest = reinterpret_cast<const uint8_t*>(&report) + kInstanceReportHeadSize;
  for (size_t i = 0; i < sizeof report - kInstanceReportHeadSize; ++i) ASSERT_EQ(rest[i], 0xA5) << "byte " << i;
}

// The reason ends with its instance: a later one whose permanent record copy comes
// to lie at the same address does not inherit it.
TEST_F(ReportFixture, TheReasonAnExpressionWasNotBuiltEndsWithItsInstance) {
  StartText("float r = abort(); float abort = 1; O.value = r;", true);
  InstanceReportRec report{};
  ASSERT_TRUE(host_->ReportInstance(instance(), &report));
  ASSERT_STRNE(report.notBuilt, "");
  // The plugin data as it was before "FINI": the query reads the permanent copy's
  // address from it as a name only.
  const auto* data = static_cast<const uint8_t*>(instance().pluginData);
  std::vector<uint8_t> before(data, data + instance().pluginDataSize);
  host_->Send(instance(), fourcc("FINI"));
  host::Instance ended = instance();
  ended.pluginData = before.data();
  ASSERT_TRUE(host_->ReportInstance(ended, &report));
  EXPECT_STREQ(report.notBuilt, "");
  host_->Send(instance(), fourcc("INIT"));  // the fixture ends the instance once more
}

}  // namespace
}  // namespace driver_test
