// The schedule screen as a person uses it: the day rows, the game panel, the launch of the
// viewed club's game, the simulation box's choices and the playoff-standings summary.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/record_field.h"
#include "frontend/season/po_tree_screen.h"
#include "frontend/season/season_fixture.h"
#include "frontend/shell/fe_screens.h"
#include "frontend/shell/fe_test_widgets.h"
#include "osd/fe_box.h"
#include "osd/fe_test_events.h"
#include "osd/fe_test_plates.h"

namespace {

constexpr int kClub = 4;  // the user's club in these tests
std::vector<int> g_launches;

class Sched : public fescreens::Fixture {
 protected:
  void SetUp() override {
    fescreens::Fixture::SetUp();
    seasonfix::NewSeason(11, 2);  // 14 games over 16 days
    SettingSet(kSettingUser1Club, kClub);
    SettingSet(45, 0);
    SettingSet(kSettingTimeOfDay, 2);
    sched = SchedScreen_Instance();
    sched->state = 0;
    sched->justBooked = 0;
    g_launches.clear();
    g_feLaunchHook = [](int program) { g_launches.push_back(program); };
    fetest::Listen({2});
    fetest::Log().clear();
  }
  void TearDown() override {
    g_feLaunchHook = nullptr;
    fescreens::Fixture::TearDown();
  }
  void Step(uint32_t presses = 0) { BoxFrame(presses); }
  void Enter() {
    manager_->currentScreen = kScreenSched;
    for (int i = 0; i < 60 && sched->state != 2; ++i) Step();
    ASSERT_EQ(sched->state, 2);
  }
  // Frames until the open box waits for its answer.
  void BoxOpened() {
    for (int i = 0; i < 120 && box_->state != 5; ++i) Step();
    ASSERT_EQ(box_->state, 5);
  }
  void Until(int state, int limit = 400) {
    for (int i = 0; i < limit && sched->state != state; ++i) Step();
  }
  std::string Text(int s) const {
    if (s < 0 || !fonts_->Live(s)) return "";
    const FeStringMetric& m = fonts_->strings[s].metric;
    std::string out;
    for (int i = 0; i < m.segmentCount && i < 8; ++i) {
      if (i > 0) out += '|';
      out.append(fonts_->StoreText(m.segmentText[i]));
    }
    return out;
  }
  // The first day on which the club has a game at home (1), away (0), or none (-1).
  int DayOf(int club, int kind) const {
    for (int day = 0; day < SchedScreen::kDays[2]; ++day) {
      ScheduleEntry e;
      sched->EntryGet(club, day, 14, &e);
      if (kind < 0 ? !e.hasGame : e.hasGame && e.home == kind) return day;
    }
    return -1;
  }
  std::string Row(int club, int day) const {
    char text[128];
    sched->DayLineFormat(club, day, 0, text);
    return text;
  }
  int GamesBooked() const {
    int n = 0;
    for (int c = 0; c < kClubCount; ++c) n += ClubRecord::Games(c);
    return n;
  }
  SchedScreen* sched = nullptr;
};

std::string Tail(const std::string& row) {
  const size_t at = row.find("^m440^");
  return at == std::string::npos ? row : row.substr(at);
}

TEST_F(Sched, RowsShowResultsFromTheViewedClubsSide) {
  const int home = DayOf(kClub, 1), away = DayOf(kClub, 0), off = DayOf(kClub, -1);
  ASSERT_GE(home, 0);
  ASSERT_GE(away, 0);
  ASSERT_GE(off, 0);
  ScheduleEntry h, a;
  sched->EntryGet(kClub, home, 14, &h);
  sched->EntryGet(kClub, away, 14, &a);
  EXPECT_EQ(Tail(Row(kClub, home)), "^m440^^j1^ ^m460^^j0^- -") << "unplayed";
  const struct {
    const char* what;
    const ScheduleEntry* entry;
    int day, own, other;
    const char* tail;
  } cases[] = {
      {"home win 5-3 reads visitors first", &h, home, 5, 3, "^m440^^j1^W^m460^^j0^3 - 5"},
      {"home loss", &h, home, 2, 7, "^m440^^j1^L^m460^^j0^7 - 2"},
      {"away win", &a, away, 6, 1, "^m440^^j1^W^m460^^j0^6 - 1"},
      {"away loss", &a, away, 0, 4, "^m440^^j1^L^m460^^j0^0 - 4"},
  };
  for (const auto& c : cases) {
    int8_t* pair = ClubRecord::Pair(kClub, c.entry->gameNumber);
    pair[0] = int8_t(c.own);
    pair[1] = int8_t(c.other);
    EXPECT_EQ(Tail(Row(kClub, c.day)), c.tail) << c.what;
  }
  const std::string awayRow = Row(kClub, away);
  EXPECT_NE(awayRow.find("^m260^at "), std::string::npos) << awayRow;
  EXPECT_EQ(Row(kClub, home).find("^m260^at "), std::string::npos);
  const std::string offRow = Row(kClub, off);
  EXPECT_EQ(offRow.substr(offRow.size() - 8), "^m80^OFF") << offRow;

  // The all-star break of the long season reads differently for a club without a game.
  SettingSet(kSettingSeasonLength, 0);
  sched->Schedule(162)[kClub * 188 + 112] = 0;
  sched->Schedule(162)[kClub * 188 + 111] = 0;
  EXPECT_NE(Row(kClub, 112).find("^m80^ALL STAR GAME"), std::string::npos);
  EXPECT_NE(Row(kClub, 111).find("^m80^OFF"), std::string::npos);
}

// The list's rows stand on the day list's dark frame, its header half above it over the
// stands and "VS" over the park between the logos: the rows' colours read on the frame (the
// chosen day's yellow as well), the header and "VS" read on dark plates of their own; the
// plate of "VS" goes with it on a day without a game, and both with the page.
TEST_F(Sched, TheListHeaderRowsAndVsReadOnDarkBoxes) {
  fetest::BoxesInstalled installed;
  FeBoxMan& boxes = installed.boxes;
  SettingSet(kSettingDay, DayOf(kClub, 1));
  Enter();
  for (int f = 0; f < 30; ++f) boxes.Render();
  const FeBox* frame = boxes.Get(sched->frame);
  ASSERT_NE(frame, nullptr);
  // Opaque: the scoreboard's lights and the crowd do not show behind the rows.
  EXPECT_EQ(frame->shade, 255);
  const int day = DayOf(kClub, 1), off = DayOf(kClub, -1);
  for (int selected : {0, 1})
    for (int d : {day, off}) {
      char text[128];
      sched->DayLineFormat(kClub, d, selected, text);
      int code = -1;
      ASSERT_EQ(std::sscanf(text, "^c%d^", &code), 1) << text;
      EXPECT_GE(fetest::RatioOnBox(*palette_, code, frame->shade), 4.5) << text;
    }
  ASSERT_TRUE(fonts_->Live(sched->header));
  const FeString& header = fonts_->strings[sched->header];
  const FeBox* plate = boxes.Get(sched->headerPlate);
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(plate->mover.alpha[0], 255);
  EXPECT_LT(plate->x, header.mover.x);
  EXPECT_GT(plate->x + plate->w, header.mover.x + fonts_->StringWidthGet(sched->header));
  EXPECT_LE(plate->y, header.mover.y);
  EXPECT_GE(plate->y + plate->h, header.mover.y + FeFontEngine::FontHeightGet(header.font));
  EXPECT_GT(plate->depth, header.depth);
  EXPECT_GE(fetest::RatioOnBox(*palette_, header.colourCode, plate->shade), 4.5) << "header";
  ASSERT_TRUE(fonts_->Live(sched->vs));
  const FeString& vs = fonts_->strings[sched->vs];
  const FeBox* vsPlate = boxes.Get(sched->vsPlate);
  ASSERT_NE(vsPlate, nullptr);
  EXPECT_FALSE(vsPlate->flags & FeBox::kHidden);
  fetest::ExpectPlateRoundWord(*vsPlate, vs, fonts_->StringWidthGet(sched->vs));
  EXPECT_GE(fetest::RatioOnBox(*palette_, vs.colourCode, vsPlate->shade), 4.5) << "VS";
  while (sched->viewedDay != off) Step(sched->viewedDay < off ? kFeDown : kFeUp);
  EXPECT_TRUE(vsPlate->flags & FeBox::kHidden);
  EXPECT_FALSE(plate->flags & FeBox::kHidden) << "the header stays";
  const int32_t plates[2] = {sched->headerPlate, sched->vsPlate};
  Step(kFeBack);
  for (int f = 0; f < 60; ++f) Step(), boxes.Render();
  for (int32_t b : plates) EXPECT_EQ(boxes.boxes[b].state, 0) << "freed with the page";
}

TEST_F(Sched, PanelShowsTheDaysClubsOrNoGame) {
  const int off = DayOf(kClub, -1), home = DayOf(kClub, 1);
  SettingSet(kSettingDay, off);
  Enter();
  EXPECT_EQ(Text(sched->teamLabel[0]), "NO GAME");
  EXPECT_EQ(Text(sched->teamLabel[1]), "NO GAME");
  EXPECT_EQ(sched->list >= 0 ? lists_->lists[sched->list].rows : 0, 16) << "a 14-game season has 16 days";
  // Moving to the home game shows the two clubs, the viewed club on the home side.
  while (sched->viewedDay != home) Step(sched->viewedDay < home ? kFeDown : kFeUp);
  ScheduleEntry e;
  sched->EntryGet(kClub, home, 14, &e);
  const TeamRecord* mine = LowMem_TeamB(kClub);
  EXPECT_EQ(Text(sched->teamLabel[1]), std::string(reinterpret_cast<const char*>(mine->header + TeamRecord::kNickname)));
  EXPECT_EQ(Text(sched->record[1]), "0 - 0");
}

// Each club's record and starting pitcher stand over the sky: on a dark plate that shows with
// them, in a colour that reads on it over the lightest sky, and goes with the page.
TEST_F(Sched, TheClubsRecordsAndPitchersReadOnDarkPlates) {
  fetest::BoxesInstalled installed;
  FeBoxMan& boxes = installed.boxes;
  SettingSet(kSettingDay, DayOf(kClub, 1));
  Enter();
  for (int f = 0; f < 30; ++f) boxes.Render();
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    const FeBox* plate = boxes.Get(sched->plates[side]);
    ASSERT_NE(plate, nullptr);
    EXPECT_FALSE(plate->flags & FeBox::kHidden);
    EXPECT_EQ(plate->mover.alpha[0], 255);
    EXPECT_EQ(plate->shade, 255) << "opaque over the scoreboard";
    for (int32_t s : {sched->record[side], sched->pitcher[side], sched->pitcherLine[side]}) {
      ASSERT_TRUE(fonts_->Live(s));
      const FeString& t = fonts_->strings[s];
      SCOPED_TRACE(Text(s));
      const float half = fonts_->StringWidthGet(s) / 2;
      EXPECT_LT(plate->x, t.mover.x - half);
      EXPECT_GT(plate->x + plate->w, t.mover.x + half);
      EXPECT_LE(plate->y, t.mover.y);
      EXPECT_GE(plate->y + plate->h, t.mover.y + FeFontEngine::FontHeightGet(t.font));
      EXPECT_GT(plate->depth, t.depth);
      EXPECT_GE(fetest::RatioOnBox(*palette_, t.colourCode, plate->shade), 4.5) << "colour " << t.colourCode;
    }
  }
  // A day without a game hides the plates with the texts.
  const int off = DayOf(kClub, -1);
  while (sched->viewedDay != off) Step(sched->viewedDay < off ? kFeDown : kFeUp);
  for (int32_t b : sched->plates) EXPECT_TRUE(boxes.Get(b)->flags & FeBox::kHidden);
  const int32_t plates[2] = {sched->plates[0], sched->plates[1]};
  Step(kFeBack);
  for (int f = 0; f < 60; ++f) Step(), boxes.Render();
  for (int32_t b : plates) EXPECT_EQ(boxes.boxes[b].state, 0) << "freed with the page";
}

