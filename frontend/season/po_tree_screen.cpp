/*
 * Runs the playoff bracket screen as a state machine stepped by Update: build, wait, message box,
 * input, simulation and exit. In mode 0 the users place their clubs, in mode 1 the other places
 * are filled, and in mode 2 series are played or simulated; mode 3 marks a bracket already under
 * way and turns into mode 2 at the first input step. The series records hold the bracket itself.
 * SeriesUpdate books a finished game there and moves a series winner into the next round, after
 * which the user's series and the selection are worked out again.
 */
#include "frontend/season/po_tree_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/league_data.h"
#include "core/player_stats.h"
#include "core/record_field.h"
#include "core/team_record.h"
#include "frontend/season/awards.h"
#include "frontend/season/playoff_seeding.h"
#include "frontend/season/sched_screen.h"
#include "frontend/season/simulate.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_pads.h"
#include "frontend/shell/fe_screens.h"
#include "frontend/shell/po_select_art.h"
#include "osd/fe_box.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_pools.h"
#include "osd/fe_list.h"
#include "osd/fe_message_box.h"
#include "osd/fe_system.h"
#include "vevuz/plugin/random/rprandom.h"
#include "platform/debug_log.h"

namespace {

// The bracket's boxes have opaque bodies (shade kind 2): through the usual one a quarter of the
// ball park shows, and a foul pole or the stands' edge behind a club's name left it on no even
// ground.
constexpr int kOpaqueBody = kFeBoxOpaque;

// Bits for FePressed, which can be combined in one mask, as in kR1 | kL1.
constexpr uint32_t kL1 = 0x04, kR1 = 0x08, kSimButton = 0x20, kScoresButton = 0x80;
constexpr uint32_t kRight = 0x2000, kLeft = 0x8000;
constexpr int kFade = 15, kSimDelay = 15;
// The simulation choices and the score lines stand over an open message box: nearer than its
// body (18).
constexpr int kOverBox = 10;
// The first two are setting numbers; the third is a value of kSettingGameMode.
constexpr int kPlayoffLength = 57, kCareerSeasons = 67, kWorldSeriesOnly = 8;
// Packed fields of a series.
enum { kReady, kClubA, kClubB, kWinsA, kWinsB, kWinner, kPlayed, kHomeField };
// Series 0 and 1 feed series 4, 2 and 3 feed 5, and those two feed the final, series 6. With the
// slots below, the winner of series 4 becomes the final's club B and that of series 5 its club A.
constexpr int kNext[6] = {4, 4, 5, 5, 6, 6};
constexpr int kNextSlot[6] = {0, 1, 0, 1, 1, 0};  // the winner's place there: 0 club A, 1 club B
// Where the wins column starts in each series' line; PlaceFormat also uses it to limit the name's
// width.
constexpr int kColumn[7] = {110, 110, 118, 118, 170, 170, 200};
// The boxes behind the places, club A's then club B's of each series (lower-left corners),
// and their sizes by round.
constexpr float kBoxAt[14][2] = {{-20, 332}, {-20, 300}, {-20, 100}, {-20, 68}, {470, 332}, {470, 300}, {470, 100},
                                 {470, 68},  {80, 262},  {80, 132},  {400, 262}, {400, 132}, {220, 216}, {220, 170}};
constexpr int kBoxSize[3][2] = {{250, 26}, {220, 32}, {260, 40}};
// The users' markers: x by league, y by the league's four first-round places.
constexpr float kMarkerX[2] = {-20, 405};
constexpr float kMarkerY[4] = {328, 296, 96, 64};
constexpr float kMarkerScale = 0.8f;
constexpr float kNameGap = 8;  // between a fitted name and its wins column
constexpr float kNameAt[14][2] = {{90, 335},  {90, 303},  {90, 103},  {90, 71},   {488, 335}, {488, 303}, {488, 103},
                                  {488, 71},  {98, 267},  {98, 137},  {418, 267}, {418, 137}, {238, 220}, {238, 174}};
// The message templates of the bracket.
enum { kMsgPlaceTeams = 70, kMsgIntro1 = 71, kMsgIntro2 = 72, kMsgBegin1 = 73, kMsgBegin2 = 74, kMsgSimulate = 75,
       kMsgScores = 76, kMsgCareerOver = 83 };

int F(int s, int f) { return PlayoffSeries::Field(s, f); }
void FSet(int s, int f, int v) { PlayoffSeries::FieldSet(s, f, v); }
// The winner field holds kNobody until the series is decided.
bool Open(int s) { return F(s, kWinner) == PoTreeScreen::kNobody; }

// A place is series x 2 + slot, so 0 to 7 are the first round, 8 to 11 the second and 12 and 13
// the final. Place 9 is club B of series 4.
int BoxRound(int place) { return place < 8 ? 0 : (place < 12 ? 1 : 2); }

// Hands out four static buffers in turn, so two names can stand in one format call; a fifth call
// overwrites the first result. A number that is no club, such as 31, gives an empty text.
const char* Nickname(int club) {
  static char name[4][20];
  static int turn = 0;
  char* out = name[turn++ & 3];
  const TeamRecord* t = club >= 0 && club < kClubCount ? LowMem_TeamB(club) : nullptr;
  std::snprintf(out, 20, "%.16s", t != nullptr ? reinterpret_cast<const char*>(t->header + TeamRecord::kNickname) : "");
  return out;
}

int StadiumOf(int club) {
  const TeamRecord* t = LowMem_TeamB(club);
  return t != nullptr ? recfield::Get16(t->header + TeamRecord::kClubCode) : 0;
}

// Has to run before a message is opened, since MessageOpen passes nothing but a template number.
void TemplatesSet() {
  FeMessageBox* b = g_feMessageBox;
  if (b == nullptr) return;
  b->EntrySet(kMsgPlaceTeams, "SET PLAYOFF TEAMS",
              "The rest of the teams in the playoffs\\may be changed at this time.\\\\Use ^b8^ to change brackets.\\\\Use "
              "^b6^ and ^b7^ to change the team.\\",
              9);
  b->EntrySet(kMsgIntro1, "SET TEAM BRACKET",
              "The [ may be placed\\in any bracket in their league.\\\\Use ^b8^ to change brackets.\\", 9);
  b->EntrySet(kMsgIntro2, "SET TEAM BRACKET",
              "The [ and\\the ] may be placed\\in any bracket in their league.\\\\Use ^b8^ to change brackets.\\", 9);
  b->EntrySet(kMsgBegin1, "BEGIN PLAYOFFS",
              "The playoffs have started.\\Any series where the [\\are present may be played by Player 1.\\All other "
              "games will be automatically simulated.\\\\^b8^ to change brackets\\\\^b0^ to play game\\\\^b2^ to view "
              "scores\\",
              9);
  b->EntrySet(kMsgBegin2, "BEGIN PLAYOFFS",
              "The playoffs have started.\\Any series where the [\\are present may be played by Player 1\\and any "
              "series where the ]\\are present may be played by player 2.\\All other games will be automatically "
              "simulated.\\\\^b8^ to change brackets\\\\^b0^ to play game\\\\^b2^ to view scores.\\",
              9);
  // SELECT and BACK only: Down moves the choices and must not answer the box.
  b->EntrySet(kMsgSimulate, "SIMULATE", "\\\\\\\\", 25);
  // One to seven score lines stand in the blank lines. The table keeps the texts'
  // addresses, so each has storage of its own.
  static char texts[7][8];
  for (int n = 1; n <= 7; ++n) {
    char* text = texts[n - 1];
    int k = 0;
    // One backslash makes one blank line, and seven of them with the closing zero fill the 8
    // bytes.
    for (int i = 0; i < n; ++i) text[k++] = '\\';
    text[k] = 0;
    // The seven entries take numbers 76 to 82 and end just below kMsgCareerOver at 83, so there is
    // no room for an eighth.
    b->EntrySet(kMsgScores + n - 1, "PLAYOFF SCORES", text, 9);
  }
  b->EntrySet(kMsgCareerOver, "CONGRATULATIONS",
              "Your Career has ended.\\Now you can view the\\717 Career Greats Team.\\", 9);
}

}  // namespace

