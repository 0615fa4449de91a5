/*
 * Loads the glyph table and the font picture, keeps a fixed pool of strings, and draws them once
 * per frame as batches of textured quads. The characters of the strings lie in one shared byte
 * store and each string's metric holds offsets into it, so taking one text out shifts the offsets
 * of the others. Set fills a slot and has it laid out; Update steps moves and fades, frees
 * finished strings and draws the visible ones; GlyphDraw collects their vertices and Flush hands
 * them to the engine. The table must be loaded before any text is laid out, because widths come
 * from it, and Update does nothing until the texture counts as loaded.
 */
#include "osd/fe_font.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "core/heap.h"
#include "frontend/shell/fe_file_load.h"
#include "osd/fe_library.h"
#include "osd/fe_palette.h"
#include "platform/text_notes.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/pipe/p2/p2im3d.h"
#include "vevuz/tool/2d/rt2d.h"
#include "platform/debug_log.h"
#include "platform/disc.h"
#include "platform/halt.h"
#include "platform/settings.h"

FeGlyphRecord FeFontTable::table[kFonts][kGlyphs] = {};

namespace {

// Per font: line height, extra advance per glyph, space width.
constexpr int kLineHeight[3] = {16, 18, 26};
// GlyphDraw indexes this and the line heights without a check, so a font number must already be 0
// to 2 there; Set sees to that for strings.
constexpr int kExtraAdvance[3] = {0, 1, 2};
constexpr int kSpaceWidth[3] = {3, 5, 8};

// One group of characters that share an advance correction. A group whose value is 0 only fills up
// the row and is skipped by the lookup.
struct Correction {
  const char* characters;
  int value;
};
// The built-in advance corrections per font; every character not listed is 0.
const Correction kCorrections[3][3] = {
    {{".39CHMNOa", +1}, {"GISeiors", -1}, {"", 0}},
    {{".1345689HJMNYhu", +1}, {"(AKTWfkpvwxy", -1}, {"", 0}},
    {{"Il", +1}, {"0123456789ADFLPQRTVWXYZ`bcdefjnprstvwx", -1}, {"'GKk", -2}},
};

// Render states take their value as a void pointer, so small numbers are carried in the pointer
// itself and point at nothing.
void* V(intptr_t v) { return reinterpret_cast<void*>(v); }

}  // namespace

// ---- font table ----------------------------------------------------------------------

bool FeFontTable::LoadBytes(const uint8_t* bytes, int count) {
  // Too few bytes leave the table as it was; bytes beyond kBytes are ignored.
  if (bytes == nullptr || count < kBytes) return false;
  std::memcpy(table, bytes, kBytes);
  return true;
}

void FeFontTable::Clear() { std::memset(table, 0, sizeof table); }

bool FeFontTable::Load() {
  plat::DebugPrint("Size of the tables are: %d\n", kBytes);
  static uint8_t buffer[24576];
  const int n = FeFileLoad("Frontend\\Art\\fonts\\fefont.bin", buffer, int(sizeof buffer));
  // A short file would leave part of the table as whatever the buffer held before.
  if (!LoadBytes(buffer, n)) {
    std::printf("Unable to read font table.\n");
    return false;
  }
  // A table of nothing but zeros places every glyph nowhere: no text would show.
  bool zeros = true;
  // Stops at the first byte that is not zero, so a usable table costs next to nothing here.
  for (int i = 0; i < kBytes && zeros; ++i) zeros = buffer[i] == 0;
  if (zeros) {
    std::printf("The font table Frontend\\Art\\fonts\\fefont.bin holds nothing but zeros.\n");
    return false;
  }
  // A glyph whose rectangle lies outside the font picture, or whose size cannot be, would
  // draw garbage or nothing: a damaged table is refused as a missing one is.
  for (int font = 0; font < kFonts; ++font)
    for (int glyph = 0; glyph < kGlyphs; ++glyph) {
      // Each test is written as what must hold, so a coordinate that is not a number fails its
      // comparisons and is refused as well.
      const FeGlyphRecord& r = table[font][glyph];
      const bool inside = r.u0 >= 0.0f && r.u0 <= 1.0f && r.v0 >= 0.0f && r.v0 <= 1.0f && r.u1 >= 0.0f &&
                          r.u1 <= 1.0f && r.v1 >= 0.0f && r.v1 <= 1.0f;
      // No glyph is larger than the largest picture the console draws (1,024 pixels).
      const bool sized = r.width >= 0 && r.width <= 1024 && r.height >= 0 && r.height <= 1024 && r.lift >= -1024 &&
                         r.lift <= 1024 && r.advance >= -1024 && r.advance <= 1024;
      if (!inside || !sized) {
        std::printf("The font table Frontend\\Art\\fonts\\fefont.bin is damaged: font %d, character %d cannot be.\n",
                    font, glyph + 32);
        return false;
      }
    }
  return true;
}

