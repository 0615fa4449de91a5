/*
 * Keeps a fixed pool of framed panels, animates them and draws them. Callers hold an index from
 * FeBoxMan::Create, and the manager's methods pass through Get, which drops indexes that are out
 * of range or whose box is free. The start methods set up a mover or the size fader and store the
 * end position in x and y at once. FeBoxMan::Render then steps each live box: sizes and positions
 * advance, a closing box whose animations have ended is released, and the rest are drawn. Paths
 * are built around the box's own corner, so a move needs no rebuild but a change of size does.
 */
#include "osd/fe_box.h"

#include <cmath>

#include "osd/fe_library.h"
#include "osd/fe_render.h"
#include "vevuz/tool/2d/rt2d.h"

namespace {

// MoveTo leaves one of these in the mover's soundCode, so a silent move needs SoundClear after the
// start, not before it.
constexpr int32_t kSoundMove = 14, kSoundClose = 15;

}  // namespace

// The paths and flags are set here because Reset leaves the paths alone and only clears single
// bits of flags, which must hold a value by then.
FeBox::FeBox() : bodyPath(nullptr), edgePath(nullptr), tabPath(nullptr), flags(0) { Reset(); }

FeBox::~FeBox() = default;  // paths go back with the toolkit's path module

// State 0 makes the record free for Create. The paths are not freed here, so a box that owns some
// goes through Release. Three flag bits are cleared; kTabBottom and kAnimUp are written afresh by
// TabSet and AnimStart.
void FeBox::Reset() {
  mover.Reset();
  x = y = w = h = 0.0f;
  fullX = fullY = fullW = fullH = 0.0f;
  sizeFader.Stop();
  radius = 0.0f;
  state = 0;
  edgeKind = 0;
  // Side 6 matches no case in SizeStep, so it takes the default there: full size at once.
  side = 6;
  bodyKind = 1;
  shade = 196.0f;
  depth = 0;
  tabColour = 0;
  tabHeight = 0;
  flags &= ~uint32_t(kHidden | kGrow | kTab);
}

void FeBox::PathsFree() {
  if (bodyPath != nullptr) Rt2dPathFree(bodyPath);
  if (edgePath != nullptr) Rt2dPathFree(edgePath);
  if (tabPath != nullptr) Rt2dPathFree(tabPath);
  // Cleared so that a second call frees nothing twice; PathsBuild and Release both start with this
  // call.
  bodyPath = edgePath = tabPath = nullptr;
}

// Has to run after a change to the size, radius, body kind, edge kind or tab. A path that could
// not be made stays null, and Draw leaves it out.
void FeBox::PathsBuild() {
  PathsFree();
  bodyPath = Rt2dPathMake();
  if (bodyPath != nullptr) {
    if (bodyKind == 1) Rt2dPathRectAdd(bodyPath, 0, 0, w, h);
    else Rt2dPathRoundRectAdd(bodyPath, 0, 0, w, h, radius);
  }
  edgePath = Rt2dPathMake();
  // One strip, 5 thick, serves all edges. Kinds 5 to 7 run along the height and are turned by
  // Draw: a 200 x 80 box of kind 6 gets an 80 x 5 strip.
  if (edgePath != nullptr) Rt2dPathRectAdd(edgePath, 0, 0, edgeKind >= 5 && edgeKind <= 7 ? h : w, 5);
  if (flags & kTab) {
    tabPath = Rt2dPathMake();
    if (tabPath != nullptr) {
      // During a size change the tab keeps its share of the height: a tab of 30 on a box now 50 of
      // 100 high is 15. A full height of 0 would divide by zero, so the tab then keeps its own
      // height.
      const float t = sizeFader.active && fullH != 0 ? float(tabHeight) * h / fullH : float(tabHeight);
      const float r = radius;
      // The outline has its two rounded corners at y = 0 and a straight edge at y = t.
      Rt2dPathStartAt(tabPath, 0, t);
      Rt2dPathLineAppend(tabPath, 0, r);
      Rt2dPathCurveAppend(tabPath, 5, 5, 5, 5, r, 0);
      Rt2dPathLineAppend(tabPath, w - r, 0);
      Rt2dPathCurveAppend(tabPath, w - 5, 5, w - 5, 5, w, r);
      Rt2dPathLineAppend(tabPath, w, t);
      Rt2dPathShut(tabPath);
    }
  }
}

