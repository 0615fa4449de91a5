/*
 * Lists one club's players with five statistics columns at a time, out of a longer run of batting
 * columns followed by pitching ones. clubIndex picks club, PlayersSort fills ids and count from
 * it, and the rows are written by FormatLine through ValuesFormat and StatText. Two lists work
 * together: list holds the players, selector the chosen column and the first one shown. In Update,
 * state 0 builds the screen, 1 waits, 2 reads the pads, 3 waits for the definition box and 4 ends.
 * A change has to reach club or the selector before the calls that redraw from them.
 */
#include "frontend/season/stats_screen.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/season/leader_lists.h"
#include "frontend/season/playoff_seeding.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_pads.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_message_box.h"
#include "osd/fe_pools.h"
#include "osd/osd_widgets.h"

namespace {

constexpr uint32_t kLeft = 0x8000, kRight = 0x2000, kDown = 0x4000, kL1 = 0x4, kR1 = 0x8, kL2 = 0x1, kR2 = 0x2;
constexpr uint32_t kSquare = 0x80, kCross = 0x40, kCircle = 0x20;
constexpr int kCountdown = 45;
// Positions of the five shown columns in the rows, the heading and the totals. They stand 75
// apart, as do the selector's entries and the bars in state 0, so the spacing has to change in all
// of them together.
constexpr int kX[StatsScreen::kShown] = {205, 280, 355, 430, 505};

// The buffer is shared between calls, so a name lasts only until the next one is asked for.
const char* ClubName(int club) {
  static char name[20];
  const TeamRecord* t = LowMem_TeamB(club);
  std::snprintf(name, sizeof name, "%.16s", t != nullptr ? reinterpret_cast<const char*>(t->header + TeamRecord::kNickname) : "");
  return name;
}

// The model number is the club code plus 32; a missing club gives 32, the same as code 0.
int ClubModel(int club) {
  const TeamRecord* t = LowMem_TeamB(club);
  return t != nullptr ? t->header[TeamRecord::kClubCode] + 32 : 32;
}

// Picks one of four formatters: the column decides batting or pitching, and a null p asks for the
// club's totals instead of a player's figures. The column is needed for this because statistic
// numbers repeat, 0 being both G and GP. A column outside the table leaves the text empty.
void StatText(const PlayerRecord* p, int club, int column, char* out) {
  out[0] = '\0';
  if (column < 0 || column >= StatsScreen::kColumns) return;
  const int statistic = StatsScreen::kColumn[column].statistic;
  const bool batting = column < StatsScreen::kFirstPitching;
  if (p != nullptr) {
    if (batting) PlayerBatStatFormat(p, statistic, out);
    else PlayerPitchStatFormat(p, statistic, out);
  } else if (batting) {
    TeamBatStatFormat(club, statistic, out);
  } else {
    TeamPitchStatFormat(club, statistic, out);
  }
}

// What the definition box of each column says: its name (the box's title), then what it
// counts.
const char* const kDefinition[StatsScreen::kColumns] = {
    "G - Games\\Total games played in.\\",
    "AB - At Bats\\Total official at bats.\\",
    "Avg - Batting Average\\Hits divided by at bats.\\",
    "HR - Home Runs\\Total home runs hit.\\",
    "RBI - Runs Batted In\\Total runs driven in.\\",
    "H - Hits\\Total hits.\\",
    "2B - Doubles\\Total doubles hit.\\",
    "3B - Triples\\Total triples hit.\\",
    "R - Runs\\Total runs scored.\\",
    "BB - Walks\\Total bases on balls drawn.\\",
    "K - Strike Outs\\Total times struck out.\\",
    "Slg % - Slugging Percentage\\Total bases divided by at bats.\\",
    "OBP - On Base Percentage\\Times on base divided by\\plate appearances.\\",
    "TB - Total Bases\\Total bases gained on hits.\\",
    "TPA - Plate Appearances\\Total trips to the plate.\\",
    "SB - Stolen Bases\\Total bases stolen.\\",
    "CS - Caught Stealing\\Total times thrown out stealing.\\",
    "SB % - Stolen Base Percentage\\Stolen bases divided by\\stolen base attempts.\\",
    "Sac F - Sacrifice Flies\\Total sacrifice flies hit.\\",
    "Sac H - Sacrifice Hits\\Total sacrifice bunts laid down.\\",
    "GIDP - Grounded Into Double Plays\\Total double plays grounded into.\\",
    "HBP - Hit By Pitch\\Total times hit by a pitch.\\",
    "A - Assists\\Total assists in the field.\\",
    "PO - Put Outs\\Total put outs in the field.\\",
    "E - Errors\\Total errors made in the field.\\",
    "Field % - Fielding Percentage\\Chances handled cleanly divided\\by total chances.\\",
    "IN - Innings\\Total innings played in the field.\\",
    "Avg vs. RHP\\Batting average against\\right handed pitchers.\\",
    "Avg vs. LHP\\Batting average against\\left handed pitchers.\\",
    "RSP - Average with RISP\\Batting average with runners\\in scoring position.\\",
    "Home - Average at Home\\Batting average in home games.\\",
    "Away - Average Away\\Batting average in away games.\\",
    "Day - Average in Day Games\\Batting average in day games.\\",
    "Night - Average in Night Games\\Batting average in night games.\\",
    "Grass - Average on Grass\\Batting average on grass fields.\\",
    "Turf - Average on Turf\\Batting average on artificial turf.\\",
    "AB RHP - At Bats vs. Righty\\At bats against right handed pitchers.\\",
    "AB LHP - At Bats vs. Lefty\\At bats against left handed pitchers.\\",
    "AB RSP - At Bats with RISP\\At bats with runners\\in scoring position.\\",
    "AB Home - At Bats at Home\\At bats in home games.\\",
    "AB Away - At Bats Away\\At bats in away games.\\",
    "AB Day - At Bats in Day Games\\At bats in day games.\\",
    "AB Night - At Bats in Night Games\\At bats in night games.\\",
    "AB Grass - At Bats on Grass\\At bats on grass fields.\\",
    "AB Turf - At Bats on Turf\\At bats on artificial turf.\\",
    "Hit RHP - Hits vs. Righty\\Hits against right handed pitchers.\\",
    "Hit LHP - Hits vs. Lefty\\Hits against left handed pitchers.\\",
    "Hit RSP - Hits with RISP\\Hits with runners\\in scoring position.\\",
    "Hit Home - Hits at Home\\Hits in home games.\\",
    "Hit Away - Hits Away\\Hits in away games.\\",
    "Hit Day - Hits in Day Games\\Hits in day games.\\",
    "Hit Night - Hits in Night Games\\Hits in night games.\\",
    "Hit Grass - Hits on Grass\\Hits on grass fields.\\",
    "Hit Turf - Hits on Turf\\Hits on artificial turf.\\",
    "RBI RHP - RBI vs. Righty\\Runs driven in against\\right handed pitchers.\\",
    "RBI LHP - RBI vs. Lefty\\Runs driven in against\\left handed pitchers.\\",
    "RBI Home - RBI at Home\\Runs driven in at home games.\\",
    "RBI Away - RBI Away\\Runs driven in at away games.\\",
    "HR RHP - Home Runs vs. Righty\\Home runs against\\right handed pitchers.\\",
    "HR LHP - Home Runs vs. Lefty\\Home runs against\\left handed pitchers.\\",
    "HR Home - Home Runs at Home\\Home runs in home games.\\",
    "HR Away - Home Runs Away\\Home runs in away games.\\",
    "HR Day - Home Runs in Day Games\\Home runs in day games.\\",
    "HR Night - Home Runs in Night Games\\Home runs in night games.\\",
    "GP - Games Pitched\\Total games pitched in.\\",
    "W - Wins\\Total games won.\\",
    "L - Losses\\Total games lost.\\",
    "SV - Saves\\Total games saved.\\",
    "ERA - Earned Run Average\\Earned runs given up\\per nine innings.\\",
    "CG - Complete Games\\Total games pitched start to finish.\\",
    "GS - Games Started\\Total games started.\\",
    "SO - Shut Outs\\Total complete games without\\a run given up.\\",
    "BSV - Blown Saves\\Total save chances lost.\\",
    "R - Runs\\Total runs given up.\\",
    "HR - Home Runs\\Total home runs given up.\\",
    "H - Hits\\Total hits given up.\\",
    "IP - Innings Pitched\\Total innings pitched.\\",
    "BB - Walks\\Total bases on balls given up.\\",
    "K - Strike Outs\\Total batters struck out.\\",
    "TBF - Total Batters Faced\\Total batters faced.\\",
    "ER - Earned Runs\\Total earned runs given up.\\",
    "WPct - Winning Percentage\\Wins divided by decisions.\\",
    "W Hm - Wins at Home\\Games won at home.\\",
    "W Aw - Wins Away\\Games won away.\\",
    "L Hm - Losses at Home\\Games lost at home.\\",
    "L Aw - Losses Away\\Games lost away.\\",
    "Hit R - Hits Righty\\Total hits given up to\\right handed hitters.\\",
    "Hit L - Hits Lefty\\Total hits given up to\\left handed hitters.\\",
};

}  // namespace