// Glyph numbers start at the space, character 32, so glyph 14 is '.', which in font 0 gives +1.
// The first group that lists the character decides; an unlisted character or a number out of range
// gives 0.
int FeFontTable::Correction(int font, int glyph) {
  if (font < 0 || font >= kFonts || glyph < 0 || glyph >= kGlyphs) return 0;
  const char c = char(glyph + 32);
  for (const ::Correction& k : kCorrections[font])
    if (k.value != 0 && std::strchr(k.characters, c) != nullptr && c != '\0') return k.value;
  return 0;
}

// Unlike Correction, this does not check font or glyph: the caller must pass numbers inside the
// table. The advance it returns is an adjustment to the glyph's width, with the built-in
// correction already added, not the whole step to the next glyph.
void FeFontTable::GlyphGet(int font, int glyph, float uv[4], float* width, float* height, float* lift,
                           float* advance) {
  const FeGlyphRecord& r = table[font][glyph];
  uv[0] = r.u0, uv[1] = r.v0, uv[2] = r.u1, uv[3] = r.v1;
  *width = r.width;
  *height = r.height;
  *lift = r.lift;
  *advance = float(r.advance + Correction(font, glyph));
}

// ---- strings -------------------------------------------------------------------------

void FeString::Reset() {
  // Font, colour code, depth and justification stay as they were, since Set writes them all again.
  // The metric is wiped below, so a string that still has text in the store must go through
  // ArenaRemove first, or its bytes could no longer be found and given back.
  flags &= ~uint32_t(kLive | kHidden | kFreeOnFade | kFreeOnMove | kShadow);
  mover.Reset();
  metric = FeStringMetric{};
  width = 0.0f;
}

// Drawing uses entry 2 for the top edge of each glyph and entry 0 for the bottom edge; see
// PaletteColorUse.
void FeString::AlphaSet(int a0, int a1, int a2, int a3) {
  mover.alpha[0] = a0, mover.alpha[1] = a1, mover.alpha[2] = a2, mover.alpha[3] = a3;
}

// ---- the engine ----------------------------------------------------------------------

FeFontEngine::FeFontEngine()
    : batchesDrawn(0), store{}, storeUsed(0), vertexCount(0), batch{}, indices{}, corners{}, raster_(nullptr),
      texture_(nullptr), textureLoaded_(0) {
  // The loop also covers the extra slot behind the pool that TextWidthGet measures with. Flags are
  // zeroed first because Reset clears only the bits it names.
  for (FeString& s : strings) {
    s.flags = 0;
    s.metric = FeStringMetric{};
    s.font = 0;
    s.depth = 0;
    s.justification = 0;
    s.colourCode = 0;
    s.Reset();
  }
}

