#include "host/edit_command.h"

#include <string>
#include <vector>

#include "host/fourcc_text.h"
#include "host/run_command.h"
#include "host/scene_file.h"

namespace host {

namespace {

// The plug-in answers "INTF" with 0 whether or not its window opened; when it did not,
// it says so in a diagnostic line of the call (the lines name the reason before it).
bool WindowNotOpened(const std::vector<std::string>& lines, size_t from) {
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i].find("the editor window could not be opened") != std::string::npos) return true;
  return false;
}

}  // namespace

Instance* PickInstance(Host& h, const std::string& name, std::FILE* err) {
  Instance* found = nullptr;
  int matches = 0;
  for (const auto& instance : h.instances()) {
    if (!name.empty() && h.InstanceName(*instance) != name) continue;
    found = instance.get();
    ++matches;
  }
  if (matches == 1) return found;
  if (h.instances().empty()) {
    std::fprintf(err, "kvhost: the scene has no plug-in instance\n");
  } else if (matches == 0) {
    std::fprintf(err, "kvhost: no instance on an object named \"%s\"\n", name.c_str());
  } else {
    std::fprintf(err, "kvhost: %s; choose one with --instance NAME:\n",
                 name.empty() ? "the scene has several instances" : "several instances have that name");
    for (const auto& instance : h.instances()) std::fprintf(err, "  %s\n", h.InstanceName(*instance).c_str());
  }
  return nullptr;
}

int EditInstance(Host& h, Instance& instance, const EditOptions& options, std::FILE* out, std::FILE* err) {
  const std::string name = h.InstanceName(instance);
  const Bytes loaded = ControlBlockOf(instance);
  const int32_t init = h.Send(instance, fourcc("INIT"));
  if (init != 0) {
    std::fprintf(err, "kvhost: \"INIT\" for %s answered %d\n", name.c_str(), init);
    return 1;
  }
  const Bytes started = ControlBlockOf(instance);
  const bool reset = ControlBlockWasReset(loaded, started);
  if (reset)
    std::fprintf(err, "kvhost: warning: %s: its control data is damaged; the plug-in reset it to defaults\n",
                 name.c_str());
  const size_t linesBefore = h.debugLines().size();
  const int32_t edit = h.Send(instance, fourcc("INTF"));
  const bool noWindow = edit != 0 || WindowNotOpened(h.debugLines(), linesBefore);
  const int32_t finish = h.Send(instance, fourcc("FINI"));
  if (edit != 0) std::fprintf(err, "kvhost: \"INTF\" for %s answered %d\n", name.c_str(), edit);
  if (finish != 0) std::fprintf(err, "kvhost: \"FINI\" for %s answered %d\n", name.c_str(), finish);
  if (noWindow) {
    // The plug-in's own lines of the call name the reason; without them a user who did
    // not ask for its debug output would not learn why.
    const std::vector<std::string>& lines = h.debugLines();
    for (size_t i = linesBefore; i < lines.size(); ++i) std::fprintf(err, "kvhost: %s\n", lines[i].c_str());
    // Nothing was edited: the file stays as it is, even with --save.
    std::fprintf(err, "kvhost: the editor window for %s could not be opened%s\n", name.c_str(),
                 options.save ? "; the scene is not saved" : "");
    return 1;
  }
  if (options.save) {
    Scene scene = h.SnapshotScene();
    // A reset block the window closed without changing (Cancel) holds nothing of the
    // user's: the file keeps the bytes it had, which a repaired plug-in may still read.
    for (InstanceSetup& setup : scene.instances) {
      if (!reset || setup.object != instance.object || setup.controlData != started) continue;
      setup.controlData = loaded;
      std::fprintf(err, "kvhost: %s: saved with the control data the file held, not the reset one\n", name.c_str());
    }
    try {
      SaveSceneFile(scene, options.scenePath, options.document, nullptr, options.readAs);
      std::fprintf(out, "saved %s\n", options.scenePath.c_str());
    } catch (const std::exception& e) {
      std::fprintf(err, "kvhost: %s\n", e.what());
      return 1;
    }
  }
  return edit == 0 && finish == 0 ? 0 : 1;
}

}  // namespace host