// Pairs each heading with the number its formatter takes. The index is the column number and is
// shared with kDefinition, so an entry has to be added at the same place in both, batting before
// pitching. Short labels lean on the one that opens their group: Home stands for 58, 5, 15, 34 and
// 26 in turn.
const StatColumn StatsScreen::kColumn[kColumns] = {
    {"G", 0},        {"AB", 1},       {"Avg", 54},     {"HR", 23},      {"RBI", 31},     {"H", 11},
    {"2B", 21},      {"3B", 22},      {"R", 30},       {"BB", 37},      {"K", 36},       {"Slg %", 64},
    {"OBP", 65},     {"TB", 39},      {"TPA", 40},     {"SB", 48},      {"CS", 49},      {"SB %", 66},
    {"Sac F", 41},   {"Sac H", 42},   {"GIDP", 43},    {"HBP", 38},     {"A", 44},       {"PO", 45},
    {"E", 46},       {"Field %", 67}, {"IN", 47},      {"vs. RHP", 56}, {"vs. LHP", 55}, {"RSP", 57},
    {"Home", 58},    {"Away", 59},    {"Day", 60},     {"Night", 61},   {"Grass", 62},   {"Turf", 63},
    {"AB RHP", 2},   {"LHP", 3},      {"RSP", 4},      {"Home", 5},     {"Away", 6},     {"Day", 7},
    {"Night", 8},    {"Grass", 9},    {"Turf", 10},    {"Hit RHP", 12}, {"LHP", 13},     {"RSP", 14},
    {"Home", 15},    {"Away", 16},    {"Day", 17},     {"Night", 18},   {"Grass", 19},   {"Turf", 20},
    {"RBI RHP", 32}, {"LHP", 33},     {"Home", 34},    {"Away", 35},    {"HR RHP", 24},  {"LHP", 25},
    {"Home", 26},    {"Away", 27},    {"Day", 28},     {"Night", 29},
    // pitching
    {"GP", 0},       {"W", 4},        {"L", 7},        {"SV", 10},      {"ERA", 29},     {"CG", 2},
    {"GS", 1},       {"SO", 3},       {"BSV", 11},     {"R", 19},       {"HR", 20},      {"H", 15},
    {"IP", 24},      {"BB", 21},      {"K", 22},       {"TBF", 23},     {"ER", 18},      {"WPct", 30},
    {"W Hm", 5},     {"W Aw", 6},     {"L Hm", 8},     {"L Aw", 9},     {"H vs RH", 27}, {"H vs LH", 28},
};

