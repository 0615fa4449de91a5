// The sides' headings of the team selects stand over the open backdrop, light sky on one
// side and a dark scoreboard on the other: each must read on a dark plate of its own that
// covers the word, lies behind it and comes and goes with it.
#include "frontend/teamsel/teamsel_widgets.h"

#include <cmath>
#include <functional>

#include "frontend/shell/fe_screens.h"
#include "frontend/teamsel/exhibition_screen.h"
#include "frontend/teamsel/qstart_screen.h"
#include "frontend/teamsel/teamsel_fixture.h"
#include "osd/fe_box.h"
#include "tools/legibility.h"

namespace {

class SideHeadings : public teamselfix::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    g_feBoxMan = &boxes_;
    SettingPut(kSettingAwayClub, 255);
    SettingPut(kSettingHomeClub, 255);
  }
  void TearDown() override {
    g_feBoxMan = nullptr;
    Fixture::TearDown();
  }
  // A frame of the front end with its boxes stepped as well.
  void Step(uint32_t presses = 0) {
    Frame(presses);
    boxes_.Render();
  }
  int Alpha(int s) const { return fonts_->Live(s) ? fonts_->strings[s].mover.alpha[0] : 0; }
  // A plate's alpha, 0 once it is freed.
  int PlateAlpha(int b) const { return boxes_.boxes[b].state != 0 ? boxes_.boxes[b].mover.alpha[0] : 0; }
  FeBoxMan boxes_;
};

TEST_F(SideHeadings, EachStandsOnADarkPlateThatComesAndGoesWithIt) {
  auto* exhibition = static_cast<ExhibitionSelTeamScreen*>(manager_->Screen(kScreenExhibitionSelTeam));
  auto* qstart = static_cast<QstartScreen*>(manager_->Screen(kScreenQstart));
  struct Case {
    const char* name;
    int screen;
    int mode;  // the exhibition screen's
    std::function<void(int side, int32_t* text, int32_t* plate)> handles;
  } cases[] = {
      {"exhibition", kScreenExhibitionSelTeam, 0,
       [&](int s, int32_t* t, int32_t* p) { *t = exhibition->panels[s].label, *p = exhibition->panels[s].labelPlate; }},
      {"all-star game", kScreenExhibitionSelTeam, 1,
       [&](int s, int32_t* t, int32_t* p) { *t = exhibition->panels[s].label, *p = exhibition->panels[s].labelPlate; }},
      {"final series", kScreenExhibitionSelTeam, 2,
       [&](int s, int32_t* t, int32_t* p) { *t = exhibition->panels[s].label, *p = exhibition->panels[s].labelPlate; }},
      {"quick start", kScreenQstart, 0,
       [&](int s, int32_t* t, int32_t* p) { *t = qstart->sides[s].label, *p = qstart->sides[s].labelPlate; }},
  };
  uint8_t white[4] = {255, 255, 255, 255}, body[4];
  palette_->ColorGet(13, body);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exhibition->mode = c.mode;
    FeBaseScreen* screen = manager_->Screen(c.screen);
    screen->previousScreen = kScreenTop;
    manager_->currentScreen = c.screen;
    // Every frame of the coming in: the plate shows just when its word does.
    int32_t text[2] = {-1, -1}, plate[2] = {-1, -1};
    for (int f = 0; f < 200 && screen->state != 3; ++f) {
      Step();
      for (int s = 0; s < 2; ++s) {
        c.handles(s, &text[s], &plate[s]);
        if (text[s] >= 0 && plate[s] >= 0) {
          ASSERT_EQ(Alpha(text[s]) > 0, PlateAlpha(plate[s]) > 0) << "side " << s << ", frame " << f;
        }
      }
    }
    ASSERT_EQ(screen->state, 3);
    for (int s = 0; s < 2; ++s) {
      c.handles(s, &text[s], &plate[s]);
      ASSERT_TRUE(fonts_->Live(text[s])) << "side " << s;
      const FeBox* b = boxes_.Get(plate[s]);
      ASSERT_NE(b, nullptr) << "side " << s;
      const FeString& word = fonts_->strings[text[s]];
      EXPECT_EQ(Text(text[s]), s == 0 ? "AWAY" : "HOME");
      EXPECT_EQ(Alpha(text[s]), 255);
      EXPECT_EQ(PlateAlpha(plate[s]), 255);
      // Around the word's cell, and behind it.
      const float half = fonts_->StringWidthGet(text[s]) / 2;
      EXPECT_LT(b->x, word.mover.x - half);
      EXPECT_GT(b->x + b->w, word.mover.x + half);
      EXPECT_LE(b->y, word.mover.y);
      EXPECT_GE(b->y + b->h, word.mover.y + FeFontEngine::FontHeightGet(word.font));
      EXPECT_GT(b->depth, word.depth);
      // Over the lightest backdrop the plate's body leaves the word reading at 4.5 or more.
      uint8_t colour[4], behind[3];
      palette_->ColorGet(word.colourCode, colour);
      for (int i = 0; i < 3; ++i)
        behind[i] = uint8_t(std::lround(body[i] * b->shade / 255.0 + white[i] * (1 - b->shade / 255.0)));
      EXPECT_GE(legibility::Contrast(legibility::Luminance(colour), legibility::Luminance(behind)), 4.5)
          << "colour " << word.colourCode;
    }
    // Leaving takes the plates down with the words, frame by frame, and frees them.
    Step(kFeBack);
    bool freed[2] = {false, false};
    for (int f = 0; f < 200 && manager_->currentScreen == c.screen; ++f) {
      for (int s = 0; s < 2; ++s) {
        ASSERT_EQ(Alpha(text[s]) > 0, PlateAlpha(plate[s]) > 0) << "side " << s << ", frame " << f;
        freed[s] = boxes_.boxes[plate[s]].state == 0;
      }
      Step();
    }
    ASSERT_NE(manager_->currentScreen, c.screen);
    EXPECT_TRUE(freed[0] && freed[1]);
  }
}

}  // namespace
