/*
 * Holds one object per screen id and moves between them. The constructor fills the table through
 * ScreenMake and writes the names from kScreens; after that Resume picks the starting screen, and
 * Step polls the current screen, asks it for a target on a nonzero exit code, checks that target
 * and switches. Ownership is kept apart in made_, so table entries can be swapped without changing
 * what gets deleted. Resume also hands a finished game to the schedule and playoff tree and casts
 * table entries to their classes, so it needs the objects the constructor put there.
 */
#include "frontend/shell/fe_screen_manager.h"

#include <cstdio>
#include <new>

#include "core/league_data.h"
#include "core/player_stats.h"
#include "frontend/card/memsave_screen.h"
#include "frontend/card/options_screen.h"
#include "frontend/card/user_screens.h"
#include "frontend/franchise/career_screens.h"
#include "frontend/franchise/spring_sched_screen.h"
#include "frontend/franchise/spring_screens.h"
#include "frontend/franchise/draft_screen.h"
#include "frontend/franchise/draft_select.h"
#include "frontend/franchise/franchise_screens.h"
#include "frontend/franchise/realign_screen.h"
#include "frontend/roster/create_screen.h"
#include "frontend/roster/farm_screen.h"
#include "frontend/roster/lineup_screen.h"
#include "frontend/roster/manager_screen.h"
#include "frontend/roster/offseason_screen.h"
#include "frontend/roster/pcard_screen.h"
#include "frontend/roster/putrook_screen.h"
#include "frontend/roster/trade_screen.h"
#include "frontend/season/season_menu_screens.h"
#include "frontend/season/standings_screen.h"
#include "frontend/season/leaders_screen.h"
#include "frontend/season/stats_screen.h"
#include "frontend/season/awards_screen.h"
#include "frontend/season/hof_screen.h"
#include "frontend/season/po_tree_screen.h"
#include "frontend/season/sched_screen.h"
#include "frontend/season/tupdate_screen.h"
#include "frontend/season/dlist_screen.h"
#include "frontend/season/postgame_screen.h"
#include "frontend/shell/fe_hint_popup.h"
#include "frontend/shell/fe_least_screens.h"
#include "frontend/shell/rosters_screen.h"
#include "frontend/shell/fe_movie.h"
#include "frontend/shell/fe_screens.h"
#include "frontend/shell/fe_tips_screen.h"
#include "frontend/teamsel/blc_screens.h"
#include "frontend/teamsel/derby_screen.h"
#include "frontend/teamsel/qstart_screen.h"
#include "frontend/teamsel/stadium_select_screen.h"
#include "frontend/teamsel/us_map_screen.h"
#include "platform/halt.h"

// The constructor does not set this pointer: whoever builds the manager assigns it, and has to
// clear it before deleting the manager.
FeScreenManager* g_feScreenManager = nullptr;

