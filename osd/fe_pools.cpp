/*
 * Keeps fixed pools of four overlay widgets: value sliders, plain bars, rods with opening panels,
 * and player pictures read from disc. Create or Add claims the first free slot and returns its
 * number, or -1 when the pool is full; later calls pass that number back. Most setters only store
 * state: each manager's Draw, meant to run once per frame, advances the animations, writes done
 * values, frees slots whose ended animation asked for it, and then draws. Stepping continues when
 * drawing is not possible. Sliders, bars and rods share the palette's one brush, so they unbind
 * their texture once they are done with it.
 */
#include "osd/fe_pools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/cd_semaphore.h"
#include "core/event_man.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_render.h"
#include "platform/disc.h"
#include "src/Audio/717snd/snd.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/tool/2d/rt2d.h"

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr int kSoundPanelOpen = 17, kSoundPanelClose = 18, kSoundMug = 16;

FeFontEngine* Fe() { return g_feFontEngine; }
FePalette* Palette() { return g_fePalette; }

void Sound(int code) {
  int32_t payload[9] = {code};
  EventMan::Post(EVENT_INTERFACE_SOUND, payload, 0);
}

// Fills (x, y, w, h) of the current 2D frame with the palette brush.
void RectFill(float x, float y, float w, float h) {
  // The path and the brush both belong to the palette, so without one nothing is drawn.
  if (Palette() != nullptr) FeRender::RectFill(Palette()->RectPath(), x, y, w, h, Palette()->Brush());
}

}  // namespace

// ---- sliders -------------------------------------------------------------------------

FeSliderMan::FeSliderMan() : meter(FeRender::TextureObtain("Slider\\Meterbar")) {
  // The message is tied to a running engine, so a manager built without one stays quiet about the
  // texture.
  if (meter == nullptr && FeRender::EngineRunning()) std::printf("Unble to load meter texture for slider.\n");
  for (FeSlider& s : sliders) {
    s.mover.Reset();
    s.flags = 0;
    // -1 stands for no text yet; ValueSet adds the string when it finds a negative handle.
    s.valueString = -1;
  }
}

int FeSliderMan::Create(const float position[2], int minimum, int maximum, int value, int style, int width, float depth) {
  for (int i = 0; i < kSliders; ++i) {
    FeSlider& s = sliders[i];
    if (s.flags & FeSlider::kInUse) continue;
    s.mover.Reset();
    s.flags = FeSlider::kInUse;
    s.mover.x = position[0];
    s.mover.y = position[1];
    s.minimum = minimum;
    s.maximum = maximum;
    s.width = width;
    s.depth = depth;
    s.style = style;
    s.meterHeight = 0;
    s.valueString = -1;
    // Comes last because ValueSet reads the style, position, width and depth to build the number,
    // and needs the handle at -1 to add a new string.
    ValueSet(i, value);
    return i;
  }
  return -1;
}

int FeSliderMan::CreateMeter(const float position[2], int minimum, int maximum, int value, int width, float meterHeight,
                             float depth) {
  const int s = Create(position, minimum, maximum, value, 2, width, depth);
  // Set after Create, which zeroes the height; style 2 is what makes Draw take the textured meter
  // branch.
  if (s >= 0) sliders[s].meterHeight = meterHeight;
  return s;
}

void FeSliderMan::ValueSet(int slot, int value) {
  FeSlider* s = Get(slot);
  if (s == nullptr) return;
  s->value = value;
  char text[16];
  // Style 0 prints the value and style 1 its distance from 100, so 30 reads as 70. Other styles
  // get a single blank, which keeps a string in place without showing a number.
  if (s->style == 0) std::snprintf(text, sizeof text, "%d", value);
  else if (s->style == 1) std::snprintf(text, sizeof text, "%d", 100 - value);
  else std::snprintf(text, sizeof text, " ");
  // The value is already stored at this point, so the fill is right even when there is no font
  // engine to show the number.
  if (Fe() == nullptr) return;
  // The string is added once and afterwards only its text changes; Draw moves it along with the
  // bar.
  if (s->valueString < 0) {
    const float at[2] = {s->mover.x + float(s->width) / 2, s->mover.y - 3};
    // The number in near-white: the plain grey sinks into the dark meter and the panel round
    // it.
    s->valueString = Fe()->StringAdd(text, at, 1, 0, kFeRodTextPlain, s->depth - 4);
    Fe()->StringShadowSet(s->valueString, 1);
  } else {
    Fe()->StringTextSet(s->valueString, text);
  }
}

void FeSliderMan::MoveStart(int slot, int length, int delay, int32_t* donePtr, int32_t doneValue, int freeWhenDone,
                            float fromX, float fromY, float toX, float toY) {
  FeSlider* s = Get(slot);
  if (s == nullptr) return;
  s->mover.MoveStart(length, delay, donePtr, doneValue, fromX, fromY, toX, toY);
  // Each new move decides afresh whether the slider is freed at the end, so a request left from an
  // earlier move does not linger.
  s->flags = freeWhenDone ? s->flags | FeSlider::kFreeOnMove : s->flags & ~uint32_t(FeSlider::kFreeOnMove);
}

void FeSliderMan::FadeStart(int slot, int from, int to, int length, int delay, int32_t* donePtr, int32_t doneValue,
                            int freeWhenDone) {
  FeSlider* s = Get(slot);
  if (s == nullptr) return;
  s->mover.FadeStart(from, to, length, delay, 0, donePtr, doneValue);
  s->flags = freeWhenDone ? s->flags | FeSlider::kFreeOnFade : s->flags & ~uint32_t(FeSlider::kFreeOnFade);
}

