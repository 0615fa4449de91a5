// The controlled-player marker's arrow in the overlay: made hidden with the marker, put at
// the picture's edge and turned towards the player out of view, and hidden again when the
// marker is switched off.
#include <gtest/gtest.h>

#include "osd/fe_clump_man.h"
#include "osd/osd_graphics.h"
#include "osd/osd_panels.h"
#include "osd/osd_test_screens.h"
#include "scene/markers.h"

namespace {

using PlayerMarkerArrow = fetest::OverlayScreens;

TEST_F(PlayerMarkerArrow, StandsAtTheEdgeTowardsThePlayerOutOfView) {
  OSDGraphics::PlayerMarkerInit();
  ASSERT_NE(OsdPlayerMarkerGet(), nullptr);
  const int arrow = OsdPlayerMarkerGet()->arrowSlot;
  const FeClumpObject* o = clumps_->Get(arrow);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->modelNumber, 18);
  EXPECT_TRUE(o->flags & FeClumpObject::kHidden);
  const struct {
    float angle, x, y;
  } cases[] = {{0, 590, 224}, {90, 320, 50}, {-90, 320, 398}, {180, 50, 224}, {45, 590, 50}};
  for (const auto& c : cases) {
    OSDGraphics::PlayerMarkerModeSet(1);
    OSDGraphics::PlayerMarkerArrowPlace(c.angle);
    EXPECT_FALSE(o->flags & FeClumpObject::kHidden) << c.angle;
    EXPECT_FLOAT_EQ(o->mover.x, c.x) << c.angle;
    EXPECT_FLOAT_EQ(o->mover.y, c.y) << c.angle;
    OSDGraphics::PlayerMarkerModeSet(0);
    EXPECT_TRUE(o->flags & FeClumpObject::kHidden) << c.angle;
  }
}

}  // namespace
