#include "host/kvhost_cli.h"

#include <algorithm>
#include <charconv>
#include <getopt.h>
#include <string_view>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "records/kv_types.h"
#include "host/cache_folder.h"
#include "host/did_you_mean.h"
#include "host/display_keys.h"
#include "host/edit_command.h"
#include "host/fourcc_text.h"
#include "host/host.h"
#include "host/info_command.h"
#include "host/json_teardown.h"
#include "host/memory_reserve.h"
#include "host/program_folder.h"
#include "host/run_command.h"
#include "host/run_report_json.h"
#include "host/run_table.h"
#include "host/scene_file.h"
#include "platform/host_hooks.h"

namespace host {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

// Enough for the way out of a failed allocation: the error's text, the lists freed.
constexpr size_t kRoomToFail = 1 << 20;

void OnInterrupt(int) { g_interrupted = 1; }

void PrintUsage(std::FILE* to) {
  std::fprintf(to,
               "usage: kvhost run SCENE [--from F] [--to F] [--json] [--save] [--renderer] [--debug]\n"
               "                        [--plugin PATH] [--home DIR] [--prefs DIR] [--temp DIR]\n"
               "  run    run every instance's expression over the frames F (from 0; default: the\n"
               "         whole scene) and print what it wrote: a table, or JSON with --json;\n"
               "         --save writes the scene file back afterwards; --renderer plays the\n"
               "         scene as the host's renderer; --debug shows the plug-in's diagnostic lines\n"
               "       kvhost edit SCENE [--instance NAME] [--save] [--debug] [--plugin PATH] ...\n"
               "  edit   open the editor window on the instance on object NAME (default: the\n"
               "         scene's only instance); --save writes the scene file back when it closes\n"
               "       kvhost info [--json] [--plugin PATH]\n"
               "  info   print what the plug-in tells about itself\n"
               "       kvhost --help | --version\n"
               "Options may come anywhere, as --opt value or --opt=value, and a long name may be\n"
               "cut short while it stays unambiguous (--fr 3 is --from 3).\n");
}

int Usage(std::FILE* err) {
  PrintUsage(err);
  return 2;
}

// The home folder beside the program. Never the build's own: on another machine that
// path names nothing, or something else.
Folders ProgramFolders() {
  Folders folders = DefaultFolders();
  folders.home = BesideProgram("home");
  return folders;
}

struct Options {
  std::string command;
  std::string scene;
  std::string plugin = BesideProgram("plugins/Kelvane.plm");
  Folders folders = ProgramFolders();
  RunOptions run;
  std::string instance;
  bool help = false;
  bool version = false;
  bool debug = false;  // show the plug-in's diagnostic lines on standard error
};

Host::ChooserHandler g_chooser;

// A frame number of the command line: a whole number from 0.
bool ParseFrame(const char* text, std::optional<int32_t>& frame) {
  int32_t value = 0;
  const char* end = text + std::strlen(text);
  auto [ptr, ec] = std::from_chars(text, end, value);
  if (ec != std::errc() || ptr != end || value < 0) return false;
  frame = value;
  return true;
}

// One option of the command line: its long name, whether it takes a value, and what
// it does to the options. `apply` tells on `err` why a value is refused.
struct OptionSpec {
  const char* name;
  bool takesValue;
  bool (*apply)(Options& o, const char* value, std::FILE* err);
};

bool FrameOption(const char* name, std::optional<int32_t>& frame, const char* value, std::FILE* err) {
  if (ParseFrame(value, frame)) return true;
  std::fprintf(err, "kvhost: --%s needs a frame number from 0, not %s\n", name, value);
  return false;
}

const OptionSpec kOptionSpecs[] = {
    {"plugin", true, [](Options& o, const char* v, std::FILE*) { return o.plugin = v, true; }},
    {"home", true, [](Options& o, const char* v, std::FILE*) { return o.folders.home = v, true; }},
    {"prefs", true, [](Options& o, const char* v, std::FILE*) { return o.folders.preferences = v, true; }},
    {"temp", true, [](Options& o, const char* v, std::FILE*) { return o.folders.temporary = v, true; }},
    {"instance", true, [](Options& o, const char* v, std::FILE*) { return o.instance = v, true; }},
    {"json", false, [](Options& o, const char*, std::FILE*) { return o.run.json = true; }},
    {"save", false, [](Options& o, const char*, std::FILE*) { return o.run.save = true; }},
    {"renderer", false, [](Options& o, const char*, std::FILE*) { return o.run.renderer = true; }},
    {"debug", false, [](Options& o, const char*, std::FILE*) { return o.debug = true; }},
    {"from", true, [](Options& o, const char* v, std::FILE* e) { return FrameOption("from", o.run.from, v, e); }},
    {"to", true, [](Options& o, const char* v, std::FILE* e) { return FrameOption("to", o.run.to, v, e); }},
    {"help", false, [](Options& o, const char*, std::FILE*) { return o.help = true; }},
    {"version", false, [](Options& o, const char*, std::FILE*) { return o.version = true; }},
};
constexpr int kOptionCount = int(sizeof kOptionSpecs / sizeof kOptionSpecs[0]);
constexpr int kHelpShort = 'h';
constexpr int kFirstLongCode = 0x100;  // above every short option's character

// Why getopt_long refused the argument `arg`: the long options its name could stand
// for decide between unknown, ambiguous and a value given to an option that takes none.
void TellRefused(const char* arg, int shortOption, std::FILE* err) {
  // getopt_long names a refused short option by its character (a byte above 127 as a
  // negative char), a long one by nothing or by the option's own code. A short one
  // may stand inside a word getopt_long has not yet passed, so `arg` is then another
  // word, as short as one character.
  if (shortOption != 0 && shortOption < kFirstLongCode) {
    const auto byte = static_cast<unsigned char>(shortOption);
    if (byte > ' ' && byte < 127)
      std::fprintf(err, "kvhost: unknown option -%c\n", byte);
    else
      std::fprintf(err, "kvhost: unknown option -\\x%02X\n", unsigned(byte));
    return;
  }
  if (std::strncmp(arg, "--", 2) != 0) {
    std::fprintf(err, "kvhost: unknown option\n");
    return;
  }
  const std::string_view given(arg + 2, std::strcspn(arg + 2, "="));
  std::vector<const OptionSpec*> matches;
  for (const OptionSpec& known : kOptionSpecs) {
    if (given == known.name) {
      matches.assign(1, &known);
      break;
    }
    if (std::string_view(known.name).substr(0, given.size()) == given) matches.push_back(&known);
  }
  if (matches.empty()) {
    std::vector<std::string> names;
    for (const OptionSpec& known : kOptionSpecs) names.emplace_back(known.name);
    const std::string hint = DidYouMean(NearestNames(given, names), "--");
    std::fprintf(err, "kvhost: unknown option --%.*s%s\n", int(given.size()), given.data(), hint.c_str());
  } else if (matches.size() > 1) {
    std::string names;
    for (const OptionSpec* m : matches) names += std::string(names.empty() ? "" : ", ") + "--" + m->name;
    std::fprintf(err, "kvhost: option --%.*s is ambiguous: %s\n", int(given.size()), given.data(), names.c_str());
  } else if (matches[0]->takesValue) {
    std::fprintf(err, "kvhost: --%s needs a value\n", matches[0]->name);
  } else {
    std::fprintf(err, "kvhost: --%s takes no value\n", matches[0]->name);
  }
}

const std::string kCommands[] = {"run", "edit", "info"};

// The command and its scene among the words that are no options; false after telling
// what is missing or too much.
bool TakeCommand(const std::vector<std::string>& words, Options& options, std::FILE* err) {
  if (words.empty()) {
    std::fprintf(err, "kvhost: no command given: run, edit or info\n");
    return false;
  }
  options.command = words[0];
  if (std::find(std::begin(kCommands), std::end(kCommands), options.command) == std::end(kCommands)) {
    const std::string hint = DidYouMean(NearestNames(options.command, kCommands));
    std::fprintf(err, "kvhost: unknown command %s%s\n", options.command.c_str(), hint.c_str());
    return false;
  }
  if (options.command == "info") {
    if (words.size() == 1) return true;
    std::fprintf(err, "kvhost: info takes no scene file (given: %s)\n", words[1].c_str());
    return false;
  }
  if (words.size() == 1) {
    std::fprintf(err, "kvhost: %s needs a scene file: kvhost %s SCENE\n", words[0].c_str(), words[0].c_str());
    return false;
  }
  if (words.size() > 2) {
    std::string given;
    for (size_t i = 1; i < words.size(); ++i) given += (i > 1 ? ", " : "") + words[i];
    std::fprintf(err, "kvhost: %s takes one scene file, not %zu: %s\n", words[0].c_str(), words.size() - 1,
                 given.c_str());
    return false;
  }
  options.scene = words[1];
  options.run.scenePath = options.scene;
  return true;
}

// GNU rules: options anywhere among the words, "--opt value" or "--opt=value", a long
// name cut short as long as it stays unambiguous, "--" ends the options. A refused
// option is a usage error even beside --help.
bool ParseOptions(int argc, char** argv, Options& options, std::FILE* err) {
  // Each option answers its own code: getopt_long takes a cut-short name shared by
  // options that answer alike for one of them instead of calling it ambiguous.
  std::vector<option> longOptions;
  for (int i = 0; i < kOptionCount; ++i)
    longOptions.push_back({kOptionSpecs[i].name, kOptionSpecs[i].takesValue ? required_argument : no_argument,
                           nullptr, kFirstLongCode + i});
  longOptions.push_back({nullptr, 0, nullptr, 0});

  // getopt_long keeps its place in globals: 0 starts it afresh (a test may parse twice).
  optind = 0;
  opterr = 0;
  bool ok = true;
  for (;;) {
    const int c = getopt_long(argc, argv, ":h", longOptions.data(), nullptr);
    if (c == -1) break;
    if (c == kHelpShort) {
      options.help = true;
    } else if (c >= kFirstLongCode && c < kFirstLongCode + kOptionCount) {
      const OptionSpec& option = kOptionSpecs[c - kFirstLongCode];
      // "--plugin=" or "--plugin ''" names nothing: said as such, not as whatever an
      // empty path, folder or name would make go wrong later.
      if (option.takesValue && *optarg == '\0') {
        std::fprintf(err, "kvhost: --%s is given an empty value\n", option.name);
        ok = false;
        continue;
      }
      ok = option.apply(options, optarg, err) && ok;
    } else {
      TellRefused(argv[optind - 1], optopt, err);
      ok = false;
    }
  }
  if (!ok) return false;
  std::vector<std::string> positional(argv + optind, argv + argc);
  if (options.help || options.version) return true;
  return TakeCommand(positional, options, err);
}

// The plug-in's diagnostic lines are for finding faults: shown only when asked for.
// One is always shown, as it comes: that the run waits for another's build, and for
// whom, since the run seems to hang meanwhile.
std::function<void(const std::string&)> DebugSink(std::FILE* err, bool debug) {
  if (debug) return [err](const std::string& line) { std::fprintf(err, "debug: %s\n", line.c_str()); };
  return [err](const std::string& line) {
    static constexpr std::string_view kFrom = "KV: translateToCpp: ";
    if (line.rfind(kFrom, 0) != 0 || line.compare(kFrom.size(), 8, "waiting ") != 0) return;
    std::fprintf(err, "kvhost: %s\n", line.c_str() + kFrom.size());
    std::fflush(err);
  };
}

// What the user would have read in the plug-in's dialog: its title and visible texts.
void PrintDialog(const DialogRun& run, std::FILE* err) {
  std::string text;
  for (const auto& c : run.controls) {
    if (c.kind == ControlKind::Button || !c.visible || c.text.empty()) continue;
    text += (text.empty() ? "" : " ") + c.text;
  }
  std::fprintf(err, "%s: %s\n", run.title.c_str(), text.c_str());
}

// The frames asked for must lie in the scene: a range past its end would play frames
// no channel has, and one that ends before it starts would play nothing.
bool CheckRange(const RunOptions& run, const Scene& scene, std::FILE* err) {
  const int32_t last = scene.timing.frames - 1;
  if (run.from && *run.from > last) {
    std::fprintf(err, "kvhost: --from %d is past the scene's last frame, %d\n", int(*run.from), int(last));
    return false;
  }
  if (run.to && *run.to > last) {
    std::fprintf(err, "kvhost: --to %d is past the scene's last frame, %d\n", int(*run.to), int(last));
    return false;
  }
  if (run.from && run.to && *run.from > *run.to) {
    std::fprintf(err, "kvhost: --from %d comes after --to %d\n", int(*run.from), int(*run.to));
    return false;
  }
  return true;
}

// Standard output that could not take the report (a full disk, a closed pipe) is a
// failed run, whatever the expressions did.
bool Flushed(std::FILE* out, std::FILE* err) {
  if (std::fflush(out) == 0 && !std::ferror(out)) return true;
  const int code = errno;
  std::fprintf(err, "kvhost: the report cannot be written to standard output: %s\n", std::strerror(code));
  return false;
}

// The scene as run, but an instance whose damaged block the plug-in reset keeps the
// bytes the user's file held: a save must not write the empty block over them.
Scene SceneToSave(const Host& h, const Scene& loaded, const RunReport& report, std::FILE* err) {
  Scene scene = h.SnapshotScene();
  for (const InstanceOutcome& o : report.instances) {
    if (!o.controlDataReset) continue;
    for (const InstanceSetup& original : loaded.instances) {
      if (original.object != o.object) continue;
      for (InstanceSetup& setup : scene.instances)
        if (setup.object == o.object) setup.controlData = original.controlData;
    }
    std::fprintf(err, "kvhost: %s: saved with the control data the file held, not the reset one\n", o.name.c_str());
  }
  return scene;
}

int Run(const Options& options, std::FILE* out, std::FILE* err) {
  Scene scene;
  nlohmann::ordered_json document;
  TakenApartAtEnd<nlohmann::ordered_json> doneDocument(document);
  std::vector<std::string> warnings;
  platform::FileStamp readAs;
  try {
    scene = LoadSceneFile(options.scene, &document, &warnings, &readAs);
  } catch (const SceneFileError& e) {
    std::fprintf(err, "kvhost: %s\n", e.what());
    return 1;
  }
  for (const std::string& w : warnings) std::fprintf(err, "kvhost: warning: %s\n", w.c_str());
  if (!CheckRange(options.run, scene, err)) return 2;
  // Only the control data is needed again, for instances whose block gets reset.
  Scene loaded;
  loaded.instances = scene.instances;

  Host h(options.folders);
  h.UseRealClock(true);
  h.SetKeySource([](int32_t key) { return key == kv_hooks::kKeyEscape && g_interrupted != 0; });
  // The run marks the lines of its passes with their frames.
  h.SetDebugSink(DebugSink(err, options.debug));
  h.SetDialogSink([err](const DialogRun& run) { PrintDialog(run, err); });
  h.SetScene(std::move(scene));

  std::string error;
  bool pluginLoaded = false;
  {
    EndWhenMemoryRunsOut inLoader(err);
    pluginLoaded = h.LoadPlugin(options.plugin, &error);
  }
  if (!pluginLoaded) {
    std::fprintf(err, "kvhost: %s\n", error.c_str());
    return 1;
  }

  RunOptions run = options.run;
  if (options.debug) run.debug = err;
  const RunReport report = RunScene(h, run, &g_interrupted, err);
  if (!h.TemporaryRefusal().empty()) std::fprintf(err, "kvhost: %s\n", h.TemporaryRefusal().c_str());
  for (const InstanceOutcome& o : report.instances)
    if (o.controlDataReset) std::fprintf(err, "kvhost: warning: %s: %s\n", o.name.c_str(), ResetWarning(o).c_str());
  if (options.run.json) {
    WriteRunReportJson(report, out);
    std::fputc('\n', out);
  } else {
    PrintRunTable(report, out);
  }
  const bool written = Flushed(out, err);
  if (options.run.save) {
    try {
      std::vector<std::string> left;
      SaveSceneFile(SceneToSave(h, loaded, report, err), options.scene, &document, &left, &readAs);
      for (const std::string& w : left) std::fprintf(err, "kvhost: warning: %s\n", w.c_str());
    } catch (const SceneFileError& e) {
      std::fprintf(err, "kvhost: %s\n", e.what());
      return 1;
    }
  }
  if (!written) return 1;
  return report.Failed() ? kExitExpressionError : 0;
}

// Loads the scene and the plug-in into the host; false after telling why.
bool Prepare(Host& h, const Options& options, nlohmann::ordered_json* document, platform::FileStamp* readAs,
             std::FILE* err) {
  Scene scene;
  try {
    scene = LoadSceneFile(options.scene, document, nullptr, readAs);
  } catch (const SceneFileError& e) {
    std::fprintf(err, "kvhost: %s\n", e.what());
    return false;
  }
  h.SetScene(std::move(scene));
  std::string error;
  bool pluginLoaded = false;
  {
    EndWhenMemoryRunsOut inLoader(err);
    pluginLoaded = h.LoadPlugin(options.plugin, &error);
  }
  if (!pluginLoaded) {
    std::fprintf(err, "kvhost: %s\n", error.c_str());
    return false;
  }
  return true;
}

int Edit(const Options& options, std::FILE* out, std::FILE* err) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    std::fprintf(err, "kvhost: edit needs an X display and DISPLAY is not set (try xvfb-run -a kvhost edit ...)\n");
    return 1;
  }
  Host h(options.folders);
  h.UseRealClock(true);
  // The window's user stops a run with Escape and links first with Alt held.
  h.SetKeySource(DisplayKeySource());
  h.SetDebugSink(DebugSink(err, options.debug));
  h.SetDialogSink([err](const DialogRun& run) { PrintDialog(run, err); });
  if (g_chooser) h.SetChooserHandler(g_chooser);
  nlohmann::ordered_json document;
  TakenApartAtEnd<nlohmann::ordered_json> doneDocument(document);
  platform::FileStamp readAs;
  if (!Prepare(h, options, &document, &readAs, err)) return 1;
  Instance* instance = PickInstance(h, options.instance, err);
  if (instance == nullptr) return 1;
  EditOptions edit{options.scene, options.instance, options.run.save, &document, &readAs};
  const int status = EditInstance(h, *instance, edit, out, err);
  return Flushed(out, err) ? status : 1;
}

}  // namespace

