/*
 * Draws the pictures as a tiled body plus an end cap cut from one texture, and runs their alpha
 * fades. Show fills a slot afresh, PosSet, ColorSet and FadeStart change it later, and Render
 * advances the fades, so delays and lengths count Render calls, not time. Slot numbers index the
 * array as they are, so callers pass 0 or 1.
 */
#include "frontend/shell/po_select_art.h"

#include <algorithm>

#include "frontend/shell/fe_draw_engine.h"
#include "osd/fe_render.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/batextur.h"
#include "vevuz/tool/2d/rt2d.h"

PoSelectArt* g_poSelectArt = nullptr;

namespace {
constexpr const char* kNames[PoSelectArt::kPictures] = {"poselect\\AL1", "poselect\\AL2", "poselect\\NL1",
                                                        "poselect\\NL2"};
constexpr float kHeight = 32;
constexpr float kEndWidth = 56;
constexpr float kDepth = 10;
}  // namespace

PoSelectArt::PoSelectArt() {
  for (int i = 0; i < kPictures; ++i) pictures[i] = FeDrawEngine::ArtTextureObtain(kNames[i]);
}

void PoSelectArt::Show(int slot, float x, float y, int picture, float scale) {
  Slot& s = slots[slot];
  // Wiping the slot also drops a fade still running, with its done pointer, so an old fade can't
  // write to its caller after a new picture is up.
  s = Slot{};
  s.active = 1;
  s.x = x, s.y = y;
  s.picture = std::clamp(picture, 0, kPictures - 1);
  s.scale = scale;
  s.width = s.picture < 2 ? 260 : 320;
  s.r = s.g = s.b = s.a = 255;
}

void PoSelectArt::PosSet(int slot, float x, float y) { slots[slot].x = x, slots[slot].y = y; }

void PoSelectArt::ColorSet(int slot, float r, float g, float b, float a) {
  Slot& s = slots[slot];
  s.r = r, s.g = g, s.b = b, s.a = a;
}

// The alpha takes `from` at once and holds it through the delay. The length is at least 1 because
// Render divides by it. `donePtr` is written when the fade ends, so it must stay valid until then
// or until the slot is shown again.
void PoSelectArt::FadeStart(int slot, float from, float to, int frames, int delay, int32_t* donePtr, int32_t doneValue,
                            int freeWhenDone) {
  Slot& s = slots[slot];
  s.a = from;
  s.fading = 1;
  s.fadeFrom = from, s.fadeTo = to;
  s.fadeFrames = std::max(1, frames), s.fadeLeft = s.fadeFrames, s.fadeDelay = delay;
  s.donePtr = donePtr, s.doneValue = doneValue, s.freeWhenDone = freeWhenDone;
}

void PoSelectArt::Render() {
  const bool drawing = FeRender::Drawing();
  for (Slot& s : slots) {
    if (!s.active) continue;
    // Clearing waits for the draw after the fade's end, so the final alpha is still drawn once.
    if (s.finished) {
      s = Slot{};
      continue;
    }
    if (s.fading) {
      if (s.fadeDelay > 0) {
        --s.fadeDelay;
      } else {
        --s.fadeLeft;
        // From 0 to 255 over 10 frames, the first step gives 25.5 and the tenth exactly 255.
        s.a = s.fadeFrom + (s.fadeTo - s.fadeFrom) * float(s.fadeFrames - s.fadeLeft) / float(s.fadeFrames);
        if (s.fadeLeft <= 0) {
          s.fading = 0;
          if (s.donePtr != nullptr) *s.donePtr = s.doneValue;
          if (s.freeWhenDone) s.finished = 1;
        }
      }
    }
    // Fades step above this line, so they finish and report even in passes that draw nothing.
    if (!drawing) continue;
    const auto c = [&](float v) { return uint8_t(std::clamp(v, 0.0f, 255.0f)); };
    // Pictures 0-1 end on the right of the body, 2-3 begin with the end piece.
    const float w = float(s.width);
    // At scale 1, picture 0 has its body at 0-260 and its end at 260-316; picture 2 has its end at
    // 0-56 and its body at 56-376.
    const float bodyX = s.picture < 2 ? 0 : kEndWidth, endX = s.picture < 2 ? w : 0;
    Raster* raster = pictures[s.picture] != nullptr ? pictures[s.picture]->raster : nullptr;
    const auto quad = [&](float x0, float width, float u0, float u1) {
      const FeRender::QuadCorner q[4] = {{c(s.r), c(s.g), c(s.b), c(s.a), u0, 0},
                                         {c(s.r), c(s.g), c(s.b), c(s.a), u0, 1},
                                         {c(s.r), c(s.g), c(s.b), c(s.a), u1, 1},
                                         {c(s.r), c(s.g), c(s.b), c(s.a), u1, 0}};
      FeRender::Quad3D(s.x + x0 * s.scale, s.y, s.x + (x0 + width) * s.scale, s.y + kHeight * s.scale, kDepth * 100,
                       kDepth, q, raster);
    };
    // The body repeats the picture's middle; the end piece shows it once.
    RwDrawStatePut(2, reinterpret_cast<void*>(intptr_t(1)));
    // One copy is as wide as the end piece: 260 / 56 gives about 4.6 copies, 320 / 56 about 5.7.
    quad(bodyX, w, 0, w / kEndWidth);
    RwDrawStatePut(2, reinterpret_cast<void*>(intptr_t(3)));
    quad(endX, kEndWidth, 0, 1);
  }
}
