#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tools/overlay_art.h"

namespace {

struct Glyph {
  float u0, v0, u1, v1;
  int16_t width, height, lift, advance;
};

Glyph GlyphOf(const overlayart::FontArt& art, int font, int character) {
  Glyph g;
  std::memcpy(&g, art.table.data() + size_t((font * 114 + character - 32) * 24), sizeof g);
  return g;
}

// Each printable glyph stands inside its font's line: nothing reaches below the line into
// the next one (descenders included) or above it into the line before. The drawing puts a
// glyph's lower edge at the line's base plus a quarter line plus its lift.
TEST(OverlayFont, EveryGlyphStandsInsideItsLine) {
  overlayart::FontArt art;
  std::string error;
  ASSERT_TRUE(overlayart::FontArtMake("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", &art, &error))
      << error;
  const float lineHeight[3] = {16, 18, 26};
  for (int font = 0; font < 3; ++font)
    for (int c = 33; c <= 126; ++c) {
      const Glyph g = GlyphOf(art, font, c);
      const float bottom = lineHeight[font] / 4 + float(g.lift), top = bottom + float(g.height);
      EXPECT_GE(bottom, 0.0f) << "font " << font << " '" << char(c) << "'";
      EXPECT_LE(top, lineHeight[font]) << "font " << font << " '" << char(c) << "'";
    }
}

// The period's and the colon's points are whole: every pixel of their cells is either clear
// or at full cover, and there is at least one point of two by two pixels (as drawn, a point
// at half cover showed a grey that read under 3 to 1 on the darker boxes).
TEST(OverlayFont, ThePeriodAndTheColonArePointsAtFullCover) {
  overlayart::FontArt art;
  std::string error;
  ASSERT_TRUE(overlayart::FontArtMake("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", &art, &error))
      << error;
  for (int font = 0; font < 3; ++font)
    for (char c : {'.', ':'}) {
      const Glyph g = GlyphOf(art, font, c);
      const int x0 = int(g.u0 * overlayart::kAtlasWidth + 0.5f), y0 = int(g.v0 * overlayart::kAtlasHeight + 0.5f);
      int full = 0;
      for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
          const int cover = int(art.atlas[size_t((y0 + y) * overlayart::kAtlasWidth + x0 + x)] >> 24);
          EXPECT_TRUE(cover == 0 || cover == 255) << "font " << font << " '" << c << "' " << x << "," << y << ": " << cover;
          full += cover == 255;
        }
      EXPECT_GE(full, 4) << "font " << font << " '" << c << "'";
    }
}

// The pictures a legend's "^b6^^b4^" pair draws are the shoulder buttons L1 and R1 that the
// box score, the statistics screen and the set-up screens page with: two pictures unlike each
// other and unlike the arrows of the directional pad (button 9 right, its mirror image left,
// button 10 up), which those screens read for other things.
TEST(OverlayFont, TheShoulderButtonPicturesAreNotArrows) {
  overlayart::FontArt art;
  std::string error;
  ASSERT_TRUE(overlayart::FontArtMake("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", &art, &error))
      << error;
  for (int font = 0; font < 3; ++font) {
    // A picture's pixels row by row, or mirrored left to right (the buttons 0-10 share one
    // size per font).
    auto picture = [&](int button, bool mirrored = false) {
      const Glyph g = GlyphOf(art, font, 127 + button);
      const int x0 = int(g.u0 * overlayart::kAtlasWidth + 0.5f), y0 = int(g.v0 * overlayart::kAtlasHeight + 0.5f);
      std::vector<uint32_t> pixels;
      for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
          const int column = mirrored ? g.width - 1 - x : x;
          pixels.push_back(art.atlas[size_t((y0 + y) * overlayart::kAtlasWidth + x0 + column)]);
        }
      return pixels;
    };
    const auto r1 = picture(4), l1 = picture(6);
    EXPECT_NE(r1, l1) << "font " << font;
    const std::vector<uint32_t> arrows[3] = {picture(9), picture(9, true), picture(10)};
    for (int a = 0; a < 3; ++a) {
      EXPECT_NE(r1, arrows[a]) << "font " << font << ": R1 drawn as arrow " << a;
      EXPECT_NE(l1, arrows[a]) << "font " << font << ": L1 drawn as arrow " << a;
    }
  }
}

// The full stop and the colon's dots are whole squares of full cover, at least two pixels
// on a side, one per dot: drawn a shade smaller than the atlas, the face's speck of partial
// cover came out a grey smudge after a batting number.
TEST(OverlayFont, TheStopAndTheColonAreSolidDots) {
  overlayart::FontArt art;
  std::string error;
  ASSERT_TRUE(overlayart::FontArtMake("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", &art, &error))
      << error;
  const struct {
    char c;
    int dots;
  } cases[] = {{'.', 1}, {':', 2}};
  for (int font = 0; font < 3; ++font)
    for (const auto& k : cases) {
      const Glyph g = GlyphOf(art, font, k.c);
      const int x0 = int(g.u0 * overlayart::kAtlasWidth + 0.5f), y0 = int(g.v0 * overlayart::kAtlasHeight + 0.5f);
      // Each run of inked rows is one dot: every inked pixel full, filling a box of at least
      // two by two.
      int dots = 0;
      for (int y = 0; y < g.height;) {
        auto inked = [&](int row, int* left, int* right) {
          *left = g.width, *right = -1;
          for (int x = 0; x < g.width; ++x) {
            const uint32_t alpha = art.atlas[size_t((y0 + row) * overlayart::kAtlasWidth + x0 + x)] >> 24;
            if (alpha == 0) continue;
            EXPECT_EQ(alpha, 255u) << "font " << font << " '" << k.c << "' row " << row << " column " << x;
            *left = std::min(*left, x), *right = std::max(*right, x);
          }
          return *right >= 0;
        };
        int left, right;
        if (!inked(y, &left, &right)) {
          ++y;
          continue;
        }
        const int firstLeft = left, firstRight = right;
        int rows = 0;
        for (; y < g.height && inked(y, &left, &right); ++y, ++rows)
          EXPECT_TRUE(left == firstLeft && right == firstRight) << "font " << font << " '" << k.c << "' row " << y;
        EXPECT_GE(rows, 2) << "font " << font << " '" << k.c << "'";
        EXPECT_GE(firstRight - firstLeft + 1, 2) << "font " << font << " '" << k.c << "'";
        ++dots;
      }
      EXPECT_EQ(dots, k.dots) << "font " << font << " '" << k.c << "'";
    }
}
}  // namespace
