// The replay banner: before a replay a ball flies in along one of four curves, a different
// one each time, and grows; the end of its growth lets the replay start. The curve is
// chosen with the overlay's own generator, so a banner never changes what the game draws.
#include <cstdint>

#include "osd/fe_clump_man.h"
#include "osd/fe_library.h"
#include "osd/fe_mover.h"
#include "osd/osd_graphics.h"
#include "osd/osd_panels.h"
#include "osd/osd_widgets.h"

using namespace osdw;

namespace {

OsdReplayBanner s_banner;
uint32_t s_seed = 0x2545F491u;

int BannerRandom() {
  s_seed = s_seed * 1664525u + 1013904223u;
  return int((s_seed >> 8) & 0x7FFFFF);
}

constexpr float kPaths[4][4][3] = {
    {{-120, 0, 10}, {640, 100, 10}, {640, 160, 10}, {-480, 240, 10}},
    {{-120, 380, 10}, {640, 280, 10}, {640, 220, 10}, {-480, 180, 10}},
    {{800, 0, 10}, {0, 100, 10}, {0, 160, 10}, {960, 240, 10}},
    {{800, 380, 10}, {0, 280, 10}, {0, 220, 10}, {960, 180, 10}},
};

}  // namespace

void OsdReplayBannerReset() {
  s_banner = OsdReplayBanner{};
  s_seed = 0x2545F491u;
}

void OSDGraphics::ReplayBannerShow(int* done, int doneValue) {
  OsdReplayBanner& B = s_banner;
  int path = 0;
  if (B.previousPath < 0) {
    path = BannerRandom() % 4;
  } else {
    do path = int((uint32_t(BannerRandom()) + overlayTicks % 71717171u) % 4u);
    while (path == B.previousPath);
  }
  B.previousPath = path;
  B.clump = Clump(FeClumpMan::kReplayBanner, 1015, 230, 10, 0.1f);
  Sound(24);
  if (g_feClumpMan == nullptr || g_feClumpMan->Get(B.clump) == nullptr) {
    // Without the overlay's 3D objects the banner's time still passes: 40 overlay updates.
    replayBannerDone = done;
    replayBannerValue = doneValue;
    replayBannerFrames = 40;
    return;
  }
  g_feClumpMan->SplineMoveStart(B.clump, kPaths[path], 45, 0, nullptr, 0, 1);
  // Without a curve (no spline support in the engine) the ball goes when it has grown.
  const bool flies = g_feClumpMan->Get(B.clump)->mover.flags & FeMover::kMoving;
  g_feClumpMan->ScaleStart(B.clump, 35, 5, done, doneValue, flies ? 0 : 1, 0.1f, 1.0f);
}