namespace {

// Class, table name and GetTitle text of every screen; the screens with a mode or kind
// write their own.
const FeScreenInfo kScreens[kScreenCount] = {
    {"TopScreen", "", ""},
    {"SelgameScreen", "", ""},
    {"QstartScreen", "QUICK START", "QUICK START"},
    {"RostersScreen", "", ""},
    {"UserrecScreen", "", ""},
    {"MemloadScreen", "LOAD GAME", "SAVE GAME"},
    {"MemsaveScreen", "SAVE GAME", "MEMORY CARD"},
    {"SeasonScreen", "", ""},
    {"SelteamScreen", "SELECT TEAM", ""},
    {"PlayoffsScreen", "", ""},
    {"TradeScreen", "TRADE PLAYERS", "TRADE PLAYERS"},
    {"CreateScreen", "CREATE PLAYER", "CREATE PLAYER"},
    {"DraftScreen", "DRAFT", "DRAFT"},
    {"PcardScreen", "PLAYER CARD", "PLAYER CARD"},
    {"PregameScreen", "", ""},
    {"SpringScreen", "", ""},
    {"DerbyScreen", "HOME RUN DERBY", "HOME RUN DERBY"},
    {"OptionsScreen", "OPTIONS", "OPTIONS"},
    {"LineupScreen", "LINEUP", "LINEUP"},
    {"StadselScreen", "STADIUM SELECT", "STADIUM SELECT"},
    {"SeasonnScreen", "", ""},
    {"SchedScreen", "SEASON SCHEDULE", ""},
    {"RealignScreen", "REALIGNMENT", "REALIGN"},
    {"ManagerScreen", "", ""},
    {"ExhibitionSelTeamScreen", " ", ""},
    {"Player1SelTeamScreen", " ", ""},
    {"Player2SelTeamScreen", " ", ""},
    {"StatsScreen", "STATISTICS", "STATISTICS"},
    {"StandingsScreen", "STANDINGS", "STANDINGS"},
    {"LeaderScreen", "LEAGUE LEADERS", "LEAGUE LEADERS"},
    {"AwardScreen", "AWARDS", "AWARDS"},
    {"TipsScreen", "GAME TIPS", "GAME TIPS"},
    {"FranchiseTselScreen", "FRANCHISE TEAM SELECT", "FRANCHISE TEAM SELECT"},
    {"FranchisePoolScreen", "FRANCHISE POOL", "FRANCHISE POOL"},
    {"FranchiseInfoScreen", "FRANCHISE INFO", "FRANCHISE INFO"},
    {"SeasoncScreen", "SEASON", ""},
    {"PlayoffnScreen", "NEW PLAYOFFS", ""},
    {"PlayoffcScreen", "PLAYOFFS", ""},
    {"MinorScreen", "MINOR", "FARM SYSTEM"},
    {"PoTreeScreen", "PLAYOFFS", "PLAYOFFS"},
    {"PostGameScreen", "POSTGAME", "POSTGAME"},
    {"TUpdateScreen", "TRADE UPDATES", "TRADE UPDATES"},
    {"DListScreen", "DISABLE LIST", "DISABLED LIST"},
    {"FranchiseScreen", "FRANCHISE MANAGER", ""},
    {"PutrookScreen", "TRADE ROOKIE", "TRADE ROOKIE"},
    {"SprnstatScreen", "SPRING TRAINING STATUS", "SPRING TRAINING STATUS"},
    {"SpschedScreen", "SPRING SCHEDULE", "SPRING SCHEDULE"},
    {"SpringnScreen", "SPRING TRAINING", ""},
    {"SpringcScreen", "SPRING TRAINING", ""},
    {"DraftSelTeamScreen", "DRAFT TEAM SELECT", "DRAFT TEAM SELECT"},
    {"OffseasScreen", "OFF SEASON REPORT", "Off Season"},
    {"ContinueCareerScreen", "CONTINUE CAREER", ""},
    {"UserCreateScreen", "CREATE USER", "CREATE USER"},
    {"UserStatsScreen", "USER RECORDS STATS", "USER RECORDS STATS"},
    {"UserVsUserScreen", "USER VS. USER", "USER VS. USER"},
    {"BlcMenuScreen", "RAV OREROV ARODIVARO", "RAV OREROV ARODIVARO"},
    {"BlcTourneyScreen", "RAV OREROV ARODIVARO", "Select Players"},
    {"BlcSingleUserScreen", "RAV OREROV ARODIVARO", "PLAYER SELECT"},
    {"BlcOptionsScreen", "RAV OREROV ARODIVARO", "OPTIONS"},
    {"BlcPreGameScreen", "RAV OREROV ARODIVARO", "RAV OREROV ARODIVARO"},
    {"CareerScreen", "CAREER INFO", "CAREER MODE"},
    {"HallOfFameScreen", "717 GREATS", "717 GREATS"},
    {"USMapScreen", "SELECT TEAM", "SELECT TEAM"},
};

// The screens that the resume or the built screens reach by their own class.
FeBaseScreen* ScreenMake(int id) {
  // The index is used unchecked, so id must be 0 to 62; the constructor's loop keeps to that
  // range.
  const FeScreenInfo& info = kScreens[id];
  // The bare numbers are row positions in kScreens: row 28 is StandingsScreen, so case 28 builds
  // that class. Moving a row without its case would give a screen the title of another.
  switch (id) {
    case kScreenTop: return new TopScreen();
    case kScreenSelgame: return new SelgameScreen();
    case kScreenQstart: return new QstartScreen();
    case kScreenSelteam: return new SelteamScreen();
    case kScreenSeason: return new SeasonMenuScreen();
    case kScreenPlayoffs: return new PlayoffsMenuScreen();
    case kScreenPregame: return new PregameScreen();
    // The schedule is a shared instance that other code reaches through the same call, so unlike
    // the entries made with new it is not the manager's to delete.
    case kScreenSched: return SchedScreen_Instance();
    case 28: return new StandingsScreen();
    case 29: return new LeaderScreen();
    case 27: return new StatsScreen();
    case 30: return new AwardScreen();
    case 61: return new HallOfFameScreen();
    case 20: return new SeasonnScreen();
    case 35: return new SeasoncScreen();
    case 36: return new PlayoffnScreen();
    case 37: return new PlayoffcScreen();
    case 41: return new TUpdateScreen();
    case 42: return new DListScreen();
    case kScreenPostGame: return new PostGameScreen();
    case kScreenExhibitionSelTeam: return new ExhibitionSelTeamScreen();
    case kScreenPlayer1SelTeam: return new Player1SelTeamScreen();
    case kScreenPlayer2SelTeam: return new Player2SelTeamScreen();
    case kScreenTips: return new TipsScreen();
    case kScreenPoTree: return new PoTreeScreen();
    case kScreenOptions: return new OptionsScreen();
    case kScreenRosters: return new RostersScreen();
    case 23: return new ManagerScreen();
    case 13: return new PcardScreen();
    case 11: return new CreateScreen();
    case 44: return new PutrookScreen();
    case 10: return new TradeScreen();
    case 38: return new MinorScreen();
    case 18: return new LineupScreen();
    case 50: return new OffseasScreen();
    case kScreenUserrec: return new UserrecScreen();
    case kScreenMemload: return new MemloadScreen();
    case kScreenMemsave: return new MemsaveScreen();
    case 52: return new UserCreateScreen();
    case 53: return new UserStatsScreen();
    case 54: return new UserVsUserScreen();
    case 62: return new USMapScreen();
    case kScreenStadsel: return new StadselScreen();
    case kScreenDerby: return new DerbyScreen();
    case 55: return new BlcMenuScreen();
    case 56: return new BlcTourneyScreen();
    case 57: return new BlcSingleUserScreen();
    case 58: return new BlcOptionsScreen();
    case 59: return new BlcPreGameScreen();
    case kScreenSpring: return new SpringScreen();
    case 47: return new SpringnScreen();
    case 48: return new SpringcScreen();
    case kScreenSprnstat: return new SprnstatScreen();
    case kScreenSpsched: return new SpschedScreen();
    case 60: return new CareerScreen();
    case 51: return new ContinueCareerScreen();
    case 12: return new DraftScreen();
    case 49: return new DraftSelTeamScreen();
    case 32: return new FranchiseTselScreen();
    case 33: return new FranchisePoolScreen();
    case 34: return new FranchiseInfoScreen();
    case 43: return new FranchiseScreen();
    case 22: return new RealignScreen();
    default: return new FeTitleScreen(info.className, info.getTitle);
  }
}

}  // namespace

