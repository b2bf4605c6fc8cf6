// The loader's and the per-frame call's contracts without a build: the refusals that
// need no library, the record CallDLL hands over, and IndexedVariableDLL against a
// host that answers "GCHF" from a small table.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/compile/expression_library.h"
#include "records/host_records.h"
#include "core/control_data/plugin_data.h"
#include "records/calculator_data.h"
#include "tests/core/platform_capture.h"

namespace {

using test_capture::BeepCount;
using test_capture::DebugLines;

// --- a host that answers "GCHF" with fixed data, or refuses it

struct FakeHost {
  int32_t answer = 0;              // what "GCHF" answers
  uint32_t dataType = 0;
  std::vector<uint8_t> data;       // what it hands back
  int32_t askedFrameIndex = -1;
  uint32_t askedType = 0;
  int32_t asked = 0;
};
FakeHost* g_host = nullptr;

// Any selector other than "GCHF" gets 2. For "GCHF" it counts the call and records the frame index
// and type asked for, then either returns the nonzero `answer` untouched or fills the record with
// a pointer into `data` and with `dataType`.
int32_t HostProc(uint32_t selector, int32_t, void* record) {
  if (selector != fourcc("GCHF")) return 2;
  auto* r = static_cast<HostGetChannelFrameRec*>(record);
  ++g_host->asked;
  g_host->askedFrameIndex = r->theFrameIndex;
  g_host->askedType = r->theDataType;
  if (g_host->answer != 0) return g_host->answer;
  // The record points into `host_.data` rather than holding a copy, so those bytes must stay alive
  // until IndexedVariableDLL has read them.
  r->theData = g_host->data.data();
  r->theDataType = g_host->dataType;
  return 0;
}

// Lays the values' raw bytes end to end; Bytes<double>({1, 2, 3}) gives 24 bytes.
template <class T>
std::vector<uint8_t> Bytes(std::initializer_list<T> values) {
  std::vector<uint8_t> b(values.size() * sizeof(T));
  std::memcpy(b.data(), std::data(values), b.size());
  return b;
}

class IndexedVariable : public ::testing::Test {
 protected:
  void SetUp() override {
    // HostProc is a plain function pointer with no context of its own, so it reaches this
    // fixture's host through the global, which TearDown clears again.
    g_host = &host_;
    info_.theHostProc = &HostProc;
    // Only its being non-null matters here; the refusal test below sets it to null to stop the
    // read before the host is asked.
    source_.object = reinterpret_cast<void*>(uintptr_t(7));
    source_.channelRec = &channel_;
    channel_.chanID.channelnum = 101;
  }
  void TearDown() override { g_host = nullptr; }

  // Reads frame into doubles that start as 9, 9, 9, 9.
  std::vector<double> Read(int32_t frame) {
    // 9.0 marks a double as unwritten, so each expectation shows how many the call copied.
    std::vector<double> d(4, 9.0);
    IndexedVariableDLL(0, &info_, &source_, frame, d.data());
    return d;
  }