void FeSliderMan::AlphaSet(int slot, int a0, int a1, int a2, int a3) {
  FeSlider* s = Get(slot);
  if (s == nullptr) return;
  s->mover.alpha[0] = a0, s->mover.alpha[1] = a1, s->mover.alpha[2] = a2, s->mover.alpha[3] = a3;
  if (Fe() != nullptr) Fe()->StringAlphaSet(s->valueString, a0, a1, a2, a3);
}

void FeSliderMan::HighlightSet(int slot, int flag) {
  if (FeSlider* s = Get(slot)) s->flags = flag ? s->flags | FeSlider::kHighlighted : s->flags & ~uint32_t(FeSlider::kHighlighted);
}

void FeSliderMan::HideSet(int slot, int flag) {
  if (FeSlider* s = Get(slot)) s->flags = flag ? s->flags | FeSlider::kHidden : s->flags & ~uint32_t(FeSlider::kHidden);
}

void FeSliderMan::Free(int slot) {
  FeSlider* s = Get(slot);
  if (s == nullptr) return;
  // The string belongs to the slider and has to be returned before the handle is dropped.
  if (Fe() != nullptr && s->valueString >= 0) Fe()->StringFree(s->valueString);
  s->valueString = -1;
  s->mover.Reset();
  s->flags = 0;
}

float FeSliderMan::Fill(int slot) const {
  if (slot < 0 || slot >= kSliders || !(sliders[slot].flags & FeSlider::kInUse)) return 0;
  const FeSlider& s = sliders[slot];
  // The filled width in pixels: a value of 25 in 0 to 100 on a 200 pixel slider gives 50. Equal
  // ends would divide by zero in FeLerp, so they count as empty. The value is not clamped, so 120
  // on the same slider gives 240.
  return s.maximum != s.minimum ? FeLerp(float(s.minimum), float(s.maximum), 0, float(s.width), float(s.value)) : 0;
}

void FeSliderMan::Draw() {
  // Decides only about drawing; moves and fades advance either way, so callers waiting on a done
  // value are not held up.
  const bool drawing = FeRender::Drawing() && Palette() != nullptr;
  for (int i = 0; i < kSliders; ++i) {
    FeSlider& s = sliders[i];
    if (!(s.flags & FeSlider::kInUse)) continue;
    // Update is evaluated before the free flag, so the move advances whether or not the slider is
    // to be freed. Once freed, the slot is skipped for the rest of this frame.
    if ((s.mover.flags & FeMover::kMoving) && s.mover.Update() == 1 && (s.flags & FeSlider::kFreeOnMove)) {
      Free(i);
      continue;
    }
    if ((s.mover.flags & FeMover::kFading) && s.mover.FadeUpdate() == 1 && (s.flags & FeSlider::kFreeOnFade)) {
      Free(i);
      continue;
    }
    // Tested after the animations, so a hidden slider goes on moving and fading. When it is shown
    // again, the end of the loop restores the string's alphas.
    if (s.flags & FeSlider::kHidden) {
      // The value goes with its bar.
      if (Fe() != nullptr && s.valueString >= 0) Fe()->StringAlphaSet(s.valueString, 0, 0, 0, 0);
      continue;
    }
    const float fill = Fill(i);
    const int32_t* a = s.mover.alpha;
    if (drawing) {
      Rt2dBrushObj* brush = Palette()->Brush();
      Rt2dTransformPush();
      Rt2dTransformTranslate(s.mover.x, s.mover.y);
      Rt2dDrawDepthSet(s.depth);
      Palette()->BrushTextureSet(nullptr);
      if (s.style == 0) {
        Palette()->BrushColorSet(12, a[0], a[1], a[2], a[3]);
        RectFill(0, 0, fill, 12);
        // The outline spans the full width, not just the fill: it runs from 2 pixels before the
        // slider to 2 past it.
        if (s.flags & FeSlider::kHighlighted) {
          Palette()->BrushColorSet(4, a[0], a[1], a[2], a[3]);
          Rt2dBrushWidthSet(brush, 1);
          Rt2dPathObj* path = Palette()->RectPath();
          Rt2dPathClear(path);
          Rt2dPathRectAdd(path, -2, -2, float(s.width) + 4, 16);
          Rt2dPathStrokeDraw(path, brush);
        }
      } else if (s.style == 1) {
        // This style uses the first corner's alpha throughout, since its quad and triangle take
        // one level.
        const uint8_t alpha = uint8_t(a[0]);
        const FeRender::QuadCorner q[4] = {{128, 32, 32, alpha, 0, 0}, {128, 32, 32, alpha, 0, 0},
                                           {32, 32, 128, alpha, 0, 0}, {32, 32, 128, alpha, 0, 0}};
        Rt2dDrawDepthSet(1);
        // These corners carry the mover's position themselves, unlike the RectFill calls of the
        // other styles, which count from the translated origin.
        FeRender::Quad3D(s.mover.x, s.mover.y, s.mover.x + float(s.width) + 4, s.mover.y + 8, s.depth, s.depth, q, nullptr);
        uint8_t c[4];
        Palette()->ColorGet((s.flags & FeSlider::kHighlighted) ? 4 : 0, c);
        const FeRender::QuadCorner p[3] = {{c[0], c[1], c[2], alpha, 0, 0}, {c[0], c[1], c[2], alpha, 0, 0},
                                           {c[0], c[1], c[2], alpha, 0, 0}};
        // The pointer: a triangle whose tip touches the bar at the fill's end.
        const float tip[3][2] = {{s.mover.x + fill, s.mover.y + 8},
                                 {s.mover.x + fill + 8, s.mover.y + 16},
                                 {s.mover.x + fill - 8, s.mover.y + 16}};
        FeRender::Triangle3D(tip, s.depth, s.depth, p, nullptr);
      } else {
        Palette()->BrushColorSet(0, a[0], a[1], a[2], a[3]);
        Rt2dBrushWidthSet(brush, 1);
        Rt2dPathObj* path = Palette()->RectPath();
        Rt2dPathClear(path);
        Rt2dPathRectAdd(path, -1, -1, float(s.width) + 2, s.meterHeight + 2);
        Rt2dPathStrokeDraw(path, brush);
        // A backing one pixel larger than the meter on each side goes down before the textured
        // fill.
        Palette()->BrushColorSet(10, a[0], a[1], a[2], a[3]);
        RectFill(-1, -1, float(s.width) + 2, s.meterHeight + 2);
        Palette()->BrushColorSet(0, a[0], a[1], a[2], a[3]);
        Palette()->BrushTextureSet(meter);
        // The right edge of the texture follows the value along with the fill, so the picture is
        // uncovered instead of squeezed: at a quarter of the range, u ends at 0.25 on a quarter of
        // the width.
        const Rt2dUV uv[4] = {{0, 1}, {FeLerp(float(s.minimum), float(s.maximum), 0, 1, float(s.value)), 1},
                              {FeLerp(float(s.minimum), float(s.maximum), 0, 1, float(s.value)), 0}, {0, 0}};
        Rt2dBrushUVsSet(brush, &uv[0], &uv[1], &uv[2], &uv[3]);
        RectFill(0, 0, fill, s.meterHeight);
        Palette()->BrushTextureSet(nullptr);
      }
      Rt2dTransformPop();
    }
    if (Fe() != nullptr && s.valueString >= 0) {
      // Recomputed each frame so the number follows a moving slider; this also runs when nothing
      // is being drawn.
      const float at[2] = {s.mover.x + float(s.width) / 2, s.mover.y - 3};
      Fe()->StringPosSet(s.valueString, at);
      Fe()->StringAlphaSet(s.valueString, a[0], a[1], a[2], a[3]);
    }
  }
}