const FeScreenInfo& FeScreenInfoGet(int id) {
  // Ids outside the table get this blank row, so a caller can print any of the three texts without
  // a null check.
  static const FeScreenInfo none{"", "", ""};
  return id >= 0 && id < kScreenCount ? kScreens[id] : none;
}

const char* FePlayoffMovie(int seriesCode) {
  // The empty slot 0 lets a code serve directly as the index: code 3 reads the ALCS movie. The
  // range test below keeps -1 or 6 from reading outside the six slots.
  static const char* const kMovies[6] = {nullptr,
                                         "Frontend/Movies/ALDIV.pss",
                                         "Frontend/Movies/NLDIV.pss",
                                         "Frontend/Movies/ALCS.pss",
                                         "Frontend/Movies/NLCS.pss",
                                         "Frontend/Movies/WS.pss"};
  return seriesCode >= 1 && seriesCode <= 5 ? kMovies[seriesCode] : nullptr;
}

// Has to run before the id is used as an index. The lowest id refused at the upper end is 63,
// which equals kScreenCount.
void FeScreenIdCheck(int from, int id) {
  // A screen leading outside the table is a programming error: stop rather than step a
  // screen that does not exist.
  if (id < 0 || id >= kScreenCount)
    plat::Halt("FeScreenManager::Step() - screen %d (%s) leads to screen %d, outside 0-62\n", from,
               FeScreenInfoGet(from).className, id);
}