  test_capture::CaptureScope capture_;
  FakeHost host_;
  PluginInfoRec info_{};
  ChannelRec channel_{};
  NamedValueRec source_{};
};

TEST_F(IndexedVariable, CopiesAsManyDoublesAsTheChannelsKindHas) {
  struct Case {
    const char* type;
    std::vector<uint8_t> data;
    std::vector<double> expected;
  } cases[] = {
      {"REAL", Bytes<double>({2.5}), {2.5, 9, 9, 9}},
      {"CORD", Bytes<double>({1, 2, 3}), {1, 2, 3, 9}},
      {"ARGB", Bytes<uint16_t>({65535, 0, 65535, 0}), {0, 255, 0, 255}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Reads the four-letter string as the five-char array a literal would be, the form fourcc
    // takes.
    host_.dataType = fourcc(*reinterpret_cast<const char(*)[5]>(c.type));
    host_.data = c.data;
    source_.channelType = int32_t(host_.dataType);
    // The ARGB case expects the 16-bit values scaled to 0–255 and the first value moved to the
    // end: 65535, 0, 65535, 0 comes back as 0, 255, 0, 255.
    EXPECT_EQ(Read(4), c.expected);
    // Frame 4 is asked of the host as index 5.
    EXPECT_EQ(host_.askedFrameIndex, 5);  // the host counts frames from 1
    EXPECT_EQ(host_.askedType, host_.dataType);
  }
  EXPECT_TRUE(DebugLines().empty());
}

TEST_F(IndexedVariable, AFrameBeforeZeroReadsFrameZero) {
  host_.dataType = fourcc("REAL");
  host_.data = Bytes<double>({1.0});
  source_.channelType = int32_t(host_.dataType);
  // Frame -5 is read as frame 0, asked as index 1, with a debug line but no beep.
  EXPECT_EQ(Read(-5)[0], 1.0);
  EXPECT_EQ(host_.askedFrameIndex, 1);
  EXPECT_EQ(DebugLines(), std::vector<std::string>{"KV: error: IndexedVariableDLL: frame < 0"});
  EXPECT_EQ(BeepCount(), 0);
}

TEST_F(IndexedVariable, RefusalsLeaveTheDoublesAsTheyWere) {
  // A source without an object: the host is not asked.
  source_.object = nullptr;
  EXPECT_EQ(Read(2), std::vector<double>(4, 9.0));
  EXPECT_EQ(host_.asked, 0);
  EXPECT_TRUE(DebugLines().empty());

  // The host refuses the read.
  source_.object = reinterpret_cast<void*>(uintptr_t(7));
  host_.answer = 5;
  // A refused read writes nothing, logs a line and beeps once.
  EXPECT_EQ(Read(2), std::vector<double>(4, 9.0));
  EXPECT_EQ(DebugLines().back(), "KV: error: IndexedVariableDLL: error while getting frame-value");
  EXPECT_EQ(BeepCount(), 1);

  // A string channel has no doubles.
  host_.answer = 0;
  host_.dataType = fourcc("PSTR");
  // The 256 zero bytes give the returned pointer something readable even though no double may be
  // taken from it.
  host_.data = std::vector<uint8_t>(256, 0);
  EXPECT_EQ(Read(2), std::vector<double>(4, 9.0));
  EXPECT_EQ(DebugLines().back(), "KV: error: IndexedVariableDLL: unknown valuetype (string?)");
  EXPECT_EQ(BeepCount(), 2);
}

// --- the per-frame call and the loader's silent refusal

int32_t g_calls = 0;
int32_t g_resultToSet = 0;
CalculatorDataRec g_onEntry;

extern "C" void FakeKelvation(CalculatorDataRec* calcData) {
  ++g_calls;
  // The copy keeps the record as CallDLL prepared it, before the fake writes `result`.
  g_onEntry = *calcData;
  calcData->result = g_resultToSet;
}

extern "C" void FakeAddLine(PluginInfoRec*, addLineRec*) {}
extern "C" void FakeAddFacet(PluginInfoRec*, addFacetRec*) {}

// Compiled code draws through the callbacks the pass gave the record.
TEST(CallDLL, HandsTheCallbacksOverAndDropsALibraryThatFails) {
  test_capture::CaptureScope capture;
  auto data = std::make_unique<PluginDataRec>();
  CalculatorDataRec run{};
  run.AddLineCallback = FakeAddLine;
  run.AddFacetCallback = FakeAddFacet;
  g_calls = 0;

  // Nothing loaded: nothing is called.
  EXPECT_FALSE(CallDLL(data.get(), &run));
  EXPECT_EQ(g_calls, 0);

  data->compiledKelvation = &FakeKelvation;
  // Set to 3 here but seen as 0 on entry, and `result` is seen as -1, so CallDLL resets both
  // before calling.
  run.forkOff = 3;
  g_resultToSet = 0;
  EXPECT_TRUE(CallDLL(data.get(), &run));
  EXPECT_EQ(g_onEntry.IndexedVariableDLL, &IndexedVariableDLL);
  EXPECT_EQ(g_onEntry.AddLineDLL, &FakeAddLine);
  EXPECT_EQ(g_onEntry.AddFacetDLL, &FakeAddFacet);
  EXPECT_EQ(g_onEntry.forkOff, 0);
  EXPECT_EQ(g_onEntry.result, -1);
  // A call that leaves result 0 keeps the library loaded.
  EXPECT_EQ(data->compiledKelvation, &FakeKelvation);
  EXPECT_TRUE(DebugLines().empty());

  // A nonzero result makes CallDLL return false, drop the library and log the value; `g_calls`
  // reaches 2 because the failing call still ran.
  g_resultToSet = 46;
  EXPECT_FALSE(CallDLL(data.get(), &run));
  EXPECT_EQ(data->compiledKelvation, nullptr);
  EXPECT_EQ(DebugLines(), std::vector<std::string>{"KV: CallDLL: compiled expression returned 46"});
  EXPECT_EQ(g_calls, 2);
}

TEST(LoadDLL, WithoutThePackageRefusesSilentlyAndLooksAtNoPath) {
  test_capture::CaptureScope capture;
  auto data = std::make_unique<PluginDataRec>();
  // With no compiler package loaded, LoadDLL returns false at once, clears `compiledKelvation` and
  // logs nothing.
  data->compilerDLL = nullptr;
  data->callCompiler = nullptr;
  data->compiledDLL = nullptr;
  data->compiledKelvation = &FakeKelvation;
  EXPECT_FALSE(LoadDLL(data.get(), "/nonexistent/", "Kelvation_#00000001"));
  EXPECT_EQ(data->compiledKelvation, nullptr);
  EXPECT_TRUE(DebugLines().empty());
}

TEST(LoadDLL, ALibraryOutsideAPrivateFolderIsNotLoaded) {
  test_capture::CaptureScope capture;
  auto data = std::make_unique<PluginDataRec>();
  data->compilerDLL = reinterpret_cast<void*>(uintptr_t(1));  // stands for a loaded package
  data->callCompiler = reinterpret_cast<CallCompilerProcPtr>(uintptr_t(1));
  data->compiledDLL = nullptr;
  data->compiledKelvation = nullptr;
  // The handle names the library: 0x2A becomes "#0000002A" in the path checked below.
  data->myHandle = reinterpret_cast<ObjectHandle>(uintptr_t(0x2A));
  EXPECT_EQ(ExpressionLibraryPath(data.get(), "/tmp/", "base"),
            "/tmp/base.bundle/Contents/Windows/libkvKelvation_#0000002A.dll");
  // /tmp is writable by everyone: whatever lies there is not loaded.
  EXPECT_FALSE(LoadDLL(data.get(), "/tmp/", "base"));
  // A refused load logs the general message first and then the path it would have loaded.
  ASSERT_GE(DebugLines().size(), 2u);
  EXPECT_EQ(DebugLines()[0], "KV: LoadDLL: Cannot load bundle. There was an error while compiling.");
  EXPECT_EQ(DebugLines()[1], "/tmp/base.bundle/Contents/Windows/libkvKelvation_#0000002A.dll");
}

}  // namespace
