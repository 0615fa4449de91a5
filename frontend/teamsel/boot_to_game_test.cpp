// The whole program from boot to a played game and back, headless on the sample disc, as
// the console runs it: KZQP_431 cold, SELECT GAME, Exhibition (both panels with their
// logos on a dumped frame), the away side given to the computer, Play Game: the league data
// block parked for MAINPLAY holds the exhibition. Then a league parked with two innings
// (as the options leave it) is started warm, the same way leads to a game that MAINPLAY
// plays to its final out and hands back to KZQP_431, which shows its top menu; the parked
// game's books agree. A new season is played through its screens: its first game launched
// from the schedule into MAINPLAY and booked, the rest simulated, the playoffs to a champion.
// A contest of three set up from the warm
// top menu is handed to the contest program. A game that user ABC played on the away side
// is booked for him at the warm start, and the next game set up after it is played.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/league_data.h"
#include "core/team_record.h"
#include "frontend/program_run_fixture.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/user_records.h"
#include "platform/hand_over.h"
#include "platform/state_file.h"
#include "platform/vram.h"
#include "tools/frame_region_testkit.h"
#include "tools/logo_frame_testkit.h"
#include "tools/shared_test_disc.h"

namespace {

namespace fs = std::filesystem;

using testdisc::Shell;

using framekit::Distance;
using framekit::Region;
using framekit::Stats;

// The exhibition through the menus, from the frame the top menu takes input: SELECT GAME,
// Exhibition, the away side's controller row, R1 (controller 2 is not plugged in: "CPU"),
// continue, Play Game.
std::string ExhibitionPads(int from) {
  return programrun::Presses(
      {{0, "cross"}, {120, "cross"}, {240, "down"}, {260, "r1"}, {300, "cross"}, {460, "cross"}}, from);
}

class BootToGame : public programrun::Fixture {
 protected:
  BootToGame() : Fixture("boot_to_game", "KORVO_FRAMES=0 KORVO_REALTIME=0 KORVO_SEED=5") {}