TEST_F(Sched, LaunchWritesTheGamesSettings) {
  const int home = DayOf(kClub, 1), away = DayOf(kClub, 0);
  ScheduleEntry h, a;
  sched->EntryGet(kClub, home, 14, &h);
  sched->EntryGet(kClub, away, 14, &a);
  const struct {
    const char* what;
    const ScheduleEntry* entry;
    int day, timeOfDay, sides, user2, night, c1, c2;
  } cases[] = {
      {"home, as scheduled", &h, home, 2, 0, 255, h.night, 1, 2},
      {"away, forced day", &a, away, 0, 0, 255, 0, 0, 2},
      {"away, forced night", &a, away, 1, 0, 255, 1, 0, 2},
      {"controllers left alone", &h, home, 2, 1, 255, h.night, 2, 2},
      {"the other user takes the other side", &a, away, 2, 0, a.opponent, a.night, 0, 1},
  };
  for (const auto& c : cases) {
    SettingSet(kSettingTimeOfDay, c.timeOfDay);
    SettingSet(45, c.sides);
    SettingSet(kSettingUser2Club, c.user2);
    SettingSet(kSettingGameType, 5);
    sched->userClub[0] = kClub;
    sched->userClub[1] = c.user2;
    g_launches.clear();
    fetest::Log().clear();
    sched->UserGameLaunch(kClub, c.day, *c.entry);
    const int homeClub = c.entry->home ? kClub : c.entry->opponent;
    const int visitors = c.entry->home ? c.entry->opponent : kClub;
    EXPECT_EQ(Setting(kSettingHomeClub), homeClub) << c.what;
    EXPECT_EQ(Setting(kSettingAwayClub), visitors) << c.what;
    EXPECT_EQ(Setting(kSettingGameDay), c.day) << c.what;
    EXPECT_EQ(Setting(kSettingStadium), recfield::Get16(LowMem_TeamB(homeClub)->header + TeamRecord::kClubCode)) << c.what;
    EXPECT_EQ(Setting(kSettingNight), c.night) << c.what;
    EXPECT_EQ(Setting(40), c.c1) << c.what;
    EXPECT_EQ(Setting(41), c.c2) << c.what;
    EXPECT_EQ(Setting(kSettingGameType), 0) << c.what;
    EXPECT_EQ(g_launches, std::vector<int>{0}) << c.what;
    ASSERT_FALSE(fetest::Log().empty());
    EXPECT_EQ(fetest::Log().back().word0, 6) << c.what;
  }
}

