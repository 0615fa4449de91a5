#include "frontend/teamsel/derby_screen.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/season/team_tables.h"
#include "frontend/teamsel/teamsel_fixture.h"
#include "osd/fe_box.h"
#include "osd/fe_format.h"
#include "osd/fe_test_plates.h"
#include "tools/legibility.h"

namespace {

constexpr uint32_t kL1 = 0x0004, kR1 = 0x0008, kContinue = 0x0020, kRight = 0x2000;

class Derby : public teamselfix::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    screen = static_cast<DerbyScreen*>(manager_->Screen(kScreenDerby));
    g_derbyEntrants.Clear();
  }
  void Open() {
    screen->previousScreen = kScreenSelgame;
    manager_->currentScreen = kScreenDerby;
    SettleTo(screen, 4);
    Sounds();
  }
  DerbyScreen* screen = nullptr;
};

TEST_F(Derby, FirstVisitRefusesWhatAnEmptyLineUpCannotDo) {
  Open();
  EXPECT_EQ(screen->club, 10);
  EXPECT_EQ(screen->entrantCount, 0);
  Frame(kRight);
  EXPECT_EQ(Sounds(), std::vector<int>{10});
  Frame(kContinue);
  Settle(60);
  EXPECT_EQ(screen->state, 4);
  EXPECT_EQ(manager_->currentScreen, kScreenDerby);
}

TEST_F(Derby, AddingPastTenAndRemovingTheMiddleEntrant) {
  Open();
  for (int i = 0; i < 10; ++i) Frame(kFeConfirm);
  EXPECT_EQ(screen->entrantCount, 10);
  Sounds();
  Frame(kFeConfirm);
  EXPECT_EQ(Sounds(), std::vector<int>{11});
  EXPECT_EQ(screen->entrantCount, 10);
  // Three entrants from different leagues and controllers; the middle one goes.
  g_derbyEntrants.Clear();
  const int players[3] = {100, 500, 700}, leagues[3] = {0, 1, 1}, controllers[3] = {1, 2, 2};
  for (int i = 0; i < 3; ++i) {
    g_derbyEntrants.player[i] = players[i];
    g_derbyEntrants.league[i] = leagues[i];
    g_derbyEntrants.controller[i] = controllers[i];
  }
  screen->entrantCount = 3;
  Frame(kRight);  // the line-up list
  Frame(kFeDown);
  ASSERT_EQ(screen->lineupRow, 1);
  Frame(kFeConfirm);
  EXPECT_EQ(screen->entrantCount, 2);
  EXPECT_EQ(g_derbyEntrants.player[1], 700);
  EXPECT_EQ(g_derbyEntrants.league[1], 1);
  EXPECT_EQ(g_derbyEntrants.controller[1], 2);
  EXPECT_EQ(g_derbyEntrants.player[2], -1);
  EXPECT_EQ(g_derbyEntrants.controller[2], 0);
  // The line-up's list follows: two rows, the third entrant now on the second.
  EXPECT_NE(RowText(screen->lineupList, 1).find(LastName(700)), std::string::npos) << RowText(screen->lineupList, 1);
  EXPECT_EQ(RowText(screen->lineupList, 2), "");
}

TEST_F(Derby, TheCardShowsThePlayerUnderTheActiveList) {
  Open();
  // Each step: the press, then the player the card must show (by where he is).
  enum Where { kClubRow, kEntrant0 };
  struct Step {
    uint32_t press;
    Where where;
    int row;
  } steps[] = {
      {0, kClubRow, 0},            // first look: the club's best hitter
      {kFeDown, kClubRow, 1},      // the selection moves the card with it
      {kFeConfirm, kClubRow, 1},   // adding keeps the club list active
      {kRight, kEntrant0, 0},      // the line-up list takes the focus
      {kFeConfirm, kClubRow, 1},   // the last entrant removed: back to the club list
  };
  for (const Step& s : steps) {
    Frame(s.press);
    const int want = s.where == kClubRow ? screen->candidates[s.row] : g_derbyEntrants.player[0];
    SCOPED_TRACE(testing::Message() << "press " << s.press);
    EXPECT_EQ(screen->cardPlayer, want);
    EXPECT_NE(Text(screen->texts[2]).find(LastName(want)), std::string::npos) << Text(screen->texts[2]);
    const PlayerRecord* p = LowMem_Player(want);
    EXPECT_NE(Text(screen->card[0]).find(FePositionName(p->Position())), std::string::npos) << Text(screen->card[0]);
    char hr[32];
    PlayerBatStatFormat(p, 23, hr);
    EXPECT_NE(Text(screen->card[4]).find(std::string("HR|^c19^") + hr + "|"), std::string::npos) << Text(screen->card[4]);
  }
  EXPECT_EQ(Text(screen->card[1]), "^c9^02 SEASON");
  EXPECT_NE(RowText(screen->clubList, 1).find(LastName(screen->candidates[1])), std::string::npos);
  // A club whose roster is empty leaves the card blank.
  TeamTable_Get(11)->roster.GroupsEmpty(false);
  Frame(kR1);
  EXPECT_EQ(screen->candidateCount, 0);
  EXPECT_EQ(screen->cardPlayer, -1);
  EXPECT_EQ(Text(screen->card[0]), "");
  EXPECT_EQ(RowText(screen->clubList, 0), "");
}

