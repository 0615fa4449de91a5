// The toolkit's state: the transform stack's limits, refused values, the mapping of the
// overlay's rectangle onto the camera and the camera's draw-end hook.
#include <gtest/gtest.h>

#include <cmath>

#include "vevuz/src/plcore/bavector.h"
#include "vevuz/tool/2d/rt2d.h"
#include "vevuz/tool/2d/rt2dtest.h"

namespace {

using rt2dtest::Toolkit;

// Includes the camera frame's world matrix, so the camera-space values expected below need a frame
// that leaves x and y unchanged.
Vector3 Mapped(float x, float y) {
  Vector3 p{x, y, 0};
  RwVec3PointsTransform(&p, &p, 1, Rt2dDeviceTransformGet());
  return p;
}

TEST_F(Toolkit, ThirtyOnePushesFitAndThePopBelowTheBaseIsRefused) {
  // Slot 0 is the base, so 31 pushes reach depth 31, where Raise refuses.
  for (int i = 0; i < 31; ++i) ASSERT_TRUE(Rt2dTransformPush()) << i;
  const Matrix* top = Rt2dTransformGet();
  EXPECT_FALSE(Rt2dTransformPush());
  // A valid matrix is passed, so the refusal comes from the depth limit and not from the null
  // check.
  EXPECT_FALSE(Rt2dTransformPushMatrix(top));
  EXPECT_EQ(Rt2dTransformGet(), top) << "a refused push changes nothing";
  for (int i = 0; i < 31; ++i) ASSERT_TRUE(Rt2dTransformPop()) << i;
  EXPECT_FALSE(Rt2dTransformPop());
}

TEST_F(Toolkit, ToleranceAndDepthThatAreNotPositiveAreRefused) {
  // Zero is the boundary: the setters accept only values above it. The defaults from Rt2dStateOpen
  // must survive both refusals.
  EXPECT_FALSE(Rt2dCurveToleranceSet(0));
  EXPECT_FALSE(Rt2dDrawDepthSet(-1));
  EXPECT_EQ(Rt2dStateGet()->tolerance, 0.5f);
  EXPECT_EQ(Rt2dStateGet()->drawDepth, 1.0f);
  EXPECT_TRUE(Rt2dDrawDepthSet(3));
  EXPECT_EQ(Rt2dStateGet()->drawDepth, 3.0f);
}

// (0, 0) maps to (vw e, -vh e), (640, 448) to (-vw e, vh e), a unit to a pixel.
TEST_F(Toolkit, TheOverlaysRectangleCoversTheViewWindowAtTheDrawDepth) {
  const float vw = camera_->viewWindow.x, vh = camera_->viewWindow.y;
  struct Case {
    int32_t projection;
    float depth;
    float e;
  };
  // e is the expected scale: the depth itself for perspective, 1 for parallel whatever the depth.
  for (const Case c : {Case{RwCameraPerspective, 1, 1}, Case{RwCameraPerspective, 2.5f, 2.5f},
                       Case{RwCameraParallel, 2.5f, 1}, Case{RwCameraParallel, 7, 1}}) {
    SCOPED_TRACE(testing::Message() << "projection " << c.projection << " depth " << c.depth);
    RwCameraProjectionSet(camera_, c.projection);
    // Comes after the projection change because it clears deviceValid, which makes the next
    // mapping read the new projection.
    ASSERT_TRUE(Rt2dDrawDepthSet(c.depth));
    Toolkit::ScreenMapping();
    const Vector3 a = Mapped(0, 0), b = Mapped(640, 448), one = Mapped(1, 0);
    EXPECT_NEAR(a.x, vw * c.e, 1e-5);
    EXPECT_NEAR(a.y, -vh * c.e, 1e-5);
    EXPECT_NEAR(b.x, -vw * c.e, 1e-5);
    EXPECT_NEAR(b.y, vh * c.e, 1e-5);
    // The absolute value is needed because camera x falls as 2D x grows. The full width 2 vw e is
    // shared by 640 units.
    EXPECT_NEAR(std::fabs(one.x - a.x), 2 * vw * c.e / 640, 1e-6) << "one unit is one pixel";
  }
}

TEST_F(Toolkit, SettingTheSameCameraTwiceHooksItsDrawEndOnce) {
  const auto hooked = camera_->endUpdate;
  const auto saved = Rt2dStateGet()->savedEnd;
  // Shows that the forwarder is already installed, without which the comparisons below would prove
  // little.
  ASSERT_NE(hooked, saved);
  EXPECT_TRUE(Rt2dTargetCameraSet(camera_));
  EXPECT_EQ(camera_->endUpdate, hooked);
  EXPECT_EQ(Rt2dStateGet()->savedEnd, saved) << "the forwarder never saves itself";
  // The camera still ends its drawing through its own callback.
  ASSERT_EQ(RwCameraDrawBegin(camera_), camera_);
  EXPECT_EQ(RwCameraDrawEnd(camera_), camera_);
  // False is the normal answer for null, and the target is cleared all the same.
  EXPECT_FALSE(Rt2dTargetCameraSet(nullptr));
  EXPECT_EQ(Rt2dTargetCameraGet(), nullptr);
}

}  // namespace