// The row leads to a player through ids, so PlayersSort has to have filled it. A row outside count
// gives an empty text, and text has to hold 128 characters.
void StatScreenScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  const StatsScreen* s = owner_;
  text[0] = '\0';
  if (s == nullptr || row < 0 || row >= s->count) return;
  const int player = s->ids[row];
  const PlayerRecord* p = LowMem_Player(player);
  char name[64] = "", values[StatsScreen::kShown][32];
  if (p != nullptr) PlayerNameFormat(p, 2, 1, name, 150);
  s->ValuesFormat(player, values);
  // A farm player's name is drawn in colour 1 unless his row is selected; the rest of a plain
  // row is light on the rod's dark bar and on the column highlight.
  const TeamRecord* t = LowMem_TeamB(s->club);
  const int place = t != nullptr ? t->roster.SlotOf(player) : -1;
  // Places from kFirstPlace[4] on count as the farm. Without a club the place is -1, so the name
  // is drawn plain.
  const bool farm = place >= Roster::kFirstPlace[4];
  // The second colour code ends the name's colour, so a farm player's values look like those of
  // the other rows.
  int n = !selected && farm ? std::snprintf(text, 128, "^c1^%.40s^m%d^^j1^^c%d^%.24s", name, kX[0], kFeRodTextPlain, values[0])
                            : std::snprintf(text, 128, "^c%d^%.40s^m%d^^j1^%.24s", selected ? 4 : kFeRodTextPlain, name, kX[0], values[0]);
  // snprintf returns the length it wanted, so n can pass 128 when the text is cut. The test stops
  // the loop before 128 - n goes negative and turns into a huge size.
  for (int k = 1; k < StatsScreen::kShown && n >= 0 && n < 128; ++k)
    n += std::snprintf(text + n, size_t(128 - n), "^m%d^^j1^%.16s", kX[k], values[k]);
}

