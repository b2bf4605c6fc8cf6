// Resource files and dialog resources: the format, its checks, and the built Kelvane.rsc.
#include <gtest/gtest.h>

#include <fstream>

#include "host/dialog_resource.h"
#include "host/resource_file.h"
#include "host_test_support.h"

using namespace host;

namespace {

// Two resources share the type ELEM and differ only by id (65 and -4, so negative ids are
// allowed). Another shares id 65 under a different type. One resource has no data at all, and the
// last holds 1000 bytes.
ResourceFile Sample() {
  ResourceFile file;
  file.resources.push_back({fourcc("ELEM"), 65, {1, 2, 3}});
  file.resources.push_back({fourcc("ELEM"), -4, {}});
  file.resources.push_back({fourcc("DCOR"), 65, Bytes(1000, 0xAB)});
  return file;
}

// Writes v little-endian at byte offset at. It does no bounds check, so callers keep at + 4 within
// b.
void PutU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

TEST(ResourceFileFormat, RoundTripKeepsEveryResource) {
  auto bytes = SerializeResourceFile(Sample(), nullptr);
  ASSERT_TRUE(bytes);
  std::string error;
  auto file = ParseResourceFile(*bytes, &error);
  ASSERT_TRUE(file) << error;
  EXPECT_EQ(*file, Sample());
  // An empty resource is still found, which tells an empty resource apart from an absent one.
  ASSERT_NE(file->Find(fourcc("ELEM"), -4), nullptr);
  EXPECT_TRUE(file->Find(fourcc("ELEM"), -4)->data.empty());
  EXPECT_EQ(file->Find(fourcc("NVRT"), 65), nullptr);
}

TEST(ResourceFileFormat, ThroughAFile) {
  host_test::TempFolder temp;
  const std::string path = temp / "x.rsc";
  std::string error;
  ASSERT_TRUE(WriteResourceFile(Sample(), path, &error)) << error;
  auto file = ReadResourceFile(path, &error);
  ASSERT_TRUE(file) << error;
  EXPECT_EQ(*file, Sample());
  EXPECT_FALSE(ReadResourceFile(temp / "missing.rsc", &error));
  // A file that cannot be opened is named in the error.
  EXPECT_NE(error.find("missing.rsc: cannot be opened"), std::string::npos);
}

TEST(ResourceFileFormat, TwoResourcesOfOneTypeAndIdAreNotWritten) {
  ResourceFile file = Sample();
  // This adds a second DCOR 65, so the same type and id now appear twice; the serializer refuses
  // it and names the pair.
  file.resources.push_back({fourcc("DCOR"), 65, {9}});
  std::string error;
  EXPECT_FALSE(SerializeResourceFile(file, &error));
  EXPECT_EQ(error, "resource \"DCOR\" 65 is given twice");
}

struct Damage {
  const char* name;
  void (*apply)(Bytes&);
  const char* message;
};

class DamagedResourceFile : public ::testing::TestWithParam<Damage> {};

// Each damage is checked against the bytes, never followed past their end.
TEST_P(DamagedResourceFile, IsRefused) {
  // Each damage starts from a good serialization of Sample(). The offsets used below treat the
  // bytes as a version word at 4, a count at 8, and 16-byte index entries from 12. Word +8 or +12
  // of the first entry sends ELEM 65 past the end, and word +4 of the second entry set to 65 makes
  // it a duplicate.
  Bytes bytes = *SerializeResourceFile(Sample(), nullptr);
  GetParam().apply(bytes);
  std::string error;
  EXPECT_FALSE(ParseResourceFile(bytes, &error));
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedResourceFile,
    ::testing::Values(
        Damage{"Empty", [](Bytes& b) { b.clear(); }, "not a resource file"},
        Damage{"Magic", [](Bytes& b) { b[0] = 'X'; }, "not a resource file"},
        Damage{"Version", [](Bytes& b) { PutU32(b, 4, 2); }, "version 2"},
        Damage{"CountPastEnd", [](Bytes& b) { PutU32(b, 8, 0x10000000); }, "index reaches past the end"},
        Damage{"CountHuge", [](Bytes& b) { PutU32(b, 8, 0xFFFFFFFF); }, "index reaches past the end"},
        Damage{"Truncated", [](Bytes& b) { b.resize(b.size() - 1); }, "\"DCOR\" 65 reaches past the end"},
        Damage{"OffsetPastEnd", [](Bytes& b) { PutU32(b, 12 + 8, 0xFFFFFFF0); }, "\"ELEM\" 65 reaches past the end"},
        Damage{"SizePastEnd", [](Bytes& b) { PutU32(b, 12 + 12, 0xFFFFFFFF); }, "\"ELEM\" 65 reaches past the end"},
        Damage{"Duplicate", [](Bytes& b) { PutU32(b, 12 + 16 + 4, 65); }, "\"ELEM\" 65 is given twice"},
        // Entries sharing bytes would let a small file ask for far more memory than it holds.
        Damage{"SharedBytes",
               [](Bytes& b) {
                 // 12 + 3 * 16 + 3 = 63 is where DCOR 65's 1000 bytes begin, after the index and
                 // ELEM 65's three bytes. Pointing the first entry there with size 1000 makes two
                 // entries claim the same bytes.
                 PutU32(b, 12 + 8, 12 + 3 * 16 + 3);
                 PutU32(b, 12 + 12, 1000);
               },
               "\"DCOR\" 65 overlaps another resource"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DialogResource, RoundTrip) {
  DialogTemplate d;
  d.title = "T";
  // Covers a negative control id and a 300-character text.
  d.controls = {{1, ControlKind::Button, true, "OK"}, {-3, ControlKind::EditText, false, std::string(300, 'e')}};
  EXPECT_EQ(DecodeDialog(EncodeDialog(d)), d);
}

TEST(DialogResource, CutOrPaddedBytesAreRefused) {
  DialogTemplate d;
  d.title = "Title";
  d.controls = {{3, ControlKind::Text, true, "text"}};
  const Bytes good = EncodeDialog(d);
  // Every prefix shorter than the whole encoding is refused, down to no bytes at all.
  for (size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(DecodeDialog(std::span(good.data(), n))) << "cut to " << n;
  Bytes padded = good;
  padded.push_back(0);
  EXPECT_FALSE(DecodeDialog(padded));
  Bytes badKind = good;
  // Sets the byte at offset 13 (2 + 5 + 2 + 4, where 5 is the length of "Title") to 9, and
  // decoding then fails.
  badKind[2 + 5 + 2 + 4] = 9;
  EXPECT_FALSE(DecodeDialog(badKind));
}

TEST(BuiltResourceFile, HoldsDialog4715WithTextControl3AndControl5) {
  std::string error;
  // Reads the Kelvane.rsc built into the test home folder.
  auto file = ReadResourceFile(host_test::TestHome() + "/Kelvane.rsc", &error);
  ASSERT_TRUE(file) << error;
  const Resource* r = file->Find(kDialogResourceType, 4715);
  ASSERT_NE(r, nullptr);
  auto dialog = DecodeDialog(r->data);
  ASSERT_TRUE(dialog);
  // Each flag is set if any control matches, so the order of the controls does not matter.
  bool three = false, five = false, button = false;
  for (const DialogControl& c : dialog->controls) {
    three = three || (c.id == 3 && c.kind != ControlKind::Button);
    five = five || (c.id == 5 && c.visible);
    button = button || c.kind == ControlKind::Button;
  }
  EXPECT_TRUE(three);
  EXPECT_TRUE(five);
  EXPECT_TRUE(button);
}

}  // namespace
