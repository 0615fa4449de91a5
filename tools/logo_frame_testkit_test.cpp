#include "tools/logo_frame_testkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A dark frame with club `club`'s logo on a disc of radius `r` at (cx, cy), drawn from its
// picture as the logo model shows it, in a white rim.
logokit::Frame LogoFrame(int club, int cx, int cy, int r) {
  logokit::Frame f;
  f.width = 640, f.height = 448;
  f.rgb.assign(size_t(f.width * f.height * 3), 16);
  std::vector<uint8_t> indices;
  std::vector<uint32_t> palette;
  std::string error;
  EXPECT_TRUE(overlayart::LogoPictureMake(club, &indices, &palette, &error)) << error;
  const overlayart::LogoLook look = overlayart::LogoLookOf(club);
  const int s = overlayart::kLogoPictureSize;
  for (int y = cy - r - 8; y <= cy + r + 8; ++y)
    for (int x = cx - r - 8; x <= cx + r + 8; ++x) {
      const double dx = (x + 0.5 - cx) / r, dy = (y + 0.5 - cy) / r, d = dx * dx + dy * dy;
      uint8_t* p = &f.rgb[(size_t(y) * size_t(f.width) + size_t(x)) * 3];
      if (d > (r + 8.0) * (r + 8.0) / (r * r)) continue;
      if (d > 1) {
        p[0] = p[1] = p[2] = 255;
        continue;
      }
      const int u = std::clamp(int((dx + 1) / 2 * s), 0, s - 1), v = std::clamp(int((dy + 1) / 2 * s), 0, s - 1);
      const int k = indices[size_t(v * s + u)];
      for (int i = 0; i < 3; ++i) p[i] = uint8_t((look.disc[i] * (255 - k) + look.star[i] * k) / 255);
    }
  return f;
}

// The logo is read where it stands in the window, though a few pixels of the club's colour
// lie elsewhere in it (the soft edges of the scoreboard's lamps behind a panel).
TEST(LogoFrameKit, NamesTheClubOfALogoWithStrayPixelsOfItsColourBesideIt) {
  struct Case {
    int club, cx, cy, r;
    bool strays;
  };
  const Case cases[] = {{29, 525, 188, 48, false}, {29, 525, 188, 48, true}, {10, 205, 205, 60, true}, {3, 525, 188, 48, true}};
  for (const Case& c : cases) {
    logokit::Frame f = LogoFrame(c.club, c.cx, c.cy, c.r);
    const overlayart::LogoLook look = overlayart::LogoLookOf(c.club);
    const int x0 = c.cx < 320 ? 90 : 430;
    if (c.strays)
      for (int x = x0 + 17; x < x0 + 190; x += 9)
        for (int y : {90, 91, 100}) std::copy(look.disc, look.disc + 3, &f.rgb[(size_t(y) * 640 + size_t(x)) * 3]);
    double match = 0;
    EXPECT_EQ(logokit::LogoClub(f, x0, 90, x0 + 190, 280, &match), c.club) << c.club << (c.strays ? " with strays" : "");
    EXPECT_GT(match, 0.85) << c.club << (c.strays ? " with strays" : "");
  }
}

}  // namespace
