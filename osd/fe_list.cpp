/*
 * Runs the scrolling lists that overlay screens put up. Create claims a free list and Format turns
 * its window of rows into font engine strings, kept in rowStrings with slot i showing row top + i.
 * SelectMove steps the selection and lets Scroll slide the window, while SelectStep does the same
 * arithmetic for a cursor list and leaves strings alone. Draw advances slides and fades by one
 * step per call, paints the bar and arrows, then reads the pad, so it belongs once in a frame.
 * Screen y grows upwards, so later rows have smaller y.
 */
#include "osd/fe_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/event_man.h"
#include "core/game_events.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_render.h"
#include "osd/fe_system.h"
#include "osd/scroll_strings.h"
#include "vevuz/src/batextur.h"

namespace {

// The cursor sound belongs to SelectStep; SelectMove plays the list's own moveSound instead.
constexpr int kSoundNoMove = 10, kSoundCursor = 1;

// The code goes in the first payload word and the other eight are zero.
void Sound(int code) {
  int32_t payload[9] = {code};
  EventMan::Post(EVENT_INTERFACE_SOUND, payload, 0);
}

FeFontEngine* Fe() { return g_feFontEngine; }

}  // namespace

FeListMan::FeListMan() : arrow(FeRender::TextureObtain("scrollbar\\ScrollArrow")), bar(FeRender::TextureObtain("scrollbar\\bartexture")) {
  for (int i = 0; i < kLists; ++i) Reset(i);
}

// Puts a list back to its unused state without freeing its strings: the handles are simply
// overwritten. Whoever resets a list that shows rows must call RowsFree first, as Draw does, or
// the strings stay up with no owner.
void FeListMan::Reset(int list) {
  if (list < 0 || list >= kLists) return;
  FeList& l = lists[list];
  l.mover.Reset();
  l.inUse = 0;
  l.selected = l.top = l.margin = l.rows = l.visible = 0;
  l.lineHeight = l.gap = 0;
  // -1 marks an empty slot, since 0 is a valid string handle.
  for (int32_t& s : l.rowStrings) s = -1;
  l.source = ScrollStringsDefault();
  l.user = 0;
  l.justification = 0;
  l.highlightShown = 0;
  l.highlightX = l.highlightY = l.highlightW = l.highlightH = 0;
  std::memset(l.highlightColour, 0, 4);
  l.fader.Stop();
  l.highlightOffsetX = l.highlightOffsetY = 0;
  // Only the low byte is drawn, so -1 comes out as 255, a fully opaque bar.
  l.highlightAlpha = -1;
  l.fadeStart = l.fadeEnd = 0;
  l.arrowsShown = 0;
  std::memset(l.arrowColour, 0, 4);
  l.upArrow[0] = l.upArrow[1] = l.downArrow[0] = l.downArrow[1] = 0;
  l.padInput = 0;
  l.upMask = 0x1000;
  l.downMask = 0x4000;
  l.depth = 0;
  l.freeWhenDone = 0;
  l.freeWhenMoved = 0;
  l.font = 0;
  l.moveSound = 2;
  l.rowWidth = 0;
}

// The bar starts a fifth of a line below the selected row's text position, cut to a whole pixel.
// With y 300, line height 18, gap 5 and the selection two rows below top: 300 - 3.6 - 46 = 250.4,
// so 250.
void FeListMan::HighlightYUpdate(FeList& l) {
  l.highlightY = std::trunc(l.mover.y - 0.2f * l.lineHeight - float(l.selected - l.top) * (l.lineHeight + l.gap));
}

// The same window index stepped sideways by row width plus gap, for a cursor that runs across
// columns. SelectMove leaves it alone, so the bar of a text list keeps its x.
void FeListMan::HighlightXUpdate(FeList& l) {
  l.highlightX = std::trunc(l.mover.x + float(l.selected - l.top) * (l.rowWidth + l.gap));
}

