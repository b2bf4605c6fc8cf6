// The editor as a module of its own: the plug-in and the kvhost program link no GUI
// library, and when the editor module beside the plug-in is missing or may not be
// loaded, "INTF" cleans up and answers 0 with a line saying which file and why, while
// runs go on as before.
#include <elf.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/editor_link/editor_boundary.h"
#include "core/control_data/plugin_data.h"
#include "host/command_record.h"
#include "tests/host/driver_fixture.h"

namespace {

namespace fs = std::filesystem;
using driver_test::DriverTest;

// The DT_NEEDED names of an ELF64 shared object or program, read from its dynamic
// section; empty when the file cannot be read as one.
std::vector<std::string> NeededLibraries(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(in ? size_t(in.tellg()) : 0, '\0');
  in.seekg(0);
  in.read(bytes.data(), std::streamsize(bytes.size()));
  std::vector<std::string> needed;
  if (bytes.size() < sizeof(Elf64_Ehdr)) return needed;
  Elf64_Ehdr header;
  std::memcpy(&header, bytes.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return needed;
  auto section = [&](size_t i) {
    Elf64_Shdr s{};
    const size_t at = header.e_shoff + i * sizeof(Elf64_Shdr);
    if (at + sizeof s <= bytes.size()) std::memcpy(&s, bytes.data() + at, sizeof s);
    return s;
  };
  for (size_t i = 0; i < header.e_shnum; ++i) {
    const Elf64_Shdr dynamic = section(i);
    if (dynamic.sh_type != SHT_DYNAMIC) continue;
    const Elf64_Shdr strings = section(dynamic.sh_link);
    for (size_t at = dynamic.sh_offset; at + sizeof(Elf64_Dyn) <= dynamic.sh_offset + dynamic.sh_size; at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry;
      std::memcpy(&entry, bytes.data() + at, sizeof entry);
      if (entry.d_tag == DT_NULL) break;
      if (entry.d_tag == DT_NEEDED && strings.sh_offset + entry.d_un.d_val < bytes.size())
        needed.emplace_back(bytes.c_str() + strings.sh_offset + entry.d_un.d_val);
    }
  }
  return needed;
}

bool IsGuiLibrary(const std::string& name) {
  for (const char* gui : {"wx_", "gtk", "gdk", "X11", "xcb", "glib", "gobject", "cairo", "pango", "atk", "Xext"})
    if (name.find(gui) != std::string::npos) return true;
  return false;
}

std::string BuildFile(const std::string& relative) {
  return (fs::path(host_test::TestPlugin()).parent_path() / relative).lexically_normal().string();
}

TEST(EditorModule, ThePlugInAndTheHostProgramLinkNoGuiLibraryOnlyTheirModulesDo) {
  struct Case {
    const char* file;
    bool gui;
  };
  const Case cases[] = {
      {"Kelvane.plm", false},
      {"../bin/kvhost", false},
      {"Kelvane_Editor.so", true},
      {"../bin/kvhost_chooser.so", true},
  };
  for (const Case& c : cases) {
    const std::string path = BuildFile(c.file);
    const std::vector<std::string> needed = NeededLibraries(path);
    ASSERT_FALSE(needed.empty()) << path << " has no dynamic section to read";
    bool anyGui = false;
    for (const std::string& name : needed) {
      anyGui = anyGui || IsGuiLibrary(name);
      if (!c.gui) {
        EXPECT_FALSE(IsGuiLibrary(name)) << c.file << " needs " << name;
      }
    }
    if (c.gui) {
      EXPECT_TRUE(anyGui) << c.file << " should be the one that links the toolkit";
    }
  }
}

// A copy of the plug-in in a folder of its own, with or without an editor module; the
// host loads that copy instead of the build's.
class EditorModuleRefused : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    folder_ = temp_ / "plugin";
    fs::create_directory(folder_);
    chmod(folder_.c_str(), 0700);
    fs::copy_file(host_test::TestPlugin(), folder_ + "/Kelvane.plm");
    std::string error;
    ASSERT_TRUE(host_->LoadPlugin(folder_ + "/Kelvane.plm", &error)) << error;
  }
  std::string module() const { return folder_ + "/Kelvane_Editor.so"; }
  std::string folder_;
};

