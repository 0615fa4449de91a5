// The match overlay's list screens against a scripted match: reached from the pause menu by
// a scripted controller, the view pickers writing the camera settings, the box score built
// from a small game's books (rows, totals, highlights, player of the game, scrolling and the
// other side), the controls help and tips, and the match-up header.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/event_man.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "osd/fe_list.h"
#include "osd/fe_test_events.h"
#include "osd/fe_test_plates.h"
#include "osd/osd_graphics.h"
#include "osd/osd_list_screens.h"
#include "osd/osd_pause_menu.h"
#include "osd/osd_test_screens.h"
#include "osd/overlay_world.h"

namespace {

constexpr int kUp = 0x1000, kDown = 0x4000, kRight = 0x2000, kL1 = 0x4, kR1 = 0x8, kTriangle = 0x10, kCross = 0x40,
              kStart = 0x800;

// One batter or pitcher of the scripted game: his last name and per-game figures.
struct Man {
  const char* name;
  std::vector<std::pair<int, int>> batting, pitching;
};

class ListScreens : public fetest::OverlayScreens {
 protected:
  void SetUp() override {
    fetest::OverlayScreens::SetUp();
    if (HasFatalFailure()) return;
    LowMem_ColdStart();
    LineScore::Clear();
    fetest::Listen({EVENT_BATTING_VIEW_CHANGED});
    for (int side = 0; side < 2; ++side) {
      TeamRecord* t = LowMem_GameTeam(side);
      std::memset(t->header, 0, sizeof t->header);
      std::memcpy(t->header + TeamRecord::kNickname, side == 0 ? "Visitors" : "Hosts", side == 0 ? 8 : 5);
      t->roster.Clear();
    }
    world_.connected[0] = world_.connected[1] = 1;
    world_.directorState = 7;
    OSDGraphics::Reset();
  }
  void TearDown() override {
    PlayerStats::SetSelect(0);
    fetest::OverlayScreens::TearDown();
  }
  // A list row's text with its columns (segments) apart.
  std::string TextOf(int s) { return OverlayScreens::TextOf(s, "|"); }
  // The texts of a list's visible rows.
  std::vector<std::string> Rows(int list) {
    std::vector<std::string> out;
    const FeList* l = lists_.Get(list);
    if (l == nullptr) return out;
    for (int i = 0; i < l->visible && i < l->rows; ++i) out.push_back(TextOf(l->rowStrings[i]));
    return out;
  }
  // Opens the pause menu with controller 0 and chooses an item.
  void Choose(int item) {
    Press(0, kStart);
    Frames(20);
    ASSERT_TRUE(MenuReady());
    if (item >= 7) Press(0, kRight);
    while (OSDGraphics::PauseMenuSelectionGet() != item) Press(0, kDown);
    Press(0, kCross);
    for (int f = 0; f < 30 && OSDGraphics::screen == OSD_SCREEN_PAUSE_MENU; ++f) Frame();
  }

