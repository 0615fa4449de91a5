// The panels' headings of the team selects stand over the open backdrop, light sky on one
// side and a dark scoreboard on the other, and the division names above the club logos are
// crossed by the highlighted logo's pulse: each must read on a dark plate of its own that
// covers the word, lies behind it and comes and goes with it.
#include "frontend/teamsel/teamsel_widgets.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "frontend/shell/fe_screens.h"
#include "frontend/teamsel/exhibition_screen.h"
#include "frontend/teamsel/player1_screen.h"
#include "frontend/teamsel/player2_screen.h"
#include "frontend/teamsel/qstart_screen.h"
#include "frontend/teamsel/teamsel_fixture.h"
#include "frontend/teamsel/us_map_screen.h"
#include "osd/fe_box.h"
#include "osd/fe_test_plates.h"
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
  auto* one = static_cast<Player1SelTeamScreen*>(manager_->Screen(kScreenPlayer1SelTeam));
  auto* two = static_cast<Player2SelTeamScreen*>(manager_->Screen(kScreenPlayer2SelTeam));
  auto* map = static_cast<USMapScreen*>(manager_->Screen(teamsel::kMapScreen));
  constexpr uint32_t kSquare = 0x0080;
  using Handles = std::function<void(int heading, int32_t* text, int32_t* plate)>;
  const Handles sides = [&](int h, int32_t* t, int32_t* p) {
    *t = exhibition->panels[h].label, *p = exhibition->panels[h].labelPlate;
  };
  struct Case {
    const char* name;
    int screen;
    int mode;  // the exhibition screen's
    int input;  // the state in which the screen first reads input
    uint32_t open;  // the press there that brings the headings up (0: they come with the screen)
    int shown;  // the state that reads input once they are up
    std::vector<std::string> words;  // "*": a club drawn at random, its division any
    Handles handles;
    bool front = false;  // the plate stands in front of the club logo it borders
  } cases[] = {
      {"exhibition", kScreenExhibitionSelTeam, 0, 3, 0, 3, {"AWAY", "HOME"}, sides},
      {"all-star game", kScreenExhibitionSelTeam, 1, 3, 0, 3, {"AWAY", "HOME"}, sides},
      {"final series", kScreenExhibitionSelTeam, 2, 3, 0, 3, {"AWAY", "HOME"}, sides},
      {"quick start", kScreenQstart, 0, 3, 0, 3, {"AWAY", "HOME"},
       [&](int h, int32_t* t, int32_t* p) { *t = qstart->sides[h].label, *p = qstart->sides[h].labelPlate; }},
      {"exhibition statistics", kScreenExhibitionSelTeam, 0, 3, kSquare, 5, {"02 STATS(RANK)"},
       [&](int, int32_t* t, int32_t* p) { *t = exhibition->stats.heading, *p = exhibition->stats.headingPlate; }},
      {"1 player season", kScreenPlayer1SelTeam, 0, 4, 0, 4, {"USER", "02 STATS(RANK)"},
       [&](int h, int32_t* t, int32_t* p) {
         *t = h == 0 ? one->userText : one->heading, *p = h == 0 ? one->userPlate : one->headingPlate;
       }},
      {"2 player season statistics", kScreenPlayer2SelTeam, 0, 5, kSquare, 9, {"02 STATS(RANK)"},
       [&](int, int32_t* t, int32_t* p) { *t = two->statsHeading, *p = two->statsHeadingPlate; }},
      {"U.S. map", teamsel::kMapScreen, 0, 1, 0, 1, {"AWAY", "HOME"},
       [&](int h, int32_t* t, int32_t* p) { *t = map->texts[h * 2], *p = map->plates[h]; }},
      {"exhibition divisions", kScreenExhibitionSelTeam, 0, 3, 0, 3, {"NL West", "AL West"},
       [&](int h, int32_t* t, int32_t* p) {
         *t = exhibition->panels[h].division, *p = exhibition->panels[h].divisionPlate;
       },
       true},
      {"1 player season division", kScreenPlayer1SelTeam, 0, 4, 0, 4, {"AL West"},
       [&](int, int32_t* t, int32_t* p) { *t = one->division, *p = one->divisionPlate; }, true},
      {"quick start divisions", kScreenQstart, 0, 3, 0, 3, {"*", "*"},
       [&](int h, int32_t* t, int32_t* p) { *t = qstart->sides[h].division, *p = qstart->sides[h].divisionPlate; },
       true},
  };
  uint8_t white[4] = {255, 255, 255, 255}, body[4];
  palette_->ColorGet(13, body);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exhibition->mode = c.mode;
    FeBaseScreen* screen = manager_->Screen(c.screen);
    screen->previousScreen = kScreenTop;
    manager_->currentScreen = c.screen;
    const int n = static_cast<int>(c.words.size());
    // Every frame of the coming in: a plate shows just when its word does.
    int32_t text[2] = {-1, -1}, plate[2] = {-1, -1};
    auto comeIn = [&](int state) {
      for (int f = 0; f < 200 && screen->state != state; ++f) {
        Step();
        for (int h = 0; h < n; ++h) {
          c.handles(h, &text[h], &plate[h]);
          if (text[h] >= 0 && plate[h] >= 0) {
            ASSERT_EQ(Alpha(text[h]) > 0, PlateAlpha(plate[h]) > 0) << c.words[h] << ", frame " << f;
          }
        }
      }
      ASSERT_EQ(screen->state, state);
    };
    comeIn(c.input);
    if (c.open != 0) {
      Step(c.open);
      comeIn(c.shown);
    }
    for (int h = 0; h < n; ++h) {
      SCOPED_TRACE(c.words[h]);
      c.handles(h, &text[h], &plate[h]);
      ASSERT_TRUE(fonts_->Live(text[h]));
      const FeBox* b = boxes_.Get(plate[h]);
      ASSERT_NE(b, nullptr);
      const FeString& word = fonts_->strings[text[h]];
      if (c.words[h] != "*") {
        EXPECT_EQ(Text(text[h]), c.words[h]);
      }
      EXPECT_EQ(Alpha(text[h]), 255);
      EXPECT_EQ(PlateAlpha(plate[h]), 255);
      // Around the word's cell, and behind it.
      fetest::ExpectPlateRoundWord(*b, word, fonts_->StringWidthGet(text[h]));
      // A division name's plate keeps the highlighted logo's pulse off it.
      if (c.front) {
        EXPECT_LT(b->depth, teamsel::kLogoDepth);
      }
      // Over the lightest backdrop the plate's body leaves the word reading at 4.5 or more.
      uint8_t colour[4], behind[3];
      palette_->ColorGet(word.colourCode, colour);
      for (int i = 0; i < 3; ++i)
        behind[i] = uint8_t(std::lround(body[i] * b->shade / 255.0 + white[i] * (1 - b->shade / 255.0)));
      EXPECT_GE(legibility::Contrast(legibility::Luminance(colour), legibility::Luminance(behind)), 4.5)
          << "colour " << word.colourCode;
    }
    // Going back takes the plates down with the words, frame by frame, and frees each by the
    // time its word is gone.
    Step(kFeBack);
    bool gone[2] = {n < 1, n < 2};
    for (int f = 0; f < 200 && !(gone[0] && gone[1]); ++f) {
      for (int h = 0; h < n; ++h) {
        if (gone[h]) continue;
        if (!fonts_->Live(text[h])) {
          EXPECT_EQ(boxes_.boxes[plate[h]].state, 0) << c.words[h];
          gone[h] = true;
          continue;
        }
        ASSERT_EQ(Alpha(text[h]) > 0, PlateAlpha(plate[h]) > 0) << c.words[h] << ", frame " << f;
      }
      Step();
    }
    EXPECT_TRUE(gone[0] && gone[1]);
    // Let the screen finish its going, so that the next one starts from a quiet front end.
    for (int f = 0; f < 200 && manager_->currentScreen == c.screen && screen->state != c.input; ++f) Step();
  }
}

