// The statistics screen and the match-up stat cards against a scripted match: who is
// listed, the category window and its jumps, the two clubs, and the cards' shortcut with
// the pitch count they show.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "core/event_man.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "osd/fe_test_plates.h"
#include "osd/osd_graphics.h"
#include "osd/osd_pause_menu.h"
#include "osd/osd_stats.h"
#include "osd/osd_test_screens.h"

namespace {

constexpr int kDown = 0x4000, kLeft = 0x8000, kRight = 0x2000, kL1 = 0x4, kR1 = 0x8, kL2 = 0x1, kR2 = 0x2,
              kTriangle = 0x10, kCross = 0x40, kStart = 0x800;

// Club s (0 away, 1 home): line-up slot k holds player 100 (1 + s) + k; the batting order
// is slots 1-8 then the pitcher (slots 1-9 with the designated hitter); the bench holds
// 100 (1 + s) + 10 (who came in) and + 11 (who did not).
int Id(int side, int k) { return 100 * (1 + side) + k; }

class Stats : public fetest::OverlayScreens {
 protected:
  void SetUp() override {
    fetest::OverlayScreens::SetUp();
    if (HasFatalFailure()) return;
    PlayerStats::SetsInit(0, 0);
    int line = 0;
    for (int side = 0; side < 2; ++side) {
      TeamRecord* t = LowMem_GameTeam(side);
      std::memset(t->header, 0, sizeof t->header);
      std::memcpy(t->header + TeamRecord::kNickname, side == 0 ? "Visitors" : "Hosts", side == 0 ? 8 : 5);
      t->roster.Clear();
      for (int k = 0; k < 12; ++k) {
        const int id = Id(side, k);
        PlayerRecord* p = LowMem_Player(id);
        std::memset(p->b, 0, sizeof p->b);
        PlayerRecord::FirstNameSet(p->NameBlock(), "Al");
        char name[16];
        std::snprintf(name, sizeof name, "Player%d", id);
        PlayerRecord::LastNameSet(p->NameBlock(), name);
        p->b[PlayerRecord::kPosition] = uint8_t(k < 10 ? k : 6);
        p->StatsLinkSet(0, LowMem_PtrToAddr(LowMem_PermStats(id)));
        p->StatsLinkSet(1, LowMem_PtrToAddr(LowMem_SeasonStats(id)));
        PlayerStats::Clear(LowMem_SeasonStats(id));
        PlayerStats* game = LowMem_GameLine(line++);
        PlayerStats::Clear(game);
        p->StatsLinkSet(2, LowMem_PtrToAddr(game));
        // Everybody in the line-up but the designated hitter (the rule is off unless a
        // case turns it on) and the first bench player played: one at-bat, a hit for
        // every third.
        if (k <= 10 && k != 9) game->BattingAdd(0, 1), game->BattingAdd(1, 1), game->BattingAdd(11, k % 3 == 0 ? 1 : 0);
        if (k < 10) t->roster.Insert(0, id, k);
        else t->roster.Insert(1, id, -1);
      }
      for (int i = 0; i < 9; ++i) t->roster.b[Roster::kOrderNoDh + i] = uint8_t(i < 8 ? i + 1 : 0);
      for (int i = 0; i < 9; ++i) t->roster.b[Roster::kOrderDh + i] = uint8_t(i + 1);
    }
    // The home pitcher has won three this season and one today.
    LowMem_SeasonStats(Id(1, 0))->PitchingAdd(4, 3);
    Game(Id(1, 0))->PitchingAdd(4, 1);
    world_.connected[0] = 1;
    world_.directorState = 5;
    DhSet(0);
    TeamTable_Use(TeamTableId::kGameTeams);
    OSDGraphics::Reset();
  }
  static PlayerStats* Game(int id) { return PlayerStats::GetSet(LowMem_Player(id), 2); }

