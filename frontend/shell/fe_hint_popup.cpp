/*
 * Runs one balloon and one emblem as a small state machine driven by whether the text is empty.
 * TextSet stores the new text and picks which animation must end first; Update steps the balloon's
 * mover and, when that animation has finished, moves to the next state. The shared done flag ties
 * them together: it is cleared before each awaited move or fade and read by Update, so only one
 * awaited animation can be pending at a time. A shown balloon slides down before its new text is
 * measured and put into the string.
 */
#include "frontend/shell/fe_hint_popup.h"

#include <cstdio>

#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"

FeHintPopup* g_feHintPopup = nullptr;

namespace {
constexpr float kUp = 450, kDown = 520;
constexpr int kEmblem = 83;
// The next page's title in near-white on the dark balloon.
constexpr int kTextColour = 19;
}  // namespace

FeHintPopup::FeHintPopup() {
  mover.Reset();
  mover.x = 640, mover.y = 480;
  if (g_feFontEngine != nullptr) {
    const float at[2] = {640, 480};
    string = g_feFontEngine->StringAdd(" ", at, 2, 0, kTextColour, 20);
  }
  FeClumpMan* c = g_feClumpMan;
  // Without a clump manager the ids keep their -1 and state its initial 0, so the text part still
  // works.
  if (c == nullptr) return;
  decorations[0] = c->Add(65, 0, 300, -100, 50, 6.3f);
  decorations[1] = c->Add(67, 0, 75, 400, 10, 1.0f);
  c->LightingSet(decorations[1], 1);
  c->SpinSet(decorations[1], 0.05f, 0.05f, 0.05f);
  emblem = c->Add(kEmblem, 0, -200, 240, 50, 1.0f);
  c->LightingSet(emblem, 1);
  decorations[2] = c->Add(84, 0, 90, 224, 300, 1.0f);
  c->AnglesSet(decorations[2], 0, 180, 0);
  c->SpinSet(decorations[2], 39, 39, 39);
  decorations[3] = c->Add(64, 0, 85, 224, 30, 0.12f);
  c->AnglesSet(decorations[3], 0, 180, 0);
  c->SpinSet(decorations[3], 3.7f, 3.7f, 3.7f);
  state = 0;
}

void FeHintPopup::Measure() {
  const float w = g_feFontEngine != nullptr ? g_feFontEngine->TextWidthGet(text, 2) : 0;
  // The width has a floor of 200 and the right edge stays at 640: a text 80 wide gives 200 and
  // left 440, one 150 wide gives 250 and left 390.
  width = w + 100 < 200 ? 200 : w + 100;
  left = 640 - width;
}

void FeHintPopup::SlideUp() {
  done = 0;
  mover.MoveStart(30, 0, &done, 1, left, kDown, left, kUp);
  state = 5;
}

void FeHintPopup::SlideDown() {
  done = 0;
  // The column is taken from mover.x, not left, so the old balloon goes down where it stood.
  mover.MoveStart(30, 0, &done, 1, mover.x, kUp, mover.x, kDown);
  state = 6;
}

void FeHintPopup::EmblemIn() {
  done = 0;
  if (g_feClumpMan != nullptr && g_feClumpMan->Get(emblem) != nullptr)
    g_feClumpMan->MoveStart(emblem, 30, 0, &done, 1, 0, -200, 240, 190, 240);
  else done = 1;
  state = 2;
}

void FeHintPopup::TextSet(const char* t) {
  std::snprintf(text, sizeof text, "%s", t != nullptr ? t : "");
  const bool empty = text[0] == '\0';
  if (!empty) {
    switch (state) {
      case 0:
        Measure();
        if (g_feFontEngine != nullptr) g_feFontEngine->StringTextSet(string, text);
        mover.x = left;
        SlideUp();
        break;
      case 1:
      case 2:
      case 3:
        done = 0;
        if (g_feClumpMan != nullptr) g_feClumpMan->FadeStart(emblem, 255, 0, 20, 0, &done, 1, 0);
        else done = 1;
        state = 3;
        break;
      case 7:
        break;
      default:
        // The string keeps its old text on the way down; Update's state 6 swaps it and looks at
        // the stored text to choose balloon or emblem.
        SlideDown();
        break;
    }
    return;
  }
  switch (state) {
    case 0:
    case 2:
    case 3:
      EmblemIn();
      break;
    case 1:
    case 7:
      break;
    default:
      SlideDown();
      break;
  }
}

void FeHintPopup::Update() {
  FeClumpMan* c = g_feClumpMan;
  // The mover runs before the switch, so a done it writes is acted on in the same call.
  if (mover.flags & FeMover::kMoving) mover.Update();
  if (mover.flags & FeMover::kFading) mover.FadeUpdate();
  switch (state) {
    case 2:
      if (done) {
        if (c != nullptr) c->WobbleStart(emblem, 60, 60, 2, 1, 1, 1.5f);
        state = 1;
      }
      break;
    case 3:
      if (done) {
        if (c != nullptr) {
          c->WobbleStop(emblem);
          // The emblem is made opaque again and sent back to where EmblemIn starts it. No done
          // pointer is passed, because done now belongs to the balloon's slide started below.
          c->FadeStart(emblem, 0, 255, 1, 0, nullptr, 0, 0);
          c->MoveStart(emblem, 30, 0, nullptr, 0, 0, 190, 240, -200, 240);
        }
        Measure();
        if (g_feFontEngine != nullptr) g_feFontEngine->StringTextSet(string, text);
        SlideUp();
      }
      break;
    case 5:
      if (done) {
        // done still holds 1 from the slide; left so, state 8 would end before the fade had run.
        done = 0;
        mover.FadeStart(0, 255, 20, 0, 0, &done, 1);
        state = 8;
      }
      break;
    case 6:
      if (done) {
        if (text[0] != '\0') {
          Measure();
          if (g_feFontEngine != nullptr) g_feFontEngine->StringTextSet(string, text);
          // The text stays invisible during the slide up until the fade of state 8.
          for (int& a : mover.alpha) a = 0;
          SlideUp();
        } else {
          EmblemIn();
        }
      }
      break;
    case 8:
    case 9:
      if (done) state = 4;
      break;
    default:
      break;
  }
  if (state == 4 || state == 5 || state == 6 || state == 8 || state == 9) {
    if (g_feFontEngine != nullptr && string >= 0) {
      // The width cancels out once the balloon stands at left: 640 - width + 70 + width - 100 is
      // 610 for each title.
      const float at[2] = {mover.x + 70 + width - 100, mover.y - 40};
      g_feFontEngine->StringPosSet(string, at);
      g_feFontEngine->StringAlphaSet(string, mover.alpha[0], mover.alpha[1], mover.alpha[2], mover.alpha[3]);
    }
    if (c != nullptr) {
      const float at[2] = {mover.x + 285, mover.y - 24};
      c->PosSet(decorations[0], at);
    }
  }
}
