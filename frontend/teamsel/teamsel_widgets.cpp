/*
 * Creates, changes and removes the texts, plates, rods, boxes, logos, mug shots and lists of the
 * panels by calling the global widget managers. A creating helper returns a handle, or a negative
 * value when nothing was made, and the screen keeps it for the later calls. The helpers that take
 * a widget down start its closing animation and set the caller's handle to -1 at once, so a second
 * call does nothing. Handles below 0 are accepted throughout, which lets a screen run its whole
 * sequence without checking each widget.
 */
#include "frontend/teamsel/teamsel_widgets.h"

#include <algorithm>

#include "core/league_data.h"
#include "core/player_record.h"
#include "frontend/shell/fe_pads.h"
#include "frontend/teamsel/teamsel_rules.h"
#include "osd/fe_box.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_pools.h"

namespace teamsel {

namespace {

// Shared by TextIn and DivisionNameIn. Every failure comes back as -1, whether the engine is
// missing or it has no string to give.
int32_t TextAt(const char* text, float x, float y, int justification, int font, int colour, int delay, float depth) {
  FeFontEngine* f = g_feFontEngine;
  if (f == nullptr) return -1;
  const float at[2] = {x, y};
  const int s = f->StringAdd(text, at, justification, font, colour, depth);
  if (s < 0) return -1;
  // Alpha goes to 0 before the fade is started, so that the text does not show while `delay` is
  // still running.
  f->StringAlphaSet(s, 0, 0, 0, 0);
  f->StringFadeStart(s, 0, 255, 15, delay, 0, nullptr, 0, 0);
  return s;
}

}  // namespace

int32_t TextIn(const char* text, float x, float y, int justification, int font, int colour, int delay, float depth) {
  return TextAt(text, x, y, justification, font, colour, delay, depth);
}

namespace {

// Panels and headings' plates have opaque bodies (shade kind 2): a body that lets a quarter
// of the ball park through shows the crowd and the scoreboard's lights behind their words,
// which then read on no even ground. The division name's plate keeps the usual body (196):
// the name's drop shadow would show on an opaque black one as a dark fringe.
constexpr int kOpaque = kFeBoxOpaque;

int32_t BoxAt(int w, int h, float x, float y, int length, int delay, int depth, int shade = kOpaque) {
  if (g_feBoxMan == nullptr) return -1;
  const int box = g_feBoxMan->Create(w, h, 0, 1, shade, depth);
  if (box >= 0) {
    g_feBoxMan->CornerSet(box, x, y);
    // Box and list fades take an extra 0 ahead of the length, unlike the text and mug fades; keep
    // the argument orders apart when copying a call.
    g_feBoxMan->FadeStart(box, 0, 255, 0, length, delay, nullptr, 0, 0);
  }
  return box;
}

// A plate round a line of `width` centred on x, its cell from y to y + the font's line
// height, with a margin round it; its foot goes behind the rod's slab.
int32_t PlateIn(float width, float x, float y, int font, int delay, int depth, int shade = kOpaque) {
  // For a width of 100 centred on x = 320, w is 120 and the corner goes to 320 - 60 = 260. The 6
  // added to the height and the 2 taken off y leave more margin below the line than above it.
  const float w = width + 20;
  const int h = FeFontEngine::FontHeightGet(font) + 6;
  return BoxAt(static_cast<int>(w), h, x - w / 2, y - 2, 15, delay, depth, shade);
}

}  // namespace

int32_t SideHeadingIn(const char* text, float x, float y, int font, int delay, int32_t* plate) {
  const int32_t s = TextIn(text, x, y, 1, font, kSideHeadingColour, delay);
  *plate = -1;
  // The plate handle is already -1 here, so the caller can pass it to BoxOut even when no heading
  // was made.
  if (s < 0 || g_feFontEngine == nullptr) return s;
  // The word's cell spans y to y + the line height; the plate leaves a margin round it and
  // its foot goes behind the rod's slab.
  *plate = PlateIn(g_feFontEngine->TextWidthGet(text, font), x, y, font, delay, kBoxDepth);
  return s;
}

int32_t DivisionNameIn(const char* text, float x, float y, int delay, int32_t* plate, int shadeKind) {
  // Smaller depths are in front: the name at 25, its plate at 30, the logo at 40.
  const int32_t s = TextAt(text, x, y, 1, 2, kDivisionColour, delay, kFrontPlateDepth - 5);
  *plate = -1;
  if (s < 0 || g_feFontEngine == nullptr) return s;
  g_feFontEngine->StringShadowSet(s, 1);
  float widest = 0;
  // Measuring all eight names rather than `text` keeps the plate wide enough when TextSet later
  // puts another division in the same string.
  for (const char* name : DivisionNames) widest = std::max(widest, g_feFontEngine->TextWidthGet(name, 2));
  *plate = PlateIn(widest, x, y, 2, delay, kFrontPlateDepth, shadeKind);
  return s;
}

void TextSet(int32_t s, const char* text) {
  if (g_feFontEngine != nullptr && s >= 0) g_feFontEngine->StringTextSet(s, text);
}

void TextColour(int32_t s, int colour) {
  if (g_feFontEngine != nullptr && s >= 0) g_feFontEngine->StringColorCodeSet(s, colour);
}

void TextOut(int32_t& s) {
  // The last argument is 1 here and 0 in the fade of TextAt: this text is freed when its fade
  // ends, so the handle must not be used again.
  if (g_feFontEngine != nullptr && s >= 0) g_feFontEngine->StringFadeStart(s, 255, 0, 15, 0, 0, nullptr, 0, 1);
  s = -1;
}

int32_t RodIn(float fromX, float fromY, float toX, float toY, float depth) {
  if (g_feRodMan == nullptr) return -1;
  const int rod = g_feRodMan->Create("", fromX, fromY, 2, depth);
  if (rod >= 0) {
    g_feRodMan->MoveStart(rod, 15, 0, nullptr, 0, 0, fromX, fromY, toX, toY);
    g_feRodMan->SoundSet(rod, 14);
  }
  return rod;
}

void RodOut(int32_t& rod, float toX, float toY, int delay) {
  if (g_feRodMan != nullptr && rod >= 0) {
    float x = toX, y = toY;
    // The rod leaves from where it stands now, which may be partway through its entry slide. x and
    // y begin as the target, so they hold defined values whatever the call writes.
    g_feRodMan->PosGet(rod, &x, &y);
    g_feRodMan->SoundSet(rod, 15);
    g_feRodMan->MoveStart(rod, 15, delay, nullptr, 0, 1, x, y, toX, toY);
  }
  rod = -1;
}

int32_t BoxIn(int w, int h, float x, float y, int length, int delay, int depth) {
  return BoxAt(w, h, x, y, length, delay, depth);
}

void BoxOut(int32_t& box, int delay) {
  if (g_feBoxMan != nullptr && box >= 0) g_feBoxMan->FadeStart(box, 255, 0, 0, 15, delay, nullptr, 0, 1);
  box = -1;
}

void BoxMove(int32_t box, float toX, float toY, int length, int delay) {
  if (g_feBoxMan == nullptr || box < 0) return;
  FeBox* b = g_feBoxMan->Get(box);
  if (b != nullptr) b->MoveTo(toX, toY, length, delay, nullptr, 0, 0);
}

int32_t LogoIn(int club, float x, float y, float scale, int delay) {
  if (g_feClumpMan == nullptr) return -1;
  // The model is picked by club code and not by club number, as in LogoClub; the two can differ.
  const int logo = g_feClumpMan->Add(ClubCode(club), 0, x, y, kLogoDepth, 0);
  if (logo >= 0) {
    g_feClumpMan->LightingSet(logo, 3);
    g_feClumpMan->AnglesSet(logo, 0, 180, 0);
    // The growth starts from 0 after `delay`, with the same plain lighting (3) that LogoHighlight
    // restores when it is switched off.
    g_feClumpMan->ScaleStart(logo, 15, delay, nullptr, 0, 0, 0.0f, scale);
  }
  return logo;
}

int32_t ModelIn(int model, float x, float y, float scale, int swing, float peak) {
  FeClumpMan* c = g_feClumpMan;
  if (c == nullptr) return -1;
  const int slot = c->Add(model, 0, x, y, kLogoDepth, 0);
  if (slot >= 0) {
    c->LightingSet(slot, 3);
    c->AnglesSet(slot, 0, 180, 0);
    c->ScaleStart(slot, 15, 0, nullptr, 0, 0, 0.0f, scale);
    if (swing) {
      c->SwingSet(slot, 1);
      // The wobble rests at the scale the model has grown to and swells to `peak`; without
      // `swing`, `peak` is not used.
      c->WobbleParamsSet(slot, 60, 60, 2, scale, scale, peak);
    }
  }
  return slot;
}

void LogoClub(int32_t logo, int club) {
  // Only the model in the slot is exchanged, so a club change needs no new handle and no second
  // entry animation.
  if (g_feClumpMan != nullptr && logo >= 0) g_feClumpMan->ClumpSet(logo, ClubCode(club));
}

void LogoOut(int32_t& logo) {
  if (g_feClumpMan != nullptr && logo >= 0) {
    // The pulse is stopped first because it drives the scale as well and would work against the
    // shrinking. The shrink starts from 0.8, the resting scale LogoHighlight also uses.
    g_feClumpMan->WobbleStop(logo);
    g_feClumpMan->ScaleStart(logo, 15, 0, nullptr, 0, 1, 0.8f, 0.0f);
  }
  logo = -1;
}

namespace {
// A negative player and a player without a record both give picture 0, the blank one.
int Picture(int player) {
  const PlayerRecord* p = player >= 0 ? LowMem_Player(player) : nullptr;
  return p != nullptr ? p->Int16(PlayerRecord::kFace) : 0;
}
}  // namespace

int32_t MugIn(int player, float x, float y, float scale, int delay) {
  if (g_feMugMan == nullptr) return -1;
  const float at[2] = {x, y};
  const int mug = g_feMugMan->Add(Picture(player), at, 100);
  if (mug >= 0) {
    g_feMugMan->SizeSet(mug, scale, scale);
    g_feMugMan->FadeStart(mug, 0, 255, 15, delay, nullptr, 0, 0);
  }
  return mug;
}

void MugPlayer(int32_t mug, int player) {
  // PlayerSet is handed the picture number, as Add is in MugIn, and not the player's index.
  if (g_feMugMan != nullptr && mug >= 0) g_feMugMan->PlayerSet(mug, Picture(player));
}

void MugOut(int32_t& mug) {
  if (g_feMugMan != nullptr && mug >= 0) g_feMugMan->FadeStart(mug, 255, 0, 15, 0, nullptr, 0, 1);
  mug = -1;
}

void LogoHighlight(int32_t logo, int on) {
  FeClumpMan* c = g_feClumpMan;
  if (c == nullptr || logo < 0) return;
  if (on) {
    c->LightingSet(logo, 1);
    c->SwingSet(logo, 1);
    // The pulse runs between 0.8 and 1.2, the size that the plate of DivisionNameIn is there to
    // cover.
    c->WobbleParamsSet(logo, 60, 60, 2, 0.8f, 0.8f, 1.2f);
  } else {
    c->LightingSet(logo, 3);
    c->SwingSet(logo, 0);
    c->WobbleStop(logo);
  }
}

void ListShow(int32_t list, int rows, int row) {
  FeListMan* m = g_feListMan;
  FeList* l = m != nullptr ? m->Get(list) : nullptr;
  if (l == nullptr) return;
  l->rows = rows;
  // A row outside the list, or any row of an empty list, leaves the selection and the scroll
  // position as they were.
  if (row >= 0 && row < rows) {
    l->selected = row;
    if (row < l->top) l->top = row;
    // Scrolls just far enough to make the row the last one in view: with 5 visible rows, row 7
    // gives top 3, showing rows 3-7.
    if (row >= l->top + l->visible) l->top = row - l->visible + 1;
  }
  // Comes last, so that the rows are written again with the new selection and top already in
  // place.
  m->RowCountSet(list, rows, 0);
}

void ListOut(int32_t& list) {
  if (g_feListMan != nullptr && list >= 0) g_feListMan->FadeStart(list, 255, 0, 0, 15, 0, nullptr, 0, 1);
  list = -1;
}

void Legend(int n) {
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(n);
}

void Sound(int code) { FeSoundPost(code); }

}  // namespace teamsel
