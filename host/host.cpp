#include "host/host.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "host/fourcc_text.h"
#include "host/memory_reserve.h"
#include "platform/files.h"
#include "platform/private_path.h"

#ifndef KV_DEFAULT_HOME
#define KV_DEFAULT_HOME ""
#endif

namespace host {

namespace {

Host* g_current = nullptr;

// Makes the folder at path (mode 0700) when it is missing; why it may not hold built
// libraries, or "" when it may.
std::string WhyNotPrivateFolder(const std::string& path) {
  const bool made = mkdir(path.c_str(), 0700) == 0;
  const int madeError = errno;
  if (made) chmod(path.c_str(), 0700);
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0)
    return std::string("it is missing and cannot be made: ") + std::strerror(made ? errno : madeError);
  if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
  if (!S_ISDIR(st.st_mode)) return "it is no folder";
  if (st.st_uid != geteuid()) return "it belongs to another user";
  if ((st.st_mode & 0077) != 0) return "others may enter or change it";
  // The folders above must be closed to others as well: who can write one can put
  // another folder, and other code, in place of this one.
  std::string above;
  return platform::PrivateFolderChain(path, &above) ? "" : above;
}

std::string WithSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

}  // namespace

Folders DefaultFolders() {
  Folders f;
  f.home = KV_DEFAULT_HOME;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    f.preferences = std::string(xdg) + "/kvhost";
  } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
    f.preferences = std::string(home) + "/.config/kvhost";
  }
  return f;
}

Host::Host(Folders folders) : previous_(g_current) {
  folders_.home = WithSlash(std::move(folders.home));
  folders_.preferences = WithSlash(std::move(folders.preferences));
  folders_.temporary = WithSlash(std::move(folders.temporary));
  g_current = this;
}

Host::~Host() {
  timers_.DestroyAll();
  DropInstances();
  if (!madeTemporary_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(madeTemporary_, ec);
  }
  // Hosts need not go in the reverse order of their making: unlink this one wherever
  // it sits, so that no live host is left pointing at it as the one before.
  if (g_current == this) {
    g_current = previous_;
  } else {
    for (Host* h = g_current; h != nullptr; h = h->previous_) {
      if (h->previous_ == this) {
        h->previous_ = previous_;
        break;
      }
    }
  }
}

Host* Host::Current() { return g_current; }

// --- scene and instances

void Host::DropInstances() {
  for (auto& instance : instances_) {
    if (instance->controlData) blocks_.Free(instance->controlData);
    if (instance->pluginData) blocks_.Free(instance->pluginData);
  }
  instances_.clear();
}

void Host::SetScene(Scene scene) {
  DropInstances();
  scene_ = std::move(scene);
  for (const InstanceSetup& setup : scene_.instances) {
    auto instance = std::make_unique<Instance>();
    instance->object = setup.object;
    if (!setup.controlData.empty()) {
      instance->controlData = blocks_.Allocate(setup.controlData.size(), instance.get(), BlockKind::ControlData);
      if (instance->controlData) {
        std::memcpy(instance->controlData, setup.controlData.data(), setup.controlData.size());
        instance->controlDataSize = static_cast<int32_t>(setup.controlData.size());
      }
    }
    instances_.push_back(std::move(instance));
  }
}

Scene Host::SnapshotScene() const {
  Scene snapshot = scene_;
  snapshot.instances.clear();
  for (auto& instance : instances_) {
    InstanceSetup setup;
    setup.object = instance->object;
    if (instance->controlData && instance->controlDataSize > 0) {
      auto* bytes = static_cast<const uint8_t*>(instance->controlData);
      setup.controlData.assign(bytes, bytes + instance->controlDataSize);
    }
    snapshot.instances.push_back(std::move(setup));
  }
  return snapshot;
}

Instance* Host::InstanceOn(uint32_t object) const {
  for (auto& instance : instances_)
    if (instance->object == object) return instance.get();
  return nullptr;
}

std::string Host::InstanceName(const Instance& instance) const {
  const Object* o = scene_.Find(instance.object);
  return o ? o->name : "#" + std::to_string(instance.object);
}

PluginInfoRec Host::InfoFor(Instance& instance) const {
  PluginInfoRec info{};
  info.theControlData = instance.controlData;
  info.theControlDataSize = instance.controlDataSize;
  info.thePluginData = instance.pluginData;
  info.thePluginDataSize = instance.pluginDataSize;
  info.theHostProc = &HostCallback;
  info.theHostReference = &instance;
  return info;
}

// --- the plug-in

bool Host::LoadPlugin(const std::string& path, std::string* error) { return plugin_.Load(path, error); }