TEST_F(EditorModuleRefused, InterfaceAnswersZeroNamesTheFileCleansUpAndRunsGoOn) {
  struct Case {
    const char* name;
    std::function<void(const std::string& folder, const std::string& module)> arrange;
    std::string line;  // after "KV: DoInterface: Kelvane_Editor.so "; <folder> is replaced
  };
  const std::string built = BuildFile("Kelvane_Editor.so");
  const Case cases[] = {
      {"missing", [](const std::string&, const std::string&) {}, "is missing from <folder>"},
      {"folder others may write",
       [&](const std::string& folder, const std::string& module) {
         fs::copy_file(built, module);
         chmod(folder.c_str(), 0777);
       },
       "is not loaded: others can write where it lies (<folder>)"},
      {"folder its group may write",
       [&](const std::string& folder, const std::string& module) {
         fs::copy_file(built, module);
         chmod(folder.c_str(), 0770);
       },
       "is not loaded: others can write where it lies (<folder>)"},
      {"module others may write",
       [&](const std::string&, const std::string& module) {
         fs::copy_file(built, module);
         chmod(module.c_str(), 0666);
       },
       "is not loaded: others can write where it lies (<folder>)"},
      {"a link to the built module",
       [&](const std::string&, const std::string& module) { fs::create_symlink(built, module); },
       "is not loaded: others can write where it lies (<folder>)"},
      {"not a library",
       [](const std::string&, const std::string& module) { std::ofstream(module) << "not a shared object"; },
       "cannot be loaded: "},
  };
  const uint32_t obj = AddObject("Obj").handle;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    fs::remove(module(), ec);
    chmod(folder_.c_str(), 0700);
    c.arrange(folder_, module());

    Start({"Obj.value = frame * 2 + 1;", {{"Obj.value", "Obj"}}});
    const std::string why = "KV: DoInterface: Kelvane_Editor.so ";
    const std::string failed = "KV: DoInterface: the editor window could not be opened";
    std::string line = c.line;
    if (const size_t at = line.find("<folder>"); at != std::string::npos) line.replace(at, 8, folder_);
    const int lineBefore = CountLines(why + line);
    const int whyBefore = CountLines(why);
    const int failedBefore = CountLines(failed);
    EXPECT_EQ(host_->Send(instance(), fourcc("INTF")), 0);
    EXPECT_EQ(CountLines(why + line), lineBefore + 1);
    EXPECT_EQ(CountLines(why), whyBefore + 1);
    EXPECT_EQ(CountLines(failed), failedBefore + 1);
    const auto* data = static_cast<PluginDataRec*>(instance().pluginData);
    EXPECT_EQ(data->DoInterface, 0);
    EXPECT_EQ(data->wxGadgets, nullptr);
    EXPECT_EQ(data->sources, nullptr) << "the buffered sources are freed";
    // "CHEK" for "INTF" answers as it always did.
    host::CommandRecord check(fourcc("CHEK"));
    check.As<PluginCheckRec>()->theCommand = fourcc("INTF");
    EXPECT_EQ(host_->Send(instance(), check), 0);

    ASSERT_EQ(GenerateFrame(5), 0);
    EXPECT_EQ(ValueAt(obj, driver_test::kValueChannel, 5), 11.0);
    ASSERT_EQ(host_->Send(instance(), fourcc("FINI")), 0);
    EXPECT_EQ(host_->LiveBlocks(instance()), 0u) << "nothing of the instance's host memory is left";
  }
  host_->SetScene(host::Scene{});
}

