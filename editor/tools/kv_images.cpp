// Draws the editor's pictures and writes them as constant RGB pixel blocks into a C++
// source file: a title banner and a plain title strip of brushed metal, the About
// picture, a gear wheel and the four status images. All drawn here from simple shapes
// and a small block font, so the plug-in carries no image files.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "editor/version_text.h"

namespace {

struct Rgb {
  uint8_t r, g, b;
};

struct Picture {
  std::string name;
  int width, height;
  std::vector<Rgb> pixels;
  Picture(std::string n, int w, int h, Rgb fill) : name(std::move(n)), width(w), height(h), pixels(size_t(w) * h, fill) {}
  Rgb& at(int x, int y) { return pixels[size_t(y) * width + x]; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

constexpr Rgb kWhite{255, 255, 255};

uint8_t Clamp(double v) { return uint8_t(v < 0 ? 0 : v > 254 ? 254 : v); }  // never pure white

// A repeatable pseudo-random number in [0, 1) for a pixel.
double Hash(uint32_t a, uint32_t b) {
  uint32_t h = a * 374761393u + b * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return double((h ^ (h >> 16)) & 0xFFFF) / 65536.0;
}

// Brushed metal: horizontal streaks that depend on the row, a faint grain, and a bevel
// (light top edge, dark bottom edge) over a bar of `height` rows starting at `top`.
void Metal(Picture& p, int top, int height) {
  for (int y = top; y < top + height; ++y) {
    const int row = y - top;
    const double streak = (Hash(uint32_t(row), 7) - 0.5) * 22;
    double bevel = 0;
    if (row == 0) bevel = 40;
    else if (row == 1) bevel = 20;
    else if (row == height - 1) bevel = -60;
    else if (row == height - 2) bevel = -30;
    const double shade = 178 + streak + bevel - 18.0 * row / height;
    for (int x = 0; x < p.width; ++x) {
      const double grain = (Hash(uint32_t(x / 3), uint32_t(row)) - 0.5) * 8;
      const double v = shade + grain;
      p.at(x, y) = {Clamp(v), Clamp(v + 2), Clamp(v + 6)};
    }
  }
}

// A 5 by 7 block font for the few characters the pictures need.
const std::map<char, const char*> kGlyphs = {
    {'A', ".###.#...##...#######...##...##...#"}, {'E', "######....#....####.#....#....#####"},
    {'K', "#...##..#.#.#..##...#.#..#..#.#...#"}, {'L', "#....#....#....#....#....#....#####"},
    {'N', "#...###..##.#.##..###...##...##...#"}, {'V', "#...##...##...##...#.#.#..#.#...#.."},
    {'0', ".###.#...##..###.#.###..##...#.###."}, {'1', "..#...##....#....#....#....#...###."},
    {'2', ".###.#...#....#...#...#...#....#####"}, {'.', ".........................##...##..."},
    {' ', "..................................."},
};

// Text in the block font, each font pixel a `scale` square, with a light shadow below
// and right so the letters look stamped into the metal.
void Text(Picture& p, int x0, int y0, int scale, const std::string& text, Rgb ink) {
  const Rgb shine{236, 238, 242};
  for (int pass = 0; pass < 2; ++pass) {
    int x = x0;
    for (char c : text) {
      const char* glyph = kGlyphs.at(c);
      for (int gy = 0; gy < 7; ++gy)
        for (int gx = 0; gx < 5; ++gx) {
          if (glyph[gy * 5 + gx] != '#') continue;
          for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx) {
              const int px = x + gx * scale + dx + (pass == 0 ? 1 : 0);
              const int py = y0 + gy * scale + dy + (pass == 0 ? 1 : 0);
              if (p.inside(px, py)) p.at(px, py) = pass == 0 ? shine : ink;
            }
        }
      x += 6 * scale;
    }
  }
}

// A gear wheel of `teeth` teeth centred in the picture, shaded bronze, with a hole.
void Gear(Picture& p, double outer, double inner, double hole, int teeth) {
  const double cx = (p.width - 1) / 2.0, cy = (p.height - 1) / 2.0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const double dx = x - cx, dy = y - cy;
      const double r = std::sqrt(dx * dx + dy * dy);
      const double angle = std::atan2(dy, dx);
      const bool tooth = std::cos(angle * teeth) > 0.1;
      if (r > (tooth ? outer : inner) || r < hole) continue;
      const double light = 1.0 - 0.35 * (dx + dy) / (2 * outer);  // lit from the top left
      p.at(x, y) = {Clamp(196 * light), Clamp(124 * light), Clamp(52 * light)};
    }
}

// A line from (x0, y0) to (x1, y1) of the given thickness.
void Stroke(Picture& p, double x0, double y0, double x1, double y1, double thickness, Rgb colour) {
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const double vx = x1 - x0, vy = y1 - y0;
      double t = ((x - x0) * vx + (y - y0) * vy) / (vx * vx + vy * vy);
      t = t < 0 ? 0 : t > 1 ? 1 : t;
      const double ex = x0 + t * vx - x, ey = y0 + t * vy - y;
      if (ex * ex + ey * ey <= thickness * thickness / 4) p.at(x, y) = colour;
    }
}

