// The list widget: four scrolling lists, each a window of visible rows over a longer list
// whose texts come from a row source, with a lit selection under a highlight bar, scroll
// arrows, short slide-and-fade scrolling, and its own up and down buttons. A cursor-only
// list moves its highlight over content its screen draws.
#pragma once

#include <cstdint>

#include "osd/fe_mover.h"
#include "osd/fe_palette.h"

class ScrollStrings;
struct Texture;

struct FeList {
  static constexpr int kMostVisible = 32;
  FeMover mover;  // x, y: the first row's text position
  int32_t inUse;
  int32_t selected, top, margin, rows, visible;
  float lineHeight, gap;
  int32_t rowStrings[kMostVisible];
  ScrollStrings* source;
  int32_t user;
  int32_t justification;
  int32_t highlightShown;
  float highlightX, highlightY, highlightW, highlightH;
  uint8_t highlightColour[4];
  FeFader fader;
  int32_t highlightOffsetX, highlightOffsetY;
  int32_t highlightAlpha;
  int32_t fadeStart, fadeEnd;
  int32_t arrowsShown;
  uint8_t arrowColour[4];
  float upArrow[2], downArrow[2];
  int32_t padInput;
  uint32_t upMask, downMask;
  int32_t depth;
  int32_t freeWhenDone;
  int32_t freeWhenMoved;
  int32_t font;
  int32_t moveSound;
  float rowWidth;
};

class FeListMan {
 public:
  static constexpr int kLists = 4;

  FeListMan();
  int Create(int rows, int visible, int margin, int font, int depth, ScrollStrings* source, int user, float rowWidth,
             float gap, float x, float y);
  int CreateCursor(int rows, int visible, int margin, int font, int depth, float rowWidth, float gap, float x, float y);
  int SelectMove(int list, int direction);  // 0 up, 1 down
  void SelectStep(int list, int kind);      // 3 up, 2 down
  void SelectSet(int list, int row);
  void SelectSetQuiet(int list, int row);
  void RowCountSet(int list, int count, int reset);
  void SelectedRowPlain(int list);
  void SelectedRowLit(int list);
  // Writes every visible row's text again where it stands, the selected one lit: after a
  // change that more rows than the selected one show, or a quiet move of the selection.
  void RowsRetext(int list);
  void StyleSet(int list, int justification);
  void FadeStart(int list, int from, int to, int kind, int length, int delay, int32_t* donePtr, int32_t doneValue,
                 int freeWhenDone);
  void HighlightFadeStart(int list, int from, int to, int length, int delay, int32_t* donePtr, int32_t doneValue,
                          int freeWhenDone);
  // Slides the whole list (its rows, highlight bar and arrows, a scroll under way included)
  // from (fromX, fromY) to (toX, toY), the first row's text position, as the other widgets
  // move; with freeWhenDone the list is let go when it arrives.
  void MoveStart(int list, int length, int delay, int32_t* donePtr, int32_t doneValue, int freeWhenDone, float fromX,
                 float fromY, float toX, float toY);
  void HighlightSet(int list, int colour);
  void HighlightGeometrySet(int list, float width, float height, int offsetX, int offsetY);
  void ArrowsShow(int list);
  void PadInputSet(int list, int on);
  void Reset(int list);
  // Frees the visible rows' strings: no rows, row 0 selected and at the top.
  void Clear(int list);
  // Hides the highlight bar (HighlightSet shows it).
  void ScrollBarClear(int list);
  void Draw();

  FeList* Get(int list) { return list >= 0 && list < kLists && lists[list].inUse ? &lists[list] : nullptr; }

  FeList lists[kLists];
  Texture* arrow;
  Texture* bar;

 private:
  void Setup(FeList& l, int rows, int visible, int margin, int font, int depth, float rowWidth, float gap, float x,
             float y);
  void Clamp(FeList& l);
  void TopForRow(FeList& l, int row);
  void Format(FeList& l);
  void RowsFree(FeList& l);
  int RowString(FeList& l, int row, int selected, float y);
  void RowRetext(FeList& l, int row, int selected);
  void HighlightYUpdate(FeList& l);
  void HighlightXUpdate(FeList& l);
  void Scroll(FeList& l, bool newRowAtTop);
  void Shift(FeList& l, float dx, float dy);
  int Step(FeList& l, int direction);
  float RowY(const FeList& l, int i) const { return l.mover.y - float(i) * (l.lineHeight + l.gap); }
};
