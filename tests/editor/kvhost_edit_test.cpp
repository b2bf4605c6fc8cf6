// kvhost edit, in-process: the editor opens on the scene's instance and, with --save,
// the scene file is written back when the window closes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <wx/textctrl.h>

#include "host/kvhost_cli.h"
#include "tests/editor/editor_fixture.h"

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

}  // namespace
}  // namespace editor_test