// The box starts live but wholly beyond the origin corner, at (-width, -height), until a move or
// CornerSet places it.
void FeBox::Init(int32_t width, int32_t height, int32_t body, int32_t edge, int32_t shadeKind, int32_t boxDepth) {
  Reset();
  x = float(-width);
  y = float(-height);
  w = float(width);
  h = float(height);
  state = 1;
  bodyKind = body;
  edgeKind = edge;
  // Half the height, at most 20: a height of 31 gives 15, and a height of 100 gives 20.
  radius = height / 2 < 20 ? float(height / 2) : 20.0f;
  shade = shadeKind == 1 ? 0.0f : shadeKind == 2 ? 255.0f : 196.0f;
  depth = boxDepth;
  PathsBuild();
}

// Belongs after Init, whose Reset clears the tab. The height loses its fraction, so 12.9 becomes
// 12.
void FeBox::TabSet(int32_t colour, int32_t alongBottom, float height) {
  tabColour = colour;
  tabHeight = int32_t(height);
  flags |= kTab;
  flags = alongBottom ? (flags | kTabBottom) : (flags & ~uint32_t(kTabBottom));
  PathsBuild();
}

void FeBox::MoveTo(float toX, float toY, int32_t length, int32_t delay, int32_t* donePtr, int32_t doneValue,
                   int32_t freeWhenDone) {
  // Both ends of the move are cut to whole units.
  const float tx = std::trunc(toX), ty = std::trunc(toY);
  mover.MoveStart(length, delay, donePtr, doneValue, std::trunc(x), std::trunc(y), tx, ty);
  // x and y hold the destination from now on. Step asks the mover for the position in between and
  // falls back to these once the move ends.
  x = tx;
  y = ty;
  mover.soundCode = kSoundMove;
  if (freeWhenDone) {
    mover.soundCode = kSoundClose;
    // State 3 lets Step release the box as soon as no move, fade or size change is running.
    state = 3;
  }
}

void FeBox::FadeStart(int32_t from, int32_t to, int32_t mode, int32_t length, int32_t delay, int32_t* donePtr,
                      int32_t doneValue, int32_t freeWhenDone) {
  if (freeWhenDone) state = 3;
  // All four corners take the start value now, without waiting for the fade's first step.
  for (int32_t& a : mover.alpha) a = from;
  // The mode is the third argument of this method but the fifth of the mover's.
  mover.FadeStart(from, to, length, delay, mode, donePtr, doneValue);
}

void FeBox::GrowStart(int32_t fromSide, int32_t length, int32_t delay, int32_t* donePtr, int32_t doneValue,
                      int32_t freeWhenDone, float toX, float toY) {
  state = freeWhenDone ? 3 : 2;
  const int32_t tw = int32_t(w), th = int32_t(h);
  // Zero stands for centred, so a target of exactly 0 cannot be asked for. With toX at 0, toY is
  // ignored and both are centred: a 200 x 100 box goes to (220, 190).
  int32_t tx = toX != 0 ? int32_t(toX) : 0, ty = toX != 0 ? int32_t(toY) : 0;
  // Centred in a 640 x 480 frame, as the boxes have always been.
  if (tx == 0) tx = 320 - tw / 2;
  if (ty == 0) ty = 240 - th / 2;
  float sx = 0, sy = 0;
  // Sides 0 to 3 start just outside the frame, except that side 2 leaves a gap of one box height:
  // a box 100 high starts at y = 580. Another side starts at (0, 0).
  switch (fromSide) {
    case 0: sx = float(-tw), sy = float(ty); break;
    case 1: sx = 640, sy = float(ty); break;
    case 2: sx = float(tx), sy = float(th + 480); break;
    case 3: sx = float(tx), sy = float(-th); break;
    default: break;
  }
  side = fromSide;
  mover.MoveStart(length, delay, donePtr, doneValue, sx, sy, float(tx), float(ty));
  x = float(tx);
  y = float(ty);
}