// A module of another build answers a table of its own size; the plug-in takes it only
// when it holds at least every field of the plug-in's build.
TEST_F(EditorModuleRefused, AModuleWhoseTableIsShorterThanThePlugInsIsRefused) {
  struct Case {
    const char* name;
    std::string size;  // of the table the module answers; "null": none
    bool accepted;
  };
  const Case cases[] = {
      {"no table", "null", false},
      {"just its size", std::to_string(sizeof(uint32_t)), false},
      {"one function short", std::to_string(sizeof(KvEditorTable) - sizeof(void*)), false},
      // Last: the plug-in keeps a module it took.
      {"this build's table", std::to_string(sizeof(KvEditorTable)), true},
  };
  fs::copy_file(BuildFile("../bin/editor_module_stub.so"), module());
  const std::string refused = "KV: DoInterface: Kelvane_Editor.so does not fit this plug-in";
  const std::string ran = "KV: the stub editor ran";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setenv("KV_STUB_EDITOR_TABLE_SIZE", c.size.c_str(), 1);
    Start({"", {}});
    const int refusedBefore = CountLines(refused);
    const int ranBefore = CountLines(ran);
    EXPECT_EQ(host_->Send(instance(), fourcc("INTF")), 0);
    EXPECT_EQ(CountLines(refused), refusedBefore + (c.accepted ? 0 : 1));
    EXPECT_EQ(CountLines(ran), ranBefore + (c.accepted ? 1 : 0));
    ASSERT_EQ(host_->Send(instance(), fourcc("FINI")), 0);
  }
  unsetenv("KV_STUB_EDITOR_TABLE_SIZE");
  host_->SetScene(host::Scene{});
}

// The preferences file as the editor reads and writes a setting through the plug-in:
// a link there is written through and stays a link; what is no regular file, or is
// far larger than settings take, is neither read nor written, with a line; a pipe
// there never holds the host.
TEST_F(EditorModuleRefused, ThePreferencesFileIsWrittenThroughALinkAndOddFilesAreLeftAlone) {
  const std::string prefs = temp_ / "prefs";
  const std::string file = prefs + "/Kelvane.preferences";
  const std::string elsewhere = temp_ / "kept-elsewhere";
  const std::string large = "A " + std::string(100 << 10, 'v') + "\n";
  auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<void()> check;
    const char* line;  // null: none
  };
  const Case cases[] = {
      {"a link to a file elsewhere",
       [&] {
         std::ofstream(elsewhere) << "A 1\nEditorFontSize 14\n";
         fs::create_symlink(elsewhere, file);
       },
       [&] {
         EXPECT_TRUE(fs::is_symlink(file));
         EXPECT_EQ(read(elsewhere), "A 1\nEditorFontSize 15\n");
       },
       nullptr},
      {"a link to nothing", [&] { fs::create_symlink(temp_ / "nowhere/file", file); },
       [&] {
         EXPECT_TRUE(fs::is_symlink(file));
         EXPECT_FALSE(fs::exists(temp_ / "nowhere"));
       },
       "KV: Kelvane.preferences cannot be written: the link names no file it can write"},
      {"a pipe", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, [&] { EXPECT_TRUE(fs::is_fifo(file)); },
       "KV: Kelvane.preferences is no regular file"},
      {"a folder", [&] { fs::create_directory(file); }, [&] { EXPECT_TRUE(fs::is_directory(file)); },
       "KV: Kelvane.preferences is no regular file"},
      {"larger than settings take", [&] { std::ofstream(file) << large; }, [&] { EXPECT_TRUE(read(file) == large); },
       "KV: Kelvane.preferences is larger than 64 KB"},
  };
  fs::copy_file(BuildFile("../bin/editor_module_stub.so"), module());
  setenv("KV_STUB_EDITOR_TABLE_SIZE", std::to_string(sizeof(KvEditorTable)).c_str(), 1);
  setenv("KV_STUB_EDITOR_PREFS", "1", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(prefs);
    fs::remove_all(elsewhere);
    fs::create_directories(prefs);
    c.arrange();
    Start({"", {}});
    const int before = c.line ? CountLines(c.line) : 0;
    EXPECT_EQ(host_->Send(instance(), fourcc("INTF")), 0);
    if (c.line) {
      EXPECT_GT(CountLines(c.line), before);
    }
    c.check();
    ASSERT_EQ(host_->Send(instance(), fourcc("FINI")), 0);
  }
  unsetenv("KV_STUB_EDITOR_PREFS");
  unsetenv("KV_STUB_EDITOR_TABLE_SIZE");
  host_->SetScene(host::Scene{});
}

}  // namespace
