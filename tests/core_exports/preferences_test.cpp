// The preferences file, as a table of file contents before and after.
#include <gtest/gtest.h>

#include <string>

#include "core/host_link/preferences.h"
#include "tests/core/block_host.h"
#include "tests/core/platform_capture.h"
#include "tests/core/pstring_helpers.h"
#include "tests/core_exports/fake_ei_exports.h"

namespace {

// The full path under the fake preferences folder where the code under test keeps its file.
const std::string kPath = std::string(fake_ei::kPreferencesFolder) + "Kelvane.preferences";

class PreferencesTest : public ::testing::Test {
 protected:
  // Writes the content straight into the fake file table.
  void File(const std::string& content) { fake_ei::Files()[kPath] = content; }
  // "<missing>" stands for an absent file, so it can be told apart from an empty one.
  std::string File() { return fake_ei::Files().count(kPath) ? fake_ei::Files()[kPath] : "<missing>"; }
  // Runs after every test, so each case must release its handles and memory blocks even when it
  // fails.
  void TearDown() override {
    EXPECT_EQ(fake_ei::LiveHandles(), 0) << "every folder, file reference and stream is released";
    EXPECT_EQ(host_.LiveMemoryBlocks(), 0u) << "the file's copy is freed";
  }

  fake_ei::EIScope ei_;
  BlockHost host_;
};

TEST_F(PreferencesTest, ReadingANumber) {
  const struct {
    const char* name;
    const char* before;
    const char* label;
    int32_t want;
    const char* after;  // null: unchanged
  } cases[] = {
      {"found", "EditorFontSize 12\n", "EditorFontSize", 12, nullptr},
      {"missing file gets the default", nullptr, "EditorFontSize", 10, "EditorFontSize 10\n"},
      {"empty file gets the default", "", "EditorFontSize", 10, "EditorFontSize 10\n"},
      {"other settings kept", "A 1\nB 2\n", "EditorFontSize", 10, "A 1\nB 2\nEditorFontSize 10\n"},
      {"labels differ in case", "editorfontsize 14\n", "EditorFontSize", 10,
       "editorfontsize 14\nEditorFontSize 10\n"},
      {"first of two", "EditorFontSize 11\nEditorFontSize 12\n", "EditorFontSize", 11, nullptr},
      {"CR LF line ends", "A 1\r\nEditorFontSize 13\r\n", "EditorFontSize", 13, nullptr},
      {"CR line ends", "A 1\rEditorFontSize 14\r", "EditorFontSize", 14, nullptr},
      {"blank lines end nothing", "\n\nA 1\n\n\nEditorFontSize 15\n", "EditorFontSize", 15, nullptr},
      {"a line without a blank ends nothing", "junk\nEditorFontSize 16\n", "EditorFontSize", 16, nullptr},
      {"tab separates", "EditorFontSize\t17\n", "EditorFontSize", 17, nullptr},
      {"no line end at the end", "EditorFontSize 18", "EditorFontSize", 18, nullptr},
      {"sign and blanks", "EditorFontSize  -19x\n", "EditorFontSize", -19, nullptr},
      {"not a number", "EditorFontSize big\n", "EditorFontSize", 0, nullptr},
      {"beyond 32 bits", "EditorFontSize 99999999999\n", "EditorFontSize", INT32_MAX, nullptr},
      {"empty value", "EditorFontSize \n", "EditorFontSize", 0, nullptr},
  };
  // A value that is not a number reads as 0, not as the default, and a value beyond 32 bits is
  // clamped to INT32_MAX. Leading blanks and a sign are read, and trailing characters are ignored.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears all files so each case starts from its own content; a null before means the file is
    // absent.
    fake_ei::Files().clear();
    if (c.before) File(c.before);
    // 10 is the default. When the label is missing, the read returns 10 and appends the label with
    // 10 as a new line, which is why the missing, empty and case-differing rows grow.
    EXPECT_EQ(Prefs_GetLong(&host_.info, PBuf(c.label).p(), 10), c.want);
    // Rows with a null after expect the file untouched, so a read that finds its label must not
    // rewrite the file.
    EXPECT_EQ(File(), c.after ? c.after : c.before);
  }
}

