// The substitute host: keeps the scene and the plug-in instances, loads the plug-in and
// sends it commands, answers its callbacks, and backs the EI_ exports. Everything runs
// on one thread; the EI_ exports and the diagnostic hooks reach the host through
// Host::Current(), the host made last.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "records/host_records.h"
#include "host/command_record.h"
#include "host/dialog_resource.h"
#include "host/ei_state.h"
#include "host/fault_plan.h"
#include "host/host_blocks.h"
#include "host/plugin_module.h"
#include "host/scene.h"
#include "host/timers.h"
#include "host/transcript.h"

namespace host {

struct CallbackEntry;

// The host's folders. An empty temporary folder means a private one made on first use
// and removed with the host; a given one is made private (mode 0700) on first use.
struct Folders {
  std::string home;
  std::string preferences;
  std::string temporary;
};

// Home from the build's default, preferences under $XDG_CONFIG_HOME (or ~/.config).
Folders DefaultFolders();

struct Vertex {
  DCoordinate position{};
  ARGB color{};
  DCoordinate normal{};
  DCoordinate blurPosition{};
  DCoordinate texturePosition{};
};

struct Facet {
  ARGB color{};
  int16_t count = 0;
  std::array<int32_t, 4> vertices{};
};

// The model the plug-in generates for its object.
struct Model {
  std::vector<Vertex> vertices;
  std::vector<Facet> facets;
  int32_t resets = 0;  // "RSET" requests
};

// A plug-in instance: the object that carries it and its two host blocks.
struct Instance {
  uint32_t object = 0;
  void* controlData = nullptr;
  int32_t controlDataSize = 0;
  void* pluginData = nullptr;
  int32_t pluginDataSize = 0;
  Model model;
};

// One headless run of a dialog: what it showed and which item ended it.
struct DialogRun {
  int32_t resourceId = 0;
  std::string title;
  std::vector<DialogControl> controls;
  void* extraData = nullptr;
  int32_t item = 0;
};

// The callback the host hands to the plug-in in every PluginInfoRec.
int32_t HostCallback(uint32_t selector, int32_t recordSize, void* record);

class Host {
 public:
  static constexpr uint32_t kDefaultCreator = fourcc("KVHO");

  explicit Host(Folders folders = DefaultFolders());
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  ~Host();

  static Host* Current();

  // --- scene and instances
  // Replaces the scene; every instance of the old one is dropped, and each instance of
  // the new one gets its control data as a host block (and no plugin data yet).
  void SetScene(Scene scene);
  Scene& scene() { return scene_; }
  const Scene& scene() const { return scene_; }
  // The scene with every instance's control data as its block holds it now.
  Scene SnapshotScene() const;
  const std::vector<std::unique_ptr<Instance>>& instances() const { return instances_; }
  Instance* FindInstance(const void* reference) const {
    for (auto& instance : instances_)
      if (instance.get() == reference) return instance.get();
    return nullptr;
  }
  // Whether the callback observer looks at this selector.
  [[gnu::always_inline]] bool Observes(uint32_t selector) const {
    if (!observer_) return false;
    if (observed_.empty()) return true;
    // Nearly every callback is of a selector nobody watches: one bit tells most of them.
    if ((observedBits_ >> ObservedBit(selector) & 1) == 0) return false;
    return ObservesListed(selector);
  }
  Instance* InstanceOn(uint32_t object) const;
  std::string InstanceName(const Instance& instance) const;
  // The instance's record head as the host hands it out now.
  PluginInfoRec InfoFor(Instance& instance) const;
  // Duplicates an object as a user's copy and paste does: a new handle after the
  // last object, the same name, type, parent and channels. When the object carries an
  // instance, the copy carries one too, with byte copies of both its blocks (the
  // plug-in must tell the copy from the original itself). Returns the new object's
  // handle, 0 when there is no such object.
  uint32_t DuplicateObject(uint32_t handle);

  // --- the plug-in
  bool LoadPlugin(const std::string& path, std::string* error);
  bool PluginLoaded() const { return plugin_.loaded(); }
  // What the plug-in reports of an instance: its last error, whether a built library
  // is loaded, its last build. False, with *report empty, when it has nothing to say.
  bool ReportInstance(const Instance& instance, InstanceReportRec* report) const {
    return plugin_.Report(instance.pluginData, instance.pluginDataSize, report);
  }
  // Whether a built expression library is loaded for the instance, asked cheaply enough
  // for every pass.
  bool CompiledLoaded(const Instance& instance) const {
    return plugin_.CompiledLoaded(instance.pluginData, instance.pluginDataSize);
  }
  // Main with a record as it is; no instance involved.
  int32_t CallMain(uint32_t selector, int32_t recordSize, void* record);
  // A command to an instance: fills the record's PluginInfoRec (when the record holds
  // one) and calls Main. Returns Main's result, or kResultUnsupportedCommand when no
  // plug-in is loaded. Throws std::bad_alloc when memory ran out meanwhile while kvhost
  // holds its reserve (memory_reserve.h), whatever the plug-in answered.
  int32_t Send(Instance& instance, CommandRecord& record);
  int32_t Send(Instance& instance, uint32_t selector);

