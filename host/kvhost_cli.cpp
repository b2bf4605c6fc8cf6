#include "host/kvhost_cli.h"

#include <charconv>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/kv_types.h"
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

int Usage(std::FILE* err) {
  std::fprintf(err,
               "usage: kvhost run SCENE [--from F] [--to F] [--json] [--save]\n"
               "                        [--plugin PATH] [--home DIR] [--prefs DIR] [--temp DIR]\n"
               "  run    run every instance's expression over the frames F (from 0; default: the\n"
               "         whole scene) and print what it wrote: a table, or JSON with --json;\n"
               "         --save writes the scene file back afterwards\n"
               "       kvhost edit SCENE [--instance NAME] [--save] [--plugin PATH] [--home DIR] ...\n"
               "  edit   open the editor window on the instance on object NAME (default: the\n"
               "         scene's only instance); --save writes the scene file back when it closes\n"
               "       kvhost info [--json] [--plugin PATH]\n"
               "  info   print what the plug-in tells about itself\n");
  return 2;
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

void PrintDialog(const DialogRun& run, std::FILE* err) {
  std::fprintf(err, "dialog %d \"%s\"\n", run.resourceId, run.title.c_str());
  for (const auto& c : run.controls) {
    if (c.kind == ControlKind::Button) continue;
    if (c.visible) {
      std::fprintf(err, "  [%d] %s\n", c.id, c.text.c_str());
    } else {
      std::fprintf(err, "  [%d] (hidden)\n", c.id);
    }
  }
  std::fprintf(err, "  -> item %d\n", run.item);
}

int Run(const Options& options, std::FILE* out, std::FILE* err) {
  Scene scene;
  try {
    scene = LoadSceneFile(options.scene);
  } catch (const SceneFileError& e) {
    std::fprintf(err, "kvhost: %s\n", e.what());
    return 1;
  }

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
  if (options.run.json) {
    std::fprintf(out, "%s\n", RunReportToJson(report).dump(2).c_str());
  } else {
    PrintRunTable(report, out);
  }
  std::fflush(out);
  if (options.run.save) {
    try {
      SaveSceneFile(h.SnapshotScene(), options.scene);
    } catch (const std::exception& e) {
      std::fprintf(err, "kvhost: %s\n", e.what());
      return 1;
    }
  }
  return report.Failed() ? kExitExpressionError : 0;
}

// Loads the scene and the plug-in into the host; false after telling why.
bool Prepare(Host& h, const Options& options, std::FILE* err) {
  Scene scene;
  try {
    scene = LoadSceneFile(options.scene);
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
  h.SetDebugSink([err](const std::string& line) { std::fprintf(err, "debug: %s\n", line.c_str()); });
  h.SetDialogSink([err](const DialogRun& run) { PrintDialog(run, err); });
  if (g_chooser) h.SetChooserHandler(g_chooser);
  if (!Prepare(h, options, err)) return 1;
  Instance* instance = PickInstance(h, options.instance, err);
  if (instance == nullptr) return 1;
  EditOptions edit{options.scene, options.instance, options.run.save};
  return EditInstance(h, *instance, edit, out, err);
}

}  // namespace

void SetKvhostChooser(Host::ChooserHandler chooser) { g_chooser = std::move(chooser); }

int KvhostMain(int argc, char** argv, std::FILE* out, std::FILE* err) {
  Options options;
  if (!ParseOptions(argc, argv, options, err)) return Usage(err);
  if (options.command == "info") return RunInfo(options.plugin, options.folders, options.run.json, out, err);
  if (options.command == "run") {
    auto previous = std::signal(SIGINT, OnInterrupt);
    g_interrupted = 0;
    const int status = Run(options, out, err);
    std::signal(SIGINT, previous);
    return status;
  }
  if (options.command == "edit") return Edit(options, out, err);
  std::fprintf(err, "kvhost: unknown command %s\n", options.command.c_str());
  return Usage(err);
}

}  // namespace host
