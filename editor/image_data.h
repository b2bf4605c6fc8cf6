// The editor's pictures as raw RGB pixel blocks, three bytes a pixel, row by row;
// written at build time by kv_images.
#pragma once

extern const unsigned char kBannerPixels[239 * 32 * 3];
extern const unsigned char kStripPixels[1761 * 32 * 3];
extern const unsigned char kAboutPixels[400 * 159 * 3];
extern const unsigned char kGearPixels[32 * 32 * 3];
extern const unsigned char kStatusFailedPixels[26 * 26 * 3];
extern const unsigned char kStatusCleanPixels[26 * 26 * 3];
extern const unsigned char kStatusChangedPixels[26 * 26 * 3];
extern const unsigned char kStatusCompiledPixels[26 * 26 * 3];
