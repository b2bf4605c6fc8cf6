// kvhost edit, in-process: the editor opens on the scene's instance and, with --save,
// the scene file is written back when the window closes.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include "editor/error_display.h"
#include "host/kvhost_cli.h"
#include "host/scene_file.h"
#include "tests/editor/editor_fixture.h"
#include "tests/host/one_channel_scene.h"

namespace editor_test {
namespace {

namespace fs = std::filesystem;

class KvhostEditTest : public EditorTest {
 protected:
  // Runs kvhost with the arguments while `script` drives the window it opens.
  int Kvhost(std::vector<std::string> args, const std::function<void(wxFrame&)>& script, std::string* err) {
    args.insert(args.begin(), "kvhost");
    args.insert(args.end(), {"--plugin", host_test::TestPlugin(), "--home", host_test::TestHome(), "--prefs",
                             temp_ / "prefs", "--temp", temp_ / "tmp"});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::FILE* out = std::tmpfile();
    std::FILE* errFile = std::tmpfile();
    int status = -1;
    WithScript(script, [&] { status = host::KvhostMain(int(argv.size()), argv.data(), out, errFile); });
    std::rewind(errFile);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, errFile)) > 0) err->append(buf, n);
    std::fclose(out);
    std::fclose(errFile);
    return status;
  }
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(KvhostEditTest, OkSavesTheSceneAndCancelLeavesIt) {
  const std::string scene = temp_ / "orbit.json";
  fs::copy_file(host_test::ExampleScene("orbit.json"), scene);
  std::string err;

  EXPECT_EQ(Kvhost({"edit", scene, "--save"}, [](wxFrame& frame) {
              EXPECT_NE(frame.GetTitle(), "");
              Click(5101);
            }, &err),
            0)
      << err;
  EXPECT_EQ(Kvhost({"edit", scene, "--instance", "No Such Object"}, {}, &err), 1);
  EXPECT_NE(err.find("no instance on an object named \"No Such Object\""), std::string::npos) << err;

  EXPECT_EQ(ReadFile(scene).find("\"start\": 7"), std::string::npos);

  err.clear();
  EXPECT_EQ(Kvhost({"edit", scene, "--save"}, [](wxFrame&) {
              ControlAs<wxTextCtrl>(10021)->SetValue("7");
              Click(5100);
            }, &err),
            0)
      << err;
  EXPECT_NE(ReadFile(scene).find("\"start\": 7"), std::string::npos) << "OK stored the start frame and --save wrote it";
  EXPECT_EQ(Kvhost({"run", scene}, {}, &err), 0) << "the saved scene still runs: " << err;
}

// A scene of one object and an instance that reads and writes its channel.
std::string SceneText(const std::string& expression, int frames, const nlohmann::json& instance = {}) {
  nlohmann::json scene = host_test::OneChannelScene(expression, frames);
  if (!instance.is_null()) scene["objects"][1]["instance"] = instance;
  return scene.dump(1);
}

// Once the run's error dialog shows, records its error text and answers it with OK.
void AnswerErrorDialog(std::string* text, int tries = 20000) {
  wxTheApp->CallAfter([text, tries] {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* d = dynamic_cast<wxDialog*>(w);
      if (d == nullptr || !d->IsModal()) continue;
      if (auto* label = dynamic_cast<wxStaticText*>(d->FindWindow(kErrorText))) *text = label->GetLabel().utf8_string();
      d->EndModal(wxID_OK);
      return;
    }
    if (tries > 0) AnswerErrorDialog(text, tries - 1);
  });
}

// The user presses Escape while a long Update Project runs: the run stops with the
// interruption error, and the press, which reaches the window only after the run, does
// not cancel the window as well.
TEST_F(KvhostEditTest, EscapeDuringALongUpdateProjectStopsItAndTheWindowStaysOpen) {
  const std::string scene = temp_ / "long.json";
  std::ofstream(scene) << SceneText("i = 0; while (i < 20000) { i = i + 1; } Obj.value = i;", 400);
  std::string err;
  std::string error;
  bool stayedOpen = false;
  EXPECT_EQ(Kvhost({"edit", scene}, [&](wxFrame& frame) {
              Focus(&frame);
              const int presser = XdotoolLater({"sleep", "0.8", "keydown", "Escape", "sleep", "0.2", "keyup", "Escape"});
              AnswerErrorDialog(&error);
              Click(10011);
              Finish(presser);
              for (int i = 0; i < 20; ++i) Pump();
              stayedOpen = !Closed();
              if (stayedOpen) Click(5101);
            }, &err),
            0)
      << err;
  EXPECT_EQ(error, "Error: calculation interrupted by user") << "error 1001";
  EXPECT_TRUE(stayedOpen) << "the Escape of the run cancelled the window afterwards";
}

// The editor opens on a block the plug-in cannot use (and resets); Cancel and a save
// leave the user's bytes in the file, and the user is told.
TEST_F(KvhostEditTest, CancelOnADamagedBlockKeepsItsBytesInTheSavedFile) {
  const std::string scene = temp_ / "damaged.json";
  const nlohmann::json damaged = {{"controlData", {{"hex", "4b565253ffffffff00000000000000000000000000000000000000000000"}}}};
  std::ofstream(scene) << SceneText("", 4, damaged);
  const host::Bytes original = host::LoadSceneFile(scene).instances.at(0).controlData;
  std::string err;
  wxString notice;
  EXPECT_EQ(Kvhost({"edit", scene, "--save"}, [&](wxFrame& frame) {
              notice = frame.GetStatusBar()->GetStatusText(0);
              Screenshot("damaged-block");
              Click(5101);
            }, &err),
            0)
      << err;
  EXPECT_EQ(notice, "The stored settings were damaged and have been reset to the defaults") << "told in the window";
  EXPECT_NE(err.find("its control data is damaged"), std::string::npos) << err;
  EXPECT_EQ(err.find("converted old-style options"), std::string::npos) << "the defaults need no conversion:\n" << err;
  EXPECT_NE(err.find("saved with the control data the file held"), std::string::npos) << err;
  EXPECT_EQ(host::LoadSceneFile(scene).instances.at(0).controlData, original);

  // What the user typed and stored with OK is saved in its place.
  err.clear();
  EXPECT_EQ(Kvhost({"edit", scene, "--save"}, [](wxFrame&) {
              ControlAs<wxStyledTextCtrl>(10013)->SetText("Obj.value = 3;");
              Click(5100);
            }, &err),
            0)
      << err;
  EXPECT_NE(host::LoadSceneFile(scene).instances.at(0).controlData, original);
  // Opened again, the stored block is sound: no notice.
  EXPECT_EQ(Kvhost({"edit", scene}, [&](wxFrame& frame) {
              notice = frame.GetStatusBar()->GetStatusText(0);
              Click(5101);
            }, &err),
            0)
      << err;
  EXPECT_EQ(notice.find("damaged"), wxString::npos) << notice;
  EXPECT_EQ(err.find("saved with the control data the file held"), std::string::npos) << err;
}

}  // namespace
}  // namespace editor_test