// The list opens on the league's day (setting 50), wherever it lies: that row in the
// window, lit, and every row in view the day it stands for (a day near the list's end
// keeps the window full rather than past the last day). Left, saved and loaded, or
// simulated up to, the schedule once opened lit on the first day.
TEST_F(Sched, TheListOpensOnTheLeaguesDayLit) {
  const auto date = [](const std::string& row) {
    const size_t from = row.find('^', 1) + 1;
    return row.substr(from, row.find_first_of("^|", from) - from);
  };
  for (int day : {0, 4, 12, SchedScreen::kDays[2] - 1}) {
    SCOPED_TRACE("day " + std::to_string(day));
    TearDown();
    SetUp();
    SettingSet(kSettingDay, day);
    Enter();
    EXPECT_EQ(sched->viewedDay, day);
    const FeList& l = lists_->lists[sched->list];
    EXPECT_EQ(l.selected, day);
    EXPECT_LE(l.top, day);
    EXPECT_LT(day, l.top + l.visible);
    EXPECT_LE(l.top + l.visible, l.rows);
    for (int i = 0; i < l.visible; ++i) {
      const std::string shown = Text(l.rowStrings[i]);
      EXPECT_EQ(date(shown), date(Row(kClub, l.top + i))) << shown;
      EXPECT_EQ(shown.rfind("^c4^", 0) == 0, l.top + i == day) << shown;
    }
  }
}

