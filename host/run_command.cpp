#include "host/run_command.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string_view>
#include <unordered_map>

#include "records/control_data.h"
#include "records/host_records.h"
#include "core/control_data/plugin_data.h"
#include "host/channel_format.h"
#include "host/command_record.h"
#include "host/control_data_view.h"
#include "host/error_place.h"
#include "host/fourcc_text.h"
#include "host/json_layout.h"
#include "host/json_teardown.h"
#include "host/value_text.h"

namespace host {

namespace {

using json = nlohmann::ordered_json;

constexpr uint16_t kStatusBits = 0x0006;
constexpr uint16_t kStatusFailed = 1 << 1;
constexpr uint16_t kOptionUpdateAllFrames = 0x0100;
constexpr int32_t kInterruptedId = 1001;
constexpr const char* kSkippedNote =
    "nothing ran: the expression failed in an earlier run and is switched off (\"expressionStatus\": \"failed\"); "
    "to run it again, set \"expressionStatus\" to \"changed\" in the readable form and remove \"controlData\"";
constexpr int32_t kResultPassFailed = 1000;  // no result code: "DESC" gives the last error's text

const ControlDataRec* ControlOf(const Instance& instance) {
  if (instance.controlData == nullptr || instance.controlDataSize < int32_t(sizeof(ControlDataRec))) return nullptr;
  return static_cast<const ControlDataRec*>(instance.controlData);
}

bool PassFailed(const Instance& instance) {
  const ControlDataRec* c = ControlOf(instance);
  return c != nullptr && (c->options & kStatusBits) == kStatusFailed;
}

bool UpdatesAllFrames(const Instance& instance) {
  const ControlDataRec* c = ControlOf(instance);
  return c != nullptr && (c->options & kOptionUpdateAllFrames) != 0;
}

const PluginDataRec* PluginDataOf(const Instance& instance) {
  if (instance.pluginData == nullptr || instance.pluginDataSize != int32_t(sizeof(PluginDataRec))) return nullptr;
  return static_cast<const PluginDataRec*>(instance.pluginData);
}

// A current block with no custom channels, no sources and no text: what the plug-in
// puts in place of one it cannot use.
bool IsEmptyBlock(const Bytes& block) {
  ControlDataRec h{};
  if (block.size() < sizeof h) return false;
  std::memcpy(&h, block.data(), sizeof h);
  return h.ownerType == kControlOwnerType &&
         (h.ownerVersion == kControlVersion || h.ownerVersion == kControlVersion12) &&
         h.__counttempchannels == 0 && h.__countsources == 0 && h.__expressionsize <= 1;
}

Bytes BlockOf(const Instance& instance) {
  if (instance.controlData == nullptr || instance.controlDataSize <= 0) return {};
  const auto* bytes = static_cast<const uint8_t*>(instance.controlData);
  return Bytes(bytes, bytes + instance.controlDataSize);
}

// "INIT" replaced a block that held something with an empty one.
bool WasReset(const Bytes& before, const Bytes& after) {
  return !before.empty() && before != after && IsEmptyBlock(after) && !IsEmptyBlock(before);
}

bool IsFatalLine(const std::string& line) { return line.find("fatal") != std::string::npos; }

// A pass that fails without an expression error has only the plug-in's own line to
// tell why: its fatal line if it gave one, else its last. `said` is where the pass's
// lines begin.
void NoteFailedPass(const std::vector<std::string>& lines, size_t said, int32_t frame, InstanceOutcome& outcome) {
  for (size_t k = said; k < lines.size(); ++k)
    if (IsFatalLine(lines[k]) || !IsFatalLine(outcome.failure)) outcome.failure = lines[k];
  outcome.failureFrame = frame;
}

std::string ChannelTitle(const Channel& c) { return c.name.empty() ? "#" + std::to_string(c.number) : c.name; }

// The object and channel a write went to, when both are still in the scene.
template <class Rec>
bool FindWriteTarget(const Host& h, const Rec& r, const Object** object, const Channel** channel) {
  const auto handle = reinterpret_cast<uintptr_t>(r.theChannelOwner);
  *object = handle <= UINT32_MAX ? h.scene().Find(static_cast<uint32_t>(handle)) : nullptr;
  const intptr_t reference = reinterpret_cast<intptr_t>(r.theChannelReference);
  if (*object == nullptr || reference % 10 != 0) return false;
  *channel = FindChannel(**object, int32_t(reference / 10));
  return *channel != nullptr;
}

// The targets of a run's writes: one per channel for as long as its names and type
// stay as they were.
class WriteTargets {
 public:
  explicit WriteTargets(std::vector<host::WriteTarget>& targets) : targets_(targets) {}

  uint32_t For(const Object& object, const Channel& channel) {
    const uint64_t key = uint64_t(object.handle) << 32 | uint32_t(channel.number);
    if (const auto it = latest_.find(key); it != latest_.end() && Still(targets_[it->second], object, channel))
      return it->second;
    const auto index = static_cast<uint32_t>(targets_.size());
    targets_.push_back({object.handle, channel.number, object.name, ChannelTitle(channel), channel.type});
    latest_[key] = index;
    return index;
  }

