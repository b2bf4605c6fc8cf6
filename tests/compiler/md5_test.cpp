// The digest: RFC 1321's test suite, the padding boundaries, feeding in pieces, and
// the digest of a default control data block.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/compile/md5.h"
#include "records/control_data.h"

namespace {

// Each of the 16 bytes becomes two lowercase hex digits, giving 32 characters; the 3-byte buffer
// holds two digits and snprintf's terminator.
std::string Hex(const uint8_t d[16]) {
  std::string s;
  char two[3];
  for (int i = 0; i < 16; ++i) {
    std::snprintf(two, sizeof two, "%02x", d[i]);
    s += two;
  }
  return s;
}

// When piece is 0, all bytes go in one md5_update. Otherwise they go in runs of piece bytes with a
// shorter last run: 10 bytes with piece 7 are fed as 7 then 3.
std::string Digest(const std::string& bytes, size_t piece = 0) {
  md5_context ctx;
  md5_starts(&ctx);
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  if (piece == 0) {
    md5_update(&ctx, p, uint32_t(bytes.size()));
  } else {
    for (size_t at = 0; at < bytes.size(); at += piece)
      md5_update(&ctx, p + at, uint32_t(std::min(piece, bytes.size() - at)));
  }
  uint8_t d[16];
  md5_finish(&ctx, d);
  return Hex(d);
}

struct Vector {
  std::string input;
  const char* digest;
};

// Each input is paired with its expected digest in lowercase hex. The 55/56 split follows from MD5
// padding: 55 bytes plus the 0x80 byte plus 8 length bytes fill exactly 64, while 56 bytes need 65
// and spill into a second block.
const Vector kVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
    // 55 bytes pad in one block, 56 need a second; 64 is a whole block.
    {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
    {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
    {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
};

TEST(Md5, MatchesTheReferenceVectorsInOneCallAndInPieces) {
  for (const Vector& v : kVectors) {
    SCOPED_TRACE("length " + std::to_string(v.input.size()));
    EXPECT_EQ(Digest(v.input), v.digest);
    // Pieces that straddle block edges exercise the buffer top-up.
    EXPECT_EQ(Digest(v.input, 7), v.digest);
    EXPECT_EQ(Digest(v.input, 1), v.digest);
  }
}

// An update of zero bytes with a null pointer must leave the state alone, so the digest still
// equals that of "abc" by itself.
TEST(Md5, ZeroLengthUpdateChangesNothing) {
  md5_context ctx;
  md5_starts(&ctx);
  md5_update(&ctx, reinterpret_cast<const uint8_t*>("abc"), 3);
  md5_update(&ctx, nullptr, 0);
  uint8_t d[16];
  md5_finish(&ctx, d);
  EXPECT_EQ(Hex(d), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5, DefaultControlDataBlockIsDigestedOverThirtyBytes) {
  // The 0xEE fill makes any byte that DefaultControl leaves unset show up in the digest.
  // alignas(8) lets the buffer be read through ControlDataRec.
  alignas(8) uint8_t block[64];
  std::memset(block, 0xEE, sizeof block);
  auto* control = reinterpret_cast<ControlDataRec*>(block);
  DefaultControl(control);
  control->options = 0;  // Compile option and expression status clear, as when translating
  ASSERT_EQ(ControlDataSize(control), 30u);
  md5_context ctx;
  md5_starts(&ctx);
  // Only the first ControlDataSize bytes, 30 of the 64, are hashed, so the fill beyond them must
  // not affect the result.
  md5_update(&ctx, block, uint32_t(ControlDataSize(control)));
  uint8_t d[16];
  md5_finish(&ctx, d);
  EXPECT_EQ(Hex(d), "ec1c48fa4e95efc7700ac20797a36796");
}

}  // namespace
