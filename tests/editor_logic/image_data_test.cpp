// The editor's pictures as compiled in: status images on white (white becomes
// transparent when they are shown), with something drawn in their middle; title
// pictures without white, so that nothing of them turns transparent.
#include <gtest/gtest.h>

#include <cstddef>

#include "editor/image_data.h"

namespace {

bool White(const unsigned char* pixels, int width, int x, int y) {
  const unsigned char* p = pixels + (size_t(y) * width + x) * 3;
  return p[0] == 255 && p[1] == 255 && p[2] == 255;
}

TEST(ImageData, StatusImagesAreDrawnOnWhite) {
  const unsigned char* images[] = {kStatusFailedPixels, kStatusCleanPixels, kStatusChangedPixels,
                                   kStatusCompiledPixels};
  for (const unsigned char* image : images) {
    for (int corner : {0, 25}) {
      EXPECT_TRUE(White(image, 26, corner, 0));
      EXPECT_TRUE(White(image, 26, corner, 25));
    }
    int drawn = 0;
    for (int y = 0; y < 26; ++y)
      for (int x = 0; x < 26; ++x) drawn += White(image, 26, x, y) ? 0 : 1;
    EXPECT_GT(drawn, 60) << "a visible mark";
  }
}

TEST(ImageData, TitlePicturesHaveNoWhite) {
  const struct {
    const unsigned char* pixels;
    int width, height;
  } titles[] = {{kBannerPixels, 239, 32}, {kStripPixels, 1761, 32}, {kAboutPixels, 400, 159}};
  for (const auto& t : titles) {
    int white = 0;
    for (int y = 0; y < t.height; ++y)
      for (int x = 0; x < t.width; ++x) white += White(t.pixels, t.width, x, y) ? 1 : 0;
    EXPECT_EQ(white, 0);
  }
}

}  // namespace