// The text needs room for 128 characters. A row outside the three choices leaves just the colour
// code.
void PoSimScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  static const char* const kText[kRows] = {"Sim one game.", "Sim this series.", "Sim entire playoffs."};
  std::snprintf(text, 128, "^c%d^%s", selected ? 4 : FeMessageBox::kTextColour, row >= 0 && row < kRows ? kText[row] : "");
}

void PoTreeScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "PLAYOFFS"); }

// Code 1 comes from a launched game and is tested first. Leaving in mode 0 or 1 means the playoffs
// have not begun, so the game mode is put back to 0. After that the answer depends on whether a
// game has been booked and whether the final is decided.
int PoTreeScreen::NextScreen(int code) {
  if (code == 1) return 40;
  if (mode == 0 || mode == 1) {
    SettingSet(kSettingGameMode, 0);
    return 9;
  }
  if (Setting(kSettingBooked) == 0) return 36;
  if (Open(6)) return 37;
  // Every season mode, one player's or two, is a run of seasons (ten unless a career set
  // fewer): its playoffs end on the run's continue menu, which leads into the off-season and
  // the next season, and whose saves go on from there.
  const int gameMode = Setting(kSettingGameMode);
  return gameMode == 6 || gameMode == 7 ? 51 : 37;
}

// Returns 0 when club A is at home and 1 for club B. In a long series the first two games are at
// one club, the next three at the other and the last two back at the first; the flag turns this
// round. With the flag set, game index 2 of series 5 gives 1 ^ 1 = 0, so club A is at home. When
// the length setting is not 0, the flag alone decides.
int PoTreeScreen::HomeTeamOfGame(int series, int game) {
  const int flag = F(series, kHomeField);
  if (Setting(kPlayoffLength) != 0) return flag;
  static constexpr int kDivision[5] = {0, 0, 1, 1, 0};
  static constexpr int kLong[7] = {0, 0, 1, 1, 1, 0, 0};
  int home = series < 4 ? (game >= 0 && game < 5 ? kDivision[game] : 0) : (game >= 0 && game < 7 ? kLong[game] : 0);
  if (flag) home ^= 1;
  // In this mode one final, club 29 against club 10, has its home games turned round once more.
  if (Setting(kSettingGameMode) == kWorldSeriesOnly && series == 6 && F(6, kClubA) == 29 && F(6, kClubB) == 10) home ^= 1;
  return home;
}

// Returns -1 when the setting holds no valid club, so callers test for a negative number to tell
// whether the user takes part.
int PoTreeScreen::UserClub(int user) const {
  const int club = Setting(user == 0 ? kSettingUser1Club : kSettingUser2Club);
  return club >= 0 && club < kClubCount ? club : -1;
}