size_t Host::RecordCommand(uint32_t selector, int32_t size, const Instance* instance) {
  // A run sends a few commands per frame; most runs record none of them.
  if (!transcript_.Records(selector)) return Transcript::kNotRecorded;
  Event e;
  e.kind = EventKind::Command;
  e.selector = selector;
  e.size = size;
  if (instance) e.instance = InstanceName(*instance);
  return transcript_.Add(std::move(e));
}

int32_t Host::CallMain(uint32_t selector, int32_t recordSize, void* record) {
  const size_t index = RecordCommand(selector, recordSize, nullptr);
  const int32_t result = plugin_.loaded() ? plugin_.main()(selector, recordSize, record) : kResultUnsupportedCommand;
  if (Event* recorded = transcript_.At(index)) recorded->result = result;
  EndIfMemoryRanOut();
  return result;
}

int32_t Host::Send(Instance& instance, CommandRecord& record) {
  PluginInfoRec* info = record.Info();
  if (info) *info = InfoFor(instance);
  const size_t index = RecordCommand(record.selector(), static_cast<int32_t>(record.size()), &instance);
  const int32_t result = plugin_.loaded()
                             ? plugin_.main()(record.selector(), static_cast<int32_t>(record.size()), record.data())
                             : kResultUnsupportedCommand;
  if (Event* recorded = transcript_.At(index)) recorded->result = result;
  // The plug-in writes the answers of every "ALOC" back into the record it works on,
  // so after a command the record must agree with the host's blocks.
  if (info && (info->theControlData != instance.controlData || info->theControlDataSize != instance.controlDataSize ||
               info->thePluginData != instance.pluginData || info->thePluginDataSize != instance.pluginDataSize)) {
    Note("after " + FourccText(record.selector()) + " the record's block fields differ from the host's blocks");
  }
  EndIfMemoryRanOut();
  return result;
}

void Host::EndIfMemoryRanOut() {
  // The plug-in answers its own code when memory ran out inside it, and the host's
  // callback answers one for the host's part; the command is ended all the same, as a
  // failure of the host's own, rather than taken for the plug-in's failed pass.
  if (MemoryRanOut()) throw std::bad_alloc();
}

int32_t Host::Send(Instance& instance, uint32_t selector) {
  CommandRecord record(selector);
  return Send(instance, record);
}

const uint8_t* Host::KeepAnswer(const Bytes& value) {
  uint8_t* block = NewAnswer(value.size());
  if (!value.empty()) std::memcpy(block, value.data(), value.size());
  return block;
}

uint8_t* Host::NewAnswer(size_t size) {
#if defined(__SANITIZE_ADDRESS__)
  constexpr bool kFreshBlocks = true;
#else
  constexpr bool kFreshBlocks = false;
#endif
  AnswerBlock& previous = answers_[lastAnswer_];
  lastAnswer_ ^= 1;
  AnswerBlock& block = answers_[lastAnswer_];
  // Made while the answer before it lives, so never at its place.
  if (kFreshBlocks || block.bytes == nullptr || block.size != size) {
    block.bytes.reset(new uint8_t[size == 0 ? 1 : size]);
    block.size = size;
  }
  if (kFreshBlocks) previous = {};
  return block.bytes.get();
}

// --- folders

std::string Host::HomeFolder() const { return folders_.home; }

std::string Host::PreferencesFolder() {
  if (folders_.preferences.empty()) return {};
  // The user's own settings: a folder we make is closed to others.
  std::string error;
  if (!platform::MakePrivateFolder(folders_.preferences, &error)) return {};
  return folders_.preferences;
}

std::string Host::TemporaryFolder() {
  if (folders_.temporary.empty()) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base == '/' ? base : "/tmp") + "/kvhost-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {  // mkdtemp makes it with mode 0700
      temporaryRefusal_ = "no temporary folder for builds: none can be made in " +
                          pattern.substr(0, pattern.rfind('/')) + " (" + std::strerror(errno) +
                          "); give a folder the run can write with --temp DIR";
      return {};
    }
    madeTemporary_ = buf.data();
    folders_.temporary = WithSlash(madeTemporary_);
    temporaryChecked_ = true;
    return folders_.temporary;
  }
  if (!temporaryChecked_) {
    // Built libraries are loaded from here: only a folder of our own, closed to others,
    // will do. One we make gets mode 0700; one that exists must be like that already.
    // The way to it is taken once, through links that only this user or the system
    // can change, and what the plug-in and its builds get is the folder it leads to.
    std::error_code ec;
    const std::filesystem::path given =
        std::filesystem::absolute(folders_.temporary.substr(0, folders_.temporary.size() - 1), ec);
    const std::string name = given.filename().string();
    std::string parent, why;
    if (name.empty() || name == "." || name == "..")
      why = "it is no plain folder name";
    else
      platform::ResolveFolderLinks(given.parent_path().string(), true, &parent, &why);
    const std::string path = why.empty() ? (parent == "/" ? "" : parent) + "/" + name : given.string();
    if (why.empty()) why = WhyNotPrivateFolder(path);
    if (!why.empty()) {
      temporaryRefusal_ = "temporary folder " + folders_.temporary + " refused: " + why;
      Note(temporaryRefusal_);
      return {};
    }
    folders_.temporary = WithSlash(path);
    temporaryChecked_ = true;
  }
  return folders_.temporary;
}