TEST_F(Derby, AClubWithFewerHittersKeepsTheSelectionOnItsLast) {
  Open();
  // A selection past the next club's hitters (rosters hold fewer than 32).
  screen->clubRow = 31;
  Frame(kR1);
  EXPECT_EQ(screen->club, 11);
  ASSERT_GT(screen->candidateCount, 0);
  ASSERT_LT(screen->candidateCount, 32);
  EXPECT_EQ(screen->clubRow, screen->candidateCount - 1);
  Frame(kFeConfirm);
  EXPECT_EQ(g_derbyEntrants.player[0], screen->candidates[screen->candidateCount - 1]);
  // Most home runs first.
  Frame(kL1);
  for (int i = 1; i < screen->candidateCount; ++i) {
    PlayerStats* a = PlayerStats::Get(LowMem_Player(screen->candidates[i - 1]));
    PlayerStats* b = PlayerStats::Get(LowMem_Player(screen->candidates[i]));
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_GE(a->Batting(23), b->Batting(23));
  }
}

TEST_F(Derby, OutsAndTheAcceptedContest) {
  uint8_t* bytes = LowMem_Settings();  // the entrants' bytes 73-92 are raw bytes of the block
  for (int i = 73; i <= 92; ++i) bytes[i] = 77;
  Open();
  Frame(kFeConfirm);
  Frame(kFeDown);
  Frame(kFeConfirm);
  Frame(kFeConfirm);
  ASSERT_EQ(screen->entrantCount, 3);
  Frame(kContinue);
  SettleTo(screen, 6);
  struct Step {
    uint32_t press;
    int times, want;
  } steps[] = {{kR1, 5, 20}, {kR1, 1, 2}, {kL1, 1, 20}, {kL1, 5, 10}};
  for (const Step& s : steps) {
    for (int i = 0; i < s.times; ++i) Frame(s.press);
    EXPECT_EQ(screen->outs, s.want);
  }
  Frame(kFeDown);
  Frame(kRight);  // the second entrant to controller 2
  Frame(kFeConfirm);
  for (int i = 0; i < 100 && manager_->currentScreen == kScreenDerby; ++i) Frame();
  EXPECT_EQ(manager_->currentScreen, kScreenPregame);
  EXPECT_EQ(Setting(33), 3);
  EXPECT_EQ(Setting(34), 10);
  EXPECT_EQ(bytes[73], 1);
  EXPECT_EQ(bytes[74], 2);
  EXPECT_EQ(bytes[75], 1);
  const int league = teamsel::ClubCode(10) >= 14 ? 1 : 0;
  for (int i = 83; i <= 85; ++i) EXPECT_EQ(bytes[i], league);
  for (int i = 76; i <= 82; ++i) EXPECT_EQ(bytes[i], 77) << i;
  for (int i = 86; i <= 92; ++i) EXPECT_EQ(bytes[i], 77) << i;
  EXPECT_EQ(Setting(kSettingStadium), 35);
  EXPECT_EQ(Setting(kSettingGameType), 3);
}