// Books the game just finished in the current series. Returns -1 while the series goes on, the
// number of the next series once it is won, and 7 after the final. The round code stays 0 unless a
// user's club has won the series.
int PoTreeScreen::SeriesUpdate(int* roundCode) {
  if (roundCode != nullptr) *roundCode = 0;
  const int s = Setting(kSettingPlayoffSeries);
  if (s < 0 || s >= kSeries) return -1;
  // NextScreen reads this flag to tell a visit with a booked game from one without.
  SettingSet(kSettingBooked, 1);
  const int played = F(s, kPlayed);
  // The home side must be asked for with the old count, because kPlayed is raised further down and
  // the next game may be at the other club.
  const int h = HomeTeamOfGame(s, played);
  const uint8_t* line = LowMem_LineScore();
  const int homeRuns = line[127], awayRuns = line[61];
  // The line score is kept by home and visitors, the series record by club A and B, so the runs
  // are swapped when club B was at home.
  const int runsA = h == 0 ? homeRuns : awayRuns, runsB = h == 0 ? awayRuns : homeRuns;
  uint8_t* rec = PlayoffSeries::Get(s);
  PlayoffSeries::GameRunsSet(rec, played, 1, runsA);
  PlayoffSeries::GameRunsSet(rec, played, 0, runsB);
  if (runsB < runsA) FSet(s, kWinsA, F(s, kWinsA) + 1);
  else FSet(s, kWinsB, F(s, kWinsB) + 1);
  FSet(s, kPlayed, played + 1);
  // Wins needed: 1 for single-game series, 3 in the first round and 4 after it.
  const int needed = Setting(kPlayoffLength) != 0 ? 1 : (s < 4 ? 3 : 4);
  int winner = -1;
  if (F(s, kWinsA) >= needed) winner = F(s, kClubA);
  else if (F(s, kWinsB) >= needed) winner = F(s, kClubB);
  int result = -1;
  if (winner >= 0) {
    const bool user = winner == UserClub(0) || winner == UserClub(1);
    FSet(s, kWinner, winner);
    if (s == 6) {
      SettingSet(kSettingPlayoffSeries, 7);
      result = 7;
      const bool a = winner == F(s, kClubA);
      const TeamRecord* won = LowMem_TeamB(winner);
      const TeamRecord* lost = LowMem_TeamB(F(s, a ? kClubB : kClubA));
      if (won != nullptr && lost != nullptr)
        std::printf("Champions: %s, who won the final series %d-%d against %s\n", won->FullName().c_str(),
                    F(s, a ? kWinsA : kWinsB), F(s, a ? kWinsB : kWinsA), lost->FullName().c_str());
    } else {
      const int next = kNext[s];
      // The winner moves into its place in the next round, whether or not the opponent is known
      // yet.
      FSet(next, kNextSlot[s] == 0 ? kClubA : kClubB, winner);
      result = next;
      // A series opens when both clubs are in. Club B gets the home advantage with more season
      // wins; equal wins leave it with club A.
      if (F(next, kClubA) != kNobody && F(next, kClubB) != kNobody) {
        FSet(next, kReady, 1);
        FSet(next, kHomeField, ClubRecord::Wins(F(next, kClubB)) > ClubRecord::Wins(F(next, kClubA)) ? 1 : 0);
      }
    }
    if (user && roundCode != nullptr) {
      // Codes: 1 for series 0 or 1, 2 for series 2 or 3, 3 for series 4, 4 for series 5 and 5 for
      // the final.
      if (s == 6) *roundCode = 5;
      else if (result == 4) *roundCode = 1;
      else if (result == 5) *roundCode = 2;
      else *roundCode = s == 4 ? 3 : 4;
    }
  }
  AwardsCompute(AwardsRecord::Get());
  return result;
}

// Finds the undecided series each user's club stands in. A club that won its series is found again
// in the next round, and one that has lost is found in none, so its user's entry stays -1.
void PoTreeScreen::UserSeriesFind() {
  userSeries[0] = userSeries[1] = -1;
  for (int s = 0; s < kSeries; ++s) {
    if (!Open(s)) continue;
    for (int u = 0; u < 2; ++u) {
      const int club = UserClub(u);
      if (club < 0) continue;
      if (F(s, kClubA) == club) {
        userSeries[u] = s;
        userSlot[u] = 0;
      } else if (F(s, kClubB) == club) {
        userSeries[u] = s;
        userSlot[u] = 1;
      }
    }
  }
}

// Chooses what to simulate before the users' next series. While a user is still in the first round
// nothing is started; with the earliest user series at 4 or 5 the rest of the first round is
// finished, and with no user left the whole tree is open. The first ready, undecided series starts
// the simulation.
void PoTreeScreen::NextSimSeries() {
  if (Setting(kSettingGameMode) == kWorldSeriesOnly) return;
  UserSeriesFind();
  int c = 7;
  if (userSeries[0] >= 0) c = userSeries[0];
  if (userSeries[1] >= 0 && userSeries[1] < c) c = userSeries[1];
  const int limit = c < 4 ? 0 : (c <= 5 ? 4 : c);
  for (int s = 0; s < limit; ++s) {
    if (!Open(s) || !F(s, kReady)) continue;
    selected = s;
    delay = kSimDelay;
    state = 4;
    // A run of the whole playoffs stays in mode 2 until the final; otherwise mode 1 plays this
    // series to its end.
    if (!(simMode == 2 && s != 6)) simMode = 1;
    return;
  }
  // Nothing to simulate: the selection goes to the users' earliest series, or to the final when no
  // user is left.
  selected = c == 7 ? 6 : c;
}

// Has to be called again after the selection or the users' series change, since Mode2 acts on the
// stored flags. Playing needs a series that can be simulated and that holds a user's club.
void PoTreeScreen::SelectionCheck() {
  canSimulate = Open(selected) && F(selected, kReady) ? 1 : 0;
  canPlay = canSimulate && (selected == userSeries[0] || selected == userSeries[1]) ? 1 : 0;
}

