// An object that carries an instance, duplicated as a user's copy and paste does: the
// copy's blocks are byte copies of the original's, and the plug-in must find out by
// itself that they belong to a new instance.
#include <gtest/gtest.h>

#include <vector>

#include "core/control_data/plugin_data.h"
#include "host/command_record.h"
#include "tests/host/driver_fixture.h"

namespace driver_test {
namespace {

// Can drive any instance, not only the first one, so the copy can be generated on its own.
class DuplicateTest : public DriverTest {
 protected:
  // Sends "SETM" with identity matrices and a 25 fps delta, then "GENM"; a nonzero "SETM" answer
  // is returned without sending "GENM".
  int32_t GenerateOn(host::Instance& on, int32_t frame) {
    host::CommandRecord setup(fourcc("SETM"));
    auto* s = setup.As<PluginModelSetupRec>();
    s->theFrameIndex = frame;
    s->theFrameTimeDelta = 1.0 / 25;
    s->theGroupMatrix = s->theGroupRotMatrix = s->theGroupBlurMatrix = host::IdentityMatrix();
    if (const int32_t r = host_->Send(on, setup); r != 0) return r;
    host::CommandRecord generate(fourcc("GENM"));
    return host_->Send(on, generate);
  }
  // Gives the plug-in's own data block of an instance.
  static PluginDataRec* DataOf(host::Instance& i) { return static_cast<PluginDataRec*>(i.pluginData); }
};

TEST_F(DuplicateTest, TheCopyBecomesAnInstanceOfItsOwnAndEndsWithoutEndingTheOriginal) {
  const uint32_t obj = AddObject("Obj").handle;
  Start({"Obj.value = frame + 100;", {{"Obj.value", "Obj"}}});
  ASSERT_EQ(GenerateFrame(2), 0);

  const uint32_t copyObject = host_->DuplicateObject(kPluginObject);
  ASSERT_NE(copyObject, 0u);
  host::Instance* copy = host_->InstanceOn(copyObject);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->pluginData, instance().pluginData);
  // Straight after duplicating, the copy's data holds the original's pointers byte for byte.
  EXPECT_EQ(DataOf(*copy)->permanentInfo, DataOf(instance())->permanentInfo) << "byte copies, pointers and all";

  // The first pass on the copy is where the plug-in notices that it is a new instance: the copy
  // takes its own handle and its own permanent info, while the original's handle stays the same.
  ASSERT_EQ(GenerateOn(*copy, 4), 0);
  EXPECT_EQ(DataOf(*copy)->myHandle, reinterpret_cast<ObjectHandle>(uintptr_t(copyObject)));
  EXPECT_NE(DataOf(*copy)->permanentInfo, DataOf(instance())->permanentInfo) << "the copy has its own";
  EXPECT_EQ(DataOf(instance())->myHandle, reinterpret_cast<ObjectHandle>(uintptr_t(kPluginObject)));
  // The expression frame + 100 at frame 4 gives 104.
  EXPECT_EQ(ValueAt(obj, kValueChannel, 4), 104.0) << "the copy runs the expression it was copied with";

  // Ending the copy must free only the copy's blocks; afterwards the original still generates,
  // writes frames 6 and 7, and reports no error.
  ASSERT_EQ(host_->Send(*copy, fourcc("FINI")), 0);
  EXPECT_EQ(host_->LiveBlocks(*copy), 0u) << "the copy released what it had, not the original's";
  host_->transcript().Clear();
  ASSERT_EQ(GenerateFrame(6), 0);
  EXPECT_EQ(WrittenFrames(), (std::vector<int32_t>{6, 7}));
  EXPECT_EQ(lastError().ID, 0);
  EXPECT_NE(DataOf(instance())->permanentInfo, nullptr);
}

TEST_F(DuplicateTest, AnObjectWithoutAnInstanceIsCopiedAlone) {
  const uint32_t obj = AddObject("Obj", 5.0).handle;
  Start({"1;", {}});
  const size_t instances = host_->instances().size();
  const uint32_t copyObject = host_->DuplicateObject(obj);
  ASSERT_NE(copyObject, 0u);
  // Copying an object with no instance adds no instance; the copy has the same name and channels,
  // and a handle that no object has gives 0.
  EXPECT_EQ(host_->instances().size(), instances);
  ASSERT_NE(host_->scene().Find(copyObject), nullptr);
  EXPECT_EQ(host_->scene().Find(copyObject)->name, "Obj");
  EXPECT_EQ(host_->scene().Find(copyObject)->channels, host_->scene().Find(obj)->channels);
  EXPECT_EQ(host_->DuplicateObject(9999), 0u) << "no such object";
}

}  // namespace
}  // namespace driver_test
