/*
 * Shows a finished game's line score with a two-part report, then a scrolling box score for either
 * club, and books the result on the way out. Prepare gathers the players who took part, picks the
 * pitchers of record and the player of the game, and lays out a table of rows for each side.
 * Update steps through the pages as a state machine, with a wait between them. The list gets its
 * rows through s_shown, which leads back to RowFormat. The pages read the game's statistics set,
 * which must stay selected until Book switches to the season's.
 */
#include "frontend/season/postgame_screen.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/record_field.h"
#include "core/team_record.h"
#include "frontend/season/franchise.h"
#include "frontend/season/po_tree_screen.h"
#include "frontend/season/sched_screen.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_pads.h"
#include "frontend/shell/fe_screen_manager.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_pools.h"

namespace {

constexpr uint32_t kL1 = 0x04, kR1 = 0x08;
// Frames, apart from kVisible, which counts list rows. The wait outlasts the fade by 30 frames, so
// a faded page is gone before the next one is built.
constexpr int kWait = 45, kFade = 15, kVisible = 14;
// Bytes in the line score: ten innings of six bytes make 60, then the side's totals, and the home
// side's block starts at 66. The home runs are therefore at 66 + 60 + 1 = 127.
constexpr int kHalf = 66, kTotals = 60;
constexpr int kGameType = 1, kGameLength = 4, kRookieMerit = 61;
constexpr float kHighlightWidth = 461.0f;
constexpr float kSpinDegrees = 3;  // a frame, the models' turn
// The line score's grid: from below the home row to above the heading, from the clubs'
// models to the last column.
constexpr float kGridBottom = 268, kGridTop = 366, kGridLeft = 88;

// Set by both page builds and cleared on exit, so the row source can find the screen whose tables
// it must read.
PostGameScreen* s_shown = nullptr;

// An id below zero means nobody and gives null, so the -1 defaults for winner, loser and saver can
// be passed straight in.
const PlayerRecord* Player(int id) { return id >= 0 ? LowMem_Player(id) : nullptr; }
// With no text buffer the formatter is used just for its number, cut to a whole one.
int Bat(int id, int kind) { return int(PlayerBatStatFormat(Player(id), kind, nullptr)); }
int Pitch(int id, int kind) { return int(PlayerPitchStatFormat(Player(id), kind, nullptr)); }

// Season and playoff games show the season's totals beside the game's.
bool LeagueGame() {
  const int type = Setting(kGameType);
  return type == 0 || type == 1;
}

// A statistic's text of the season (set 1), the game's set selected again afterwards.
void SeasonText(int id, int kind, bool pitching, char* out) {
  // The callers go on reading the game's figures, so leaving set 1 selected would put season
  // numbers into the rest of the box score.
  PlayerStats::SetSelect(1);
  if (pitching) PlayerPitchStatFormat(Player(id), kind, out);
  else PlayerBatStatFormat(Player(id), kind, out);
  PlayerStats::SetSelect(2);
}

// The buffer must hold at least 64 bytes. A missing player gives a single blank.
void Name(int id, float width, char* out) {
  const PlayerRecord* p = Player(id);
  if (p == nullptr) std::snprintf(out, 64, " ");
  else PlayerNameFormat(p, 2, 1, out, width);
}

const TeamRecord* Team(int side) { return LowMem_GameTeam(side); }

int ClubModel(int side) {
  const TeamRecord* t = Team(side);
  return t != nullptr ? recfield::Get16(t->header + TeamRecord::kClubCode) : 0;
}

// Each side has its own static buffer, so both names can be used in one expression. The pointer
// stays good until the next call for the same side.
const char* ClubName(int side) {
  static char name[2][20];
  const TeamRecord* t = Team(side);
  std::snprintf(name[side & 1], sizeof name[0], "%.16s", t != nullptr ? reinterpret_cast<const char*>(t->header + TeamRecord::kNickname) : "");
  return name[side & 1];
}

float Width(const char* text) {
  // Without a font engine, eight units a character stand in for the measured width.
  return g_feFontEngine != nullptr ? g_feFontEngine->TextWidthGet(text, 1) : float(std::strlen(text)) * 8.0f;
}

void StringFade(int32_t& s) {
  if (g_feFontEngine != nullptr && g_feFontEngine->Live(s)) g_feFontEngine->StringFadeStart(s, 255, 0, kFade, 0, 0, nullptr, 0, 1);
  // The handle is given up at once while the string fades on by itself, so the next page can store
  // a new one here.
  s = -1;
}

int32_t StringIn(const char* text, float x, float y, int justification, int font, int colour) {
  FeFontEngine* fe = g_feFontEngine;
  if (fe == nullptr) return -1;
  const float at[2] = {x, y};
  const int32_t s = fe->StringAdd(text, at, justification, font, colour, 100);
  if (fe->Live(s)) fe->StringFadeStart(s, 0, 255, kFade, 0, 0, nullptr, 0, 0);
  return s;
}

// A model of the front end's set, lit and turned as its other models are, spinning about
// its upright axis.
int32_t ClumpIn(int model, float x, float y, float scale) {
  FeClumpMan* c = g_feClumpMan;
  if (c == nullptr) return -1;
  const int32_t slot = c->Add(model, 0, x, y, 40, scale);
  // A failed add returns a negative slot, which must not reach the lighting and rotation calls.
  // Callers keep it and test for it before they fade or swap the model.
  if (slot >= 0) {
    c->LightingSet(slot, 3);
    c->AnglesSet(slot, 0, 180, 0);
    c->RotateStart(slot, 1, 0, 0, 0, nullptr, 0, kSpinDegrees, 0, 0);
  }
  return slot;
}

// A bar of the line score's grid, fading in with the page.
int32_t BarIn(float x, float y, float w, float h) {
  if (g_feBarMan == nullptr) return -1;
  const int32_t bar = g_feBarMan->Create(0, 45, x, y, w, h, 0);
  g_feBarMan->FadeStart(bar, 0, 255, kFade, 0, nullptr, 0, 0);
  return bar;
}

}  // namespace