// ---- bars ----------------------------------------------------------------------------

FeBarMan::FeBarMan() : texture(FeRender::TextureObtain("scrollbar\\bartexture")) {
  for (FeBar& b : bars) b = FeBar{};
}

int FeBarMan::Create(int colour, int depth, float x, float y, float w, float h, float alpha) {
  for (int i = 0; i < kBars; ++i) {
    if (bars[i].inUse) continue;
    bars[i] = FeBar{};
    FeBar& b = bars[i];
    b.inUse = 1;
    b.colour = colour;
    b.depth = depth;
    b.x = x, b.y = y, b.w = w, b.h = h;
    b.alpha = alpha;
    return i;
  }
  return -1;
}

void FeBarMan::FadeStart(int bar, int from, int to, int length, int delay, int32_t* donePtr, int32_t doneValue,
                         int freeWhenDone) {
  FeBar* b = Get(bar);
  if (b == nullptr) return;
  b->fader.Start(float(length), float(delay), donePtr, doneValue);
  // The bar takes its start level at once, even if the fade has a delay; this differs from
  // FeMover::FadeStart, which leaves the alphas alone.
  b->alpha = float(from);
  b->fadeStart = float(from);
  b->fadeEnd = float(to);
  b->freeWhenDone = freeWhenDone;
}

void FeBarMan::UntexturedSet(int bar, int flag) {
  if (FeBar* b = Get(bar)) b->untextured = flag;
}
void FeBarMan::HideSet(int bar, int flag) {
  if (FeBar* b = Get(bar)) b->hidden = flag;
}
void FeBarMan::Free(int bar) {
  // Clearing the whole slot also drops a running fade, whose done value is then not written.
  if (FeBar* b = Get(bar)) *b = FeBar{};
}

void FeBarMan::Draw() {
  const bool drawing = FeRender::Drawing() && Palette() != nullptr;
  for (FeBar& b : bars) {
    if (!b.inUse) continue;
    if (b.fader.active) {
      const float t = b.fader.Step();
      // Zero means the delay is still running. After that the change is linear: 0 to 200 over 4
      // frames gives 50, 100, 150 and 200.
      if (t > 0) b.alpha = b.fadeStart + t * (b.fadeEnd - b.fadeStart);
      // Step returns exactly 1 at the end and has already written the done value, so clearing the
      // bar here loses nothing.
      if (t == 1.0f && b.freeWhenDone) {
        b = FeBar{};
        continue;
      }
    }
    // Comes after the fade step, so a hidden bar still fades. An alpha below 1 truncates to 0 and
    // is not worth drawing.
    if (b.hidden || int(b.alpha) == 0) continue;
    // Recorded before the drawing test, so the level a visible bar would be drawn with is known
    // without a renderer.
    b.drawnAlpha = std::trunc(b.alpha);
    if (!drawing) continue;
    Rt2dTransformPush();
    Rt2dDrawDepthSet(float(b.depth));
    Rt2dTransformTranslate(b.x, b.y);
    Palette()->BrushTextureSet(b.untextured ? nullptr : texture);
    Palette()->BrushUVSet(0);
    const int a = int(b.alpha);
    Palette()->BrushColorSet(b.colour, a, a, a, a);
    RectFill(0, 0, b.w, b.h);
    Palette()->BrushTextureSet(nullptr);
    Rt2dTransformPop();
  }
}

// ---- rods ----------------------------------------------------------------------------

FeRodMan::FeRodMan() : cap(FeRender::TextureObtain("rods\\RodCap")), led(FeRender::TextureObtain("rods\\LEDBar1")) {
  for (int i = 0; i < kRods; ++i) {
    rods[i].flags = 0;
    rods[i].label = -1;
  }
}