 private:
  static bool Still(const host::WriteTarget& t, const Object& object, const Channel& channel) {
    return t.type == channel.type && t.objectName == object.name &&
           (channel.name.empty() ? t.channel == ChannelTitle(channel) : t.channel == channel.name);
  }

  std::vector<host::WriteTarget>& targets_;
  std::unordered_map<uint64_t, uint32_t> latest_;
};

// Turns an accepted "ACHF", "ACHK" or "SCHK" into what the scene now holds for it.
void Capture(Host& h, const Event& e, RunReport& report, WriteTargets& targets) {
  if (e.kind != EventKind::Callback || e.result != 0 || e.record == nullptr) return;
  const bool frameValue = e.selector == fourcc("ACHF");
  const bool key = e.selector == fourcc("ACHK");
  const bool setupKey = e.selector == fourcc("SCHK");
  if (!frameValue && !key && !setupKey) return;

  const Object* object = nullptr;
  const Channel* channel = nullptr;
  std::span<const uint8_t> data;
  struct {
    WriteKind kind = WriteKind::Value;
    int32_t frame = 0;
    double time = 0;
  } w;
  if (frameValue) {
    const auto& r = *static_cast<const HostAddChannelFrameRec*>(e.record);
    if (!FindWriteTarget(h, r, &object, &channel)) return;
    w.kind = WriteKind::Value;
    w.frame = r.theFrameIndex;
    const auto value = channel->frames.Find(w.frame);
    if (!value) return;
    data = *value;
  } else {
    if (key) {
      const auto& r = *static_cast<const HostAddChannelKeyRec*>(e.record);
      if (!FindWriteTarget(h, r, &object, &channel)) return;
      w.time = r.theTime;
    } else if (!FindWriteTarget(h, *static_cast<const HostSetChannelKeyRec*>(e.record), &object, &channel)) {
      return;
    }
    w.kind = key ? WriteKind::Key : WriteKind::SetupKey;
    const auto value = channel->keys.Find(w.time);
    if (!value) return;
    data = *value;
    const double frame = std::round(w.time * h.scene().timing.fps);
    w.frame = std::isfinite(frame) && std::fabs(frame) < 2e9 ? int32_t(frame) : 0;
  }
  report.AddWrite(w.kind, w.frame, w.time, targets.For(*object, *channel), data.data(), data.size());
}

int32_t SendSetup(Host& h, Instance& instance, int32_t frame) {
  CommandRecord rec(fourcc("SETM"));
  auto* setup = rec.As<PluginModelSetupRec>();
  const double fps = h.scene().timing.fps;
  setup->theFrameIndex = frame;
  setup->theFrameTimeDelta = 1.0 / fps;
  setup->theFrameTime = frame / fps;
  setup->theCameraMatrix = setup->theCameraRotMatrix = setup->theCameraBlurMatrix = IdentityMatrix();
  setup->theGroupMatrix = setup->theGroupRotMatrix = setup->theGroupBlurMatrix = IdentityMatrix();
  return h.Send(instance, rec);
}

int32_t SendGenerate(Host& h, Instance& instance) {
  CommandRecord rec(fourcc("GENM"));
  const Object* own = h.scene().Find(instance.object);
  const auto& objects = h.scene().objects;
  rec.As<PluginModelGenerateRec>()->theChildGroups =
      own ? int32_t(std::count_if(objects.begin(), objects.end(), [own](const Object& o) { return o.parent == own->handle; }))
          : 0;
  return h.Send(instance, rec);
}

// Whether the plug-in supports a command, as "CHEK" answers it.
bool Supports(Host& h, Instance& instance, uint32_t command) {
  CommandRecord rec(fourcc("CHEK"));
  rec.As<PluginCheckRec>()->theCommand = command;
  return h.Send(instance, rec) == 0;
}

// The text a host shows for a command's result ("DESC"); empty when there is none.
std::string Describe(Host& h, Instance& instance, int32_t result) {
  if (!Supports(h, instance, fourcc("DESC"))) return {};
  CommandRecord rec(fourcc("DESC"));
  auto* describe = rec.As<PluginDescribeRec>();
  describe->theResult = result;
  // The plug-in also writes the description as a diagnostic line; the report shows it
  // beside the instance, and for a failed binding the line was written already.
  h.DropDebugLines(true);
  const int32_t answered = h.Send(instance, rec);
  h.DropDebugLines(false);
  if (answered != 0) return {};
  return std::string(reinterpret_cast<const char*>(describe->theDescription + 1), describe->theDescription[0]);
}

// The plug-in's reason for not building an expression, from the lines it said since
// `said`.
void NoteRefusedBuild(const std::vector<std::string>& lines, size_t said, InstanceOutcome& outcome) {
  static const std::string kNotBuilt = "KV: translateToCpp: not built: ";
  for (size_t k = said; k < lines.size(); ++k)
    if (lines[k].rfind(kNotBuilt, 0) == 0) outcome.notBuilt = lines[k].substr(kNotBuilt.size());
}

bool CompiledLoaded(const Instance& instance) {
  const PluginDataRec* data = PluginDataOf(instance);
  return data != nullptr && data->compiledKelvation != nullptr;
}

// The build logs of an instance whose last build failed (no library loaded, and none
// in the bundle it left): what the build left to read.
std::vector<std::string> FailedBuildLogs(const Instance& instance) {
  const ControlDataRec* c = ControlOf(instance);
  const PluginDataRec* data = PluginDataOf(instance);
  if (c == nullptr || data == nullptr || data->compiledKelvation != nullptr) return {};
  const std::string base(data->compiled_DLL_path, strnlen(data->compiled_DLL_path, sizeof data->compiled_DLL_path));
  if (base.empty()) return {};
  std::error_code noLibrary;
  for (const auto& entry : std::filesystem::directory_iterator(base + ".bundle/Contents/Windows", noLibrary))
    if (entry.path().extension() == ".dll") return {};
  std::vector<std::string> logs;
  for (const char* name : {"compiler_output.txt", "linker_output.txt"}) {
    const std::filesystem::path log = std::filesystem::path(base + ".bundle").lexically_normal() / name;
    std::error_code ec;
    if (std::filesystem::exists(log, ec)) logs.push_back(log.string());
  }
  return logs;
}

// The expression text of the instance's block, as stored; empty when the block does
// not hold what its counts say.
std::string ExpressionText(const Instance& instance) {
  const ControlDataRec* c = ControlOf(instance);
  if (c == nullptr) return {};
  const uint64_t offset = ExpressionOffset(c->__counttempchannels, c->__countsources);
  const uint64_t size = uint64_t(instance.controlDataSize);
  if (offset >= size) return {};
  const char* text = static_cast<const char*>(instance.controlData) + offset;
  return std::string(text, strnlen(text, std::min<uint64_t>(size - offset, c->__expressionsize)));
}

// The column (from 1) of an error's start in its line, when the text holds it.
// An error the core finds while binding the sources has no line: it lies in no text.
std::optional<ErrorPlace> PlaceOf(const ExpressionErrorRec& e, const std::string& expression) {
  if (e.ID <= 0 || e.textLineNum == 0) return std::nullopt;
  return LocateError(expression, e.textStartOfs, e.textEndOfs);
}

json ColumnJson(const ExpressionErrorRec& e, const std::string& expression) {
  const auto place = PlaceOf(e, expression);
  return place ? json(place->column) : json(nullptr);
}

std::string OutcomeOf(const Instance& instance, const ExpressionErrorRec& error) {
  if (!PassFailed(instance)) return "ok";
  return error.ID == kInterruptedId ? "interrupted" : "error";
}

json ErrorJson(const InstanceOutcome& o) {
  const ExpressionErrorRec& e = o.error;
  const std::string& expression = o.expression;
  if (e.ID == 0) return nullptr;
  json j;
  j["id"] = e.ID;
  j["text"] = std::string(e.explanationString, strnlen(e.explanationString, sizeof e.explanationString));
  j["start"] = e.textStartOfs;
  j["end"] = e.textEndOfs;
  j["line"] = e.textLineNum;
  j["column"] = ColumnJson(e, expression);
  // The record counts a failed evaluation's frame from 1; frames here count from 0.
  j["frame"] = e.frame > 0 ? json(e.frame - 1) : json(nullptr);
  j["hint"] = o.hint.text.empty() ? json(nullptr) : json(o.hint.text);
  j["page"] = o.page.empty() ? json(nullptr) : json(o.page);
  return j;
}

// A failure without an expression error, in the shape of one: the plug-in's line as
// its text, and no id or place in the expression.
json FailureJson(const InstanceOutcome& o) {
  json j;
  j["id"] = nullptr;
  j["text"] = o.failure;
  j["start"] = nullptr;
  j["end"] = nullptr;
  j["line"] = nullptr;
  j["column"] = nullptr;
  j["frame"] = o.failureFrame >= 0 ? json(o.failureFrame) : json(nullptr);
  return j;
}

std::string OverallResult(const RunReport& report) {
  auto any = [&](const char* result) {
    return std::any_of(report.instances.begin(), report.instances.end(),
                       [result](const InstanceOutcome& o) { return o.result == result; });
  };
  if (any("error")) return "error";
  if (any("interrupted") || report.interrupted) return "interrupted";
  if (any("skipped")) return "skipped";
  return "ok";
}

// The sources' variable names of an instance, as its control data holds them.
std::vector<std::string> SourceNames(const Instance& instance) {
  std::vector<std::string> names;
  const json view = DescribeControlData(BlockOf(instance));
  if (const auto it = view.find("sources"); it != view.end() && it->is_array())
    for (const json& s : *it)
      if (s.contains("variable") && s["variable"].is_string()) names.push_back(s["variable"].get<std::string>());
  return names;
}

void AddHint(const Host& h, const Instance& instance, InstanceOutcome& outcome) {
  if (outcome.error.ID == 0) return;
  const HintSources from{&outcome.expression, SourceNames(instance), &h.scene(), &h.debugLines()};
  outcome.hint = HintFor(outcome.error, from);
  if (!h.folders().home.empty()) outcome.page = ErrorPagePath(h.folders().home, outcome.error.ID);
}

// Below an error's line: its frame, line and column, the expression's line and a
// caret under the place, and for the errors whose text does not say it, how to mend.
void PrintErrorPlace(const InstanceOutcome& o, std::FILE* out) {
  ExpressionErrorRec e = o.error;
  // A missing ";" is shown where it belongs, at the end of the line before.
  if (o.hint.at && PlaceOf(e, o.expression)) {
    e.textStartOfs = e.textEndOfs = *o.hint.at;
    e.textLineNum = uint32_t(1 + std::count(o.expression.begin(), o.expression.begin() + *o.hint.at, '\r'));
  }
  const auto place = PlaceOf(e, o.expression);
  std::string where;
  if (e.frame > 0) where = "frame " + std::to_string(e.frame - 1);
  if (place) {
    where += where.empty() ? "" : ", ";
    where += "line " + std::to_string(e.textLineNum) + ", column " + std::to_string(place->column);
  }
  if (!where.empty()) {
    std::fprintf(out, "  at %s\n", where.c_str());
  } else if (e.ID > 0) {
    std::fprintf(out, "  in the instance's \"sources\", before any frame was evaluated\n");
  }
  if (place && !place->line.empty()) std::fprintf(out, "  %s\n  %s\n", place->line.c_str(), place->marker.c_str());
  if (!o.hint.text.empty()) std::fprintf(out, "  %s\n", o.hint.text.c_str());
  if (const char* hint = MendHint(e.ID)) std::fprintf(out, "  to mend: %s\n", hint);
  if (!o.page.empty()) std::fprintf(out, "  explained in %s\n", o.page.c_str());
}

}  // namespace

Bytes ControlBlockOf(const Instance& instance) { return BlockOf(instance); }
bool ControlBlockWasReset(const Bytes& before, const Bytes& after) { return WasReset(before, after); }

std::string InstanceOutcome::Evaluation() const {
  if (compiledPasses > 0 && interpretedPasses > 0) return "compiled, then interpreted";
  if (compiledPasses > 0 || (interpretedPasses == 0 && compiledAtStart)) return "compiled";
  return notBuilt.empty() ? "interpreted" : "interpreted (not built: " + notBuilt + ")";
}

bool RunReport::Failed() const {
  return interrupted || std::any_of(instances.begin(), instances.end(),
                                    [](const InstanceOutcome& o) { return o.result != "ok"; });
}

namespace {

// What a written value's bytes are preceded by in the store, nearest first: its kind,
// its length, and for a key its time.
constexpr size_t kKindBefore = 1;
constexpr size_t kSizeBefore = kKindBefore + sizeof(uint32_t);
constexpr size_t kTimeBefore = kSizeBefore + sizeof(double);

}  // namespace

void RunReport::AddWrite(WriteKind kind, int32_t frame, double time, uint32_t target, const uint8_t* data,
                         size_t size) {
  const size_t before = kind == WriteKind::Value ? kSizeBefore : kTimeBefore;
  uint8_t* at = values.Take(before + size) + before;
  if (kind != WriteKind::Value) std::memcpy(at - kTimeBefore, &time, sizeof time);
  const auto length = static_cast<uint32_t>(size);
  std::memcpy(at - kSizeBefore, &length, sizeof length);
  at[-1] = static_cast<uint8_t>(kind);
  if (size > 0) std::memcpy(at, data, size);
  writes.push_back({at, frame, target});
}

WriteKind WrittenValue::Kind() const { return static_cast<WriteKind>(data[-1]); }

uint32_t WrittenValue::Size() const {
  uint32_t size;
  std::memcpy(&size, data - kSizeBefore, sizeof size);
  return size;
}

double WrittenValue::Time() const {
  if (Kind() == WriteKind::Value) return 0;
  double time;
  std::memcpy(&time, data - kTimeBefore, sizeof time);
  return time;
}

const char* WriteKindText(WriteKind kind) {
  switch (kind) {
    case WriteKind::Value: return "value";
    case WriteKind::Key: return "key";
    case WriteKind::SetupKey: return "setup key";
  }
  return "value";
}

json WrittenValueJson(uint32_t type, const Bytes& data) { return WrittenValueJson(type, data.data(), data.size()); }

json WrittenValueJson(uint32_t type, const uint8_t* data, size_t size) {
  const ChannelType* layout = FindChannelType(type);
  if (layout == nullptr || size < DataSize(type)) return nullptr;
  auto get = [&](size_t offset, auto v) {
    std::memcpy(&v, data + offset, sizeof v);
    return v;
  };
  json list = json::array();
  switch (layout->layout) {
    case ValueLayout::Doubles:
      if (layout->count == 1) return get(0, 0.0);
      for (size_t i = 0; i < layout->count; ++i) list.push_back(get(8 * i, 0.0));
      return list;
    case ValueLayout::Byte:
      return int(data[0]);
    case ValueLayout::Signed:
      return get(0, int32_t(0));
    case ValueLayout::Unsigned:
      return get(0, uint32_t(0));
    case ValueLayout::Text:
      return std::string(reinterpret_cast<const char*>(data + 1), data[0]);
    case ValueLayout::Words:
      for (size_t i = 0; i < layout->count; ++i) list.push_back(get(2 * i, uint16_t(0)));
      return list;
  }
  return nullptr;
}

RunReport RunScene(Host& h, const RunOptions& options, const volatile std::sig_atomic_t* interrupted,
                   std::FILE* err) {
  RunReport report;
  report.from = options.from.value_or(0);
  report.to = options.to.value_or(h.scene().timing.frames - 1);
  report.sceneFrames = h.scene().timing.frames;
  const size_t dialogsBefore = h.dialogRuns().size();

  std::set<uint32_t> before;
  for (const Object& o : h.scene().objects) before.insert(o.handle);

  // A long run would keep every callback; what is written is captured as it happens.
  const bool recording = h.transcript().enabled();
  h.transcript().SetEnabled(false);
  WriteTargets targets(report.targets);
  h.SetCallbackObserver([&h, &report, &targets](const Event& e) { Capture(h, e, report, targets); },
                        {fourcc("ACHF"), fourcc("ACHK"), fourcc("SCHK")}, false);

  // -1 outside the passes: "INIT", "LCHN", "DESC", "FINI".
  int64_t passFrame = -1;
  if (options.debug != nullptr)
    h.SetDebugSink([&passFrame, out = options.debug](const std::string& line) {
      if (passFrame >= 0) {
        std::fprintf(out, "debug: pass of frame %lld: %s\n", static_cast<long long>(passFrame), line.c_str());
      } else {
        std::fprintf(out, "debug: %s\n", line.c_str());
      }
    });

  // The renderer is known by the host's creator code.
  const uint32_t creator = h.creator();
  if (options.renderer) h.SetCreator(fourcc("EIAR"));

  const auto& instances = h.instances();
  std::vector<bool> active;
  std::vector<int32_t> initResults;
  std::vector<InstanceOutcome> outcomes(instances.size());
  std::vector<int32_t> commandResults(instances.size(), 0);  // the first refusal of "SETM" or "GENM"
  // An expression that failed in an earlier run stays switched off until its text is
  // edited; the plug-in then generates nothing, which the report must say.
  std::vector<bool> offBefore;
  for (const auto& instance : instances) offBefore.push_back(PassFailed(*instance));
  for (size_t i = 0; i < instances.size(); ++i) {
    const Bytes before = BlockOf(*instances[i]);
    const size_t said = h.debugLines().size();
    initResults.push_back(h.Send(*instances[i], fourcc("INIT")));
    NoteRefusedBuild(h.debugLines(), said, outcomes[i]);
    active.push_back(initResults.back() == 0);
    if (initResults.back() == 0 && WasReset(before, BlockOf(*instances[i]))) {
      outcomes[i].controlDataReset = true;
      outcomes[i].said.assign(h.debugLines().begin() + std::ptrdiff_t(said), h.debugLines().end());
    }
    // A loaded instance declares its custom channels before they are used.
    if (active.back() && Supports(h, *instances[i], fourcc("ICHN"))) h.Send(*instances[i], fourcc("ICHN"));
  }
  // Once every instance has started, each hears that its channels are loaded.
  for (size_t i = 0; i < instances.size(); ++i) {
    if (!active[i]) continue;
    const size_t said = h.debugLines().size();
    h.Send(*instances[i], fourcc("LCHN"));
    outcomes[i].compiledAtStart = CompiledLoaded(*instances[i]);
    NoteRefusedBuild(h.debugLines(), said, outcomes[i]);
  }

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto lastProgress = start;
  // Counted in 64 bits: a range that ends at the largest frame ends all the same.
  for (int64_t frame = report.from; frame <= report.to; ++frame) {
    bool anyActive = false;
    bool anySent = false;
    for (size_t i = 0; i < instances.size(); ++i) {
      if (!active[i]) continue;
      Instance& instance = *instances[i];
      // With the update-all-frames option one "GENM" evaluates the whole scene.
      if (frame == report.from || !UpdatesAllFrames(instance)) {
        const size_t said = h.debugLines().size();
        passFrame = frame;
        const int32_t setup = SendSetup(h, instance, int32_t(frame));
        ++(CompiledLoaded(instance) ? outcomes[i].compiledPasses : outcomes[i].interpretedPasses);
        for (const int32_t result : {setup, SendGenerate(h, instance)})
          if (commandResults[i] == 0) commandResults[i] = result;
        anySent = true;
        passFrame = -1;
        if (PassFailed(instance)) NoteFailedPass(h.debugLines(), said, int32_t(frame), outcomes[i]);
      }
      if (PassFailed(instance)) active[i] = false;
      anyActive = anyActive || active[i];
    }
    if (interrupted != nullptr && *interrupted) report.interrupted = true;
    // Instances that evaluate the whole scene at once leave the later frames nothing to do.
    if (!anyActive || !anySent || report.interrupted) break;
    const auto now = Clock::now();
    if (err != nullptr && now - start >= std::chrono::seconds(1) && now - lastProgress >= std::chrono::seconds(1)) {
      std::fprintf(err, "kvhost: frame %lld (frames %d to %d)\n", static_cast<long long>(frame), report.from,
                   report.to);
      std::fflush(err);
      lastProgress = now;
    }
  }

  for (size_t i = 0; i < instances.size(); ++i) {
    Instance& instance = *instances[i];
    InstanceOutcome& outcome = outcomes[i];
    outcome.buildLogs = FailedBuildLogs(instance);
    outcome.expression = ExpressionText(instance);
    outcome.name = h.InstanceName(instance);
    outcome.object = instance.object;
    if (const PluginDataRec* data = PluginDataOf(instance)) outcome.error = data->lastCalculatorError;
    AddHint(h, instance, outcome);
    outcome.initResult = initResults[i];
    outcome.result = outcome.initResult != 0 ? "error" : offBefore[i] ? "skipped" : OutcomeOf(instance, outcome.error);
    if (outcome.result != "error" || outcome.initResult != 0 || outcome.error.ID != 0) {
      outcome.failure.clear();
      outcome.failureFrame = -1;
    } else if (outcome.failure.empty()) {
      outcome.failure = "the plug-in turned the instance off without saying why";
    }
    // A host asks for the text it shows: of the refused command, or of the failed pass.
    const int32_t failure = outcome.initResult != 0 ? outcome.initResult
                            : commandResults[i] != 0 ? commandResults[i]
                            : outcome.result == "error" || outcome.result == "interrupted" ? kResultPassFailed
                                                     : 0;
    if (failure != 0) outcome.description = Describe(h, instance, failure);
    report.instances.push_back(std::move(outcome));
  }
  for (size_t i = 0; i < instances.size(); ++i)
    if (initResults[i] == 0) h.Send(*instances[i], fourcc("FCHN"));
  for (const auto& instance : instances) h.Send(*instance, fourcc("FINI"));
  h.SetCreator(creator);

  h.SetCallbackObserver(nullptr);
  h.transcript().SetEnabled(recording);
  if (options.debug != nullptr) h.SetDebugSink(nullptr);

  for (const Object& o : h.scene().objects) {
    if (before.count(o.handle)) continue;
    const Object* parent = o.parent ? h.scene().Find(o.parent) : nullptr;
    report.created.push_back(
        Record<json>("object", o.name, "type", FourccText(o.type), "parent", parent ? json(parent->name) : json(nullptr)));
  }
  report.diagnostics = h.debugLines();
  report.dialogs.assign(h.dialogRuns().begin() + std::ptrdiff_t(dialogsBefore), h.dialogRuns().end());
  return report;
}

namespace {

json WritesJson(const RunReport& report) {
  // A long run's lists are freed without taking memory when it runs out (json_teardown.h).
  json writes = json::array();
  TakenApartAtEnd<json> doneWrites(writes);
  for (const WrittenValue& w : report.writes) {
    const WriteTarget& t = report.targets[w.target];
    json e;
    ReserveKeys(e, 8);
    e["kind"] = WriteKindText(w.Kind());
    e["frame"] = w.frame;
    if (w.Kind() != WriteKind::Value) e["time"] = w.Time();
    e["object"] = t.objectName;
    e["channel"] = t.channel;
    e["type"] = FourccText(t.type);
    e["value"] = WrittenValueJson(t.type, w.data, w.Size());
    if (w.frame >= report.sceneFrames) e["pastEnd"] = true;
    writes.push_back(std::move(e));
  }
  json done = std::move(writes);
  return done;
}

// Takes the text of a document in pieces as it is made.
using TextSink = std::function<void(std::string_view)>;

// The written values as the document's writer lays out its "writes" list, at the
// key's indent: a long run writes them by the thousand, too many for a document each.
// `out` goes to the sink whenever it has grown large, so the list is never held whole.
void AppendWritesText(std::string& out, const RunReport& report, size_t indent, const TextSink& sink) {
  constexpr size_t kPieceSize = 64 * 1024;
  if (report.writes.empty()) {
    out += "[]";
    return;
  }
  const std::string item(indent + 2, ' '), field(indent + 4, ' ');
  // Each target's fields, as text, made when it is first written.
  std::vector<std::string> targetFields(report.targets.size());
  out += "[\n";
  for (size_t i = 0; i < report.writes.size(); ++i) {
    const WrittenValue& w = report.writes[i];
    const WriteTarget& t = report.targets[w.target];
    if (i) out += ",\n";
    out += item;
    out += "{\n";
    out += field;
    out += "\"kind\": ";
    out += JsonText(WriteKindText(w.Kind()));
    out += ",\n";
    out += field;
    out += "\"frame\": ";
    out += std::to_string(w.frame);
    out += ",\n";
    if (w.Kind() != WriteKind::Value) {
      out += field;
      out += "\"time\": ";
      AppendJsonNumber(out, w.Time());
      out += ",\n";
    }
    std::string& fields = targetFields[w.target];
    if (fields.empty()) {
      fields = field + "\"object\": " + JsonText(t.objectName) + ",\n" + field + "\"channel\": " +
               JsonText(t.channel) + ",\n" + field + "\"type\": " + JsonText(FourccText(t.type)) + ",\n" +
               field + "\"value\": ";
    }
    out += fields;
    AppendJsonValue(out, t.type, w.data, w.Size(), indent + 4);
    if (w.frame >= report.sceneFrames) {
      out += ",\n";
      out += field;
      out += "\"pastEnd\": true";
    }
    out += '\n';
    out += item;
    out += '}';
    if (out.size() >= kPieceSize) {
      sink(out);
      out.clear();
    }
  }
  out += '\n';
  out.append(indent, ' ');
  out += ']';
}

// The document of a report, its written values given apart.
json ReportJson(const RunReport& report, json writes) {
  json j;
  TakenApartAtEnd<json> doneJ(j);
  ReserveKeys(j, 8);
  j["frames"] = Record<json>("from", report.from, "to", report.to);
  j["result"] = OverallResult(report);
  j["writes"] = std::move(writes);
  j["created"] = report.created;
  json instances = json::array();
  TakenApartAtEnd<json> doneInstances(instances);
  json warnings = json::array();
  TakenApartAtEnd<json> doneWarnings(warnings);
  for (const InstanceOutcome& o : report.instances) {
    json entry;
    TakenApartAtEnd<json> doneEntry(entry);
    ReserveKeys(entry, 8);
    entry["object"] = o.name;
    entry["result"] = o.result;
    entry["error"] = o.failure.empty() ? ErrorJson(o) : FailureJson(o);
    if (!o.description.empty()) entry["description"] = o.description;
    if (o.initResult != 0) entry["initResult"] = o.initResult;
    if (o.result == "skipped") entry["note"] = kSkippedNote;
    entry["evaluation"] = o.Evaluation();
    if (!o.buildLogs.empty()) entry["buildLogs"] = o.buildLogs;
    instances.push_back(std::move(entry));
    if (o.controlDataReset)
      warnings.push_back(Record<json>("object", o.name, "text", "control data damaged: the plug-in reset it to defaults",
                                      "plugin", o.said));
  }
  j["instances"] = std::move(instances);
  j["warnings"] = std::move(warnings);
  j["diagnostics"] = report.diagnostics;
  json dialogs = json::array();
  TakenApartAtEnd<json> doneDialogs(dialogs);
  for (const DialogRun& d : report.dialogs) {
    json controls = json::array();
    TakenApartAtEnd<json> doneControls(controls);
    for (const DialogControl& c : d.controls) controls.push_back(Record<json>("id", c.id, "text", c.text, "shown", c.visible));
    dialogs.push_back(Record<json>("resourceId", d.resourceId, "title", d.title, "controls", std::move(controls)));
  }
  j["dialogs"] = std::move(dialogs);
  json done = std::move(j);
  return done;
}

}  // namespace

json RunReportToJson(const RunReport& report) { return ReportJson(report, WritesJson(report)); }

namespace {

// The document of a report, in pieces: the report's parts laid out by the document's
// writer, with the written values put in where the mark stands for them.
void EmitReportJson(const RunReport& report, const TextSink& sink) {
  // A mark no report text holds stands in the document for the written values.
  const std::string mark = "\x01writes\x01";
  std::string text;
  {
    json document = ReportJson(report, mark);
    TakenApartAtEnd<json> doneDocument(document);
    text = JsonText(document, 2);
  }
  const std::string placeholder = "\"writes\": " + JsonText(mark);
  const size_t at = text.find(placeholder);
  sink(std::string_view(text).substr(0, at));
  std::string writes = "\"writes\": ";
  AppendWritesText(writes, report, 2, sink);
  sink(writes);
  sink(std::string_view(text).substr(at + placeholder.size()));
}

}  // namespace

std::string RunReportJsonText(const RunReport& report) {
  std::string text;
  EmitReportJson(report, [&text](std::string_view piece) { text += piece; });
  return text;
}

void WriteRunReportJson(const RunReport& report, std::FILE* out) {
  EmitReportJson(report, [out](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), out); });
}

