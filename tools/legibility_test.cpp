// The legibility measure on pictures made here: a text's ratio follows what stands behind
// each of its letters, its worst letter's colour run counts, a drop shadow is not its
// backing, a text drawn under something is hidden, and a string that leaves its panel or
// overlaps another is told.
#include "tools/legibility.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using legibility::Note;
using legibility::Picture;

Picture Filled(uint8_t r, uint8_t g, uint8_t b) {
  Picture p;
  p.width = 640, p.height = 448;
  p.rgb.resize(size_t(p.width) * size_t(p.height) * 3);
  for (size_t i = 0; i < p.rgb.size(); i += 3) p.rgb[i] = r, p.rgb[i + 1] = g, p.rgb[i + 2] = b;
  return p;
}

void Put(Picture* p, int x, int y, const uint8_t c[3]) {
  uint8_t* at = &p->rgb[(size_t(y) * size_t(p->width) + size_t(x)) * 3];
  at[0] = c[0], at[1] = c[1], at[2] = c[2];
}

// A busy crowd: rows of bright and dark seats.
Picture Crowd() {
  Picture p = Filled(0, 0, 0);
  const uint8_t seat[3][3] = {{230, 90, 200}, {40, 40, 60}, {200, 200, 220}};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) Put(&p, x, y, seat[(x / 3 + y / 4) % 3]);
  return p;
}

// A dark box over [x0, x1) x [y0, y1).
void Box(Picture* p, int x0, int y0, int x1, int y1) {
  const uint8_t dark[3] = {24, 24, 32};
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Put(p, x, y, dark);
}

// Glyph-like strokes: vertical bars two pixels wide, with an optional drop shadow.
void Strokes(Picture* p, const Note& n, const uint8_t c[3], bool shadow) {
  const uint8_t grey[3] = {50, 50, 50};
  for (int x = n.x0 + 1; x + 2 < n.x1; x += 5)
    for (int y = n.y0 + 1; y < n.y1 - 1; ++y)
      for (int d = 0; d < 2; ++d) {
        if (shadow) Put(p, x + d + 1, y + 1, grey);
        Put(p, x + d, y, c);
      }
}

TEST(Legibility, RatioFollowsWhatStandsBehindTheText) {
  struct Case {
    const char* name;
    uint8_t text[3];
    Picture background;
    bool boxed, shadow;
    double low, high;
  } cases[] = {
      {"white on a dark box", {240, 240, 240}, Crowd(), true, false, 10.0, 21.0},
      {"mid grey on a dark box", {128, 128, 128}, Crowd(), true, false, 3.5, 6.0},
      {"white over the crowd", {240, 240, 240}, Crowd(), false, false, 1.0, 2.0},
      {"white over the crowd with a drop shadow", {240, 240, 240}, Crowd(), false, true, 1.0, 2.0},
      {"black on a light sky", {0, 0, 0}, Filled(170, 200, 240), false, false, 12.0, 21.0},
      {"white on a light sky", {255, 255, 255}, Filled(170, 200, 240), false, false, 1.0, 1.8},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Note n;
    n.x0 = 100, n.y0 = 100, n.x1 = 220, n.y1 = 116;
    n.text = c.name;
    Picture without = c.background;
    if (c.boxed) Box(&without, 90, 92, 240, 124);
    Picture with = without;
    Strokes(&with, n, c.text, c.shadow);
    const auto r = legibility::Measure(with, without, {n});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_FALSE(r[0].hidden);
    EXPECT_GE(r[0].ratio, c.low);
    EXPECT_LE(r[0].ratio, c.high);
  }
}

TEST(Legibility, TextUnderABoxIsHiddenAndFadedOffScreenOrEdgeCutTextIsLeftOut) {
  Picture without = Crowd();
  Box(&without, 90, 92, 240, 124);
  const Picture with = without;  // the text drawn behind the box: no pixel of it seen
  Note under, faded, off, entering, leaving;
  under.x0 = 100, under.y0 = 100, under.x1 = 220, under.y1 = 116, under.text = "under";
  faded = under, faded.alpha = 20, faded.text = "faded";
  off = under, off.x0 = 700, off.x1 = 760, off.text = "off";
  entering = under, entering.x0 = 617, entering.x1 = 699, entering.text = "entering";
  leaving = under, leaving.x0 = -30, leaving.x1 = 40, leaving.text = "leaving";
  const auto r = legibility::Measure(with, without, {under, faded, off, entering, leaving});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].note.text, "under");
  EXPECT_TRUE(r[0].hidden);
  EXPECT_EQ(r[0].ratio, 1.0);
}