// The way back from GrowStart. Without freeWhenDone the box stays live outside the frame and keeps
// its index.
void FeBox::SlideOut(int32_t toSide, int32_t length, int32_t delay, int32_t* donePtr, int32_t doneValue,
                     int32_t freeWhenDone) {
  if (freeWhenDone) state = 3;
  const float sx = std::trunc(x), sy = std::trunc(y);
  float tx = 0, ty = 0;
  switch (toSide) {
    case 0: tx = -std::trunc(w), ty = sy; break;
    case 1: tx = 640, ty = sy; break;
    case 2: tx = sx, ty = std::trunc(h) + 480; break;
    case 3: tx = sx, ty = -std::trunc(h); break;
    default: break;
  }
  side = toSide;
  mover.MoveStart(length, delay, donePtr, doneValue, sx, sy, tx, ty);
  x = tx;
  y = ty;
}

void FeBox::AnimStart(int32_t direction, int32_t count, int32_t value) {
  animValue = value;
  animCount = count;
  // The flag does not count as a running animation in Step, so it does not hold back the release
  // of a closing box.
  flags = (flags | kAnimating) & ~uint32_t(kAnimUp);
  if (direction) flags |= kAnimUp;
  PathsBuild();
}

void FeBox::Set(int32_t kind, int32_t length, int32_t delay, int32_t* donePtr, int32_t doneValue, int32_t release,
                float px, float py, float pw, float ph, float targetW, float targetH) {
  bodyKind = kind;
  x = fullX = px, y = fullY = py;
  // fromW and fromH keep the start size, because w and h are overwritten on the way to the target.
  w = fromW = pw, h = fromH = ph;
  fullW = targetW, fullH = targetH;
  // Larger either way opens, otherwise it closes: the same size change, told apart for
  // the sounds and tab of an opening box.
  flags = (flags | kResize) & ~uint32_t(kGrow);
  // One larger side is enough: 100 x 50 to 80 x 60 counts as opening.
  if (targetW > pw || targetH > ph) flags |= kGrow;
  if (release) state = 3;
  sizeFader.Start(float(length), float(delay), donePtr, doneValue);
  PathsBuild();
}

void FeBox::SizeStep() {
  if (flags & kResize) {
    const float t = sizeFader.Step();
    // Straight interpolation: from 100 to 300 with t at 0.25 the width is 150.
    w = fromW + (fullW - fromW) * t;
    h = fromH + (fullH - fromH) * t;
    if (!sizeFader.active) flags &= ~uint32_t(kResize);
    PathsBuild();
    return;
  }
  float t = sizeFader.Step();
  // Closing runs the same curve backwards, so t at 0.25 leaves three quarters of the size.
  if (!(flags & kGrow)) t = 1.0f - t;
  float nw = fullW * t, nh = fullH * t, nx = fullX, ny = fullY;
  // The side decides which edge stays put. Side 0 holds the far edge: with fullX 100, fullW 200
  // and t at 0.25, the width is 50 and x is 250. Side 3 does the same for the height, and side 5
  // grows about the centre.
  switch (side) {
    case 0: nx = fullX + fullW - nw; break;
    case 1: nh = fullH; break;
    case 2: nw = fullW; break;
    case 3: nw = fullW, ny = fullY + fullH - nh; break;
    case 5: nx = fullX + (fullW - nw) / 2, ny = fullY + (fullH - nh) / 2; break;
    default: nw = fullW, nh = fullH; break;
  }
  if (nw == 0 || nh == 0) {
    nx = ny = nw = nh = 0;
  } else {
    // Two corners of radius 20 need 40 units, so a smaller box gets t as its radius, which makes
    // the corners nearly square.
    radius = nw < 40 || nh < 40 ? t : 20.0f;
  }
  x = nx, y = ny, w = nw, h = nh;
  PathsBuild();
}

// Animations advance before the hidden test, so a hidden box still finishes its move and can be
// released.
int FeBox::Step(Texture* texture) {
  if (state == 0) return 0;
  if (sizeFader.active) SizeStep();
  if (mover.flags & FeMover::kFading) mover.FadeUpdate();
  float px = x, py = y;
  if (mover.flags & FeMover::kMoving) {
    mover.Update();
    mover.PosGet(&px, &py);
  }
  const bool animating = (mover.flags & (FeMover::kMoving | FeMover::kFading)) || sizeFader.active;
  if (state == 2 && !animating) state = 1;
  // Tested before drawing: a closing box is gone in the frame in which its last animation ends.
  // One told to close with nothing running goes at the next step.
  if (state == 3 && !animating) {
    Release();
    return 0;
  }
  if (flags & kHidden) return 0;
  if ((mover.alpha[0] | mover.alpha[1] | mover.alpha[2] | mover.alpha[3]) == 0) return 0;
  Draw(px, py, texture);
  return 1;
}