  // A player of the scripted game on a side: game line side x 25 + n, in roster group 0
  // (batting place `position`, -1 none) or group 3.
  int Player(int side, int n, const Man& man, int position) {
    const int id = 100 + 25 * side + n;
    PlayerRecord* p = LowMem_Player(id);
    std::memset(p->b + PlayerRecord::kFirstName, 0, PlayerRecord::kNameSize);
    std::memset(p->b + PlayerRecord::kLastName, 0, PlayerRecord::kNameSize);
    std::memcpy(p->b + PlayerRecord::kFirstName, "Jo", 2);
    std::memcpy(p->b + PlayerRecord::kLastName, man.name, std::strlen(man.name));
    PlayerStats* s = LowMem_GameLine(25 * side + n);
    PlayerStats::Clear(s);
    p->StatsLinkSet(2, LowMem_PtrToAddr(s));
    for (auto [kind, value] : man.batting) s->BattingAdd(kind, value);
    for (auto [kind, value] : man.pitching) s->PitchingAdd(kind, value);
    Roster& r = LowMem_GameTeam(side)->roster;
    if (position >= 0) {
      EXPECT_EQ(r.Insert(0, id, r.Count(0)), 1);
      r.LineupSlotOfPositionSet(position, r.Count(0) - 1);
    } else {
      EXPECT_EQ(r.Insert(3, id, r.Count(3)), 1);
    }
    return id;
  }
};

// Batter figures: AB 1, R 30, H 11, HR 23, RBI 31, BB 37, SO 36, 2B 21, games batted 40.
Man Batter(const char* name, int ab, int h, int hr, int rbi) {
  return {name, {{40, 1}, {1, ab}, {11, h}, {23, hr}, {31, rbi}, {30, hr}}, {}};
}

TEST_F(ListScreens, TheViewPickersWriteTheCameraSettingsAndPostTheBattingViewEvent) {
  world_.settings[9] = 3;  // Offset Cam
  Choose(9);
  ASSERT_EQ(OSDGraphics::screen, OSD_SCREEN_BATTING_VIEW);
  EXPECT_EQ(fetest::Count(EVENT_BATTING_VIEW_CHANGED), 1);
  EXPECT_EQ(fetest::Log().back().word0, 0);
  Frames(30);
  // The picker has faded in: its title at full strength, its list the one on screen.
  const int title = StringOf("BATTING VIEW");
  ASSERT_TRUE(title >= 0 && FadeDone(title) && AlphaOf(title) == 255);
  const int list = ListInUse();
  ASSERT_GE(list, 0);
  EXPECT_EQ(Rows(list), std::vector<std::string>({"^c19^Low Cam", "^c19^Med Cam", "^c19^High Cam", "^c4^Offset Cam",
                                                  "^c19^Pitcher Cam"}));
  // Every row reads on the rod's dark panel, the unlit ones as well as the lit one.
  for (int i = 0; i < 5; ++i) fetest::ExpectReadsOnDarkPanel(palette_, fonts_, lists_.lists[list].rowStrings[i]);
  // Offset to Pitcher Cam keeps the camera (payload 0); every other change moves it (1). Either
  // controller moves the list; the settings byte follows the selection.
  const struct {
    int pad, buttons, view, payload;
  } moves[] = {{1, kDown, 4, 0}, {0, kUp, 3, 0}, {0, kUp, 2, 1}, {0, kUp, 1, 1}, {0, kUp, 0, 1}};
  for (const auto& m : moves) {
    fetest::Log().clear();
    Press(m.pad, m.buttons);
    Frame();
    EXPECT_EQ(world_.settings[9], m.view);
    ASSERT_EQ(fetest::Count(EVENT_BATTING_VIEW_CHANGED), 1) << m.view;
    EXPECT_EQ(fetest::Log().back().word0, m.payload) << m.view;
  }
  EXPECT_EQ(Rows(list)[0], "^c4^Low Cam");
  // Triangle on the other controller is not the screen's: long after it the picker still
  // stands with its list and title, and its list still moves. On its own
  // controller it closes the picker and the pause menu comes back.
  Press(1, kTriangle);
  Frames(40);
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_BATTING_VIEW);
  EXPECT_EQ(ListInUse(), list);
  EXPECT_EQ(AlphaOf(title), 255);
  Press(0, kDown);
  Frame();
  EXPECT_EQ(world_.settings[9], 1);
  Press(0, kUp);
  Frame();
  EXPECT_EQ(world_.settings[9], 0);
  Press(0, kTriangle);
  for (int f = 0; f < 40 && OSDGraphics::screen == OSD_SCREEN_BATTING_VIEW; ++f) Frame();
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_PAUSE_MENU);
  EXPECT_EQ(lists_.Get(list), nullptr);
  EXPECT_EQ(StringOf("BATTING VIEW"), -1);

  // The fielding view opened and closed without a move writes nothing and posts nothing.
  Frames(20);
  world_.settings[10] = 1;
  Press(0, kTriangle);  // leave the menu to choose again from the top
  Frames(20);
  fetest::Log().clear();
  Choose(8);
  ASSERT_EQ(OSDGraphics::screen, OSD_SCREEN_FIELDING_VIEW);
  Frames(30);
  EXPECT_GE(StringOf("FIELDING VIEW"), 0);
  EXPECT_EQ(Rows(ListInUse()), std::vector<std::string>({"^c19^Low View", "^c4^Medium View", "^c19^High View"}));
  Press(0, kTriangle);
  for (int f = 0; f < 40 && OSDGraphics::screen == OSD_SCREEN_FIELDING_VIEW; ++f) Frame();
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_PAUSE_MENU);
  EXPECT_EQ(world_.settings[10], 1);
  EXPECT_EQ(fetest::Count(EVENT_BATTING_VIEW_CHANGED), 0);
}