// The leaders' category arrows are two button pictures and nothing else: noted as " | ", a
// picture dark on a dark rod reads 1 yet is no text. A string with a picture and words is
// still text, and so is one of dashes.
TEST(Legibility, StringsOfPictureGlyphsAloneAreLeftOut) {
  const struct {
    const char* text;
    bool glyphs;
  } texts[] = {{" | ", true}, {"| ", true}, {"", true}, {" |  | ", true}, {" CATEGORIES", false},
               {"|  OK", false}, {"---", false}, {"1 | Zeke Quinridge | .250", false}};
  for (const auto& t : texts) EXPECT_EQ(legibility::GlyphsOnly(t.text), t.glyphs) << '"' << t.text << '"';
  const Picture without = Filled(40, 40, 48);
  Picture with = without;
  // As the leaders' page notes them: the two arrow pictures, then a legend's picture and word.
  const auto notes = legibility::NotesParse("11 100 100 220 116 128 128 128 255 0  | \n"
                                            "1 100 200 220 216 128 128 128 255 0  CATEGORIES\n");
  ASSERT_EQ(notes.size(), 2u);
  const Note &arrows = notes[0], &words = notes[1];
  const uint8_t dark[3] = {30, 30, 30};
  Strokes(&with, arrows, dark, false);
  Strokes(&with, words, dark, false);
  const auto r = legibility::Measure(with, without, {arrows, words});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].note.text, "CATEGORIES");
  EXPECT_LT(r[0].ratio, 1.5);
}

// A string reads as well as its worst letter: a bright name whose label is dark blue on the
// dark box reads at the label's ratio, however well the rest reads; and a string lying
// half over a light sky is judged by the letters there.
TEST(Legibility, TheWorstLetterDecides) {
  const uint8_t white[3] = {240, 240, 240}, navy[3] = {30, 40, 120};
  Note n;
  n.x0 = 100, n.y0 = 100, n.x1 = 220, n.y1 = 116, n.text = "Pts: 1234";
  Picture without = Crowd();
  Box(&without, 90, 92, 240, 124);
  Picture with = without;
  Note bright = n, label = n;
  bright.x0 = 160, label.x1 = 160;
  Strokes(&with, bright, white, false);
  auto r = legibility::Measure(with, without, {n});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_GE(r[0].ratio, 10.0) << "the bright part alone";
  Strokes(&with, label, navy, false);
  r = legibility::Measure(with, without, {n});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_LT(r[0].ratio, 2.5) << "the dark-blue label on the dark box";
  EXPECT_GT(r[0].stringRatio, 5.0) << "taken whole, the bright part hid the label";
  EXPECT_GE(r[0].letters, 20);

  // A button picture before the words (a badge nearly as dark as the box, as tall as the
  // whole line) is no letter: the words alone decide.
  Picture button = without;
  const uint8_t badge[3] = {40, 40, 48};
  for (int y = 100; y < 116; ++y)
    for (int x = 101; x < 116; ++x) Put(&button, x, y, badge);
  Note words = n;
  words.x0 = 120;
  Strokes(&button, words, white, false);
  r = legibility::Measure(button, without, {n});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_GE(r[0].ratio, 10.0);

  // Letters joined into a run a column wider than the box is tall, that column the faint
  // blended edge of the last stroke: the run is judged in equal pieces, so the edge is
  // never a letter of its own.
  Picture joined = without;
  const uint8_t edge[3] = {70, 70, 80};
  for (int y = 101; y < 115; ++y) {
    for (int x = 110; x < 128; ++x) Put(&joined, x, y, white);  // the box is 18 tall as measured
    Put(&joined, 128, y, edge);
  }
  r = legibility::Measure(joined, without, {n});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_GE(r[0].ratio, 10.0) << "the blended edge judged alone";

  // Dark text on a box whose right end gives way to a light sky.
  Picture sky = Filled(170, 200, 240);
  Box(&sky, 90, 92, 160, 124);
  Picture over = sky;
  Strokes(&over, n, white, false);
  r = legibility::Measure(over, sky, {n});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_LT(r[0].ratio, 2.0);
}

