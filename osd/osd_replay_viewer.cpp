// The instant-replay viewer: a fade to black, the instant replay's viewer play-back under
// a control panel of five button labels (play, rewind, stop, hide the panel, leave), and a
// fade back. For the post-game highlight it shows no panel and ends by itself shortly
// before the play's end, or at once while Cross is held.
#include "director/instant_replay.h"
#include "osd/fe_box.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_system.h"
#include "osd/osd_graphics.h"
#include "osd/osd_replay_viewer.h"
#include "osd/osd_widgets.h"
#include "osd/overlay_world.h"

namespace {

// Runs the viewer as a small state machine: opening starts a fade that later writes the next state
// into the shared viewer record, and the per-frame update acts on whatever state it finds.
// Starting and ending the play-back both happen under black. In between, either the controller
// drives the play-back and the panel, or the highlight watches its own clock; both leave through
// the same close. The update returns 1 once finished, which is also the record's resting state.
constexpr int kSelect = 0x100, kStart = 0x800, kTriangle = 0x10, kSquare = 0x80, kCross = 0x40;
constexpr int kBlack = 10;
constexpr int kPanelModel = 3;
constexpr int kSlide = 15;

// The order fixes each label's place through LabelX and LabelY, so moving an entry moves its
// button on the panel.
const char* const kLabels[5] = {"^b2^ Rewind", "^b17^ Hide", "^b3^ Stop", "^b18^ Exit", "^b0^ Play"};

OsdReplayViewer s_viewer;

// Five columns 100 apart with the rows alternating: labels 0 to 4 stand at x 85, 185, 285, 385 and
// 485, even ones at y 50 and odd ones at y 20.
float LabelX(int i) { return float(200 * (i / 2) + 85 + 100 * (i % 2)); }
float LabelY(int i) { return float(50 - 30 * (i % 2)); }
// 115 below the shown place, the same distance the model (59 to -56) and the box (10 to -105)
// travel, so the panel moves as one piece.
float LabelHiddenY(int i) { return float(-65 - 30 * (i % 2)); }

}  // namespace

void OsdReplayViewerReset() { s_viewer = OsdReplayViewer{}; }

void OSDGraphics::ReplayMenuOpen(int highlight) {
  FeSystem::FadeStart(4, &s_viewer.state, 1, kBlack, 1.0f);
  s_viewer.highlight = highlight;
  s_viewer.state = 0;
}

int OSDGraphics::ReplayMenuUpdate(int controller) {
  OverlayWorld* w = OverlayWorldGet();
  OsdReplayViewer& V = s_viewer;
  switch (V.state) {
    case 1:
      w->ReplayStart(1, V.highlight);
      // Held at the first frame; Cross, or the highlight's branch in state 3, sets it going.
      w->ReplaySpeedSet(0);
      w->ReplayCameraWordSet(1);
      if (!V.highlight) ReplayPanelShow();
      FeSystem::FadeStart(0, &V.state, 3, kBlack, 1.0f);
      V.state = 2;
      break;
    case 2:
      w->SnapShotCrowdUse(1);
      break;
    case 3:
      if (V.highlight) {
        // The argument 2 selects normal speed, which reads back as 1.0. This comes before the
        // watch, so the watch's stop in the same frame stands.
        if (w->ReplaySpeedGet() < 1.0f) w->ReplaySpeedSet(2);
        ReplayHighlightWatch();
      } else {
        ReplayMenuInput(controller);
      }
      break;
    case 5:
      w->ReplaySpeedSet(0);
      w->ReplayViewerEnd();
      w->ReplayCameraWordSet(0);
      w->SnapShotCrowdUse(0);
      // No state waits on this fade, so the next update already returns 1 while the picture is
      // still coming back.
      FeSystem::FadeStart(0, nullptr, 0, kBlack, 1.0f);
      V.state = 6;
      break;
    case 6:
      return 1;
    default:
      break;
  }
  return 0;
}

// One action a frame: with several buttons pressed together the first in this chain wins, Select
// before Start.
void OSDGraphics::ReplayMenuInput(int controller) {
  OverlayWorld* w = OverlayWorldGet();
  const int pressed = w->PadPressedGet(controller);
  if (pressed & kSelect) {
    if (s_viewer.panelHidden) ReplayPanelHideOff();
    else ReplayPanelHideOn();
  } else if (pressed & kStart) {
    ReplayMenuClose();
  } else if (pressed & kTriangle) {
    w->ReplaySpeedSet(0);
  } else if (pressed & kSquare) {
    w->ReplayPlayBackward(3);  // fast
  } else if (pressed & kCross) {
    w->ReplayPlayForward(2);  // normal speed
  }
}