TEST_F(Sched, AcceptLaunchesOnlyAnUnplayedGame) {
  const int home = DayOf(kClub, 1);
  SettingSet(kSettingDay, home);
  Enter();
  Step(kFeConfirm);
  EXPECT_EQ(g_launches, std::vector<int>{0});
  EXPECT_EQ(sched->NextScreen(1), 40);

  // Once booked, the same press opens "already played" and nothing starts.
  g_launches.clear();
  ScheduleEntry e;
  sched->EntryGet(kClub, home, 14, &e);
  ClubRecord::Pair(kClub, e.gameNumber)[0] = 3;
  Step(kFeConfirm);
  EXPECT_TRUE(g_launches.empty());
  EXPECT_EQ(sched->boxTemplate, 88);
  EXPECT_NE(box_->state, 0);
}

TEST_F(Sched, SimulationChoicesThatChangeNothing) {
  const int home = DayOf(kClub, 1);
  ASSERT_GE(home, 0);
  SettingSet(kSettingDay, home + 1);
  Enter();
  // Back on the day before the league's current one.
  while (sched->viewedDay != home) Step(kFeUp);
  const int booked = GamesBooked();

  // "Sim league to this day." before setting 50.
  Step(0x20);
  BoxOpened();
  Step(kFeDown);
  EXPECT_EQ(box_->state, 5) << "Down moves the choices; it does not answer the box";
  EXPECT_EQ(lists_->lists[sched->simList].selected, 1);
  Step(kFeConfirm);
  Until(2);
  EXPECT_EQ(sched->state, 2);
  EXPECT_EQ(Setting(kSettingDay), home + 1);
  EXPECT_EQ(GamesBooked(), booked);

  // "Sim this game only." on a booked game: message 88.
  ScheduleEntry e;
  sched->EntryGet(kClub, home, 14, &e);
  ClubRecord::Pair(kClub, e.gameNumber)[0] = 2;
  SettingSet(kSettingDay, home);
  Step(0x20);
  BoxOpened();
  Step(kFeConfirm);
  for (int i = 0; i < 200 && sched->boxTemplate != 88; ++i) Step();
  EXPECT_EQ(sched->boxTemplate, 88);
  EXPECT_EQ(Setting(kSettingDay), home);
  EXPECT_EQ(GamesBooked(), booked);
}