void FeBox::Draw(float px, float py, Texture* texture) {
  FePalette* palette = g_fePalette;
  if (palette == nullptr || palette->Brush() == nullptr) return;
  Rt2dBrushObj* brush = palette->Brush();
  const int32_t* a = mover.alpha;
  Rt2dTransformPush();
  Rt2dTransformTranslate(px, py);
  Rt2dDrawDepthSet(float(depth));
  palette->BrushUVSet(FePalette::kPresets);
  // The body's own shade scales the fade: shade 196 at alpha 128 gives 98.
  palette->BrushColorSet(13, int(shade * float(a[0]) / 255.0f), int(shade * float(a[1]) / 255.0f),
                         int(shade * float(a[2]) / 255.0f), int(shade * float(a[3]) / 255.0f));
  if (bodyPath != nullptr) Rt2dPathFillDraw(bodyPath, brush);
  // The edge uses the depth less 0.1 and the tab the depth less 0.05, which puts the tab between
  // body and edge.
  Rt2dDrawDepthSet(float(depth) - 0.1f);
  palette->BrushUVSet(0);
  palette->BrushColorSet(0, a[0], a[1], a[2], a[3]);
  palette->BrushTextureSet(texture);
  auto strip = [&] {
    if (edgePath != nullptr) Rt2dPathFillDraw(edgePath, brush);
  };
  switch (edgeKind) {
    case 1:
      Rt2dBrushWidthSet(brush, 2.5f);
      if (bodyPath != nullptr) Rt2dPathStrokeDraw(bodyPath, brush);
      break;
    case 2:
      Rt2dBrushWidthSet(brush, 2.5f);
      Rt2dTransformTranslate(0, -5);
      strip();
      // Translations add up: -5 and then h + 5 leave the second strip at h, just beyond the
      // opposite edge.
      Rt2dTransformTranslate(0, h + 5);
      strip();
      break;
    case 3:
      Rt2dTransformTranslate(0, h);
      strip();
      break;
    case 4:
      Rt2dTransformTranslate(0, -5);
      strip();
      break;
    case 5:
      Rt2dTransformRotate(90);
      strip();
      // This shift works in the turned frame, where y runs against the box's x, so a negative
      // value carries the strip to the far side, from w to w + 5.
      Rt2dTransformTranslate(0, -(w + 5));
      strip();
      break;
    case 6:
      Rt2dTransformTranslate(w + 5, 0);
      Rt2dTransformRotate(90);
      strip();
      break;
    case 7:
      Rt2dTransformRotate(90);
      strip();
      break;
    default:
      break;
  }
  if ((flags & kTab) && tabPath != nullptr) {
    // The tab is drawn in the box's own frame (only an outlined box carries one).
    Rt2dTransformPop();
    Rt2dTransformPush();
    Rt2dTransformTranslate(px, py);
    if (!(flags & kTabBottom)) {
      // Half a turn about the box's centre puts the tab at the opposite end: on a box 100 high, a
      // tab of 20 covers y from 80 to 100.
      Rt2dTransformTranslate(w, h);
      Rt2dTransformRotate(180);
    }
    Rt2dDrawDepthSet(float(depth) - 0.05f);
    palette->BrushUVSet(FePalette::kPresets);
    palette->BrushColorSet(tabColour, a[0], a[1], a[2], a[3]);
    Rt2dPathFillDraw(tabPath, brush);
  }
  // The brush is shared through the palette, so the texture must not stay on it for the next
  // drawing.
  palette->BrushTextureSet(nullptr);
  Rt2dTransformPop();
}

void FeBox::Release() {
  // Must come before Reset, which makes the record free for Create.
  PathsFree();
  Reset();
}

