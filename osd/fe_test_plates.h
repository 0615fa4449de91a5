// Test support: the checks a dark plate set behind one word must meet, and the colours a
// string's letters are drawn in.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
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

// The colour codes a live string's letters are drawn in, in order: its own code until a
// colour code of its text changes it. Button pictures and blanks are not letters.
inline std::vector<int> LetterColours(const FeFontEngine& fonts, int s) {
  std::vector<int> out;
  if (!fonts.Live(s)) return out;
  const FeString& str = fonts.strings[s];
  int colour = str.colourCode;
  for (int k = 0; k < str.metric.segmentCount; ++k) {
    const std::string t = fonts.StoreText(str.metric.segmentText[k]);
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] == '^' && i + 1 < t.size() && t[i + 1] >= 'a' && t[i + 1] <= 'z') {
        size_t j = i + 2;
        while (j < t.size() && t[j] != '^') ++j;
        if (t[i + 1] == 'c') colour = std::atoi(t.c_str() + i + 2);
        i = j;
        continue;
      }
      if (t[i] != ' ' && t[i] != '^') out.push_back(colour);
    }
  }
  return out;
}

// Every letter of a live string reads at 4.5 or more over the screens' dark panel (palette
// entry 13 at its alpha) laid on a white backdrop, the lightest the field can show.
inline void ExpectReadsOnDarkPanel(const FePalette& palette, const FeFontEngine& fonts, int s) {
  ASSERT_TRUE(fonts.Live(s));
  uint8_t panel[4], behind[3];
  palette.ColorGet(13, panel);
  for (int k = 0; k < 3; ++k) behind[k] = uint8_t(std::lround(panel[k] * panel[3] / 255.0 + 255 * (1 - panel[3] / 255.0)));
  const double back = legibility::Luminance(behind);
  for (const int code : LetterColours(fonts, s)) {
    uint8_t colour[4];
    palette.ColorGet(code, colour);
    EXPECT_GE(legibility::Contrast(legibility::Luminance(colour), back), 4.5)
        << "colour " << code << " in \"" << fonts.StoreText(fonts.strings[s].metric.segmentText[0]) << "\"";
  }
}

}  // namespace fetest