TEST_F(ListScreens, TheControlsHelpAndTipsWaitThenPageThroughTheirCategories) {
  // The page's lines stand in a column from (x, y) down, `step` apart; the title is on the
  // tab in the big font.
  const struct {
    int item, screen, wait;
    const char* first;       // the title as the page opens
    const char* second;      // the title after Down
    const char* secondLine;  // its first line
    float x, y, step;
    int lines;
  } cases[] = {{10, OSD_SCREEN_CONTROLS_HELP, 45, "Defense Fielder Without Ball", "Defense Fielder With Ball", " ", 294,
                345, 29, 10},
               {11, OSD_SCREEN_TIPS, 24, "Total Control Batting", "Total Control Fielding", "^c9^Controls", 450, 300, 22,
                11}};
  for (const auto& c : cases) {
    Choose(c.item);
    ASSERT_EQ(OSDGraphics::screen, c.screen);
    const int list = ListInUse();
    ASSERT_GE(list, 0);
    const int title = StringOf(c.first, 2);
    ASSERT_GE(title, 0) << c.item;
    auto line = [&](int i) { return StringAt(c.x, c.y - c.step * float(i)); };
    // Input is ignored while the screen opens.
    Frames(c.wait - 2);
    Press(0, kDown);
    EXPECT_EQ(lists_.Get(list)->selected, 0) << c.item;
    EXPECT_EQ(TextOf(title), c.first);
    Frames(3);
    Press(0, kDown);
    EXPECT_EQ(lists_.Get(list)->selected, 1);
    EXPECT_EQ(TextOf(title), c.second);
    EXPECT_EQ(TextOf(line(0)), c.secondLine);
    // The title, every line and every category read on the dark panels.
    fetest::ExpectReadsOnDarkPanel(palette_, fonts_, title);
    for (int i = 0; i < c.lines; ++i) {
      ASSERT_TRUE(fonts_.Live(line(i))) << c.item << " line " << i;
      fetest::ExpectReadsOnDarkPanel(palette_, fonts_, line(i));
      // The controls' button pictures take the line's own colour: near-white, in which they
      // show their signs at full strength (the plain grey halves them).
      EXPECT_EQ(fonts_.strings[line(i)].colourCode, 19) << TextOf(line(i));
    }
    EXPECT_EQ(StringAt(c.x, c.y - c.step * float(c.lines)), -1) << c.item;
    for (int i = 0; i < lists_.Get(list)->visible && i < lists_.Get(list)->rows; ++i)
      fetest::ExpectReadsOnDarkPanel(palette_, fonts_, lists_.Get(list)->rowStrings[i]);
    Press(0, kUp);
    EXPECT_EQ(lists_.Get(list)->selected, 0);
    EXPECT_EQ(TextOf(title), c.first);
    Press(0, kTriangle);
    for (int f = 0; f < 80 && OSDGraphics::screen == c.screen; ++f) Frame();
    EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_PAUSE_MENU);
    Frames(20);
    Press(0, kTriangle);
    Frames(20);
  }
}

