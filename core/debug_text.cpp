#include "core/debug_text.h"

#include <cstdio>

namespace {

// ---- stand-ins until the engine's character sets and draw states are linked in -----
int s_charsetToken = 0;
void* CharsetMake(uint32_t, uint32_t) { return &s_charsetToken; }
void CharsetGlyphSize(void*, int* w, int* h) {
  *w = 8;
  *h = 16;
}
void CharsetTextPrint(void*, const char*, int, int) {}
int32_t s_drawState14 = 0;
void DrawStateFetch(int32_t* out) { *out = s_drawState14; }
void DrawStatePut(int32_t v) { s_drawState14 = v; }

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

void DebugText::Flush(DebugText* text, void* /*engineCamera*/) {
  if (!text) return;
  int32_t saved = 0;
  DrawStateFetch(&saved);
  DrawStatePut(0);
  text->printed = 0;
  for (int i = 0; i < text->lineCount; ++i) {
    CharsetTextPrint(text->charset, text->lines[i], 3 * text->glyphWidth, (i + 1) * text->glyphHeight);
    ++text->printed;
  }
  DrawStatePut(saved);
  text->lineCount = 0;
}