void FeListMan::Setup(FeList& l, int rows, int visible, int margin, int font, int depth, float rowWidth, float gap,
                      float x, float y) {
  l.rows = rows;
  // rowStrings has kMostVisible slots, so a taller window would write past its end.
  l.visible = std::min(visible, FeList::kMostVisible);
  l.margin = margin;
  l.mover.x = x;
  l.mover.y = y;
  l.selected = l.top = 0;
  l.lineHeight = float(FeFontEngine::FontHeightGet(font));
  l.gap = gap;
  l.rowWidth = rowWidth;
  l.highlightW = rowWidth;
  l.highlightH = l.lineHeight;
  l.depth = depth;
  l.font = font;
  l.moveSound = 2;
  l.highlightAlpha = -1;
  l.inUse = 1;
  // Both updates read the position, line height, gap and width, so they come after those are set.
  HighlightYUpdate(l);
  HighlightXUpdate(l);
}

// Returns the number of the first free list, or -1 when all are taken. That number is what the
// other calls expect.
int FeListMan::Create(int rows, int visible, int margin, int font, int depth, ScrollStrings* source, int user,
                      float rowWidth, float gap, float x, float y) {
  for (int i = 0; i < kLists; ++i) {
    if (lists[i].inUse) continue;
    Reset(i);
    FeList& l = lists[i];
    Setup(l, rows, visible, margin, font, depth, rowWidth, gap, x, y);
    l.source = source != nullptr ? source : ScrollStringsDefault();
    l.user = user;
    // The source and user value must be in place by now, because Format asks the source for the
    // row texts.
    Format(l);
    return i;
  }
  return -1;
}

// Like Create but without Format, so the string slots stay at -1. Move such a list with
// SelectStep: SelectMove may call Scroll, which adds row strings.
int FeListMan::CreateCursor(int rows, int visible, int margin, int font, int depth, float rowWidth, float gap, float x,
                            float y) {
  for (int i = 0; i < kLists; ++i) {
    if (lists[i].inUse) continue;
    Reset(i);
    Setup(lists[i], rows, visible, margin, font, depth, rowWidth, gap, x, y);
    return i;
  }
  return -1;
}

// Brings the window and selection back inside the list after the row count changed, and moves the
// bar to match.
void FeListMan::Clamp(FeList& l) {
  const int visible = std::min(l.visible, l.rows);
  if (l.top + visible > l.rows) {
    // The selection shifts along with the window, keeping its line on screen. With 6 rows left, 5
    // visible, top 10 and selected 12, the shift is 10 - 1 = 9, giving top 1 and selected 3.
    const int shift = l.top - (l.rows - visible);
    l.top -= shift;
    l.selected -= shift;
  }
  if (l.top < 0) l.top = 0;
  // An empty list keeps row 0 as its selection although no such row exists, so users of the
  // selection have to check rows as well.
  if (l.selected > l.rows - 1) l.selected = l.rows > 0 ? l.rows - 1 : 0;
  if (l.selected < 0) l.selected = 0;
  HighlightYUpdate(l);
}

// Makes a string for one row and returns its handle, or -1 without a font engine. The caller owns
// the handle and must put it in a slot.
int FeListMan::RowString(FeList& l, int row, int selected, float y) {
  char text[128] = "";
  l.source->FormatLine(row, l.user, text, selected);
  text[127] = '\0';
  if (Fe() == nullptr) return -1;
  const float at[2] = {l.mover.x, y};
  // One depth nearer than the list, so the text stands in front of the highlight bar.
  return Fe()->StringAdd(text, at, l.justification, l.font, 0, float(l.depth - 1));
}

// Goes through the whole slot array rather than the visible count, so it also works when the
// window is about to change size. Selection and top are kept.
void FeListMan::RowsFree(FeList& l) {
  for (int32_t& s : l.rowStrings) {
    if (s >= 0 && Fe() != nullptr) Fe()->StringFree(s);
    s = -1;
  }
}

// Overwrites the slots without freeing what they held, so it is only for a new list or straight
// after RowsFree.
void FeListMan::Format(FeList& l) {
  Clamp(l);
  const int visible = std::min(l.visible, l.rows);
  for (int i = 0; i < visible; ++i) {
    const int row = l.top + i;
    l.rowStrings[i] = RowString(l, row, row == l.selected ? 1 : 0, RowY(l, i));
  }
}