void FeFontEngine::Init() {
  plat::DebugPrint("Current heap free is %i\n", int(Heap::Free()));
  // Must come before the texture is obtained, whose name is relative to this folder.
  RwImageSearchPathSet("Frontend\\Art\\");
  const int before = int(Heap::Free());
  texture_ = RwTextureObtain("fonts\\FeFont", nullptr);
  // Every word of the menus and the overlay is drawn from this picture: without it the
  // player would face screens without a word on them.
  if (texture_ == nullptr)
    plat::Halt("%s cannot start: the disc %s has no usable Frontend\\Art\\fonts\\FeFont.tga (missing or damaged: "
               "no text could be drawn)\n",
               plat::ProgramFileName().c_str(), plat::DiscImagePath().c_str());
  TextureSet(texture_->raster);
  plat::DebugPrint("HeapUsed for Font texture is %i\n", before - int(Heap::Free()));
  std::memset(store, 0, sizeof store);
  storeUsed = 0;
  plat::DebugPrint("Size of a FeMover is %d\n", int(sizeof(FeMover)));
  plat::DebugPrint("Size of a String Metric is %d\n", int(sizeof(FeStringMetric)));
  plat::DebugPrint("Size of a Basic String is %d\n", int(sizeof(FeString)));
  plat::DebugPrint("Size of font engine is %d\n", int(sizeof(FeFontEngine)));
  plat::DebugPrint("Size of a 3d vertex is %d\n", int(sizeof(RwIm3DVertexObj)));
  plat::DebugPrint("Size of a vertex index is %d\n", int(sizeof(uint16_t)));
}

int FeFontEngine::FontHeightGet(int font) { return font >= 0 && font < 3 ? kLineHeight[font] : kLineHeight[0]; }

// Looks only at the first kStrings slots, so the measuring slot behind them is never handed out.
int FeFontEngine::FreeSlotFind() const {
  for (int i = 0; i < kStrings; ++i)
    if (!(strings[i].flags & FeString::kLive)) return i;
  return -1;
}

// Neither checks the slot number nor releases earlier text, so the slot must be valid and empty.
// The layout comes last because it needs the font, which is forced to 0 when out of range. The
// colour code is stored as given and checked only when it is used.
int FeFontEngine::Set(int s, const char* text, const float position[2], int justification, int font, int colourCode,
                      float depth) {
  FeString& str = strings[s];
  str.flags = (str.flags | FeString::kLive) & ~uint32_t(FeString::kHidden);
  str.mover.x = position[0];
  str.mover.y = position[1];
  str.justification = justification;
  str.font = font >= 0 && font < 3 ? font : 0;
  str.colourCode = colourCode;
  str.depth = depth;
  str.AlphaSet(255, 255, 255, 255);
  str.Layout(*this, text != nullptr ? text : "");
  return s;
}

int FeFontEngine::StringAdd(const char* text, const float position[2], int justification, int font, int colourCode,
                            float depth) {
  const int s = FreeSlotFind();
  if (s < 0) {
    std::printf("Ran out of free strings!!!\n");
    return -1;
  }
  return Set(s, text, position, justification, font, colourCode, depth);
}

float FeFontEngine::TextWidthGet(const char* text, int font) {
  // A slot of its own measures, so that a width is known also when every string is live.
  const int s = kStrings;
  const float origin[2] = {0, 0};
  Set(s, text, origin, 0, font, 0, 0);
  const float w = strings[s].width;
  // The width is read first, then the text leaves the store, then the slot is reset: Reset wipes
  // both the width and the offsets that ArenaRemove works from.
  ArenaRemove(s);
  strings[s].Reset();
  return w;
}

float FeFontEngine::StringWidthGet(int s) const { return s >= 0 && s < kStrings ? strings[s].width : 0.0f; }