TEST_F(ListScreens, TheBoxScoreReadsTheGamesBooks) {
  // Home wins 3-1: Bell's home run and two runs batted in.
  LineScore::Count(0, 1, LineScore::kRuns, 1);
  LineScore::Count(1, 1, LineScore::kRuns, 3);
  Player(0, 0, Batter("Avery", 4, 2, 0, 1), 0);
  Player(0, 1, Batter("Brook", 3, 0, 0, 0), 1);
  Player(0, 2, {"Cole", {}, {{0, 1}, {1, 1}, {24, 24}, {15, 6}, {19, 3}, {18, 3}, {7, 1}}}, -1);
  const int bell = Player(1, 0, Batter("Bell", 4, 2, 1, 2), 0);
  Player(1, 1, {"Dent", {{40, 1}, {1, 3}, {11, 1}, {21, 1}, {30, 1}}, {}}, 1);
  Player(1, 2, {"Ford", {}, {{0, 1}, {24, 6}, {15, 1}}}, -1);  // the reliever listed first on the roster
  Player(1, 3, {"Gray", {}, {{0, 1}, {1, 1}, {4, 1}, {24, 21}, {15, 3}, {19, 1}, {18, 1}}}, -1);
  world_.connected[1] = 0;
  Choose(4);
  ASSERT_EQ(OSDGraphics::screen, OSD_SCREEN_BOX_SCORE);
  const OsdBoxScore& B = OsdBoxScoreGet();
  EXPECT_EQ(B.winningSide, 1);
  EXPECT_EQ(B.playerOfTheGame, bell);
  EXPECT_EQ(B.playerOfTheGameBatter, 1);
  Frames(30);
  ASSERT_EQ(B.state, 0);
  // The dark band under the top row stays on the page behind the list.
  const FeRodPanel& page = rods_.rods[B.rod].panels[1];
  const FeList* l = lists_.Get(B.list);
  EXPECT_LE(l->highlightX + float(l->highlightOffsetX) + l->highlightW, page.x + page.width);
  EXPECT_GE(l->highlightX + float(l->highlightOffsetX), page.x);
  EXPECT_EQ(Rows(B.list),
            std::vector<std::string>({"^c9^Visitors|AB|R|H|RBI|BB|SO|AVG", "^c19^ Jo Avery|4|0|2|1|0|0|.500",
                                      "^c19^ Jo Brook|3|0|0|0|0|0|.000", "^c9^ Totals|^c19^7|0|2|1|0|0", " ",
                                      "^c9^Pitching|IP|H|R|ER|BB|SO|ERA", "^c19^ Jo Cole|8.0|6|3|3|0|0|3.38",
                                      "^c9^ Totals|^c19^8.0|6|3|3|0|0", " ", "^c9^Visitors Highlights",
                                      "^c19^RBI :  Avery(1)", "^c19^L :  Cole(1)"}));
  // The title on its tab and every row read on the dark page, whatever shows through it.
  fetest::ExpectReadsOnDarkPanel(palette_, fonts_, B.title);
  for (int i = 0; i < l->visible && i < l->rows; ++i) fetest::ExpectReadsOnDarkPanel(palette_, fonts_, l->rowStrings[i]);
  // R1 turns to the home side: the starter is listed before the reliever, and the highlights
  // name the double, the home run and the winner.
  Press(0, kR1);
  EXPECT_EQ(B.side, 1);
  const std::vector<std::string> home = Rows(B.list);
  ASSERT_EQ(home.size(), 14u);
  EXPECT_EQ(home[6], "^c19^ Jo Gray|7.0|3|1|1|0|0|1.29");
  EXPECT_EQ(home[7], "^c19^ Jo Ford|2.0|1|0|0|0|0|0.00");
  EXPECT_EQ(home[10], "^c9^Hosts Highlights");
  EXPECT_EQ(home[11], "^c19^2B :  Dent(1)");
  EXPECT_EQ(home[12], "^c19^HR :  Bell(1)");
  EXPECT_EQ(home[13], "^c19^RBI :  Bell(2)");
  EXPECT_EQ(B.winner, OsdBoxScoreGet().pitchers[1][0]);
  // L1 goes back; Triangle closes and the pause menu returns.
  Press(0, kL1);
  EXPECT_EQ(B.side, 0);
  Press(0, kTriangle);
  for (int f = 0; f < 40 && OSDGraphics::screen == OSD_SCREEN_BOX_SCORE; ++f) Frame();
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_PAUSE_MENU);
}