// Rewrites the row's existing string, so a slide under way is not restarted. Rows outside the
// window, and slots without a string, are passed over.
void FeListMan::RowRetext(FeList& l, int row, int selected) {
  const int i = row - l.top;
  if (i < 0 || i >= FeList::kMostVisible || l.rowStrings[i] < 0 || Fe() == nullptr) return;
  char text[128] = "";
  l.source->FormatLine(row, l.user, text, selected);
  text[127] = '\0';
  Fe()->StringTextSet(l.rowStrings[i], text);
}

// Slides the window by one row. The caller has already changed top, while the slots still hold the
// old arrangement until the end of this method. Going down from top 3 to 4 with 5 visible, row 3
// leaves slot 0, rows 4 to 7 move up one place and row 8 enters slot 4.
void FeListMan::Scroll(FeList& l, bool newRowAtTop) {
  FeFontEngine* fe = Fe();
  const int visible = std::min(l.visible, l.rows);
  const float step = l.lineHeight + l.gap;
  const int mode = newRowAtTop ? 3 : 1;
  const int leaving = newRowAtTop ? visible - 1 : 0;
  const int newRow = newRowAtTop ? l.top : l.top + visible - 1;
  // The new row is asked for first, one row outside the window.
  const float enterY = newRowAtTop ? RowY(l, 0) + step : RowY(l, visible - 1) - step;
  const int entering = RowString(l, newRow, newRow == l.selected ? 1 : 0, enterY);
  if (fe != nullptr) {
    // Each row slides from where it stands to its own line's place one row on. A row still
    // sliding from the last press is mid-way: moved a step from there it would stop short
    // of its line, and a few quick presses would lay the rows over one another and leave
    // the window rows behind the selection.
    for (int i = 0; i < visible; ++i) {
      const int s = l.rowStrings[i];
      if (s < 0) continue;
      const float x = fe->strings[s].mover.x, y = fe->strings[s].mover.y;
      fe->StringMoveStart(s, 6, 0, nullptr, 0, 0, x, y, x, RowY(l, newRowAtTop ? i + 1 : i - 1));
    }
    // The leaving row also slides one place out of the window. Its slot is overwritten below,
    // after which RowsFree can no longer reach it, so its fade has to be started here.
    if (l.rowStrings[leaving] >= 0) fe->StringFadeStart(l.rowStrings[leaving], 255, 0, 3, 0, mode, nullptr, 0, 1);
    if (entering >= 0) {
      // Hidden at once, because its fade-in waits 3 steps, the time the leaving row takes to fade
      // out. Otherwise it would show outside the window meanwhile.
      fe->StringAlphaSet(entering, 0, 0, 0, 0);
      const float targetY = newRowAtTop ? RowY(l, 0) : RowY(l, visible - 1);
      fe->StringMoveStart(entering, 6, 0, nullptr, 0, 0, l.mover.x, enterY, l.mover.x, targetY);
      fe->StringFadeStart(entering, 0, 255, 6, 3, mode, nullptr, 0, 0);
    }
  }
  if (newRowAtTop) {
    // Copied from the bottom up, so no handle is overwritten before it has been passed on.
    for (int i = visible - 1; i > 0; --i) l.rowStrings[i] = l.rowStrings[i - 1];
    l.rowStrings[0] = entering;
  } else {
    for (int i = 0; i + 1 < visible; ++i) l.rowStrings[i] = l.rowStrings[i + 1];
    l.rowStrings[visible - 1] = entering;
  }
}

// Moves the selection one row up (0) or down; the change of the selected row.
int FeListMan::Step(FeList& l, int direction) {
  // The selection stops at both ends instead of wrapping. There, and in an empty list, the result
  // is 0, which the callers take as the no-move sound.
  const int before = l.selected;
  if (direction == 0) {
    if (l.selected > 0) --l.selected;
  } else if (l.selected < l.rows - 1) {
    ++l.selected;
  }
  return l.selected - before;
}