PostGameScreen* PostGameScreen_Shown() { return s_shown; }

void PostGameScreenScroll::FormatLine(int32_t row, int32_t, char* text, int32_t) {
  // The list may ask for a row when no screen is shown. It then gets a blank line instead of
  // following a null pointer.
  if (s_shown != nullptr) s_shown->RowFormat(row, text);
  else std::snprintf(text, 128, " ");
}

int PostGameScreen::NextScreen(int) {
  // The way on depends on the game type alone, and the code passed in is ignored. A playoff game
  // returns to the bracket, screen 39.
  switch (Setting(kGameType)) {
    case 0:
      return Setting(kRookieMerit) != 0 ? 45 : 21;
    case 1:
      return 39;
    case 4:
      return 45;
    case 2: case 3: case 5: case 6: case 7: case 8:
      return 0;
    default:
      std::printf("Unknown Playmode found in Postgame.\n");
      return 0;
  }
}

void PostGameScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "POSTGAME"); }

void PostGameScreen::RowAdd(int s, int kind, int value) {
  // Rows past kMostRows are dropped silently, so rowCount never runs beyond the table.
  if (rowCount[s] < kMostRows) rows[s][rowCount[s]++] = {kind, value};
}

void PostGameScreen::HighlightStore(int s, const char* line) {
  // Once a side has kMostLines highlights, further lines are dropped, which costs the categories
  // built last.
  if (highlightCount[s] >= kMostLines) return;
  std::snprintf(highlights[s][highlightCount[s]++], kLineBytes, "%s", line);
}

// Joins the players with a positive count into lines under one label. In a league game two home
// runs with 14 for the season read "2(14)" after the name, in other games "(2)". Continuation
// lines carry no label, and a category nobody scored in leaves no line at all.
void PostGameScreen::HighlightCategory(int s, const char* label, const int* players, int count, bool pitching, int kind) {
  const bool league = LeagueGame();
  char line[kLineBytes] = "";
  bool started = false;
  for (int i = 0; i < count; ++i) {
    const int id = players[i];
    if ((pitching ? Pitch(id, kind) : Bat(id, kind)) <= 0) continue;
    char game[16], season[16] = "";
    if (pitching) PlayerPitchStatFormat(Player(id), kind, game);
    else PlayerBatStatFormat(Player(id), kind, game);
    if (league) SeasonText(id, kind, pitching, season);
    char last[20];
    // No null check is needed, because Prepare takes an id into the batter and pitcher tables only
    // when its record exists.
    std::snprintf(last, sizeof last, "%.15s", Player(id)->LastName());
    char piece[kLineBytes];
    if (!started) {
      if (league) std::snprintf(line, sizeof line, "%s  %s %s(%s)", label, last, game, season);
      else std::snprintf(line, sizeof line, "%s  %s(%s)", label, last, game);
      started = true;
      continue;
    }
    const int w = int(Width(line));
    if (league) std::snprintf(piece, sizeof piece, "^m%d^, %s %s(%s)", w, last, game, season);
    else std::snprintf(piece, sizeof piece, "^m%d^, %s(%s)", w, last, game);
    // Both limits must hold, the width on screen and the bytes left in the buffer. Otherwise the
    // full line is stored and this player opens a new one.
    if (Width(piece) < kHighlightWidth && std::strlen(line) + std::strlen(piece) < sizeof line) {
      std::strncat(line, piece, sizeof line - std::strlen(line) - 1);
    } else {
      HighlightStore(s, line);
      if (league) std::snprintf(line, sizeof line, "%s %s(%s)", last, game, season);
      else std::snprintf(line, sizeof line, "%s(%s)", last, game);
    }
  }
  // The loop stores a line only when it overflows, so the last one is still pending here.
  if (started) HighlightStore(s, line);
}