TEST_F(ListScreens, ASideThatFitsDoesNotScrollALongerOneScrollsOneRowAPress) {
  // Rows: header, batters, totals, blank, header, one pitcher, totals, blank, header: 13
  // rows fit the 14 visible, 15 do not.
  for (int batters : {5, 7}) {
    for (int side = 0; side < 2; ++side) LowMem_GameTeam(side)->roster.Clear();
    for (int i = 0; i < batters; ++i) Player(0, i, Batter("Hitless", 1, 0, 0, 0), i);
    Player(0, 20, {"Arm", {}, {{0, 1}}}, -1);
    OSDGraphics::BoxScoreEnter(0);
    OSDGraphics::screen = OSD_SCREEN_BOX_SCORE;
    const OsdBoxScore& B = OsdBoxScoreGet();
    ASSERT_EQ(B.rowCount[0], batters + 8);
    Frames(30);
    ASSERT_EQ(B.state, 0);
    const FeList* l = lists_.Get(B.list);
    Press(0, kDown);
    Frames(8);
    EXPECT_EQ(l->top, batters == 5 ? 0 : 1) << batters;
    Press(0, kDown);  // the last row is already in view
    Frames(8);
    EXPECT_EQ(l->top, batters == 5 ? 0 : 1) << batters;
    Press(0, kUp);
    Frames(8);
    EXPECT_EQ(l->top, 0) << batters;
    Press(0, kTriangle);
    for (int f = 0; f < 40 && OSDGraphics::screen == OSD_SCREEN_BOX_SCORE; ++f) Frame();
    EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_PAUSE_MENU);
    Frames(20);
    OSDGraphics::PauseMenuClose();
    Frames(20);
    OSDGraphics::screen = OSD_SCREEN_IN_PLAY;
  }
}

TEST_F(ListScreens, ThePlayerOfTheGame) {
  const struct {
    const char* what;
    Man winnerBat, winnerPitch, loserPitch;
    int expected;  // 0 the winning side's batter, 1 its pitcher, -1 nobody
  } cases[] = {
      {"a batter who scored", Batter("Hitter", 4, 1, 0, 0), {"Ace", {}, {{0, 1}, {4, 1}, {24, 27}, {15, 5}}},
       {"Loser", {}, {{0, 1}, {7, 1}}}, 0},
      {"batters all at 0: the winning pitcher", Batter("Hitless", 4, 0, 0, 0),
       {"Ace", {}, {{0, 1}, {4, 1}, {24, 27}, {15, 5}}}, {"Loser", {}, {{0, 1}, {7, 1}}}, 1},
      {"a no-hit complete game beats the best batter", Batter("Slugger", 4, 3, 2, 4),
       {"Ace", {}, {{0, 1}, {2, 1}, {4, 1}, {24, 27}, {15, 0}}}, {"Loser", {}, {{0, 1}, {7, 1}}}, 1},
      {"nine hitless innings without a win do not", Batter("Slugger", 4, 3, 2, 4),
       {"Ace", {}, {{0, 1}, {2, 1}, {24, 27}, {15, 0}}}, {"Loser", {}, {{0, 1}, {4, 1}}}, 0},
      {"a losing pitcher never", Batter("Hitless", 4, 0, 0, 0), {"Ace", {}, {{0, 1}, {24, 27}}},
       {"Loser", {}, {{0, 1}, {7, 1}, {24, 27}, {15, 0}, {2, 1}}}, -1},
  };
  for (const auto& c : cases) {
    for (int side = 0; side < 2; ++side) LowMem_GameTeam(side)->roster.Clear();
    LineScore::Clear();
    LineScore::Count(0, 1, LineScore::kRuns, 2);  // the away side wins
    const int batter = Player(0, 0, c.winnerBat, 0);
    const int pitcher = Player(0, 1, c.winnerPitch, -1);
    Player(1, 0, c.loserPitch, -1);
    OSDGraphics::BoxScoreBuild();
    const OsdBoxScore& B = OsdBoxScoreGet();
    EXPECT_EQ(B.winningSide, 0);
    EXPECT_EQ(B.playerOfTheGame, c.expected == 0 ? batter : c.expected == 1 ? pitcher : -1) << c.what;
    if (c.expected >= 0) { EXPECT_EQ(B.playerOfTheGameBatter, c.expected == 0 ? 1 : 0) << c.what; }
  }
}