  void Frame(int pressed = 0, int held = 0) { PressOn1(pressed, held); }
  void StatsOpen() {
    Frame(kStart);
    ASSERT_TRUE(Until([&] { return MenuReady(); }));
    for (int i = 0; i < 5; ++i) Frame(kDown);
    ASSERT_EQ(OSDGraphics::PauseMenuSelectionGet(), 5);
    Frame(kCross);
    ASSERT_TRUE(Until([] { return OSDGraphics::screen == OSD_SCREEN_STATISTICS && OsdStatScreenGet().subState == 2; }));
  }
  std::string Row(int r) {
    char text[128] = "";
    OSDStatScreenScroll().FormatLine(r, 0, text, 0);
    return text;
  }
  // A string's segments (its columns), "|"-separated.
  std::string Segments(int s) {
    std::string out;
    if (!fonts_.Live(s)) return "<free>";
    const FeString& str = fonts_.strings[s];
    for (int i = 0; i < str.metric.segmentCount; ++i) out += std::string(fonts_.StoreText(str.metric.segmentText[i])) + "|";
    return out;
  }
  // The header's five column titles.
  std::string Headers() { return Segments(OsdStatScreenGet().header).substr(6); }
};

TEST_F(Stats, TheListHoldsTheOrderThePitcherWithTheDesignatedHitterAndWhoCameIn) {
  const struct {
    int dh;
    int rows;
    int tenth;  // the row after the nine batters
  } cases[] = {{0, 10, Id(0, 10)}, {1, 11, Id(0, 0)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dh);
    DhSet(c.dh);
    StatsOpen();
    const OsdStatScreen& S = OsdStatScreenGet();
    EXPECT_EQ(S.side, 0);
    EXPECT_EQ(PlainTextOf(S.teamName), "Visitors");
    ASSERT_EQ(S.count, c.rows);
    EXPECT_EQ(S.ids[0], Id(0, 1));
    EXPECT_EQ(S.ids[8], c.dh ? Id(0, 9) : Id(0, 0));
    EXPECT_EQ(S.ids[9], c.tenth);
    // The substitute who came in is listed last; the one who did not, never.
    EXPECT_EQ(S.ids[S.count - 1], Id(0, 10));
    for (int i = 0; i < S.count; ++i) EXPECT_NE(S.ids[i], Id(0, 11));
    EXPECT_EQ(lists_.lists[S.playerList].rows, c.rows);
    Frame(kTriangle);
    ASSERT_TRUE(Until([&] { return MenuReady(); }));
    Frame(kTriangle);
    ASSERT_TRUE(Until([] { return OSDGraphics::screen == OSD_SCREEN_IN_PLAY; }));
  }
}

TEST_F(Stats, TheCategoryWindowScrollsAndJumps) {
  StatsOpen();
  const OsdStatScreen& S = OsdStatScreenGet();
  EXPECT_EQ(Headers(), "AB|H|HR|RBI|Avg|");
  // The rows: name, then the five values at their columns; the totals sum the club.
  EXPECT_EQ(Row(0), "^c19^Al Player101^m205^^j1^1^m280^^j1^0^m355^^j1^0^m430^^j1^0^m505^^j1^.000");
  EXPECT_EQ(Row(2), "^c19^Al Player103^m205^^j1^1^m280^^j1^1^m355^^j1^0^m430^^j1^0^m505^^j1^1.000");
  EXPECT_EQ(Segments(S.totals), "|10|3|0|0|.300|");
  // The club's name, the players' label and column headings on the rod's slab and the rows
  // on the page read on the dark panels.
  for (const int s : {S.teamName, S.playersLabel, S.header}) fetest::ExpectReadsOnDarkPanel(palette_, fonts_, s);
  // The panels stand opaque over the stands, so the club's name reads on an even ground.
  EXPECT_TRUE(rods_.rods[S.rod].flags & FeRod::kOpaquePanels);
  // "Team Totals" and the totals stand in black on the lit band at the panel's foot, with
  // room to spare for the small font's thin strokes (a mid-grey band gives barely 5:1).
  const FeRodPanel& foot = rods_.rods[S.rod].panels[1];
  ASSERT_TRUE(foot.flags & FeRodPanel::kTab);
  for (const int s : {S.totalsLabel, S.totals}) {
    uint8_t band[4], text[4];
    palette_.ColorGet(foot.tabColour, band);
    palette_.ColorGet(fonts_.strings[s].colourCode, text);
    EXPECT_GE(legibility::Contrast(legibility::Luminance(band), legibility::Luminance(text)), 10.0) << PlainTextOf(s);
  }
  const FeList& rows = lists_.lists[S.playerList];
  for (int i = 0; i < rows.visible && i < rows.rows; ++i) fetest::ExpectReadsOnDarkPanel(palette_, fonts_, rows.rowStrings[i]);
  const struct {
    int button, times;
    const char* headers;
    int highlightColumn;  // where the highlight stands, 0-4
  } steps[] = {
      {kRight, 4, "AB|H|HR|RBI|Avg|", 4},     {kRight, 1, "H|HR|RBI|Avg|2B|", 4},
      {kLeft, 1, "H|HR|RBI|Avg|2B|", 3},      {kR2, 1, "W|L|SV|ERA|CG|", 0},
      {kLeft, 1, "GP|W|L|SV|ERA|", 0},        {kL2, 1, "AB|H|HR|RBI|Avg|", 0},
      {kLeft, 1, "AB|H|HR|RBI|Avg|", 0},
  };
  for (const auto& s : steps) {
    for (int i = 0; i < s.times; ++i) Frame(s.button);
    EXPECT_EQ(Headers(), s.headers) << s.button;
    const FeList& l = lists_.lists[S.categoryList];
    EXPECT_EQ(l.selected - l.top, s.highlightColumn) << s.button;
    EXPECT_EQ(int(l.highlightX) + l.highlightOffsetX, 235 + 75 * s.highlightColumn) << s.button;
    EXPECT_EQ(int(l.highlightY) + l.highlightOffsetY, 97) << s.button;
  }
  // GP (a batting count) and W (a pitching one) side by side, each from its own formatter.
  Frame(kR2);
  Frame(kLeft);
  EXPECT_EQ(Headers(), "GP|W|L|SV|ERA|");
  Frame(kR1);  // the home club, whose pitcher has won today
  EXPECT_EQ(S.side, 1);
  EXPECT_EQ(PlainTextOf(S.teamName), "Hosts");
  EXPECT_EQ(Row(8).substr(0, 45), "^c19^Al Player200^m205^^j1^1^m280^^j1^1^m355^") << Row(8);
  Frame(kL1);
  EXPECT_EQ(S.side, 0);
  Frame(kL1);
  EXPECT_EQ(S.side, 1);
  EXPECT_EQ(lists_.lists[S.playerList].selected, 0);
  Frame(kTriangle);
  EXPECT_EQ(S.subState, 1);
  ASSERT_TRUE(Until([] { return OSDGraphics::screen == OSD_SCREEN_PAUSE_MENU; }, 40));
  EXPECT_EQ(S.subState, 0);
}

// The cards open in the pitcher's turn on L1 of the fielding player's controller, stay while
// it is held and take the game back when it is let go; the pitch count follows every pitch.
TEST_F(Stats, TheStatCardsShowThePitchCountWhileL1IsHeld) {
  EventMan::Subscribe(EVENT_PITCH_RESULT, OSDGraphics::PitchCountHandler, 0, 2);
  EventMan::Subscribe(EVENT_PITCH_THROWN, OSDGraphics::PitchCountHandler, 0, 2);
  world_.battingSide = 0;  // the home club fields
  world_.battingOrder[0] = 2;
  auto pitch = [](int strike) {
    EventMan::Post(EVENT_PITCH_THROWN, nullptr, 0);
    const PitchResultEvent e{{0, 0, 0, 0}, strike};
    EventMan::Post(EVENT_PITCH_RESULT, &e, 0, sizeof e);
  };
  pitch(1), pitch(0), pitch(1);
  // The cards' words: each line one string, read without its markup; the batter's name
  // under BATTER, the pitcher's under PITCHER.
  auto batterName = [&] { return PlainTextOf(StringAt(371, 170)); };
  auto pitcherName = [&] { return PlainTextOf(StringAt(103, 398)); };

  // Not armed outside the pitcher's turn, with the computer fielding, or on another pad.
  const struct {
    int phase, humanFields, pad;
  } quiet[] = {{5, 1, 0}, {7, 0, 0}, {7, 1, 1}};
  for (const auto& q : quiet) {
    phase_ = q.phase;
    world_.defenseCpu = q.humanFields;
    world_.connected[1] = 1;
    world_.pressed[q.pad] = kL1;
    OverlayScreens::Frame();
    world_.pressed[q.pad] = 0;
    EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_IN_PLAY) << q.phase << q.humanFields << q.pad;
  }
  phase_ = 7;
  world_.defenseCpu = 1;
  Frame(kL1);
  ASSERT_EQ(OSDGraphics::screen, OSD_SCREEN_STAT_CARDS);
  EXPECT_EQ(OSDGraphics::pauseWord, 1);
  EXPECT_EQ(batterName(), "A. Player" + std::to_string(Id(0, 3)));
  EXPECT_EQ(pitcherName(), "A. Player" + std::to_string(Id(1, 0)));
  // His count of the three pitches (counted for him: the card's pitcher), his season, the
  // batter's day.
  const char* const lines[] = {"Strikes2", "Balls1", "Pitch Count3", "W - L3 - 0", "Today1 for 1"};
  for (const char* line : lines) EXPECT_GE(StringOf(line), 0) << line;
  // Held, the cards stay; let go, they close and the game goes on.
  for (int i = 0; i < 40; ++i) Frame(0, kL1);
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_STAT_CARDS);
  for (const char* line : lines) {
    const int s = StringOf(line);
    EXPECT_TRUE(s >= 0 && FadeDone(s) && AlphaOf(s) == 255) << line;
  }
  // Every line reads on its card, each on the card alone whatever stands behind it (the
  // measure judges a string taken whole: its single letters' edges blend where they touch).
  world_.held[0] = kL1;
  const auto readings = Readings();
  world_.held[0] = 0;
  EXPECT_GE(readings.size(), 18u);
  for (const auto& r : readings) {
    EXPECT_GE(r.stringRatio, 4.5) << r.note.text;
    EXPECT_FALSE(r.cut) << r.note.text;
    EXPECT_FALSE(r.outside) << r.note.text;
  }
  ASSERT_TRUE(Until([] { return OSDGraphics::screen == OSD_SCREEN_IN_PLAY; }, 40));
  EXPECT_EQ(OSDGraphics::pauseWord, 0);
  for (const char* line : lines) EXPECT_TRUE(StringsOf(line).empty()) << line;
  EXPECT_EQ(StringAt(103, 398), -1);

  // A new pitcher starts his own count: before his first pitch the cards show none of the
  // last man's; after it, his one ball.
  TeamRecord* home = LowMem_GameTeam(1);
  home->roster.SwapPositions(0, 0, 1, 0);
  Frame(kL1);
  ASSERT_EQ(OSDGraphics::screen, OSD_SCREEN_STAT_CARDS);
  EXPECT_EQ(pitcherName(), "A. Player" + std::to_string(Id(1, 10)));
  for (const char* line : {"Strikes0", "Balls0", "Pitch Count0"}) EXPECT_GE(StringOf(line), 0) << line;
  ASSERT_TRUE(Until([] { return OSDGraphics::screen == OSD_SCREEN_IN_PLAY; }, 40));
  Frames(20);
  pitch(0);
  Frame(kL1);
  ASSERT_EQ(OSDGraphics::screen, OSD_SCREEN_STAT_CARDS);
  EXPECT_EQ(pitcherName(), "A. Player" + std::to_string(Id(1, 10)));
  for (const char* line : {"Strikes0", "Balls1", "Pitch Count1"}) EXPECT_GE(StringOf(line), 0) << line;
  ASSERT_TRUE(Until([] { return OSDGraphics::screen == OSD_SCREEN_IN_PLAY; }, 40));
}

// With every list of the pool taken the screen has neither the category cursor nor the
// player list: it still opens, takes its buttons and closes.
TEST_F(Stats, FullListPoolsAreNeverUsed) {
  for (int i = 0; i < FeListMan::kLists; ++i) ASSERT_GE(lists_.Create(1, 1, 0, 0, 25, nullptr, 0, 100, 0, 0, 0), 0);
  StatsOpen();
  EXPECT_EQ(OsdStatScreenGet().categoryList, -1);
  EXPECT_EQ(OsdStatScreenGet().playerList, -1);
  for (int button : {kRight, kLeft, kDown, kR2, kL2, kR1, kL1}) Frame(button);
  EXPECT_EQ(Headers(), "AB|H|HR|RBI|Avg|");
  Frame(kTriangle);
  EXPECT_TRUE(Until([] { return OSDGraphics::screen == OSD_SCREEN_PAUSE_MENU; }, 40));
}

}  // namespace