// What a panel writes on its rod's dark slab (the division name, the two users' names) takes
// the slab's own near-white, the one light colour that reads on the dark metal.
TEST_F(SideHeadings, TextsOnTheRodsSlabAreWrittenInItsLightColour) {
  auto* exhibition = static_cast<ExhibitionSelTeamScreen*>(manager_->Screen(kScreenExhibitionSelTeam));
  auto* qstart = static_cast<QstartScreen*>(manager_->Screen(kScreenQstart));
  auto* one = static_cast<Player1SelTeamScreen*>(manager_->Screen(kScreenPlayer1SelTeam));
  auto* two = static_cast<Player2SelTeamScreen*>(manager_->Screen(kScreenPlayer2SelTeam));
  struct Case {
    const char* name;
    int screen;
    int input;  // the state in which the screen reads input, its panels up
    std::function<std::vector<int32_t>()> texts;
  } cases[] = {
      {"exhibition", kScreenExhibitionSelTeam, 3,
       [&] { return std::vector<int32_t>{exhibition->panels[0].division, exhibition->panels[1].division}; }},
      {"quick start", kScreenQstart, 3,
       [&] { return std::vector<int32_t>{qstart->sides[0].division, qstart->sides[1].division}; }},
      {"1 player season", kScreenPlayer1SelTeam, 4, [&] { return std::vector<int32_t>{one->division}; }},
      {"2 player season", kScreenPlayer2SelTeam, 5,
       [&] {
         return std::vector<int32_t>{two->users[0].label, two->users[0].division, two->users[1].label,
                                     two->users[1].division};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FeBaseScreen* screen = manager_->Screen(c.screen);
    screen->previousScreen = kScreenTop;
    manager_->currentScreen = c.screen;
    for (int f = 0; f < 200 && screen->state != c.input; ++f) Step();
    ASSERT_EQ(screen->state, c.input);
    for (int32_t t : c.texts()) {
      ASSERT_TRUE(fonts_->Live(t));
      EXPECT_EQ(fonts_->strings[t].colourCode, kFeRodTextPlain) << Text(t);
    }
    Step(kFeBack);
    for (int f = 0; f < 200 && manager_->currentScreen == c.screen; ++f) Step();
  }
}

// What the panels write in their boxes (controller, level, login, the statistics, "VS", the
// lengths, the map's club names) stands on the boxes' body, crossed by a box's outline in
// places, and a division name on its see-through plate: each colour a text of these screens is
// written in reads on the most see-through of the screen's boxes over white at 4.5 or more.
TEST_F(SideHeadings, EveryTextReadsOnThePanelsOverTheLightestBackdrop) {
  auto* exhibition = static_cast<ExhibitionSelTeamScreen*>(manager_->Screen(kScreenExhibitionSelTeam));
  constexpr uint32_t kSquare = 0x0080;
  struct Case {
    const char* name;
    int screen;
    int mode;  // the exhibition screen's
    int input;  // the state in which the screen first reads input
    uint32_t open;  // the press there that opens the statistics (0: none)
    int shown;  // the state that reads input once they are up
  } cases[] = {
      {"exhibition", kScreenExhibitionSelTeam, 0, 3, 0, 3},
      {"all-star game", kScreenExhibitionSelTeam, 1, 3, 0, 3},
      {"exhibition statistics", kScreenExhibitionSelTeam, 0, 3, kSquare, 5},
      {"quick start", kScreenQstart, 0, 3, 0, 3},
      {"1 player season", kScreenPlayer1SelTeam, 0, 4, 0, 4},
      {"2 player season statistics", kScreenPlayer2SelTeam, 0, 5, kSquare, 9},
      {"U.S. map", teamsel::kMapScreen, 0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::set<int> before;
    for (int s = 0; s < FeFontEngine::kStrings; ++s)
      if (fonts_->Live(s)) before.insert(s);
    exhibition->mode = c.mode;
    FeBaseScreen* screen = manager_->Screen(c.screen);
    screen->previousScreen = kScreenTop;
    manager_->currentScreen = c.screen;
    for (int f = 0; f < 200 && screen->state != c.input; ++f) Step();
    if (c.open != 0) {
      Step(c.open);
      for (int f = 0; f < 200 && screen->state != c.shown; ++f) Step();
    }
    ASSERT_EQ(screen->state, c.shown);
    float shade = 256;
    for (const FeBox& b : boxes_.boxes)
      if (b.state != 0) shade = std::min(shade, b.shade);
    ASSERT_LT(shade, 256) << "the screen's boxes";
    int texts = 0;
    for (int s = 0; s < FeFontEngine::kStrings; ++s) {
      if (!fonts_->Live(s) || before.count(s) != 0 || Text(s).empty() || Text(s) == " ") continue;
      ++texts;
      for (int code : fetest::LetterColours(*fonts_, s))
        EXPECT_GE(fetest::RatioOnBox(*palette_, code, shade), 4.5) << Text(s) << ", colour " << code;
    }
    EXPECT_GE(texts, 5);
    Step(kFeBack);
    for (int f = 0; f < 200 && manager_->currentScreen == c.screen; ++f) Step();
  }
}

// The panels' boxes and the headings' plates have opaque bodies, so that no scoreboard light
// or crowd shows behind their words; only a division name's plate lets the park through (its
// name's drop shadow would fringe on black). The highlighted logo's pulse reaches over the
// caption box below it: the box stands in front of the logo and the word on it (the
// exhibition's controller, the one-player season's level) in front of the box. The
// exhibition's level stands inside its row box, clear of the box's top edge.
TEST_F(SideHeadings, PanelBodiesAreOpaqueAndTheCaptionKeepsTheLogosPulseOffItsWord) {
  auto* exhibition = static_cast<ExhibitionSelTeamScreen*>(manager_->Screen(kScreenExhibitionSelTeam));
  auto* one = static_cast<Player1SelTeamScreen*>(manager_->Screen(kScreenPlayer1SelTeam));
  struct Case {
    const char* name;
    int screen;
    int input;
    std::function<std::vector<std::pair<int32_t, int32_t>>()> captions;  // (caption box, its word)
    std::function<std::vector<int32_t>()> seeThrough;  // the plates that keep the usual body
  } cases[] = {
      {"exhibition", kScreenExhibitionSelTeam, 3,
       [&] {
         const auto& p = exhibition->panels;
         return std::vector<std::pair<int32_t, int32_t>>{{p[0].caption, p[0].controller}, {p[1].caption, p[1].controller}};
       },
       [&] { return std::vector<int32_t>{exhibition->panels[0].divisionPlate, exhibition->panels[1].divisionPlate}; }},
      {"1 player season", kScreenPlayer1SelTeam, 4,
       [&] { return std::vector<std::pair<int32_t, int32_t>>{{one->caption, one->levelText}}; },
       [&] { return std::vector<int32_t>{one->divisionPlate}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exhibition->mode = 0;
    FeBaseScreen* screen = manager_->Screen(c.screen);
    screen->previousScreen = kScreenTop;
    manager_->currentScreen = c.screen;
    for (int f = 0; f < 200 && screen->state != c.input; ++f) Step();
    ASSERT_EQ(screen->state, c.input);
    const std::vector<int32_t> plates = c.seeThrough();
    int opaque = 0;
    for (int b = 0; b < FeBoxMan::kBoxes; ++b) {
      if (boxes_.boxes[b].state == 0) continue;
      const bool plate = std::find(plates.begin(), plates.end(), b) != plates.end();
      EXPECT_EQ(boxes_.boxes[b].shade, plate ? 196 : 255) << "box " << b;
      opaque += !plate;
    }
    EXPECT_GE(opaque, 4);
    // The caption boxes slid in from their screen edge to their places.
    const std::vector<float> placed =
        c.screen == kScreenExhibitionSelTeam ? std::vector<float>{-25, 365} : std::vector<float>{-20};
    size_t k = 0;
    for (const auto& [box, word] : c.captions()) {
      const FeBox* b = boxes_.Get(box);
      ASSERT_NE(b, nullptr);
      EXPECT_FLOAT_EQ(b->x, placed[k++]);
      EXPECT_FLOAT_EQ(b->y, 130);
      ASSERT_TRUE(fonts_->Live(word));
      EXPECT_LT(b->depth, teamsel::kLogoDepth);
      EXPECT_LT(fonts_->strings[word].depth, b->depth) << Text(word);
    }
    if (c.screen == kScreenExhibitionSelTeam) {
      for (const auto& p : exhibition->panels) {
        const FeBox* row = boxes_.Get(p.rowBox);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(fonts_->Live(p.level));
        const FeString& level = fonts_->strings[p.level];
        // The line's cell ends under the box's top edge (its capitals three pixels lower).
        EXPECT_LE(level.mover.y + FeFontEngine::FontHeightGet(level.font), row->y + row->h) << Text(p.level);
        EXPECT_GT(level.mover.y, row->y);
      }
    }
    Step(kFeBack);
    for (int f = 0; f < 200 && manager_->currentScreen == c.screen; ++f) Step();
  }
}

// The two player season's statistics take the half the other club panel left; the lower rod
// of the panel that stays runs on under them, across their last rows. The statistics' box
// stands in front of that rod, so those rows read on the box, and behind the upper rods.
TEST_F(SideHeadings, TheTwoPlayerStatisticsBoxStandsInFrontOfTheLowerRodUnderIt) {
  auto* two = static_cast<Player2SelTeamScreen*>(manager_->Screen(kScreenPlayer2SelTeam));
  two->previousScreen = kScreenTop;
  manager_->currentScreen = kScreenPlayer2SelTeam;
  for (int f = 0; f < 200 && two->state != 5; ++f) Step();
  ASSERT_EQ(two->state, 5);
  Step(0x0080);  // controller 1's square: user 1's club's statistics on the right
  for (int f = 0; f < 200 && two->state != 9; ++f) Step();
  ASSERT_EQ(two->state, 9);
  const FeBox* box = boxes_.Get(two->statsFrame);
  ASSERT_NE(box, nullptr);
  const FeRod& lower = rods_->rods[two->users[0].rods[1]];
  const FeRod& upper = rods_->rods[two->users[0].rods[0]];
  const FeRod& stats = rods_->rods[two->statsRod];
  float lowerX = 0, lowerY = 0;
  rods_->PosGet(two->users[0].rods[1], &lowerX, &lowerY);
  EXPECT_GT(lowerY, box->y);
  EXPECT_LT(lowerY, box->y + box->h) << "the lower rod runs across the box";
  EXPECT_LT(box->depth, lower.depth) << "in front of the lower rod";
  EXPECT_GT(box->depth, upper.depth);
  EXPECT_GT(box->depth, stats.depth);
  Step(kFeBack);
  for (int f = 0; f < 200 && two->state != 5; ++f) Step();
  Step(kFeBack);
  for (int f = 0; f < 200 && manager_->currentScreen == kScreenPlayer2SelTeam; ++f) Step();
}

}  // namespace
