/*
 * Turns compiled-in RGB pixel blocks into bitmaps by table index. Each table's row order gives the
 * index meanings the header lists, and Pick checks the index before FromBlock wraps the block.
 */
#include "editor/images.h"

#include <wx/image.h>

#include "editor/image_data.h"

namespace {

struct PixelBlock {
  int width;
  int height;
  const unsigned char* pixels;
};

const PixelBlock kInterfaceImages[] = {
    {239, 32, kBannerPixels}, {1761, 32, kStripPixels}, {400, 159, kAboutPixels}, {32, 32, kGearPixels}};
const PixelBlock kStatusImages[] = {{26, 26, kStatusFailedPixels},
                                    {26, 26, kStatusCleanPixels},
                                    {26, 26, kStatusChangedPixels},
                                    {26, 26, kStatusCompiledPixels}};

// The image borrows the constant block (static data: never written, never freed).
wxBitmap FromBlock(const PixelBlock& block) {
  // The final true marks the data static, so the image never frees it.
  wxImage image(block.width, block.height, const_cast<unsigned char*>(block.pixels), true);
  return wxBitmap(image);
}

template <size_t N>
wxBitmap Pick(const PixelBlock (&table)[N], int index) {
  // Index 4 on a four-row table, or any negative index, gives the null bitmap.
  if (index < 0 || size_t(index) >= N) return wxNullBitmap;
  return FromBlock(table[index]);
}

}  // namespace

wxBitmap MyInterfaceBitmapsFunc(int index) { return Pick(kInterfaceImages, index); }
wxBitmap MyStatusBitmapsFunc(int index) { return Pick(kStatusImages, index); }