void PoTreeScreen::SimStep() {
  // Counts down one per call, so the bracket can be seen between simulated games.
  if (--delay > 0) return;
  delay = 0;
  const int s = selected;
  const int h = HomeTeamOfGame(s, F(s, kPlayed));
  // The home side is worked out from the games already played, before SeriesUpdate raises that
  // count.
  const int home = h == 1 ? F(s, kClubB) : F(s, kClubA), visitors = h == 1 ? F(s, kClubA) : F(s, kClubB);
  SettingSet(kSettingHomeClub, home);
  SettingSet(kSettingAwayClub, visitors);
  // SeriesUpdate takes the series from this setting, not from the selection.
  SettingSet(kSettingPlayoffSeries, s);
  SettingSet(kSettingStadium, StadiumOf(home));
  SettingSet(kSettingNight, Setting(kSettingTimeOfDay) == 2 ? 2 : 1);
  GameTeamsPrepare(home, visitors, 0, 0, 1);
  Simulate_Instance()->GameSimulate();
  FeSoundPost(19);
  PlayerStats::SetSelect(1);
  SchedScreen_Instance()->ResultBook(0, 1);
  int round = 0;
  const int r = SeriesUpdate(&round);
  TeamTable_Use(TeamTableId::kB);
  // After the final there is nothing left to simulate. A result of -1 keeps simMode, so a run goes
  // on with the same series.
  if (r == 7) {
    simMode = 0;
  } else if (r != -1) {
    // A decided series ends a one-series run, but NextSimSeries may set mode 1 again for another
    // series the users have to wait for.
    if (simMode != 2) simMode = 0;
    NextSimSeries();
  }
  if (simMode != 0) {
    delay = kSimDelay;
    state = 4;
  } else {
    // Control goes back to the player, so the users' series and the two flags are brought up to
    // date first.
    UserSeriesFind();
    SelectionCheck();
    state = 3;
  }
  BracketDraw();
}

// Sets up and launches the selected series' next game. Returns 0 without touching a setting when
// no user's club is in it.
int PoTreeScreen::GameLaunch() {
  const int s = selected;
  const int a = F(s, kClubA), b = F(s, kClubB);
  const int u1 = UserClub(0), u2 = UserClub(1);
  const bool users = (u1 >= 0 && (a == u1 || b == u1)) || (u2 >= 0 && (a == u2 || b == u2));
  if (!users) return 0;
  TeamTable_Use(TeamTableId::kB);
  const int h = HomeTeamOfGame(s, F(s, kPlayed));
  const int home = h == 1 ? b : a, visitors = h == 1 ? a : b;
  SettingSet(kSettingHomeClub, home);
  SettingSet(kSettingAwayClub, visitors);
  // Settings 40 and 41 hold the side of user 1 and user 2: 1 for home, 0 for visitors, 2 for
  // neither. They stay at 2 when setting 45 is not 0.
  SettingSet(40, 2);
  SettingSet(41, 2);
  if (Setting(45) == 0) {
    if (u1 >= 0 && home == u1) SettingSet(40, 1);
    else if (u1 >= 0 && visitors == u1) SettingSet(40, 0);
    if (u2 >= 0 && home == u2) SettingSet(41, 1);
    else if (u2 >= 0 && visitors == u2) SettingSet(41, 0);
  }
  SettingSet(kSettingPlayoffSeries, s);
  SettingSet(kSettingStadium, StadiumOf(home));
  SettingSet(kSettingNight, Setting(kSettingTimeOfDay) == 2 ? 2 : 1);
  GameTeamsPrepare(home, visitors, 0, 0, 1);
  SettingSet(kSettingGameType, 1);
  FeSoundPost(6);
  FeLaunch(0);
  return 1;
}

int PoTreeScreen::PlaceClub(int place) const { return F(place / 2, place % 2 == 0 ? kClubA : kClubB); }

void PoTreeScreen::PlaceClubSet(int place, int club) { FSet(place / 2, place % 2 == 0 ? kClubA : kClubB, club); }

// Reads all eight places before writing, because PlayoffTreeFirstRoundWrite resets the series they
// are read from.
void PoTreeScreen::PlacesWrite() {
  int pairs[4][2];
  for (int k = 0; k < 4; ++k) {
    pairs[k][0] = PlaceClub(2 * k);
    pairs[k][1] = PlaceClub(2 * k + 1);
  }
  PlayoffTreeFirstRoundWrite(pairs);
}

// Puts each user's club at the top of its league and fills the other places with random clubs of
// that league. Two users in the same league get the first two places and so meet in the first
// series.
void PoTreeScreen::DefaultTeamsDraw() {
  int place[8];
  for (int& p : place) p = kNobody;
  const int u1 = UserClub(0), u2 = UserClub(1);
  userSeries[1] = -1;
  if (u1 >= 0) {
    const int at = u1 < 14 ? 0 : 4;
    place[at] = u1;
    userSeries[0] = at / 2;
    userSlot[0] = 0;
  }
  if (u2 >= 0) {
    const int first = u2 < 14 ? 0 : 4;
    const int at = place[first] == kNobody ? first : first + 1;
    place[at] = u2;
    userSeries[1] = at / 2;
    userSlot[1] = at % 2;
  }
  for (int p = 0; p < 8; ++p) {
    if (place[p] != kNobody) continue;
    const int base = p < 4 ? 0 : 4;
    for (;;) {
      // Clubs 0 to 13 belong to the first league and 14 to 29 to the second. A club already placed
      // is drawn again, which ends because each league has far more clubs than its four places.
      const int club = p < 4 ? int(RpRandomNext() % 14) : 14 + int(RpRandomNext() % 16);
      bool taken = false;
      for (int q = base; q < base + 4; ++q) taken |= q != p && place[q] == club;
      if (!taken) {
        place[p] = club;
        break;
      }
    }
  }
  int pairs[4][2];
  for (int k = 0; k < 4; ++k) {
    pairs[k][0] = place[2 * k];
    pairs[k][1] = place[2 * k + 1];
  }
  PlayoffTreeFirstRoundWrite(pairs);
}

// Moves a user's club one place up or down by swapping it with the club there. It stays within the
// league's four places, wraps at the ends and passes over the other user's place.
void PoTreeScreen::PlaceStep(int user, int direction) {
  if (userSeries[user] < 0) return;
  const int from = userSeries[user] * 2 + userSlot[user];
  const int base = from < 4 ? 0 : 4;
  const int other = userSeries[1 - user] >= 0 ? userSeries[1 - user] * 2 + userSlot[1 - user] : -1;
  int to = from;
  do {
    // The added 4 keeps the remainder positive: a step of -1 from place 0 gives -1, then 3.
    to = base + ((to - base + direction) % 4 + 4) % 4;
  } while (to == other && to != from);
  if (to == from) return;
  // Both clubs are read before either place is written, or the swap would lose one.
  const int mine = PlaceClub(from), theirs = PlaceClub(to);
  PlaceClubSet(to, mine);
  PlaceClubSet(from, theirs);
  userSeries[user] = to / 2;
  userSlot[user] = to % 2;
}