void PostGameScreen::HighlightsBuild(int s) {
  static const char* const kBatLabels[7] = {"2B :", "3B :", "HR :", "RBI :", "HBP :", "SB :", "E :"};
  // Runs parallel to the labels: entry i of one belongs to entry i of the other, and their order
  // is the order of the highlights.
  static const int kBatKinds[7] = {21, 22, 23, 31, 38, 48, 46};
  static const char* const kPitchLabels[4] = {"TBF :", "W :", "L :", "S :"};
  static const int kPitchKinds[4] = {23, 4, 7, 10};
  for (int i = 0; i < 7; ++i) HighlightCategory(s, kBatLabels[i], batters_[s], batterCount_[s], false, kBatKinds[i]);
  for (int i = 0; i < 4; ++i) HighlightCategory(s, kPitchLabels[i], pitchers_[s], pitcherCount_[s], true, kPitchKinds[i]);
}

void PostGameScreen::Prepare() {
  // All the counts below come from the selected set, so the game's set must be chosen before the
  // first Bat or Pitch call.
  PlayerStats::SetSelect(2);
  winner = loser = saver = playerOfGame = -1;
  std::memset(rows, 0, sizeof rows);
  std::memset(highlights, 0, sizeof highlights);
  rowCount[0] = rowCount[1] = highlightCount[0] = highlightCount[1] = 0;
  const int length = Setting(kGameLength) > 0 ? Setting(kGameLength) : 9;
  // Picks the block of ten innings to show, a length of zero or less counting as nine. Nine
  // innings give 0 with nine filled, ten give 0 with ten, and eleven give 10 with one, so the
  // heading then runs from 11 to 20.
  firstInning = (length - 1) / 10 * 10;
  inningsFilled = length - firstInning;

  for (int s = 0; s < 2; ++s) {
    batterCount_[s] = pitcherCount_[s] = 0;
    TeamRecord* t = LowMem_GameTeam(s);
    if (t == nullptr) continue;
    Roster& r = t->roster;
    for (int e = 0; e < 9; ++e) {
      const int id = r.PlayerAtPosition(e);
      // The nine in the field positions count without a test, while the players of group 1 need a
      // positive kind 40 to be listed.
      if (Player(id) != nullptr) batters_[s][batterCount_[s]++] = id;
    }
    for (int i = 0; i < r.Count(1); ++i) {
      const int id = r.PlayerInGroup(1, i);
      if (Player(id) != nullptr && Bat(id, 40) > 0) batters_[s][batterCount_[s]++] = id;
    }
    const int starter = r.PlayerInGroup(0, 0);
    // Goes in first so that he heads the table, provided he has a positive kind 24, the figure of
    // the IP column. Pitchers from groups 2 and 3 follow under the same test, up to 16 in all.
    if (Player(starter) != nullptr && Pitch(starter, 24) > 0) pitchers_[s][pitcherCount_[s]++] = starter;
    for (int g = 2; g <= 3; ++g)
      for (int i = 0; i < r.Count(g); ++i) {
        const int id = r.PlayerInGroup(g, i);
        if (Player(id) != nullptr && Pitch(id, 24) > 0 && pitcherCount_[s] < 16) pitchers_[s][pitcherCount_[s]++] = id;
      }
  }

  // The player of the game among the winners' batters; a tie counts the away side's.
  const uint8_t* line = LowMem_LineScore();
  const int winningSide = line[kHalf + kTotals + 1] > line[kTotals + 1] ? 1 : 0;
  int best = 0;
  for (int i = 0; i < batterCount_[winningSide]; ++i) {
    const int id = batters_[winningSide][i];
    // Home runs count twice, then hits and runs batted in are added: three hits with one homer and
    // four RBI make 2 + 3 + 4 = 9.
    const int score = 2 * Bat(id, 23) + Bat(id, 11) + Bat(id, 31);
    // The strict comparison keeps the earlier batter on equal scores, and a side whose best score
    // is 0 yields no batter.
    if (score > best) {
      best = score;
      playerOfGame = id;
    }
  }
  // Fixed before the pitchers are looked at, so the winning pitcher takes the honour only when no
  // batter earned it.
  const bool batterFound = playerOfGame >= 0;
  for (int s = 0; s < 2; ++s) {
    for (int i = 0; i < pitcherCount_[s]; ++i) {
      const int id = pitchers_[s][i];
      // The chain gives a pitcher one role at most, tested as win, then loss, then save.
      if (Pitch(id, 4) > 0) {
        winner = id;
        if (!batterFound) playerOfGame = id;
      } else if (Pitch(id, 7) > 0) {
        loser = id;
      } else if (Pitch(id, 10) > 0) {
        saver = id;
      }
    }
    // Kind 24 divided by three gives innings, so 25 is the lowest count that passes: 25 / 3 is
    // 8.33, while 24 gives exactly 8 and fails. This pass follows the one above so that its choice
    // overrides the batter.
    for (int i = 0; i < pitcherCount_[s]; ++i) {
      const int id = pitchers_[s][i];
      // A complete-game no-hit win of more than eight innings outshines any batter.
      if (Pitch(id, 24) / 3.0f > 8.0f && Pitch(id, 15) == 0 && Pitch(id, 2) > 0 && Pitch(id, 4) > 0) playerOfGame = id;
      // Brings the pitcher with a positive kind 1 to the head of the table. The one he displaces
      // was already examined at the front, so the swap makes the loop miss nobody.
      if (Pitch(id, 1) > 0 && i != 0) {
        const int first = pitchers_[s][0];
        pitchers_[s][0] = id;
        pitchers_[s][i] = first;
      }
    }
  }

  for (int s = 0; s < 2; ++s) {
    // Must come before the rows, because the highlight rows are added from highlightCount, which
    // is still zero until this runs.
    HighlightsBuild(s);
    RowAdd(s, kBatHeading, 0);
    for (int i = 0; i < batterCount_[s]; ++i) RowAdd(s, kBatter, batters_[s][i]);
    RowAdd(s, kBatTotals, 0);
    RowAdd(s, kBlank, 0);
    RowAdd(s, kPitchHeading, 0);
    for (int i = 0; i < pitcherCount_[s]; ++i) RowAdd(s, kPitcher, pitchers_[s][i]);
    RowAdd(s, kPitchTotals, 0);
    RowAdd(s, kBlank, 0);
    RowAdd(s, kHighlightHeading, 0);
    for (int i = 0; i < highlightCount[s]; ++i) RowAdd(s, kHighlight, i);
  }
}

