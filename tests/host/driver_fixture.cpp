/*
 * Builds control data blocks from a short description, brings up a substitute host with the
 * plug-in loaded, and drives an instance through "INIT", "SETM" and "GENM". It then decodes what
 * the plug-in wrote back from the host's transcript. SetUp puts only the plug-in object into
 * scene_, and a test adds its own objects before Start, because Start is where scene_ goes to the
 * host. Values are read back from the host's scene, not from scene_, and TearDown sends "FINI"
 * only when an instance exists.
 */
#include "tests/host/driver_fixture.h"

#include "tests/build_time_out.h"

#include <cstring>

#include "records/control_data.h"
#include "core/control_data/plugin_data.h"
#include "host/channel_format.h"
#include "host/command_record.h"
#include "host/fourcc_text.h"

namespace driver_test {

namespace {

// Writes a length-prefixed string: one count byte, then the text cut to fieldSize - 1 bytes, so 40
// characters put into a 32-byte field keep 31 and the count is 31. The field must be at least one
// byte, and nothing is written after the text; the caller's zeroed record supplies any trailing
// zeros.
void PutPString(unsigned char* field, size_t fieldSize, const std::string& text) {
  const size_t n = std::min(text.size(), fieldSize - 1);
  field[0] = static_cast<unsigned char>(n);
  std::memcpy(field + 1, text.data(), n);
}

// Turns each newline into the stored CR one byte for one, so the length stays the same: "a;\nb;"
// becomes "a;\rb;".
std::string ToStoredText(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c == '\n') c = '\r';
  return out;
}

host::Channel MakeChannel(int32_t number, const std::string& name, uint32_t type, bool animatable,
                          host::Bytes value) {
  host::Channel c;
  c.number = number;
  c.name = name;
  c.type = type;
  c.animatable = animatable;
  c.value = std::move(value);
  return c;
}

}  // namespace

// Reads the first eight bytes as a native double; fewer than eight bytes give 0.
double RealOf(const host::Bytes& b) {
  double d = 0;
  if (b.size() >= sizeof d) std::memcpy(&d, b.data(), sizeof d);
  return d;
}

// Returns the first control with the id, found by a linear scan; the pointer lives only as long as
// run does.
const host::DialogControl* ControlOf(const host::DialogRun& run, int32_t id) {
  for (const host::DialogControl& c : run.controls)
    if (c.id == id) return &c;
  return nullptr;
}

// Lays out the header, then count channel records one after another from ChannelOffset(0), then
// the expression text at ExpressionOffset(0, count) with no terminator. The zeroed buffer leaves
// every field not set here at 0.
host::Bytes MakeControlData(const ControlDesc& desc) {
  const std::string text = ToStoredText(desc.text);
  const size_t count = desc.sources.size();
  host::Bytes block(ControlDataSize(0, count, text.size()), 0);
  ControlDataRec header{};
  header.ownerType = kControlOwnerType;
  header.ownerVersion = kControlVersion;
  header.platform = kControlPlatformPC;
  header.startFrame = desc.startFrame;
  header.endFrame = desc.endFrame;
  header.nthFrame = desc.nthFrame;
  header.autoUpdate = desc.autoUpdate;
  header.__countsources = static_cast<uint16_t>(count);
  // Options already converted, so that "INIT" keeps the keyframe and all-frames bits.
  header.options = uint16_t(1u << kOptionConvertedOptions | (desc.keyframes ? 1u << kOptionSetKeyframes : 0) |
                           (desc.allFrames ? 1u << kOptionUpdateAllFrames : 0) |
                           (desc.compile ? 1u << kOptionCompile : 0));
  // The recorded length is that of the converted text, which equals the described text's length
  // because ToStoredText only swaps single bytes.
  header.__expressionsize = static_cast<uint32_t>(text.size());
  std::memcpy(block.data(), &header, sizeof header);
  for (size_t i = 0; i < count; ++i) {
    ChannelRec rec{};
    // Variable and object names longer than their fixed fields are cut by PutPString.
    PutPString(rec.variablename, sizeof rec.variablename, desc.sources[i].variable);
    PutPString(rec.objectname, sizeof rec.objectname, desc.sources[i].object);
    rec.chanID.channelnum = desc.sources[i].channel;
    std::memcpy(block.data() + ChannelOffset(0) + i * sizeof rec, &rec, sizeof rec);
  }
  std::memcpy(block.data() + ExpressionOffset(0, count), text.data(), text.size());
  return block;
}

// Preferences are written before the host is made, and the clock is fixed so that timed behaviour
// is the same in every run; a failed load stops SetUp with the loader's message.
void DriverTest::SetUp() {
  host::Folders folders;
  folders.home = host_test::TestHome();
  folders.preferences = temp_ / "prefs";
  build_time_out::WritePreferences(folders.preferences);
  folders.temporary = temp_ / "tmp";
  host_ = std::make_unique<host::Host>(folders);
  host_->SetClock(1000000);
  const std::string plugin = host_test::TestPlugin();
  std::string error;
  ASSERT_TRUE(host_->LoadPlugin(plugin, &error)) << error;

  // Only scene_ gets the plug-in object here; the host is given no scene until Start.
  host::Object own;
  own.handle = kPluginObject;
  own.type = fourcc("PLUG");
  own.name = "Kelvane";
  scene_.objects.push_back(own);
}

void DriverTest::TearDown() {
  // Tests that never call Start have no instance, so they end without "FINI".
  if (host_ && !host_->instances().empty()) host_->Send(instance(), fourcc("FINI"));
  host_.reset();
}

