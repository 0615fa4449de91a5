// Test support: the checks a dark plate set behind one word must meet, and the colours a
// string's letters are drawn in.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "osd/fe_box.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_palette.h"
#include "tools/legibility.h"

namespace fetest {

// A glyph table of every font's glyphs, each 6 by 10 on the screen: the font engine lays
// strings out and measures them without the disc's font.
inline void UniformGlyphTableLoad() {
  std::vector<uint8_t> table(FeFontTable::kBytes, 0);
  for (int i = 0; i < 3 * 114; ++i) {
    FeGlyphRecord r{0, 0, 0.5f, 0.5f, 6, 10, 0, 0};
    std::memcpy(&table[size_t(i) * 24], &r, 24);
  }
  FeFontTable::LoadBytes(table.data(), int(table.size()));
}

// The pools a page under test draws on, the font engine laying strings out with the uniform
// glyph table, reached through the globals while it lives.
struct PagePoolsInstalled {
  FeBoxMan boxes;
  FeListMan lists;
  FePalette palette;
  FeFontEngine fonts;
  PagePoolsInstalled() {
    UniformGlyphTableLoad();
    fonts.TextureSet(reinterpret_cast<Raster*>(&fonts));
    g_feBoxMan = &boxes, g_feListMan = &lists, g_fePalette = &palette, g_feFontEngine = &fonts;
  }
  ~PagePoolsInstalled() {
    g_feBoxMan = nullptr, g_feListMan = nullptr, g_fePalette = nullptr, g_feFontEngine = nullptr;
    FeFontTable::Clear();
  }
  PagePoolsInstalled(const PagePoolsInstalled&) = delete;
  PagePoolsInstalled& operator=(const PagePoolsInstalled&) = delete;
};

// A case of a modal window's cover: a string's box on the screen (left, bottom, right, top;
// y upwards) and depth, and whether the window stands over it.
struct CoverCase {
  const char* what;
  const float* at;
  float depth;
  bool under;
};

// A box pool the screens under test reach through `g_feBoxMan`, let go when the test ends.
struct BoxesInstalled {
  FeBoxMan boxes;
  BoxesInstalled() { g_feBoxMan = &boxes; }
  ~BoxesInstalled() { g_feBoxMan = nullptr; }
  BoxesInstalled(const BoxesInstalled&) = delete;
  BoxesInstalled& operator=(const BoxesInstalled&) = delete;
};

// The plate lies round the centred word's cell (`width` wide) and behind it.
inline void ExpectPlateRoundWord(const FeBox& b, const FeString& word, float width) {
  const float half = width / 2;
  EXPECT_LT(b.x, word.mover.x - half);
  EXPECT_GT(b.x + b.w, word.mover.x + half);
  EXPECT_LE(b.y, word.mover.y);
  EXPECT_GE(b.y + b.h, word.mover.y + FeFontEngine::FontHeightGet(word.font));
  EXPECT_GT(b.depth, word.depth);
}

// The palette colour of each letter of a marked-up text, in order, starting from `base`: a
// "^cN^" code sets the colour of the letters after it; button pictures ("^bN^") and blanks are
// not letters.
inline std::vector<int> LetterColourRun(const std::string& text, int base) {
  std::vector<int> out;
  int colour = base;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '^') {
      const size_t end = text.find('^', i + 1);
      if (i + 1 < text.size() && text[i + 1] == 'c') colour = std::atoi(text.c_str() + i + 2);
      if (end == std::string::npos) break;
      i = end;
      continue;
    }
    if (text[i] != ' ') out.push_back(colour);
  }
  return out;
}

// The palette colours a marked-up text paints letters in.
inline std::set<int> LetterColours(const char* text, int base) {
  const std::vector<int> run = LetterColourRun(text, base);
  return std::set<int>(run.begin(), run.end());
}

// The colours of a live string's letters, in order: its own colour until a code of its text
// changes it.
inline std::vector<int> LetterColours(const FeFontEngine& fonts, int s) {
  if (!fonts.Live(s)) return {};
  const FeString& str = fonts.strings[s];
  std::string text;
  for (int k = 0; k < str.metric.segmentCount; ++k) text += fonts.StoreText(str.metric.segmentText[k]);
  return LetterColourRun(text, str.colourCode);
}

// The contrast of palette colour `code` on a dark box (the body colour 13 at `shade`) laid
// over a backdrop of one grey: 255 stands for the lightest sky, the brightest thing a box
// stands over (4.5 there reads over any backdrop), 0 for the darkest night.
inline double RatioOnBox(const FePalette& palette, int code, float shade = 196, int backdrop = 255) {
  uint8_t body[4], colour[4], behind[3];
  palette.ColorGet(13, body);
  palette.ColorGet(code, colour);
  for (int i = 0; i < 3; ++i)
    behind[i] = uint8_t(std::lround(body[i] * shade / 255.0 + backdrop * (1 - shade / 255.0)));
  return legibility::Contrast(legibility::Luminance(colour), legibility::Luminance(behind));
}

// The same over a plate, at the plate's own shade.
inline double ReadsOverPlate(const FePalette& palette, int colourCode, const FeBox& plate, int backdrop = 255) {
  return RatioOnBox(palette, colourCode, plate.shade, backdrop);
}

// Every letter of a live string reads at 4.5 or more over the screens' dark panel (palette
// entry 13 at its alpha) laid on a white backdrop, the lightest the field can show.
inline void ExpectReadsOnDarkPanel(const FePalette& palette, const FeFontEngine& fonts, int s) {
  ASSERT_TRUE(fonts.Live(s));
  uint8_t panel[4];
  palette.ColorGet(13, panel);
  for (const int code : LetterColours(fonts, s))
    EXPECT_GE(RatioOnBox(palette, code, panel[3]), 4.5)
        << "colour " << code << " in \"" << fonts.StoreText(fonts.strings[s].metric.segmentText[0]) << "\"";
}

}  // namespace fetest