  // A new 14-game season of `club` whose games last one inning, as the season menus leave
  // it, and the first run of the season's pad script (scripts/season.pads, as ./play.sh
  // --season plays it): the schedule launches the first day's game with controller 2 alone
  // plugged in, so the computer plays it, MAINPLAY plays it and the front end it hands back
  // to stops before its first frame. Gives the whole script, whose third run goes on from
  // there, and that first run's output in *game; empty where a step failed.
  std::string SeasonFirstGame(int club, const std::string& env, std::string* game) {
    int status = -1;
    const std::string park = Shell("cd '" + bin + "' && KORVO_STATE='" + state +
                                       "' ./mkleague --park --season --innings 1 " + std::to_string(club) + " 2>&1",
                                   &status);
    if (status != 0) {
      ADD_FAILURE() << park;
      return {};
    }
    std::ifstream script(std::string(KORVO_SOURCE_DIR) + "/scripts/season.pads");
    const std::string pads((std::istreambuf_iterator<char>(script)), std::istreambuf_iterator<char>());
    const size_t third = pads.find("run 3\n");
    if (third == std::string::npos) {
      ADD_FAILURE() << "the season script has no third run";
      return {};
    }
    *game = Run("./KZQP_431 warmboot", pads.substr(0, third) + "run 3\n0 stop\n", env, &status);
    if (status != 0 || game->find("Leaving for cdrom0:\\KZQP_431.56;1") == std::string::npos) {
      ADD_FAILURE() << game->substr(game->size() > 4000 ? game->size() - 4000 : 0);
      return {};
    }
    return pads;
  }
};

TEST_F(BootToGame, AColdStartSetsUpAnExhibitionAndParksIt) {
  // Run 1 (KZQP_431 cold): the start-up movies end by frame 300; the way to the game starts
  // at frame 400. Frame 680 is the exhibition team select with both panels in. Run 2
  // (MAINPLAY) stops once its intro movie is over; a match program stopped mid-game still
  // holds its game's objects, which are not this test's subject, so its leak check is off.
  const fs::path frames = dir / "frames";
  int status = -1;
  const std::string out = Run("./KZQP_431", "0 plug 0 digital\nrun 1\n" + ExhibitionPads(400) + "run 2\n1000 stop\n",
                              "KORVO_FRAMEDUMP='" + frames.string() + "' KORVO_FRAMEDUMP_EVERY=680 ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\"",
                              &status);
  ASSERT_EQ(status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  size_t at = 0;
  for (const char* line : {"Frontend::Update()", "Joypads are set to: Joy0 - 2, Joy1 - 2",
                           "Joypads are set to: 1 - 2, 2 - 2", "About to call game.", "Pad script: stop at frame 1000"}) {
    const size_t found = out.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing after byte " << at << ": " << line;
    at = found + 1;
  }
  // Both panels: two logos of two clubs' colours, and the panel boxes between them.
  const fs::path panels = frames / "frame_000680.png";
  const Region away = Stats(panels, 160, 165, 250, 250), home = Stats(panels, 450, 165, 540, 250);
  const Region vs = Stats(panels, 320, 190, 380, 230);
  ASSERT_TRUE(away.read && home.read && vs.read);
  EXPECT_GT(away.spread, 15.0) << "no away logo";
  EXPECT_GT(home.spread, 15.0) << "no home logo";
  EXPECT_GT(Distance(away, home), 15.0) << "the two logos look alike";
  // Each logo names its club: the away side's Highlanders (29), the home side's Harriers (10).
  logokit::Frame frame;
  ASSERT_TRUE(logokit::FrameRead(panels, &frame));
  double match = 0;
  EXPECT_EQ(logokit::LogoClub(frame, 120, 120, 290, 290, &match), 29) << "the away logo";
  EXPECT_GT(match, 0.85) << "the away logo";
  EXPECT_EQ(logokit::LogoClub(frame, 410, 120, 580, 290, &match), 10) << "the home logo";
  EXPECT_GT(match, 0.85) << "the home logo";
  // The panels' texts read on the boxes that frame them: each side's level, "Veteran".
  auto text = [](int r, int g, int b) { return r > 100 && g > 100 && b > 100; };
  EXPECT_GT(framekit::Count(panels, 130, 328, 300, 352, text), 120) << "the away side's level";
  EXPECT_GT(framekit::Count(panels, 420, 328, 590, 352, text), 120) << "the home side's level";
  // The block handed to MAINPLAY: an exhibition between the first visit's clubs in the home
  // club's park, neither controller playing.
  ASSERT_TRUE(ParkedRead());
  const uint8_t* s = LowMem_Settings();
  EXPECT_EQ(GetGameSetting(s, kSettingGameType), 5);
  EXPECT_EQ(GetGameSetting(s, kSettingAwayClub), 29);
  EXPECT_EQ(GetGameSetting(s, kSettingHomeClub), 10);
  const TeamRecord* home10 = LowMem_TeamA(10);
  ASSERT_NE(home10, nullptr);
  EXPECT_EQ(GetGameSetting(s, kSettingStadium), home10->header[TeamRecord::kClubCode]);
  EXPECT_EQ(GetGameSetting(s, 40), 2);
  EXPECT_EQ(GetGameSetting(s, 41), 2);
}

// The club a logo shows in the window on any of the dumped frames, with how well it shows
// (logokit::LogoMatch): the best frame's.
int ClubShown(const fs::path& frames, int x0, int y0, int x1, int y1, double* match) {
  int club = -1;
  *match = 0;
  for (const auto& e : fs::directory_iterator(frames)) {
    logokit::Frame f;
    if (!logokit::FrameRead(e.path(), &f)) continue;
    double m = 0;
    const int c = logokit::LogoClub(f, x0, y0, x1, y1, &m);
    if (m > *match) *match = m, club = c;
  }
  return club;
}

TEST_F(BootToGame, QuickStartAndTheSeasonSetUpNameTheirClubsByTheirLogos) {
  const fs::path frames = dir / "frames";
  int status = -1;
  {
    // QUICK START (second on the top menu) shows a random pair; Cross plays them at once,
    // and the block parked for MAINPLAY names them.
    SCOPED_TRACE("quick start");
    const std::string out = Run("./KZQP_431",
                                "0 plug 0 digital\nrun 1\n" + programrun::Presses({{0, "down"}, {40, "cross"}, {240, "cross"}}, 400) +
                                    "run 2\n0 stop\n",
                                "KORVO_FRAMEDUMP='" + frames.string() + "' KORVO_FRAMEDUMP_EVERY=20 ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\"",
                                &status);
    ASSERT_EQ(status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    ASSERT_TRUE(ParkedRead());
    const uint8_t* s = LowMem_Settings();
    double match = 0;
    EXPECT_EQ(ClubShown(frames, 90, 90, 280, 280, &match), GetGameSetting(s, kSettingAwayClub)) << "the away logo";
    EXPECT_GT(match, 0.85) << "the away logo";
    EXPECT_EQ(ClubShown(frames, 430, 90, 620, 280, &match), GetGameSetting(s, kSettingHomeClub)) << "the home logo";
    EXPECT_GT(match, 0.85) << "the home logo";
  }
  fs::remove_all(frames);
  {
    // SELECT GAME, Season, 1 Player Season: the user's club on the set-up's panel, the
    // Harriers (10) with this seed.
    SCOPED_TRACE("season");
    const std::string out = Run("./KZQP_431",
                                "0 plug 0 digital\nrun 1\n" +
                                    programrun::Presses({{0, "cross"}, {120, "down"}, {140, "cross"}, {280, "cross"}}, 400) +
                                    "820 stop\n",
                                "KORVO_FRAMEDUMP='" + frames.string() + "' KORVO_FRAMEDUMP_EVERY=20", &status);
    ASSERT_EQ(status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    double match = 0;
    EXPECT_EQ(ClubShown(frames, 100, 110, 290, 300, &match), 10) << "the user's logo";
    EXPECT_GT(match, 0.85) << "the user's logo";
  }
}

TEST_F(BootToGame, AWarmStartPlaysAnExhibitionToTheEndAndComesBack) {
  int status = -1;
  const std::string park = Shell("cd '" + bin + "' && KORVO_STATE='" + state + "' ./mkleague --park --innings 2 2>&1",
                                 &status);
  ASSERT_EQ(status, 0) << park;
  // Run 1 (KZQP_431 warm, the parked exhibition booked as nothing): the top menu takes input
  // by frame 200. Run 2 plays the game; run 3 (KZQP_431 warm again) stops at its top menu.
  const std::string out =
      Run("./KZQP_431 warmboot", "0 plug 0 digital\nrun 1\n" + ExhibitionPads(200) + "run 3\n600 stop\n", "", &status);
  ASSERT_EQ(status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  size_t at = 0;
  for (const char* line : {"About to call game.", "Leaving for cdrom0:\\KZQP_431.56;1", "Frontend::Update()",
                           "Pad script: stop at frame 600"}) {
    const size_t found = out.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing after byte " << at << ": " << line;
    at = found + 1;
  }
  const std::string check = Shell("cd '" + bin + "' && KORVO_STATE='" + state + "' ./lgread --check 2>&1", &status);
  EXPECT_EQ(status, 0) << check;
  EXPECT_NE(check.find("books: they agree"), std::string::npos) << check;
  ASSERT_TRUE(ParkedRead());
  EXPECT_EQ(GetGameSetting(LowMem_Settings(), kSettingGameType), 5);
  EXPECT_EQ(GetGameSetting(LowMem_Settings(), 5), 2);
}

// The dumped picture of a scripted front-end run that shows what its pad script's frames
// `from` to `to` show. The run names the picture that shows its frame 0 ("Frame dump: frame
// 0 is picture N"), since the pictures before it (loading, movies) depend on the wall clock.
// The picture is taken a whole dump period into the range, clear of the screen's way in.
// Empty when there is none.
fs::path PictureOfFrames(const std::string& out, const fs::path& frames, const std::string& prefix, int every,
                         int from, int to) {
  const std::string key = "Frame dump: frame 0 is picture ";
  const size_t at = out.find(key);
  if (at == std::string::npos) return {};
  const int first = std::atoi(out.c_str() + at + key.size());
  int picture = first + from + every;
  picture += (every - picture % every) % every;
  if (picture - first > to) return {};
  char name[32];
  std::snprintf(name, sizeof name, "%06d.png", picture);
  return frames / (prefix + name);
}

TEST_F(BootToGame, ASeasonIsPlayedThroughItsScreensToAChampion) {
  // Club 0's season: the warm start books its first game; the rest of the season is
  // simulated, its standings, leaders and awards shown, and the playoffs simulated to a
  // champion. Seed 1: the user's club misses the playoffs, so the bracket simulates every
  // series on its own (the next test takes the script's other way). The front end of the
  // script's third run is started as the program change would start it, dumping a sparse
  // set of its frames: the match program's frames are not this test's subject.
  int status = -1;
  const std::string seed = "KORVO_SEED=1 ";
  std::string game;
  const std::string pads = SeasonFirstGame(0, seed, &game);
  ASSERT_FALSE(pads.empty());
  const fs::path frames = dir / "frames";
  constexpr int kEvery = 50;
  const std::string out = Run("./KZQP_431 warmboot", pads,
                              seed + "KORVO_RUN=3 KORVO_FRAMEDUMP='" + frames.string() +
                                  "' KORVO_FRAMEDUMP_EVERY=" + std::to_string(kEvery),
                              &status);
  ASSERT_EQ(status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  const std::string both = game + out;
  size_t at = 0;
  for (const char* line : {"Resumed at screen 21\n", "About to call game.", "Leaving for cdrom0:\\KZQP_431.56;1",
                           "Resumed at screen 21\n", "Round 0 Team 1 is", "Round 6 Team 1 is", "Round 6 Team 2 is",
                           "Champions: ", "Pad script: stop at frame"}) {
    const size_t found = both.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing after byte " << at << ": " << line;
    at = found + 1;
  }
  EXPECT_EQ(both.find("About to call game.", both.find("Leaving for")), std::string::npos) << "one game launched";
  EXPECT_EQ(both.find("Champions: ", both.find("Champions: ") + 1), std::string::npos) << "one champion named";
  // The frame on which the script met the page it waits for (its text first drawn).
  auto seen = [&out](const std::string& text) {
    const std::string key = "Pad script: " + text + " seen at frame ";
    const size_t found = out.find(key);
    return found == std::string::npos ? -1 : std::atoi(out.c_str() + found + key.size());
  };
  const int standings = seen("REGULAR STANDINGS"), leaders = seen("BATTING AVERAGE"),
            awards = seen("MOST VALUABLE PLAYER"), bracket = seen("SERIES RESULTS");
  ASSERT_TRUE(standings > 0 && leaders > standings && awards > leaders && bracket > awards) << out;
  // The screens the script opens, each in a picture taken while it stands (each is left 200
  // frames after the script met it; the bracket, where the user's club plays no series, is
  // left 500 frames after it is drawn): the standings' leading row in its colour, the league leaders'
  // category over the leading row, the award's trophy and title, and the bracket's final
  // with both places filled (their names in the final's two boxes, which stand empty before).
  auto yellow = [](int r, int g, int b) { return r > 150 && g > 130 && b < r - 60; };
  auto blue = [](int r, int g, int b) { return b > 150 && r < 130 && b > g + 20; };
  struct Shown {
    const char* what;
    int from, to;
    int x0, y0, x1, y1;
    bool (*is)(int, int, int);
    int least;
  };
  // (The standings' rows stand on the frame rod's dark bar, where only the letters' cores
  // count as yellow; over the sky their blended edges counted too.)
  const Shown shown[] = {{"the standings' leading row", standings + 80, standings + 190, 90, 148, 480, 168, yellow, 80},
                         {"the leaders' category", leaders + 80, leaders + 190, 390, 62, 540, 82, blue, 300},
                         {"the leaders' first row", leaders + 80, leaders + 190, 330, 112, 600, 132, yellow, 150},
                         {"the award's trophy", awards + 80, awards + 190, 140, 205, 200, 320, yellow, 1000},
                         {"the award's title", awards + 80, awards + 190, 355, 85, 420, 100, blue, 100},
                         {"the final's first place", bracket + 250, bracket + 490, 240, 205, 470, 230, yellow, 25},
                         {"the final's second place", bracket + 250, bracket + 490, 240, 250, 470, 276, yellow, 25}};
  for (const Shown& s : shown) {
    const fs::path png = PictureOfFrames(out, frames, "run3_KZQP_431_", kEvery, s.from, s.to);
    ASSERT_FALSE(png.empty()) << s.what;
    EXPECT_GT(framekit::Count(png, s.x0, s.y0, s.x1, s.y1, s.is), s.least) << s.what << " in " << png;
  }
  // The block MAINPLAY handed back holds the season's finished game.
  ASSERT_TRUE(ParkedRead());
  const uint8_t* line = LowMem_LineScore();
  EXPECT_NE(line[61], line[127]) << "the game finished";
  EXPECT_EQ(GetGameSetting(LowMem_Settings(), kSettingGameType), 0);
  EXPECT_EQ(GetGameSetting(LowMem_Settings(), kSettingUser1Club), 0);
}

// The season script's other way: club 3's season (seed 1) puts the user's club in the
// playoffs, so the bracket waits for it, and the script simulates them with SIMULATE's
// "Sim entire playoffs." to the one champion it names. (Club 0's season above is the way
// where the bracket plays every series on its own.)
TEST_F(BootToGame, ASeasonWhoseClubReachesThePlayoffsIsSimulatedToAChampion) {
  int status = -1;
  const std::string seed = "KORVO_SEED=1 ";
  std::string game;
  const std::string pads = SeasonFirstGame(3, seed, &game);
  ASSERT_FALSE(pads.empty());
  const std::string out = Run("./KZQP_431 warmboot", pads, seed + "KORVO_RUN=3", &status);
  ASSERT_EQ(status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  size_t at = 0;
  for (const char* line : {"Pad script: Playoff Length seen", "Pad script: SERIES RESULTS seen",
                           "Pad script: Sim entire playoffs. seen", "Champions: ", "Pad script: stop at frame"}) {
    const size_t found = out.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing after byte " << at << ": " << line << "\n"
                                        << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    at = found + 1;
  }
  EXPECT_EQ(out.find("Champions: ", out.find("Champions: ") + 1), std::string::npos) << "one champion named";
}

TEST_F(BootToGame, AContestOfThreeIsHandedToTheContestProgram) {
  int status = -1;
  const std::string park = Shell("cd '" + bin + "' && KORVO_STATE='" + state + "' ./mkleague --park 2>&1", &status);
  ASSERT_EQ(status, 0) << park;
  // From the warm top menu: SELECT GAME, Home Run Derby (the sixth item), three hitters of
  // the first club shown, continue, accept the controllers, Play Game.
  std::string pads = "0 plug 0 digital\nrun 1\n";
  const std::pair<int, const char*> steps[] = {{200, "cross"}, {300, "down"},  {310, "down"},   {320, "down"},
                                               {330, "down"},  {340, "down"},  {360, "cross"},  {480, "cross"},
                                               {490, "cross"}, {500, "cross"}, {520, "circle"}, {660, "cross"},
                                               {800, "cross"}};
  for (const auto& [at, button] : steps)
    pads += std::to_string(at) + " buttons 0 " + button + "\n" + std::to_string(at + 2) + " buttons 0 none\n";
  // LONGHIT now plays the contest, which without swings runs until the script stops it
  // mid-contest, still holding the contest's objects: its leak check is not this test's subject.
  const std::string out = Run("./KZQP_431 warmboot", pads + "run 2\n600 stop\nrun 3\n600 stop\n",
                              "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\"", &status);
  ASSERT_EQ(status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  ASSERT_NE(out.find("About to call HR Derby."), std::string::npos) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  ASSERT_TRUE(ParkedRead());
  const uint8_t* s = LowMem_Settings();
  EXPECT_EQ(GetGameSetting(s, kSettingGameType), 3);
  EXPECT_EQ(GetGameSetting(s, kSettingEntrants), 3);
  EXPECT_EQ(GetGameSetting(s, 34), 10);
  EXPECT_EQ(GetGameSetting(s, kSettingStadium), 35);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s[73 + i], 1) << "controller of entrant " << i;

  // The contest leaves for KZQP_431 "warmboot" with the block it was given (the contest's
  // own run checks that). Here the block also holds user ABC on the away side, played by
  // controller 1, whose last match game (3-2 for the away side) is still in the line score
  // and already in his record: the warm start after the contest books nothing, and comes
  // back to the top menu.
  SetGameSetting(LowMem_Settings(), 40, 0);
  SetGameSetting(LowMem_Settings(), 41, 2);
  uint8_t* records = UserRecords::Block();
  UserRecords::Init(records);
  UserRecords::UserNameSet(records, 0, "ABC");
  UserRecords::SideUserSet(records, 0, 0);
  LowMem_LineScore()[61] = 3;
  LowMem_LineScore()[127] = 2;
  UserRecords::GameBook(records);
  ASSERT_EQ(UserRecords::WinsTotal(records, 0), 1);
  LowMemBlockDesc desc;
  InitLowMemBlock(&desc, 0, static_cast<int>(kLowMemSize), -1);
  ASSERT_TRUE(SaveLowMemBlock(&desc));
  plat::HandOverWrite("cdrom0:\\KZQP_431.56;1");
  const std::string back = Run("./KZQP_431 warmboot", "0 plug 0 digital\n", "KORVO_FRAMES=200", &status);
  ASSERT_EQ(status, 0) << back.substr(back.size() > 4000 ? back.size() - 4000 : 0);
  EXPECT_NE(back.find("Resumed at screen 0\n"), std::string::npos) << back;
  EXPECT_NE(back.find("Frame limit reached: 200 frames"), std::string::npos) << back;
  ASSERT_TRUE(ParkedRead());
  records = UserRecords::Block();
  EXPECT_STREQ(UserRecords::UserNameGet(records, 0), "ABC");
  EXPECT_EQ(UserRecords::WinsTotal(records, 0), 1) << "ABC's record is unchanged";
  EXPECT_EQ(UserRecords::LossesTotal(records, 0), 0);
}

TEST_F(BootToGame, AUsersGameIsBookedInHisHeadToHeadRecord) {
  // A one-inning game with controller 1 on the away side (seed 5 finishes it with the
  // controllers' sample script), user ABC made and logged in on that side as the team
  // select leaves them.
  int status = -1;
  const std::string park =
      Shell("cd '" + bin + "' && KORVO_STATE='" + state + "' ./mkleague --park --innings 1 --pad away 2>&1", &status);
  ASSERT_EQ(status, 0) << park;
  ASSERT_TRUE(ParkedRead());
  uint8_t* records = UserRecords::Block();
  UserRecords::Init(records);
  UserRecords::UserNameSet(records, 0, "ABC");
  UserRecords::SideUserSet(records, 0, 0);
  LowMemBlockDesc desc;
  InitLowMemBlock(&desc, 0, static_cast<int>(kLowMemSize), -1);
  ASSERT_TRUE(SaveLowMemBlock(&desc));
  plat::HandOverWrite("cdrom0:\\MAINPLAY.ELF;1");
  // Run 1 plays the game; the front end it hands over to (run 2) stops before it takes a
  // frame, so the hand-over still holds the game's line score.
  const std::string sample = Shell("'" + std::string(KORVO_SOURCE_DIR) + "/scripts/home_side_pads.sh' 0 300000", &status);
  ASSERT_EQ(status, 0) << sample;
  std::string out = Run("./MAINPLAY", sample + "run 2\n0 stop\n", "", &status);
  ASSERT_EQ(status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  ASSERT_TRUE(ParkedRead());
  const uint8_t* line = LowMem_LineScore();
  ASSERT_NE(line[61], line[127]) << "the game did not finish";
  const bool awayWon = line[61] > line[127];
  // The warm start books the game; an exhibition set up from its top menu parks the block,
  // with the records, again, and the match program takes it as a new game (it stops at once).
  out = Run("./KZQP_431 warmboot", "0 plug 0 digital\nrun 1\n" + ExhibitionPads(200) + "run 2\n0 stop\n",
            "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\"", &status);
  ASSERT_EQ(status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  ASSERT_NE(out.find("About to call game."), std::string::npos) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  ASSERT_TRUE(ParkedRead());
  records = UserRecords::Block();
  EXPECT_STREQ(UserRecords::UserNameGet(records, 0), "ABC");
  EXPECT_EQ(UserRecords::WinsTotal(records, 0), awayWon ? 1 : 0);
  EXPECT_EQ(UserRecords::LossesTotal(records, 0), awayWon ? 0 : 1);
  EXPECT_EQ(UserRecords::WinsAgainst(records, awayWon ? 0 : UserRecords::kComputer, awayWon ? UserRecords::kComputer : 0), 1);
}

}  // namespace
