#include "core/debug_text.h"

#include <cstdio>

#include "vevuz/src/baimmedi.h"

namespace {

// ---- stand-in until the engine's bitmap character set is built -----------------------
int s_charsetToken = 0;
void* CharsetMake(uint32_t, uint32_t) { return &s_charsetToken; }
void CharsetGlyphSize(void*, int* w, int* h) {
  *w = 8;
  *h = 16;
}
void CharsetTextPrint(void*, const char*, int, int) {}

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
  std::snprintf(text->lines[text->lineCount++], kLineBytes, "%s", line ? line : "");
}

void DebugText::Flush(DebugText* text, void* engineCamera) {
  if (!text) return;
  int32_t saved = 0;
  DrawStateFetch(engineCamera, &saved);
  DrawStatePut(engineCamera, 0);
  text->printed = 0;
  for (int i = 0; i < text->lineCount; ++i) {
    CharsetTextPrint(text->charset, text->lines[i], 3 * text->glyphWidth, (i + 1) * text->glyphHeight);
    ++text->printed;
  }
  DrawStatePut(engineCamera, saved);
  text->lineCount = 0;
}