FeScreenManager::FeScreenManager() {
  for (int id = 0; id < kScreenCount; ++id) {
    table[id] = ScreenMake(id);
    // table says which screen answers for an id, made_ what the destructor has to delete. They
    // start out equal except at id 21, and may drift apart later through ScreenPut.
    made_[id] = id == kScreenSched ? nullptr : table[id];
    // A name too long for the screen's title buffer is cut but still terminated.
    std::snprintf(table[id]->title, sizeof table[id]->title, "%s", kScreens[id].title);
  }
}

// Walks made_ and not table: a screen replaced through ScreenPut is still deleted here, its
// replacement is left to its owner, and deleting the null kept for the schedule does nothing.
FeScreenManager::~FeScreenManager() {
  for (FeBaseScreen* s : made_) delete s;
}

// The manager takes no ownership, so the screen must stay alive as long as the table is used to
// reach it. An id outside 0 to 62 is ignored.
void FeScreenManager::ScreenPut(int id, FeBaseScreen* screen) {
  if (id >= 0 && id < kScreenCount) table[id] = screen;
}

void FeScreenManager::Step() {
  const int code = table[currentScreen]->Update();
  if (code == 0) return;
  const int old = currentScreen;
  // The leaving screen names the target while it is still the current one. If screen 10 exits with
  // code 1 to 11, screen 11's previousScreen becomes 10; an exit with 2 or -1 leaves the target's
  // value as it was, so going back cannot create a loop between two screens.
  const int next = table[old]->NextScreen(code);
  FeScreenIdCheck(old, next);
  currentScreen = next;
  if (code == 1) table[currentScreen]->previousScreen = old;
}

