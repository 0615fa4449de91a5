/*
 * Scrolls the legend of the current screen, button pictures with their words, from right to left
 * as a ring of font strings. The legends are parsed from one text table during static
 * initialisation, and FeLegendGet hands out pointers into the result. Init makes the strings, and
 * Update, called once a frame, moves them and feeds in the next item when there is room. LegendSet
 * only starts a fade-out and notes the wanted number; Update swaps the legend when that fade has
 * ended and fades the new one in. The state word packs all this: bit 0 scrolling, bit 1 change
 * pending, bits 2-17 the wanted legend, bits 18-25 the text colour.
 */
#include "osd/fe_button_bar.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "osd/fe_font.h"
#include "osd/fe_library.h"

namespace {

// Each legend as "picture word|picture word..."; pictures b0-b10 and b6b4.
const char* const kLegendText[kFeLegends] = {
    "b0 SELECT",  // 0
    "b0 OK|b3 CANCEL",  // 1
    "b0 OK|b3 CANCEL|b1 SWAP|b2 DELETE",  // 2
    "b0 CONTINUE|b3 BACK|b1 RANDOM|b2 STATS|b9 SWAP SIDES|b10 OPTIONS|b6b4 TEAMS|b5 GO TO U.S. MAP",  // 3
    "b0 CONTINUE|b3 BACK|b1 LOGIN|b2 STATS|b9 SWAP SIDES|b10 OPTIONS|b6b4 MODIFY",  // 4
    "b3 BACK|b6b4 TEAMS|b10 OPTIONS",  // 5
    "b3 BACK|b6b4 MODIFY|b10 OPTIONS",  // 6
    "b0 CONTINUE|b3 BACK|b1 LOGIN|b9 SWAP SIDES|b10 OPTIONS|b6b4 MODIFY",  // 7
    "b0 CONTINUE|b3 BACK|b6b4 SERIES LENGTH",  // 8
    "b0 OK",  // 9
    "b0 RELEASE|b1 SIGN|b3 CANCEL",  // 10
    "b0 RELEASE|b3 CANCEL",  // 11
    "b0 SIGN|b3 CANCEL",  // 12
    "b0 CONTINUE|b3 BACK|b10 SCROLL|b6b4 MODIFY",  // 13
    "b0 CONTINUE|b3 BACK|b10 SCROLL|b6b4 MODIFY",  // 14
    "b10 SCROLL|b6b4 TEAMS|b0 SELECT|b3 BACK",  // 15
    "b10 SCROLL|b6b4 TEAMS|b0 SELECT|b3 BACK",  // 16
    "b0 CONTINUE|b3 CANCEL",  // 17
    "b0 RESUME DRAFT|b3 QUIT DRAFT",  // 18
    "b0 VIEW ROSTERS|b3 REJECT ROSTERS",  // 19
    "b0 PLAY GAME|b3 BACK|b1 RANDOM|b6b4 TEAMS",  // 20
    "b0 PLAY GAME|b3 BACK|b1 LOGIN|b6b4 MODIFY",  // 21
    "b0 ASSIGN MORE TEAMS|b3 LOSE CHANGES",  // 22
    "b0 SIMULATE|b3 CANCEL",  // 23
    "b0 CONTINUE|b3 CANCEL",  // 24
    "b0 SELECT|b3 BACK",  // 25
    "b0 YES|b3 NO",  // 26
    "b0 ASSIGN|b1 ASSIGN F.A. POOL|b3 BACK",  // 27
    "b1 EDIT CREATED PLAYER|b9 PLAYER TYPE|b3 BACK|b0 CONTINUE",  // 28
    "b10 SCROLL|b0 SELECT|b3 BACK",  // 29
    "b0 SELECT|b3 CANCEL|b1 DONE|b2 SHIFT",  // 30
    "b6b4 EDIT ATTRIBUTE|b10 SCROLL|b9 SWAP SIDES|b3 BACK|b0 CONTINUE",  // 31
    "b0 EDIT NAME|b10 SCROLL|b9 SWAP SIDES|b3 BACK / CANCEL",  // 32
    "b6b4 EDIT ATTRIBUTE|b9 SWAP SIDES|b10 SCROLL|b3 BACK|b0 CONTINUE",  // 33
    "b9 STATS|b10 SCROLL|b6b4 TEAMS|b7 BAT STATS|b5 PITCH STATS|b2 ALPHABETIZE|b1 DEFINE STAT|b0 SORT|b3 BACK",  // 34
    "b10 CATEGORIES|b0 SELECT|b3 BACK",  // 35
    "b9 PLAYERS|b6b4 TEAMS|b3 CATEGORIES",  // 36
    "b6b4 TEAMS|b10 OPTIONS|b9 EDIT OPTION|b2 SYNOPSIS|b3 BACK|b0 CONTINUE",  // 37
    "b6b4 TEAMS|b10 SCROLL|b3 BACK",  // 38
    "b0 RETURN PLAYER|b10 SCROLL|b9 SWAP SIDES|b3 BACK",  // 39
    "b0 ACQUIRE PLAYER|b6b4 POSITIONS|b10 SCROLL|b9 SWAP SIDES|b3 BACK",  // 40
    "b0 CONTINUE|b3 BACK|b1 EXIT",  // 41
    "b0 CONTINUE|b3 EXIT",  // 42
    "",  // 43
    "b1 FORMAT|b3 CANCEL",  // 44
    "b9 CATEGORIES|b10 SCROLL|b6b4 LEAGUES|b3 BACK|b0 PLAYER/TEAM",  // 45
    "b6b4 EDIT ATTRIBUTE|b9 SWAP SIDES|b10 SCROLL|b3 BACK|b0 DONE",  // 46
    "b0 SELECT|b10 SCROLL|b6b4 TEAMS|b9 SWAP SIDES|b1 CONTINUE|b3 BACK",  // 47
    "b0 SELECT|b10 SCROLL|b6b4 TEAMS|b3 BACK",  // 48
    "b0 DELETE|b10 SCROLL|b9 SWAP SIDES|b1 CONTINUE|b3 BACK",  // 49
    "b6b4 EDIT OUTS|b9 EDIT CONTROLLERS|b10 SCROLL|b3 BACK|b0 CONTINUE",  // 50
    "b9 EDIT OPTION|b10 SCROLL|b3 BACK",  // 51
    "b9 AWARDS|b6b4 LEAGUES|b0 QUALIFICATIONS|b3 BACK",  // 52
    "b9 CATEGORIES|b6b4 LEAGUES|b3 BACK",  // 53
    "b8 USERS|b0 EDIT NAME|b3 BACK|b2 DELETE",  // 54
    "b8 LETTERS|b0 DONE",  // 55
    "b0 CONTINUE|b3 CANCEL",  // 56
    "b10 SCROLL|b3 BACK",  // 57
    "b3 BACK",  // 58
    "b0 SWAP LEAGUES|b3 BACK",  // 59
    "b9 USERS|b3 BACK",  // 60
    "b9 STATS|b3 BACK",  // 61
    "b0 OK|b2 TRADE UPDATES",  // 62
    "b0 OK|b2 LINEUP",  // 63
    "b0 SELECT|b3 CANCEL|b9 DIVISIONS|b10 STADIUMS",  // 64
    "b3 BACK|b10 SCROLL",  // 65
    "b0 ACCEPT TRADE|b3 REJECT TRADE",  // 66
    "b2 RESET ROSTERS|b3 CANCEL",  // 67
    "b0 CONTINUE|b3 BACK",  // 68
    "b0 DONE|b3 BACK|b6b4 TEAMS|b10 SCROLL",  // 69
    "b0 LOAD|b3 BACK",  // 70
    "b0 SAVE|b1 DELETE|b3 BACK",  // 71
    "b0 START DRAFT|b1 NEW ORDER|b3 QUIT DRAFT",  // 72
    "b0 PICK PLAYER|b2 VIEW ROSTERS|b1 AUTO DRAFT|b3 VIEW ORDER|b9 CHANGE POSITION|b10 SCROLL",  // 73
    "b6b4 TEAMS|b3 RESUME DRAFT",  // 74
    "b0 RESUME DRAFT|b3 QUIT DRAFT",  // 75
    "b0 ACCEPT ROSTERS|b3 REJECT ROSTERS|b6b4 TEAMS",  // 76
    "b0 SELECT|b3 BACK|b10 LINEUP ACTION",  // 77
    "b0 SELECT|b3 BACK|b10 LINEUP ACTION|b6b4 TEAMS",  // 78
    "b0 CHOOSE PLAYER|b3 BACK|b2 STATS/ATTRIBUTES|b10 PLAYERS",  // 79
    "b0 CHOOSE PLAYER|b3 BACK|b2 STATS/ATTRIBUTES|b10 PLAYERS|b6b4 TEAMS",  // 80
    "b0 SWAP PLAYER|b3 CANCEL|b2 STATS/ATTRIBUTES|b10 PLAYERS",  // 81
    "b0 SWAP PLAYER|b3 CANCEL|b2 STATS/ATTRIBUTES|b10 PLAYERS|b6b4 TEAMS",  // 82
    "b0 SUB PLAYER|b3 BACK|b2 STATS/ATTRIBUTES|b10 PLAYERS",  // 83
    "b0 SUB PLAYER|b3 BACK|b2 STATS/ATTRIBUTES|b10 PLAYERS|b6b4 TEAMS",  // 84
    "b0 SELECT/DESELECT|b1 TRADE/RELEASE|b3 BACK|b6b4 TEAMS|b10 PLAYERS|b9 CHANGE SIDE",  // 85
    "b0 SELECT/DESELECT|b1 PROMOTE/DEMOTE|b3 BACK|b10 PLAYERS|b9 CHANGE SIDE",  // 86
    "b0 SELECT/DESELECT|b1 PROMOTE/DEMOTE|b3 BACK|b6b4 TEAMS|b10 PLAYERS|b9 CHANGE SIDE",  // 87
    "b0 CONTINUE|b1 DETAILS|b10 SCROLL",  // 88
    "b0 SELECT|b3 TRANSACTION LIST|b10 SCROLL",  // 89
    "b0 CONTINUE|b10 SCROLL",  // 90
    "b0 PLAY GAME|b1 SIMULATE|b2 PLAYOFF STANDINGS|b3 BACK|b10 SCROLL",  // 91
    "b0 PLAY GAME|b1 SIMULATE|b2 PLAYOFF STANDINGS|b3 BACK|b10 SCROLL|b6b4 TEAMS",  // 92
    "b0 PLAY GAME|b1 SIMULATE|b2 SERIES RESULTS|b3 BACK|b8 CHANGE BRACKET",  // 93
    "b8 PLACE TEAM|b0 DONE|b3 BACK",  // 94
    "b0 DONE|b3 BACK|b8 CHANGE BRACKET|b6b4 CHANGE TEAM",  // 95
    "b0 SUB PLAYER|b3 BACK|b10 SCROLL|b6b4 CHANGE TEAM",  // 96
    "b0 DONE|b3 CANCEL",  // 97
    "b3 DONE|b10 SCROLL|b6b4 CHANGE ABILITY|b9 CATEGORIES",  // 98
    "b0 PLAY GAME|b3 BACK",  // 99
    "b0 OK|b2 FARM SYSTEM",  // 100
    "b0 CUSTOM ALIGNMENT|b2 STANDARD ALIGNMENT|b1 RANDOM|b6b4 LEAGUES|b3 DONE",  // 101
    "b0 PLACE TEAM|b1 REMOVE TEAM|b10 SCROLL|b6b4 DIVISIONS|b3 BACK",  // 102
    "b0 OK|b2 PLAYER POOL",  // 103
    "b0 CONTINUE|b1 RANDOM|b3 BACK|b10 SCROLL|b9 SWAP SIDES|b6b4 MODIFY",  // 104
    "b0 SELECT|b3 BACK|b8 SCROLL TIER",  // 105
    "b0 SWAP PLAYER|b3 BACK|b6b4 EDIT CONTROLLERS|b10 SCROLL",  // 106
    "b10 SCROLL|b0 SELECT|b3 BACK|b6b4 CHANGE TEAM",  // 107
    "b10 PLAYERS|b9 CHANGE SIDE|b0 CONTINUE|b3 BACK|b1 EDIT CONTROLLERS|b6b4 CHANGE TEAM",  // 108
    "b10 SCROLL|b3 BACK|b6b4 EDIT OPTION",  // 109
    "b2 PUT IN GAME|b1 REMOVE FROM BULLPEN|b3 CANCEL",  // 110
    "b0 PUT IN GAME|b3 CANCEL",  // 111
    "b0 PUT IN GAME|b1 PUT IN BULLPEN|b3 CANCEL",  // 112
    "b6b4 TEAMS|b10 TEAMS|b3 CANCEL|b0 SELECT",  // 113
    "b0 NO|b3 YES",  // 114
    "b9 CATEGORIES|b10 SCROLL|b0 SELECT|b3 BACK",  // 115
    "b6b4 CHANGE CONTROLLER|b9 TEAMS|b0 DONE",  // 116
    "b8 SCROLL|b0 SELECT|b3 BACK",  // 117
    "b0 CONTINUE|b3 BACK|b1 RANDOM|b2 STATS|b6b4 TEAMS",  // 118
    "b0 EDIT NAME|b10 SCROLL|b3 BACK / CANCEL",  // 119
    "b6b4 EDIT ATTRIBUTE|b10 SCROLL|b3 BACK / CANCEL|b0 CONTINUE",  // 120
    "b9 SCROLL|b3 BACK",  // 121
    "b0 OVERRIDE|b3 CANCEL",  // 122
    "b0 CONTINUE",  // 123
    "b9 SCROLL|b0 CONTINUE",  // 124
    "b10 SCROLL|b0 SELECT",  // 125
    "b9 STATS|b10 SCROLL|b6b4 TEAMS|b7 BAT STATS|b5 PITCH STATS|b3 BACK",  // 126
    "b0 PLAY GAME|b1 SIMULATE|b2 SERIES RESULTS|b3 BACK",  // 127
    "b0 DONE|b3 BACK|b6b4 YEARS|b9 PLAYER/TEAM",  // 128
    "b0 SAVE|b3 BACK",  // 129
    "b9 AWARDS|b0 QUALIFICATIONS|b3 BACK",  // 130
    "b0 QUALIFICATIONS|b3 BACK",  // 131
    "b9 CATEGORIES|b10 TEAMS|b6b4 LEAGUES|b3 BACK",  // 132
    "b3 BACK|b0 CONTINUE|b9 SWAP SIDES|b6b4 MODIFY",  // 133
};

// b7 and b8 share a mask, and so do b10 and b6b4, so a mask alone does not tell which picture is
// shown. A picture that is not listed gives 0.
uint32_t PictureMask(const char* picture) {
  struct Mask {
    const char* picture;
    uint32_t mask;
  };
  static const Mask kMasks[] = {{"b0", 0x0040}, {"b1", 0x0020}, {"b2", 0x0080},   {"b3", 0x0010},
                                {"b5", 0x0002}, {"b7", 0x0001}, {"b8", 0x0001},   {"b9", 0x2000},
                                {"b10", 0x4000}, {"b6b4", 0x4000}};
  for (const Mask& m : kMasks)
    if (std::strcmp(m.picture, picture) == 0) return m.mask;
  return 0;
}

// The table, built before the program's main function runs.
struct LegendTable {
  // Has the same index as kLegendText. The items keep the order of the text, which is the order in
  // which they scroll in.
  FeLegend legends[kFeLegends];
  LegendTable() {
    for (int n = 0; n < kFeLegends; ++n) {
      FeLegend& l = legends[n];
      // Clears the items past the count too, so they hold no mask and no text.
      l = FeLegend{};
      const char* p = kLegendText[n];
      // Legend 43 is one empty item with no mask: it cannot be answered.
      if (*p == '\0') {
        // With a count of 1 Update still feeds an entry, but one that shows neither picture nor
        // word.
        l.count = 1;
        continue;
      }
      // Items beyond kMostItems are dropped.
      while (*p != '\0' && l.count < FeLegend::kMostItems) {
        const char* bar = std::strchr(p, '|');
        // For "b0 OK|b3 CANCEL" the first item is 5 long and its space is at 2, so the code is
        // "b0" and the word has 5 - 2 - 1 = 2 letters.
        const size_t n2 = bar != nullptr ? size_t(bar - p) : std::strlen(p);
        // Each item in the table needs a space, since both the picture's length and the word are
        // measured from it. Only the first one splits, so "b3 BACK / CANCEL" keeps its other
        // spaces in the word.
        const char* space = static_cast<const char*>(std::memchr(p, ' ', n2));
        FeLegendItem& item = l.items[l.count++];
        char code[8] = {};
        // At most 7 characters are copied into 8 zeroed ones, so the code stays terminated.
        std::memcpy(code, p, size_t(space - p) < 7 ? size_t(space - p) : 7);
        item.mask = PictureMask(code);
        // "b6b4" is two pictures: "^b6^^b4^".
        char* out = item.picture;
        // Each round takes one 'b' and the digits after it, so "b10" becomes "^b10^". The code
        // must consist of such pairs, because the first character is skipped unread.
        for (const char* c = code; *c != '\0';) {
          ++c;  // the 'b'
          int digits = 0;
          while (c[digits] >= '0' && c[digits] <= '9') ++digits;
          // snprintf returns the length of the whole piece, and out moves on by it, so the picture
          // field needs room for the longest case: the 8 characters of "b6b4" and the terminator.
          out += std::snprintf(out, size_t(item.picture + sizeof item.picture - out), "^b%.*s^", digits, c);
          c += digits;
        }
        std::snprintf(item.word, sizeof item.word, "%.*s", int(n2 - size_t(space - p) - 1), space + 1);
        // Goes to the bar or the end of the text; the bar itself is skipped next, so the last item
        // ends the loop.
        p += n2;
        if (*p == '|') ++p;
      }
    }
  }
};
// Static objects of other source files have no fixed order relative to this one, so their
// constructors must not call FeLegendGet.
const LegendTable kTable;

constexpr float kY = 15.0f;
// Kept in bits 18-25 of the state and written into each item's text as "^c19^".
constexpr int kWordColour = 19;

}  // namespace

