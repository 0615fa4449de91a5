#include "frontend/shell/fe_hint_popup.h"

#include "frontend/shell/fe_test_widgets.h"

namespace {

using fescreens::Fixture;
class HintBalloon : public Fixture {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Widgets();
  }
};

// A title slides the balloon up from below the screen to y 450 in 30 frames, then fades it
// in over 20: its text stands right-aligned in the balloon, fully opaque, once shown. The
// same title again while shown slides it down and up again.
TEST_F(HintBalloon, ATitleSlidesUpAndFadesIn) {
  FeHintPopup& b = *g_feHintPopup;
  b.TextSet("SELECT GAME");
  EXPECT_EQ(b.state, 5);
  Frames(30);
  EXPECT_FLOAT_EQ(b.mover.y, 450.0f);
  EXPECT_EQ(b.state, 8);
  Frames(21);
  EXPECT_EQ(b.state, 4);
  const FeString& s = fonts_->strings[b.string];
  EXPECT_FLOAT_EQ(s.mover.y, 410.0f);
  EXPECT_FLOAT_EQ(s.mover.x, 610.0f);
  EXPECT_EQ(s.mover.alpha[0], 255);
  b.TextSet("SELECT GAME");
  EXPECT_EQ(b.state, 6);
  Frames(31);
  EXPECT_EQ(b.state, 5) << "down, then up again";
  Frames(51);
  EXPECT_EQ(b.state, 4);
}

// An empty title brings the emblem in (state 2, then 1 once it has flown in); a title while
// the emblem shows fades it out first (3), then the balloon slides up; an empty title while
// the balloon shows slides it down and brings the emblem back. (Without the 3D widgets the
// emblem's flights and fades end at once.)
TEST_F(HintBalloon, TheEmblemStandsInForAnEmptyTitle) {
  FeHintPopup& b = *g_feHintPopup;
  struct Step {
    const char* text;  // null: no call
    int frames;
    int stateAfterCall, stateAfterFrames;
  } steps[] = {
      {"", 1, 2, 1},          {"", 5, 1, 1},      {"OPTIONS", 1, 3, 5},
      {nullptr, 50, 5, 4},    {"", 30, 6, 2},     {nullptr, 1, 2, 1},
  };
  for (const Step& st : steps) {
    if (st.text != nullptr) b.TextSet(st.text);
    EXPECT_EQ(b.state, st.stateAfterCall) << (st.text ? st.text : "(none)");
    Frames(st.frames);
    EXPECT_EQ(b.state, st.stateAfterFrames) << (st.text ? st.text : "(none)");
  }
}

}  // namespace