int FeRodMan::Create(const char* label, float x, float y, int style, float depth) {
  for (int i = 0; i < kRods; ++i) {
    FeRod& r = rods[i];
    if (r.flags & FeRod::kInUse) continue;
    r.mover.Reset();
    r.flags = FeRod::kInUse;
    for (FeRodPanel& p : r.panels) p = FeRodPanel{};
    r.mover.x = x, r.mover.y = y;
    r.anchorX = 0, r.anchorY = 16;
    r.style = style;
    r.depth = depth;
    r.label = -1;
    if (label != nullptr && label[0] != '\0' && Fe() != nullptr) {
      const float at[2] = {x, y};
      // Four less than the rod's depth, which puts the label in front of the slab.
      r.label = Fe()->StringAdd(label, at, 1, 2, 0, depth - 4);
      Fe()->StringShadowSet(r.label, 1);
    }
    // Draw uses this length for styles 0, 1 and 3; other styles draw a strip of fixed size.
    r.length = style == 3 ? 530.0f : 320.0f;
    r.scaleX = r.scaleY = 1.0f;
    r.scaleDelay = r.scaleCounter = r.scaleLength = 0;
    r.scaleDonePtr = nullptr;
    return i;
  }
  return -1;
}

void FeRodMan::MoveStart(int rod, int length, int delay, int32_t* donePtr, int32_t doneValue, int freeWhenDone,
                         float fromX, float fromY, float toX, float toY) {
  FeRod* r = Get(rod);
  if (r == nullptr) return;
  // FeMover::MoveStart zeroes the sound code. Saving it here means SoundSet works both before and
  // after a move is started.
  const int sound = r->mover.soundCode;
  r->mover.MoveStart(length, delay, donePtr, doneValue, fromX, fromY, toX, toY);
  r->mover.soundCode = sound;
  r->flags = freeWhenDone ? r->flags | FeRod::kFreeOnMove : r->flags & ~uint32_t(FeRod::kFreeOnMove);
}

void FeRodMan::FadeStart(int rod, int from, int to, int length, int delay, int32_t* donePtr, int32_t doneValue,
                         int freeWhenDone) {
  FeRod* r = Get(rod);
  if (r == nullptr) return;
  r->mover.FadeStart(from, to, length, delay, 0, donePtr, doneValue);
  r->flags = freeWhenDone ? r->flags | FeRod::kFreeOnFade : r->flags & ~uint32_t(FeRod::kFreeOnFade);
}

void FeRodMan::SoundSet(int rod, int soundCode) {
  if (FeRod* r = Get(rod)) r->mover.soundCode = soundCode;
}

void FeRodMan::PanelSet(int rod, int panel, int open, int length, int delay, int32_t* donePtr, int32_t doneValue,
                        float x, float width, float height, int hanging, int behind) {
  FeRod* r = Get(rod);
  if (r == nullptr || panel < 0 || panel >= FeRod::kBars) return;
  FeRodPanel& p = r->panels[panel];
  // The flags are built anew apart from the tab. Dropping kAnnounced lets the panel sound again,
  // and dropping the opposite direction keeps opening and closing from being set together.
  p.flags = (open ? FeRodPanel::kOpening : FeRodPanel::kClosing) | FeRodPanel::kVisible |
            (hanging ? uint32_t(FeRodPanel::kHanging) : 0u) | (behind ? uint32_t(FeRodPanel::kBehind) : 0u) | (p.flags & FeRodPanel::kTab);
  p.x = x;
  p.y = hanging ? 18.0f : 16.0f;
  p.width = width;
  // For an opening panel this is the height to reach, for a closing one the height it shrinks
  // from.
  p.target = height;
  p.height = open ? 0.0f : height;
  p.length = length, p.delay = delay, p.counter = 0;
  p.donePtr = donePtr, p.doneValue = doneValue;
}

void FeRodMan::PanelsOpaqueSet(int rod) {
  if (FeRod* r = Get(rod)) r->flags |= FeRod::kOpaquePanels;
}

void FeRodMan::PanelTabSet(int rod, int panel, int colour, int kind, float tabHeight) {
  FeRod* r = Get(rod);
  if (r == nullptr || panel < 0 || panel >= FeRod::kBars) return;
  FeRodPanel& p = r->panels[panel];
  p.flags |= FeRodPanel::kTab;
  p.tabColour = colour;
  p.tabKind = kind;
  // A tab is at least 20 pixels high, whatever the caller asks for.
  p.tabHeight = std::max(20.0f, tabHeight);
}

void FeRodMan::PanelClose(int rod, int panel, int length, int delay, int32_t* donePtr, int32_t doneValue) {
  FeRod* r = Get(rod);
  if (r == nullptr || panel < 0 || panel >= FeRod::kBars) return;
  FeRodPanel& p = r->panels[panel];
  p.flags = (p.flags & ~uint32_t(FeRodPanel::kOpening | FeRodPanel::kAnnounced)) | FeRodPanel::kClosing;
  // Closing starts from the height on screen: a panel caught at 80 on its way to 200 shrinks from
  // 80 without a jump.
  p.target = p.height;
  p.length = length, p.delay = delay, p.counter = 0;
  p.donePtr = donePtr, p.doneValue = doneValue;
}

void FeRodMan::BarSet(int rod, int bar, int kind, int length, int delay, int32_t* donePtr, int32_t doneValue,
                      float height, float x, float width, int hanging, int behind) {
  // Kind 1 opens the panel; other values close it.
  PanelSet(rod, bar, kind == 1 ? 1 : 0, length, delay, donePtr, doneValue, x, width, height, hanging, behind);
}

