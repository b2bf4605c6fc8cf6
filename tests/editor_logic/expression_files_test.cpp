// Expression files, the external editor's files and the help links, without a
// window: bytes on disk, refusals that leave files alone, the argument vectors
// handed to the desktop.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/host_link/host_exports.h"
#include "editor/expression_files.h"
#include "editor/external_editor.h"
#include "editor/help_pages.h"
#include "tests/editor_logic/editor_logic_fixture.h"

namespace editor_logic_test {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode, so CR LF pairs come back byte for byte.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Binary and truncating, so embedded zero bytes are written as given and old contents are dropped.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class ExpressionFiles : public EditorLogicTest {
 protected:
  // Every test in this fixture opens a scene whose text is "x = 1;".
  void SetUp() override {
    EditorLogicTest::SetUp();
    Open("x = 1;");
  }
  // A reference to a file of the test's own folder, as a chooser answers.
  EI_FileRef Ref(const std::string& name) {
    // Queues the chooser's answer first, so the following ask returns a reference to that path
    // inside the test folder.
    host_->QueueChooserAnswer(tempRoot_ + "/" + name);
    refs_.push_back(EI_AskUserForExistingFile("test"));
    return refs_.back();
  }
  void TearDown() override {
    // Destroys every reference Ref handed out before the base tear-down runs.
    for (EI_FileRef r : refs_) EI_DestroyFileRef(r);
    EditorLogicTest::TearDown();
  }
  std::vector<EI_FileRef> refs_;
};

TEST_F(ExpressionFiles, SavedWithCrLfAndReadBackUnchanged) {
  std::string error;
  // The editor text uses bare CR line ends; the file receives CR LF.
  ASSERT_TRUE(WriteExpressionFile(Permanent(), Ref("a.txt"), "a = 1;\rb = 2;", &error)) << error;
  EXPECT_EQ(ReadBytes(tempRoot_ + "/a.txt"), "a = 1;\r\nb = 2;");

  std::string text = "before";
  // The read replaces the earlier contents of text and keeps the file's CR LF pairs.
  ASSERT_TRUE(ReadExpressionFile(Permanent(), Ref("a.txt"), &text, &error));
  EXPECT_EQ(text, "a = 1;\r\nb = 2;");

  // Every line end form becomes one CR LF.
  ASSERT_TRUE(WriteExpressionFile(Permanent(), Ref("b.txt"), "1\n2\r\n3\n\r4\r", &error));
  // "\n\r" counts as a single line end, and a trailing CR becomes a trailing CR LF.
  EXPECT_EQ(ReadBytes(tempRoot_ + "/b.txt"), "1\r\n2\r\n3\r\n4\r\n");
}

TEST_F(ExpressionFiles, AZeroByteEndsTheText) {
  // Eleven bytes, including the zero byte; everything after the zero is dropped on reading.
  WriteBytes(tempRoot_ + "/z.txt", std::string("a = 1;\0junk", 11));
  std::string text, error;
  ASSERT_TRUE(ReadExpressionFile(Permanent(), Ref("z.txt"), &text, &error));
  EXPECT_EQ(text, "a = 1;");
}

TEST_F(ExpressionFiles, AFileThatCannotBeOpenedIsReportedAndNothingChanges) {
  std::string error, text = "kept";
  // A failed read leaves text untouched and names the file in the error.
  EXPECT_FALSE(ReadExpressionFile(Permanent(), Ref("missing.txt"), &text, &error));
  EXPECT_EQ(text, "kept");
  EXPECT_NE(error.find("missing.txt"), std::string::npos) << error;

  // A folder stands where the file would be written.
  fs::create_directory(tempRoot_ + "/taken");
  error.clear();
  // The write fails with an error, and the folder standing at that path is left in place.
  EXPECT_FALSE(WriteExpressionFile(Permanent(), Ref("taken"), "a = 1;", &error));
  EXPECT_NE(error.find("cannot be opened for writing"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(tempRoot_ + "/taken"));
}

TEST_F(ExpressionFiles, EditorLineBreaksUndoTheFileFormExactly) {
  for (const std::string text : {"a = 1;\rb = 2;", "a\r\r\rb\r", "", "no line end", "\r"}) {
    // The round trip is exact for texts with bare CR line ends, including the empty text and a
    // lone CR.
    EXPECT_EQ(WithEditorLineBreaks(WithPCLineBreaks(text)), text);
  }
  // Each line end form, "\n\r" included, becomes one CR.
  EXPECT_EQ(WithEditorLineBreaks("a\nb\r\nc\n\rd"), "a\rb\rc\rd");
  // Each CR becomes CR LF, so two trailing CRs give two trailing CR LFs.
  EXPECT_EQ(WithPCLineBreaks("a\nb\r\nc\n\rd\r\r"), "a\r\nb\r\nc\r\nd\r\n\r\n");
}

TEST_F(ExpressionFiles, ModificationTimeOfAReference) {
  WriteBytes(tempRoot_ + "/t.txt", "x");
  struct stat st {};
  ASSERT_EQ(stat((tempRoot_ + "/t.txt").c_str(), &st), 0);
  // Matches stat's modification time cast to int32_t; a missing file gives 0.
  EXPECT_EQ(GetFileTime(Ref("t.txt")), int32_t(st.st_mtime));
  EXPECT_EQ(GetFileTime(Ref("gone.txt")), 0);
}

class ExternalEditor : public EditorLogicTest {
 protected:
  void SetUp() override {
    EditorLogicTest::SetUp();
    Open("x = 1;");
    // Launched argument vectors are recorded so they can be read back from launches().
    host_->CaptureLaunches(true);
    // temp_ is joined directly to file names, so it ends with a separator.
    temp_ = host_->TemporaryFolder();
  }
  std::string temp_;
};

TEST_F(ExternalEditor, WritesBothFilesInThePrivateTemporaryFolder) {
  ExternalEditorFiles files;
  std::string error;
  ASSERT_TRUE(WriteExternalEditorFiles(Permanent(), "a = 1;\rb = 2;", {"Cube.Position", "Ball.Height"}, &files,
                                       &error))
      << error;
  EXPECT_EQ(files.expressionPath, temp_ + "Expression.cpp");
  EXPECT_EQ(files.variablesPath, temp_ + "Variables.txt");
  EXPECT_EQ(ReadBytes(files.expressionPath), "a = 1;\r\nb = 2;");
  // The variable list ends each name with LF alone, unlike the expression file's CR LF.
  EXPECT_EQ(ReadBytes(files.variablesPath), "Cube.Position\nBall.Height\n");
  // The caller releases the expression reference after each write.
  EI_DestroyFileRef(files.expression);

  // Without sources no list is written.
  fs::remove(temp_ + "Variables.txt");
  // The old list was deleted first, so its absence afterwards shows no list was written.
  ASSERT_TRUE(WriteExternalEditorFiles(Permanent(), "a = 1;", {}, &files, &error));
  EXPECT_TRUE(files.variablesPath.empty());
  EXPECT_FALSE(fs::exists(temp_ + "Variables.txt"));
  EI_DestroyFileRef(files.expression);

  ASSERT_TRUE(StartTextEditor("/usr/bin/my editor", files.expressionPath));
  ASSERT_EQ(host_->launches().size(), 1u);
  // A path containing a blank reaches the launch as one argument, not split; an empty editor path
  // returns false.
  EXPECT_EQ(host_->launches()[0], (std::vector<std::string>{"/usr/bin/my editor", temp_ + "Expression.cpp"}));
  EXPECT_FALSE(StartTextEditor("", files.expressionPath));
}

TEST_F(ExternalEditor, NeverWritesThroughAPlantedLink) {
  const std::string victim = tempRoot_ + "/victim.txt";
  WriteBytes(victim, "precious");
  // Both output names start out as links pointing at the victim file.
  fs::create_symlink(victim, temp_ + "Expression.cpp");
  fs::create_symlink(victim, temp_ + "Variables.txt");
  ExternalEditorFiles files;
  std::string error;
  ASSERT_TRUE(WriteExternalEditorFiles(Permanent(), "a = 1;", {"Cube.Position"}, &files, &error)) << error;
  EI_DestroyFileRef(files.expression);
  EXPECT_EQ(ReadBytes(victim), "precious");
  // Each link is replaced by a regular file, and the victim keeps its bytes.
  EXPECT_FALSE(fs::is_symlink(temp_ + "Expression.cpp"));
  EXPECT_EQ(ReadBytes(temp_ + "Expression.cpp"), "a = 1;");
  EXPECT_EQ(ReadBytes(temp_ + "Variables.txt"), "Cube.Position\n");
}

TEST_F(ExternalEditor, RefusesAFolderOthersMayEnter) {
  // Mode 0755 lets other users enter the folder, so the write is refused before any file is
  // created.
  ASSERT_EQ(chmod(temp_.c_str(), 0755), 0);
  ExternalEditorFiles files;
  std::string error;
  EXPECT_FALSE(WriteExternalEditorFiles(Permanent(), "a = 1;", {}, &files, &error));
  EXPECT_NE(error.find("open to other users"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(temp_ + "Expression.cpp"));
  // Restores owner-only access to the folder after the check.
  chmod(temp_.c_str(), 0700);
}

class HelpPages : public EditorLogicTest {
 protected:
  void SetUp() override {
    EditorLogicTest::SetUp();
    Open("x = 1;");
    host_->CaptureLaunches(true);
  }
};

TEST_F(HelpPages, PagesOfTheManualFolderGoToTheDesktopAsOneArgument) {
  const std::string home = host_->HomeFolder();
  // The error number goes into the file name unchanged, including 0 and -1.
  ShowHTMLErrorPage(1001);
  ShowHTMLErrorPage(0);
  ShowHTMLErrorPage(-1);
  ShowHTMLManualPage("kelvane.html");
  using Args = std::vector<std::string>;
  // Each page is opened with xdg-open, the full path passed as one second argument.
  EXPECT_EQ(host_->launches(),
            (std::vector<Args>{{"xdg-open", home + "Kelvane_Manual/kv_syntax/errors/error_1001.html"},
                               {"xdg-open", home + "Kelvane_Manual/kv_syntax/errors/error_0.html"},
                               {"xdg-open", home + "Kelvane_Manual/kv_syntax/errors/error_-1.html"},
                               {"xdg-open", home + "Kelvane_Manual/kelvane.html"}}));
}

TEST_F(HelpPages, BugReportLinkIsEncoded) {
  const std::string link = BugReportLink();
  EXPECT_EQ(link.rfind("mailto:", 0), 0u);
  const std::string query = link.substr(link.find('?'));
  // Blanks are encoded as %20 and the newline as %0A.
  EXPECT_EQ(query, "?Subject=Bugreport%20PC&Body=Please%20describe%20your%20problem%20here%0A");
  // &, =, blank, ? and newline are encoded, while ~ is left as is.
  EXPECT_EQ(PercentEncoded("a&b=c d?\n~"), "a%26b%3Dc%20d%3F%0A~");
}

}  // namespace
}  // namespace editor_logic_test