// Returns -1, 0 or 1 for the way the selection went.
int FeListMan::SelectMove(int list, int direction) {
  FeList* l = Get(list);
  if (l == nullptr) return 0;
  // The old row is written plain before anything moves, while its slot still matches top.
  RowRetext(*l, l->selected, 0);
  const int visible = std::min(l->visible, l->rows);
  const int change = Step(*l, direction);
  // The margin is how many rows should stay in view beyond the selection. With 12 rows, 5 visible,
  // margin 2 and top 0, moving down to row 3 leaves 0 + 5 - 3 - 1 = 1 row below, so the window
  // scrolls. At the list's ends the selection walks on into the margin.
  if (change < 0 && l->top > 0 && l->selected - l->top < l->margin) {
    --l->top;
    Scroll(*l, true);
  } else if (change > 0 && l->top + visible < l->rows && l->top + visible - l->selected - 1 < l->margin) {
    ++l->top;
    Scroll(*l, false);
  }
  Sound(change != 0 ? l->moveSound : kSoundNoMove);
  HighlightYUpdate(*l);
  // Lit only now, since Scroll has lined the slots up with the new top.
  RowRetext(*l, l->selected, 1);
  return change > 0 ? 1 : change < 0 ? -1 : 0;
}

// Scrolls by the same margin rule as SelectMove but changes numbers only: the screen draws the
// content and reads top and selected.
void FeListMan::SelectStep(int list, int kind) {
  FeList* l = Get(list);
  if (l == nullptr || (kind != 2 && kind != 3)) return;
  const int visible = std::min(l->visible, l->rows);
  const int change = Step(*l, kind == 3 ? 0 : 1);
  if (change < 0 && l->top > 0 && l->selected - l->top < l->margin) --l->top;
  if (change > 0 && l->top + visible < l->rows && l->top + visible - l->selected - 1 < l->margin) ++l->top;
  Sound(change != 0 ? kSoundCursor : kSoundNoMove);
  HighlightYUpdate(*l);
  HighlightXUpdate(*l);
}

// A row out of view comes to the top of the window, or as near it as the list's last rows
// allow: the window never runs past them, and the row chosen stays the one selected.
void FeListMan::TopForRow(FeList& l, int row) {
  // With 20 rows and 8 visible, row 15 gives top min(15, 12) = 12 and so appears on the fourth
  // line.
  if (l.rows > l.visible && (row < l.top || row >= l.top + l.visible)) l.top = std::min(row, l.rows - l.visible);
}

// Rebuilds all visible rows in place, without a slide or sound. Choosing the row already selected
// does nothing.
void FeListMan::SelectSet(int list, int row) {
  FeList* l = Get(list);
  if (l == nullptr || row < 0 || row >= l->rows || row == l->selected) return;
  TopForRow(*l, row);
  l->selected = row;
  RowsFree(*l);
  Format(*l);
}

// Leaves the row strings showing their old texts, even if top has moved; RowsRetext brings them up
// to date.
void FeListMan::SelectSetQuiet(int list, int row) {
  FeList* l = Get(list);
  if (l == nullptr || row < 0 || row >= l->rows || row == l->selected) return;
  TopForRow(*l, row);
  l->selected = row;
  Clamp(*l);
  HighlightXUpdate(*l);
}

void FeListMan::RowCountSet(int list, int count, int reset) {
  FeList* l = Get(list);
  if (l == nullptr) return;
  // Freed before the count changes, as Format writes new handles over the slots.
  RowsFree(*l);
  l->rows = count;
  if (reset == 1) l->selected = l->top = 0;
  Format(*l);
}

void FeListMan::SelectedRowPlain(int list) {
  if (FeList* l = Get(list); l != nullptr && l->rows > 0) RowRetext(*l, l->selected, 0);
}

void FeListMan::SelectedRowLit(int list) {
  if (FeList* l = Get(list); l != nullptr && l->rows > 0) RowRetext(*l, l->selected, 1);
}

void FeListMan::RowsRetext(int list) {
  FeList* l = Get(list);
  if (l == nullptr) return;
  const int visible = std::min(l->visible, l->rows);
  for (int i = 0; i < visible; ++i) RowRetext(*l, l->top + i, l->top + i == l->selected ? 1 : 0);
}

void FeListMan::StyleSet(int list, int justification) {
  // Read when RowString adds a string, so rows already on screen keep the justification they were
  // made with.
  if (FeList* l = Get(list)) l->justification = justification;
}