// Changes the club at the cursor to the next one in its league that does not hold one of the other
// three places. The number of tries is limited to the league's clubs.
void PoTreeScreen::ClubStep(int direction) {
  const int base = cursorPlace < 4 ? 0 : 4;
  const int first = base == 0 ? 0 : 14, count = base == 0 ? 14 : 16;
  int club = PlaceClub(cursorPlace);
  for (int tries = 0; tries < count; ++tries) {
    club = FeWrapIndex(club, direction, count, first);
    bool taken = false;
    for (int q = base; q < base + 4; ++q) taken |= q != cursorPlace && PlaceClub(q) == club;
    if (!taken) break;
  }
  PlaceClubSet(cursorPlace, club);
  PlacesWrite();
}

// Follows the table from series to series until it meets one in play, and stays put if there is
// none. Rows are left, right, up and down. Going right from series 4 leads to the final; if that
// is not in play, the next step leads to series 5.
int PoTreeScreen::SelectionMove(int from, int button) {
  static constexpr int kMove[4][7] = {
      {2, 3, 0, 1, 5, 6, 4}, {2, 3, 0, 1, 6, 4, 5}, {1, 4, 3, 5, 0, 2, 6}, {4, 0, 5, 2, 1, 3, 6}};
  if (from < 0 || from >= kSeries || button < 0 || button > 3) return from;
  int s = from;
  for (int i = 0; i < kSeries; ++i) {
    s = kMove[button][s];
    if (F(s, kReady)) return s;
  }
  return from;
}

// Writes one line for each game played, winner first, with "at" before the home club. A series
// without games still gives one line, so the count returned is at least 1 and ScoresOpen can pick
// a template by it.
int PoTreeScreen::ScoresFormat(char lines[7][96]) const {
  const int s = selected;
  const int played = F(s, kPlayed);
  if (played == 0) {
    std::snprintf(lines[0], 96, "NO GAMES PLAYED IN THIS SERIES.");
    return 1;
  }
  uint8_t* rec = PlayoffSeries::Get(s);
  const int a = F(s, kClubA), b = F(s, kClubB);
  int n = 0;
  for (int g = 0; g < played && g < 7; ++g) {
    const int runsA = PlayoffSeries::GameRunsGet(rec, g, 1), runsB = PlayoffSeries::GameRunsGet(rec, g, 0);
    const int homeB = HomeTeamOfGame(s, g);
    char nameA[24], nameB[24];
    std::snprintf(nameA, sizeof nameA, "%s%s", homeB ? "" : "at ", Nickname(a));
    std::snprintf(nameB, sizeof nameB, "%s%s", homeB ? "at " : "", Nickname(b));
    if (runsA > runsB) std::snprintf(lines[n++], 96, "Game %d: %s %d, %s %d", g + 1, nameA, runsA, nameB, runsB);
    else std::snprintf(lines[n++], 96, "Game %d: %s %d, %s %d", g + 1, nameB, runsB, nameA, runsA);
  }
  return n;
}

// Colour 4 marks what is being moved or selected, and in mode 1 colour 3 marks the users' own
// places. The wins column appears from mode 2 on, for series in play. The output needs 64 bytes.
void PoTreeScreen::PlaceFormat(int series, int slot, char* out) const {
  const int club = F(series, slot == 0 ? kClubA : kClubB);
  const int place = series * 2 + slot;
  // The names stand on the bracket's dark boxes: plain ones near-white.
  constexpr int kPlain = kFeRodTextPlain;
  int colour = kPlain;
  if (mode == 0) {
    colour = (series == userSeries[0] && slot == userSlot[0]) || (series == userSeries[1] && slot == userSlot[1]) ? 4 : kPlain;
  } else if (mode == 1) {
    const bool user = (series == userSeries[0] && slot == userSlot[0]) || (series == userSeries[1] && slot == userSlot[1]);
    colour = place == cursorPlace ? 4 : (user ? 3 : kPlain);
  } else {
    colour = series == selected ? 4 : kPlain;
  }
  if (club == kNobody) {
    std::snprintf(out, 64, " ");
  } else if (mode >= 2 && F(series, kReady)) {
    char name[20];
    std::snprintf(name, sizeof name, "%s", Nickname(club));
    // The name gives way to the wins column: it loses letters until it ends before it.
    if (FeFontEngine* fe = g_feFontEngine)
      for (size_t n = std::strlen(name); n > 1 && fe->TextWidthGet(name, 1) > kColumn[series] - kNameGap;)
        name[--n] = '\0';
    std::snprintf(out, 64, "^c%d^%s^m%d^%d", colour, name, kColumn[series], F(series, slot == 0 ? kWinsA : kWinsB));
  } else {
    std::snprintf(out, 64, "^c%d^%s", colour, Nickname(club));
  }
}

// Draws from the series records, so it is called again after a change to clubs, wins, cursor or
// selection.
void PoTreeScreen::BracketDraw() {
  TeamTable_Use(TeamTableId::kB);
  FeFontEngine* fe = g_feFontEngine;
  for (int s = 0; s < kSeries; ++s)
    for (int slot = 0; slot < 2; ++slot) {
      const int club = F(s, slot == 0 ? kClubA : kClubB);
      char text[64];
      PlaceFormat(s, slot, text);
      if (fe != nullptr && fe->Live(names[s * 2 + slot])) fe->StringTextSet(names[s * 2 + slot], text);
      if (club != kNobody) plat::DebugPrint("Round %d Team %d is %d\n", s, slot + 1, club);
    }
}

