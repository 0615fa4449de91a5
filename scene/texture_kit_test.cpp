/*
 * Checks the pure arithmetic behind the texture helpers against small tables of inputs and
 * results, then setting and resetting the shared K value.
 */
#include "scene/texture_kit.h"

#include <gtest/gtest.h>

namespace {

TEST(TextureKit, MipLevelsScrollOffsetsFlipBookFramesAndTheCrowdK) {
  struct Levels {
    int height, smallest, levels;
  } levels[] = {{128, 32, 3}, {128, 64, 2}, {128, 256, 1}, {128, 128, 1}};
  for (const Levels& l : levels)
    EXPECT_EQ(MipTextureCamera::LevelCount(l.height, l.smallest), l.levels) << l.height << " " << l.smallest;

  // The offset runs downward and drops whole turns: 2.5 gives -0.5, but exactly one turn stays at
  // -1.0.
  struct Scroll {
    float offset, dt, speed, after;
  } scrolls[] = {{0, 2.5f, 1, -0.5f}, {0, 1, 0.3f, -0.3f}, {-0.9f, 1, 0.3f, -0.2f}, {0, 1, 1, -1.0f}};
  for (const Scroll& s : scrolls)
    EXPECT_NEAR(FxScrollTexture::Advance(s.offset, s.dt, s.speed), s.after, 1e-5f) << s.dt * s.speed;

  struct Phase {
    float phase;
    int frame;
  } phases[] = {{13.0f, 0}, {12.99f, 12}, {1.2f, 1}, {0, 0}};
  for (const Phase& p : phases) EXPECT_EQ(AnimTexture::FrameOf(p.phase, 13), p.frame) << p.phase;

  // Setting -16 reads back as -22, 6 lower than the argument.
  MipTextureCamera::SetKValue(-16);
  EXPECT_EQ(MipTextureCamera::kValue, -22.0f);
  MipTextureCamera::ResetKValue();
  EXPECT_EQ(MipTextureCamera::kValue, -6.0f);
}

}  // namespace
