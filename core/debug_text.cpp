/*
 * Collects lines of text during a frame and draws them from the top left with the engine's bitmap
 * character set. Init has to succeed first, because Flush uses the character set and glyph size it
 * stores. Add copies lines into a fixed buffer, and Flush prints and then empties it.
 */
#include "core/debug_text.h"

#include <cstdio>
#include <cstring>

#include "vevuz/src/baimmedi.h"
#include "vevuz/tool/charset/rtcharse.h"

namespace {

// The engine's bitmap character set; colours are stored 0xAABBGGRR, red first in memory.
void* CharsetMake(uint32_t foreground, uint32_t background) {
  RtCharsetRGBA fg, bg;
  std::memcpy(&fg, &foreground, 4);
  std::memcpy(&bg, &background, 4);
  return RtCharsetMake(&fg, &bg);
}
void CharsetGlyphSize(void* charset, int* w, int* h) {
  RtCharsetInfoObj info{};
  // When the query fails, the caller's width and height keep their old values.
  if (RtCharsetInfoGet(static_cast<RtCharsetObj*>(charset), &info)) *w = info.width, *h = info.height;
}
void CharsetTextPrint(void* charset, const char* line, int x, int y) {
  RtCharsetTextPrint(static_cast<RtCharsetObj*>(charset), line, x, y);
}

// Fog (draw state 14) is off while the text draws; the engine takes draw states only
// while a camera draws.
constexpr int32_t kDrawStateFog = 14;
void DrawStateFetch(void* camera, int32_t* out) {
  if (camera) RwDrawStateFetch(kDrawStateFog, out);
}
void DrawStatePut(void* camera, int32_t v) {
  if (camera) RwDrawStatePut(kDrawStateFog, reinterpret_cast<void*>(intptr_t(v)));
}

}  // namespace

int DebugText::Init(DebugText* text) {
  if (!text) return 0;
  text->charset = CharsetMake(text->foreground, text->background);
  if (!text->charset) return 0;
  CharsetGlyphSize(text->charset, &text->glyphWidth, &text->glyphHeight);
  text->lineCount = 0;
  return 1;
}

void DebugText::Add(DebugText* text, const char* line) {
  if (!text || text->lineCount >= kLines) return;
  // Text is passed through "%s", so percent signs print as they are. Lines past 127 characters are
  // cut, and a null line takes up an empty row.
  std::snprintf(text->lines[text->lineCount++], kLineBytes, "%s", line ? line : "");
}

void DebugText::Flush(DebugText* text, void* engineCamera) {
  if (!text) return;
  int32_t saved = 0;
  DrawStateFetch(engineCamera, &saved);
  DrawStatePut(engineCamera, 0);
  text->printed = 0;
  for (int i = 0; i < text->lineCount; ++i) {
    // With 8 by 14 glyphs the first line starts at (24, 14) and the second at (24, 28).
    CharsetTextPrint(text->charset, text->lines[i], 3 * text->glyphWidth, (i + 1) * text->glyphHeight);
    ++text->printed;
  }
  DrawStatePut(engineCamera, saved);
  text->lineCount = 0;
}