void PoTreeScreen::WidgetsBuild() {
  TemplatesSet();
  if (FeBoxMan* b = g_feBoxMan) {
    // The boxes slide in from their side of the screen, the first round first.
    for (int i = 0; i < 14; ++i) {
      const int* size = kBoxSize[BoxRound(i)];
      boxes[i] = b->Create(size[0], size[1], 0, 1, kOpaqueBody, 110);
      // A negative number means no box was made, so there is nothing to move.
      if (boxes[i] < 0) continue;
      // The delay grows by 4 with the round: 0, 4 and 8. Boxes left of x 200 come from side 0, the
      // others from side 1.
      b->GrowStart(boxes[i], kBoxAt[i][0] < 200 ? 0 : 1, kFade, BoxRound(i) * 4, nullptr, 0, 0, kBoxAt[i][0],
                   kBoxAt[i][1]);
    }
  }
  if (FeFontEngine* fe = g_feFontEngine) {
    for (int i = 0; i < 14; ++i) {
      // The strings start blank and get their text from the BracketDraw call that follows in
      // Update.
      names[i] = fe->StringAdd(" ", kNameAt[i], 0, 1, 0, 100);
      if (fe->Live(names[i])) fe->StringFadeStart(names[i], 0, 255, kFade, 0, 0, nullptr, 0, 0);
    }
  }
  if (FeClumpMan* c = g_feClumpMan) {
    const float at[3][2] = {{150, 212}, {550, 212}, {350, 345}};
    const int model[3] = {30, 31, 91};
    for (int i = 0; i < 3; ++i) {
      logos[i] = c->Add(model[i], 0, at[i][0], at[i][1], 40, i < 2 ? 0.5f : 1.0f);
      if (logos[i] >= 0) c->LightingSet(logos[i], 3), c->AnglesSet(logos[i], 0, 180, 0);
      // The league logos spin about their upright axis, three degrees a frame.
      if (logos[i] >= 0 && i < 2) c->RotateStart(logos[i], 1, 0, 0, 0, nullptr, 0, 3, 0, 0);
      if (logos[i] >= 0) {
        c->FadeStart(logos[i], 0, 255, kFade, 0, nullptr, 0, 0);
        // The wobble's scales are the model's own: rest, peak and echo about its size here.
        const float base = i < 2 ? 0.5f : 1.0f;
        c->WobbleParamsSet(logos[i], 60, 60, 2, base, base * 1.05f, base * 1.02f);
      }
    }
  }
  FeSoundPost(17);
}

// Starts every fade, forgets the handles and sets the wait that ends in Update's exit state, which
// returns the code. The handles become -1 at once, so later code cannot address widgets that are
// on their way out.
void PoTreeScreen::Leave(int code, int sound) {
  FeFontEngine* fe = g_feFontEngine;
  for (int32_t& s : names) {
    if (fe != nullptr && fe->Live(s)) fe->StringFadeStart(s, 255, 0, kFade, 0, 0, nullptr, 0, 1);
    s = -1;
  }
  if (FeClumpMan* c = g_feClumpMan)
    for (int32_t& l : logos)
      if (l >= 0) c->FadeStart(l, 255, 0, kFade, 0, nullptr, 0, 1);
  for (int32_t& l : logos) l = -1;
  if (FeBoxMan* b = g_feBoxMan) {
    for (int i = 0; i < 14; ++i)
      if (boxes[i] >= 0) b->MoveStart(boxes[i], kBoxAt[i][0] < 200 ? 0 : 1, kFade, 0, nullptr, 0, 1);
  }
  for (int32_t& b : boxes) b = -1;
  MarkersFade();
  FeSoundPost(18);
  FeSoundPost(sound);
  exitCode = code;
  HintTitleSet(code);
  // 15 + 30 = 45 steps, longer than the fades of 15.
  counter = kFade + 30;
  nextState = 5;
  state = 1;
}

void PoTreeScreen::MarkersShow() {
  if (g_poSelectArt == nullptr) return;
  for (int user = 0; user < 2; ++user) {
    const int club = user == 0 ? UserClub(0) : UserClub(1);
    if (club < 0 || userSeries[user] < 0) continue;
    const int league = club < 14 ? 0 : 1;
    // Pictures 0 and 1 are the American League's for users 1 and 2, 2 and 3 the National's.
    g_poSelectArt->Show(user, kMarkerX[league], kMarkerY[0], league * 2 + user, kMarkerScale);
    g_poSelectArt->FadeStart(user, 0, 255, kFade, 0, nullptr, 0, 0);
  }
  // Must be set before MarkersPlace, which returns at once while it is 0. The markers are first
  // shown at the top place and moved to their own here.
  markersShown = 1;
  MarkersPlace();
}

void PoTreeScreen::MarkersPlace() {
  if (g_poSelectArt == nullptr || !markersShown) return;
  for (int user = 0; user < 2; ++user) {
    if (userSeries[user] < 0) continue;
    const int place = userSeries[user] * 2 + userSlot[user];
    // Place 6 is the third in the second league, so its marker stands at x 405 and y 96.
    g_poSelectArt->PosSet(user, kMarkerX[place < 4 ? 0 : 1], kMarkerY[place % 4]);
  }
}

void PoTreeScreen::MarkersFade() {
  if (!markersShown) return;
  // Clearing the flag first makes a second call do nothing: Mode0 fades the markers and Leave
  // calls this again.
  markersShown = 0;
  if (g_poSelectArt == nullptr) return;
  for (int user = 0; user < 2; ++user)
    if (g_poSelectArt->slots[user].active) g_poSelectArt->FadeStart(user, 255, 0, kFade, 0, nullptr, 0, 1);
}