Picture Tick(const char* name, Rgb colour) {
  Picture p(name, 26, 26, kWhite);
  Stroke(p, 4, 14, 10, 20, 4.5, colour);
  Stroke(p, 10, 20, 21, 5, 4.5, colour);
  return p;
}

void Write(std::FILE* out, const Picture& p) {
  std::fprintf(out, "// %d by %d\nextern const unsigned char %s[%zu];\nconst unsigned char %s[%zu] = {", p.width,
               p.height, p.name.c_str(), p.pixels.size() * 3, p.name.c_str(), p.pixels.size() * 3);
  size_t n = 0;
  for (const Rgb& c : p.pixels)
    for (uint8_t v : {c.r, c.g, c.b}) std::fprintf(out, "%s%u,", (n++ % 24) == 0 ? "\n" : "", unsigned(v));
  std::fprintf(out, "\n};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kv_images OUTPUT.cpp\n");
    return 2;
  }
  std::vector<Picture> pictures;

  Picture banner("kBannerPixels", 239, 32, kWhite);
  Metal(banner, 0, 32);
  Text(banner, 12, 5, 3, "KELVANE", {40, 44, 56});
  pictures.push_back(banner);

  Picture strip("kStripPixels", 1761, 32, kWhite);
  Metal(strip, 0, 32);
  pictures.push_back(strip);

  Picture about("kAboutPixels", 400, 159, {128, 130, 134});
  Metal(about, 0, 40);
  Metal(about, 119, 40);
  Text(about, 14, 7, 4, "KELVANE", {40, 44, 56});
  const std::string version = std::string("V") + kKelvaneVersion;
  Text(about, 400 - 14 - 6 * 3 * int(version.size()), 129, 3, version, {40, 44, 56});
  {
    Picture gear("", 64, 64, kWhite);
    Gear(gear, 30, 24, 9, 10);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        if (gear.at(x, y).r != 255 || gear.at(x, y).g != 255) about.at(168 + x, 48 + y) = gear.at(x, y);
  }
  pictures.push_back(about);

  Picture gear("kGearPixels", 32, 32, kWhite);
  Gear(gear, 15, 11.5, 4, 8);
  pictures.push_back(gear);

  Picture failed("kStatusFailedPixels", 26, 26, kWhite);
  Stroke(failed, 5, 5, 20, 20, 4.5, {210, 24, 24});
  Stroke(failed, 20, 5, 5, 20, 4.5, {210, 24, 24});
  pictures.push_back(failed);
  pictures.push_back(Tick("kStatusCleanPixels", {30, 160, 40}));
  pictures.push_back(Tick("kStatusChangedPixels", {140, 140, 140}));
  Picture compiled("kStatusCompiledPixels", 26, 26, kWhite);
  Gear(compiled, 12, 9, 3, 8);
  pictures.push_back(compiled);

  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out, "// Written by kv_images; do not edit.\n\n#include \"editor/image_data.h\"\n\n");
  for (const Picture& p : pictures) Write(out, p);
  return std::fclose(out) == 0 ? 0 : 1;
}