// Closes the gap a text leaves in the store. With a text of 5 bytes at offset 10 and 40 bytes
// used, the 25 bytes from 15 on move down to 10, a segment of another string at 22 becomes 17, and
// 35 bytes remain used. This relies on a string's bytes being contiguous from its first segment.
// The slot stays live but without text, so a second call does nothing.
void FeFontEngine::ArenaRemove(int s) {
  FeStringMetric& m = strings[s].metric;
  const int n = m.textLength;
  if (n == 0) return;
  const int o = m.segmentText[0];
  // A text at the very end has nothing behind it, so lowering the used count is enough.
  if (o + n != storeUsed) {
    std::memmove(store + o, store + o + n, size_t(storeUsed - (o + n)));
    for (FeString& other : strings) {
      // Slots that are not live may still hold old offsets, which mean nothing and are left alone.
      if (!(other.flags & FeString::kLive) || other.metric.segmentCount == 0) continue;
      for (int i = 0; i < other.metric.segmentCount; ++i)
        if (other.metric.segmentText[i] > o) other.metric.segmentText[i] -= n;
    }
  }
  storeUsed -= n;
  m.textLength = 0;
  m.segmentCount = 0;
}

void FeFontEngine::StringTextSet(int s, const char* text) {
  if (!Live(s)) {
    std::printf("Trying to change text on inactive string.  String number is %d\nText to change to was: %s\n", s,
                text != nullptr ? text : "");
    // Going on would take the text of whichever string owns the slot's stale offsets.
    return;
  }
  // The old text goes first, so its room is available to the new one. The slot itself is not
  // reset, so its flags and mover are left to carry on.
  ArenaRemove(s);
  strings[s].Relayout(*this, text != nullptr ? text : "");
}

void FeFontEngine::StringFree(int s) {
  if (!Live(s)) return;
  ArenaRemove(s);
  strings[s].Reset();
}

void FeFontEngine::StringHideSet(int s, int flag) {
  if (s < 0 || s >= kStrings) return;
  // Only the lowest bit of the flag counts. Hiding stops the drawing alone: Update still steps a
  // hidden string's move and fade and may free it.
  strings[s].flags = (strings[s].flags & ~uint32_t(FeString::kHidden)) | ((flag & 1) ? uint32_t(FeString::kHidden) : 0u);
}

void FeFontEngine::StringShadowSet(int s, int flag) {
  if (s < 0 || s >= kStrings) return;
  // Set does not touch this bit, while Reset clears it, so the shadow is chosen after the string
  // has been added.
  strings[s].flags = (strings[s].flags & ~uint32_t(FeString::kShadow)) | ((flag & 1) ? uint32_t(FeString::kShadow) : 0u);
}

void FeFontEngine::StringPosSet(int s, const float position[2]) {
  if (s < 0 || s >= kStrings) return;
  strings[s].mover.x = position[0];
  strings[s].mover.y = position[1];
}

// Leaves the output untouched for a slot number out of range.
void FeFontEngine::StringPosGet(int s, float out[2]) const {
  if (s < 0 || s >= kStrings) return;
  out[0] = strings[s].mover.x;
  out[1] = strings[s].mover.y;
}

void FeFontEngine::StringColorCodeSet(int s, int colourCode) {
  if (s >= 0 && s < kStrings) strings[s].colourCode = colourCode;
}

void FeFontEngine::StringAlphaSet(int s, int a0, int a1, int a2, int a3) {
  if (s >= 0 && s < kStrings) strings[s].AlphaSet(a0, a1, a2, a3);
}

void FeFontEngine::StringFadeStart(int s, int from, int to, int length, int delay, int mode, int32_t* donePtr,
                                   int32_t doneValue, int freeWhenDone) {
  if (s < 0 || s >= kStrings) return;
  strings[s].mover.FadeStart(from, to, length, delay, mode, donePtr, doneValue);
  // Each start replaces the free-when-done request, so a new fade without it cancels the one made
  // by an earlier fade. Moves keep a separate bit, and either can free the string.
  strings[s].flags = (strings[s].flags & ~uint32_t(FeString::kFreeOnFade)) | ((freeWhenDone & 1) ? uint32_t(FeString::kFreeOnFade) : 0u);
}

