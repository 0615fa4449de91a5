// The player-card screen driven by the pads over the sample league, and the card's pages:
// clubs and players stepping with their wraps, the page turns, the texts each page writes.
#include "frontend/roster/pcard_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/roster/card_renderer.h"
#include "frontend/roster/card_rows.h"
#include "frontend/roster/roster_fixture.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_test_widgets.h"
#include "osd/fe_box.h"
#include "osd/fe_test_plates.h"
#include "tools/legibility.h"

namespace {

constexpr uint32_t kUp = 0x1000, kDown = 0x4000, kLeft = 0x8000, kRight = 0x2000, kL1 = 0x04, kR1 = 0x08;

class CardPage : public fescreens::Fixture {
 protected:
  void SetUp() override {
    fescreens::Fixture::SetUp();
    rosterfix::League();
    std::memcpy(LowMem_TeamB(0), LowMem_TeamA(0), 35 * sizeof(TeamRecord));
    delete g_feCardRenderer;
    g_feCardRenderer = nullptr;
    s = std::make_unique<PcardScreen>();
    s->previousScreen = 23;
  }
  void TearDown() override {
    delete g_feCardRenderer;
    g_feCardRenderer = nullptr;
    fescreens::Fixture::TearDown();
  }
  int Step(uint32_t presses = 0) {
    FePressesSet(presses, 0);
    const int code = s->Update();
    Widgets();
    return code;
  }
  void Settle() {
    for (int i = 0; i < 60 && s->state != 3 && s->state != 4; ++i) Step();
    for (int i = 0; i < 40 && s->state == 2; ++i) Step();
  }
  int Leave() {
    int code = 0;
    for (int i = 0; i < 80 && code == 0; ++i) code = Step(i % 2 ? kFeBack : 0);
    return code;
  }
  static bool Heard(int sound) {
    for (int n : rosterfix::Sounds())
      if (n == sound) return true;
    return false;
  }
  FeCardRenderer& Card() { return *FeCardRenderer_Instance(); }
  // A string's laid-out segments, joined by "|".
  std::string Text(int string) {
    if (!fonts_->Live(string)) return "";
    const FeStringMetric& m = fonts_->strings[string].metric;
    std::string out;
    for (int i = 0; i < m.segmentCount; ++i) {
      if (i) out += '|';
      out += fonts_->StoreText(m.segmentText[i]);
    }
    return out;
  }
  std::unique_ptr<PcardScreen> s;
};

TEST_F(CardPage, FirstVisitShowsClubTenAndLaterVisitsReopenWhereTheyLeft) {
  Settle();
  ASSERT_EQ(s->state, 3);
  EXPECT_EQ(s->club, 10);
  EXPECT_EQ(TeamTable_InUse(), TeamTableId::kB) << "entered from the manager menu: the league's table";
  int32_t ids[32];
  ASSERT_EQ(s->count, CardPlayerList(10, ids));
  EXPECT_EQ(Card().player, ids[0]);
  Step();
  for (int string : {Card().league, Card().name, Card().front[0]}) {
    ASSERT_TRUE(fonts_->Live(string));
    EXPECT_FALSE(fonts_->strings[string].flags & FeString::kHidden) << "the face shows once the card rests";
  }
  Step(kFeConfirm);  // the front page is shown: the card only takes focus
  EXPECT_EQ(s->state, 4);
  EXPECT_EQ(Card().focus, 1);
  Step(kL1);
  EXPECT_EQ(s->club, 9);
  Step(kRight);
  Step(kRight);
  EXPECT_EQ(s->playerIndex, 2);
  EXPECT_EQ(Card().player, s->players[2]);
  EXPECT_EQ(rosterfix::LastSound(), 25);
  Step(kFeBack);
  EXPECT_EQ(s->state, 3);
  EXPECT_EQ(Card().focus, 0);
  rosterfix::Sounds().clear();
  EXPECT_EQ(Leave(), -1);
  EXPECT_EQ(s->NextScreen(-1), 23);
  EXPECT_TRUE(Heard(18)) << "the card closes";

  s->previousScreen = 3;
  Settle();
  EXPECT_EQ(TeamTable_InUse(), TeamTableId::kA) << "from the rosters menu: the base table";
  EXPECT_EQ(s->club, 9);
  EXPECT_EQ(s->playerIndex, 2);
  EXPECT_EQ(Card().player, s->players[2]);
}

TEST_F(CardPage, ClubsAndPlayersWrap) {
  Settle();
  Step(kFeConfirm);
  // Clubs wrap both ways; a player index past the new club's count starts at its first.
  struct Case {
    uint32_t button;
    int club;
  } cases[] = {{kR1, 11}, {kL1, 10}};
  for (const Case& c : cases) {
    Step(c.button);
    EXPECT_EQ(s->club, c.club);
  }
  s->club = 29;
  Step(kR1);
  EXPECT_EQ(s->club, 0);
  Step(kL1);
  EXPECT_EQ(s->club, 29);
  Step(kLeft);
  EXPECT_EQ(s->playerIndex, s->count - 1) << "Left on the first player wraps to the last";
  Step(kRight);
  EXPECT_EQ(s->playerIndex, 0) << "Right on the last wraps to the first";
  // A club with fewer players than the index starts at its first player.
  s->playerIndex = s->count - 1;
  Roster& r = LowMem_TeamB(0)->roster;
  while (r.PlayerAtSlot(s->count - 2) >= 0 && CardPlayerList(0, s->players) >= s->count) {
    int32_t ids[32];
    const int n = CardPlayerList(0, ids);
    r.Remove(ids[n - 1]);
  }
  Step(kR1);
  EXPECT_EQ(s->club, 0);
  EXPECT_EQ(s->playerIndex, 0);
}

TEST_F(CardPage, ChoosingThePageShownDoesNotTurnAndOtherPagesTurnToTheBack) {
  Settle();
  const float angle = Card().cardAngle;
  rosterfix::Sounds().clear();
  Step(kFeConfirm);
  EXPECT_EQ(Card().cardAngle, angle);
  EXPECT_TRUE(Heard(7));
  EXPECT_FALSE(Heard(17)) << "no turn";
  Step(kFeBack);
  Step(kDown);
  EXPECT_EQ(s->item, 1);
  Step(kFeConfirm);
  EXPECT_EQ(Card().cardAngle, 180.0f) << "Stats is on the back";
  EXPECT_EQ(s->page, 1);
  Settle();
  EXPECT_EQ(s->state, 4);
  EXPECT_EQ(Card().page, 1);
  Step(kFeBack);
  Step(kDown);  // 2002 Stats: the back again is a full turn
  Step(kFeConfirm);
  EXPECT_EQ(Card().cardAngle, 540.0f);
  Settle();
  Step(kFeBack);
  for (int i = 0; i < 3; ++i) Step(kUp);  // wraps 2 -> 1 -> 0 -> 4
  EXPECT_EQ(s->item, 4);
}

TEST_F(CardPage, PagesWriteTheirTexts) {
  FeCardRenderer& c = Card();
  const TeamRecord* t = TeamTable_Get(14);
  ASSERT_NE(t, nullptr);
  int32_t ids[32];
  ASSERT_GT(CardPlayerList(14, ids), 0);
  int batter = -1, pitcher = -1;
  for (int i = 0; i < CardPlayerList(14, ids); ++i) (LowMem_Player(ids[i])->Position() == 0 ? pitcher : batter) = ids[i];
  ASSERT_GE(batter, 0);
  ASSERT_GE(pitcher, 0);
  c.Open(batter, 14, 0);
  EXPECT_EQ(Text(c.league), "NATIONAL LEAGUE");
  EXPECT_NE(Text(c.front[4]).find("AVG"), std::string::npos);
  // The front's biography lines say what the player's record says, short forms.
  struct Bio {
    int throws, bats, inches, stored;
    const char* lines[4];
  } bios[] = {{1, 2, 74, 95, {"L", "S", "6' 2''", "195 lbs"}}, {0, 1, 71, 120, {"R", "L", "5' 11''", "220 lbs"}}};
  for (const Bio& b : bios) {
    PlayerRecord* p = LowMem_Player(batter);
    p->AttrSet(PlayerRecord::kThrows, b.throws);
    p->AttrSet(PlayerRecord::kBats, b.bats);
    p->AttrSet(40, b.inches);
    p->Int16Set(38, b.stored);
    c.PageFill(batter, 14, 0);
    const char* labels[4] = {"Throw :", "Bat :", "Ht :", "Wt :"};
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(Text(c.front[i]), std::string(labels[i]) + "|" + b.lines[i]) << b.inches;
  }
  EXPECT_EQ(lists_->Get(c.seasonList)->rows, 3) << "at least three season rows";
  // The back pages' statistics rows start below the club emblem, which spins at y 285
  // there (a badge about 50 pixels high).
  const FeList* stats = lists_->Get(c.statsList);
  ASSERT_NE(stats, nullptr);
  EXPECT_LE(stats->mover.y + float(FeFontEngine::FontHeightGet(0)), 285.0f - 25.0f) << "first row under the emblem";
  const int fills = c.fills;
  c.PlayerSet(batter, 14, 0);
  EXPECT_EQ(c.fills, fills) << "the same player again fills nothing";

  struct Case {
    int player, page, rows;
    const char* firstLabel;
  } cases[] = {{batter, 1, 64, "Games"}, {pitcher, 2, 24, "Games Pitched"}, {batter, 4, 7, "Average"},
               {pitcher, 4, 7, "Role"}};
  for (const Case& k : cases) {
    c.PageFill(k.player, 14, k.page);
    EXPECT_EQ(c.StatRows(k.page), k.rows);
    char row[128];
    c.StatRowFormat(0, row, 0);
    EXPECT_EQ(std::string(row).rfind(std::string("^c10^") + k.firstLabel + "^m234^", 0), 0u) << row;
  }
  PlayerStats::SetSelect(1);
  c.PageFill(batter, 14, 2);
  char row[128];
  c.StatRowFormat(1, row, 0);
  EXPECT_EQ(PlayerStats::Selected(), 1) << "reading last season leaves the set selected as it was";
  c.PageFill(batter, 3, 3);
  EXPECT_EQ(Text(c.league), "AMERICAN LEAGUE");
  EXPECT_NE(Text(c.chartText), "");
  c.Close(0);
}

// What the card's texts stand on: the league and the name on its league bands (red 136 0 0
// for the American League, the card model's blue 34 38 137 for the National), the lines,
// the heading and the rows on its light face (248 246 236, the sample card model's), the
// focused statistics row on the league's selection bar (17 or 18). Each reads at 4.5 or more
// (the name was black, 3.6 on the red; the rest grey, under 3 on the face).
TEST_F(CardPage, TheCardsTextsReadOnTheBandsAndTheFace) {
  FeCardRenderer& c = Card();
  int32_t ids[32];
  ASSERT_GT(CardPlayerList(3, ids), 0);
  c.Open(ids[0], 3, 0);
  const uint8_t red[3] = {136, 0, 0}, blue[3] = {34, 38, 137}, face[3] = {248, 246, 236};
  auto ratio = [&](int code, const uint8_t behind[3]) {
    uint8_t colour[4];
    palette_->ColorGet(code, colour);
    return legibility::Contrast(legibility::Luminance(colour), legibility::Luminance(behind));
  };
  // A string's colour: its own code, or the last "^c" its text sets.
  auto code = [&](int string) {
    const FeString& t = fonts_->strings[string];
    int colour = t.colourCode;
    for (int i = 0; i < t.metric.segmentCount; ++i) {
      const std::string text = fonts_->StoreText(t.metric.segmentText[i]);
      for (size_t at = text.find("^c"); at != std::string::npos; at = text.find("^c", at + 1))
        colour = std::atoi(text.c_str() + at + 2);
    }
    return colour;
  };
  for (int string : {c.league, c.name}) {
    ASSERT_TRUE(fonts_->Live(string));
    EXPECT_GE(ratio(code(string), red), 4.5) << Text(string);
    EXPECT_GE(ratio(code(string), blue), 4.5) << Text(string);
  }
  for (int string : c.front) {
    ASSERT_TRUE(fonts_->Live(string));
    EXPECT_GE(ratio(code(string), face), 4.5) << Text(string);
  }
  char row[128];
  int colour = -1;
  CardSeasonRowFormat(ids[0], 0, 1, row);
  ASSERT_EQ(std::sscanf(row, "^c%d^", &colour), 1) << row;
  EXPECT_GE(ratio(colour, face), 4.5) << row;
  c.PageFill(ids[0], 3, 4);
  for (int focus : {0, 1}) {
    c.focus = focus;
    for (int selected : {0, 1}) {
      c.StatRowFormat(0, row, selected);
      ASSERT_EQ(std::sscanf(row, "^c%d^", &colour), 1) << row;
      if (focus && selected)
        for (int bar : {17, 18}) {
          uint8_t behind[4];
          palette_->ColorGet(bar, behind);
          EXPECT_GE(ratio(colour, behind), 4.5) << row << " on bar " << bar;
        }
      else EXPECT_GE(ratio(colour, face), 4.5) << row;
    }
  }
  c.Close(0);
}

}  // namespace

