// Dialogs from resource files, run headless: what the plug-in's error report does.
#include <gtest/gtest.h>

#include "host/ei_exports.h"
#include "host_test_support.h"

using host_test::HostFixture;

namespace {

class Dialogs : public HostFixture {
 protected:
  // Makes a file reference from the home folder, opens the resource file through it, then releases
  // both references at once. The open file stays usable without them, and the caller must close
  // it.
  EI_ResourceFile OpenKelvane() {
    EI_DirectoryRef home = EI_GetHomeDirectory();
    EI_FileRef ref = EI_MakeFileRef(home, "Kelvane", fourcc("rsrc"), "rsc");
    EI_DestroyDirectoryRef(home);
    EI_ResourceFile file = EI_OpenResourceFile(ref);
    EI_DestroyFileRef(ref);
    return file;
  }
};

// The run record captures the title, the extra-data pointer, the answer and each control's text
// and visibility. Once the dialog is destroyed and the file closed, the host's dialog, control and
// resource-file tables are all empty again.
TEST_F(Dialogs, ARunRecordsTitleAndControlTexts) {
  std::vector<host::DialogRun> shown;
  // The sink is called for each executed dialog, so the shown vector counts runs independently of
  // dialogRuns().
  host_.SetDialogSink([&](const host::DialogRun& run) { shown.push_back(run); });
  EI_ResourceFile file = OpenKelvane();
  ASSERT_NE(file, nullptr);
  EI_Dialog dialog = EI_MakeDialog(file, 4715);
  ASSERT_NE(dialog, nullptr);
  int marker = 0;
  // Only the marker's address is passed; the run record is later compared against that same
  // address, not a copy of the int.
  EI_SetDialogExtraData(dialog, &marker);
  EI_SetDialogTitle(dialog, "Kelvane 2");
  EI_SetEditTextString(EI_FindControlByID(dialog, 3), "error in expression. Kelvane turned off");
  // A hidden control appears in the transcript event as "(hidden)" rather than as its text.
  EI_SetControlVisible(EI_FindControlByID(dialog, 5), 0);
  // No answer was set, so executing returns 1.
  EXPECT_EQ(EI_ExecuteDialog(dialog), 1);
  EI_DestroyDialog(dialog);
  EI_CloseResourceFile(file);

  ASSERT_EQ(host_.dialogRuns().size(), 1u);
  const host::DialogRun& run = host_.dialogRuns()[0];
  EXPECT_EQ(run.resourceId, 4715);
  EXPECT_EQ(run.title, "Kelvane 2");
  EXPECT_EQ(run.extraData, &marker);
  EXPECT_EQ(run.item, 1);
  for (const host::DialogControl& c : run.controls) {
    if (c.id == 3) {
      EXPECT_EQ(c.text, "error in expression. Kelvane turned off");
    }
    if (c.id == 5) {
      EXPECT_FALSE(c.visible);
    }
  }
  ASSERT_EQ(shown.size(), 1u);
  // The dialog event is the last one in the transcript, so back() is the event for this run.
  const host::Event& e = host_.transcript().events().back();
  EXPECT_EQ(e.kind, host::EventKind::Dialog);
  EXPECT_EQ(e.Get("3"), "error in expression. Kelvane turned off");
  EXPECT_EQ(e.Get("5"), "(hidden)");
  EXPECT_EQ(host_.ei().dialogs.Count(), 0u);
  // A count of zero shows that destroying the dialog also released the control handles found by
  // ids 3 and 5.
  EXPECT_EQ(host_.ei().controls.Count(), 0u);
  EXPECT_EQ(host_.ei().resourceFiles.Count(), 0u);
}

TEST_F(Dialogs, TheAnswerCanBeChosen) {
  // The chosen answer replaces the default of 1 as the value returned from execution.
  host_.SetDialogAnswer(5);
  EI_ResourceFile file = OpenKelvane();
  EI_Dialog dialog = EI_MakeDialog(file, 4715);
  EXPECT_EQ(EI_ExecuteDialog(dialog), 5);
  EI_DestroyDialog(dialog);
  EI_CloseResourceFile(file);
}

TEST_F(Dialogs, MissingDialogsControlsAndFilesGiveNull) {
  EI_ResourceFile file = OpenKelvane();
  // Id 4716 is not in the file, so no dialog is made; a control id the dialog lacks gives null
  // too.
  EXPECT_EQ(EI_MakeDialog(file, 4716), nullptr);
  EI_Dialog dialog = EI_MakeDialog(file, 4715);
  EXPECT_EQ(EI_FindControlByID(dialog, 99), nullptr);
  EI_CloseResourceFile(file);
  EXPECT_EQ(EI_MakeDialog(file, 4715), nullptr);  // closed
  EXPECT_EQ(EI_MakeDialog(nullptr, 4715), nullptr);
  // A dialog made before its file was closed can still be destroyed after the close.
  EI_DestroyDialog(dialog);

  EI_DirectoryRef temp = EI_GetTemporaryDirectory();
  EI_FileRef missing = EI_MakeFileRef(temp, "Kelvane", fourcc("rsrc"), "rsc");
  EXPECT_EQ(EI_OpenResourceFile(missing), nullptr);
  EI_DestroyFileRef(missing);
  EI_DestroyDirectoryRef(temp);
}

// After DestroyDialog, the dialog handle and the control handle taken from it are stale. Setters
// ignore them, execution returns 0, and a second destroy is ignored.
TEST_F(Dialogs, StaleHandlesAreIgnored) {
  EI_ResourceFile file = OpenKelvane();
  EI_Dialog dialog = EI_MakeDialog(file, 4715);
  EI_Control control = EI_FindControlByID(dialog, 3);
  EI_DestroyDialog(dialog);
  EI_SetEditTextString(control, "late");
  EI_SetControlVisible(control, 0);
  EI_SetDialogTitle(dialog, "late");
  EXPECT_EQ(EI_ExecuteDialog(dialog), 0);
  EI_DestroyDialog(dialog);
  // A dialog handle is no control handle.
  EI_Dialog other = EI_MakeDialog(file, 4715);
  // The handle is a live dialog passed where a control is expected; the setter does not apply text
  // through it.
  EI_SetEditTextString(reinterpret_cast<EI_Control>(other), "mixed up");
  EI_ExecuteDialog(other);
  for (const host::DialogControl& c : host_.dialogRuns().back().controls) EXPECT_NE(c.text, "mixed up");
  EI_DestroyDialog(other);
  EI_CloseResourceFile(file);
  // One run only: the stale execution above recorded nothing, so the single run is the one for
  // other.
  EXPECT_TRUE(host_.dialogRuns().size() == 1u);
}

TEST_F(Dialogs, ResourcesComeOutAsCopiesOfTheirExactSize) {
  EI_ResourceFile file = OpenKelvane();
  int32_t size = -1;
  // The data is a host-tracked copy sized through the out-parameter. It stays listed in resources
  // until released.
  void* data = EI_GetResource(file, fourcc("DLOG"), 4715, &size);
  ASSERT_NE(data, nullptr);
  EXPECT_GT(size, 0);
  EXPECT_EQ(host_.ei().resources.size(), 1u);
  EI_ReleaseResource(data);
  EXPECT_TRUE(host_.ei().resources.empty());
  EXPECT_EQ(EI_GetResource(file, fourcc("DLOG"), 1, &size), nullptr);
  // A missing resource gives null and also resets size from its previous value to 0.
  EXPECT_EQ(size, 0);
  int local = 0;
  // A pointer the host never handed out leaves the resources table untouched.
  EI_ReleaseResource(&local);  // not handed out: ignored
  EI_CloseResourceFile(file);
}

}  // namespace