void FeRodMan::BarValueSet(int rod, int bar, int value, int maximum, float scale) {
  // The parameter names differ from their use: value is the tab's palette colour, maximum its
  // kind, where 0 puts the band by the rod, and scale its height in pixels.
  PanelTabSet(rod, bar, value, maximum, scale);
}

void FeRodMan::BarFadeStart(int rod, int bar, int from, int to, int length, int delay) {
  FeRod* r = Get(rod);
  // A width of zero or less means there is no panel set up to bring back.
  if (r == nullptr || bar < 0 || bar >= FeRod::kBars || r->panels[bar].width <= 0) return;
  FeRodPanel& p = r->panels[bar];
  // Only the direction counts: a lower end level closes the panel, an equal or higher one opens
  // it, and the levels themselves are not used.
  if (to < from) {
    if (p.flags & FeRodPanel::kVisible) PanelClose(rod, bar, length, delay, nullptr, 0);
    return;
  }
  // A closed bar has dropped its lit band; it comes back lit as it was.
  const bool lit = (p.flags & FeRodPanel::kTab) || p.tabHeight > 0;
  // The panel's own stored place and size are passed back in, with the target as its height; that
  // value survives a close, because PanelStep leaves it alone.
  PanelSet(rod, bar, 1, length, delay, nullptr, 0, p.x, p.width, p.target, (p.flags & FeRodPanel::kHanging) ? 1 : 0,
           (p.flags & FeRodPanel::kBehind) ? 1 : 0);
  if (lit) p.flags |= FeRodPanel::kTab;
}

void FeRodMan::Free(int rod) {
  FeRod* r = Get(rod);
  if (r == nullptr) return;
  if (Fe() != nullptr && r->label >= 0) Fe()->StringFree(r->label);
  r->label = -1;
  // Only stops the mover. Create resets it in full when the slot is taken again.
  r->mover.flags &= ~uint32_t(FeMover::kMoving | FeMover::kStraight | FeMover::kSpline | FeMover::kFading);
  r->flags = 0;
  // Panels cut short here do not write their done values.
  for (FeRodPanel& p : r->panels) p.flags = 0;
  r->anchorX = 0, r->anchorY = 16;
}

void FeRodMan::PanelStep(FeRodPanel& p) {
  if (!(p.flags & (FeRodPanel::kOpening | FeRodPanel::kClosing))) return;
  if (p.delay > 0) {
    --p.delay;
    return;
  }
  const bool opening = p.flags & FeRodPanel::kOpening;
  // The sound waits for the delay to end and is posted once per opening or closing.
  if (!(p.flags & FeRodPanel::kAnnounced)) {
    Sound(opening ? kSoundPanelOpen : kSoundPanelClose);
    p.flags |= FeRodPanel::kAnnounced;
  }
  ++p.counter;
  if (p.counter >= p.length) {
    p.height = p.target;
    // A closed panel becomes invisible and loses its tab flag, but tabHeight stays, which is how
    // BarFadeStart knows to light it again.
    if (!opening) p.flags &= ~uint32_t(FeRodPanel::kOpening | FeRodPanel::kClosing | FeRodPanel::kVisible | FeRodPanel::kTab);
    p.flags &= ~uint32_t(FeRodPanel::kOpening | FeRodPanel::kClosing | FeRodPanel::kAnnounced);
    if (p.donePtr != nullptr) *p.donePtr = p.doneValue;
    return;
  }
  // With a target of 100 and length 4, counter 2 gives 70.7 when opening and 29.3 when closing.
  const float s = std::sin(kHalfPi * float(p.counter) / float(p.length));
  p.height = opening ? p.target * s : p.target * (1.0f - s);
}

void FeRodMan::PanelDraw(const FeRod& r, const FeRodPanel& p) {
  if (!(p.flags & FeRodPanel::kVisible) || p.height <= 0 || p.height >= 448 || Palette() == nullptr) return;
  Rt2dBrushObj* brush = Palette()->Brush();
  // The box is 18 pixels taller than the panel's height, and that part overlaps the slab, which
  // covers 0 to 34. At height 100 a hanging panel spans -100 to 18 and the other kind 16 to 134,
  // so 100 pixels show in both cases.
  const float y = (p.flags & FeRodPanel::kHanging) ? p.y - p.height - 18 : p.y;
  // Smaller depths are nearer (the label sits at depth - 4 in front of the slab). A panel
  // drawn behind the rod must lie farther than its slab, or it covers the slab's lower half
  // and the label over it; it keeps its outline two nearer than its fill, as the others do.
  const float depth = (p.flags & FeRodPanel::kBehind) ? r.depth + 3 : r.depth + 1;
  Rt2dPathObj* path = Palette()->RectPath();
  Rt2dPathClear(path);
  // The corner radius is held to the panel's height, so one that has only just begun to open is
  // not rounded beyond its size.
  Rt2dPathRoundRectAdd(path, p.x, y, p.width, p.height + 18, std::min(p.height, 20.0f));
  Rt2dDrawDepthSet(depth);
  Palette()->BrushTextureSet(nullptr);
  Palette()->BrushColorSet(0, r.mover.alpha[0], r.mover.alpha[1], r.mover.alpha[2], r.mover.alpha[3]);
  Rt2dBrushWidthSet(brush, 3);
  Rt2dPathStrokeDraw(path, brush);
  Rt2dDrawDepthSet(depth + 2);
  // The -1 keeps the palette's own alpha for colour 13, which is 196 in its table, so panels are
  // translucent unless the rod asks for opaque ones.
  if (r.flags & FeRod::kOpaquePanels) Palette()->BrushColorSet(13, 255, 255, 255, 255);
  else Palette()->BrushColorSet(13, -1, 0, 0, 0);
  Rt2dPathFillDraw(path, brush);
  // The tab: a band of its colour across the panel where it meets the rod (kind 0), or
  // along its far edge, growing with the panel. A hanging panel's upper 18 pixels lie behind
  // the slab, so its band near the rod starts where the panel shows under the slab: a band
  // at the panel's very edge would stand mostly hidden, and the words set on it unreadable.
  if ((p.flags & FeRodPanel::kTab) && p.tabHeight > 0) {
    // Limited to the current height, so the band does not stick out of a panel that is still
    // opening.
    const float band = std::min(p.tabHeight, p.height);
    const bool nearRod = p.tabKind == 0;
    const bool hanging = p.flags & FeRodPanel::kHanging;
    const float top = y + p.height + 18;
    float by = 0;
    // At height 100 with a band of 20, a hanging panel has it at -20 to 0 near the rod or -100 to
    // -80 at the far edge; the other kind has it at 16 to 36 or 114 to 134.
    if (hanging) by = nearRod ? 0 - band : y;
    else by = nearRod ? 16 : top - band;
    Rt2dDrawDepthSet(depth + 1);
    // The tab takes the rod's alphas, so it fades with the rod even when the panel's fill does
    // not.
    Palette()->BrushColorSet(p.tabColour, r.mover.alpha[0], r.mover.alpha[1], r.mover.alpha[2], r.mover.alpha[3]);
    Rt2dPathClear(path);
    Rt2dPathRectAdd(path, p.x + 3, by, p.width - 6, band);
    Rt2dPathFillDraw(path, brush);
  }
}