// "Sim this game only." books the viewed day's game and leaves the list on it, its row now
// showing the score; the league's day stays. Chosen again there, the game has been played:
// message 88, nothing more booked.
TEST_F(Sched, SimThisGameOnlyBooksTheViewedGameAndStaysOnIt) {
  auto hasGame = [&](int day) {
    ScheduleEntry e;
    sched->EntryGet(kClub, day, 14, &e);
    return e.hasGame != 0;
  };
  int first = 0;
  while (first + 1 < SchedScreen::kDays[2] && !(hasGame(first) && hasGame(first + 1))) ++first;
  ASSERT_TRUE(hasGame(first) && hasGame(first + 1));
  Enter();
  for (int i = 0; i < 40 && sched->viewedDay != first; ++i) Step(kFeDown);
  ASSERT_EQ(sched->viewedDay, first);
  const int day = Setting(kSettingDay);
  const int booked = GamesBooked();
  auto simThisGame = [&] {
    Step(0x20);
    BoxOpened();
    Step(kFeConfirm);
    for (int i = 0; i < 200 && sched->state != 2 && sched->boxTemplate != 88; ++i) Step();
  };
  simThisGame();
  ASSERT_EQ(sched->state, 2);
  EXPECT_TRUE(sched->GameBooked(kClub, first));
  EXPECT_FALSE(sched->GameBooked(kClub, first + 1));
  EXPECT_EQ(sched->viewedDay, first);
  EXPECT_EQ(lists_->lists[sched->list].selected, first);
  EXPECT_EQ(Row(kClub, first).find("- -"), std::string::npos) << "the row shows the score: " << Row(kClub, first);
  EXPECT_EQ(Setting(kSettingDay), day);
  const int afterOne = GamesBooked();
  EXPECT_GT(afterOne, booked);
  simThisGame();
  EXPECT_EQ(sched->boxTemplate, 88);
  EXPECT_EQ(GamesBooked(), afterOne);
  EXPECT_EQ(sched->viewedDay, first);
  EXPECT_EQ(Setting(kSettingDay), day);
}

TEST_F(Sched, SimulatingToADayBooksEveryGameUpToIt) {
  Enter();
  Step(kFeDown);
  Step(kFeDown);
  ASSERT_EQ(sched->viewedDay, 2);
  Step(0x20);
  BoxOpened();
  Step(kFeDown);
  Step(kFeConfirm);
  for (int i = 0; i < 600 && !(sched->state == 2 && Setting(kSettingDay) == 3); ++i) {
    Step(box_->state == 5 ? kFeConfirm : 0);  // answers any message of the league
  }
  EXPECT_EQ(Setting(kSettingDay), 3);
  for (int club = 0; club < kClubCount; ++club)
    for (int day = 0; day < 3; ++day) {
      ScheduleEntry e;
      sched->EntryGet(club, day, 14, &e);
      if (e.hasGame) {
        EXPECT_TRUE(sched->GameBooked(club, day)) << club << " " << day;
      }
    }
  ScheduleEntry e;
  sched->EntryGet(kClub, 3, 14, &e);
  if (e.hasGame) {
    EXPECT_FALSE(sched->GameBooked(kClub, 3));
  }
}

// The simulation choices, the season's and the playoffs', stand on a message box's dark
// body: plain and chosen, their colours read there.
TEST_F(Sched, TheSimulationChoicesReadOnTheBox) {
  SimScroll season;
  PoSimScroll playoffs;
  for (ScrollStrings* rows : std::initializer_list<ScrollStrings*>{&season, &playoffs})
    for (int selected : {0, 1}) {
      char text[128];
      rows->FormatLine(0, 0, text, selected);
      int code = -1;
      ASSERT_EQ(std::sscanf(text, "^c%d^", &code), 1) << text;
      EXPECT_GE(fetest::RatioOnBox(*palette_, code), 4.5) << text;
    }
}

TEST_F(Sched, StandingLines) {
  auto record = [](int club, int wins, int losses) {
    uint8_t* r = ClubRecord::Get(club);
    r[ClubRecord::kGames] = uint8_t(wins + losses);
    r[ClubRecord::kWins] = uint8_t(wins);
  };
  record(1, 10, 4);
  record(2, 8, 7);
  record(3, 9, 5);
  const struct {
    int club, leader, wildcard, leads;
    const char* text;
  } cases[] = {
      {2, 1, 0, 0, "2.5 game(s) back in division"},
      {1, 1, 0, 1, "First Place"},
      {3, 1, 0, 0, "1 game(s) back in division"},
      {2, 3, 1, 0, "1.5 game(s) behind wildcard"},
      {3, 3, 1, 0, "Wildcard Team"},
      {1, 3, 1, 1, ""},
  };
  for (const auto& c : cases) {
    char text[128];
    SchedScreen::StandingLineFormat(c.club, c.leader, c.wildcard, c.leads, text);
    EXPECT_STREQ(text, c.text) << c.club << " against " << c.leader;
  }
}

