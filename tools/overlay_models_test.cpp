#include <gtest/gtest.h>

#include <cstdlib>

#include "tools/overlay_art.h"

namespace {

// Any two clubs can meet, and the line score tells them apart only by their logos: every
// pair of the 32 logos differs plainly in the disc's colour or the star's points.
TEST(OverlayLogos, EveryPairOfClubsLooksDifferent) {
  for (int a = 0; a < 32; ++a) {
    const overlayart::LogoLook la = overlayart::LogoLookOf(a);
    EXPECT_GE(la.points, 3);
    for (int b = a + 1; b < 32; ++b) {
      const overlayart::LogoLook lb = overlayart::LogoLookOf(b);
      int colour = 0;
      for (int i = 0; i < 3; ++i) colour += std::abs(int(la.disc[i]) - int(lb.disc[i]));
      EXPECT_TRUE(colour > 90 || la.points != lb.points) << a << " and " << b;
    }
  }
  // Clubs next to each other in number (a league's clubs) differ in both.
  for (int a = 0; a + 1 < 32; ++a) {
    const overlayart::LogoLook la = overlayart::LogoLookOf(a), lb = overlayart::LogoLookOf(a + 1);
    int colour = 0;
    for (int i = 0; i < 3; ++i) colour += std::abs(int(la.disc[i]) - int(lb.disc[i]));
    EXPECT_GT(colour, 90) << a;
    EXPECT_NE(la.points, lb.points) << a;
  }
}

}  // namespace
