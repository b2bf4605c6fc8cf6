#include "host/kvhost_cli.h"

#include <charconv>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "engine/kv_types.h"
#include "host/display_keys.h"
#include "host/edit_command.h"
#include "host/fourcc_text.h"
#include "host/host.h"
#include "host/info_command.h"
#include "host/run_command.h"
#include "host/scene_file.h"
#include "platform/host_hooks.h"

#ifndef KV_DEFAULT_PLUGIN
#define KV_DEFAULT_PLUGIN "Kelvane.plm"
#endif

namespace host {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }

void PrintUsage(std::FILE* to) {
  std::fprintf(to,
               "usage: kvhost run SCENE [--from F] [--to F] [--json] [--save] [--renderer]\n"
               "                        [--plugin PATH] [--home DIR] [--prefs DIR] [--temp DIR]\n"
               "  run    run every instance's expression over the frames F (from 0; default: the\n"
               "         whole scene) and print what it wrote: a table, or JSON with --json;\n"
               "         --save writes the scene file back afterwards; --renderer plays the\n"
               "         scene as the host's renderer\n"
               "       kvhost edit SCENE [--instance NAME] [--save] [--plugin PATH] [--home DIR] ...\n"
               "  edit   open the editor window on the instance on object NAME (default: the\n"
               "         scene's only instance); --save writes the scene file back when it closes\n"
               "       kvhost info [--json] [--plugin PATH]\n"
               "  info   print what the plug-in tells about itself\n"
               "       kvhost --help\n");
}

int Usage(std::FILE* err) {
  PrintUsage(err);
  return 2;
}

bool AsksForHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

struct Options {
  std::string command;
  std::string scene;
  std::string plugin = KV_DEFAULT_PLUGIN;
  Folders folders = DefaultFolders();
  RunOptions run;
  std::string instance;
};

Host::ChooserHandler g_chooser;

// A frame number of the command line: a whole number from 0.
bool ParseFrame(const std::string& text, std::optional<int32_t>& frame) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < 0) return false;
  frame = value;
  return true;
}

bool ParseOptions(int argc, char** argv, Options& options, std::FILE* err) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& target) {
      if (i + 1 >= argc) return false;
      target = argv[++i];
      return true;
    };
    bool ok = true;
    if (arg == "--plugin") {
      ok = value(options.plugin);
    } else if (arg == "--home") {
      ok = value(options.folders.home);
    } else if (arg == "--prefs") {
      ok = value(options.folders.preferences);
    } else if (arg == "--temp") {
      ok = value(options.folders.temporary);
    } else if (arg == "--instance") {
      ok = value(options.instance);
    } else if (arg == "--json") {
      options.run.json = true;
    } else if (arg == "--save") {
      options.run.save = true;
    } else if (arg == "--renderer") {
      options.run.renderer = true;
    } else if (arg == "--from" || arg == "--to") {
      std::string text;
      ok = value(text);
      if (ok && !ParseFrame(text, arg == "--from" ? options.run.from : options.run.to)) {
        std::fprintf(err, "kvhost: %s needs a frame number from 0, not %s\n", arg.c_str(), text.c_str());
        return false;
      }
    } else if (arg.rfind("--", 0) == 0) {
      std::fprintf(err, "kvhost: unknown option %s\n", arg.c_str());
      return false;
    } else {
      positional.push_back(arg);
    }
    if (!ok) {
      std::fprintf(err, "kvhost: %s needs a value\n", arg.c_str());
      return false;
    }
  }
  if (!positional.empty() && positional[0] == "info") {
    options.command = positional[0];
    return positional.size() == 1;  // info takes no scene
  }
  if (positional.size() != 2) return false;
  options.command = positional[0];
  options.scene = positional[1];
  options.run.scenePath = options.scene;
  return true;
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
  std::vector<std::string> warnings;
  try {
    scene = LoadSceneFile(options.scene, &document, &warnings);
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
  h.SetDebugSink([err](const std::string& line) { std::fprintf(err, "debug: %s\n", line.c_str()); });
  h.SetDialogSink([err](const DialogRun& run) { PrintDialog(run, err); });
  h.SetScene(std::move(scene));

  std::string error;
  if (!h.LoadPlugin(options.plugin, &error)) {
    std::fprintf(err, "kvhost: %s\n", error.c_str());
    return 1;
  }

  const RunReport report = RunScene(h, options.run, &g_interrupted, err);
  for (const InstanceOutcome& o : report.instances)
    if (o.controlDataReset) std::fprintf(err, "kvhost: warning: %s: %s\n", o.name.c_str(), ResetWarning(o).c_str());
  if (options.run.json) {
    std::fprintf(out, "%s\n", RunReportToJson(report).dump(2).c_str());
  } else {
    PrintRunTable(report, out);
  }
  const bool written = Flushed(out, err);
  if (options.run.save) {
    try {
      SaveSceneFile(SceneToSave(h, loaded, report, err), options.scene, &document);
    } catch (const SceneFileError& e) {
      std::fprintf(err, "kvhost: %s\n", e.what());
      return 1;
    }
  }
  if (!written) return 1;
  return report.Failed() ? kExitExpressionError : 0;
}

// Loads the scene and the plug-in into the host; false after telling why.
bool Prepare(Host& h, const Options& options, nlohmann::ordered_json* document, std::FILE* err) {
  Scene scene;
  try {
    scene = LoadSceneFile(options.scene, document);
  } catch (const SceneFileError& e) {
    std::fprintf(err, "kvhost: %s\n", e.what());
    return false;
  }
  h.SetScene(std::move(scene));
  std::string error;
  if (!h.LoadPlugin(options.plugin, &error)) {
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
  h.SetDebugSink([err](const std::string& line) { std::fprintf(err, "debug: %s\n", line.c_str()); });
  h.SetDialogSink([err](const DialogRun& run) { PrintDialog(run, err); });
  if (g_chooser) h.SetChooserHandler(g_chooser);
  nlohmann::ordered_json document;
  if (!Prepare(h, options, &document, err)) return 1;
  Instance* instance = PickInstance(h, options.instance, err);
  if (instance == nullptr) return 1;
  EditOptions edit{options.scene, options.instance, options.run.save, &document};
  const int status = EditInstance(h, *instance, edit, out, err);
  return Flushed(out, err) ? status : 1;
}

}  // namespace

void SetKvhostChooser(Host::ChooserHandler chooser) { g_chooser = std::move(chooser); }

int KvhostMain(int argc, char** argv, std::FILE* out, std::FILE* err) {
  if (AsksForHelp(argc, argv)) {
    PrintUsage(out);
    return Flushed(out, err) ? 0 : 1;
  }
  Options options;
  if (!ParseOptions(argc, argv, options, err)) return Usage(err);
  if (options.command == "info") {
    const int status = RunInfo(options.plugin, options.folders, options.run.json, out, err);
    return Flushed(out, err) ? status : 1;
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
  std::fprintf(err, "kvhost: unknown command %s\n", options.command.c_str());
  return Usage(err);
}

}  // namespace host