void SetKvhostChooser(Host::ChooserHandler chooser) { g_chooser = std::move(chooser); }

namespace {

int Command(int argc, char** argv, std::FILE* out, std::FILE* err) {
  Options options;
  if (!ParseOptions(argc, argv, options, err)) return Usage(err);
  if (options.help) {
    PrintUsage(out);
    return Flushed(out, err) ? 0 : 1;
  }
  // Without its own folder kvhost knows no plug-in or home folder but those given.
  if (options.plugin.empty() || (options.folders.home.empty() && options.command != "info" && !options.version)) {
    std::fprintf(err, "kvhost: %s\n", ProgramFolderUnknown().c_str());
    return 1;
  }
  if (options.version) {
    const int status = RunVersion(options.plugin, options.folders, out, err);
    return Flushed(out, err) ? status : 1;
  }
  if (options.command == "info") {
    const int status = RunInfo(options.plugin, options.folders, options.run.json, out, err);
    return Flushed(out, err) ? status : 1;
  }
  if (options.folders.temporary.empty()) {
    std::string why;
    options.folders.temporary = SceneCacheFolder(options.scene, &why);
    if (!why.empty()) std::fprintf(err, "kvhost: no cache folder for builds (%s): a folder removed at exit is used\n", why.c_str());
  }
  if (options.command == "run") {
    auto previous = std::signal(SIGINT, OnInterrupt);
    // Past a file-size limit a write should fail and be reported, not end the program.
    auto previousSize = std::signal(SIGXFSZ, SIG_IGN);
    g_interrupted = 0;
    int status;
    try {
      status = Run(options, out, err);
    } catch (const std::bad_alloc&) {
      std::fprintf(err, "kvhost: out of memory\n");
      status = 1;
    }
    std::signal(SIGXFSZ, previousSize);
    std::signal(SIGINT, previous);
    return status;
  }
  if (options.command == "edit") {
    auto previousSize = std::signal(SIGXFSZ, SIG_IGN);
    const int status = Edit(options, out, err);
    std::signal(SIGXFSZ, previousSize);
    return status;
  }
  return Usage(err);
}

}  // namespace

int KvhostMain(int argc, char** argv, std::FILE* out, std::FILE* err) {
  // Memory may run out anywhere, reading the command line included.
  try {
    MemoryReserve room(kRoomToFail);
    if (!room.held()) {
      // Said without a throw: the library may have had no memory for its own
      // exceptions either, and one thrown now would end the program by abort.
      std::fputs("kvhost: out of memory\n", err);
      return 1;
    }
    return Command(argc, argv, out, err);
  } catch (const std::bad_alloc&) {
    std::fprintf(err, "kvhost: out of memory\n");
    return 1;
  }
}

}  // namespace host