void FeFontEngine::StringMoveStart(int s, int length, int delay, int32_t* donePtr, int32_t doneValue, int freeWhenDone,
                                   float fromX, float fromY, float toX, float toY) {
  if (s < 0 || s >= kStrings) return;
  strings[s].mover.MoveStart(length, delay, donePtr, doneValue, fromX, fromY, toX, toY);
  strings[s].flags = (strings[s].flags & ~uint32_t(FeString::kFreeOnMove)) | ((freeWhenDone & 1) ? uint32_t(FeString::kFreeOnMove) : 0u);
}

// The per-frame step, which does nothing at all without the texture: moves and fades then stand
// still too. A string whose motion ends with a request to free it is released before drawing, so
// its final position or alpha is never shown.
void FeFontEngine::Update() {
  if (!textureLoaded_) return;
  vertexCount = 0;
  const bool noting = plat::TextNoting();
  if (noting) plat::TextNotesBegin();
  for (int s = 0; s < kStrings; ++s) {
    FeString& str = strings[s];
    if (!(str.flags & FeString::kLive)) continue;
    bool free = false;
    if ((str.mover.flags & FeMover::kMoving) && str.mover.Update() == 1 && (str.flags & FeString::kFreeOnMove)) free = true;
    // When the move has already decided to free the string, its fade is not stepped in that frame.
    if (!free && (str.mover.flags & FeMover::kFading) && str.mover.FadeUpdate() == 1 && (str.flags & FeString::kFreeOnFade))
      free = true;
    if (free) {
      StringFree(s);
      continue;
    }
    if (str.flags & FeString::kHidden) continue;
    // An inside-out box, which GlyphDraw widens with every glyph. If it is still inside out
    // afterwards, NoteDrawn knows that nothing was drawn.
    drawnBox_[0] = drawnBox_[1] = 1e9f;
    drawnBox_[2] = drawnBox_[3] = -1e9f;
    for (int i = 0; i < str.metric.segmentCount; ++i) SegmentDraw(i, s, 0);
    if (noting) NoteDrawn(s);
  }
  // Sends the last, partly filled batch; without it the final glyphs of the frame would be
  // missing. The notes are closed only after that.
  Flush();
  if (noting) plat::TextNotesEnd(RwKv2DrawPageGet());
}

// Replaces the window's cover with up to two rectangles, packed so that a null one leaves no hole;
// with both null there is no cover. The order is left, bottom, right, top with y upwards, as in
// drawnBox_, since the two are compared directly.
void FeFontEngine::ModalCoverSet(int window, const float first[4], const float second[4], float depth) {
  if (window < 0 || window >= kModalWindows) return;
  ModalCover& c = modalCovers_[window];
  c.rects = 0;
  for (const float* r : {first, second})
    if (r != nullptr) {
      for (int k = 0; k < 4; ++k) c.rect[c.rects][k] = r[k];
      ++c.rects;
    }
  c.depth = depth;
}

void FeFontEngine::ModalCoverClear(int window) {
  if (window >= 0 && window < kModalWindows) modalCovers_[window].rects = 0;
}

bool FeFontEngine::UnderModalCover(const float box[4], float depth) const {
  for (const ModalCover& c : modalCovers_) {
    // A larger depth lies further back, so a string nearer than the cover is not hidden by it,
    // while one at the same depth counts as under it.
    if (depth < c.depth) continue;
    for (int i = 0; i < c.rects; ++i) {
      const float* r = c.rect[i];
      // The comparisons are strict, so a box ending at x 200 does not touch a cover starting at
      // 200. Any real overlap, however small, counts as covered.
      if (box[0] < r[2] && box[2] > r[0] && box[1] < r[3] && box[3] > r[1]) return true;
    }
  }
  return false;
}