// Opens a message and remembers its kind, which tells MessageWait what the answer means. State 2
// is set even without a message box; MessageWait then takes the answer as confirmed. A user
// without a club is passed as club 0, since -1 is no club number.
void PoTreeScreen::MessageOpen(int templateNumber, int kind) {
  messageKind = kind;
  faded = 0;
  if (g_feMessageBox != nullptr) {
    g_feMessageBox->Close();
    // "[" and "]" in the texts name user 1's and user 2's clubs.
    g_feMessageBox->Open(templateNumber, std::max(UserClub(0), 0), std::max(UserClub(1), 0), 0);
  }
  state = 2;
}

// Shows the selected series' scores, one string for each blank line of the chosen template.
void PoTreeScreen::ScoresOpen() {
  char lines[7][96];
  scoreLineCount = ScoresFormat(lines);
  static constexpr int kFirstY[8] = {225, 225, 245, 255, 265, 275, 285, 295};
  if (FeFontEngine* fe = g_feFontEngine) {
    for (int i = 0; i < scoreLineCount; ++i) {
      // Lines are 20 apart, starting higher the more games there are: three games stand at 255,
      // 235 and 215.
      const float at[2] = {320.0f, float(kFirstY[F(selected, kPlayed)] - 20 * i)};
      scoreLines[i] = fe->StringAdd(lines[i], at, 1, 1, FeMessageBox::kTextColour, kOverBox);
      if (fe->Live(scoreLines[i])) fe->StringFadeStart(scoreLines[i], 0, 255, kFade, kFade, 0, nullptr, 0, 0);
    }
  }
  MessageOpen(kMsgScores + scoreLineCount - 1, 4);
}

// Dropping the handles makes a second call harmless; MessageWait can reach this both when the box
// is answered and when it has closed.
void PoTreeScreen::ScoresFade() {
  FeFontEngine* fe = g_feFontEngine;
  for (int32_t& s : scoreLines) {
    if (fe != nullptr && fe->Live(s)) fe->StringFadeStart(s, 255, 0, kFade, 0, 0, nullptr, 0, 1);
    s = -1;
  }
  scoreLineCount = 0;
}

// Steps the open message. While the box is up it moves the simulation choice and fades the extra
// text once the box is answered; when the box has closed, messageKind decides the next state.
void PoTreeScreen::MessageWait() {
  FeMessageBox* box = g_feMessageBox;
  int answer = kFeConfirm;
  if (box != nullptr) {
    if (box->state != 0) {
      // The box has taken its answer (states 6 and up): a press while it is still opening
      // is none, and the choices stay.
      const bool answered = box->state >= 6;
      if (messageKind == 3 && g_feListMan != nullptr && simList >= 0 && !faded) {
        if (FePressed(-1, kFeUp)) g_feListMan->SelectMove(simList, 0);
        if (FePressed(-1, kFeDown)) g_feListMan->SelectMove(simList, 1);
        if (answered) {
          // The row is kept before the list fades, because the list's handle is dropped here and
          // simRow is read after the box has closed.
          simRow = g_feListMan->lists[simList].selected;
          g_feListMan->FadeStart(simList, 255, 0, 0, kFade, 0, nullptr, 0, 1);
          simList = -1;
          faded = 1;
        }
      }
      if (messageKind == 4 && answered && !faded) {
        ScoresFade();
        faded = 1;
      }
      return;
    }
    answer = box->result != 0 ? box->result : int(kFeConfirm);
  }
  const bool accept = answer == int(kFeConfirm);
  switch (messageKind) {
    case 0:
      introShown = 1;
      state = 3;
      break;
    case 3:
      // Covers a box that closed before its answered state was seen here; otherwise the list is
      // already gone.
      if (g_feListMan != nullptr && simList >= 0) {
        simRow = g_feListMan->lists[simList].selected;
        g_feListMan->FadeStart(simList, 255, 0, 0, kFade, 0, nullptr, 0, 1);
        simList = -1;
      }
      if (accept) {
        // The rows are in the order of the modes: 0 one game, 1 this series, 2 the entire
        // playoffs.
        simMode = simRow;
        delay = kSimDelay;
        state = 4;
      } else {
        state = 3;
      }
      break;
    case 4:
      ScoresFade();
      state = 3;
      break;
    case 5:
      if (accept) Leave(-1, 6);
      else state = 3;
      break;
    default:
      state = 3;
  }
}

void PoTreeScreen::Mode0() {
  // The introduction returns to this mode with introShown set, so it opens once.
  if (!introShown) {
    MessageOpen(UserClub(1) >= 0 ? kMsgIntro2 : kMsgIntro1, 0);
    return;
  }
  // Each user moves his own club with his own pad. If both press in the same step, user 1 goes
  // first and user 2's press is not used.
  const uint32_t p1 = FePressed(0, kFeUp | kFeDown), p2 = FePressed(1, kFeUp | kFeDown);
  int moved = 0;
  if (p1 & (kFeUp | kFeDown)) {
    PlaceStep(0, (p1 & kFeDown) ? 1 : -1);
    moved = 1;
  } else if (UserClub(1) >= 0 && (p2 & (kFeUp | kFeDown))) {
    PlaceStep(1, (p2 & kFeDown) ? 1 : -1);
    moved = 1;
  }
  if (moved) {
    MarkersPlace();
    BracketDraw();
    FeSoundPost(2);
    return;
  }
  if (FePressed(-1, kFeConfirm)) {
    const int a = PlaceClub(0), b = PlaceClub(1);
    const bool userA = a == UserClub(0) || a == UserClub(1), userB = b == UserClub(0) || b == UserClub(1);
    // The cursor starts on the first place without a user's club: 0, 1, or 2 when the users hold
    // both places of the first series.
    cursorPlace = userA && userB ? 2 : (userA ? 1 : 0);
    mode = 1;
    MarkersFade();
    BracketDraw();
    MessageOpen(kMsgPlaceTeams, 1);
    if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(95);
  } else if (FePressed(-1, kFeBack)) {
    Leave(-1, 9);
  }
}

