/*
 * Implements the fixture: it builds the substitute host with per-test folders and a fixed clock,
 * keeps scene_ for tests to fill, and hands that scene to the host on Start. Start also builds the
 * control data block the instance reads. Commands go to the plug-in's Main with the instance's
 * info record taken from the host. Start has to come before Send, GenerateFrame, Info and Data,
 * because instance() reads the host's first instance.
 */
#include "tests/scene/scene_fixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host/command_record.h"
#include "tests/build_paths.h"

// The plug-in's entry point, linked into the test program; it takes a selector, the record's size
// and the record.
extern "C" int32_t Main(uint32_t theCommand, int32_t theCommandRecSize, void* theCommandRec);

namespace scene_test {

namespace {

// Writes a length byte and then the text, with no terminator. The text is cut to fieldSize - 1
// bytes so that both fit; for example, a 40-character name in a 32-byte field keeps 31 characters.
void PutPString(unsigned char* field, size_t fieldSize, const std::string& text) {
  const size_t n = std::min(text.size(), fieldSize - 1);
  field[0] = static_cast<unsigned char>(n);
  std::memcpy(field + 1, text.data(), n);
}

host::Bytes RealBytes(double d) {
  host::Bytes b(sizeof d);
  std::memcpy(b.data(), &d, sizeof d);
  return b;
}

}  // namespace

std::vector<unsigned char> P(const std::string& text) {
  std::vector<unsigned char> p(256, 0);
  PutPString(p.data(), p.size(), text);
  return p;
}

// Reads the length byte and then exactly that many bytes; the text needs no terminator.
std::string Text(const unsigned char* pstr) { return std::string(reinterpret_cast<const char*>(pstr + 1), pstr[0]); }

// Builds the block as a header, then one ChannelRec per source, then the expression text, at
// offsets computed with the same arguments that sized the block. Newlines are stored as carriage
// returns.
host::Bytes MakeControlData(const std::string& text, const std::vector<SourceSpec>& sources) {
  std::string stored = text;
  for (char& c : stored)
    if (c == '\n') c = '\r';
  // The block starts zeroed, so every byte not written below stays zero.
  host::Bytes block(ControlDataSize(0, sources.size(), stored.size()), 0);
  ControlDataRec header{};
  header.ownerType = kControlOwnerType;
  header.ownerVersion = kControlVersion;
  header.platform = kControlPlatformPC;
  header.startFrame = 0;
  header.endFrame = kOpenEndFrame;
  header.nthFrame = 1;
  header.autoUpdate = 1;
  header.__countsources = static_cast<uint16_t>(sources.size());
  header.options = 0x8000;
  header.__expressionsize = static_cast<uint32_t>(stored.size());
  std::memcpy(block.data(), &header, sizeof header);
  for (size_t i = 0; i < sources.size(); ++i) {
    ChannelRec rec{};
    PutPString(rec.variablename, sizeof rec.variablename, sources[i].variable);
    PutPString(rec.objectname, sizeof rec.objectname, sources[i].object);
    rec.chanID.channelnum = sources[i].channel;
    std::memcpy(block.data() + ChannelOffset(0) + i * sizeof rec, &rec, sizeof rec);
  }
  std::memcpy(block.data() + ExpressionOffset(0, sources.size()), stored.data(), stored.size());
  return block;
}

// Gives "REAL" channels a value of 0.0 and "CORD" channels 24 zero bytes; a channel of any other
// type gets no value.
host::Channel MakeChannel(int32_t number, const std::string& name, uint32_t type, int32_t parent) {
  host::Channel c;
  c.number = number;
  c.name = name;
  c.type = type;
  c.parent = parent;
  if (type == fourcc("REAL")) c.value = RealBytes(0.0);
  if (type == fourcc("CORD")) c.value = host::Bytes(24, 0);
  return c;
}

// The preference and temporary folders live inside this test's own temp folder. The plug-in's
// object is pushed first, so objects added with AddObject follow it in the scene.
void SceneTest::SetUp() {
  host::Folders folders;
  folders.home = build_paths::Home();
  folders.preferences = tempRoot_ + "/prefs";
  folders.temporary = tempRoot_ + "/tmp";
  host_ = std::make_unique<host::Host>(folders);
  host_->SetClock(1000000);

  host::Object own;
  own.handle = kPluginObject;
  own.type = fourcc("PLUG");
  own.name = "Kelvane";
  own.channels = host::StandardChannels(own.type);
  scene_.objects.push_back(own);
}

// Finish returns at once when the host has no instance, so this is harmless after a test that
// already called it.
void SceneTest::TearDown() {
  if (host_) Finish();
  host_.reset();
}

host::Object& SceneTest::AddObject(const std::string& name, uint32_t type, uint32_t parent, bool withValue) {
  host::Object o;
  o.handle = scene_.NewHandle();
  o.type = type;
  o.name = name;
  o.parent = parent;
  o.channels = host::StandardChannels(type);
  if (withValue) o.channels.push_back(MakeChannel(kValueChannel, "value", fourcc("REAL")));
  scene_.objects.push_back(std::move(o));
  return scene_.objects.back();
}

// Sets the scene to 25 frames per second, which matches the time step GenerateFrame sends. The
// scene handed to the host has a single instance, and a non-zero "INIT" result fails the test.
void SceneTest::Start(const std::string& text, const std::vector<SourceSpec>& sources, int32_t frames) {
  scene_.timing.fps = 25.0;
  scene_.timing.frames = frames;
  host::InstanceSetup setup;
  setup.object = kPluginObject;
  setup.controlData = MakeControlData(text, sources);
  scene_.instances = {setup};
  host_->SetScene(scene_);
  ASSERT_EQ(0, Send(fourcc("INIT")));
}

void SceneTest::Finish() {
  if (host_->instances().empty()) return;
  Send(fourcc("FINI"));
  host_->SetScene(host::Scene{});
}

// The record's info part is refreshed from the host for each command.
int32_t SceneTest::Send(uint32_t selector) {
  host::CommandRecord record(selector);
  *record.Info() = host_->InfoFor(instance());
  return Main(selector, static_cast<int32_t>(record.size()), record.data());
}

// Sends "GENM" only when "SETM" returned 0, and returns the first non-zero result.
int32_t SceneTest::GenerateFrame(int32_t frame) {
  host::CommandRecord setup(fourcc("SETM"));
  auto* s = setup.As<PluginModelSetupRec>();
  s->theInfo = host_->InfoFor(instance());
  s->theFrameIndex = frame;
  s->theFrameTimeDelta = 1.0 / 25.0;
  const int32_t result = Main(fourcc("SETM"), static_cast<int32_t>(setup.size()), setup.data());
  if (result != 0) return result;
  return Send(fourcc("GENM"));
}

// Refreshes info_ on each call, so the returned reference reflects the host's current record and
// stays valid as a member of the fixture.
PluginInfoRec& SceneTest::Info() {
  info_ = host_->InfoFor(instance());
  return info_;
}

PluginDataRec* SceneTest::Data() { return static_cast<PluginDataRec*>(instance().pluginData); }
ControlDataRec* SceneTest::Control() { return static_cast<ControlDataRec*>(instance().controlData); }
std::string SceneTest::LastErrorText() { return Data()->lastCalculatorError.explanationString; }

// Returns the first host object with the name, or 0 when there is none.
uint32_t SceneTest::HandleOf(const std::string& name) const {
  for (const host::Object& o : host_->scene().objects)
    if (o.name == name) return o.handle;
  return 0;
}

}  // namespace scene_test
