// How well each string of a dumped frame reads: the contrast ratio (the WCAG formula, 1 to
// 21) between a string's pixels and what stands around them.
//
// A run with KORVO_TEXTNOTES=1 dumps each picture with a note of the strings drawn on it
// (their boxes and texts); the same run with KORVO_TEXTOFF=1 as well dumps each picture
// without its text. In a string's box the pixels that differ between the two are the
// string's; the most changed of them are its glyphs' colour as drawn. Around the glyph
// strokes (two pixels out, in the picture with the text) stands what the reader sees the
// text against: a box, a rod, the text's own shadow, or the ball park. The string's ratio
// is the contrast between the glyphs' colour and that surround taken at its worst fifth
// (the fifth of the surround nearest the glyphs' brightness), so a text over a busy park
// is judged by the parts of the park that come nearest to it. A string none of whose
// pixels differ is hidden (a box or a picture drawn over it): ratio 1.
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
  double ratio = 1.0;
  int pixels = 0;  // the string's pixels seen
  bool hidden = false;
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