FeBoxMan::FeBoxMan()
    : boxRod(FeRender::TextureObtain("rods\\BoxRod")), redBox(FeRender::TextureObtain("rods\\RedBox")) {}

int FeBoxMan::Create(int32_t w, int32_t h, int32_t bodyKind, int32_t edgeKind, int32_t shadeKind, int32_t depth) {
  for (int i = 0; i < kBoxes; ++i) {
    if (boxes[i].state != 0) continue;
    boxes[i].Init(w, h, bodyKind, edgeKind, shadeKind, depth);
    return i;
  }
  // With all 30 boxes in use the index is -1, which Get turns into null, so later calls with it do
  // nothing.
  return -1;
}

void FeBoxMan::CornerSet(int box, float x, float y) {
  if (FeBox* b = Get(box)) b->x = x, b->y = y;
}

void FeBoxMan::HideSet(int box, int hidden) {
  if (FeBox* b = Get(box)) b->flags = hidden ? (b->flags | FeBox::kHidden) : (b->flags & ~uint32_t(FeBox::kHidden));
}

// A non-zero value hides the box, although the parameter is called on.
void FeBoxMan::StyleBitSet(int box, int on) { HideSet(box, on); }

void FeBoxMan::SoundClear(int box) {
  if (FeBox* b = Get(box)) b->mover.soundCode = 0;
}

void FeBoxMan::GrowStart(int box, int32_t side, int32_t length, int32_t delay, int32_t* donePtr, int32_t doneValue,
                         int32_t freeWhenDone, float x, float y) {
  if (FeBox* b = Get(box)) b->GrowStart(side, length, delay, donePtr, doneValue, freeWhenDone, x, y);
}

// Slides the box out of the frame. For a move to a given place use MoveToStart.
void FeBoxMan::MoveStart(int box, int32_t side, int32_t length, int32_t delay, int32_t* donePtr, int32_t doneValue,
                         int32_t freeWhenDone) {
  if (FeBox* b = Get(box)) b->SlideOut(side, length, delay, donePtr, doneValue, freeWhenDone);
}

// The size stays the same: the box jumps to the first point and then moves to the second. BoxSet
// is the call that changes the size.
void FeBoxMan::ResizeStart(int box, int32_t length, int32_t delay, int32_t* donePtr, int32_t doneValue,
                           int32_t freeWhenDone, float fromX, float fromY, float toX, float toY) {
  if (FeBox* b = Get(box)) {
    b->x = fromX, b->y = fromY;
    b->MoveTo(toX, toY, length, delay, donePtr, doneValue, freeWhenDone);
  }
}

void FeBoxMan::FadeStart(int box, int32_t from, int32_t to, int32_t mode, int32_t length, int32_t delay,
                         int32_t* donePtr, int32_t doneValue, int32_t freeWhenDone) {
  if (FeBox* b = Get(box)) b->FadeStart(from, to, mode, length, delay, donePtr, doneValue, freeWhenDone);
}

void FeBoxMan::BoxAnimStart(int box, int32_t direction, int32_t count, int32_t value) {
  if (FeBox* b = Get(box)) b->AnimStart(direction, count, value);
}

void FeBoxMan::MoveToStart(int box, int32_t length, int32_t delay, int32_t* donePtr, int32_t doneValue,
                           int32_t release, float x, float y) {
  if (FeBox* b = Get(box)) b->MoveTo(x, y, length, delay, donePtr, doneValue, release);
}

void FeBoxMan::BoxSet(int box, int32_t kind, int32_t length, int32_t delay, int32_t* donePtr, int32_t doneValue,
                      int32_t release, float x, float y, float w, float h, float targetW, float targetH) {
  if (FeBox* b = Get(box)) b->Set(kind, length, delay, donePtr, doneValue, release, x, y, w, h, targetW, targetH);
}

void FeBoxMan::Release(int box) {
  if (FeBox* b = Get(box)) b->Release();
}

// Meant for one call per frame, since stepping a box also advances its animations.
void FeBoxMan::Render() {
  for (FeBox& b : boxes)
    if (b.state != 0) b.Step(boxRod);
}

// Hidden and closing boxes count as well, as they still hold their slots.
int FeBoxMan::LiveCount() const {
  int n = 0;
  for (const FeBox& b : boxes) n += b.state != 0;
  return n;
}