// LegendSet uses the null for an unknown number as its range check.
const FeLegend* FeLegendGet(int n) { return n >= 0 && n < kFeLegends ? &kTable.legends[n] : nullptr; }

// Empties the ring but keeps the font strings, so their indexes stay good for the next legend.
// Feeding starts again with slot 0 and item 0.
void FeButtonBar::EntriesReset() {
  FeFontEngine* fe = g_feFontEngine;
  for (Entry& e : entries) {
    if (fe != nullptr) {
      fe->StringTextSet(e.string, " ");
      fe->StringHideSet(e.string, 1);
    }
    e.active = 0;
    e.x = 640.0f;
    e.width = 0.0f;
  }
  nextSlot = nextItem = 0;
}

// Does nothing while the bar is already set up, so the strings are not added twice. The argument
// is not used.
void FeButtonBar::Init(int) {
  if (initialised) return;
  legend = FeLegendGet(0);
  legendNumber = 0;
  depth = 40.0f;
  // The words and the button pictures in near-white over the dark strip: a picture is drawn in
  // its colours times the string's, so grey 0 shows it at half its own, and its sign then
  // sinks into the strip.
  state = (state & 1) | uint32_t(kWordColour) << 18;
  FeFontEngine* fe = g_feFontEngine;
  for (Entry& e : entries) {
    const float at[2] = {640.0f, kY};
    // Each entry holds one font string for as long as the bar is set up. Without a font engine the
    // index is -1, and Update returns before using it.
    e.string = int16_t(fe != nullptr ? fe->StringAdd(" ", at, 0, 0, 0, depth) : -1);
    if (fe != nullptr) fe->StringHideSet(e.string, 1);
    e.active = 0;
    e.x = 640.0f;
    e.width = fe != nullptr ? fe->StringWidthGet(e.string) : 0.0f;
  }
  nextSlot = nextItem = 0;
  state |= 1;
  speed = kSpeed;
  initialised = 1;
}