void FeRodMan::Draw() {
  const bool drawing = FeRender::Drawing() && Palette() != nullptr;
  for (int i = 0; i < kRods; ++i) {
    FeRod& r = rods[i];
    if (!(r.flags & FeRod::kInUse)) continue;
    if ((r.mover.flags & FeMover::kMoving) && r.mover.Update() == 1 && (r.flags & FeRod::kFreeOnMove)) {
      Free(i);
      continue;
    }
    if ((r.mover.flags & FeMover::kFading) && r.mover.FadeUpdate() == 1 && (r.flags & FeRod::kFreeOnFade)) {
      Free(i);
      continue;
    }
    // This scale lives in the rod and not in its mover, because it has separate x and y ends. It
    // follows the same order: delay, counter, then the exact end values and the done value.
    if (r.flags & FeRod::kScaling) {
      if (r.scaleDelay > 0) {
        --r.scaleDelay;
      } else if (++r.scaleCounter >= r.scaleLength) {
        r.scaleX = r.scaleEndX, r.scaleY = r.scaleEndY;
        r.flags &= ~uint32_t(FeRod::kScaling);
        if (r.scaleDonePtr != nullptr) *r.scaleDonePtr = r.scaleDoneValue;
      } else {
        const float s = std::sin(kHalfPi * float(r.scaleCounter) / float(r.scaleLength));
        r.scaleX = r.scaleStartX + s * (r.scaleEndX - r.scaleStartX);
        r.scaleY = r.scaleStartY + s * (r.scaleEndY - r.scaleStartY);
      }
    }
    // Runs before the drawing test, so panels finish and report even when nothing is rendered.
    for (FeRodPanel& p : r.panels) PanelStep(p);
    if (Fe() != nullptr && r.label >= 0) {
      // The slab is dark metal: a plain label is near-white (black would sink into it), a lit
      // one pulses in light blue.
      Fe()->StringColorCodeSet(r.label, (r.flags & FeRod::kHighlighted) ? kFeRodTextLit : kFeRodTextPlain);
      // 160 is half the 320 pixel length that Create gives to styles other than 3.
      const float at[2] = {r.mover.x + 160, r.mover.y - 13};
      Fe()->StringPosSet(r.label, at);
      Fe()->StringAlphaSet(r.label, r.mover.alpha[0], r.mover.alpha[1], r.mover.alpha[2], r.mover.alpha[3]);
    }
    if (!drawing) continue;
    Rt2dTransformPush();
    Rt2dTransformTranslate(r.mover.x - r.anchorX, r.mover.y - r.anchorY * r.scaleY);
    Rt2dTransformScale(r.scaleX, r.scaleY);
    Palette()->BrushColorSet(0, r.mover.alpha[0], r.mover.alpha[1], r.mover.alpha[2], r.mover.alpha[3]);
    Palette()->BrushTextureSet(cap);
    Rt2dDrawDepthSet(r.depth);
    switch (r.style) {
      case 0:
      case 3:
        // The cap texture serves two purposes: its left three quarters make the 6 pixel end piece,
        // and the last quarter, preset 4, is stretched along the body.
        Palette()->BrushUVSet(2);
        RectFill(0, 0, 6, 34);
        Palette()->BrushUVSet(4);
        RectFill(6, 0, r.length, 34);
        if (r.style == 3) {
          const uint8_t* settings = LowMem_Settings();
          const float level = settings != nullptr ? float(GetGameSetting(settings, 61)) : 0;
          // The lit strip is drawn whole and its unlit part is then covered in dark. Level 50
          // gives d = 224.3, so the cover starts at 250.3 and is 225.7 wide; level 100 leaves a
          // cover of 1.5 pixels. Without settings the level is 0 and the cover is at its widest.
          const float d = FeLerp(0, 101, 0, 453, level);
          Palette()->BrushTextureSet(led);
          Palette()->BrushUVSet(10);
          RectFill(24, 12, 453, 11);
          Palette()->BrushTextureSet(nullptr);
          Palette()->BrushColorSet(13, 180, 180, 180, 180);
          RectFill(26 + d, 13, 450 - d, 9);
        }
        break;
      case 1:
        // The same end piece mirrored, since this style has its cap at the far end.
        Palette()->BrushUVSet(3);
        RectFill(r.length - 6, 0, 6, 34);
        Palette()->BrushUVSet(4);
        RectFill(0, 0, r.length - 6, 34);
        break;
      default:
        // A strip from -10 to 640 with no end piece; the rod's length is not used.
        Palette()->BrushUVSet(4);
        RectFill(-10, 0, 650, 34);
        break;
    }
    Palette()->BrushTextureSet(nullptr);
    // Drawn inside the rod's transform, so panels move and scale with it; their depths, not this
    // order, set what covers what.
    for (const FeRodPanel& p : r.panels) PanelDraw(r, p);
    Rt2dTransformPop();
  }
}

