// The controlled-player marker: the ring spinning on the ground under the fielder the
// controller steers, and the overlay's arrow at the edge of the picture pointing to him
// while he is out of view.
#include "osd/fe_clump_man.h"
#include "osd/fe_library.h"
#include "osd/osd_graphics.h"
#include "osd/osd_panels.h"
#include "scene/markers.h"

namespace {

CPlayerMarker s_marker;
bool s_markerMade = false;

void ArrowHide() {
  if (g_feClumpMan != nullptr) g_feClumpMan->HideSet(s_marker.arrowSlot, 1);
}

}  // namespace

CPlayerMarker* OsdPlayerMarkerGet() { return s_markerMade ? &s_marker : nullptr; }

void OSDGraphics::PlayerMarkerInit() {
  s_marker.Init();
  s_markerMade = true;
  playerMarkerActive = 1;
  playerMarkerMode = 0;
  s_marker.arrowSlot = g_feClumpMan != nullptr ? g_feClumpMan->Add(18, 0, 0, 0, 100, 3) : -1;
  if (g_feClumpMan != nullptr) {
    g_feClumpMan->LightingSet(s_marker.arrowSlot, 5);
    g_feClumpMan->AnglesSet(s_marker.arrowSlot, 0, 0, 0);
  }
  ArrowHide();
}

void OSDGraphics::PlayerMarkerModeSet(int mode) {
  playerMarkerMode = mode;
  if (!s_markerMade) return;
  s_marker.SetMode(mode);
  if (mode == 0) ArrowHide();
}

void OSDGraphics::PlayerMarkerUpdate(const Vec3& position, float dt) {
  if (s_markerMade) s_marker.Update(position, dt);
}

void OSDGraphics::PlayerMarkerRender(void* camera) {
  if (!s_markerMade) return;
  EngineCamera* c = static_cast<EngineCamera*>(camera);
  // Seen (or off): no arrow; else the arrow turned towards him at the picture's edge.
  if (s_marker.Render(c)) ArrowHide();
  else PlayerMarkerArrowPlace(s_marker.ScreenAngle(c));
}

void OSDGraphics::PlayerMarkerArrowPlace(float angle) {
  if (g_feClumpMan == nullptr || g_feClumpMan->Get(s_marker.arrowSlot) == nullptr) return;
  float at[2] = {0, 0};
  CPlayerMarker::EdgePosition(&at[0], &at[1], angle);
  g_feClumpMan->AnglesSet(s_marker.arrowSlot, 0, 0, angle);
  g_feClumpMan->PosSet(s_marker.arrowSlot, at);
  g_feClumpMan->HideSet(s_marker.arrowSlot, 0);
}