TEST_F(Sched, StandingsBoxTogglesThePlayoffLength) {
  SettingSet(57, 0);
  Enter();
  Step(0x80);
  EXPECT_EQ(sched->state, 4);
  EXPECT_NE(Text(sched->lengthLine).find("5-7-7"), std::string::npos) << Text(sched->lengthLine);
  BoxOpened();
  // The summary stands inside its box: the division labels at the left as well as the
  // second league's column at the right.
  const float boxLeft = box_->bodyBox.mover.x, boxRight = boxLeft + box_->bodyBox.w;
  EXPECT_NEAR(boxLeft + boxRight, 640, 2) << "the box in the middle";
  int inside = 0;
  for (int s : sched->summary) {
    if (s < 0 || !fonts_->Live(s)) continue;
    const FeString& str = fonts_->strings[s];
    const float left = str.mover.x - (str.justification == 1 ? str.width / 2 : 0);
    EXPECT_GE(left, boxLeft + 10) << Text(s);
    EXPECT_LE(left + str.width, boxRight - 10) << Text(s);
    ++inside;
  }
  EXPECT_GE(inside, 6);
  // Its arrows are pictures, drawn at half their colours in grey 0: they take the text's.
  EXPECT_EQ(Text(sched->lengthLine).find("^c0^"), std::string::npos) << Text(sched->lengthLine);
  // Every colour the summary's letters take (a string's own and those its text sets) reads on
  // the box's dark body.
  for (int s : sched->summary)
    for (int t : {s, sched->lengthLine}) {
      if (t < 0 || !fonts_->Live(t)) continue;
      const std::string text = Text(t);
      for (int colour : fetest::LetterColours(text.c_str(), fonts_->strings[t].colourCode))
        EXPECT_GE(fetest::RatioOnBox(*palette_, colour, box_->bodyBox.shade), 4.5) << text;
    }
  Step(0x2000);
  EXPECT_EQ(Setting(57), 1);
  EXPECT_NE(Text(sched->lengthLine).find("1-1-1"), std::string::npos);
  Step(0x8000);
  EXPECT_EQ(Setting(57), 0);
  Step(kFeConfirm);
  Until(2);
  EXPECT_EQ(sched->state, 2);
  EXPECT_EQ(sched->lengthLine, -1) << "the summary goes with the box";
}

// The playoff standings stand inside their box, between its top and its legend strip, no
// two lines on one, with one user's lines or two users' side by side; and the box, centred
// as every message box, keeps its rising title tab under the page's title (whose letters
// stand from 410 up): the second user's lines once ran into the playoff length's line, and
// a box of twelve lines raised its tab over the title.
TEST_F(Sched, ThePlayoffStandingsStandClearInsideTheirBoxUnderThePageTitle) {
  constexpr float kFont0 = 16;  // the disc's font 0 line height
  for (int second : {255, 20}) {
    SettingSet(kSettingUser2Club, second);
    sched->state = 0;
    Enter();
    Step(0x80);
    ASSERT_EQ(sched->state, 4);
    BoxOpened();
    const FeBox& body = box_->bodyBox;
    const float bottom = body.mover.y + 36, top = body.mover.y + body.h;
    struct Span {
      std::string text;
      float left, right, foot, head;
    };
    std::vector<Span> spans;
    for (int s : sched->summary) {
      if (s < 0 || !fonts_->Live(s)) continue;
      const FeString& str = fonts_->strings[s];
      const float left = str.mover.x - (str.justification == 1 ? str.width / 2 : 0);
      spans.push_back({Text(s), left, left + str.width, str.mover.y, str.mover.y + kFont0});
    }
    ASSERT_TRUE(fonts_->Live(sched->lengthLine));
    {
      const FeString& str = fonts_->strings[sched->lengthLine];
      spans.push_back({Text(sched->lengthLine), str.mover.x - str.width / 2, str.mover.x + str.width / 2, str.mover.y,
                       str.mover.y + kFont0});
    }
    EXPECT_GE(spans.size(), second == 255 ? 16u : 19u);
    for (size_t i = 0; i < spans.size(); ++i) {
      EXPECT_GE(spans[i].foot, bottom + 2) << second << ": " << spans[i].text << " on the legend strip";
      EXPECT_LE(spans[i].head, top - 2) << second << ": " << spans[i].text << " over the box's top";
      for (size_t k = 0; k < i; ++k) {
        const bool apart = spans[i].right <= spans[k].left || spans[k].right <= spans[i].left ||
                           spans[i].head <= spans[k].foot || spans[k].head <= spans[i].foot;
        EXPECT_TRUE(apart) << second << ": " << spans[i].text << " on " << spans[k].text;
      }
    }
    const FeBox& tab = box_->titleBox;
    EXPECT_LE(tab.mover.y + tab.h, 405) << second << ": the title tab over the page's title";
    Step(kFeConfirm);
    Until(2);
  }
}