void FeScreenManager::Resume(int cold) {
  // These casts are unchecked: entries 21, 39 and 40 must still hold the classes that ScreenMake
  // gives them when Resume runs.
  auto* sched = static_cast<SchedScreen*>(table[kScreenSched]);
  auto* tree = static_cast<PoTreeScreen*>(table[kScreenPoTree]);
  FeBaseScreen* spring = table[kScreenSprnstat];
  // The game the warm start books is not booked again when the post-game screen is left.
  auto* postGame = static_cast<PostGameScreen*>(table[kScreenPostGame]);
  // Stays 0 unless SeriesUpdate writes it, and FePlayoffMovie turns 0 into no movie.
  int seriesCode = 0;
  uint8_t* settings = LowMem_Settings();
  // A cold start skips the line score and the game type, so nothing can be booked on this path.
  if (cold) {
    FeMoviePlay("Frontend/Movies/INTRO.pss", 1);
    currentScreen = kScreenTop;
    FunctionHelper::NewLeagueInit();
  } else {
    // Unequal run totals mark a finished game that still has to be booked: 3 against 5 is pending,
    // 3 against 3 is not.
    const uint8_t* line = LowMem_LineScore();
    const bool pending = line[61] != line[127];
    switch (GetGameSetting(settings, 1)) {
      case 0:
        if (!pending) {
          // The flag is written on both paths of this game type, so a value left by an earlier
          // booking cannot survive into the schedule screen.
          sched->justBooked = 0;
          currentScreen = kScreenSched;
          break;
        }
        PlayerStats::SetSelect(1);
        sched->ResultBook(0, 1);
        // Setting 44 at 9 adds the franchise points, after the result itself has been booked.
        if (GetGameSetting(settings, 44) == 9) FranchiseGamePointsAdd();
        sched->justBooked = 1;
        postGame->alreadyBooked = 1;
        currentScreen = kScreenSched;
        // A nonzero setting 61 puts the status screen first. Resume sets currentScreen directly
        // and not through Step, so the way back has to be written by hand: leaving the status
        // screen backwards then leads to the post-game screen.
        if (GetGameSetting(settings, 61) != 0) {
          spring->previousScreen = kScreenPostGame;
          currentScreen = kScreenSprnstat;
        }
        break;
      case 1:
        if (pending) {
          PlayerStats::SetSelect(1);
          sched->ResultBook(0, 1);
          // The series is brought up to date after the result is booked, and reports through
          // seriesCode whether a movie is due. The 0 passed to FeMoviePlay is the skippable flag,
          // which the intro and credits set to 1.
          tree->SeriesUpdate(&seriesCode);
          postGame->alreadyBooked = 1;
          if (const char* movie = FePlayoffMovie(seriesCode)) FeMoviePlay(movie, 0);
        }
        currentScreen = kScreenPoTree;
        break;
      // These types return to the top screen even when the run totals differ; their games are not
      // booked.
      case 3:
      case 5:
      case 8:
        currentScreen = kScreenTop;
        break;
      case 4:
        if (!pending) {
          currentScreen = kScreenSpsched;
          break;
        }
        PlayerStats::SetSelect(1);
        // Booked like type 0 but with 1 as the first argument, and the status screen follows
        // regardless of setting 61.
        sched->ResultBook(1, 1);
        postGame->alreadyBooked = 1;
        spring->previousScreen = kScreenPostGame;
        currentScreen = kScreenSprnstat;
        break;
      // TopScreen::AttractSet stores this type before it launches a game, so the match started by
      // an idle menu comes back here.
      case 6:
        // Attract games alternate the two movies.
        if (GetGameSetting(settings, 66) != 0) {
          FeMoviePlay("Frontend/Movies/INTRO.pss", 1);
          // Setting 66 remembers whose turn it is: at 1 the intro plays and 0 is stored, so the
          // next attract game finds 0, plays the credits and stores 1 again.
          SetGameSetting(settings, 66, 0);
        } else {
          FeMoviePlay("Frontend/Movies/CREDITS.pss", 1);
          SetGameSetting(settings, 66, 1);
        }
        currentScreen = kScreenTop;
        break;
      case 7:
        // With setting 44 at 2 or 4 the schedule opens with nothing marked as booked; another
        // value, such as 9, leads to the top screen.
        if (GetGameSetting(settings, 44) == 2 || GetGameSetting(settings, 44) == 4) {
          sched->justBooked = 0;
          currentScreen = kScreenSched;
        } else {
          currentScreen = kScreenTop;
        }
        break;
      default:
        // 2 and 9 up keep the screen; the manager starts at the top screen.
        break;
    }
  }
  // Read after the switch because it belongs to whichever screen was chosen. The buffer starts
  // zeroed, so it is a valid empty string even if a GetTitle writes nothing.
  char text[FeBaseScreen::kTitleTextSize] = {};
  table[currentScreen]->GetTitle(text);
  if (g_feHintPopup != nullptr) g_feHintPopup->TextSet(text);
}