void FeListMan::FadeStart(int list, int from, int to, int kind, int length, int delay, int32_t* donePtr,
                          int32_t doneValue, int freeWhenDone) {
  FeList* l = Get(list);
  if (l == nullptr) return;
  const int visible = std::min(l->visible, l->rows);
  for (int i = 0; i < visible; ++i) {
    const int s = l->rowStrings[i];
    if (s < 0 || Fe() == nullptr) continue;
    Fe()->StringAlphaSet(s, from, from, from, from);
    // Kind 1 delays lower rows slightly more: a delay of 28 gives 28, 29, 30. Kind 3 starts from
    // the bottom: a delay of 10 over 5 rows gives 10, 8, 6, 4, 2. Other kinds start together.
    const int wait = kind == 1 ? delay + (i * delay) / 28 : kind == 3 ? delay * (visible - i) / visible : delay;
    Fe()->StringFadeStart(s, from, to, length, wait, kind, nullptr, 0, 0);
  }
  // The done value and the freeing of the list hang on the bar's fader alone, so they happen once
  // and not per row. This holds even if no bar is shown.
  HighlightFadeStart(list, from, to, length, delay, donePtr, doneValue, freeWhenDone);
}

void FeListMan::HighlightFadeStart(int list, int from, int to, int length, int delay, int32_t* donePtr,
                                   int32_t doneValue, int freeWhenDone) {
  FeList* l = Get(list);
  if (l == nullptr) return;
  l->fader.Start(float(length), float(delay), donePtr, doneValue);
  l->highlightAlpha = from;
  l->fadeStart = from;
  l->fadeEnd = to;
  l->freeWhenDone = freeWhenDone;
}

void FeListMan::MoveStart(int list, int length, int delay, int32_t* donePtr, int32_t doneValue, int freeWhenDone,
                          float fromX, float fromY, float toX, float toY) {
  FeList* l = Get(list);
  if (l == nullptr) return;
  // Read before the mover starts, because Shift carries rows, bar and arrows by the jump from here
  // to the starting point.
  const float x = l->mover.x, y = l->mover.y;
  l->mover.MoveStart(length, delay, donePtr, doneValue, fromX, fromY, toX, toY);
  l->freeWhenMoved = freeWhenDone ? 1 : 0;
  Shift(*l, fromX - x, fromY - y);
}

void FeListMan::Shift(FeList& l, float dx, float dy) {
  if (dx == 0 && dy == 0) return;
  if (FeFontEngine* fe = Fe()) {
    for (int32_t s : l.rowStrings) {
      if (s < 0 || !fe->Live(s)) continue;
      // A row still sliding from a scroll keeps sliding, within the moved list.
      FeMover& m = fe->strings[s].mover;
      // Position, start and target move by the same amount, so the slide keeps its length.
      m.x += dx, m.y += dy;
      m.moveStartX += dx, m.moveStartY += dy;
      m.moveTargetX += dx, m.moveTargetY += dy;
    }
  }
  l.upArrow[0] += dx, l.upArrow[1] += dy;
  l.downArrow[0] += dx, l.downArrow[1] += dy;
  l.highlightX += dx, l.highlightY += dy;
}

void FeListMan::HighlightSet(int list, int colour) {
  FeList* l = Get(list);
  if (l == nullptr) return;
  // Only the red, green and blue are used from this; the bar's opacity comes from highlightAlpha.
  if (g_fePalette != nullptr) g_fePalette->ColorGet(colour, l->highlightColour);
  l->highlightShown = 1;
}

void FeListMan::HighlightGeometrySet(int list, float width, float height, int offsetX, int offsetY) {
  FeList* l = Get(list);
  if (l == nullptr) return;
  // The offsets are added at drawing time, so they survive the bar's position being worked out
  // again. A width or height of -1 keeps the present one.
  l->highlightOffsetX = offsetX;
  l->highlightOffsetY = offsetY;
  if (width != -1) l->highlightW = width;
  if (height != -1) l->highlightH = height;
}

// Places the arrows from the present window. RowCountSet does not move them, so a changed visible
// count needs another call.
void FeListMan::ArrowsShow(int list) {
  FeList* l = Get(list);
  if (l == nullptr) return;
  const int visible = std::min(l->visible, l->rows);
  l->upArrow[0] = l->downArrow[0] = l->mover.x + l->rowWidth / 2;
  l->upArrow[1] = l->mover.y;
  l->downArrow[1] = l->mover.y - float(visible - 1) * (l->lineHeight + l->gap);
  if (g_fePalette != nullptr) g_fePalette->ColorGet(11, l->arrowColour);
  l->arrowsShown = 1;
}

