/*
 * Checks the screen manager by putting scripted screens into its table and stepping it, and by
 * running the resume against prepared settings and line scores. The fixture installs a manager, a
 * hint popup and a movie hook in the global pointers, so the code under test finds them and movies
 * are recorded as text. Further tests cover the movie lookup and the league resets that the front
 * end calls.
 */
#include "frontend/shell/fe_screen_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "frontend/season/season_fixture.h"
#include "frontend/shell/fe_hint_popup.h"
#include "frontend/shell/fe_movie.h"
#include "frontend/shell/fe_pads_testkit.h"

namespace {

// A screen that ends with a scripted exit code and names its targets.
class ScriptedScreen : public FeBaseScreen {
 public:
  // The code is handed out once and then falls back to 0, so setting it makes exactly one exit; a
  // later Step finds the screen staying.
  int Update() override {
    const int c = code;
    code = 0;
    return c;
  }
  // Codes other than 1 count as going back, which makes 2 and -1 equivalent here.
  int NextScreen(int c) override { return c == 1 ? forward : previousScreen; }
  int code = 0;
  int forward = 0;
};

struct ManagerFixture : ::testing::Test {
  void SetUp() override {
    manager = new FeScreenManager();
    g_feScreenManager = manager;
    hint = new FeHintPopup();
    g_feHintPopup = hint;
    // The lambda captures nothing and can still reach movies because that vector is static. The
    // suffix records the flag, so a test sees both the path and whether the movie could be
    // skipped.
    g_feMovieHook = [](const char* path, int skippable) { movies.push_back(std::string(path) + (skippable ? " skippable" : "")); };
    movies.clear();
  }
  // The globals are cleared before the objects are deleted, so none of them is left pointing at
  // freed memory.
  void TearDown() override {
    g_feMovieHook = nullptr;
    g_feHintPopup = nullptr;
    g_feScreenManager = nullptr;
    delete hint;
    delete manager;
  }
  FeScreenManager* manager = nullptr;
  FeHintPopup* hint = nullptr;
  static std::vector<std::string> movies;
};
std::vector<std::string> ManagerFixture::movies;

TEST_F(ManagerFixture, TheTableHoldsEveryScreenWithItsName) {
  for (int id = 0; id < kScreenCount; ++id) {
    ASSERT_NE(manager->Screen(id), nullptr) << id;
    EXPECT_STREQ(manager->Screen(id)->title, FeScreenInfoGet(id).title) << id;
    EXPECT_EQ(manager->Screen(id)->state, 0);
    EXPECT_EQ(manager->Screen(id)->previousScreen, 0);
  }
  EXPECT_EQ(manager->TitleRodGet(), -1);
  char text[FeBaseScreen::kTitleTextSize];
  // These are GetTitle texts, not table names: screen 5 is named LOAD GAME but answers SAVE GAME,
  // and screen 24 writes its own text because its row in kScreens is empty.
  struct Case {
    int id;
    const char* text;
  } cases[] = {{5, "SAVE GAME"}, {22, "REALIGN"}, {50, "Off Season"}, {24, "EXHIBITION TEAM SELECT"},
               {31, "GAME TIPS"}, {0, ""}, {8, ""}, {62, "SELECT TEAM"}};
  for (const Case& c : cases) {
    manager->Screen(c.id)->GetTitle(text);
    EXPECT_STREQ(text, c.text) << c.id;
  }
}

// Code 1 from A into B writes B's way back; going back never overwrites it; a screen never
// entered forward goes back to the top screen.
TEST_F(ManagerFixture, OnlyAForwardExitWritesTheWayBack) {
  ScriptedScreen a, b, c;
  // The table keeps pointers to these locals after the test returns. That holds because the
  // manager's destructor deletes what it made itself and does not touch the table entries.
  manager->ScreenPut(10, &a);
  manager->ScreenPut(11, &b);
  manager->ScreenPut(12, &c);
  a.previousScreen = 5;
  a.forward = 11;
  b.forward = 12;
  manager->currentScreen = 10;
  struct Step {
    ScriptedScreen* who;
    int code;
    int current;
  } steps[] = {
      {&a, 0, 10},  // staying writes nothing
      {&a, 1, 11},  // A -> B forward
      {&b, 2, 10},  // back to A
      {&a, 1, 11},  // forward again
      {&b, 1, 12},  // B -> C
      {&c, -1, 11}, // C back to B
      {&b, -1, 10}, // B back to A
  };
  for (const Step& s : steps) {
    s.who->code = s.code;
    manager->Step();
    EXPECT_EQ(manager->currentScreen, s.current) << s.code;
  }
  // A is re-entered with 2 and -1 only, so it keeps 5. Had C's exit written B's way back, B would
  // hold 12 and the last step would land on 12 instead of 10.
  EXPECT_EQ(a.previousScreen, 5) << "going back into A changed its way back";
  EXPECT_EQ(b.previousScreen, 10);
  EXPECT_EQ(c.previousScreen, 11);
  // Its previousScreen was not written by any forward exit and is still 0, the id of the top
  // screen.
  ScriptedScreen never;
  manager->ScreenPut(13, &never);
  manager->currentScreen = 13;
  never.code = 2;
  manager->Step();
  EXPECT_EQ(manager->currentScreen, 0);
}

TEST_F(ManagerFixture, ALeastFormScreenShowsItsTitleAndGoesBackOnTriangle) {
  FeTitleScreen least("DraftScreen", "DRAFT");
  manager->ScreenPut(12, &least);
  FeBaseScreen* rosters = manager->Screen(12);
  rosters->previousScreen = 0;
  manager->currentScreen = 12;
  FePressesSet(0, 0);
  // Without a press the screen must stay put however often it is stepped; the single back press
  // below then leaves within one Step and returns state to 0 for the next visit.
  for (int i = 0; i < 5; ++i) manager->Step();
  EXPECT_EQ(manager->currentScreen, 12);
  FePressesSet(0, kFeBack);
  manager->Step();
  FePressesSet(0, 0);
  EXPECT_EQ(manager->currentScreen, 0);
  EXPECT_EQ(rosters->state, 0);
}

TEST_F(ManagerFixture, HintTitleSetShowsTheTargetsTitle) {
  ScriptedScreen a;
  a.forward = 21;
  manager->ScreenPut(10, &a);
  manager->currentScreen = 10;
  LowMem_Settings()[52] = 4;
  FunctionHelper::HintTitleSet(1);
  EXPECT_STREQ(hint->Text(), "2007 SEASON SCHEDULE");
  // Backwards the target is A's previousScreen, still 0, and the top screen's title is empty.
  FunctionHelper::HintTitleSet(-1);
  EXPECT_STREQ(hint->Text(), "");
}

TEST(ScreenManagerDeathTest, AnIdOutsideTheTableHaltsNamingScreenAndId) {
  FeScreenManager m;
  ScriptedScreen bad;
  // 63 is the first id past the table. The halt message names SeasonScreen although a scripted
  // screen sits in slot 7, because the name is looked up by id in kScreens.
  bad.forward = 63;
  bad.code = 1;
  m.ScreenPut(7, &bad);
  m.currentScreen = 7;
  EXPECT_EXIT(m.Step(), ::testing::ExitedWithCode(1), "screen 7 \\(SeasonScreen\\) leads to screen 63");
}

// The resume by game type, with a finished game pending (run totals differ) or not.
TEST_F(ManagerFixture, TheResumeBooksByGameTypeAndPicksTheFirstScreen) {
  struct Case {
    int type;
    bool pending;
    int setting44, setting61, setting66;
    int screen;
    int justBooked;  // -1: not looked at
    int booked;      // setting 54 after
    std::vector<std::string> movies;
    int setting66After;
    int previousOf45;
  } cases[] = {
      {0, true, 0, 0, 0, 21, 1, 1, {}, 0, 0},
      {0, true, 0, 1, 0, 45, 1, 1, {}, 0, 40},
      {0, false, 0, 0, 0, 21, 0, 0, {}, 0, 0},
      {1, false, 0, 0, 0, 39, -1, 0, {}, 0, 0},
      {3, true, 0, 0, 0, 0, -1, 0, {}, 0, 0},
      {5, true, 0, 0, 0, 0, -1, 0, {}, 0, 0},
      {8, false, 0, 0, 0, 0, -1, 0, {}, 0, 0},
      {4, true, 0, 0, 0, 45, -1, 1, {}, 0, 40},
      {4, false, 0, 0, 0, 46, -1, 0, {}, 0, 0},
      {6, false, 0, 0, 1, 0, -1, 0, {"Frontend/Movies/INTRO.pss skippable"}, 0, 0},
      {6, false, 0, 0, 0, 0, -1, 0, {"Frontend/Movies/CREDITS.pss skippable"}, 1, 0},
      {7, false, 2, 0, 0, 21, 0, 0, {}, 0, 0},
      {7, false, 4, 0, 0, 21, 0, 0, {}, 0, 0},
      {7, false, 9, 0, 0, 0, -1, 0, {}, 0, 0},
      {2, false, 0, 0, 0, 33, -1, 0, {}, 0, 0},
      {9, false, 0, 0, 0, 33, -1, 0, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + (c.pending ? " pending" : " equal"));
    seasonfix::NewSeason(7);
    GameTeamsPrepare(4, 9, 0, 0, 1);
    uint8_t* s = LowMem_Settings();
    SetGameSetting(s, 1, c.type);
    SetGameSetting(s, 44, c.setting44);
    SetGameSetting(s, 61, c.setting61);
    SetGameSetting(s, 66, c.setting66);
    SetGameSetting(s, 54, 0);
    // 3 against 5 counts as a finished game, 3 against 3 as none.
    LowMem_LineScore()[61] = 3;
    LowMem_LineScore()[127] = c.pending ? 5 : 3;
    // 7 is a value the resume does not store, so finding 0 or 1 afterwards proves that the flag
    // was written.
    SchedScreen_Instance()->justBooked = 7;
    // Cleared for each case, so a 40 afterwards can only come from this resume.
    manager->Screen(45)->previousScreen = 0;
    // No game type leads to 33, so the cases for types 2 and 9 show that the current screen was
    // kept.
    manager->currentScreen = 33;
    movies.clear();
    manager->Resume(0);
    EXPECT_EQ(manager->currentScreen, c.screen);
    if (c.justBooked >= 0) {
      EXPECT_EQ(SchedScreen_Instance()->justBooked, c.justBooked);
    }
    EXPECT_EQ(GetGameSetting(s, 54), c.booked);
    EXPECT_EQ(movies, c.movies);
    if (c.type == 6) {
      EXPECT_EQ(GetGameSetting(s, 66), c.setting66After);
    }
    EXPECT_EQ(manager->Screen(45)->previousScreen, c.previousOf45);
  }
}

TEST(ResumeMovies, APlayoffSeriesCodePicksItsMovie) {
  struct Case {
    int code;
    const char* movie;
  } cases[] = {{0, nullptr},
               {1, "Frontend/Movies/ALDIV.pss"},
               {2, "Frontend/Movies/NLDIV.pss"},
               {3, "Frontend/Movies/ALCS.pss"},
               {4, "Frontend/Movies/NLCS.pss"},
               {5, "Frontend/Movies/WS.pss"},
               {6, nullptr},
               {-1, nullptr}};
  for (const Case& c : cases) {
    const char* m = FePlayoffMovie(c.code);
    if (c.movie == nullptr) {
      EXPECT_EQ(m, nullptr) << c.code;
    } else {
      EXPECT_STREQ(m, c.movie) << c.code;
    }
  }
}

// SeasonReset(1) keeps the statistics of players with a negative contract-years byte, 0
// clears everyone's; pitching counter 25 ends at 100 for all; the trade updates are left
// with no trade (every word -1, which the trade updates page reads as no record).
TEST(LeagueResets, SeasonResetClearsByModeAndRestsEveryPitcher) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    seasonfix::NewSeason(3);
    PlayerStats::SetSelect(1);
    const int kept = 12, cleared = 13;
    LowMem_Player(kept)->b[67] = 0xFF;  // -1 years
    LowMem_Player(cleared)->b[67] = 2;
    for (int id : {kept, cleared}) {
      PlayerStats* st = PlayerStats::Get(LowMem_Player(id));
      ASSERT_NE(st, nullptr);
      st->BattingAdd(11, 40);
      // Adding the difference sets the counter to 37 whatever it held: from 100 it adds -63. The
      // reset then has a value to bring back to 100.
      st->PitchingAdd(25, 37 - st->Pitching(25));
    }
    LowMem_Player(kept)->b[68] = 5;
    // A trade is pushed first so that the check for -1 words has something to clear.
    const int32_t players[3] = {40, -1, -1};
    TradeList::PushFront(3, 1, players, 2, players);
    FunctionHelper::SeasonReset(mode);
    for (int n : {0, 1, 31})
      for (int w = 0; w < 9; ++w) EXPECT_EQ(TradeList::Word(n, w), -1) << n << "," << w;
    // Adding 0 is used as a read: it returns the running total without changing it.
    EXPECT_EQ(PlayerStats::Get(LowMem_Player(kept))->BattingAdd(11, 0), mode == 1 ? 40 : 0);
    EXPECT_EQ(PlayerStats::Get(LowMem_Player(cleared))->BattingAdd(11, 0), 0);
    // Players 0 and 864 were not prepared above, which shows that the reset reaches beyond the two
    // test players.
    for (int id : {kept, cleared, 0, 864}) EXPECT_EQ(PlayerStats::Get(LowMem_Player(id))->Pitching(25), 100) << id;
    EXPECT_EQ(LowMem_Player(kept)->b[68], 0);
  }
}

TEST(LeagueResets, TransactionLogClearEmptiesEveryRecord) {
  // Fills 256 records of 40 bytes with a pattern that is neither 0 nor -1, so a word the clear
  // skips would show. An emptied record has 0 in word 1 and -1 in the other nine.
  std::memset(LowMem_Transaction(0), 0x11, 256 * 40);
  LowMem_TransactionCountSet(9);
  TransactionLog::Clear();
  for (int n : {0, 100, 255}) {
    int32_t w[10];
    std::memcpy(w, LowMem_Transaction(n), sizeof w);
    EXPECT_EQ(w[0], -1);
    EXPECT_EQ(w[1], 0);
    for (int i = 2; i < 10; ++i) EXPECT_EQ(w[i], -1);
  }
  EXPECT_EQ(LowMem_TransactionCountGet(), 0);
}

}  // namespace