void FeFontEngine::NoteDrawn(int s) {
  if (drawnBox_[0] > drawnBox_[2]) return;  // no glyph
  const FeString& str = strings[s];
  if (UnderModalCover(drawnBox_, str.depth)) return;
  std::string text;
  for (int i = 0; i < str.metric.segmentCount; ++i) {
    if (i > 0) text += " | ";
    // The markup left out: the note names the string as a reader sees it.
    for (const char* p = store + str.metric.segmentText[i]; p < store + kStoreBytes && *p != '\0'; ++p) {
      // A caret followed by c, t or b opens a code that runs to the next caret: "^c12^Score" is
      // noted as "Score". Without a closing caret the rest of the segment is dropped. Any other
      // caret is left out alone and the text after it is kept.
      if (*p == '^') {
        if (p[1] == 'c' || p[1] == 't' || p[1] == 'b') {
          const char* end = std::strchr(p + 2, '^');
          if (end == nullptr) break;
          p = end;
        }
        continue;
      }
      text += *p;
    }
  }
  uint8_t c[4] = {128, 128, 128, 255};
  if (g_fePalette != nullptr) g_fePalette->ColorGet(str.colourCode >= 0 && str.colourCode < 55 ? str.colourCode : 0, c);
  const int alpha = std::max({str.mover.alpha[0], str.mover.alpha[1], str.mover.alpha[2], str.mover.alpha[3]});
  // The glyph quads are laid out on the 640 by 448 screen with y upwards.
  char head[96];
  // Rows are flipped to count downwards, and the right and lower edges are rounded up: a string
  // between y 20 and 40 is noted from row 408 to 428, and a right edge at 100.25 becomes 101.
  std::snprintf(head, sizeof head, "%d %d %d %d %d %d %d %d %d %d ", s, int(drawnBox_[0]), int(448.0f - drawnBox_[3]),
                int(drawnBox_[2] + 0.999f), int(448.0f - drawnBox_[1] + 0.999f), c[0], c[1], c[2], alpha,
                (str.flags & FeString::kShadow) ? 1 : 0);
  plat::TextNoteAdd(head + text);
}

// Sets the four corner colours that the following glyphs take, in GlyphDraw's order: top left,
// bottom left, bottom right, top right. The string's alphas replace the palette's own, one for the
// top pair and one for the bottom pair, which allows a vertical gradient.
void FeFontEngine::PaletteColorUse(int colour, int s) {
  uint8_t c[4] = {128, 128, 128, 255};
  if (g_fePalette != nullptr) g_fePalette->ColorGet(colour >= 0 && colour < 55 ? colour : 0, c);
  for (auto& corner : corners) std::memcpy(corner, c, 4);
  const FeMover& m = strings[s].mover;
  corners[0][3] = corners[3][3] = uint8_t(m.alpha[2]);
  corners[1][3] = corners[2][3] = uint8_t(m.alpha[0]);
}