  // --- the callback
  int32_t HandleCallback(uint32_t selector, int32_t recordSize, void* record);
  // Called after every callback with its event (also when the transcript skips it).
  // The observer sees the callbacks of the given selectors, or every callback when
  // none are given; only those are decoded for it. An observer that reads the record
  // itself (`Event::record`) asks for no text fields: a long run writes thousands of
  // values per frame, and turning each into text to parse it back costs more than the
  // answer.
  void SetCallbackObserver(std::function<void(const Event&)> observer, std::vector<uint32_t> selectors = {},
                           bool decoded = true) {
    observer_ = std::move(observer);
    observed_ = std::move(selectors);
    observedBits_ = 0;
    for (const uint32_t selector : observed_) observedBits_ |= uint64_t(1) << ObservedBit(selector);
    observerDecodes_ = decoded;
  }

  // --- channel values handed out by "GCHF": a block of the value's exact size, valid
  // until the next "GCHF", and never where the one before it was. A sanitized build
  // makes a fresh block each time, so that a plug-in that reads past it, or keeps it
  // too long, reads a freed block; other builds take turns between two blocks, since
  // a run asks thousands of values per frame. NewAnswer gives the block to fill.
  const uint8_t* KeepAnswer(const Bytes& value);
  uint8_t* NewAnswer(size_t size);

  // --- folders (paths end with '/'; empty when the folder cannot be had)
  const Folders& folders() const { return folders_; }
  std::string HomeFolder() const;
  std::string PreferencesFolder();
  std::string TemporaryFolder();
  // Why the given temporary folder was refused (nothing is built then); empty when it
  // was not.
  const std::string& TemporaryRefusal() const { return temporaryRefusal_; }

  // --- clock and timers. The clock is virtual unless UseRealClock(true).
  void UseRealClock(bool real);
  bool RealClock() const { return realClock_; }
  uint64_t Now() const;
  uint32_t TickCount() const { return static_cast<uint32_t>(Now()); }
  void SetClock(uint64_t milliseconds);
  // Virtual clock: moves time on by `milliseconds`, firing every timer that falls due
  // on the way at its due time. Real clock: waits that long, firing timers as they fall due.
  void AdvanceClock(uint64_t milliseconds);
  // Fires every timer due now.
  void RunDueTimers();
  Timers& timers() { return timers_; }

  // --- keys (kv_hooks::kKeyEscape, kKeyAlt)
  void SetKeyDown(int32_t key, bool down);
  bool KeyDown(int32_t key) const;
  // A further source of key state, asked besides the keys set above (kvhost's Ctrl-C).
  void SetKeySource(std::function<bool(int32_t)> source) { keySource_ = std::move(source); }

  // --- diagnostics from the plug-in
  void DebugLine(const char* line);
  void Beep();
  const std::vector<std::string>& debugLines() const { return debugLines_; }
  int32_t beeps() const { return beeps_; }
  void SetDebugSink(std::function<void(const std::string&)> sink) { debugSink_ = std::move(sink); }
  // While dropped, the plug-in's diagnostic lines are neither kept nor passed on: for a
  // question whose answer the host reports itself and the plug-in also writes as a line.
  void DropDebugLines(bool drop) { dropDebugLines_ = drop; }

  // --- dialogs and choosers, headless
  // The item a dialog run reports; 0 means the dialog's first button (1 without one).
  void SetDialogAnswer(int32_t item) { dialogAnswer_ = item; }
  DialogRun RunDialog(const Dialog& dialog);
  const std::vector<DialogRun>& dialogRuns() const { return dialogRuns_; }
  void SetDialogSink(std::function<void(const DialogRun&)> sink) { dialogSink_ = std::move(sink); }
  // The next file chooser answers with this path; std::nullopt (or no queued answer)
  // is a cancel.
  void QueueChooserAnswer(std::optional<std::string> path) { chooserAnswers_.push_back(std::move(path)); }
  // Asked when no answer is queued (kvhost's real file dialog): a new file to write or
  // an existing one, with the plug-in's prompt; std::nullopt is a cancel.
  using ChooserHandler = std::function<std::optional<std::string>(bool newFile, const std::string& prompt)>;
  void SetChooserHandler(ChooserHandler handler) { chooserHandler_ = std::move(handler); }
  std::optional<std::string> TakeChooserAnswer(bool newFile = false, const std::string& prompt = {});

