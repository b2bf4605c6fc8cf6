#include "host/run_command.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>
#include <unordered_map>

#include "host/command_record.h"
#include "host/control_data_view.h"
#include "host/fourcc_text.h"
#include "host/json_teardown.h"
#include "records/control_data.h"
#include "records/host_records.h"
#include "records/instance_report.h"

namespace host {

namespace {

using json = nlohmann::ordered_json;

constexpr int32_t kInterruptedId = 1001;
constexpr int32_t kResultPassFailed = 1000;  // no result code: "DESC" gives the last error's text

const ControlDataRec* ControlOf(const Instance& instance) {
  if (instance.controlData == nullptr || instance.controlDataSize < int32_t(sizeof(ControlDataRec))) return nullptr;
  return static_cast<const ControlDataRec*>(instance.controlData);
}

bool PassFailed(const Instance& instance) {
  const ControlDataRec* c = ControlOf(instance);
  return c != nullptr && (c->options & kExpressionStatusMask) >> kOptionExpressionStatus == kExpressionFailed;
}

bool UpdatesAllFrames(const Instance& instance) {
  const ControlDataRec* c = ControlOf(instance);
  return c != nullptr && (c->options & (1u << kOptionUpdateAllFrames)) != 0;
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

// What the plug-in reports of the instance; hasPluginData 0 when it has nothing to say.
InstanceReportRec ReportOf(const Host& h, const Instance& instance) {
  InstanceReportRec report{};
  h.ReportInstance(instance, &report);
  return report;
}

// The plug-in's reason for not building the instance's expression, when it gave one.
void NoteRefusedBuild(const Host& h, const Instance& instance, InstanceOutcome& outcome) {
  const InstanceReportRec report = ReportOf(h, instance);
  if (report.hasPluginData && report.notBuilt[0] != '\0')
    outcome.notBuilt.assign(report.notBuilt, strnlen(report.notBuilt, sizeof report.notBuilt));
}

bool CompileOptionSet(const Instance& instance, json* options = nullptr) {
  const json view = DescribeControlData(BlockOf(instance));
  const json found = view.value("options", json::object());
  if (options != nullptr) *options = found;
  return found.value("compile", false) == true;
}

// Why an instance whose Compile option is set runs interpreted when the plug-in gave no
// reason: it builds only an expression whose stored status is "clean".
void NoteUnbuiltStatus(const Instance& instance, InstanceOutcome& outcome) {
  json options;
  if (!outcome.notBuilt.empty() || outcome.compiledAtStart || !CompileOptionSet(instance, &options)) return;
  const json status = options.value("expressionStatus", json());
  if (!status.is_string() || status == "clean") return;
  outcome.notBuilt = "\"expressionStatus\" is \"" + status.get<std::string>() +
                     "\", and only an expression that last ran clean is built; set it to \"clean\", or run once "
                     "with --save, which stores the clean run's status";
}

// What a build that was never made lacked, as the run learnt it: no temporary folder,
// or the first line of its log ("Not built: the device /dev/null cannot be opened").
void NoteMissingForBuild(const Host& h, const Instance& instance, InstanceOutcome& outcome) {
  if (!outcome.notBuilt.empty() || outcome.Evaluation() != "interpreted" || !CompileOptionSet(instance)) return;
  if (!h.TemporaryRefusal().empty()) {
    outcome.notBuilt = h.TemporaryRefusal();
    return;
  }
  static constexpr std::string_view kSaid = "Not built: ";
  for (const std::string& log : outcome.buildLogs) {
    std::ifstream in(log);
    std::string first;
    if (std::getline(in, first) && first.rfind(kSaid, 0) == 0) {
      outcome.notBuilt = first.substr(kSaid.size());
      return;
    }
  }
}

// The build logs of an instance whose last build failed (no library loaded, and none
// in the bundle it left): what the build left to read.
std::vector<std::string> FailedBuildLogs(const Instance& instance, const InstanceReportRec& report) {
  if (ControlOf(instance) == nullptr || !report.hasPluginData || report.compiledLoaded) return {};
  const std::string base(report.buildFolder, strnlen(report.buildFolder, sizeof report.buildFolder));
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


std::string OutcomeOf(const Instance& instance, const ExpressionErrorRec& error) {
  if (!PassFailed(instance)) return "ok";
  return error.ID == kInterruptedId ? "interrupted" : "error";
}

// The sources of an instance, as its control data holds them.
std::vector<SourceBinding> SourcesOf(const Instance& instance) {
  std::vector<SourceBinding> sources;
  const json view = DescribeControlData(BlockOf(instance));
  if (const auto it = view.find("sources"); it != view.end() && it->is_array())
    for (const json& s : *it)
      if (s.value("variable", json()).is_string() && s.value("object", json()).is_string() &&
          s.value("channel", json()).is_number_integer())
        sources.push_back(
            {s["variable"].get<std::string>(), s["object"].get<std::string>(), s["channel"].get<int32_t>()});
  return sources;
}

void AddHint(const Host& h, const Instance& instance, InstanceOutcome& outcome) {
  if (outcome.error.ID == 0) return;
  const HintSources from{&outcome.expression, SourcesOf(instance), &h.scene(), &h.debugLines()};
  outcome.hint = HintFor(outcome.error, from);
  if (!h.folders().home.empty()) outcome.page = ErrorPagePath(h.folders().home, outcome.error.ID);
}

// Per instance, what the run learns as it goes, in the order of h.instances().
struct RunState {
  std::vector<bool> active;          // still evaluated
  std::vector<int32_t> initResults;  // the answer to "INIT"
  std::vector<InstanceOutcome> outcomes;
  std::vector<int32_t> commandResults;  // the first refusal of "SETM" or "GENM"
  // An expression that failed in an earlier run stays switched off until its text is
  // edited; the plug-in then generates nothing, which the report must say.
  std::vector<bool> offBefore;
  int64_t passFrame = -1;  // the frame of the pass under way; -1 between passes
};

// What a run changes in the host while it lasts, and how it stood before.
struct Observing {
  bool recording;    // the transcript was on
  uint32_t creator;  // the host's creator code
};

// Captures what is written as it happens (a long run would keep every callback in the
// transcript), marks diagnostic lines with their pass, and plays the renderer.
Observing BeginObserving(Host& h, const RunOptions& options, RunReport& report, WriteTargets& targets,
                         RunState& state) {
  const Observing before{h.transcript().enabled(), h.creator()};
  h.transcript().SetEnabled(false);
  h.SetCallbackObserver([&h, &report, &targets](const Event& e) { Capture(h, e, report, targets); },
                        {fourcc("ACHF"), fourcc("ACHK"), fourcc("SCHK")}, false);
  // Outside the passes: "INIT", "LCHN", "DESC", "FINI".
  if (options.debug != nullptr)
    h.SetDebugSink([&state, out = options.debug](const std::string& line) {
      if (state.passFrame >= 0) {
        std::fprintf(out, "debug: pass of frame %lld: %s\n", static_cast<long long>(state.passFrame), line.c_str());
      } else {
        std::fprintf(out, "debug: %s\n", line.c_str());
      }
    });
  // The renderer is known by the host's creator code.
  if (options.renderer) h.SetCreator(fourcc("EIAR"));
  return before;
}

void EndObserving(Host& h, const RunOptions& options, const Observing& before) {
  h.SetCreator(before.creator);
  h.SetCallbackObserver(nullptr);
  h.transcript().SetEnabled(before.recording);
  if (options.debug != nullptr) h.SetDebugSink(nullptr);
}

// "INIT" for every instance, and "ICHN" for those that support it; once every instance
// has started, each hears that its channels are loaded ("LCHN").
void StartInstances(Host& h, RunState& state) {
  const auto& instances = h.instances();
  state.outcomes.resize(instances.size());
  state.commandResults.assign(instances.size(), 0);
  for (const auto& instance : instances) state.offBefore.push_back(PassFailed(*instance));
  for (size_t i = 0; i < instances.size(); ++i) {
    const Bytes before = BlockOf(*instances[i]);
    const size_t said = h.debugLines().size();
    state.initResults.push_back(h.Send(*instances[i], fourcc("INIT")));
    NoteRefusedBuild(h, *instances[i], state.outcomes[i]);
    state.active.push_back(state.initResults.back() == 0);
    if (state.initResults.back() == 0 && WasReset(before, BlockOf(*instances[i]))) {
      state.outcomes[i].controlDataReset = true;
      state.outcomes[i].said.assign(h.debugLines().begin() + std::ptrdiff_t(said), h.debugLines().end());
    }
    // A loaded instance declares its custom channels before they are used.
    if (state.active.back() && Supports(h, *instances[i], fourcc("ICHN"))) h.Send(*instances[i], fourcc("ICHN"));
  }
  for (size_t i = 0; i < instances.size(); ++i) {
    if (!state.active[i]) continue;
    h.Send(*instances[i], fourcc("LCHN"));
    state.outcomes[i].compiledAtStart = h.CompiledLoaded(*instances[i]);
    NoteRefusedBuild(h, *instances[i], state.outcomes[i]);
    NoteUnbuiltStatus(*instances[i], state.outcomes[i]);
  }
}

// One frame's passes ("SETM", "GENM") for every instance still active. True when a
// pass was sent and an instance is still active after them.
bool RunFrame(Host& h, RunState& state, int64_t frame, int64_t firstFrame) {
  const auto& instances = h.instances();
  bool anyActive = false;
  bool anySent = false;
  for (size_t i = 0; i < instances.size(); ++i) {
    if (!state.active[i]) continue;
    Instance& instance = *instances[i];
    // With the update-all-frames option one "GENM" evaluates the whole scene.
    if (frame == firstFrame || !UpdatesAllFrames(instance)) {
      const size_t said = h.debugLines().size();
      state.passFrame = frame;
      const int32_t setup = SendSetup(h, instance, int32_t(frame));
      ++(h.CompiledLoaded(instance) ? state.outcomes[i].compiledPasses : state.outcomes[i].interpretedPasses);
      for (const int32_t result : {setup, SendGenerate(h, instance)})
        if (state.commandResults[i] == 0) state.commandResults[i] = result;
      anySent = true;
      state.passFrame = -1;
      if (PassFailed(instance)) NoteFailedPass(h.debugLines(), said, int32_t(frame), state.outcomes[i]);
    }
    if (PassFailed(instance)) state.active[i] = false;
    anyActive = anyActive || state.active[i];
  }
  // Instances that evaluate the whole scene at once leave the later frames nothing to do.
  return anyActive && anySent;
}

// The frames of the report's range, until every instance has stopped or Ctrl-C; a
// progress line on `err` each second once the run has taken one.
void RunFrames(Host& h, RunState& state, RunReport& report, const volatile std::sig_atomic_t* interrupted,
               std::FILE* err) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto lastProgress = start;
  // Counted in 64 bits: a range that ends at the largest frame ends all the same.
  for (int64_t frame = report.from; frame <= report.to; ++frame) {
    const bool goOn = RunFrame(h, state, frame, report.from);
    if (interrupted != nullptr && *interrupted) report.interrupted = true;
    if (!goOn || report.interrupted) break;
    const auto now = Clock::now();
    if (err != nullptr && now - start >= std::chrono::seconds(1) && now - lastProgress >= std::chrono::seconds(1)) {
      std::fprintf(err, "kvhost: frame %lld (frames %d to %d)\n", static_cast<long long>(frame), report.from,
                   report.to);
      std::fflush(err);
      lastProgress = now;
    }
  }
}

// A host asks for the text it shows: of the refused command, or of the failed pass;
// 0 when there is none to show.
int32_t ResultToDescribe(const InstanceOutcome& outcome, int32_t commandResult) {
  if (outcome.initResult != 0) return outcome.initResult;
  if (commandResult != 0) return commandResult;
  if (outcome.result == "error" || outcome.result == "interrupted") return kResultPassFailed;
  return 0;
}

// The result of one instance's run as the report gives it.
void CompleteOutcome(Host& h, Instance& instance, const RunState& state, size_t i, InstanceOutcome& outcome) {
  const InstanceReportRec plugin = ReportOf(h, instance);
  outcome.buildLogs = FailedBuildLogs(instance, plugin);
  NoteMissingForBuild(h, instance, outcome);
  outcome.expression = ExpressionText(instance);
  outcome.name = h.InstanceName(instance);
  outcome.object = instance.object;
  if (plugin.hasPluginData) outcome.error = plugin.lastError;
  AddHint(h, instance, outcome);
  outcome.initResult = state.initResults[i];
  if (outcome.initResult != 0)
    outcome.result = "error";
  else
    outcome.result = state.offBefore[i] ? "skipped" : OutcomeOf(instance, outcome.error);
  if (outcome.result != "error" || outcome.initResult != 0 || outcome.error.ID != 0) {
    outcome.failure.clear();
    outcome.failureFrame = -1;
  } else if (outcome.failure.empty()) {
    outcome.failure = "the plug-in turned the instance off without saying why";
  }
  const int32_t failure = ResultToDescribe(outcome, state.commandResults[i]);
  if (failure != 0) outcome.description = Describe(h, instance, failure);
}

// "FCHN" for every instance that started, then "FINI" for all.
void FinishInstances(Host& h, const RunState& state) {
  const auto& instances = h.instances();
  for (size_t i = 0; i < instances.size(); ++i)
    if (state.initResults[i] == 0) h.Send(*instances[i], fourcc("FCHN"));
  for (const auto& instance : instances) h.Send(*instance, fourcc("FINI"));
}

// The objects the run made: every handle the scene did not hold before.
void NoteCreatedObjects(const Host& h, const std::set<uint32_t>& before, RunReport& report) {
  for (const Object& o : h.scene().objects) {
    if (before.count(o.handle)) continue;
    const Object* parent = o.parent ? h.scene().Find(o.parent) : nullptr;
    report.created.push_back(
        Record<json>("object", o.name, "type", FourccText(o.type), "parent", parent ? json(parent->name) : json(nullptr)));
  }
}

}  // namespace

Bytes ControlBlockOf(const Instance& instance) { return BlockOf(instance); }
bool ControlBlockWasReset(const Bytes& before, const Bytes& after) { return WasReset(before, after); }

RunReport RunScene(Host& h, const RunOptions& options, const volatile std::sig_atomic_t* interrupted, std::FILE* err) {
  RunReport report;
  report.from = options.from.value_or(0);
  report.to = options.to.value_or(h.scene().timing.frames - 1);
  report.sceneFrames = h.scene().timing.frames;
  const size_t dialogsBefore = h.dialogRuns().size();
  std::set<uint32_t> before;
  for (const Object& o : h.scene().objects) before.insert(o.handle);

  RunState state;
  WriteTargets targets(report.targets);
  const Observing observing = BeginObserving(h, options, report, targets, state);
  StartInstances(h, state);
  RunFrames(h, state, report, interrupted, err);
  for (size_t i = 0; i < h.instances().size(); ++i) {
    CompleteOutcome(h, *h.instances()[i], state, i, state.outcomes[i]);
    report.instances.push_back(std::move(state.outcomes[i]));
  }
  FinishInstances(h, state);
  EndObserving(h, options, observing);

  NoteCreatedObjects(h, before, report);
  report.diagnostics = h.debugLines();
  report.notWritten = NotWrittenValues(report.diagnostics);
  report.dialogs.assign(h.dialogRuns().begin() + std::ptrdiff_t(dialogsBefore), h.dialogRuns().end());
  return report;
}

}  // namespace host
