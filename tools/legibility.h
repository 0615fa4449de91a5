// How well each string of a dumped frame reads: the contrast ratio (the WCAG formula, 1 to
// 21) between a string's letters and what stands behind each of them, and whether a string
// keeps to the panel it stands on.
//
// A run with KORVO_TEXTNOTES=1 dumps each picture with a note of the strings drawn on it
// (their boxes and texts); the same run with KORVO_TEXTOFF=1 as well dumps each picture
// without its text. In a string's box the pixels that differ between the two are the
// string's. They are cut into letters where a column of the box holds none of them (a run
// longer than the box is tall is cut again into equal pieces no wider, so joined or shadowed
// letters are still judged a few at a time). A letter's colour is the colour of its most changed pixels
// as drawn, whatever colour run of the string it belongs to; around its strokes (two pixels
// out, in the picture without the text) stands what the reader sees it against: a box, a
// rod, or the ball park. A letter's ratio is the contrast between its colour and that
// surround taken at its worst fifth (the fifth nearest the letter's brightness), and a
// string reads only as well as its worst letter. A string none of whose pixels differ is
// hidden (a box or a picture drawn over it): ratio 1.
//
// The panel behind a letter is what stands behind it when that is even: a box, a rod's bar,
// a plate or the sky, not the crowd or the stands. A string whose letters stand partly on
// one panel and partly off it (on another backdrop) is cut by the panel's edge, unless the
// letters off it are a colour run of their own standing on one even plate (a club's name on
// its band, its runs in a light cell beside it: two plates, each run whole on its own); one none of
// whose letters stands on an even backdrop stands outside any panel; two strings whose
// drawn letters share pixels overlap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace legibility {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

// Reads an RGB PNG; false when the file is not one.
bool PictureRead(const std::string& path, Picture* picture);

// One noted string: its box on the 640 by 448 screen, its palette colour, alpha and text.
struct Note {
  int slot = -1;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int rgb[3] = {0, 0, 0};
  int alpha = 255;
  bool shadow = false;
  std::string text;
};

// Parses the lines of a notes file; lines that are not notes are skipped.
std::vector<Note> NotesParse(const std::string& text);
bool NotesRead(const std::string& path, std::vector<Note>* notes);

// The WCAG relative luminance of an sRGB colour, and the ratio of two luminances.
double Luminance(const uint8_t rgb[3]);
double Contrast(double a, double b);

struct Reading {
  Note note;
  double ratio = 1.0;        // the worst letter's
  double stringRatio = 1.0;  // the string taken whole: its glyphs' colour against all round it
  int pixels = 0;      // the string's pixels seen
  int letters = 0;     // the letters judged
  bool hidden = false;
  bool cut = false;      // partly on its panel, partly off it
  bool outside = false;  // on no even backdrop at all
  std::string overlaps;  // the text of a string it overlaps, if any
};

// Whether a noted text is picture glyphs alone: a note leaves the markup out (a button
// picture among it) and joins a string's segments with " | ", so such a string's text is
// nothing but spaces and those bars (a note's reader takes the spaces before the text with
// the numbers). A picture carries its own contrast; it is not text.
bool GlyphsOnly(const std::string& text);

// Measures every noted string of a picture drawn with and without its text (pictures of
// the same size; a note's box is scaled from the 640 by 448 screen to the picture). Strings
// drawn nearly transparent (alpha under 64: fading in or out) are left out, and so are strings
// made only of picture glyphs (see GlyphsOnly).
std::vector<Reading> Measure(const Picture& with, const Picture& without, const std::vector<Note>& notes);

// The picture at half or a quarter of its size (each pixel the mean of the block): the
// table test keeps its pictures small.
Picture Reduced(const Picture& picture, int factor);

}  // namespace legibility
