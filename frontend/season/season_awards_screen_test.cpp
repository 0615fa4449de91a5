// The awards screen: the categories offered by the game mode, the rookie award passed over
// after the first season, the final's award labelled by its winner's league, and the rows'
// number formats.
// (Named season_* so that it runs after the schedule-file tests of this program.)
#include "frontend/season/awards_screen.h"

#include <string>

#include "frontend/season/awards.h"
#include "frontend/season/season_fixture.h"
#include "frontend/shell/fe_test_widgets.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_pools.h"

namespace {

// The tests that open the page share one order: Mode plans the record, Place fills in winners
// where the test needs them, and Enter runs frames until the page has settled.
class AwardsScreen : public fescreens::Fixture {
 protected:
  void SetUp() override {
    fescreens::Fixture::SetUp();
    seasonfix::NewSeason(11, 2);
    AwardsReset(AwardsRecord::Get());
    // The cast is unchecked, so the screen registered as 30 has to be an AwardScreen.
    screen = static_cast<AwardScreen*>(manager_->Screen(30));
  }
  // Writes straight into the awards record. The address is used without a null test, so league,
  // category and place must name an entry that exists.
  static void Place(int league, int category, int place, int player, int club, float v1, float v2, float v3) {
    AwardPlace* p = AwardEntryAddress(AwardsRecord::Get(), league, category, place);
    *p = AwardPlace{player, club, {v1, v2, v3}, 1.0f};
  }
  // The game mode's plan of the awards record, as the league leaves it.
  static void Mode(int mode) {
    SettingSet(kSettingGameMode, mode);
    AwardsPlan(AwardsRecord::Get());
  }
  // The 7 stored as the previous screen is where the back button must lead. An ASSERT that fails
  // in here ends only this helper, and the calling test carries on.
  void Enter() {
    screen->previousScreen = 7;
    manager_->currentScreen = 30;
    // The limit of 80 frames turns a page that never reaches state 2 into a failed test instead of
    // an endless loop.
    for (int i = 0; i < 80 && screen->state != 2; ++i) Frame();
    ASSERT_EQ(screen->state, 2);
  }
  // Reads only the first segment of the string's text.
  std::string Text(int32_t s) const { return fonts_->StoreText(fonts_->strings[s].metric.segmentText[0]); }
  bool Hidden(int32_t s) const { return (fonts_->strings[s].flags & FeString::kHidden) != 0; }
  AwardScreen* screen = nullptr;
};

TEST_F(AwardsScreen, TheLogoAndTheAwardTurn) {
  Mode(2);
  FeClumpMan clumps(nullptr, nullptr, 1, 0, 0.5f);
  // Set before Enter, because both models are expected to exist as soon as the page is open.
  g_feClumpMan = &clumps;
  Enter();
  for (const int model : {screen->leagueModel, screen->awardModel}) {
    ASSERT_GE(model, 0);
    // Points at the live angles, so angle[2] read after the ten renders is the turned value, while
    // the copy in `before` keeps this model's own start.
    const float* angle = clumps.slots[model].mover.angle;
    const float before = angle[2];
    for (int frame = 0; frame < 10; ++frame) clumps.Render(0);
    EXPECT_NEAR(angle[2] - before, 10.0f, 1e-3) << "turning a degree a frame";
  }
  g_feClumpMan = nullptr;
}

TEST_F(AwardsScreen, RowsPrintAveragesCountsAndEarnedRunAverages) {
  // Averages round to three places and drop a leading zero (0.3126 gives .313, but 1.0 stays
  // 1.000), 120.9 is cut to 120, and the earned run average rounds to two places (2.456 gives
  // 2.46). Categories 2 and 3 print their first value in the middle column and leave the outer two
  // blank.
  struct Case {
    int category;
    float v[3];
    const char* columns;
  } cases[] = {
      {0, {0.3126f, 41.0f, 120.9f}, "^m175^^j1^.313^m220^^j1^41^m265^^j1^120"},
      {4, {1.0f, 0.0f, 2.0f}, "^m175^^j1^1.000^m220^^j1^0^m265^^j1^2"},
      {1, {20.0f, 5.0f, 2.456f}, "^m175^^j1^20^m220^^j1^5^m265^^j1^2.46"},
      {1, {3.0f, 9.0f, 10.5f}, "^m175^^j1^3^m220^^j1^9^m265^^j1^10.50"},
      {2, {0.341f, 0.0f, 0.0f}, "^m175^^j1^ ^m220^^j1^.341^m265^^j1^ "},
      {3, {44.0f, 0.0f, 0.0f}, "^m175^^j1^ ^m220^^j1^44^m265^^j1^ "},
  };
  for (const Case& c : cases) {
    const AwardPlace p{100, 3, {c.v[0], c.v[1], c.v[2]}, 0.0f};
    char row[128];
    AwardScreen::RowFormat(p, c.category, row);
    const std::string s = row;
    EXPECT_EQ(s.rfind("^j0^", 0), 0u);
    // Compares from the first column mark on, so the text before it is left out of the comparison.
    EXPECT_EQ(s.substr(s.find("^m175^")), c.columns) << c.category;
  }
}

TEST_F(AwardsScreen, ASeasonOffersFiveAwardsAndPassesOverTheRookieLater) {
  Mode(2);
  Place(0, 0, 0, 10, 0, 0.3f, 30, 90);
  Place(0, 0, 1, 11, 0, 0.29f, 20, 80);
  Enter();
  EXPECT_EQ(screen->category, 0);
  EXPECT_FALSE(Hidden(screen->rows[0]));
  EXPECT_FALSE(Hidden(screen->rows[1]));
  EXPECT_TRUE(Hidden(screen->rows[2])) << "an empty runner-up place hides its row";
  EXPECT_TRUE(Hidden(screen->notice));
  // 0x8000 is left and 0x2000 is right. With five categories, 0 to 4, left from 0 lands on 4.
  Frame(0x8000);
  EXPECT_EQ(screen->category, 4) << "left from the first wraps to the rookies";
  EXPECT_EQ(Text(screen->nameLine), "NO PLAYER");
  EXPECT_FALSE(Hidden(screen->notice));
  for (int r = 0; r < 3; ++r) EXPECT_TRUE(Hidden(screen->rows[r]));
  // Changed while the page still stands on category 4: left goes to 3 as usual, but from then on 4
  // is skipped in both directions, 3 to 0 and 0 to 3.
  SettingSet(kSettingSeasonNumber, 1);
  Frame(0x8000);
  EXPECT_EQ(screen->category, 3);
  Frame(0x2000);
  EXPECT_EQ(screen->category, 0) << "right passes over the rookies in a second season";
  Frame(0x8000);
  EXPECT_EQ(screen->category, 3) << "and left too";
  Frame(0x8);
  EXPECT_EQ(screen->league, 1);
  EXPECT_EQ(Text(screen->leagueString), "NATIONAL LEAGUE");
  Frame(0x40);
  EXPECT_EQ(screen->state, 3);
  EXPECT_NE(box_->state, 0) << "the qualifications are up";
}

TEST_F(AwardsScreen, TheFinalsAwardBelongsToItsWinnersLeagueAlone) {
  Mode(8);
  // The final's award is stored under league 0 whoever wins it, so the league 1 expected below can
  // only come from club 20.
  Place(0, 6, 0, 500, 20, 0.4f, 3, 7);
  Enter();
  EXPECT_EQ(screen->category, 6);
  EXPECT_EQ(screen->league, 1) << "club 20 plays in the second league";
  EXPECT_EQ(Text(screen->titleString), "WORLD SERIES MVP");
  EXPECT_TRUE(Hidden(screen->arrows)) << "only one award is offered";
  // Left, right and 0x8 move the page in a season, but here each press must leave both category
  // and league alone.
  for (uint32_t b : {0x8000u, 0x2000u, 0x4u, 0x8u}) {
    Frame(b);
    EXPECT_EQ(screen->category, 6);
    EXPECT_EQ(screen->league, 1);
  }
  EXPECT_TRUE(Hidden(screen->rows[1])) << "the final names its winner only";
  Frame(kFeBack);
  // Leaving takes a number of frames too, so the loop waits for the screen to change, again for 80
  // at most.
  for (int i = 0; i < 80 && manager_->currentScreen == 30; ++i) Frame();
  EXPECT_EQ(manager_->currentScreen, 7);
}

// The rod holds up a bar behind the title and one hanging behind the league, the headings
// and the places; the texts on them are light.
TEST_F(AwardsScreen, TheRodsBarsBackTheTextsInLightColours) {
  Mode(2);
  Place(0, 0, 0, 500, 3, 0.312f, 31, 90);
  Enter();
  ASSERT_GE(screen->rod, 0);
  const FeRod& rod = rods_->rods[screen->rod];
  EXPECT_TRUE(rod.panels[0].flags & FeRodPanel::kVisible);
  EXPECT_FALSE(rod.panels[0].flags & FeRodPanel::kHanging) << "the title's bar stands above the rod";
  EXPECT_TRUE(rod.panels[1].flags & FeRodPanel::kHanging);
  // Heights grow upward: the hanging bar reaches down from the rod by its target, so its lower
  // edge needs a smaller y than the third row's text, which is allowed 4 units below its line.
  const float barBottom = rod.mover.y - rod.anchorY - rod.panels[1].target;
  EXPECT_LT(barBottom, fonts_->strings[screen->rows[2]].mover.y - 4) << "the third place stands on the bar";
  const struct {
    int32_t string;
    int colour;
  } light[] = {{screen->titleString, 9}, {screen->nameLine, kFeRodTextPlain}, {screen->leagueString, 9},
               {screen->heading, 9},     {screen->rows[0], kFeRodTextPlain},  {screen->rows[2], kFeRodTextPlain}};
  // Only the first place is filled here, so the third row must have its colour even without a
  // player.
  for (const auto& l : light) EXPECT_EQ(fonts_->strings[l.string].colourCode, l.colour) << Text(l.string);
}

// The winner's picture stands clear of every text of the page: his name, the headings and
// the three places' numbers.
TEST_F(AwardsScreen, TheWinnersPictureCoversNoText) {
  FeMugMan mugs(1);
  g_feMugMan = &mugs;
  Mode(2);
  // All three places are filled because a hidden row would fail the check in the loop below.
  Place(0, 0, 0, 500, 3, 0.312f, 31, 90);
  Place(0, 0, 1, 501, 4, 0.298f, 28, 85);
  Place(0, 0, 2, 502, 5, 0.305f, 25, 80);
  Enter();
  ASSERT_GE(screen->mug, 0);
  const FeMug& m = mugs.mugs[screen->mug];
  // The picture measures 128 by 192 at scale 1, so at a scale of 0.5 it covers 64 by 96.
  const float mx0 = m.x, mx1 = m.x + 128 * m.scaleX, my0 = m.y, my1 = m.y + 192 * m.scaleY;
  for (int32_t s : {screen->titleString, screen->nameLine, screen->leagueString, screen->heading, screen->rows[0],
                    screen->rows[1], screen->rows[2]}) {
    ASSERT_TRUE(fonts_->Live(s));
    ASSERT_FALSE(Hidden(s));
    const FeString& t = fonts_->strings[s];
    const float w = fonts_->StringWidthGet(s), h = float(FeFontEngine::FontHeightGet(t.font));
    // The mover's x is the text's centre for justification 1, its right end for 2 and otherwise
    // its left end. At x 200 and width 60 the text starts at 170, 140 or 200.
    const float x0 = t.mover.x - (t.justification == 1 ? w / 2 : t.justification == 2 ? w : 0), x1 = x0 + w;
    const float y0 = t.mover.y - 4, y1 = t.mover.y + h;
    // Two boxes are apart when one lies wholly to a side of, above or below the other; edges that
    // just touch count as clear.
    EXPECT_TRUE(x1 <= mx0 || x0 >= mx1 || y1 <= my0 || y0 >= my1)
        << Text(s) << " at " << x0 << "-" << x1 << ", " << y0 << "-" << y1 << " under the picture " << mx0 << "-" << mx1
        << ", " << my0 << "-" << my1;
  }
  g_feMugMan = nullptr;
}

}  // namespace
