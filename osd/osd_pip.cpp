// The picture-in-picture windows: while runners lead off, up to two 128 x 64 live views of
// first and third base slide in from the screen's edges, framed by overlay boxes, drawn
// after the 3D scene and before the widgets. A view that yields no picture shows its frame
// alone.
#include "osd/osd_pip.h"

#include "osd/fe_box.h"
#include "osd/fe_library.h"
#include "osd/osd_graphics.h"
#include "osd/overlay_world.h"
#include "scene/model_layer.h"
#include "scene/world.h"
#include "vevuz/src/baimmedi.h"

namespace {

constexpr int kFogState = 14;
constexpr int kSlide = 8;
constexpr float kWidth = 128, kHeight = 64;

OsdPip s_pip;

// Start and end of each window's slide: [layout][window][from x, from y, to x, to y].
constexpr float kPlaces[2][2][4] = {
    {{640, 12, 492, 12}, {-128, 12, 20, 12}},     // the other views: along the bottom
    {{-128, 360, 20, 360}, {640, 360, 492, 360}},  // Pitcher Cam: along the top
};

}  // namespace

const OsdPip& OsdPipGet() { return s_pip; }
void OsdPipReset() {
  for (OsdPipWindow& w : s_pip.windows) {
    if (g_feBoxMan != nullptr && w.box >= 0) g_feBoxMan->Release(w.box);
    w.inUse = w.hidden = 0;
    w.box = -1;
    w.mover.Reset();
  }
  s_pip.open = s_pip.pitcherCamLayout = s_pip.battingSide = s_pip.drawn = 0;
}

void OSDGraphics::PipOpen(int first, int third, int layout) {
  OsdPip& P = s_pip;
  if (P.open) return;
  for (OsdPipWindow& w : P.windows) w.mover.Reset();
  P.pitcherCamLayout = layout ? 1 : 0;
  P.battingSide = OverlayWorldGet()->BattingSideGet();
  const int asked[2] = {first, third};
  for (int i = 0; i < 2; ++i) {
    OsdPipWindow& w = P.windows[i];
    w.inUse = asked[i] ? 1 : 0;
    w.hidden = 0;
    if (!w.inUse) continue;
    const float* p = kPlaces[P.pitcherCamLayout][i];
    w.mover.MoveStart(kSlide, 0, nullptr, 0, p[0], p[1], p[2], p[3]);
    w.mover.alpha[0] = w.mover.alpha[1] = w.mover.alpha[2] = w.mover.alpha[3] = 255;
    w.box = g_feBoxMan != nullptr ? g_feBoxMan->Create(130, 66, 1, 1, 1, 40) : -1;
  }
  P.open = 1;
  panels.pip = 1;
}

int OSDGraphics::PipRender(EngineCamera* camera) {
  OsdPip& P = s_pip;
  if (!P.open) return 0;
  int32_t fog = 0;
  if (camera != nullptr) RwDrawStateFetch(kFogState, &fog);
  int used = 0;
  for (int i = 0; i < 2; ++i) {
    OsdPipWindow& w = P.windows[i];
    if (!w.inUse) continue;
    used = 1;
    w.mover.Update();
    if (g_feBoxMan != nullptr) g_feBoxMan->CornerSet(w.box, w.mover.x - 1, w.mover.y - 1);
    if (w.hidden || camera == nullptr) continue;
    Raster* picture = World::RenderPipBaseView(camera, P.battingSide, i == 0 ? 1 : 0);
    PipWindowRender(camera, picture, w.mover.alpha[0], w.mover.x, w.mover.y);
  }
  if (used && camera != nullptr) World::UnpinPipCamera();
  if (camera != nullptr) RwDrawStatePut(kFogState, reinterpret_cast<void*>(intptr_t(fog)));
  return 1;
}

void OSDGraphics::PipWindowRender(EngineCamera* camera, Raster* raster, int alpha, float x, float y) {
  if (raster == nullptr) return;
  RwDrawStatePut(kFogState, nullptr);
  // Overlay coordinates count upwards from the bottom; the screen's rows from the top.
  DrawScreenQuad(camera, raster, alpha, 0, x, 448.0f - y - kHeight, kWidth, kHeight, 30);
  ++s_pip.drawn;
}

void OSDGraphics::PipClose() {
  OsdPip& P = s_pip;
  panels.pip = 0;
  if (!P.open) return;
  for (OsdPipWindow& w : P.windows) {
    if (g_feBoxMan != nullptr && w.box >= 0) g_feBoxMan->Release(w.box);
    w.box = -1;
    w.inUse = 0;
  }
  P.open = 0;
}

void OSDGraphics::PipHideSet(int hidden, int layout) {
  OsdPip& P = s_pip;
  if (!P.open) return;
  if (hidden) {
    for (OsdPipWindow& w : P.windows) {
      w.hidden = hidden;
      if (g_feBoxMan != nullptr && w.box >= 0) g_feBoxMan->HideSet(w.box, 1);
    }
    return;
  }
  const int first = P.windows[0].inUse, third = P.windows[1].inUse;
  for (OsdPipWindow& w : P.windows) {
    if (g_feBoxMan != nullptr && w.box >= 0) g_feBoxMan->Release(w.box);
    w.box = -1;
  }
  P.open = 0;
  PipOpen(first, third, layout);
}