TEST_F(ListScreens, LongHighlightsWrapWithoutTheirLabel) {
  const char* names[] = {"Abernathy", "Blackwood", "Castellano", "Delacroix", "Eversleigh", "Fairweather",
                         "Gallagher", "Hollingsworth", "Ingersoll", "Jorgensen"};
  int ids[10];
  for (int i = 0; i < 10; ++i) ids[i] = Player(0, i, {names[i], {{40, 1}, {21, 1 + i % 2}}, {}}, i < 9 ? i : -1);
  OSDGraphics::BoxScoreHighlightsAdd(ids, 10, 0, 0, 1);
  const OsdBoxScore& B = OsdBoxScoreGet();
  ASSERT_GE(B.lineCount[0], 2);
  EXPECT_EQ(std::string(B.lines[0][0]).rfind("2B :  Abernathy(1)^m", 0), 0u) << B.lines[0][0];
  std::string all;
  for (int i = 0; i < B.lineCount[0]; ++i) {
    const std::string line = B.lines[0][i];
    EXPECT_LT(fonts_.TextWidthGet(line.c_str(), 1), 461.0f) << line;
    EXPECT_LT(line.size(), 123u);  // its row puts a colour code before it
    if (i > 0) { EXPECT_EQ(line.find("2B :"), std::string::npos) << line; }
    all += line;
  }
  for (const char* n : names) EXPECT_NE(all.find(n), std::string::npos) << n;
  EXPECT_NE(all.find("Blackwood(2)"), std::string::npos);
  // The next side's line starts a line of its own; nobody with the figure gives no line.
  OSDGraphics::BoxScoreHighlightsAdd(ids, 10, 1, 2, 1);
  EXPECT_EQ(B.lineCount[1], 0);
}

TEST_F(ListScreens, TheMatchupHeaderNamesTheStadiumAndGoesAway) {
  world_.settings[27] = 1;
  OSDGraphics::MatchupHeaderShow();
  OSDGraphics::MatchupHeaderShow();  // shown once
  // The stadium's name on the strip at the bottom right, "at " between the emblems, and the
  // five models: each once.
  const int stadium = StringAt(600, 20);
  ASSERT_GE(stadium, 0);
  EXPECT_NE(TextOf(stadium), "");
  EXPECT_EQ(TextOf(stadium), OsdStadiumNameGet(1));
  EXPECT_EQ(StringsOf(OsdStadiumNameGet(1)).size(), 1u);
  EXPECT_EQ(StringsOf("at ").size(), 1u);
  for (const int model : {int(FeClumpMan::kAwayLogo), int(FeClumpMan::kHomeLogo), 0, 22, 23})
    EXPECT_GE(ClumpOf(model), 0) << model;
  EXPECT_EQ(clumps_->LiveCount(), 5);
  // The pause menu fades it with the panels; Hide frees everything.
  OSDGraphics::AllHide(1);
  Frames(10);
  EXPECT_EQ(fonts_.strings[stadium].mover.alpha[0], 0);
  OSDGraphics::AllHide(0);
  Frames(10);
  EXPECT_EQ(fonts_.strings[stadium].mover.alpha[0], 255);
  OSDGraphics::MatchupHeaderHide();
  Frames(10);
  EXPECT_FALSE(fonts_.Live(stadium));
  EXPECT_EQ(StringsOf("at ").size(), 0u);
  EXPECT_EQ(clumps_->LiveCount(), 0);
  // Hidden, it may be shown again.
  OSDGraphics::MatchupHeaderShow();
  EXPECT_EQ(StringsOf(OsdStadiumNameGet(1)).size(), 1u);
  EXPECT_EQ(clumps_->LiveCount(), 5);
  OSDGraphics::MatchupHeaderHide();
  Frames(10);
  EXPECT_STREQ(OsdStadiumNameGet(36), "");
  EXPECT_STREQ(OsdStadiumNameGet(-1), "");
}

}  // namespace