int StatsScreen::NextScreen(int) { return previousScreen; }

void StatsScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "STATISTICS"); }

// The selector holds the current column while it exists. The member stands in when there is none,
// which is how the choice lasts from one opening to the next.
int StatsScreen::Column() const {
  const FeList* l = g_feListMan != nullptr ? g_feListMan->Get(selector) : nullptr;
  return l != nullptr ? l->selected : column;
}

// The selector scrolls, so the first column shown is its top, not the selected one. Without it the
// selected column leads, held back to kColumns - kShown so that five still fit.
int StatsScreen::FirstShown() const {
  const FeList* l = g_feListMan != nullptr ? g_feListMan->Get(selector) : nullptr;
  if (l != nullptr) return l->top;
  return column > kColumns - kShown ? kColumns - kShown : column;
}

// A negative player gives a null record, which StatText takes as a request for the club's totals.
void StatsScreen::ValuesFormat(int player, char values[kShown][32]) const {
  const PlayerRecord* p = player >= 0 ? LowMem_Player(player) : nullptr;
  const int first = FirstShown();
  for (int k = 0; k < kShown; ++k) {
    char text[64];
    // The formatters are given no size, so they write into 64 bytes, and the result is then cut to
    // the 31 characters a value can hold.
    StatText(p, club, first + k, text);
    std::snprintf(values[k], 32, "%.31s", text);
  }
}

// out has to hold 128 characters. A column past the end of kColumn would get an empty label rather
// than a read outside the table.
void StatsScreen::HeadingFormat(char* out) const {
  const int first = FirstShown();
  // On the rod's slab.
  int n = std::snprintf(out, 128, "^c%d^", kFeRodTextPlain);
  for (int k = 0; k < kShown && n >= 0 && n < 128; ++k)
    n += std::snprintf(out + n, size_t(128 - n), "^m%d^^j1^%s", kX[k], first + k < kColumns ? kColumn[first + k].label : "");
}

// Passes -1 as the player to get the club's totals and places them by kX, as the rows are.
void StatsScreen::TotalsFormat(char* out) const {
  char values[kShown][32];
  ValuesFormat(-1, values);
  int n = 0;
  out[0] = '\0';
  for (int k = 0; k < kShown && n >= 0 && n < 128; ++k)
    n += std::snprintf(out + n, size_t(128 - n), "^m%d^^j1^%.16s", kX[k], values[k]);
}