// The lists, the place numbers and the card stand over the open ball park: each on a dark
// plate behind it, every colour of its text reading there over the lightest backdrop, the
// plates going with the page.
TEST_F(Derby, TheListsAndTheCardReadOnDarkPlates) {
  fetest::BoxesInstalled installed;
  FeBoxMan& boxes = installed.boxes;
  Open();
  Frame(kFeConfirm);  // an entrant, so that the line-up list has a row
  for (int f = 0; f < 30; ++f) boxes.Render();
  uint8_t body[4];
  palette_->ColorGet(13, body);
  struct Onto {
    int plate;
    std::vector<int32_t> strings;
  } ontos[2] = {{screen->plates[0], {}}, {screen->plates[1], {screen->texts[2]}}};
  const FeList& club = lists_->lists[screen->clubList];
  for (int r = 0; r < DerbyScreen::kVisible; ++r) ontos[0].strings.push_back(club.rowStrings[r]);
  ontos[1].strings.push_back(lists_->lists[screen->lineupList].rowStrings[0]);
  for (int32_t s : screen->places) ontos[1].strings.push_back(s);
  for (int32_t s : screen->card) ontos[1].strings.push_back(s);
  for (const Onto& o : ontos) {
    const FeBox* plate = boxes.Get(o.plate);
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->mover.alpha[0], 255);
    uint8_t behind[3];
    for (int i = 0; i < 3; ++i)
      behind[i] = uint8_t(std::lround(body[i] * plate->shade / 255.0 + 255 * (1 - plate->shade / 255.0)));
    for (int32_t s : o.strings) {
      ASSERT_TRUE(fonts_->Live(s));
      const FeString& line = fonts_->strings[s];
      SCOPED_TRACE(Text(s));
      EXPECT_LT(plate->x, line.mover.x);
      EXPECT_GT(plate->x + plate->w, line.mover.x);
      EXPECT_LE(plate->y, line.mover.y);
      EXPECT_GE(plate->y + plate->h, line.mover.y + FeFontEngine::FontHeightGet(line.font));
      EXPECT_GT(plate->depth, line.depth);
      // The string's own colour, unless its text starts with a colour of its own.
      std::vector<int> colours;
      const FeStringMetric& m = line.metric;
      if (m.segmentCount < 1 || std::string(fonts_->StoreText(m.segmentText[0])).rfind("^c", 0) != 0)
        colours.push_back(line.colourCode);
      for (int i = 0; i < m.segmentCount && i < 8; ++i) {
        const std::string segment = fonts_->StoreText(m.segmentText[i]);
        for (size_t at = segment.find("^c"); at != std::string::npos; at = segment.find("^c", at + 2))
          colours.push_back(std::atoi(segment.c_str() + at + 2));
      }
      for (int c : colours) {
        uint8_t colour[4];
        palette_->ColorGet(c, colour);
        EXPECT_GE(legibility::Contrast(legibility::Luminance(colour), legibility::Luminance(behind)), 4.5) << c;
      }
    }
  }
  // The club panel's rod runs the screen's width, through the line-up plate's upper places:
  // the plate stands in front of it, so "2." and "3." read on the plate, and behind its own rod
  // (under "HR DERBY LINEUP"); the separating bar stays in front of the plate.
  const FeBox* lineup = boxes.Get(screen->plates[1]);
  ASSERT_NE(lineup, nullptr);
  EXPECT_LT(lineup->depth, rods_->rods[screen->rods[0]].depth);
  EXPECT_GT(lineup->depth, rods_->rods[screen->rods[1]].depth);
  ASSERT_NE(boxes.Get(screen->bar), nullptr);
  EXPECT_LT(boxes.Get(screen->bar)->depth, lineup->depth);
  const int32_t was[2] = {screen->plates[0], screen->plates[1]};
  Frame(kFeBack);
  for (int f = 0; f < 60; ++f) boxes.Render();
  for (int32_t b : was) EXPECT_EQ(boxes.boxes[b].state, 0) << "freed with the page";
}

}  // namespace

namespace {

// The controller page's frame stands behind its title, its header, the first row and the
// outs line (they stood above it, on the sky); on the line-up page the card begins under the
// tenth place, so "10." and its row keep clear of the card's name.
TEST_F(Derby, ThePagesKeepTheirTextsOnTheirPlatesAndApart) {
  fetest::BoxesInstalled installed;
  Open();
  const FeString& tenth = fonts_->strings[screen->places[9]];
  const FeString& name = fonts_->strings[screen->texts[2]];
  EXPECT_GE(tenth.mover.y, name.mover.y + FeFontEngine::FontHeightGet(name.font));
  Frame(kFeConfirm);
  Frame(kContinue);
  SettleTo(screen, 6);
  for (int f = 0; f < 30; ++f) installed.boxes.Render();
  const FeBox* frame = installed.boxes.Get(screen->bar);
  ASSERT_NE(frame, nullptr);
  std::vector<int32_t> held = {screen->texts[0], screen->texts[1], screen->texts[3],
                               lists_->lists[screen->lineupList].rowStrings[0]};
  for (int32_t s : held) {
    ASSERT_TRUE(fonts_->Live(s));
    const FeString& line = fonts_->strings[s];
    SCOPED_TRACE(Text(s));
    EXPECT_LE(frame->y, line.mover.y);
    EXPECT_GE(frame->y + frame->h, line.mover.y + FeFontEngine::FontHeightGet(line.font));
  }
}

}  // namespace
