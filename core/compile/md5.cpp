/*
 * Computes MD5 digests incrementally. md5_starts sets the chaining values and the byte count.
 * md5_update buffers input and compresses each complete 64-byte block through md5_process.
 * md5_finish pads the stream, appends its bit length and writes the state out as the digest. All
 * three share the context, so the calls go starts, then any number of updates, then finish, and
 * words are assembled byte by byte so the host's byte order never matters.
 */
#include "core/compile/md5.h"

#include <cstring>

namespace {

// The padding is one 0x80 byte followed by zeros, and md5_finish never feeds more than these 64
// bytes of it.
const uint8_t md5_padding[64] = {0x80};

uint32_t GetWordLE(const uint8_t* b) {
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void PutWordLE(uint32_t n, uint8_t* b) {
  b[0] = uint8_t(n);
  b[1] = uint8_t(n >> 8);
  b[2] = uint8_t(n >> 16);
  b[3] = uint8_t(n >> 24);
}

// Only called with shifts from 4 to 23, so neither shift count reaches 32.
constexpr uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// One round step: a = b + ((a + f(b,c,d) + X[k] + T) <<< s).
template <class F>
inline void Step(F f, uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t t) {
  a = b + Rotl(a + f(b, c, d) + x + t, s);
}

// The 64-step compression of one block.
void md5_process(md5_context* ctx, const uint8_t data[64]) {
  uint32_t X[16];
  for (int i = 0; i < 16; ++i) X[i] = GetWordLE(data + 4 * i);

  auto F = [](uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); };
  auto G = [](uint32_t x, uint32_t y, uint32_t z) { return y ^ (z & (x ^ y)); };
  auto H = [](uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; };
  auto I = [](uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); };

  // Per step: message word index, shift, sine-derived constant.
  static constexpr uint32_t T[64] = {
      0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
      0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
      0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
      0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
      0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
      0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
      0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
      0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391};
  static constexpr int S[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

  uint32_t a = ctx->state[0], b = ctx->state[1], c = ctx->state[2], d = ctx->state[3];
  // Unrolled, every index, shift and round below is a constant and the rotation of
  // roles costs nothing: a key over the package's headers is taken on every run.
#pragma GCC unroll 64
  for (int i = 0; i < 64; ++i) {
    const int round = i / 16;
    int k;
    switch (round) {
      case 0: k = i; break;
      // The message word schedule per round: step i = 17 reads X[(85 + 1) % 16], which is X[6].
      case 1: k = (5 * i + 1) % 16; break;
      case 2: k = (3 * i + 5) % 16; break;
      default: k = (7 * i) % 16; break;
    }
    const int s = S[round][i % 4];
    switch (round) {
      case 0: Step(F, a, b, c, d, X[k], s, T[i]); break;
      case 1: Step(G, a, b, c, d, X[k], s, T[i]); break;
      case 2: Step(H, a, b, c, d, X[k], s, T[i]); break;
      default: Step(I, a, b, c, d, X[k], s, T[i]); break;
    }
    // Rotate the roles: the new a becomes b of the next step.
    const uint32_t tmp = d;
    d = c;
    c = b;
    b = a;
    a = tmp;
  }
  ctx->state[0] += a;
  ctx->state[1] += b;
  ctx->state[2] += c;
  ctx->state[3] += d;
}

}  // namespace

void md5_starts(md5_context* ctx) {
  ctx->total[0] = 0;
  ctx->total[1] = 0;
  ctx->state[0] = 0x67452301;
  ctx->state[1] = 0xEFCDAB89;
  ctx->state[2] = 0x98BADCFE;
  ctx->state[3] = 0x10325476;
}

void md5_update(md5_context* ctx, const uint8_t* input, uint32_t length) {
  if (length == 0) return;
  // The bytes already waiting in buffer, since total[0] counts every byte fed: after 70 bytes, 6
  // wait and fill is 58.
  uint32_t left = ctx->total[0] & 0x3F;
  const uint32_t fill = 64 - left;
  ctx->total[0] += length;
  // Unsigned wrap-around of the low word means it has passed 2^32 bytes, so one is carried into
  // total[1].
  if (ctx->total[0] < length) ++ctx->total[1];

  if (left != 0 && length >= fill) {
    std::memcpy(ctx->buffer + left, input, fill);
    md5_process(ctx, ctx->buffer);
    input += fill;
    length -= fill;
    left = 0;
  }
  while (length >= 64) {
    md5_process(ctx, input);
    input += 64;
    length -= 64;
  }
  // left is still nonzero here only when this input did not complete the pending block, so the
  // tail lands after the bytes already waiting.
  if (length > 0) std::memcpy(ctx->buffer + left, input, length);
}

void md5_finish(md5_context* ctx, uint8_t digest[16]) {
  // The byte count times eight as a 64-bit value split into two words: the top three bits of the
  // low count word shift into the high word.
  const uint32_t high = (ctx->total[0] >> 29) | (ctx->total[1] << 3);
  const uint32_t low = ctx->total[0] << 3;
  uint8_t msglen[8];
  PutWordLE(low, msglen);
  PutWordLE(high, msglen + 4);

  const uint32_t last = ctx->total[0] & 0x3F;
  // Pads to 56 modulo 64 so that the 8 length bytes end a block: 10 pending bytes take 46 bytes of
  // padding, while 60 pending bytes take 60 and spill into a second block.
  const uint32_t padn = last < 56 ? 56 - last : 120 - last;
  md5_update(ctx, md5_padding, padn);
  md5_update(ctx, msglen, 8);

  for (int i = 0; i < 4; ++i) PutWordLE(ctx->state[i], digest + 4 * i);
}
