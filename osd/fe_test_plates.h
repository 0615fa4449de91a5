// Test support: the checks a dark plate set behind one word must meet.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "osd/fe_box.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_palette.h"
#include "tools/legibility.h"

namespace fetest {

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

// The palette colours a marked-up text paints letters in, starting from `base`: a "^cN^"
// code counts once a letter or figure follows it; button pictures ("^bN^") and spaces do not.
inline std::set<int> LetterColours(const char* text, int base) {
  std::set<int> colours;
  int colour = base;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '^') {
      const char code = p[1];
      const char* end = p + 1;
      while (*end != '\0' && *end != '^') ++end;
      if (code == 'c') colour = std::atoi(p + 2);
      if (*end == '\0') break;
      p = end;
      continue;
    }
    if (*p != ' ') colours.insert(colour);
  }
  return colours;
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

// The colour codes string `s` is written in: each "^cN^" of its stored segments, and its own
// unless a code comes before its first letter.
inline std::vector<int> ColourCodes(const FeFontEngine& fonts, int s) {
  std::vector<int> out;
  const FeStringMetric& m = fonts.strings[s].metric;
  const std::string first = m.segmentCount > 0 ? fonts.StoreText(m.segmentText[0]) : "";
  size_t at = 0;
  while (at < first.size() && first[at] == '^' && first.compare(at, 2, "^c") != 0) {
    const size_t end = first.find('^', at + 1);
    at = end == std::string::npos ? first.size() : end + 1;
  }
  if (first.compare(at, 2, "^c") != 0) out.push_back(fonts.strings[s].colourCode);
  for (int i = 0; i < m.segmentCount && i < 8; ++i) {
    const std::string segment = fonts.StoreText(m.segmentText[i]);
    for (size_t at = segment.find("^c"); at != std::string::npos; at = segment.find("^c", at + 2))
      out.push_back(std::atoi(segment.c_str() + at + 2));
  }
  return out;
}

}  // namespace fetest