// The row's value is a player id for batters and pitchers and an index for highlights; the other
// kinds ignore it. A row outside the side's table comes out blank.
void PostGameScreen::RowFormat(int r, char* out) const {
  const int s = side & 1;
  if (r < 0 || r >= rowCount[s]) {
    std::snprintf(out, 128, " ");
    return;
  }
  const Row& row = rows[s][r];
  char v[8][16];
  char name[64];
  const TeamTableId table = TeamTable_InUse();
  switch (row.kind) {
    case kBatHeading:
      std::snprintf(out, 128, "^t%d^%s^m170^^j1^AB^m205^R^m240^H^m285^RBI^m325^BB^m365^SO^m410^AVG", s, ClubName(s));
      break;
    case kBatter: {
      // The order must match the heading's columns: AB, R, H, RBI, BB, SO. The average is fetched
      // apart, since in a league game it is the season's.
      static const int kKinds[6] = {1, 30, 11, 31, 37, 36};
      for (int k = 0; k < 6; ++k) PlayerBatStatFormat(Player(row.value), kKinds[k], v[k]);
      if (LeagueGame()) SeasonText(row.value, 54, false, v[6]);
      else PlayerBatStatFormat(Player(row.value), 54, v[6]);
      Name(row.value, 150.0f, name);
      // The precision limits keep the line inside 128 bytes: 24 for the name, 7 x 7 for the
      // figures and 51 for tags and the space make 124, plus the terminator.
      std::snprintf(out, 128, "^c%d^ %.24s^m170^^j1^%.7s^m205^%.7s^m240^%.7s^m285^%.7s^m325^%.7s^m365^%.7s^m410^%.7s", 0, name, v[0], v[1],
                    v[2], v[3], v[4], v[5], v[6]);
      break;
    }
    case kBatTotals: {
      static const int kKinds[6] = {1, 30, 11, 31, 37, 36};
      // The side number is an index into the game's two teams, so that table is put in use for the
      // totals and the former one restored straight after.
      TeamTable_Use(TeamTableId::kGameTeams);
      for (int k = 0; k < 6; ++k) TeamBatStatFormat(s, kKinds[k], v[k]);
      TeamTable_Use(table);
      std::snprintf(out, 128, "^t%d^ %s^m170^^j1^^c%d^%.7s^m205^%.7s^m240^%.7s^m285^%.7s^m325^%.7s^m365^%.7s", s, "Totals", 0, v[0], v[1],
                    v[2], v[3], v[4], v[5]);
      break;
    }
    case kPitchHeading:
      std::snprintf(out, 128, "^t%d^Pitching^m170^^j1^IP^m205^H^m240^R^m285^ER^m325^BB^m365^SO^m420^ERA", s);
      break;
    case kPitcher: {
      // Same order as the pitching heading: IP, H, R, ER, BB, SO. The ERA follows separately, from
      // the season's set in a league game.
      static const int kKinds[6] = {24, 15, 19, 18, 21, 22};
      for (int k = 0; k < 6; ++k) PlayerPitchStatFormat(Player(row.value), kKinds[k], v[k]);
      if (LeagueGame()) SeasonText(row.value, 29, true, v[6]);
      else PlayerPitchStatFormat(Player(row.value), 29, v[6]);
      Name(row.value, 150.0f, name);
      std::snprintf(out, 128, "^c%d^ %.24s^m170^^j1^%.7s^m205^%.7s^m240^%.7s^m285^%.7s^m325^%.7s^m365^%.7s^m420^%.7s", 0, name, v[0], v[1],
                    v[2], v[3], v[4], v[5], v[6]);
      break;
    }
    case kPitchTotals: {
      static const int kKinds[6] = {24, 15, 19, 18, 21, 22};
      TeamTable_Use(TeamTableId::kGameTeams);
      for (int k = 0; k < 6; ++k) TeamPitchStatFormat(s, kKinds[k], v[k]);
      TeamTable_Use(table);
      std::snprintf(out, 128, "^t%d^ %s^m170^^j1^^c%d^%.7s^m205^%.7s^m240^%.7s^m285^%.7s^m325^%.7s^m365^%.7s", s, "Totals", 0, v[0], v[1],
                    v[2], v[3], v[4], v[5]);
      break;
    }
    case kHighlightHeading:
      std::snprintf(out, 128, "^t%d^%s Highlights", s, ClubName(s));
      break;
    case kHighlight:
      std::snprintf(out, 128, "%s", row.value >= 0 && row.value < highlightCount[s] ? highlights[s][row.value] : " ");
      break;
    default:
      std::snprintf(out, 128, " ");
  }
}