// The playoff standings show each first-round club under its own division's label: the
// seeding orders the division winners by record, the summary must not.
TEST_F(Sched, PlayoffStandingsPutEachDivisionWinnerUnderItsDivision) {
  // Every club 5-5, except one winner per division, the best record in the Central and
  // the West and the worst of the three in the East, and one wild card per league.
  for (int club = 0; club < kClubCount; ++club) {
    ClubRecord::Get(club)[ClubRecord::kGames] = 10;
    ClubRecord::Get(club)[ClubRecord::kWins] = 5;
  }
  const struct {
    int club, wins;
    const char* label;
    int league;
  } cases[] = {
      {2, 7, "East", 0},  {7, 9, "Central", 0}, {11, 8, "West", 0}, {3, 6, "Wildcard", 0},
      {15, 7, "East", 1}, {20, 8, "Central", 1}, {27, 9, "West", 1}, {28, 6, "Wildcard", 1},
  };
  for (const auto& c : cases) ClubRecord::Get(c.club)[ClubRecord::kWins] = uint8_t(c.wins);
  Enter();
  Step(0x80);
  ASSERT_EQ(sched->state, 4);
  // The row of each label, and the column of each league.
  auto stringAt = [&](const std::string& text) -> const FeString* {
    for (int s : sched->summary)
      if (s >= 0 && fonts_->Live(s) && Text(s) == text) return &fonts_->strings[s];
    return nullptr;
  };
  for (const auto& c : cases) {
    const FeString* label = stringAt(c.label);
    ASSERT_NE(label, nullptr) << c.label;
    const std::string nickname = reinterpret_cast<const char*>(LowMem_TeamB(c.club)->header + TeamRecord::kNickname);
    char row[64];
    std::snprintf(row, sizeof row, "%.16s (%d-%d)", nickname.c_str(), c.wins, 10 - c.wins);
    const FeString* club = stringAt(row);
    ASSERT_NE(club, nullptr) << row;
    EXPECT_EQ(club->mover.y, label->mover.y) << row << " stands in the row of " << c.label;
    EXPECT_EQ(club->mover.x, c.league == 0 ? 260.0f : 470.0f) << row;
  }
}

// The league's messages name who and what they are about, and Cross answers them: an
// injury names the club, the player and his days out; a prospect's breakout the prospect;
// the tired staff the viewed club.
TEST_F(Sched, LeagueMessagesNameTheirPlayerAndClubAndCrossClosesThem) {
  Enter();
  const int player = LowMem_TeamB(9)->roster.PlayerAtSlot(3);
  const std::string name = [&] {
    const PlayerRecord* p = LowMem_Player(player);
    return std::string(p->FirstName()) + " " + p->LastName();
  }();
  const std::string club9 = reinterpret_cast<const char*>(LowMem_TeamB(9)->header + TeamRecord::kNickname);
  const std::string mine = reinterpret_cast<const char*>(LowMem_TeamB(kClub)->header + TeamRecord::kNickname);
  const struct {
    int event, warning, box;
    std::vector<std::string> says;
  } cases[] = {
      {4, 0, 90, {club9, name, "out 15 days"}},
      {5, 0, 91, {club9, name, "out 15 days", "rotation"}},
      {6, 0, 92, {club9, name, "out 15 days"}},
      {7, 0, 101, {name, "bright future"}},
      {0, 1, 100, {mine, "tired"}},
  };
  for (const auto& c : cases) {
    sched->injuredPlayer = player;
    sched->injuredClub = 9;
    sched->injuredDays = 15;
    sched->breakoutPlayer = player;
    SchedScreen::DayStep step;
    step.done = 1;
    step.event = c.event;
    step.warning = c.warning;
    sched->state = 5;
    sched->StepResultOpen(step);
    EXPECT_EQ(sched->boxTemplate, c.box);
    BoxOpened();
    std::string said;
    for (int i = 0; i < box_->lineCount; ++i) said += Text(box_->lines[i]) + "\n";
    for (const std::string& word : c.says) EXPECT_NE(said.find(word), std::string::npos) << c.box << ": " << said;
    Step(kFeConfirm);
    for (int i = 0; i < 120 && box_->state != 0; ++i) Step();
    EXPECT_EQ(box_->state, 0) << "Cross closes message " << c.box;
    Step();
    EXPECT_EQ(sched->state, 5) << "message " << c.box << " goes back to the simulation";
  }
}