// ---- mugs ----------------------------------------------------------------------------

FeMugMan::FeMugMan(int smallBuffer) {
  for (FeMug& m : mugs) {
    m = FeMug{};
    m.player = -1;
  }
  // If someone already holds the drive, the search runs under their hold and must not release it;
  // otherwise it is taken and given back here.
  const bool take = cdSemaphore::Owner() == 0;
  if (take) cdSemaphore::Aquire(1);
  plat::DiscFile file{};
  found_ = plat::DiscSearch("\\FRONTEND\\ART\\MUGS\\MUGS.BIN;1", &file) ? 1 : 0;
  if (take) cdSemaphore::Release(1);
  sector_ = file.sector;
  size_ = file.size;
  // The pictures are read one at a time as they are shown, and a program shows none it
  // cannot read; one that could show none of them says so once.
  static bool told = false;
  if (!told) {
    const char* why = nullptr;
    // One 2048 byte sector. The 16384 index bytes fill eight sectors, so the palette, 256 colours
    // of 4 bytes, begins in the sector at offset 8.
    uint8_t first[2048] = {};
    if (!found_) why = "is not on the disc";
    else if (size_ % kRecordBytes != 0) why = "is cut short (not a whole number of pictures)";
    // The first picture's colours (after its 128 x 128 indices): a picture's palette is
    // never all black and clear.
    else if (size_ == 0 || !plat::DiscRead(sector_ + 8, 1, first) ||
             std::all_of(first, first + 1024, [](uint8_t b) { return b == 0; }))
      why = "holds nothing but zeros where its first picture's colours lie";
    if (why != nullptr) {
      told = true;
      std::printf("The players' pictures FRONTEND\\ART\\MUGS\\MUGS.BIN %s: the players are shown without their "
                  "pictures.\n", why);
    }
  }
  // Each slot gets one raster for the manager's lifetime; without an engine it stays null, which
  // Load and the destructor check for.
  if (FeRender::EngineRunning())
    for (FeMug& m : mugs) m.raster = RwRasterMake(128, 128, 32, RwRasterTypeTexture | RwRasterFormat8888);
  // Load puts nine sectors into this buffer whichever size is chosen, so neither may be smaller
  // than that.
  bufferBytes_ = smallBuffer ? kRecordBytes : 67584;
  buffer_ = new uint8_t[size_t(bufferBytes_)];
}

FeMugMan::~FeMugMan() {
  for (FeMug& m : mugs)
    if (m.raster != nullptr) RwRasterFree(m.raster);
  delete[] buffer_;
}

int FeMugMan::Add(int player, const float position[2], float depth) {
  for (int i = 0; i < kMugs; ++i) {
    FeMug& m = mugs[i];
    if (m.state != 0) continue;
    // The raster is carried across the wipe; losing the pointer would leak it and leave the slot
    // with nothing to show its picture on.
    Raster* raster = m.raster;
    m = FeMug{};
    m.raster = raster;
    // State 1 asks for a read, which Draw carries out once the drive is free.
    m.state = 1;
    m.player = player;
    m.alpha = 255;
    m.scaleX = m.scaleY = 1;
    m.x = position[0], m.y = position[1];
    m.depth = depth;
    m.soundCode = kSoundMug;
    return i;
  }
  std::printf("Unable to find an available mug!\n");
  return -1;
}

void FeMugMan::PlayerSet(int slot, int player) {
  // Storing the number is enough: Draw sees a player of 0 or more in a finished slot and reads
  // again. Until then the old picture stays, and a negative number requests nothing.
  if (FeMug* m = Get(slot)) m->player = player;
}

void FeMugMan::FadeStart(int slot, int from, int to, int length, int delay, int32_t* donePtr, int32_t doneValue,
                         int freeWhenDone) {
  FeMug* m = Get(slot);
  if (m == nullptr) return;
  m->alpha = float(from);
  m->fadeActive = 1;
  m->fadeFrom = int16_t(from), m->fadeTo = int16_t(to);
  // The counter runs down from the length, and a length of at least 1 keeps Draw's division valid.
  m->fadeLength = std::max(1, length), m->fadeCounter = m->fadeLength, m->fadeDelay = delay;
  m->fadeFreeWhenDone = freeWhenDone;
  m->fadeDonePtr = donePtr, m->fadeDoneValue = doneValue;
  // A fade to a visible level may sound again; a fade to 0 leaves the sound spent.
  if (to > 0) m->startSoundPosted = 0;
}