// The panel a string stands on: wholly on a box it keeps to it; half on it and half over
// the crowd (or the sky) it is cut by the box's edge; wholly over the crowd it stands
// outside any panel. Two strings drawn into each other overlap; two side by side do not.
TEST(Legibility, StringsCutByTheirPanelOutsideItOrOverlapping) {
  const uint8_t white[3] = {240, 240, 240};
  struct Case {
    const char* name;
    int boxRight;  // the box's right edge; 0: no box
    Picture backdrop;
    bool cut, outside;
  } cases[] = {
      {"on the box", 240, Crowd(), false, false},
      {"half over the crowd", 160, Crowd(), true, false},
      {"half over the sky", 160, Filled(170, 200, 240), true, false},
      {"over the crowd", 0, Crowd(), false, true},
      {"on the sky", 0, Filled(170, 200, 240), false, false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Note n;
    n.x0 = 100, n.y0 = 100, n.x1 = 220, n.y1 = 116, n.text = c.name;
    Picture without = c.backdrop;
    if (c.boxRight > 0) Box(&without, 90, 92, c.boxRight, 124);
    Picture with = without;
    Strokes(&with, n, white, false);
    const auto r = legibility::Measure(with, without, {n});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].cut, c.cut);
    EXPECT_EQ(r[0].outside, c.outside);
    EXPECT_TRUE(r[0].overlaps.empty());
  }

  // A club's line across two plates: its name near-white on a dark band, its runs black in a
  // light cell beside it. Each colour run keeps to its own plate: not cut. The same runs in
  // the name's near-white over the light cell are cut (and do not read).
  for (const bool blackRuns : {true, false}) {
    SCOPED_TRACE(blackRuns ? "black runs in the cell" : "white runs over the cell");
    Picture plates = Crowd();
    Box(&plates, 90, 92, 180, 124);
    const uint8_t cell[3] = {225, 225, 215}, black[3] = {10, 10, 10};
    for (int y = 92; y < 124; ++y)
      for (int x = 184; x < 240; ++x) Put(&plates, x, y, cell);
    Note line;
    line.x0 = 100, line.y0 = 100, line.x1 = 220, line.y1 = 116, line.text = "HER | 0";
    Picture drawn = plates;
    Note words = line, runs = line;
    words.x1 = 170, runs.x0 = 190;
    Strokes(&drawn, words, white, false);
    Strokes(&drawn, runs, blackRuns ? black : white, false);
    const auto r = legibility::Measure(drawn, plates, {line});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].cut, !blackRuns);
    if (blackRuns) {
      EXPECT_GE(r[0].ratio, 4.5);
    }
  }

  Picture without = Filled(24, 24, 32);
  Picture with = without;
  Note number, name, next;
  number.x0 = 100, number.y0 = 100, number.x1 = 130, number.y1 = 116, number.text = "10";
  name = number, name.x0 = 122, name.x1 = 220, name.text = "Reed Corsky";
  next = number, next.y0 = 120, next.y1 = 136, next.text = "11";
  for (const Note* s : {&number, &name, &next}) Strokes(&with, *s, white, false);
  const auto r = legibility::Measure(with, without, {number, name, next});
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].overlaps, "Reed Corsky");
  EXPECT_EQ(r[1].overlaps, "10");
  EXPECT_TRUE(r[2].overlaps.empty()) << "the row below stands clear";
}

TEST(Legibility, NotesParseAndTheWcagFigures) {
  const auto notes = legibility::NotesParse("7 405 118 554 135 0 0 0 255 1 SELECT GAME\nnot a note\n"
                                            "8 549 154 610 164 200 200 64 255 0 Season | 2003\n");
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].text, "SELECT GAME");
  EXPECT_TRUE(notes[0].shadow);
  EXPECT_EQ(notes[1].x1, 610);
  EXPECT_EQ(notes[1].rgb[2], 64);
  EXPECT_EQ(notes[1].text, "Season | 2003");
  const uint8_t white[3] = {255, 255, 255}, black[3] = {0, 0, 0}, grey[3] = {118, 118, 118};
  EXPECT_NEAR(legibility::Contrast(legibility::Luminance(white), legibility::Luminance(black)), 21.0, 1e-9);
  EXPECT_NEAR(legibility::Contrast(legibility::Luminance(white), legibility::Luminance(grey)), 4.54, 0.02);
}

}  // namespace