void PoTreeScreen::Mode1() {
  auto userPlace = [&](int place) {
    return (userSeries[0] >= 0 && place == userSeries[0] * 2 + userSlot[0]) ||
           (userSeries[1] >= 0 && place == userSeries[1] * 2 + userSlot[1]);
  };
  // One button steps forward through the clubs and the other back.
  if (FePressed(-1, kR1 | kL1)) {
    ClubStep(FePressed(-1, kR1) ? 1 : -1);
    BracketDraw();
    FeSoundPost(3);
  } else if (FePressed(-1, kFeUp | kFeDown)) {
    const int base = cursorPlace < 4 ? 0 : 4, step = FePressed(-1, kFeDown) ? 1 : -1;
    int to = cursorPlace;
    // Steps over the users' places. Two users can hold at most two of a league's four, so a free
    // one is found in time.
    for (int i = 0; i < 4; ++i) {
      to = base + ((to - base + step) % 4 + 4) % 4;
      if (!userPlace(to)) break;
    }
    cursorPlace = to;
    BracketDraw();
    FeSoundPost(2);
  } else if (FePressed(-1, kLeft | kRight)) {
    // Goes to the same height in the other league, such as 1 to 5 or 6 to 2, and stays if a user's
    // club is there.
    const int to = (cursorPlace + 4) % 8;
    if (!userPlace(to)) cursorPlace = to;
    BracketDraw();
    FeSoundPost(2);
  } else if (FePressed(-1, kFeConfirm)) {
    mode = 2;
    // The users' series must be known before the selection is set to one of them.
    UserSeriesFind();
    selected = userSeries[0] >= 0 ? userSeries[0] : 0;
    BracketDraw();
    canPlay = canSimulate = 1;
    MessageOpen(UserClub(1) >= 0 ? kMsgBegin2 : kMsgBegin1, 1);
    if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(93);
    FeSoundPost(4);
  } else if (FePressed(-1, kFeBack)) {
    Leave(-1, 9);
  }
}

void PoTreeScreen::Mode2() {
  // With the final alone to play there is nothing to move between.
  if (Setting(kSettingGameMode) != kWorldSeriesOnly) {
    int button = -1;
    if (FePressed(-1, kFeDown)) button = 3;
    else if (FePressed(-1, kFeUp)) button = 2;
    else if (FePressed(-1, kRight)) button = 1;
    else if (FePressed(-1, kLeft)) button = 0;
    if (button >= 0) {
      selected = SelectionMove(selected, button);
      BracketDraw();
      SelectionCheck();
      FeSoundPost(2);
      return;
    }
  }
  if (FePressed(-1, kSimButton)) {
    if (!canSimulate) return;
    MessageOpen(kMsgSimulate, 3);
    if (g_feListMan != nullptr) {
      // Centred on x 320: the rows start half their width to the left.
      simList = g_feListMan->Create(PoSimScroll::kRows, PoSimScroll::kRows, 0, 1, kOverBox, &simRows, 0, 250, 4, 195, 252);
      g_feListMan->FadeStart(simList, 0, 255, 1, kFade, 0, nullptr, 0, 0);
    }
    FeSoundPost(3);
  } else if (FePressed(-1, kScoresButton)) {
    ScoresOpen();
    FeSoundPost(3);
  } else if (FePressed(-1, kFeBack)) {
    Leave(-1, 8);
  } else if (FePressed(-1, kFeConfirm)) {
    if (!Open(6)) {
      // Seasons count from 0: in a run of ten, numbers 0 to 8 leave for the next screen and number
      // 9 opens the closing message, which leaves once confirmed.
      if (Setting(kSettingSeasonNumber) < Setting(kCareerSeasons) - 1) Leave(-1, 6);
      else MessageOpen(kMsgCareerOver, 5);
    } else if (canPlay && GameLaunch()) {
      // Code 1 makes NextScreen go to the launched game instead of a menu.
      Leave(1, 6);
    }
  }
}

// Returns 0 while the screen is running and the exit code in the last step.
int PoTreeScreen::Update() {
  switch (state) {
    case 0: {
      TeamTable_Use(TeamTableId::kB);
      if (Setting(kSettingGameMode) == kWorldSeriesOnly) SettingSet(kSettingPlayoffSeries, 6);
      // The setting is 7 once the final has been won, so it is held to 6, the last real series.
      selected = Setting(kSettingPlayoffSeries) > 6 ? 6 : Setting(kSettingPlayoffSeries);
      // Series 0 in play means the first round was written before, so the bracket is shown as it
      // stands instead of being drawn anew.
      if (F(0, kReady) || Setting(kSettingGameMode) == kWorldSeriesOnly) {
        mode = 3;
        if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(Setting(kSettingGameMode) == kWorldSeriesOnly ? 127 : 93);
      } else {
        DefaultTeamsDraw();
        mode = 0;
        introShown = 0;
        if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(94);
      }
      // The strings must exist before BracketDraw can fill them, and the markers need the users'
      // places set by DefaultTeamsDraw.
      WidgetsBuild();
      if (mode == 0) MarkersShow();
      BracketDraw();
      counter = kFade + 30;
      nextState = 3;
      state = 1;
      return 0;
    }
    case 1:
      WaitStep(counter, nextState);
      return 0;
    case 2:
      MessageWait();
      return 0;
    case 3:
      if (mode == 3) {
        mode = 2;
        // Needed although NextSimSeries does the same search, because that returns early in the
        // mode with the final alone.
        UserSeriesFind();
        NextSimSeries();
        BracketDraw();
        SelectionCheck();
        // Returns without reading a button, since NextSimSeries may just have moved the screen to
        // the simulation state.
        return 0;
      }
      if (mode == 0) Mode0();
      else if (mode == 1) Mode1();
      else Mode2();
      return 0;
    case 4:
      SimStep();
      return 0;
    default:
      AwardsCompute(AwardsRecord::Get());
      // Back to the first state, so the next Update builds the screen again.
      state = 0;
      return exitCode;
  }
}