// --- clock and timers

void Host::UseRealClock(bool real) {
  if (real == realClock_) return;
  const uint64_t now = Now();
  realClock_ = real;
  SetClock(now);
}

uint64_t Host::Now() const {
  if (!realClock_) return virtualNow_;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - realStart_);
  return static_cast<uint64_t>(elapsed.count() + realOffset_);
}

void Host::SetClock(uint64_t milliseconds) {
  if (!realClock_) {
    virtualNow_ = milliseconds;
    return;
  }
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - realStart_);
  realOffset_ = static_cast<int64_t>(milliseconds) - elapsed.count();
}

void Host::AdvanceClock(uint64_t milliseconds) {
  const uint64_t target = Now() + milliseconds;
  if (!realClock_) {
    while (auto due = timers_.NextDue()) {
      if (*due > target) break;
      if (*due > virtualNow_) virtualNow_ = *due;
      timers_.FireDue(virtualNow_);
    }
    virtualNow_ = target;
    return;
  }
  for (;;) {
    RunDueTimers();
    const uint64_t now = Now();
    if (now >= target) break;
    uint64_t wake = target;
    if (auto due = timers_.NextDue(); due && *due < wake) wake = *due;
    if (wake > now) std::this_thread::sleep_for(std::chrono::milliseconds(wake - now));
  }
}

void Host::RunDueTimers() {
  const uint64_t now = Now();
  while (timers_.FireDue(now)) {
  }
}

// --- keys and diagnostics

void Host::SetKeyDown(int32_t key, bool down) {
  if (key >= 0 && key < int32_t(keys_.size())) keys_[key] = down;
}

bool Host::KeyDown(int32_t key) const {
  if (key >= 0 && key < int32_t(keys_.size()) && keys_[key]) return true;
  return keySource_ && keySource_(key);
}

void Host::DebugLine(const char* line) {
  if (dropDebugLines_) return;
  std::string text = line ? line : "";
  Event e;
  e.kind = EventKind::DebugLine;
  e.text = text;
  transcript_.Add(e);
  debugLines_.push_back(text);
  if (debugSink_) debugSink_(text);
}

void Host::Beep() {
  ++beeps_;
  Event e;
  e.kind = EventKind::Beep;
  transcript_.Add(e);
}

void Host::Note(std::string text) {
  Event e;
  e.kind = EventKind::Note;
  e.text = std::move(text);
  transcript_.Add(std::move(e));
}

// --- dialogs and choosers

DialogRun Host::RunDialog(const Dialog& dialog) {
  DialogRun run;
  run.resourceId = dialog.resourceId;
  run.title = dialog.layout.title;
  run.controls = dialog.layout.controls;
  run.extraData = dialog.extraData;
  run.item = dialogAnswer_;
  if (run.item == 0) {
    run.item = 1;
    for (auto& c : dialog.layout.controls) {
      if (c.kind == ControlKind::Button) {
        run.item = c.id;
        break;
      }
    }
  }
  Event e;
  e.kind = EventKind::Dialog;
  e.result = run.item;
  e.text = std::to_string(run.resourceId) + " \"" + run.title + "\"";
  for (auto& c : run.controls) {
    e.fields.push_back({std::to_string(c.id), c.visible ? c.text : "(hidden)"});
    e.text += " [" + std::to_string(c.id) + (c.visible ? "" : " hidden") + " \"" + c.text + "\"]";
  }
  transcript_.Add(e);
  dialogRuns_.push_back(run);
  if (dialogSink_) dialogSink_(run);
  return run;
}

std::optional<std::string> Host::TakeChooserAnswer(bool newFile, const std::string& prompt) {
  if (chooserAnswers_.empty()) return chooserHandler_ ? chooserHandler_(newFile, prompt) : std::nullopt;
  auto answer = std::move(chooserAnswers_.front());
  chooserAnswers_.pop_front();
  return answer;
}

}  // namespace host
