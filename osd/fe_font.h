// The overlay's text: 100 strings of inline-markup text in three bitmap fonts cut from
// one texture, laid out into one shared text store of 1280 bytes, animated by their
// movers and drawn in batches of glyph quads through immediate 3D. The markup (colour,
// team colour, button pictures, justification, columns, lines) is read by the layout and
// the segment drawing (fe_markup.cpp).
#pragma once

#include <cstdint>

#include "osd/fe_mover.h"
#include "vevuz/src/pipe/p2/p2nodes.h"

struct Raster;
struct Texture;

// One glyph record of the font table file: texture rectangle and metrics.
#pragma pack(push, 1)
struct FeGlyphRecord {
  float u0, v0, u1, v1;
  int16_t width, height, lift, advance;
};
#pragma pack(pop)
static_assert(sizeof(FeGlyphRecord) == 24);

class FeFontTable {
 public:
  static constexpr int kFonts = 3;
  static constexpr int kGlyphs = 114;  // characters 32-145
  static constexpr int kBytes = kFonts * kGlyphs * 24;  // 8208

  // Reads "Frontend\Art\fonts\fefont.bin"; a file shorter than the table is refused and
  // leaves the table as it was. False when the file is missing, short or all zeros (a table
  // that lays no glyph anywhere).
  static bool Load();
  // Takes a table from memory (tests, tools); false when it is too short.
  static bool LoadBytes(const uint8_t* bytes, int count);
  static void Clear();
  // Copies a glyph's texture rectangle and metrics; the advance adds the built-in correction.
  static void GlyphGet(int font, int glyph, float uv[4], float* width, float* height, float* lift, float* advance);
  static int Correction(int font, int glyph);
  static FeGlyphRecord table[kFonts][kGlyphs];
};

// The laid-out text of a string: up to eight segments (columns or lines).
struct FeStringMetric {
  float segmentX[8];
  float segmentY[8];  // positive: lower
  float segmentWidth[8];
  int32_t segmentCount;
  int32_t segmentText[8];  // offsets into the text store
  int32_t segmentJustification[8];
  int32_t textLength;
};

class FeFontEngine;

struct FeString {
  enum : uint32_t { kLive = 0x1, kHidden = 0x2, kFreeOnFade = 0x4, kFreeOnMove = 0x8, kShadow = 0x10 };

  FeMover mover;
  uint32_t flags;
  FeStringMetric metric;
  int32_t font;
  float depth;
  int32_t justification;
  int32_t colourCode;
  float width;

  void Reset();
  void AlphaSet(int a0, int a1, int a2, int a3);
  // The markup's layout (fe_markup.cpp): appends the text's segments at the end of the
  // engine's store and fills the metric, the stored length and the width.
  void Layout(FeFontEngine& engine, const char* text);
  void Relayout(FeFontEngine& engine, const char* text);
};

class FeFontEngine {
 public:
  static constexpr int kStrings = 100;
  static constexpr int kStoreBytes = 1280;
  static constexpr int kBatchVertices = 392;

  FeFontEngine();
  // The slots, the font texture "fonts\FeFont" from "Frontend\Art\", the store.
  void Init();
  // The texture to draw with (tests give their own).
  void TextureSet(Raster* raster) {
    raster_ = raster;
    textureLoaded_ = raster != nullptr ? 1 : 0;
  }

  int StringAdd(const char* text, const float position[2], int justification, int font, int colourCode, float depth);
  float TextWidthGet(const char* text, int font);
  float StringWidthGet(int s) const;
  void StringTextSet(int s, const char* text);
  void StringFree(int s);
  void StringHideSet(int s, int flag);
  void StringShadowSet(int s, int flag);
  void StringPosSet(int s, const float position[2]);
  // Where the string stands now (mid-move too), as StringPosSet stores it; unchanged `out`
  // for a handle out of range.
  void StringPosGet(int s, float out[2]) const;
  void StringColorCodeSet(int s, int colourCode);
  void StringAlphaSet(int s, int a0, int a1, int a2, int a3);
  void StringFadeStart(int s, int from, int to, int length, int delay, int mode, int32_t* donePtr, int32_t doneValue,
                       int freeWhenDone);
  void StringMoveStart(int s, int length, int delay, int32_t* donePtr, int32_t doneValue, int freeWhenDone, float fromX,
                       float fromY, float toX, float toY);
  static int FontHeightGet(int font);
  // The string's colour code back to 0.
  void StringColorCodeClear(int s) { StringColorCodeSet(s, 0); }
  // The string's later moves run at a constant speed rather than eased.
  void StringMoveLinearSet(int s);
  void Update();

  // The modal windows over the page (the message box while it shows, the on-screen keyboard
  // while it is open), each as up to two rectangles of the screen (left, bottom, right, top;
  // y upwards) and its farthest depth: a string as far as that or farther which reaches into
  // one of its rectangles stands wholly or partly under the window and is not meant to be read
  // then, so the text notes leave it out. Each window keeps its own cover, set each frame it
  // is drawn, before the text, and cleared when it closes; `second` may be null.
  enum ModalWindow { kModalMessageBox, kModalKeyboard, kModalWindows };
  void ModalCoverSet(int window, const float first[4], const float second[4], float depth);
  void ModalCoverClear(int window);
  bool UnderModalCover(const float box[4], float depth) const;

  // The markup's segment drawing (the layout is FeString's).
  float SegmentDraw(int segment, int s, int measure);
  float GlyphDraw(int character, float pen[3], int font, int measure, int shadow);
  void PaletteColorUse(int colour, int s);
  void Flush();
  void ArenaRemove(int s);

  bool Live(int s) const { return s >= 0 && s < kStrings && (strings[s].flags & FeString::kLive); }
  const char* StoreText(int offset) const { return store + offset; }
  int StoreUsed() const { return storeUsed; }

  // The glyph batch not yet drawn (tests).
  int BatchCount() const { return vertexCount; }
  const RwIm3DVertexObj* Batch() const { return batch; }

  // The 100 slots and one more that only measures texts.
  FeString strings[kStrings + 1];
  // Glyph batches flushed (tests and the benchmark).
  int batchesDrawn;

 private:
  friend struct FeString;
  int FreeSlotFind() const;
  // Notes the string just drawn for the frame's text notes (see platform/text_notes.h).
  void NoteDrawn(int s);
  int Set(int s, const char* text, const float position[2], int justification, int font, int colourCode, float depth);

  char store[kStoreBytes];
  int storeUsed;
  int vertexCount;
  RwIm3DVertexObj batch[kBatchVertices];
  uint16_t indices[kBatchVertices / 4 * 6];
  uint8_t corners[4][4];
  Raster* raster_;
  Texture* texture_;
  int textureLoaded_;
  // The screen box of the glyphs drawn since the string began (left, bottom, right, top).
  float drawnBox_[4];
  struct ModalCover {
    float rect[2][4];
    int rects;  // 0 while the window is closed
    float depth;
  };
  ModalCover modalCovers_[kModalWindows] = {};
};