void PostGameScreen::LineScoreRow(int s, char innings[10][8], int totals[3]) const {
  const uint8_t* half = LowMem_LineScore() + (s == 1 ? kHalf : 0);
  const uint8_t* away = LowMem_LineScore();
  for (int j = 0; j < 10; ++j) {
    // Columns past the innings played show a dash, so in an eleven-inning game the second block
    // has one figure and nine dashes.
    if (j >= inningsFilled) std::snprintf(innings[j], 8, "-");
    else std::snprintf(innings[j], 8, "%d", half[j * 6 + 1]);
  }
  // A home side ahead after the top of its last inning did not bat in it.
  const int last = inningsFilled - 1;
  // Ahead 5-3 with 0 in the last inning, the home side gets a dash, as 5 - 0 is more than 3. After
  // a 4-3 win with one run in the last, 4 - 1 is not more than 3 and the 1 stays.
  if (s == 1 && last >= 0 && last < 10 && half[kTotals + 1] - half[last * 6 + 1] > away[kTotals + 1])
    std::snprintf(innings[last], 8, "-");
  // The bytes are stored as hits, runs, errors, but the columns run R, H, E, hence the crossed
  // indices.
  totals[0] = half[kTotals + 1];
  totals[1] = half[kTotals];
  totals[2] = half[kTotals + 2];
}