host::Object& DriverTest::AddObject(const std::string& name, double value) {
  host::Object o;
  o.handle = scene_.NewHandle();
  o.type = fourcc("CRSS");
  o.name = name;
  o.channels.push_back(MakeChannel(host::kPositionChannel, "position", fourcc("CORD"), true, host::Bytes(24, 0)));
  // Every test object carries the same four channels; "still" is the only one that is not
  // animatable, and "value" holds the given double as its bytes.
  o.channels.push_back(MakeChannel(kValueChannel, "value", fourcc("REAL"), true, host_test::Double(value)));
  o.channels.push_back(MakeChannel(kColorChannel, "color", fourcc("CRGB"), true, host::Bytes(6, 0)));
  o.channels.push_back(MakeChannel(kStillChannel, "still", fourcc("REAL"), false, host_test::Double(0)));
  scene_.objects.push_back(std::move(o));
  return scene_.objects.back();
}

void DriverTest::Start(const ControlDesc& desc, int32_t frames, double fps) {
  scene_.timing.frames = frames;
  scene_.timing.fps = fps;
  // This replaces any earlier instance list, so each Start leaves exactly one instance, on the
  // plug-in object.
  scene_.instances = {host::InstanceSetup{kPluginObject, MakeControlData(desc)}};
  host_->SetScene(scene_);
  // Clearing here keeps anything written while starting out of what Writes and WrittenFrames
  // report.
  ASSERT_EQ(host_->Send(instance(), fourcc("INIT")), 0);
  host_->transcript().Clear();
}

int32_t DriverTest::Setup(int32_t frame, double fps) {
  host::CommandRecord rec(fourcc("SETM"));
  auto* setup = rec.As<PluginModelSetupRec>();
  setup->theFrameIndex = frame;
  // Frame time is frame / fps and the delta is one frame: frame 5 at 25 fps gives 0.2 s and a
  // delta of 0.04 s.
  setup->theFrameTime = frame / fps;
  setup->theFrameTimeDelta = 1.0 / fps;
  setup->theGroupMatrix = host::IdentityMatrix();
  setup->theGroupRotMatrix = host::IdentityMatrix();
  setup->theGroupBlurMatrix = host::IdentityMatrix();
  return host_->Send(instance(), rec);
}

int32_t DriverTest::Generate(int32_t childGroups) {
  host::CommandRecord rec(fourcc("GENM"));
  rec.As<PluginModelGenerateRec>()->theChildGroups = childGroups;
  return host_->Send(instance(), rec);
}

int32_t DriverTest::GenerateFrame(int32_t frame) {
  // A scene with no positive rate is driven at 25 fps; a nonzero "SETM" answer is returned without
  // sending "GENM".
  const int32_t setup = Setup(frame, scene_.timing.fps > 0 ? scene_.timing.fps : 25.0);
  if (setup != 0) return setup;
  return Generate();
}

const ExpressionErrorRec& DriverTest::lastError() {
  // Reads the error record out of the plug-in's own data, through the instance's pointer to it.
  return static_cast<PluginDataRec*>(instance().pluginData)->lastCalculatorError;
}

int32_t DriverTest::ExpressionStatus() {
  // The status bits are taken out of the options with the mask and shifted down to start at bit 0.
  return (static_cast<ControlDataRec*>(instance().controlData)->options & kExpressionStatusMask) >>
         kOptionExpressionStatus;
}

void DriverTest::SetExpressionStatus(int32_t status) {
  auto* c = static_cast<ControlDataRec*>(instance().controlData);
  // A status too large for its field loses its high bits to the mask; bits of options outside the
  // field are kept.
  const int bits = (status << kOptionExpressionStatus) & kExpressionStatusMask;
  c->options = uint16_t((c->options & ~kExpressionStatusMask) | bits);
}

std::vector<Write> DriverTest::Writes(const char* selector) const {
  std::vector<Write> out;
  // Makes one Write per callback with the selector, in transcript order; frame and time stay -1
  // when the event lacks them, and stoul, stoi and stod throw if a field is not numeric.
  for (const host::Event* e : host_->transcript().Callbacks(selector)) {
    Write w;
    w.owner = uint32_t(std::stoul(e->Get("owner")));
    // The channel is the ref divided by ten in integers: ref 2000 gives channel 200.
    w.channel = std::stoi(e->Get("ref")) / 10;
    if (e->Has("frame")) w.frame = std::stoi(e->Get("frame"));
    if (e->Has("time")) w.time = std::stod(e->Get("time"));
    w.data = e->Get("data");
    out.push_back(w);
  }
  return out;
}

std::vector<int32_t> DriverTest::WrittenFrames() const {
  std::vector<int32_t> frames;
  // Frames of the "ACHF" writes in order, with repeats kept.
  for (const Write& w : Writes()) frames.push_back(w.frame);
  return frames;
}

double DriverTest::ValueAt(uint32_t object, int32_t channel, int32_t frame) {
  // Reads from the host's scene, so values the plug-in wrote are seen; -1e300 is returned when the
  // object or the channel is not there.
  const host::Object* o = host_->scene().Find(object);
  if (!o) return -1e300;
  const host::Channel* c = host::FindChannel(*o, channel);
  if (!c) return -1e300;
  // The value at the frame is taken with the host's frame rate.
  return RealOf(host::ValueAt(*c, frame, host_->scene().timing.fps));
}

int DriverTest::CountLines(const std::string& text) const {
  int n = 0;
  // A line counts once, however often it holds the text.
  for (const std::string& line : host_->debugLines())
    if (line.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace driver_test