// Returns how far the pen should step and leaves the pen itself where it is. Measuring uses the
// same sum and returns before anything is drawn, so measured and drawn widths agree: in font 1 an
// 'A' 10 wide with a stored advance of 0 steps 10 + 1 - 1 = 10.
float FeFontEngine::GlyphDraw(int character, float pen[3], int font, int measure, int shadow) {
  const int glyph = character - 32;
  // Characters outside 32-145 have no glyph record: they are skipped.
  if (glyph < 0 || glyph >= FeFontTable::kGlyphs) return 0.0f;
  float uv[4], w, h, lift, adjust;
  FeFontTable::GlyphGet(font, glyph, uv, &w, &h, &lift, &adjust);
  const float advance = w + float(kExtraAdvance[font]) + adjust;
  if (measure) return advance;
  const int copies = shadow ? 2 : 1;
  for (int copy = 0; copy < copies; ++copy) {
    // The shadow copy lies 5 further back, one pixel to the right and one down.
    const float k = pen[2] + (copy ? 5.0f : 0.0f);
    const float left = pen[0] + (copy ? 1.0f : 0.0f);
    // The glyph's lower edge sits a quarter of the line height plus its lift above the pen: in
    // font 1, with the pen at 100 and a lift of -2, at 100 + 4.5 - 2 = 102.5.
    const float top = pen[1] + h + float(kLineHeight[font]) / 4.0f + lift - (copy ? 1.0f : 0.0f);
    const float xs[4] = {left, left, left + w, left + w}, ys[4] = {top, top - h, top - h, top};
    const float us[4] = {uv[0] + 1.0f / 1024.0f, uv[0] + 1.0f / 1024.0f, uv[2], uv[2]};
    const float vs[4] = {uv[1], uv[3], uv[3], uv[1]};
    RwIm3DVertexObj* v = &batch[vertexCount];
    for (int i = 0; i < 4; ++i) {
      v[i] = RwIm3DVertexObj{};
      // Offsets from the screen's centre grow with depth just as z does, so their ratio stays the
      // same and perspective does not shrink distant text. For x 420, depth 50 gives 5000 and 0.5,
      // depth 55 gives 5500 and 0.55: 10000 both times.
      v[i].x = (xs[i] - 320.0f) * k;
      v[i].y = (ys[i] - 224.0f) * k;
      v[i].z = k / 100.0f;
      v[i].u = us[i];
      v[i].v = vs[i];
      if (copy) {
        v[i].red = v[i].green = v[i].blue = 50;
      } else {
        v[i].red = corners[i][0], v[i].green = corners[i][1], v[i].blue = corners[i][2];
      }
      // The shadow shares the glyph's alpha, so the two fade together.
      v[i].alpha = corners[i][3];
    }
    // The shadow is left out of the box, which therefore bounds the glyphs alone.
    if (!copy) {
      drawnBox_[0] = std::min(drawnBox_[0], left), drawnBox_[1] = std::min(drawnBox_[1], top - h);
      drawnBox_[2] = std::max(drawnBox_[2], left + w), drawnBox_[3] = std::max(drawnBox_[3], top);
    }
    vertexCount += 4;
    // Checked after every quad, so a glyph and its shadow may end up in different batches.
    if (vertexCount >= kBatchVertices) Flush();
  }
  return advance;
}

void FeFontEngine::Flush() {
  if (vertexCount == 0) return;
  const int quads = vertexCount / 4;
  for (int q = 0; q < quads; ++q) {
    const uint16_t b = uint16_t(4 * q);
    uint16_t* i = &indices[6 * q];
    // Two triangles for each quad, sharing the diagonal from corner 0 to corner 2; the second quad
    // gives 4, 5, 6 and 4, 6, 7.
    i[0] = b, i[1] = uint16_t(b + 1), i[2] = uint16_t(b + 2), i[3] = b, i[4] = uint16_t(b + 2), i[5] = uint16_t(b + 3);
  }
  ++batchesDrawn;
  // Outside a camera's drawing (tests of the layout alone) the batch is only counted.
  // A run dumping its pictures without their text lays the strings out but draws none.
  if (RwEngineInstance->currentCamera == nullptr || plat::TextDrawnOff()) {
    // The batch must be emptied on this path too, or the next glyphs would be written behind the
    // old ones.
    vertexCount = 0;
    return;
  }
  // Depth write and test on, the font raster, vertex alpha, bilinear filtering, and the
  // glyphs blended by their alpha over what lies behind (this device's source-alpha and
  // inverse-source-alpha blend numbers).
  RwDrawStatePut(8, V(1));
  RwDrawStatePut(6, V(1));
  RwDrawStatePut(1, raster_);
  RwDrawStatePut(12, V(1));
  RwDrawStatePut(10, V(5));
  RwDrawStatePut(11, V(6));
  RwDrawStatePut(9, V(2));
  Rt2dDrawDepthSet(0.01f);
  if (RwIm3DVerticesPrepare(batch, vertexCount, Rt2dDeviceTransformGet(), 1) != nullptr) {
    // Six indices for every four vertices: 8 vertices make 3 * 4 = 12.
    RwIm3DIndexedPrimDraw(3, indices, 3 * (vertexCount / 2));
    RwIm3DFinish();
  }
  // Unbinds the font raster so that later untextured drawing does not pick it up.
  RwDrawStatePut(1, nullptr);
  vertexCount = 0;
}