void PostGameScreen::ReportFill() {
  FeFontEngine* fe = g_feFontEngine;
  // Each fill moves on to the next of models 77 to 81 and wraps, so turning the report's page also
  // changes the figure beside it.
  clump = clump >= 81 ? 77 : clump + 1;
  if (g_feClumpMan != nullptr && reportClump >= 0) g_feClumpMan->ClumpSet(reportClump, clump);
  char lines[4][128];
  int mugPlayer = -1;
  char name[64];
  if (reportPage == 0) {
    std::snprintf(lines[0], 128, "Pitchers");
    Name(winner, 180.0f, name);
    std::snprintf(lines[1], 128, "W:^m40^%s", winner >= 0 ? name : "No Winner");
    Name(loser, 180.0f, name);
    std::snprintf(lines[2], 128, "L:^m40^%s", loser >= 0 ? name : "No Loser");
    Name(saver, 180.0f, name);
    std::snprintf(lines[3], 128, "S:^m40^%s", saver >= 0 ? name : " ");
    // With no winner this stays -1, and the test at the end then leaves the portrait as it was.
    mugPlayer = winner;
    if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(42);
  } else {
    std::snprintf(lines[0], 128, "Player of the Game");
    if (playerOfGame < 0) {
      std::snprintf(lines[1], 128, "No Player of the Game");
      std::snprintf(lines[2], 128, " ");
      std::snprintf(lines[3], 128, " ");
      mugPlayer = 0;
    } else {
      const int id = playerOfGame;
      Name(id, 180.0f, name);
      std::snprintf(lines[1], 128, "^m105^^j1^%s", name);
      std::snprintf(lines[2], 128, "^m105^^j1^%d-%d", Bat(id, 11), Bat(id, 1));
      std::snprintf(lines[3], 128, "^m105^^j1^ ");
      char piece[24];
      // The line starts with 11 characters and each piece adds at most 23, so all three reach 80
      // of the 128 bytes.
      if (Bat(id, 23) > 0) std::snprintf(piece, sizeof piece, "%d HR ", Bat(id, 23)), std::strncat(lines[3], piece, 100);
      if (Bat(id, 31) > 0) std::snprintf(piece, sizeof piece, "%d RBI ", Bat(id, 31)), std::strncat(lines[3], piece, 100);
      if (Bat(id, 30) > 0) std::snprintf(piece, sizeof piece, "%d RUNS ", Bat(id, 30)), std::strncat(lines[3], piece, 100);
      mugPlayer = id;
    }
    if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(68);
  }
  if (fe != nullptr)
    for (int i = 0; i < 4; ++i)
      if (fe->Live(report[1 + i])) fe->StringTextSet(report[1 + i], lines[i]);
  if (g_feMugMan != nullptr && mug >= 0 && mugPlayer >= 0) g_feMugMan->PlayerSet(mug, mugPlayer);
}

void PostGameScreen::LineScorePageBuild() {
  s_shown = this;
  if (g_feRodMan != nullptr) {
    rod = g_feRodMan->Create("", 0, 380, 2, 120.0f);
    g_feRodMan->FadeStart(rod, 0, 255, kFade, 0, nullptr, 0, 0);
    g_feRodMan->PanelSet(rod, 0, 1, kFade, 0, nullptr, 0, 60, 520, 110, 1, 1);
    g_feRodMan->PanelSet(rod, 1, 1, kFade, 0, nullptr, 0, 60, 520, 150, 1, 1);
  }
  title = StringIn("LINE SCORE", 320, 385, 1, 2, 2);
  int n = 0;
  char text[128];
  // The columns are 36 apart. The text starts at 152, 20 to the right of the first grid bar at
  // 132, so the ^m stops and the bars must be changed together.
  std::snprintf(text, sizeof text, "%d^m36^%d^m72^%d^m108^%d^m144^%d", firstInning + 1, firstInning + 2, firstInning + 3,
                firstInning + 4, firstInning + 5);
  lineStrings[n++] = StringIn(text, 152, 348, 0, 1, 2);
  std::snprintf(text, sizeof text, "^m180^%d^m216^%d^m252^%d^m288^%d^m324^%d", firstInning + 6, firstInning + 7,
                firstInning + 8, firstInning + 9, firstInning + 10);
  lineStrings[n++] = StringIn(text, 152, 348, 0, 1, 2);
  lineStrings[n++] = StringIn("^m360^R^m396^H^m432^E", 152, 348, 0, 1, 2);
  for (int s = 0; s < 2; ++s) {
    char in[10][8];
    int totals[3];
    LineScoreRow(s, in, totals);
    const float y = s == 0 ? 318.0f : 278.0f;
    std::snprintf(text, sizeof text, "%s^m36^%s^m72^%s^m108^%s^m144^%s", in[0], in[1], in[2], in[3], in[4]);
    lineStrings[n++] = StringIn(text, 152, y, 0, 1, 0);
    std::snprintf(text, sizeof text, "^m180^%s^m216^%s^m252^%s^m288^%s^m324^%s", in[5], in[6], in[7], in[8], in[9]);
    lineStrings[n++] = StringIn(text, 152, y, 0, 1, 0);
    std::snprintf(text, sizeof text, "^m360^%d^m396^%d^m432^%d", totals[0], totals[1], totals[2]);
    lineStrings[n++] = StringIn(text, 152, y, 0, 1, 0);
    clubClump[s] = ClumpIn(ClubModel(s) + 32, 107, s == 0 ? 308 : 265, 0.35f);
  }
  // The grid: a bar between the columns, from the home row up through the heading, and a
  // long bar over each side's row.
  for (int i = 0; i < 13; ++i) lineBars[i] = BarIn(132.0f + 36.0f * float(i), kGridBottom, 2, kGridTop - kGridBottom);
  // Both long bars start at the models' edge, 88, and end at the last upright, 132 + 36 x 12 =
  // 564, which makes them 476 long.
  lineBars[13] = BarIn(kGridLeft, 325, 132.0f + 36.0f * 12 - kGridLeft, 2);
  lineBars[14] = BarIn(kGridLeft, 285, 132.0f + 36.0f * 12 - kGridLeft, 2);
  report[0] = StringIn("POSTGAME REPORT", 320, 215, 1, 2, 2);
  // Created blank, since ReportFill only replaces the text of live strings. The strings, the model
  // and the portrait must therefore exist before it is called below.
  report[1] = StringIn(" ", 250, 190, 0, 1, 2);
  for (int i = 0; i < 3; ++i) report[2 + i] = StringIn(" ", 250, 165.0f - 20.0f * float(i), 0, 1, 0);
  reportClump = ClumpIn(clump, 170, 120, 1.4f);
  if (g_feMugMan != nullptr) {
    const float at[2] = {300, 65};
    mug = g_feMugMan->Add(0, at, 100);
    g_feMugMan->SizeSet(mug, 0.5f, 0.5f);
  }
  ReportFill();
}