// After this Init may run again; it then adds new strings and does not go back to these.
void FeButtonBar::Shutdown() {
  if (!initialised) return;
  state &= ~1u;
  speed = 0.0f;
  EntriesReset();
  if (FeFontEngine* fe = g_feFontEngine)
    for (Entry& e : entries) fe->StringFadeStart(e.string, 255, 0, 6, 0, 0, nullptr, 0, 1);
  initialised = 0;
}

// Returns 1 when a change is on its way and 0 when there is nothing to do: the bar is not set up,
// the number is unknown, or that legend is already shown.
int FeButtonBar::LegendSet(int n) {
  if (!initialised || FeLegendGet(n) == nullptr) return 0;
  // While a change is pending the wanted number counts, not the shown one. Asking for it again
  // leaves the fade alone, and asking for the shown legend brings that one back.
  if (state & 2) {
    if (PendingLegend() == n) return 1;
  } else if (legendNumber == n) {
    return 0;
  }
  if (FeFontEngine* fe = g_feFontEngine) {
    // Starts from the present alpha so that a change during a fade-in does not jump: at 120 it
    // fades from 120 and not from 255. Entry 0 stands for the others, as they are faded together.
    const int from = fe->Live(entries[0].string) ? fe->strings[entries[0].string].mover.alpha[0] : 255;
    for (Entry& e : entries) fe->StringFadeStart(e.string, from, 0, 30, 0, 0, nullptr, 0, 0);
  }
  // The old number has to be masked out first, or the two would mix. Legend 5 gives 5 << 2 | 2 =
  // 22, with bit 0 and the colour bits kept.
  state = (state & ~(uint32_t(0xFFFF) << 2)) | uint32_t(n) << 2 | 2;
  return 1;
}

