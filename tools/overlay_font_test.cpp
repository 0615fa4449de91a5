#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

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

}  // namespace