void PostGameScreen::LineScorePageFade() {
  if (g_feRodMan != nullptr && rod >= 0) {
    for (int p = 0; p < 2; ++p) g_feRodMan->PanelClose(rod, p, kFade, 0, nullptr, 0);
    g_feRodMan->FadeStart(rod, 255, 0, kFade, 0, nullptr, 0, 1);
  }
  rod = -1;
  StringFade(title);
  for (int32_t& s : lineStrings) StringFade(s);
  for (int32_t& s : report) StringFade(s);
  if (g_feClumpMan != nullptr) {
    for (int32_t* c : {&clubClump[0], &clubClump[1], &reportClump})
      if (*c >= 0) g_feClumpMan->FadeStart(*c, 255, 0, kFade, 0, nullptr, 0, 1);
  }
  // The box score page reuses clubClump[0], the rod and the title, so these handles must be free
  // before it is built.
  clubClump[0] = clubClump[1] = reportClump = -1;
  for (int32_t& b : lineBars) {
    if (g_feBarMan != nullptr && b >= 0) g_feBarMan->FadeStart(b, 255, 0, kFade, 0, nullptr, 0, 1);
    b = -1;
  }
  if (g_feMugMan != nullptr && mug >= 0) g_feMugMan->FadeStart(mug, 255, 0, kFade, 0, nullptr, 0, 1);
  mug = -1;
}

void PostGameScreen::BoxScorePageBuild() {
  s_shown = this;
  if (g_feRodMan != nullptr) {
    rod = g_feRodMan->Create("", 0, 370, 2, 120.0f);
    g_feRodMan->FadeStart(rod, 0, 255, kFade, 0, nullptr, 0, 0);
    g_feRodMan->PanelSet(rod, 0, 1, kFade, 0, nullptr, 0, 140, 480, 40, 0, 0);
    g_feRodMan->PanelSet(rod, 1, 1, kFade, 0, nullptr, 0, 40, 580, 290, 1, 1);
  }
  title = StringIn("BOX SCORE", 320, 375, 1, 2, 2);
  clubClump[0] = ClumpIn(ClubModel(side), 100, 210, 0.5f);
  if (g_feListMan != nullptr) {
    // The list is sized for the side now chosen and draws its text through the row source, which
    // needs s_shown to be set first.
    list = g_feListMan->Create(rowCount[side & 1], kVisible, 0, 1, 100, &source, 0, 470, 2, 170, 330);
    g_feListMan->HighlightSet(list, 5);
    g_feListMan->FadeStart(list, 0, 255, 1, kFade, 0, nullptr, 0, 0);
  }
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(69);
}

void PostGameScreen::BoxScorePageFade() {
  if (g_feRodMan != nullptr && rod >= 0) {
    for (int p = 0; p < 2; ++p) g_feRodMan->PanelClose(rod, p, kFade, 0, nullptr, 0);
    g_feRodMan->FadeStart(rod, 255, 0, kFade, 0, nullptr, 0, 1);
  }
  rod = -1;
  StringFade(title);
  if (g_feClumpMan != nullptr && clubClump[0] >= 0) g_feClumpMan->FadeStart(clubClump[0], 255, 0, kFade, 0, nullptr, 0, 1);
  clubClump[0] = -1;
  if (g_feListMan != nullptr && list >= 0) g_feListMan->FadeStart(list, 255, 0, 0, kFade, 0, nullptr, 0, 1);
  list = -1;
}