void FeButtonBar::Update() {
  if (!initialised) return;
  FeFontEngine* fe = g_feFontEngine;
  if (fe == nullptr) return;
  // Scrolling goes on during a fade, so the old legend keeps moving while it disappears.
  if (state & 1) {
    int active = 0;
    bool crowded = false;
    for (Entry& e : entries) {
      if (!e.active) continue;
      // Counted before the move, so an entry that leaves in this frame still holds its place and
      // its successor comes a frame later at the earliest.
      ++active;
      e.x -= speed;
      // The entry is out once its whole width has passed the left edge; it then waits, hidden, at
      // the right.
      if (e.x < -e.width) {
        e.active = 0;
        e.x = 640.0f;
        fe->StringHideSet(e.string, 1);
      }
      // The string is placed on whole units while e.x keeps the fraction, so a speed below one
      // unit still adds up.
      const float at[2] = {std::floor(e.x), kY};
      fe->StringPosSet(e.string, at);
      // A new item needs a gap of 64 units behind the one before: an entry 100 wide has to reach x
      // = 476 first.
      if (e.active && e.x + e.width + 64.0f > 640.0f) crowded = true;
    }
    // An item is not repeated while the whole legend is on its way across: a legend of one item
    // waits until that item has left.
    if (!crowded && legend != nullptr && active < legend->count && legend->count > 0) {
      const FeLegendItem& item = legend->items[nextItem];
      char text[96];
      // The first item of legend 1 becomes "^c19^^b0^ ^c19^OK"; the colour is given once for the
      // picture and once for the word.
      std::snprintf(text, sizeof text, "^c%d^%s ^c%d^%s", int((state >> 18) & 0xFF), item.picture, int((state >> 18) & 0xFF), item.word);
      Entry& e = entries[nextSlot];
      fe->StringTextSet(e.string, text);
      const float at[2] = {640.0f, kY};
      fe->StringPosSet(e.string, at);
      e.active = 1;
      e.x = 640.0f;
      // Measured after the new text is set; the old width would upset both the gap and the point
      // at which the entry leaves.
      e.width = fe->StringWidthGet(e.string);
      fe->StringHideSet(e.string, 0);
      nextItem = (nextItem + 1) % legend->count;
      // Slots are used in turn, so the next one is the slot that has been in use the longest.
      nextSlot = (nextSlot + 1) % kEntries;
    }
  }
  // The swap waits until entry 0 has finished fading, which stands for the whole row. While its
  // string is not live the change stays pending.
  if ((state & 2) && fe->Live(entries[0].string) && !(fe->strings[entries[0].string].mover.flags & FeMover::kFading)) {
    // Comes before the swap because the old item number may lie past the end of the new legend:
    // item 5 does not exist in a legend of one item.
    EntriesReset();
    legendNumber = PendingLegend();
    legend = FeLegendGet(legendNumber);
    for (Entry& e : entries) fe->StringFadeStart(e.string, 0, 255, 30, 0, 0, nullptr, 0, 0);
    // Only the pending bit is cleared. The number stays in bits 2-17, where LegendSet looks at it
    // only while that bit is set.
    state &= ~uint32_t(2);
  }
}