  // --- programs the plug-in starts on its own (browser, external editor). While
  // captured they are only recorded, as their argument vectors, and nothing runs.
  void CaptureLaunches(bool capture) { captureLaunches_ = capture; }
  bool CapturesLaunches() const { return captureLaunches_; }
  void RecordLaunch(std::vector<std::string> args) { launches_.push_back(std::move(args)); }
  const std::vector<std::vector<std::string>>& launches() const { return launches_; }

  // --- the host's creator code ("CREA"); "EIAR" makes the plug-in take it for the renderer
  void SetCreator(uint32_t creator) { creator_ = creator; }
  uint32_t creator() const { return creator_; }

  Transcript& transcript() { return transcript_; }
  FaultPlan& faults() { return faults_; }
  HostBlocks& blocks() { return blocks_; }
  const HostBlocks& blocks() const { return blocks_; }
  EIState& ei() { return ei_; }
  void Note(std::string text);
  // Host memory blocks ("MMAL") that an instance made and nobody freed yet.
  size_t LiveBlocks(const Instance& instance) const { return blocks_.LiveCount(&instance, BlockKind::Memory); }

 private:
  void DropInstances();
  // A callback's answer; with an event, also what the event tells about it (errors,
  // a refusal, and the decoded fields when anyone reads them).
  // A callback that is recorded, observed, refused by plan or malformed: kept apart,
  // so that the answer of every other callback pays for none of its event.
  [[gnu::noinline]] int32_t HandleWatchedCallback(uint32_t selector, int32_t recordSize, void* record);
  int32_t Answer(uint32_t selector, int32_t recordSize, void* record, Event* e);
  // The answer of a checked record when an event or a planned refusal is involved.
  int32_t AnswerWatched(const CallbackEntry& entry, Instance& instance, uint32_t selector, void* record, Event* e);
  // A command's event in the transcript; kNotRecorded when the transcript skips it.
  size_t RecordCommand(uint32_t selector, int32_t size, const Instance* instance);
  static void EndIfMemoryRanOut();

  Host* previous_ = nullptr;
  Folders folders_;
  std::string madeTemporary_;  // a private temporary folder this host made
  bool temporaryChecked_ = false;
  std::string temporaryRefusal_;  // why the given temporary folder was refused

  Scene scene_;
  std::vector<std::unique_ptr<Instance>> instances_;
  PluginModule plugin_;

  Transcript transcript_;
  FaultPlan faults_;
  EIState ei_;
  HostBlocks blocks_;  // after ei_: freed first, before the handles that may point into them
  Timers timers_;
  std::function<void(const Event&)> observer_;
  std::vector<uint32_t> observed_;  // empty: every selector
  uint64_t observedBits_ = 0;       // a bit for each observed selector's ObservedBit
  static unsigned ObservedBit(uint32_t selector) { return (selector * 0x9E3779B1u) >> 26; }
  [[gnu::noinline]] bool ObservesListed(uint32_t selector) const {
    return std::find(observed_.begin(), observed_.end(), selector) != observed_.end();
  }
  bool observerDecodes_ = true;
  struct AnswerBlock {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
  };
  AnswerBlock answers_[2];
  size_t lastAnswer_ = 0;

  bool realClock_ = false;
  uint64_t virtualNow_ = 0;
  std::chrono::steady_clock::time_point realStart_ = std::chrono::steady_clock::now();
  int64_t realOffset_ = 0;

  std::array<bool, 2> keys_{};
  std::function<bool(int32_t)> keySource_;
  std::vector<std::string> debugLines_;
  int32_t beeps_ = 0;
  std::function<void(const std::string&)> debugSink_;
  bool dropDebugLines_ = false;

  int32_t dialogAnswer_ = 0;
  std::vector<DialogRun> dialogRuns_;
  std::function<void(const DialogRun&)> dialogSink_;
  std::deque<std::optional<std::string>> chooserAnswers_;
  ChooserHandler chooserHandler_;
  bool captureLaunches_ = false;
  std::vector<std::vector<std::string>> launches_;

  uint32_t creator_ = kDefaultCreator;
};

}  // namespace host
