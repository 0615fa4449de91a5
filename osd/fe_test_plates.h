// Test support: the checks a dark plate set behind one word must meet.
#pragma once

#include <gtest/gtest.h>

#include "osd/fe_box.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"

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

}  // namespace fetest
