// The overlay panels' shorthand for their widgets: strings, 3D objects, boxes and bars
// through the program's managers. Each does nothing without its manager, and a -1 handle
// (what a full pool gives) is never used.
#pragma once

#include <cstdint>

#include "core/event_man.h"
#include "core/game_events.h"
#include "osd/fe_box.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_pools.h"

namespace osdw {

// Colour codes of the full screens' texts over their dark panels and tabs: plain words
// near-white, headings and titles light blue. The panels let the field show through, so the
// grey and dark blue of plain and heading text would not read over a light backdrop.
constexpr int kTextPlain = kFeRodTextPlain, kTextHeading = 9;

inline void Sound(int code) {
  const int32_t words[2] = {code, 0};
  EventMan::Post(EVENT_INTERFACE_SOUND, words, 0, sizeof words);
}

inline int Text(const char* text, float x, float y, int justification, int font, int colour, float depth = 25) {
  const float at[2] = {x, y};
  return g_feFontEngine != nullptr ? g_feFontEngine->StringAdd(text, at, justification, font, colour, depth) : -1;
}
inline void TextSet(int s, const char* text) {
  if (g_feFontEngine != nullptr && g_feFontEngine->Live(s)) g_feFontEngine->StringTextSet(s, text);
}
inline void TextFade(int s, int from, int to, int length, int delay, int freeWhenDone, int32_t* done = nullptr,
                     int value = 0) {
  if (g_feFontEngine != nullptr && s >= 0)
    g_feFontEngine->StringFadeStart(s, from, to, length, delay, 0, done, value, freeWhenDone);
}
inline void TextAlpha(int s, int a) {
  if (g_feFontEngine != nullptr && s >= 0) g_feFontEngine->StringAlphaSet(s, a, a, a, a);
}
// Fades in from nothing.
inline void TextFadeIn(int s, int length, int delay, int32_t* done = nullptr, int value = 0) {
  TextAlpha(s, 0);
  TextFade(s, 0, 255, length, delay, 0, done, value);
}
// Fades out and frees; the handle is dropped.
inline void TextFadeOut(int& s, int length, int32_t* done = nullptr, int value = 0) {
  TextFade(s, 255, 0, length, 0, 1, done, value);
  s = -1;
}
inline void TextMove(int s, float fromX, float fromY, float toX, float toY, int length = 7, int delay = 0) {
  if (g_feFontEngine != nullptr && s >= 0)
    g_feFontEngine->StringMoveStart(s, length, delay, nullptr, 0, 0, fromX, fromY, toX, toY);
}
inline void TextFree(int& s) {
  if (g_feFontEngine != nullptr) g_feFontEngine->StringFree(s);
  s = -1;
}

inline int Clump(int model, float x, float y, float depth, float scale) {
  return g_feClumpMan != nullptr ? g_feClumpMan->Add(model, 0, x, y, depth, scale) : -1;
}
inline void ClumpFade(int c, int from, int to, int length, int delay, int freeWhenDone, int32_t* done = nullptr,
                      int value = 0) {
  if (g_feClumpMan != nullptr) g_feClumpMan->FadeStart(c, from, to, length, delay, done, value, freeWhenDone);
}
inline void ClumpFadeOut(int& c, int length) {
  ClumpFade(c, 255, 0, length, 0, 1);
  c = -1;
}
inline void ClumpFree(int& c) {
  if (g_feClumpMan != nullptr) g_feClumpMan->Free(c);
  c = -1;
}
inline void ClumpTurn(int c, float x, float y, float z) {
  if (g_feClumpMan != nullptr) g_feClumpMan->AnglesSet(c, x, y, z);
}

// A framed dark box (rounded, outlined) with its corner at (x, y), fading in over `length`;
// its body see-through unless an opaque one is asked for (kFeBoxOpaque).
inline int BoxIn(int w, int h, float x, float y, int depth, int length, int shadeKind = kFeBoxSeeThrough) {
  if (g_feBoxMan == nullptr) return -1;
  const int b = g_feBoxMan->Create(w, h, 0, 1, shadeKind, depth);
  if (b >= 0) {
    g_feBoxMan->CornerSet(b, x, y);
    g_feBoxMan->FadeStart(b, 0, 255, 0, length, 0, nullptr, 0, 0);
  }
  return b;
}
inline void BoxFadeOut(int& b, int length, int32_t* done = nullptr, int value = 0) {
  if (g_feBoxMan != nullptr) g_feBoxMan->FadeStart(b, 255, 0, 0, length, 0, done, value, 1);
  b = -1;
}
inline void ListFadeOut(int& list, int length) {
  if (g_feListMan != nullptr && list >= 0) g_feListMan->FadeStart(list, 255, 0, 0, length, 0, nullptr, 0, 1);
  list = -1;
}
// Fades a rod out and frees it, its two panels closing with it when `panels` is set.
inline void RodFadeOut(int& rod, int length, bool panels = false) {
  if (g_feRodMan != nullptr && rod >= 0) {
    if (panels)
      for (int p = 0; p < 2; ++p) g_feRodMan->PanelClose(rod, p, length, 0, nullptr, 0);
    g_feRodMan->FadeStart(rod, 255, 0, length, 0, nullptr, 0, 1);
  }
  rod = -1;
}
// Lets a box go at once; the handle is dropped.
inline void BoxRelease(int& b) {
  if (g_feBoxMan != nullptr && b >= 0) g_feBoxMan->Release(b);
  b = -1;
}
// A dark plate behind one line of text: a box round the text's cell (`width` wide from
// `left`, font `font`'s line high from `y`), at `depth` behind the text. What a text standing
// over the open park needs to read. Shade kind 2 makes the plate opaque black.
inline int PlateBehind(float left, float y, float width, int font, int depth, int shadeKind = 0) {
  if (g_feBoxMan == nullptr) return -1;
  const int b = g_feBoxMan->Create(int(width) + 20, FeFontEngine::FontHeightGet(font) + 6, 0, 1, shadeKind, depth);
  g_feBoxMan->CornerSet(b, left - 10, y - 2);
  return b;
}
inline void BarFadeOut(int& b, int length) {
  if (g_feBarMan != nullptr) g_feBarMan->FadeStart(b, 255, 0, length, 0, nullptr, 0, 1);
  b = -1;
}

}  // namespace osdw