// Builds the list of clubs that L1 and R1 walk through. Fields 1 and 2 of series 0 to 3 give 8
// clubs, those of series 6 give 2, and the remaining modes take all club numbers below kClubCount.
void StatsScreen::CompetitionBuild() {
  const int mode = Setting(kSettingGameMode);
  clubCount = 0;
  if (mode == 3 || mode == 5 || mode == 6 || mode == 7) {
    for (int series = 0; series < 4; ++series)
      for (int field : {1, 2}) clubs[clubCount++] = PlayoffSeries::Field(series, field);
  } else if (mode == 8) {
    for (int field : {1, 2}) clubs[clubCount++] = PlayoffSeries::Field(6, field);
  } else {
    for (int c = 0; c < kClubCount; ++c) clubs[clubCount++] = c;
  }
  auto find = [&](int c) {
    for (int i = 0; i < clubCount; ++i)
      if (clubs[i] == c) return i;
    return -1;
  };
  // Opens on the first user's club if it is listed, in modes 4, 5 and 7 on the second user's
  // failing that, and otherwise on the first entry. This keeps clubIndex from being -1 when clubs
  // is read.
  clubIndex = find(Setting(kSettingUser1Club));
  if (clubIndex < 0 && (mode == 4 || mode == 5 || mode == 7)) clubIndex = find(Setting(kSettingUser2Club));
  if (clubIndex < 0) clubIndex = 0;
  club = clubs[clubIndex];
}

// Refills ids and count, by name or as leaders in the current column, with 1 passed for batting
// and 0 for pitching. Once the list exists, RowsRedraw has to follow so that it learns the new
// count.
void StatsScreen::PlayersSort(bool byName) {
  const int c = Column();
  if (byName) count = ClubRosterByName(club, ids);
  else count = ClubLeadersList(club, kColumn[c].statistic, c < kFirstPitching ? 1 : 0, ids);
}

void StatsScreen::RowsRedraw(int reset) {
  if (g_feListMan != nullptr && list >= 0) g_feListMan->RowCountSet(list, count, reset);
}

// Heading and totals both start from FirstShown, so this has to run after the selector has moved
// or club has changed.
void StatsScreen::ColumnsShow() {
  char line[128];
  HeadingFormat(line);
  osdw::TextSet(heading, line);
  TotalsFormat(line);
  osdw::TextSet(totals, line);
}

// club is set first because the name, the model, the leaders and the totals are taken from it. A
// list that stood in name order goes back to leader order here.
void StatsScreen::ClubShow() {
  club = clubs[clubIndex];
  osdw::TextSet(clubName, ClubName(club));
  if (g_feClumpMan != nullptr && clubModel >= 0) g_feClumpMan->ClumpSet(clubModel, ClubModel(club));
  PlayersSort(false);
  RowsRedraw(1);
  ColumnsShow();
}

void StatsScreen::Leave() {
  // Read before the selector is reset below; from then on Column falls back on this member, and
  // the next opening selects it again.
  column = Column();
  osdw::RodFadeOut(rod, 15);
  for (int32_t& b : bars) osdw::BarFadeOut(b, 15);
  if (g_feListMan != nullptr && selector >= 0) g_feListMan->Reset(selector);
  selector = -1;
  for (int32_t* s : {&playersLabel, &totalsLabel, &clubName, &heading, &totals}) osdw::TextFadeOut(*s, 15);
  // The model shrinks away and is freed when it is gone.
  if (g_feClumpMan != nullptr && clubModel >= 0) g_feClumpMan->ScaleStart(clubModel, 8, 0, nullptr, 0, 1, 4.0f, 0);
  clubModel = -1;
  osdw::ListFadeOut(list, 15);
  exitCode = -1;
  HintTitleSet(-1);
  FeSoundPost(8);
  // State 1 keeps the screen running through the fades; 4 has no case of its own, so the default
  // one ends it.
  counter = kCountdown;
  nextState = 4;
  state = 1;
}