std::string ResetWarning(const InstanceOutcome& outcome) {
  std::string text = "its control data is damaged; the plug-in reset it to defaults, so what it held did not run";
  if (!outcome.said.empty()) {
    text += " (";
    for (size_t i = 0; i < outcome.said.size(); ++i) text += (i ? "; " : "") + outcome.said[i];
    text += ")";
  }
  return text;
}

namespace {

// A written value as the run table shows it.
void AppendTableCell(std::string& cell, const RunReport& report, const WrittenValue& w) {
  AppendCellText(cell, report.targets[w.target].type, w.data, w.Size());
  if (w.Kind() != WriteKind::Value) cell += " (key)";
}

// One write placed in the run table: its row, its column and the width of its text.
struct TableCell {
  int32_t frame = 0;
  uint32_t column = 0;
  uint32_t write = 0;  // in RunReport::writes
  uint32_t width = 0;
};

// The cells of the run table in frame order, a frame's cells in the order written;
// `columns` gets the column titles in the order their channels were first written.
// Targets of the same names share a column.
std::vector<TableCell> TableCells(const RunReport& report, std::vector<std::string>& columns) {
  constexpr uint32_t kNone = UINT32_MAX;
  std::vector<uint32_t> targetColumn(report.targets.size(), kNone);
  std::vector<TableCell> cells;
  cells.reserve(report.writes.size());
  std::string text;
  for (size_t i = 0; i < report.writes.size(); ++i) {
    const WrittenValue& w = report.writes[i];
    uint32_t& column = targetColumn[w.target];
    if (column == kNone) {
      const WriteTarget& t = report.targets[w.target];
      const std::string title = t.objectName + "." + t.channel;
      column = uint32_t(std::find(columns.begin(), columns.end(), title) - columns.begin());
      if (column == columns.size()) columns.push_back(title);
    }
    text.clear();
    AppendTableCell(text, report, w);
    cells.push_back({w.frame, column, uint32_t(i), uint32_t(text.size())});
  }
  // Passes write their frames in order, the frame after each pass's own included; a
  // key can fall elsewhere.
  const auto byFrame = [](const TableCell& a, const TableCell& b) { return a.frame < b.frame; };
  if (!std::is_sorted(cells.begin(), cells.end(), byFrame)) std::stable_sort(cells.begin(), cells.end(), byFrame);
  return cells;
}

// Calls `row(frame, shown)` for each frame with cells, where shown[column] is the
// frame's last cell in that column, or null.
template <class RowFn>
void ForEachRow(const std::vector<TableCell>& cells, size_t columns, RowFn row) {
  std::vector<const TableCell*> shown(columns);
  for (size_t i = 0; i < cells.size();) {
    std::fill(shown.begin(), shown.end(), nullptr);
    const int32_t frame = cells[i].frame;
    for (; i < cells.size() && cells[i].frame == frame; ++i) shown[cells[i].column] = &cells[i];
    row(frame, shown);
  }
}

}  // namespace