TEST_F(PreferencesTest, ReadingAString) {
  // The value is the rest of the line after the first blank, so it may itself contain blanks.
  File("TexteditorPath C:\\Program Files\\Editor.exe\nLaunchTexteditor 1\n");
  EXPECT_EQ(PText(Prefs_GetString(&host_.info, PBuf("TexteditorPath").p(), PBuf("").p())),
            "C:\\Program Files\\Editor.exe");
  // Reading a missing string label also appends its default to the end of the file.
  EXPECT_EQ(PText(Prefs_GetString(&host_.info, PBuf("Missing").p(), PBuf("some default").p())), "some default");
  EXPECT_EQ(File(), "TexteditorPath C:\\Program Files\\Editor.exe\nLaunchTexteditor 1\nMissing some default\n");
  File("Long " + std::string(300, 'v') + "\n");
  // A value longer than 255 characters is cut to 255, the most a length-prefixed string holds.
  EXPECT_EQ(PText(Prefs_GetString(&host_.info, PBuf("Long").p(), PBuf("").p())), std::string(255, 'v'));
}

TEST_F(PreferencesTest, WritingKeepsEveryOtherLine) {
  const struct {
    const char* name;
    const char* before;
    const char* after;
  } cases[] = {
      {"new file", nullptr, "EditorFontNameID 3\n"},
      {"replaced in place of nothing", "A 1\nEditorFontNameID 9\nB two words\n", "A 1\nB two words\nEditorFontNameID 3\n"},
      {"twice written once", "EditorFontNameID 1\nA 1\nEditorFontNameID 2\n", "A 1\nEditorFontNameID 3\n"},
      {"CR LF rewritten with LF", "A 1\r\nB 2\r\n", "A 1\nB 2\nEditorFontNameID 3\n"},
      {"blank lines dropped, odd lines kept", "\r\njunk\n\nA 1\n", "junk\nA 1\nEditorFontNameID 3\n"},
      {"shorter than before", "EditorFontNameID " "123456789012345678901234567890\n", "EditorFontNameID 3\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake_ei::Files().clear();
    if (c.before) File(c.before);
    // Setting drops every line with the label and every blank line, keeps the other lines in
    // order, and appends the new line, ending each line with LF.
    Prefs_SetLong(&host_.info, PBuf("EditorFontNameID").p(), 3);
    EXPECT_EQ(File(), c.after);
  }
}

TEST_F(PreferencesTest, NoMemoryWritesNothing) {
  File("A 1\n");
  // With this refusal in place, the set leaves the file as it was and the get returns its default
  // of 5.
  host_.refusals[fourcc("MMAL")] = -108;
  Prefs_SetString(&host_.info, PBuf("B").p(), PBuf("2").p());
  EXPECT_EQ(Prefs_GetLong(&host_.info, PBuf("A").p(), 5), 5) << "an unreadable file gives the default";
  EXPECT_EQ(File(), "A 1\n");
}

TEST_F(PreferencesTest, AFileThatCannotBeReadIsNotOverwritten) {
  File("EditorFontSize 12\nCompilerTimeOut 30\n");
  // With reads failing, the set must not write a file that holds only the new line, which would
  // lose CompilerTimeOut.
  fake_ei::FailReads() = true;
  Prefs_SetLong(&host_.info, PBuf("EditorFontSize").p(), 14);
  EXPECT_EQ(Prefs_GetLong(&host_.info, PBuf("CompilerTimeOut").p(), 7), 7) << "an unreadable file gives the default";
  fake_ei::FailReads() = false;
  EXPECT_EQ(File(), "EditorFontSize 12\nCompilerTimeOut 30\n") << "the other settings survive";
}

TEST_F(PreferencesTest, AFailedWriteLeavesTheFileAsItWasAndSaysSo) {
  test_capture::CaptureScope capture;
  File("EditorFontSize 12\nCompilerTimeOut 30\n");
  fake_ei::FailReplaces() = true;
  // A refused whole-file write makes the set return false and leaves exactly one debug line naming
  // the file.
  EXPECT_FALSE(Prefs_SetLong(&host_.info, PBuf("EditorFontNameID").p(), 3));
  EXPECT_EQ(File(), "EditorFontSize 12\nCompilerTimeOut 30\n");
  ASSERT_EQ(test_capture::DebugLines().size(), 1u);
  EXPECT_EQ(test_capture::DebugLines()[0], "KV: Kelvane.preferences cannot be written: the host refused the write");

  fake_ei::FailReplaces() = false;
  // Once writes succeed again, the same call appends the line, so the failed attempt left nothing
  // behind.
  EXPECT_TRUE(Prefs_SetLong(&host_.info, PBuf("EditorFontNameID").p(), 3));
  EXPECT_EQ(File(), "EditorFontSize 12\nCompilerTimeOut 30\nEditorFontNameID 3\n");
}

}  // namespace