void FeMugMan::SizeSet(int slot, float sx, float sy) {
  if (FeMug* m = Get(slot)) m->scaleX = sx, m->scaleY = sy;
}
void FeMugMan::HideSet(int slot, int flag) {
  if (FeMug* m = Get(slot)) m->hidden = flag;
}
void FeMugMan::AlphaSet(int slot, float alpha) {
  if (FeMug* m = Get(slot)) m->alpha = alpha;
}
void FeMugMan::Free(int slot) {
  // Only a request: the slot stays taken until the next Draw clears it.
  if (FeMug* m = Get(slot)) m->freeRequest = 1;
}
void FeMugMan::Release(int slot) {
  // A release does not replace a pending free, while Free does override a release.
  if (FeMug* m = Get(slot); m != nullptr && m->freeRequest == 0) m->freeRequest = 2;
}

void FeMugMan::Load(FeMug& m) {
  // The record is read whole and checked against the file: a missing file, a player past
  // its end or a failed read shows the grey picture.
  const uint32_t offset = uint32_t(kRecordBytes) * uint32_t(m.player);
  // The negative check matters because the offset is unsigned and would wrap; after it, the
  // record's end must lie inside the file.
  const bool inFile = found_ && m.player >= 0 && offset + uint32_t(kRecordBytes) <= size_;
  // Marks the request as taken. Left in place, the number would make Draw read the same picture
  // again each frame.
  m.player = -1;
  if (!inFile) {
    m.loaded = 0;
    m.state = 4;
    return;
  }
  // The drive of this host answers at once: the read is started and waited for within the
  // frame, so a picture passes its loading state (2) in the frame that asked for it.
  cdSemaphore::Aquire(1);
  // A record takes nine sectors, so player 3 starts 27 sectors into the file.
  const int started = snd_CdRead(sector_ + 9 * uint32_t(offset / kRecordBytes), 9, buffer_, nullptr);
  snd_CdSync(0);
  const int error = snd_CdGetError();
  cdSemaphore::Release(1);
  ++reads;
  // A failed read ends in state 4 and is not tried again until PlayerSet names a player.
  if (!started || error != 0) {
    m.loaded = 0;
    m.state = 4;
    return;
  }
  if (m.raster != nullptr) {
    Image* image = RwImageMake(128, 128, 32);
    if (image != nullptr && RwImagePixelsAlloc(image) != nullptr) {
      // The indices fill the first 16384 bytes, 128 x 128; each one selects a 4 byte colour from
      // the palette behind them, which is copied to the image as it is.
      const uint8_t* palette = buffer_ + 16384;
      for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) std::memcpy(image->pixels + y * image->stride + x * 4, palette + 4 * buffer_[y * 128 + x], 4);
      RwRasterFromImage(m.raster, image);
    }
    if (image != nullptr) RwImageFree(image);
  }
  m.loaded = 1;
  // Sounds now only if the picture is already more than half visible. If a fade-in is still below
  // that, Draw posts the sound when the fade ends.
  if (m.alpha > 128 && !m.startSoundPosted) {
    Sound(m.soundCode);
    m.startSoundPosted = 1;
  }
  m.state = 3;
}

void FeMugMan::Draw() {
  const bool drawing = FeRender::Drawing();
  for (FeMug& m : mugs) {
    if (m.state == 0) continue;
    // A release waits for a picture read in progress; a free does not.
    if (m.freeRequest == 1 || (m.freeRequest == 2 && m.state != 2)) {
      Raster* raster = m.raster;
      m = FeMug{};
      m.raster = raster;
      m.player = -1;
      continue;
    }
    // States 3 and 4 are finished, with a picture or with the grey one; a new player number sends
    // the slot back to reading.
    if ((m.state == 3 || m.state == 4) && m.player >= 0) m.state = 1;
    // One disc read at a time: a picture waits while another reader owns the drive.
    if ((m.state == 1 || m.state == 2) && cdSemaphore::Owner() == 0) Load(m);
    if (m.fadeActive) {
      if (m.fadeDelay > 0) {
        --m.fadeDelay;
      } else {
        // The first step shows the start level and the end level comes one step after the counter
        // reaches 0: length 4 gives t = 0, 0.25, 0.5, 0.75 and 1 over five frames.
        const float t = std::clamp(float(m.fadeLength - m.fadeCounter) / float(m.fadeLength), 0.0f, 1.0f);
        m.alpha = float(m.fadeFrom) + float(m.fadeTo - m.fadeFrom) * t;
        if (m.fadeCounter > 0) --m.fadeCounter;
        if (m.fadeCounter == 0 && t >= 1.0f) {
          m.fadeActive = 0;
          if (m.loaded && m.alpha > 128 && !m.startSoundPosted) {
            Sound(m.soundCode);
            m.startSoundPosted = 1;
          }
          if (m.fadeDonePtr != nullptr) *m.fadeDonePtr = m.fadeDoneValue;
          // The slot is cleared by the next Draw, so the final level is still shown in this frame.
          if (m.fadeFreeWhenDone) m.freeRequest = 1;
        }
      }
    }
    // Placed after reading and fading, so a hidden picture is loaded and at its right level when
    // it is shown.
    if (m.hidden || !drawing) continue;
    Rt2dDrawDepthSet(0.01f);
    const uint8_t a = uint8_t(std::clamp(m.alpha, 0.0f, 255.0f));
    const uint8_t grey = m.loaded ? 255 : 32;
    const FeRender::QuadCorner q[4] = {{grey, grey, grey, a, 0, 1}, {grey, grey, grey, a, 0, 0},
                                       {grey, grey, grey, a, 1, 0}, {grey, grey, grey, a, 1, 1}};
    // The square 128 x 128 picture is drawn 128 by 192 at scale 1. Until one is loaded, the same
    // area is a dark grey quad without a texture.
    FeRender::Quad3D(m.x, m.y, m.x + 128 * m.scaleX, m.y + 192 * m.scaleY, m.depth * 100, m.depth, q,
                     m.loaded ? m.raster : nullptr);
  }
}