void OSDGraphics::ReplayHighlightWatch() {
  OverlayWorld* w = OverlayWorldGet();
  // With 60 steps of 0.033 s the end is 1.98 + 0.99 = 2.97 s, so it closes once the clock passes
  // 2.64. A recording of only 2.0 s lowers that to 1.67.
  float end = float(w->ReplayPlayLengthGet()) * InstantReplay::kFrameStep + 0.99f;
  const float recorded = w->ReplayRecordedLengthGet();
  if (recorded < end) end = recorded;
  if (end - 0.33f < w->ReplayClockGet() || ((w->PadHeldGet(0) | w->PadHeldGet(1)) & kCross)) {
    w->ReplaySpeedSet(0);
    ReplayMenuClose();
  }
}

void OSDGraphics::ReplayMenuClose() {
  if (!s_viewer.highlight) ReplayPanelHide();
  FeSystem::FadeStart(4, &s_viewer.state, 5, kBlack, 1.0f);
  // The update does nothing in state 4, so no input or second close gets in until the fade writes
  // 5.
  s_viewer.state = 4;
}

void OSDGraphics::ReplayPanelShow() {
  OsdReplayViewer& V = s_viewer;
  V.panelHidden = 0;
  V.panelShown = 1;
  if (g_feClumpMan != nullptr) {
    V.clump = g_feClumpMan->Add(kPanelModel, 0, 320, 59, 35, 1.25f);
    g_feClumpMan->MoveStart(V.clump, kSlide, 0, nullptr, 0, 0, 320, -56, 320, 59);
  }
  // The panel stands over the replayed play, grass and dirt moving behind it: its body is
  // opaque and its labels, button pictures with them, near-white, so the words and the
  // buttons' signs read whatever the field shows.
  if (g_feBoxMan != nullptr) {
    V.box = g_feBoxMan->Create(600, 75, 0, 1, 2, 30);
    g_feBoxMan->ResizeStart(V.box, kSlide, 0, nullptr, 0, 0, 20, -105, 20, 10);
  }
  for (int i = 0; i < 5; ++i) {
    V.labels[i] = osdw::Text(kLabels[i], LabelX(i), LabelHiddenY(i), 0, 1, osdw::kTextPlain, 25);
    osdw::TextMove(V.labels[i], LabelX(i), LabelHiddenY(i), LabelX(i), LabelY(i), kSlide);
  }
}

void OSDGraphics::ReplayPanelHide() {
  OsdReplayViewer& V = s_viewer;
  // Makes a second call harmless, and one where no panel was ever shown.
  if (!V.panelShown) return;
  V.panelShown = 0;
  if (g_feClumpMan != nullptr && V.clump >= 0) g_feClumpMan->MoveStart(V.clump, kSlide, 0, nullptr, 0, 1, 320, 59, 320, -56);
  if (g_feBoxMan != nullptr && V.box >= 0) g_feBoxMan->ResizeStart(V.box, kSlide, 0, nullptr, 0, 1, 20, 10, 20, -105);
  for (int i = 0; i < 5; ++i)
    if (g_feFontEngine != nullptr && V.labels[i] >= 0)
      g_feFontEngine->StringMoveStart(V.labels[i], kSlide, 0, nullptr, 0, 1, LabelX(i), LabelY(i), LabelX(i),
                                      LabelHiddenY(i));
  // The handles are dropped as soon as the slide out starts, so later hide calls skip these
  // elements.
  V.clump = V.box = -1;
  for (int& l : V.labels) l = -1;
}

void OSDGraphics::ReplayPanelHideOn() {
  // Select works only while watching, not during the fades.
  if (s_viewer.state != 3 || s_viewer.panelHidden) return;
  s_viewer.panelHidden = 1;
  ReplayPanelHiddenSet(1);
}

void OSDGraphics::ReplayPanelHideOff() {
  if (s_viewer.state != 3 || !s_viewer.panelHidden) return;
  s_viewer.panelHidden = 0;
  ReplayPanelHiddenSet(0);
}

void OSDGraphics::ReplayPanelHiddenSet(int hidden) {
  OsdReplayViewer& V = s_viewer;
  if (g_feBoxMan != nullptr && V.box >= 0) g_feBoxMan->HideSet(V.box, hidden);
  if (g_feClumpMan != nullptr && V.clump >= 0) g_feClumpMan->HideSet(V.clump, hidden);
  for (int l : V.labels)
    if (g_feFontEngine != nullptr && l >= 0) g_feFontEngine->StringHideSet(l, hidden);
}