void FeListMan::PadInputSet(int list, int on) {
  if (FeList* l = Get(list)) l->padInput = on ? 1 : 0;
}

void FeListMan::Draw() {
  for (int i = 0; i < kLists; ++i) {
    FeList& l = lists[i];
    if (!l.inUse) continue;
    if (l.mover.flags & FeMover::kMoving) {
      // The old position is kept so that Shift can pass on just this frame's step.
      const float x = l.mover.x, y = l.mover.y;
      const int32_t arrived = l.mover.Update();
      Shift(l, l.mover.x - x, l.mover.y - y);
      if (arrived == 1 && l.freeWhenMoved) {
        // Rows go before Reset, which would forget their handles.
        RowsFree(l);
        Reset(i);
        continue;
      }
    }
    // Taken before the step, so the arrows still stay away in the frame the fade ends.
    const bool fading = l.fader.active != 0;
    if (fading) {
      const float t = l.fader.Step();
      // Until the delay is over the starting value stands. From 255 to 0 at t 0.25 gives 191.
      if (t > 0) l.highlightAlpha = int32_t(float(l.fadeStart) + t * float(l.fadeEnd - l.fadeStart));
      if (t == 1.0f && l.freeWhenDone) {
        RowsFree(l);
        Reset(i);
        continue;
      }
    }
    const float k = float(l.depth) * 100.0f;
    const bool drawing = FeRender::Drawing();
    if (drawing && l.highlightShown && l.rows > 0 && (l.highlightAlpha & 0xFF) != 0) {
      Rt2dDrawDepthSet(0.01f);
      const uint8_t* c = l.highlightColour;
      const FeRender::QuadCorner corner{c[0], c[1], c[2], uint8_t(l.highlightAlpha), 0, 0};
      const FeRender::QuadCorner corners[4] = {corner, corner, corner, corner};
      const float x0 = l.highlightX + float(l.highlightOffsetX), y0 = l.highlightY + float(l.highlightOffsetY);
      FeRender::Quad3D(x0, y0, x0 + l.highlightW, y0 + l.highlightH, k, float(l.depth), corners, nullptr);
    }
    if (drawing && l.arrowsShown) {
      // While the list fades the arrows stay away (the fade's whole-number fraction is 0).
      const uint8_t alpha = fading ? 0 : l.arrowColour[3];
      // Half the arrow's width and its full height: a line height of 18 gives 30 by 15.
      const float s = l.lineHeight - 3;
      const uint8_t* c = l.arrowColour;
      Raster* raster = arrow != nullptr ? arrow->raster : nullptr;
      const int visible = std::min(l.visible, l.rows);
      if (alpha != 0 && l.top > 0) {
        const FeRender::QuadCorner q[4] = {{c[0], c[1], c[2], alpha, 0, 1}, {c[0], c[1], c[2], alpha, 0, 0},
                                           {c[0], c[1], c[2], alpha, 1, 0}, {c[0], c[1], c[2], alpha, 1, 1}};
        FeRender::Quad3D(l.upArrow[0] - s, l.upArrow[1], l.upArrow[0] + s, l.upArrow[1] + s, k, float(l.depth), q, raster);
      }
      if (alpha != 0 && l.top < l.rows - visible) {
        // The up arrow's picture turned over by swapping its vertical texture coordinates.
        const FeRender::QuadCorner q[4] = {{c[0], c[1], c[2], alpha, 0, 0}, {c[0], c[1], c[2], alpha, 0, 1},
                                           {c[0], c[1], c[2], alpha, 1, 1}, {c[0], c[1], c[2], alpha, 1, 0}};
        FeRender::Quad3D(l.downArrow[0] - s, l.downArrow[1], l.downArrow[0] + s, l.downArrow[1] + s, k, float(l.depth), q,
                         raster);
      }
    }
    if (l.padInput) {
      // Read after drawing, so the bar shows a new selection in the next frame.
      if (FeSystem::PadButtonsGet(-1, l.upMask)) SelectMove(i, 0);
      if (FeSystem::PadButtonsGet(-1, l.downMask)) SelectMove(i, 1);
    }
  }
}