void PrintRunTable(const RunReport& report, std::FILE* out) {
  // Columns in the order the channels were first written; the last value per frame.
  std::vector<std::string> columns;
  const std::vector<TableCell> cells = TableCells(report, columns);

  std::vector<size_t> widths;
  for (const std::string& c : columns) widths.push_back(c.size());
  ForEachRow(cells, columns.size(), [&](int32_t, const std::vector<const TableCell*>& shown) {
    for (size_t i = 0; i < shown.size(); ++i)
      if (shown[i] != nullptr) widths[i] = std::max<size_t>(widths[i], shown[i]->width);
  });
  if (!columns.empty()) {
    // Every column but the last is padded to its width.
    auto cell = [&](size_t i, const std::string& text) {
      const int width = i + 1 < columns.size() ? int(widths[i]) : 0;
      std::fprintf(out, "  %-*s", width, text.c_str());
    };
    std::fprintf(out, "%6s", "frame");
    for (size_t i = 0; i < columns.size(); ++i) cell(i, columns[i]);
    std::fprintf(out, "\n");
    std::string text;
    ForEachRow(cells, columns.size(), [&](int32_t frame, const std::vector<const TableCell*>& shown) {
      std::fprintf(out, "%6d", frame);
      for (size_t i = 0; i < columns.size(); ++i) {
        text.clear();
        if (shown[i] != nullptr) AppendTableCell(text, report, report.writes[shown[i]->write]);
        cell(i, text);
      }
      if (frame >= report.sceneFrames) {
        std::fprintf(out, "  (past the scene's end: evaluated ahead by the last pass)");
      } else if (frame == int64_t(report.to) + 1) {
        std::fprintf(out, "  (past the range's end: evaluated ahead by the last pass)");
      }
      std::fprintf(out, "\n");
    });
  } else {
    std::fprintf(out, "nothing written\n");
  }

  for (const auto& c : report.created) {
    const std::string parent = c["parent"].is_null() ? "" : " under " + c["parent"].get<std::string>();
    std::fprintf(out, "created %s (%s)%s\n", c["object"].get<std::string>().c_str(),
                 c["type"].get<std::string>().c_str(), parent.c_str());
  }
  for (const InstanceOutcome& o : report.instances) {
    if (o.controlDataReset) std::fprintf(out, "%s: warning: %s\n", o.name.c_str(), ResetWarning(o).c_str());
    for (const std::string& log : o.buildLogs) std::fprintf(out, "%s: build log %s\n", o.name.c_str(), log.c_str());
    if (o.result == "ok") {
      std::fprintf(out, "%s: ok (%s)\n", o.name.c_str(), o.Evaluation().c_str());
      continue;
    }
    if (!o.notBuilt.empty()) std::fprintf(out, "%s: not built: %s\n", o.name.c_str(), o.notBuilt.c_str());
    if (o.result == "skipped") {
      std::fprintf(out, "%s: skipped: %s\n", o.name.c_str(), kSkippedNote);
      continue;
    }
    if (o.initResult != 0) {
      std::fprintf(out, "%s: error: \"INIT\" answered %d%s%s\n", o.name.c_str(), int(o.initResult),
                   o.description.empty() ? "" : ": ", o.description.c_str());
      continue;
    }
    if (!o.failure.empty()) {
      std::fprintf(out, "%s: error: %s\n", o.name.c_str(), o.failure.c_str());
      if (o.failureFrame >= 0) std::fprintf(out, "  at frame %d\n", int(o.failureFrame));
      continue;
    }
    const ExpressionErrorRec& e = o.error;
    // The text the plug-in describes the failure with, as a host would show it.
    const std::string text = !o.description.empty()
                                 ? o.description
                                 : std::string(e.explanationString, strnlen(e.explanationString, sizeof e.explanationString));
    std::fprintf(out, "%s: %s %d: %s\n", o.name.c_str(), o.result.c_str(), int(e.ID), text.c_str());
    PrintErrorPlace(o, out);
  }
  if (report.interrupted) std::fprintf(out, "interrupted\n");
}

}  // namespace host