namespace {

// With the card focused, each list's selection bar covers its selected row's whole line (from
// the row's foot to a line height above it: the row's capitals stood a pixel above the bar,
// on the light face) and the row on it is lit: the face's black read 1.3 to 1 on the bar.
TEST_F(CardPage, TheFocusedCardsBarsHoldTheirLitRows) {
  FeCardRenderer& c = Card();
  int32_t ids[32];
  ASSERT_GT(CardPlayerList(3, ids), 0);
  for (const int page : {0, 1}) {
    c.Open(ids[0], 3, page);
    c.FaceShow(ids[0], 3, page);
    c.FocusSet();
    const int list = page == 0 ? c.seasonList : c.statsList;
    const FeList& l = lists_->lists[list];
    ASSERT_TRUE(fonts_->Live(l.rowStrings[0])) << "page " << page;
    const float rowY = fonts_->strings[l.rowStrings[0]].mover.y;
    const float barFoot = l.highlightY + float(l.highlightOffsetY);
    EXPECT_LE(barFoot, rowY) << "page " << page;
    EXPECT_GE(barFoot + l.highlightH, rowY + l.lineHeight) << "page " << page;
    char row[128];
    if (page == 0) c.SeasonRowFormat(0, row, 1);
    else c.StatRowFormat(0, row, 1);
    EXPECT_EQ(std::string(row).rfind("^c4^", 0), 0u) << row;
    c.FocusClear();
    if (page == 0) c.SeasonRowFormat(0, row, 1);
    else c.StatRowFormat(0, row, 1);
    EXPECT_EQ(std::string(row).rfind("^c10^", 0), 0u) << "unfocused: dark on the face " << row;
    c.Close(page);
  }
}

// The menu's boxes are opaque (the park's scoreboard darkened half a label through a
// translucent one) and every label reads on its box: plain, raised and lit, and raised and
// chosen (the headings' dark blue read 2 to 1 there).
// Moving down the menu slides the chosen item's plain box off to the right edge and its
// raised box in, while the item left gets its plain box back; leaving slides the menu out.
TEST_F(CardPage, TheMenusBoxesSlideWithTheSelection) {
  FeBoxMan boxes;
  g_feBoxMan = &boxes;
  auto frames = [&](int n, uint32_t press = 0) {
    for (int i = 0; i < n; ++i) {
      Step(i == 0 ? press : 0);
      boxes.Render();
    }
  };
  auto x = [&](int box) {
    const FeBox* b = boxes.Get(box);
    if (b == nullptr) return -1.0f;
    float px = b->x, py = b->y;
    if (b->mover.flags & FeMover::kMoving) b->mover.PosGet(&px, &py);
    return px;
  };
  Settle();
  ASSERT_EQ(s->state, 3);
  EXPECT_EQ(x(s->raisedBoxes[0]), 395.0f);
  EXPECT_EQ(x(s->boxes[1]), 405.0f);
  EXPECT_GE(x(s->boxes[0]), 640.0f) << "the raised item's plain box stands off the screen";
  EXPECT_GE(x(s->raisedBoxes[1]), 640.0f);
  frames(5, kDown);
  ASSERT_EQ(s->item, 1);
  EXPECT_GT(x(s->boxes[1]), 405.0f) << "sliding out";
  EXPECT_LT(x(s->boxes[1]), 640.0f);
  EXPECT_GT(x(s->raisedBoxes[1]), 395.0f) << "sliding in";
  EXPECT_LT(x(s->raisedBoxes[1]), 640.0f);
  frames(10);
  EXPECT_EQ(x(s->boxes[0]), 405.0f);
  EXPECT_GE(x(s->raisedBoxes[0]), 640.0f);
  EXPECT_GE(x(s->boxes[1]), 640.0f);
  EXPECT_EQ(x(s->raisedBoxes[1]), 395.0f);
  frames(1, kFeBack);
  ASSERT_EQ(s->state, 2);
  frames(5);
  EXPECT_GT(boxes.LiveCount(), 0) << "still sliding out";
  frames(10);
  EXPECT_EQ(boxes.LiveCount(), 0);
  Leave();
  g_feBoxMan = nullptr;
}

TEST_F(CardPage, TheMenusLabelsReadOnTheirOpaqueBoxes) {
  FeBoxMan boxes;
  g_feBoxMan = &boxes;
  Settle();
  auto reads = [&](int label, int box, const char* what) {
    const FeBox* b = boxes.Get(box);
    ASSERT_NE(b, nullptr) << what;
    EXPECT_EQ(b->shade, 255.0f) << what;
    ASSERT_TRUE(fonts_->Live(label)) << what;
    EXPECT_GE(fetest::RatioOnBox(*palette_, fonts_->strings[label].colourCode, b->shade), 4.5) << what;
  };
  reads(s->labels[1], s->boxes[1], "plain");
  reads(s->raisedLabels[0], s->raisedBoxes[0], "raised");
  Step(kFeConfirm);
  reads(s->raisedLabels[0], s->raisedBoxes[0], "chosen");
  Step(kFeBack);
  Leave();
  g_feBoxMan = nullptr;
}

}  // namespace
