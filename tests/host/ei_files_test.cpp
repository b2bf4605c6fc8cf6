// Folders, file references, choosers, streams and cursors through the EI_ exports.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "host/ei_exports.h"
#include "host_test_support.h"

using host_test::HostFixture;

namespace {

// Reads the directory path into a 1000-byte buffer. Any non-zero return yields "<failed>", so a
// failing call shows as a mismatched path instead of reading an unset buffer.
std::string PathOf(EI_DirectoryRef dir) {
  char buf[1000];
  return EI_GetDirectoryPathName(dir, buf, sizeof buf) == 0 ? buf : "<failed>";
}

// Same as the directory form, for a file reference's full path.
std::string PathOf(EI_FileRef ref) {
  char buf[1000];
  return EI_GetFilePathName(ref, buf, sizeof buf) == 0 ? buf : "<failed>";
}

using Folders = HostFixture;

// Each getter allocates its own reference. The directory count rises to 3 and falls to 0 only
// after all three are destroyed. Asking for the preferences folder creates it on disk.
TEST_F(Folders, EachGetterGivesANewReferenceEndingWithTheSeparator) {
  EI_DirectoryRef home = EI_GetHomeDirectory();
  EI_DirectoryRef prefs = EI_GetPreferencesDirectory();
  EI_DirectoryRef temp = EI_GetTemporaryDirectory();
  EXPECT_EQ(PathOf(home), host_test::TestHome() + "/");
  EXPECT_EQ(PathOf(prefs), temp_.path() + "/prefs/");
  EXPECT_EQ(PathOf(temp), temp_.path() + "/tmp/");
  EXPECT_TRUE(std::filesystem::is_directory(temp_.path() + "/prefs"));
  EXPECT_EQ(host_.ei().directories.Count(), 3u);
  for (EI_DirectoryRef d : {home, prefs, temp}) EI_DestroyDirectoryRef(d);
  EXPECT_EQ(host_.ei().directories.Count(), 0u);
}

TEST_F(Folders, TheTemporaryFolderIsPrivate) {
  EI_DirectoryRef temp = EI_GetTemporaryDirectory();
  struct stat st {};
  ASSERT_EQ(stat((temp_.path() + "/tmp").c_str(), &st), 0);
  // Masking with 0777 keeps only the permission bits; 0700 means only the owner may read, write or
  // enter.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EI_DestroyDirectoryRef(temp);
}

TEST(FoldersGiven, AnExistingFolderOpenToOthersIsNotUsedNorChanged) {
  host_test::TempFolder temp;
  const std::string open = temp / "open";
  ASSERT_EQ(mkdir(open.c_str(), 0755), 0);
  // mkdir's mode is reduced by the process umask, so chmod sets 0755 exactly, making the folder
  // open to others.
  ASSERT_EQ(chmod(open.c_str(), 0755), 0);
  host::Host h(host::Folders{"", "", open});
  // The host was given only this temporary folder. Because others can enter it, no reference is
  // returned, and the check below shows its mode was left as it was.
  EXPECT_EQ(EI_GetTemporaryDirectory(), nullptr);
  struct stat st {};
  ASSERT_EQ(stat(open.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  // A private one is taken as it is.
  const std::string closed = temp / "closed";
  ASSERT_EQ(mkdir(closed.c_str(), 0700), 0);
  // A second host is given a folder made with owner-only rights. Its reference is that folder with
  // a trailing separator.
  host::Host h2(host::Folders{"", "", closed});
  EI_DirectoryRef ref = EI_GetTemporaryDirectory();
  EXPECT_EQ(PathOf(ref), closed + "/");
  EI_DestroyDirectoryRef(ref);
}

// A cancelled chooser's reference lives in the temporary folder; without one there is
// no reference, rather than one whose path is relative to the current folder.
TEST(FoldersGiven, WithoutATemporaryFolderACancelledChooserGivesNoReference) {
  host_test::TempFolder temp;
  const std::string open = temp / "open";
  ASSERT_EQ(mkdir(open.c_str(), 0755), 0);
  ASSERT_EQ(chmod(open.c_str(), 0755), 0);
  host::Host h(host::Folders{"", "", open});
  EI_FileRef cancelled = EI_AskUserForNewFile("Save expressions as");
  EXPECT_EQ(cancelled, nullptr);
  // A null file reference is accepted by these getters, which answer 0 and null.
  EXPECT_EQ(EI_GetFileNameSize(cancelled), 0);
  EXPECT_EQ(EI_GetFileDirectory(cancelled), nullptr);
  EXPECT_EQ(h.ei().files.Count(), 0u);
  // An answer names its own folder and needs none.
  h.QueueChooserAnswer(temp / "chosen.txt");
  EI_FileRef chosen = EI_AskUserForNewFile("Save C++ Code As");
  EXPECT_EQ(PathOf(chosen), temp / "chosen.txt");
  EI_DestroyFileRef(chosen);
}

// With no folders given, the host makes its own temporary folder. It is owner-only and is removed
// with everything in it when the host goes out of scope.
TEST(FoldersWithoutOverride, AMadeTemporaryFolderIsPrivateAndGoesWithTheHost) {
  std::string made;
  {
    host::Host h(host::Folders{"", "", ""});
    EI_DirectoryRef temp = EI_GetTemporaryDirectory();
    made = PathOf(temp);
    EI_DestroyDirectoryRef(temp);
    struct stat st {};
    ASSERT_EQ(stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A file left inside shows that the removal at the host's end takes the folder's contents too.
    std::ofstream(made + "leftover") << "x";
    EXPECT_EQ(EI_GetPreferencesDirectory(), nullptr);  // none given
  }
  EXPECT_FALSE(std::filesystem::exists(made));
}

TEST_F(Folders, AppendingMovesIntoTheSubfolderButNeverOut) {
  EI_DirectoryRef dir = EI_GetHomeDirectory();
  // Each call adds one component and keeps the trailing separator.
  EXPECT_EQ(EI_AppendDirectoryName(dir, "KVcompiler.app"), 0);
  EXPECT_EQ(EI_AppendDirectoryName(dir, "Contents"), 0);
  const std::string expected = host_test::TestHome() + "/KVcompiler.app/Contents/";
  EXPECT_EQ(PathOf(dir), expected);
  // Parent and current-folder names, empty names, names holding '/' and absolute paths are each
  // refused. A refused append leaves the path exactly as before.
  for (const char* bad : {"..", ".", "", "a/b", "/etc"}) {
    EXPECT_NE(EI_AppendDirectoryName(dir, bad), 0) << bad;
    EXPECT_EQ(PathOf(dir), expected);
  }
  EXPECT_NE(EI_AppendDirectoryName(dir, nullptr), 0);
  EI_DestroyDirectoryRef(dir);
  // The handle was destroyed on the line before, so the append is refused.
  EXPECT_NE(EI_AppendDirectoryName(dir, "x"), 0);  // released
}

// The size given must also hold the terminating NUL. For a path of 7 characters, 8 bytes succeed,
// while 7 fail and leave only an empty text at the buffer's start.
TEST_F(Folders, ABufferTooSmallGetsAnEmptyText) {
  EI_DirectoryRef dir = EI_GetTemporaryDirectory();
  const std::string path = PathOf(dir);
  std::string buf(path.size() + 1, 'z');
  EXPECT_EQ(EI_GetDirectoryPathName(dir, buf.data(), int32_t(buf.size())), 0);
  EXPECT_EQ(std::string(buf.c_str()), path);
  buf.assign(path.size() + 4, 'z');
  EXPECT_NE(EI_GetDirectoryPathName(dir, buf.data(), int32_t(path.size())), 0);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(buf[path.size()], 'z');  // nothing written past the size given
  // A zero size and a null buffer both fail without writing.
  EXPECT_NE(EI_GetDirectoryPathName(dir, buf.data(), 0), 0);
  EXPECT_NE(EI_GetDirectoryPathName(dir, nullptr, 10), 0);
  EI_DestroyDirectoryRef(dir);
}

using FileRefs = HostFixture;

// Name and extension are stored separately and joined with '.' in the path. GetFileNameSize counts
// only the name: "Kelvation_#00000003" has 19 characters.
TEST_F(FileRefs, NameAndExtensionAreHeldApart) {
  EI_DirectoryRef temp = EI_GetTemporaryDirectory();
  EI_FileRef ref = EI_MakeFileRef(temp, "Kelvation_#00000003", fourcc("TEXT"), "cpp");
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(PathOf(ref), temp_.path() + "/tmp/Kelvation_#00000003.cpp");
  EXPECT_EQ(EI_GetFileNameSize(ref), 19);
  char buf[100];
  ASSERT_EQ(EI_GetFileName(ref, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "Kelvation_#00000003");
  ASSERT_EQ(EI_GetFileRefExtension(ref, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "cpp");
  // Folding the extension into the name, as the plug-in does before writing.
  EI_SetFileName(ref, "Kelvation_#00000003.cpp");
  // With an empty extension no '.' is appended, so the folded name yields the same path as before.
  EI_SetFileRefExtension(ref, "");
  EI_SetFileRefType(ref, fourcc("TEXT"));
  EXPECT_EQ(PathOf(ref), temp_.path() + "/tmp/Kelvation_#00000003.cpp");
  // The folder comes back as a new directory reference, which needs its own destroy.
  EI_DirectoryRef folder = EI_GetFileDirectory(ref);
  EXPECT_EQ(PathOf(folder), temp_.path() + "/tmp/");
  EI_DestroyDirectoryRef(folder);
  EI_DestroyFileRef(ref);
  EI_DestroyDirectoryRef(temp);
  EXPECT_EQ(host_.ei().files.Count(), 0u);
}

// Names or extensions that hold '/' or are "..", and a null name, are refused when the reference
// is made. A null extension is taken as none, giving the path ".../tmp/x".
TEST_F(FileRefs, NamesThatLeaveTheFolderAreRefused) {
  EI_DirectoryRef temp = EI_GetTemporaryDirectory();
  for (const char* bad : {"../x", "..", "a/b"}) EXPECT_EQ(EI_MakeFileRef(temp, bad, 0, ""), nullptr) << bad;
  EXPECT_EQ(EI_MakeFileRef(temp, "x", 0, "a/b"), nullptr);
  EXPECT_EQ(EI_MakeFileRef(temp, nullptr, 0, ""), nullptr);
  EI_FileRef ref = EI_MakeFileRef(temp, "x", 0, nullptr);
  ASSERT_NE(ref, nullptr);
  // The setters refuse these values and keep the previous name and extension, so the path is
  // unchanged.
  EI_SetFileName(ref, "../../etc/passwd");
  EI_SetFileRefExtension(ref, "/y");
  EXPECT_EQ(PathOf(ref), temp_.path() + "/tmp/x");
  EI_DestroyFileRef(ref);
  // After destroy, the size is 0, and GetFileName fails but still writes an empty text into the
  // buffer.
  EXPECT_EQ(EI_GetFileNameSize(ref), 0);
  char buf[8] = "zzzzzzz";
  EXPECT_NE(EI_GetFileName(ref, buf, sizeof buf), 0);
  EXPECT_EQ(buf[0], '\0');
  EI_DestroyDirectoryRef(temp);
}

// Each chooser takes the next queued answer. An empty queue or a queued nullopt both count as
// cancelling, and a cancel gives a reference with an empty name rather than null.
TEST_F(FileRefs, ChoosersAnswerFromTheQueueAndCancelWithAnEmptyName) {
  host_.QueueChooserAnswer(temp_ / "chosen.txt");
  EI_FileRef chosen = EI_AskUserForNewFile("Save C++ Code As");
  EXPECT_EQ(PathOf(chosen), temp_ / "chosen.txt");
  EI_FileRef cancelled = EI_AskUserForExistingFile("Load expression");
  EXPECT_EQ(EI_GetFileNameSize(cancelled), 0);
  host_.QueueChooserAnswer(std::nullopt);
  EI_FileRef cancelledToo = EI_AskUserForNewFile("Save expressions as");
  EXPECT_EQ(EI_GetFileNameSize(cancelledToo), 0);
  for (EI_FileRef r : {chosen, cancelled, cancelledToo}) EI_DestroyFileRef(r);
  int prompts = 0;
  // Each cancelled prompt adds a Note event naming its title. Only one chooser used "Load
  // expression", so exactly one note matches.
  for (const host::Event& e : host_.transcript().events())
    if (e.kind == host::EventKind::Note && e.text.find("\"Load expression\": cancelled") != std::string::npos) ++prompts;
  EXPECT_EQ(prompts, 1);
}

using Streams = HostFixture;

TEST_F(Streams, WriteThenReadBack) {
  EI_DirectoryRef temp = EI_GetTemporaryDirectory();
  EI_FileRef ref = EI_MakeFileRef(temp, "data", fourcc("TEXT"), "txt");
  EI_Stream out = EI_OpenFileStream(ref, kEIStreamWrite);
  ASSERT_NE(out, nullptr);
  // count goes in as the number of bytes wanted and comes back as the number actually moved.
  int32_t count = 11;
  EXPECT_EQ(EI_WriteStream(out, "hello world", &count), 0);
  EXPECT_EQ(count, 11);
  count = 4;
  char buf[16] = {};
  // Reading from a write-only stream fails and sets count to 0.
  EXPECT_NE(EI_ReadStream(out, buf, &count), 0);  // a write-only stream
  EXPECT_EQ(count, 0);
  EI_CloseStream(out);

  EI_Stream in = EI_OpenFileStream(ref, kEIStreamRead);
  ASSERT_NE(in, nullptr);
  int32_t size = 0;
  EXPECT_EQ(EI_GetStreamSize(in, &size), 0);
  EXPECT_EQ(size, 11);
  // Position 6 of "hello world" is 'w'. Reading up to 16 bytes gives the remaining 5, "world", and
  // still returns 0.
  EXPECT_EQ(EI_SetStreamPosition(in, 6), 0);
  count = 16;
  EXPECT_EQ(EI_ReadStream(in, buf, &count), 0);  // data came, though fewer than wanted
  EXPECT_EQ(count, 5);
  EXPECT_EQ(std::string(buf, 5), "world");
  count = 16;
  // Only at the end does a read return non-zero, so a read loop stops on the first failing call.
  EXPECT_NE(EI_ReadStream(in, buf, &count), 0);  // at the end
  EXPECT_EQ(count, 0);
  count = 1;
  EXPECT_NE(EI_WriteStream(in, "x", &count), 0);  // a read-only stream
  EXPECT_NE(EI_SetStreamPosition(in, -1), 0);
  EI_CloseStream(in);
  EXPECT_EQ(host_.ei().streams.Count(), 0u);

  // Read-write opens without truncating and starts at position 0. Writing 5 bytes overwrites
  // "hello" with "HELLO", and the size stays 11.
  EI_Stream both = EI_OpenFileStream(ref, kEIStreamReadWrite);
  count = 5;
  EXPECT_EQ(EI_WriteStream(both, "HELLO", &count), 0);
  EXPECT_EQ(EI_GetStreamSize(both, &size), 0);
  EXPECT_EQ(size, 11);  // not truncated
  EI_CloseStream(both);
  std::ifstream file(temp_ / "tmp/data.txt");
  std::string text;
  std::getline(file, text);
  EXPECT_EQ(text, "HELLO world");
  EI_DestroyFileRef(ref);
  EI_DestroyDirectoryRef(temp);
}

TEST_F(Streams, MissingFilesBadAccessAndStaleStreamsFail) {
  EI_DirectoryRef temp = EI_GetTemporaryDirectory();
  EI_FileRef ref = EI_MakeFileRef(temp, "absent", 0, "");
  EXPECT_EQ(EI_OpenFileStream(ref, kEIStreamRead), nullptr);
  EXPECT_EQ(EI_OpenFileStream(ref, 3), nullptr);
  EXPECT_EQ(EI_OpenFileStream(nullptr, kEIStreamWrite), nullptr);
  // A cancelled chooser's reference has an empty name, and no access mode opens a stream on it.
  EI_FileRef cancelled = EI_AskUserForExistingFile("Load expression");
  ASSERT_EQ(EI_GetFileNameSize(cancelled), 0);
  for (EI_StreamAccess access : {kEIStreamRead, kEIStreamWrite, kEIStreamReadWrite})
    EXPECT_EQ(EI_OpenFileStream(cancelled, access), nullptr) << "access " << access;
  EXPECT_EQ(host_.ei().streams.Count(), 0u);
  EI_DestroyFileRef(cancelled);
  // Write access creates the absent file. After CloseStream the handle is stale: every call on it
  // fails, even with null buffer and count, and the second close is ignored.
  EI_Stream s = EI_OpenFileStream(ref, kEIStreamWrite);
  EI_CloseStream(s);
  int32_t count = 1, size = 0;
  EXPECT_NE(EI_WriteStream(s, "x", &count), 0);
  EXPECT_NE(EI_GetStreamSize(s, &size), 0);
  EXPECT_NE(EI_ReadStream(s, nullptr, nullptr), 0);
  EI_CloseStream(s);
  EI_DestroyFileRef(ref);
  EI_DestroyDirectoryRef(temp);
}

TEST_F(Streams, CursorsRememberWhichIsShown) {
  // SetCursor records the cursor's id as the current one and counts each change. A destroyed
  // cursor changes nothing, and null resets the id to 0.
  EI_Cursor busy = EI_MakeCursor(12500);
  EI_SetCursor(busy);
  EXPECT_EQ(host_.ei().currentCursor, 12500);
  EI_DestroyCursor(busy);
  EI_SetCursor(busy);  // released: ignored
  EXPECT_EQ(host_.ei().currentCursor, 12500);
  EI_SetCursor(nullptr);
  EXPECT_EQ(host_.ei().currentCursor, 0);
  // Two changes: setting the live cursor and setting null. The ignored call on the released cursor
  // is not counted.
  EXPECT_EQ(host_.ei().cursorChanges, 2);
  EXPECT_EQ(host_.ei().cursors.Count(), 0u);
}

// Only a regular file opens as a stream, and opening never waits: a pipe named like
// the file (a preferences file made a FIFO) would otherwise hold the host until some
// other program opened its other end.
TEST_F(Streams, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
  EI_DirectoryRef temp = EI_GetTemporaryDirectory();
  const std::string folder = PathOf(temp);
  // The FIFO is created under the name a stream would open, with owner-only rights.
  ASSERT_EQ(mkfifo((folder + "pipe").c_str(), 0600), 0);
  std::filesystem::create_directory(folder + "folder");
  std::ofstream(folder + "file") << "text";
  const struct {
    const char* name;
    bool opens;
  } cases[] = {{"pipe", false}, {"folder", false}, {"file", true}};
  for (const auto& c : cases) {
    EI_FileRef ref = EI_MakeFileRef(temp, c.name, 0, "");
    // Each kind of entry is tried with all three access modes; only the regular file opens in
    // each.
    for (EI_StreamAccess access : {kEIStreamRead, kEIStreamWrite, kEIStreamReadWrite}) {
      SCOPED_TRACE(std::string(c.name) + ", access " + std::to_string(access));
      EI_Stream s = EI_OpenFileStream(ref, access);
      EXPECT_EQ(s != nullptr, c.opens);
      if (s != nullptr) EI_CloseStream(s);
    }
    EI_DestroyFileRef(ref);
  }
  // The pipe is still a FIFO afterwards, so no access mode replaced it with a regular file.
  EXPECT_TRUE(std::filesystem::is_fifo(folder + "pipe"));
  EI_DestroyDirectoryRef(temp);
}

// A fault inside the host's own code never unwinds into the plug-in: each export
// answers as it does when it fails, and the host keeps a line naming the export.
TEST_F(Streams, AnExportThatThrowsAnswersItsFailureWithALine) {
  EI_DirectoryRef temp = EI_GetTemporaryDirectory();
  EI_FileRef ref = EI_MakeFileRef(temp, "file", 0, "");
  EI_Stream stream = EI_OpenFileStream(ref, kEIStreamReadWrite);
  ASSERT_NE(stream, nullptr);
  // Both buffer and count are reset before each case. A case then passes only if its own export
  // emptied the buffer or zeroed the count.
  char buffer[64] = "untouched";
  int32_t count = 3;
  const struct {
    const char* entry;
    std::function<bool()> failedAsDocumented;
  } cases[] = {
      {"EI_GetPreferencesDirectory", [] { return EI_GetPreferencesDirectory() == nullptr; }},
      {"EI_MakeFileRef", [&] { return EI_MakeFileRef(temp, "other", 0, "") == nullptr; }},
      {"EI_GetFilePathName", [&] { return EI_GetFilePathName(ref, buffer, sizeof buffer) != 0 && buffer[0] == '\0'; }},
      {"EI_GetFileNameSize", [&] { return EI_GetFileNameSize(ref) == 0; }},
      {"EI_OpenFileStream", [&] { return EI_OpenFileStream(ref, kEIStreamRead) == nullptr; }},
      {"EI_ReadStream", [&] { return EI_ReadStream(stream, buffer, &count) != 0 && count == 0; }},
      {"EI_WriteStream", [&] { return EI_WriteStream(stream, "abc", &count) != 0 && count == 0; }},
      {"EI_ExecuteDialog", [] { return EI_ExecuteDialog(nullptr) == 0; }},
      {"EI_SetCursor", [] { return EI_SetCursor(nullptr), true; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    std::strcpy(buffer, "untouched");
    count = 3;
    // The fault stays planned for the named export only until StopThrowing. Calling StopThrowing
    // before the assertions means an ASSERT that ends the test never leaves a fault planned.
    host_.faults().ThrowFrom(c.entry);
    bool failed = false;
    EXPECT_NO_THROW(failed = c.failedAsDocumented());
    host_.faults().StopThrowing();
    EXPECT_TRUE(failed);
    ASSERT_FALSE(host_.debugLines().empty());
    // Each caught fault leaves the line "kvhost: <export> failed: " followed by the fault's
    // message.
    EXPECT_EQ(host_.debugLines().back(), std::string("kvhost: ") + c.entry + " failed: a fault planned by a test");
  }
  // SetCursor threw before changing any state, so no cursor was recorded and no change was
  // counted.
  EXPECT_EQ(host_.ei().currentCursor, 0);
  EXPECT_EQ(host_.ei().cursorChanges, 0) << "the throwing export did nothing";
  EI_CloseStream(stream);
  EI_DestroyFileRef(ref);
  EI_DestroyDirectoryRef(temp);
}

}  // namespace