TEST_F(Sched, BackLeadsToTheSeasonMenuAndABookedGameAsksToCatchUp) {
  EXPECT_EQ(sched->NextScreen(-1), 20);
  SettingSet(kSettingBooked, 1);
  EXPECT_EQ(sched->NextScreen(-1), 35);

  const int home = DayOf(kClub, 1);
  sched->justBooked = 1;
  SettingSet(kSettingGameDay, home);
  SettingSet(kSettingHomeClub, kClub);
  manager_->currentScreen = kScreenSched;
  for (int i = 0; i < 60 && sched->boxKind != 7; ++i) Step();
  EXPECT_EQ(sched->viewedDay, home);
  EXPECT_EQ(sched->boxTemplate, 99);
  BoxOpened();
  Step(kFeBack);
  Until(2);
  EXPECT_EQ(sched->state, 2);
  Step(kFeBack);
  for (int i = 0; i < 60 && manager_->currentScreen == kScreenSched; ++i) Step();
  EXPECT_EQ(manager_->currentScreen, 35);
  EXPECT_EQ(sched->justBooked, 0);
}

TEST_F(Sched, ATradeOfferIsWrittenLineByLineAndAcceptedCarriedOut) {
  Enter();
  // Club 3 offers two of its players for one of the user's: five lines, template 95.
  const int given[2] = {28 * 3 + 1, 28 * 3 + 12}, asked = 28 * kClub + 12;
  TransactionLog::Clear();
  SeasonLog::Append(2, 0, 3, kClub, given[0], given[1], -1, asked);
  SchedScreen::DayStep step;
  step.done = 1;
  step.event = 2;
  sched->StepResultOpen(step);
  EXPECT_EQ(sched->boxTemplate, 95);
  ASSERT_EQ(sched->offerLineCount, 5);
  auto plain = [&](int i) {
    std::string t = Text(sched->offerLine[i]);
    t.erase(std::remove(t.begin(), t.end(), '|'), t.end());
    return t;
  };
  auto name = [](int id) {
    const PlayerRecord* p = LowMem_Player(id);
    return std::string(p->FirstName()) + " " + p->LastName();
  };
  const std::string club3 = reinterpret_cast<const char*>(LowMem_TeamB(3)->header + TeamRecord::kNickname);
  EXPECT_NE(plain(0).find(club3), std::string::npos) << plain(0);
  EXPECT_NE(plain(0).find("are offering"), std::string::npos) << plain(0);
  EXPECT_NE(plain(1).find(name(given[0])), std::string::npos) << plain(1);
  EXPECT_NE(plain(2).find(name(given[1])), std::string::npos) << plain(2);
  EXPECT_NE(plain(3).find("in exchange for"), std::string::npos) << plain(3);
  EXPECT_NE(plain(4).find(name(asked)), std::string::npos) << plain(4);
  // Centred, from y 274 down 20 a line.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(fonts_->strings[sched->offerLine[i]].justification, 1);
    EXPECT_FLOAT_EQ(fonts_->strings[sched->offerLine[i]].mover.y, 274.0f - 20.0f * i) << i;
  }
  const int lines[5] = {sched->offerLine[0], sched->offerLine[1], sched->offerLine[2], sched->offerLine[3],
                        sched->offerLine[4]};
  Step(kFeConfirm);  // while the box slides in: not an answer
  BoxOpened();
  // The box holds a blank line for each of the offer's lines and its question, and the
  // offer's lines stand over its body.
  ASSERT_EQ(box_->lineCount, 6);
  EXPECT_EQ(Text(box_->lines[5]), "Accept the trade?");
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(sched->offerLine[i], lines[i]) << "the offer stays while the box opens";
    EXPECT_LT(fonts_->strings[lines[i]].depth, float(box_->bodyBox.depth)) << i;
  }
  Step(kFeConfirm);
  for (int i = 0; i < 120 && sched->boxTemplate != 177; ++i) Step();
  EXPECT_EQ(sched->boxTemplate, 177);
  EXPECT_GE(LowMem_TeamB(kClub)->roster.SlotOf(given[0]), 0);
  EXPECT_GE(LowMem_TeamB(3)->roster.SlotOf(asked), 0);
  for (int i = 0; i < 30; ++i) Step();
  // The offer's lines went with the box (their slots may hold the next box's texts).
  for (int i = 0; i < 5; ++i) EXPECT_EQ(sched->offerLine[i], -1);
  for (int s : lines) EXPECT_EQ(Text(s).find("offering"), std::string::npos);
}

TEST_F(Sched, TwoRodsFrameTheScreenAndGoWithIt) {
  Enter();
  EXPECT_EQ(LiveRods(), 2);
  EXPECT_FLOAT_EQ(rods_->rods[sched->rods[1]].mover.x, 350.0f) << "slid in from the right";
  Step(kFeBack);
  for (int i = 0; i < 60 && manager_->currentScreen == kScreenSched; ++i) Step();
  EXPECT_EQ(LiveRods(), 0) << "faded out and freed before the next screen takes its own";
}

}  // namespace