int StatsScreen::Update() {
  switch (state) {
    case 0: {
      TeamTable_Use(TeamTableId::kB);
      PlayerStats::SetSelect(1);
      CompetitionBuild();
      if (g_feMessageBox != nullptr) {
        // The name up to the first line break titles the box; the lines after it are its text.
        static char titles[kColumns][48];
        for (int c = 0; c < kColumns; ++c) {
          const char* cut = std::strchr(kDefinition[c], '\\');
          // In the home run text the break comes after 14 characters, so HR - Home Runs is the
          // title and the rest the text. A definition without a break would get an empty title and
          // be shown whole.
          const int n = cut != nullptr ? int(cut - kDefinition[c]) : 0;
          std::snprintf(titles[c], sizeof titles[c], "%.*s", n, kDefinition[c]);
          // Entries are numbered in column order from kFirstDefinition, the same sum Circle uses
          // to open one.
          g_feMessageBox->EntrySet(kFirstDefinition + c, titles[c], cut != nullptr ? cut + 1 : kDefinition[c], 9);
        }
      }
      if (g_feRodMan != nullptr) {
        rod = g_feRodMan->Create("", 0, 330, 2, 80);
        // Solid bars: through see-through ones the park's light poles stood among the rows.
        g_feRodMan->PanelsOpaqueSet(rod);
        g_feRodMan->FadeStart(rod, 0, 255, 15, 0, nullptr, 0, 0);
        g_feRodMan->PanelSet(rod, 0, 1, 15, 15, nullptr, 0, 385, 225, 35, 0, 0);
        g_feRodMan->PanelSet(rod, 1, 1, 15, 15, nullptr, 0, 60, 550, 250, 1, 1);
      }
      if (g_feBarMan != nullptr)
        for (int k = 0; k < kShown; ++k) {
          // One bar for each shown column, at 235, 310, 385, 460 and 535. Scrolling changes which
          // statistic stands on a bar, not the bar's place.
          bars[k] = g_feBarMan->Create(0, 40, 235 + 75 * k, 65, 6, 250, 0);
          g_feBarMan->FadeStart(bars[k], 0, 255, 15, 15, nullptr, 0, 0);
        }
      if (g_feListMan != nullptr) {
        // The columns stand side by side: the selector's entries are 75 wide and have no
        // height, so its highlight moves along the columns.
        selector = g_feListMan->CreateCursor(kColumns, kShown, 0, 0, 40, 75, 0, 0, 0);
        if (FeList* l = g_feListMan->Get(selector)) {
          l->lineHeight = 0;
          l->highlightY = 0;
        }
        // Puts back the column kept from the last visit. PlayersSort and ColumnsShow ask the
        // selector, so this has to come before them.
        g_feListMan->SelectSetQuiet(selector, column);
        g_feListMan->HighlightSet(selector, 5);
        g_feListMan->HighlightGeometrySet(selector, 75, 220, 235, 97);
        g_feListMan->HighlightFadeStart(selector, 0, 255, 15, 15, nullptr, 0, 0);
      }
      // "PLAYERS" and the heading on the rod's slab, the club's name on its title bar.
      playersLabel = osdw::Text("PLAYERS", 80, 320, 0, 1, kFeRodTextPlain, 40);
      // The totals stand at the foot of the dark bar: light, as its rows.
      totalsLabel = osdw::Text("Team Totals", 80, 70, 0, 0, kFeRodTextPlain, 40);
      clubName = osdw::Text(ClubName(club), 497, 348, 1, 2, 9, 40);
      if (g_feClumpMan != nullptr) {
        // Added at scale 0, the model grows to its size as the rows come in, as on the
        // match's statistics page.
        clubModel = g_feClumpMan->AddSpinning(ClubModel(club), 0, 270, 390, 100, 0);
        g_feClumpMan->ScaleSet(clubModel, 0, 0, 1.0f);
        g_feClumpMan->ScaleStart(clubModel, 8, 16, nullptr, 0, 0, 0, 4.0f);
        g_feClumpMan->LightingSet(clubModel, 1);
      }
      // The list is created with count, so the players are sorted first.
      PlayersSort(false);
      if (g_feListMan != nullptr) {
        list = g_feListMan->Create(count, 10, 2, 1, 40, &source, 0, 550, 3, 70, 290);
        g_feListMan->FadeStart(list, 0, 255, 1, 15, 15, nullptr, 0, 0);
      }
      heading = osdw::Text("", 70, 320, 0, 1, kFeRodTextPlain, 40);
      totals = osdw::Text("", 70, 70, 0, 1, kFeRodTextPlain, 40);
      ColumnsShow();
      for (int32_t s : {playersLabel, totalsLabel, clubName, heading, totals}) osdw::TextFadeIn(s, 15, 15);
      if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(34);
      counter = kCountdown;
      nextState = 2;
      state = 1;
      return 0;
    }
    case 1:
      WaitStep(counter, nextState);
      return 0;
    case 2:
      // One action a call: the tests run in this order, so left or right wins over a button tested
      // further down.
      if (FePressed(-1, kLeft | kRight)) {
        // Moving the column re-formats what is shown; the order stays until Cross.
        if (g_feListMan != nullptr) g_feListMan->SelectStep(selector, FePressed(-1, kLeft) ? 3 : 2);
        ColumnsShow();
        // The same players stay in the same order, so reset is 0; the branches that sort again
        // pass 1.
        RowsRedraw(0);
      } else if (FePressed(-1, kFeUp | kDown)) {
        if (g_feListMan != nullptr && list >= 0) g_feListMan->SelectMove(list, FePressed(-1, kFeUp) ? 0 : 1);
      } else if (FePressed(-1, kL1 | kR1)) {
        // Wraps at both ends: with 8 clubs, L1 goes from 0 to 7 and R1 from 7 to 0.
        if (FePressed(-1, kL1)) clubIndex = clubIndex == 0 ? clubCount - 1 : clubIndex - 1;
        else clubIndex = clubIndex + 1 >= clubCount ? 0 : clubIndex + 1;
        ClubShow();
        FeSoundPost(3);
      } else if (FePressed(-1, kL2 | kR2)) {
        // L2 jumps to the first batting column and R2 to the first pitching one. Unlike a single
        // step this sorts again at once, so the selector has to move before PlayersSort reads it.
        const int to = FePressed(-1, kL2) ? 0 : kFirstPitching;
        column = to;
        if (g_feListMan != nullptr) g_feListMan->SelectSetQuiet(selector, to);
        ColumnsShow();
        PlayersSort(false);
        RowsRedraw(1);
        FeSoundPost(7);
      } else if (FePressed(-1, kSquare | kCross)) {
        // Square sorts by name and Cross by the current column; with both pressed, the name wins.
        PlayersSort(FePressed(-1, kSquare) != 0);
        RowsRedraw(1);
        FeSoundPost(7);
      } else if (FePressed(-1, kFeBack)) {
        Leave();
      } else if (FePressed(-1, kCircle)) {
        // Column counts over the whole table, not over the five shown, so it matches the entry
        // numbers set in state 0.
        if (g_feMessageBox != nullptr) g_feMessageBox->Open(kFirstDefinition + Column(), 0, 0, 0);
        state = 3;
      }
      return 0;
    case 3:
      // Goes back through the countdown to state 2, not 0, so the screen is kept and not built a
      // second time. With no message box this happens on the first call.
      if (g_feMessageBox == nullptr || g_feMessageBox->state == 0) {
        counter = kCountdown;
        nextState = 2;
        state = 1;
      }
      return 0;
    default:
      // The next opening starts by building again, with the column that Leave kept.
      state = 0;
      return exitCode;
  }
}