void PostGameScreen::Wait(int frames, int then) {
  // State 1 passes these two to WaitStep every frame; input is not read meanwhile, so a button
  // cannot act on a page that is still fading.
  counter = frames;
  nextState = then;
  state = 1;
}

void PostGameScreen::Book() {
  // A flag for one use: it skips this booking and is cleared, so the next game is booked as usual.
  if (alreadyBooked) {
    alreadyBooked = 0;
    return;
  }
  if (Setting(kSettingGameMode) == 9) FranchiseGamePoints();
  SchedScreen* sched = SchedScreen_Instance();
  switch (Setting(kGameType)) {
    case 0:
      // The season's set is selected before the result is booked, here and for the other two types
      // that book. Nothing selects the game's set again until the next Prepare.
      PlayerStats::SetSelect(1);
      sched->ResultBook(0, 1);
      sched->justBooked = 1;
      break;
    case 1: {
      PlayerStats::SetSelect(1);
      sched->ResultBook(0, 1);
      int round = 0;
      // The schedule is booked first, then the bracket moves its series on. The round code it
      // reports is not used here.
      if (g_feScreenManager != nullptr)
        if (auto* tree = static_cast<PoTreeScreen*>(g_feScreenManager->Screen(kScreenPoTree))) tree->SeriesUpdate(&round);
      break;
    }
    case 4:
      PlayerStats::SetSelect(1);
      sched->ResultBook(1, 1);
      break;
    default:
      break;
  }
}

int PostGameScreen::Update() {
  switch (state) {
    case 0: {
      Prepare();
      reportPage = 0;
      // Which of the five report models stands beside the report is decoration: it follows
      // the game's runs rather than drawing from the league's random numbers.
      const uint8_t* line = LowMem_LineScore();
      // Seven runs in all give 77 + 2 = 79. The page is built with that model, and the ReportFill
      // that ends the build moves it on to 80.
      clump = 77 + (line[kTotals + 1] + line[kHalf + kTotals + 1]) % 5;
      state = 2;
      return 0;
    }
    case 1:
      WaitStep(counter, nextState);
      return 0;
    case 2:
      LineScorePageBuild();
      Wait(kWait, 3);
      return 0;
    case 3:
      if (reportPage == 0) {
        if (FePressed(-1, kFeConfirm)) {
          reportPage = 1;
          ReportFill();
        } else if (FePressed(-1, kFeBack)) {
          LineScorePageFade();
          // Set before the wait because state 6 has no case of its own: it falls to the default,
          // which books the game and returns this code.
          exitCode = 1;
          FeSoundPost(8);
          Wait(kWait, 6);
        }
      } else if (FePressed(-1, kFeConfirm)) {
        LineScorePageFade();
        FeSoundPost(7);
        Wait(kWait, 4);
      } else if (FePressed(-1, kFeBack)) {
        reportPage = 0;
        ReportFill();
      }
      return 0;
    case 4:
      BoxScorePageBuild();
      Wait(kWait, 5);
      return 0;
    case 5: {
      FeListMan* lists = g_feListMan;
      const bool live = lists != nullptr && lists->Get(list) != nullptr;
      if (FePressed(-1, kFeUp) && live) {
        // Selecting the top visible row first makes the move scroll the list at once, rather than
        // walk a selection up through the page.
        lists->SelectSetQuiet(list, lists->lists[list].top);
        lists->SelectMove(list, 0);
      } else if (FePressed(-1, kFeDown) && live && rowCount[side & 1] >= kVisible) {
        lists->SelectSetQuiet(list, lists->lists[list].top + kVisible - 1);
        lists->SelectMove(list, 1);
      } else if (FePressed(-1, kL1 | kR1)) {
        side = side == 0 ? 1 : 0;
        // The clubs have different numbers of rows, so the list needs the new count along with the
        // new side.
        if (live) lists->RowCountSet(list, rowCount[side], 1);
        if (g_feClumpMan != nullptr && clubClump[0] >= 0) g_feClumpMan->ClumpSet(clubClump[0], ClubModel(side));
        FeSoundPost(1);
      } else if (FePressed(-1, kFeBack)) {
        BoxScorePageFade();
        FeSoundPost(9);
        Wait(kWait, 2);
      } else if (FePressed(-1, kFeConfirm)) {
        BoxScorePageFade();
        exitCode = 1;
        FeSoundPost(6);
        Wait(kWait, 6);
      }
      return 0;
    }
    default:
      HintTitleSet(exitCode);
      Book();
      // Back to the start, so that the next visit prepares its own game instead of showing this
      // one's tables.
      state = 0;
      if (s_shown == this) s_shown = nullptr;
      return exitCode;
  }
}
