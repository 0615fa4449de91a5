// What the player card writes on itself: the season list's rows under the front, the card's
// turns between front and back, and the club and player stepping of the card screen.
#pragma once

#include <cstdint>

constexpr int kCardSeasonLines = 10;

// The card's colours of text: black on its light face (grey reads under 3 there), near-white
// on its league band (the band's red leaves black under 4). The row under the focused card's
// selection bar is lit yellow (4): black reads 1.3 on the league's dark bar.
constexpr int kCardFaceText = 10, kCardBandText = 19, kCardLitText = 4;

// The season list's row count for a season count: at least 3, at most the ten lines a
// record carries.
int CardSeasonRows(int seasonCount);
// Row r of the season list (year 2003 + r) of a player, as "^c10^..." in the face's colour, or
// in `colour` (the lit row on the league's dark bar) (at most 127 characters).
void CardSeasonRowFormat(int player, int row, int seasonCount, char* out, int colour = kCardFaceText);

struct CardTurn {
  int axis;
  float from, to;
};
// The turn of kind 0-3 (front, back, front again, back again) from the card's angle about
// axis 1: the same face asked again turns a full circle.
CardTurn CardTurnFor(int kind, float current);

// The card screen's players of a club: roster places 0-31 in order, empty places skipped.
int CardPlayerList(int club, int32_t out[32]);
// A wrapping step of an index within 0..count-1.
int CardWrap(int index, int step, int count);
