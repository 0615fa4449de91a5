// What a person sees of the season schedule: the list of the viewed club's days, the panel
// of the selected day's game, the launch of a user's game into the match program, the
// simulation box and the day loop driven a frame at a time, the league's messages and the
// playoff-standings summary.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/record_field.h"
#include "core/team_record.h"
#include "frontend/season/awards.h"
#include "frontend/season/player_ratings.h"
#include "frontend/season/playoff_seeding.h"
#include "frontend/season/po_tree_screen.h"
#include "frontend/season/roster_ops.h"
#include "frontend/season/sched_screen.h"
#include "frontend/season/team_tables.h"
#include "frontend/season/transaction_log.h"
#include "frontend/shell/fe_pads.h"
#include "frontend/shell/fe_screens.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_box.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_message_box.h"
#include "osd/fe_pools.h"

namespace {

constexpr uint32_t kL1 = 0x04, kR1 = 0x08, kSimButton = 0x20, kStandingsButton = 0x80;
constexpr uint32_t kRight = 0x2000, kLeft = 0x8000, kAlternative = 0x80;
constexpr int kAllStarDay = 112;
constexpr int kVisibleRows = 9;
constexpr int kFade = 15;
// Texts this screen writes over an open message box stand nearer than the box's body (18).
constexpr float kOverBox = 10;
constexpr int kPlateSize[2] = {170, 64};  // behind each club's record and pitcher
constexpr int kHeaderColour = 9;  // the light blue of headings

// The message templates this screen opens.
enum : int {
  kMsgSimulate = 87, kMsgPlayed = SchedScreen::kPlayedMessage, kMsgStandings = 89, kMsgInjury = 90, kMsgTradeOffer = 94,
  kMsgSimToDay = 99, kMsgStaff = 100, kMsgProspect = 101, kMsgFranchise = 102, kMsgCareer = 103,
  kMsgFranchiseOver = 104, kMsgTradeDone = 177,
};

// Screens an exit leads to.
enum : int {
  kToSeasonStarted = 35, kToSeasonNew = 20, kToLineup = 18, kToPlayerPool = 33, kToTradeUpdates = 41,
  kToLaunched = 40,
};

FeFontEngine* Fe() { return g_feFontEngine; }

const char* Nickname(int club) {
  static char name[20];
  const TeamRecord* t = LowMem_TeamB(club);
  std::snprintf(name, sizeof name, "%.16s", t != nullptr ? reinterpret_cast<const char*>(t->header + TeamRecord::kNickname) : "");
  return name;
}

int Wins(int club) { return ClubRecord::Wins(club); }
int Losses(int club) { return ClubRecord::Games(club) - ClubRecord::Wins(club); }

// A user club of settings 47/48 is a club number; 255 (or anything else) is nobody.
bool IsClub(int club) { return club >= 0 && club < kClubCount; }

// The texts of the templates this screen opens that no other part of the front end sets.
void TemplatesSet() {
  FeMessageBox* b = g_feMessageBox;
  if (b == nullptr) return;
  // Legend 25 (SELECT, BACK): a legend with SCROLL would close the box on Down, which
  // moves the choices.
  b->EntrySet(kMsgSimulate, "SIMULATE", "\\\\\\\\", 25);
  b->EntrySet(kMsgPlayed, "SIMULATE", "This game has already been played.\\Choose another game.\\", 9);
  // The standings summary runs from its division labels at x 60 to the second league's
  // column past x 520: the first blank line is an empty span wide enough that the box,
  // centred, holds all of it. Nine lines make the box, centred as every message box is, just
  // tall enough for the summary from its league labels at 330 down to the playoff length
  // above the legend strip; a taller one raised its title tab over the page's title.
  b->EntrySet(kMsgStandings, "PLAYOFF STANDINGS", "^m500^ \\\\\\\\\\\\\\\\\\", 9);
  // A pitcher's injury (91) and a line-up player's (92) offer the line-up screen on Square
  // (legend 63, OK and LINEUP); Cross closes them.
  b->EntrySet(91, "INJURY UPDATE", "^c8^[\\^c5^}^c19^ injured - out ~ days\\Your rotation needs a new starter.\\", 63);
  b->EntrySet(92, "INJURY UPDATE", "^c8^[\\^c5^}^c19^ injured - out ~ days\\A reserve has taken his place.\\", 63);
  // The offer's own lines stand in the blank lines: one template per line count, 4 to 8.
  // The table keeps the texts' addresses, so each has storage of its own.
  static char texts[5][64];
  for (int i = 0; i < 5; ++i) {
    char* text = texts[i];
    int n = 0;
    for (int k = 0; k < 4 + i; ++k) text[n++] = '\\';
    std::snprintf(text + n, sizeof texts[i] - size_t(n), "Accept the trade?\\");
    b->EntrySet(kMsgTradeOffer + i, "TRADE REQUEST", text, 26);
  }
  b->EntrySet(kMsgSimToDay, "CONFIRM", "Simulate the rest of the\\league to this day?\\", 26);
  b->EntrySet(kMsgStaff, "DEPLETED PITCHING STAFF",
              "The [ pitching staff\\is tired.\\More pitchers can be bought\\in the player pool.\\", 103);
  b->EntrySet(kMsgProspect, "MANAGERS NOTICE", "} has come up from\\the farm system\\with a bright future.\\", 9);
  b->EntrySet(kMsgFranchise, "FRANCHISE MODE", "More players can now be bought\\in the player pool.\\", 103);
  b->EntrySet(kMsgCareer, "CONGRATULATIONS", "Your player has completed the season\\and begins his career.\\", 9);
  b->EntrySet(kMsgFranchiseOver, "NOTICE", "Franchise mode is over.\\", 9);
  b->EntrySet(kMsgTradeDone, "TRANSACTION COMPLETE", "The trade is complete.\\", 63);
}

}  // namespace

// Signed: a club that has won more or lost fewer games than the leader is behind by less.
// Taken as absolute differences a 0-0 club stood half a game behind a 0-1 leader.
int FunctionHelper::GamesBehind(int club, int leader) {
  return ((Wins(leader) - Wins(club)) + (Losses(club) - Losses(leader))) * 5;
}

// ---- Rows ----

void SchedScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  const SchedScreen* s = SchedScreen_Instance();
  s->DayLineFormat(s->viewedClub, row, selected, text);
}

void SimScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  static const char* const kRowsText[kRows] = {"Sim this game only.", "Sim league to this day.", "Sim entire season."};
  std::snprintf(text, 128, "^c%d^%s", selected ? 4 : FeMessageBox::kTextColour, row >= 0 && row < kRows ? kRowsText[row] : "");
}

void SchedScreen::DayLineFormat(int club, int day, int selected, char* out) const {
  int month = 0, dayOfMonth = 0;
  SeasonDateGet(day, &month, &dayOfMonth);
  // Near-white on the list's dark frame (grey reads under 4.5 there); the chosen day in yellow.
  const int colour = selected ? 4 : kFeRodTextPlain;
  const int games = SeasonLengthGames();
  ScheduleEntry e;
  EntryGet(club, day, games, &e);
  if (!e.hasGame) {
    std::snprintf(out, 128, "^c%d^%d-%d^m80^%s", colour, month, dayOfMonth, day == kAllStarDay ? "ALL STAR GAME" : "OFF");
    return;
  }
  char opponent[24];
  if (e.home) std::snprintf(opponent, sizeof opponent, "%s", Nickname(e.opponent));
  else std::snprintf(opponent, sizeof opponent, "at %s", Nickname(e.opponent));
  const char* letter = " ";
  char score[16] = "- -";
  const int8_t* pair = ClubRecord::Pair(club, e.gameNumber);
  if (pair != nullptr && (pair[0] != 0 || pair[1] != 0)) {
    const int own = pair[0], other = pair[1];
    // Visitors' runs first, as a line score reads.
    std::snprintf(score, sizeof score, "%d - %d", e.home ? other : own, e.home ? own : other);
    letter = own > other ? "W" : "L";
  }
  std::snprintf(out, 128, "^c%d^%d-%d^m80^%d^m165^%s^m260^%s^m440^^j1^%s^m460^^j0^%s", colour, month, dayOfMonth,
                e.gameNumber, e.night ? "7:30PM" : "1:00PM", opponent, letter, score);
}

// ---- Screen table ----

int SchedScreen::NextScreen(int code) {
  if (code == -1) return Setting(kSettingBooked) != 0 ? kToSeasonStarted : kToSeasonNew;
  return nextScreen;
}

void SchedScreen::StringFree(int32_t& s) {
  if (Fe() != nullptr && s >= 0 && Fe()->Live(s)) Fe()->StringFree(s);
  s = -1;
}

void SchedScreen::Enter() {
  PlayerStats::SetSelect(1);
  TeamTable_Use(TeamTableId::kB);
  TemplatesSet();
  userClub[0] = Setting(kSettingUser1Club);
  userClub[1] = Setting(kSettingUser2Club);
  seasonGames = SeasonLengthGames();
  seasonDays = SeasonDays(seasonGames);
  simMode = 0;
  nextScreen = 0;
  if (justBooked) {
    viewedDay = Setting(kSettingGameDay);
    const int home = Setting(kSettingHomeClub), visitors = Setting(kSettingAwayClub);
    const bool firstPlayed = userClub[0] == home || userClub[0] == visitors;
    const bool secondPlayed = IsClub(userClub[1]) && (userClub[1] == home || userClub[1] == visitors);
    viewedClub = !firstPlayed && secondPlayed ? userClub[1] : userClub[0];
    nextState = 7;
  } else {
    viewedDay = Setting(kSettingDay);
    viewedClub = userClub[0];
    nextState = 2;
  }
  if (viewedDay >= seasonDays) viewedDay = seasonDays > 0 ? seasonDays - 1 : 0;
  if (viewedDay < 0) viewedDay = 0;
  staffWarningCount = 4;
  for (int32_t& s : summary) s = -1;

  FeFontEngine* fe = Fe();
  if (g_feListMan != nullptr && seasonDays > 0) {
    list = g_feListMan->Create(seasonDays, kVisibleRows, 0, 1, 100, &rows, 0, 568, 3, 74, 210);
    // The rows were written for the first day: written again round the viewed one, lit.
    g_feListMan->SelectSetQuiet(list, viewedDay);
    g_feListMan->RowsRetext(list);
    g_feListMan->FadeStart(list, 0, 255, 1, kFade, 0, nullptr, 0, 0);
  }
  if (fe != nullptr) {
    const float headAt[2] = {74, 232};
    // In the light blue of headings: the dark grey of a column header is lost on the frame.
    header = fe->StringAdd("Date^m80^Game^m165^Time^m260^Opponent^m450^Result", headAt, 0, 1, kHeaderColour, 100);
    const float labelAt[2][2] = {{179, 348}, {491, 348}};
    const float recordAt[2][2] = {{129, 310}, {541, 310}};
    const float pitcherAt[2][2] = {{129, 288}, {541, 288}};
    const float lineAt[2][2] = {{129, 272}, {541, 272}};
    for (int side = 0; side < 2; ++side) {
      // The club names sit on the rods' slabs.
      teamLabel[side] = fe->StringAdd(side == 0 ? "Away Team" : "Home Team", labelAt[side], 1, 1, kFeRodTextPlain, 100);
      // The record and the pitcher stand on a dark plate, in the near-white of texts on rods.
      record[side] = fe->StringAdd(" ", recordAt[side], 1, 1, kFeRodTextPlain, 100);
      pitcher[side] = fe->StringAdd(" ", pitcherAt[side], 1, 0, kFeRodTextPlain, 100);
      pitcherLine[side] = fe->StringAdd(" ", lineAt[side], 1, 0, kFeRodTextPlain, 100);
    }
    const float vsAt[2] = {335, 294};
    vs = fe->StringAdd("VS", vsAt, 1, 2, kFeRodTextPlain, 100);
  }
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(IsClub(userClub[1]) ? 92 : 91);
  if (FeBoxMan* b = g_feBoxMan) {
    // Every box of the page has an opaque body (shade kind 2): through the usual one a quarter
    // of the ball park shows, and the scoreboard's lights and the crowd behind the records and
    // the pitchers' lines left them on no even ground.
    constexpr int kOpaque = kFeBoxOpaque;
    // The frame behind the day list, from below its last row to above its header.
    if (frame < 0) frame = b->Create(568, 204, 0, 1, kOpaque, 110);
    if (frame >= 0) {
      b->CornerSet(frame, 36, 38);
      b->FadeStart(frame, 0, 255, 0, kFade, 0, nullptr, 0, 0);
    }
    // From below the pitcher's line to above the record, between the page's edge and the logo.
    for (int side = 0; side < 2; ++side) {
      if (plates[side] < 0) plates[side] = b->Create(kPlateSize[0], kPlateSize[1], 0, 1, kOpaque, 110);
      if (plates[side] < 0) continue;
      b->CornerSet(plates[side], (side == 0 ? 129 : 541) - kPlateSize[0] / 2.0f, 266);
      b->FadeStart(plates[side], 0, 255, 0, kFade, 0, nullptr, 0, 0);
    }
    // A plate from four pixels below a string's foot to clear above its tallest glyphs (its
    // light edge off them), eight pixels to either side; in front of the frame (110), whose
    // light top edge would run through the header, and behind the texts (100).
    const struct {
      int32_t* plate;
      int32_t text;
      int font;
    } marked[2] = {{&headerPlate, header, 1}, {&vsPlate, vs, 2}};
    for (const auto& m : marked) {
      if (fe == nullptr || !fe->Live(m.text)) continue;
      const FeString& t = fe->strings[m.text];
      const float w = fe->StringWidthGet(m.text) + 16;
      if (*m.plate < 0) *m.plate = b->Create(int(w), FeFontEngine::FontHeightGet(m.font) + 14, 0, 1, kOpaque, 106);
      if (*m.plate < 0) continue;
      b->CornerSet(*m.plate, t.mover.x - (t.justification == 1 ? w / 2 : 8), t.mover.y - 4);
      b->FadeStart(*m.plate, 0, 255, 0, kFade, 0, nullptr, 0, 0);
    }
  }
  if (FeRodMan* rm = g_feRodMan) {
    // The rods slide in from either side.
    const float at[2] = {0, 350}, from[2] = {-400, 700};
    for (int i = 0; i < 2; ++i) {
      rods[i] = rm->Create("", from[i], 360, 2, 120.0f);
      rm->MoveStart(rods[i], kFade, 0, nullptr, 0, 0, from[i], 360, at[i], 360);
    }
  }
  DayShow();
  counter = kFade + 1;
  state = 1;
}

// The panel of the viewed day: the two clubs, their records and the pitchers due to start.
void SchedScreen::DayShow() {
  FeFontEngine* fe = Fe();
  if (fe == nullptr) return;
  ScheduleEntry e;
  EntryGet(viewedClub, viewedDay, seasonGames, &e);
  const bool game = e.hasGame && IsClub(e.opponent);
  LogosShow(game, e);
  const int32_t panel[7] = {vs, record[0], record[1], pitcher[0], pitcher[1], pitcherLine[0], pitcherLine[1]};
  for (int32_t s : panel)
    if (fe->Live(s)) fe->StringHideSet(s, game ? 0 : 1);
  if (g_feBoxMan != nullptr)
    for (int32_t b : {plates[0], plates[1], vsPlate})
      if (b >= 0) g_feBoxMan->HideSet(b, game ? 0 : 1);
  char text[128];
  if (!game) {
    for (int side = 0; side < 2; ++side)
      if (fe->Live(teamLabel[side])) fe->StringTextSet(teamLabel[side], "NO GAME");
    return;
  }
  const int clubs[2] = {e.home ? e.opponent : viewedClub, e.home ? viewedClub : e.opponent};
  for (int side = 0; side < 2; ++side) {
    const int club = clubs[side];
    if (fe->Live(teamLabel[side])) fe->StringTextSet(teamLabel[side], Nickname(club));
    std::snprintf(text, sizeof text, "%d - %d", Wins(club), Losses(club));
    if (fe->Live(record[side])) fe->StringTextSet(record[side], text);
    const TeamRecord* t = LowMem_TeamB(club);
    PlayerRecord* p = t != nullptr ? LowMem_Player(t->roster.PlayerAtSlot(0)) : nullptr;
    char name[64] = " ";
    std::snprintf(text, sizeof text, " ");
    if (p != nullptr) {
      PlayerNameFormat(p, 0, 0, name, 200);
      if (PlayerStats* st = PlayerStats::GetSet(p, 1))
        std::snprintf(text, sizeof text, "%d - %d, ERA %0.2f", st->Pitching(4), st->Pitching(7), st->PitchingRatio(3));
    }
    if (fe->Live(pitcher[side])) fe->StringTextSet(pitcher[side], name);
    if (fe->Live(pitcherLine[side])) fe->StringTextSet(pitcherLine[side], text);
  }
}

void SchedScreen::LogosShow(bool game, const ScheduleEntry& e) {
  FeClumpMan* c = g_feClumpMan;
  if (c == nullptr) return;
  const float x[2] = {254, 416};
  for (int side = 0; side < 2; ++side) {
    if (!game) {
      if (logos[side] >= 0) c->HideSet(logos[side], 1);
      continue;
    }
    const int club = side == 0 ? (e.home ? e.opponent : viewedClub) : (e.home ? viewedClub : e.opponent);
    const TeamRecord* t = LowMem_TeamB(club);
    const int model = t != nullptr ? recfield::Get16(t->header + TeamRecord::kClubCode) : club;
    if (logos[side] < 0) {
      // Our logos are drawn at panel size: half of it fits between the two team columns.
      logos[side] = c->Add(model, 0, x[side], 304, 40, 0.5f);
      if (logos[side] >= 0) c->LightingSet(logos[side], 3), c->AnglesSet(logos[side], 0, 180, 0);
    }
    else c->ClumpSet(logos[side], model);
    if (logos[side] < 0) continue;
    c->HideSet(logos[side], 0);
    // A user's club wobbles; the other stands still.
    if (club == userClub[0] || club == userClub[1]) c->WobbleStart(logos[side], 60, 60, 2, 0.5f, 0.55f, 0.52f);
    else c->WobbleStop(logos[side]);
  }
}

void SchedScreen::BoxOpen(int templateNumber, int kind, int n1, int n2, int n3) {
  boxTemplate = templateNumber;
  boxKind = kind;
  if (g_feMessageBox != nullptr) {
    g_feMessageBox->Close();
    g_feMessageBox->Open(templateNumber, n1, n2, n3);
  }
  state = 6;
}

void SchedScreen::UserGameLaunch(int club, int day, const ScheduleEntry& entry) {
  SettingSet(kSettingGameDay, day);
  const int home = entry.home ? club : entry.opponent, visitors = entry.home ? entry.opponent : club;
  SettingSet(kSettingHomeClub, home);
  SettingSet(kSettingAwayClub, visitors);
  SettingSet(40, 2);
  SettingSet(41, 2);
  if (Setting(45) == 0) {
    SettingSet(40, entry.home ? 1 : 0);
    if (entry.opponent != club && (entry.opponent == userClub[0] || entry.opponent == userClub[1]))
      SettingSet(41, entry.home ? 0 : 1);
  }
  if (const TeamRecord* t = LowMem_TeamB(home)) SettingSet(kSettingStadium, recfield::Get16(t->header + TeamRecord::kClubCode));
  const int timeOfDay = Setting(kSettingTimeOfDay);
  SettingSet(kSettingNight, timeOfDay == 2 ? entry.night : timeOfDay);
  GameTeamsPrepare(home, visitors, 0, 0, 1);
  SettingSet(kSettingGameType, 0);
  FeSoundPost(6);
  FeLaunch(0);
}

void SchedScreen::CareerAllStarPlace(int stars) {
  // A career player whose status stands above 90 has earned his league's All-Star game: he
  // takes the stars' place of his own position.
  constexpr int kStatusPoints = 61, kCareerPlayer = 864;
  if (Setting(kStatusPoints) <= 90) return;
  TeamRecord* team = LowMem_TeamB(stars);
  const PlayerRecord* p = LowMem_Player(kCareerPlayer);
  if (team == nullptr || p == nullptr) return;
  Roster_PlayerAtIndexSet(&team->roster, p->Position(), kCareerPlayer);
}

void SchedScreen::AllStarGameLaunch() {
  SettingSet(kSettingGameDay, viewedDay);
  SettingSet(41, 2);
  const bool american = IsClub(viewedClub) && ClubDivisionGet(viewedClub) < 3;
  SettingSet(40, american ? 1 : 0);
  SettingSet(kSettingStadium, 35);
  SettingSet(kSettingNight, 1);
  SettingSet(kSettingHomeClub, 30);
  SettingSet(kSettingAwayClub, 31);
  CareerAllStarPlace(american ? 30 : 31);
  GameTeamsPrepare(30, 31, 0, 0, 1);
  SettingSet(kSettingGameType, 7);
  FeSoundPost(6);
  FeLaunch(0);
}

// ---- Standings summary ----

void SchedScreen::StandingLineFormat(int club, int leader, int wildcard, int leadsDivision, char* out) {
  out[0] = '\0';
  if (!wildcard) {
    if (club == leader) {
      std::snprintf(out, 128, "First Place");
      return;
    }
  } else {
    if (leadsDivision) return;
    if (club == leader) {
      std::snprintf(out, 128, "Wildcard Team");
      return;
    }
  }
  const int tenths = std::max(0, GamesBehind(club, leader));
  const char* what = wildcard ? "behind wildcard" : "back in division";
  if (tenths % 10 != 0) std::snprintf(out, 128, "%d.%d game(s) %s", tenths / 10, tenths % 10, what);
  else std::snprintf(out, 128, "%d game(s) %s", tenths / 10, what);
}

void SchedScreen::PlayoffLengthLineFormat(char* out) {
  // The arrows in the message's near-white, as its legend's pictures: grey 0 draws a picture at
  // half its colours, and the arrows then sink into their dark badges.
  std::snprintf(out, 128, "^c%d^^b11^Playoff Length ^c%d^%s ^c%d^^b12^", FeMessageBox::kTextColour, FeMessageBox::kClubColour,
                Setting(57) == 0 ? "5-7-7" : "1-1-1", FeMessageBox::kTextColour);
}

void SchedScreen::SummaryFree() {
  for (int32_t& s : summary) StringFree(s);
  StringFree(lengthLine);
}

void SchedScreen::PlayoffPlacesGet(int places[8]) {
  // The seeding orders the division winners by record; the places follow the divisions.
  std::fill(places, places + 8, int(PoTreeScreen::kNobody));
  for (int series = 0; series < 4; ++series) {
    for (int side = 0; side < 2; ++side) {
      const int club = PlayoffSeries::Field(series, 1 + side);
      if (!IsClub(club)) continue;
      const int division = ClubDivisionLookup(club);
      const int league = division < 3 ? 0 : 1;
      places[PlayoffSeries::Field(series, 8 + side) ? league * 4 + 3 : league * 4 + division % 3] = club;
    }
  }
}

void SchedScreen::StandingsSummaryOpen() {
  PlayoffTreeReset();
  PlayoffSeedingBuild(nullptr);
  int seeds[8];
  PlayoffPlacesGet(seeds);
  BoxOpen(kMsgStandings, 2);
  state = 4;
  SummaryFree();
  FeFontEngine* fe = Fe();
  if (fe == nullptr) return;
  int n = 0;
  auto add = [&](const char* text, float x, float y, int justification) {
    if (n >= kSummaryStrings) return;
    const float at[2] = {x, y};
    summary[n++] = fe->StringAdd(text, at, justification, 0, FeMessageBox::kTextColour, kOverBox);
  };
  add("American League", 260, 330, 1);
  add("National League", 470, 330, 1);
  static const char* const kPlaces[4] = {"East", "Central", "West", "Wildcard"};
  char text[128];
  for (int place = 0; place < 4; ++place) {
    const float y = 308.0f - 20.0f * float(place);
    add(kPlaces[place], 60, y, 0);
    for (int league = 0; league < 2; ++league) {
      const int club = seeds[league * 4 + place];
      if (!IsClub(club)) continue;
      std::snprintf(text, sizeof text, "%s (%d-%d)", Nickname(club), Wins(club), Losses(club));
      add(text, league == 0 ? 260.0f : 470.0f, y, 1);
    }
  }
  add("User(s)", 315, 210, 1);
  // A second user's three lines stand beside the first's, not under them: under them they
  // ran into the playoff length's line and out of the box.
  const bool two = IsClub(userClub[0]) && IsClub(userClub[1]);
  for (int u = 0; u < 2; ++u) {
    const int club = userClub[u];
    if (!IsClub(club)) continue;
    const float x = two ? (u == 0 ? 205.0f : 425.0f) : 315.0f, y = 190;
    const int division = ClubDivisionLookup(club);
    const int league = division < 3 ? 0 : 1;
    const int leader = seeds[league * 4 + division % 3], wildcard = seeds[league * 4 + 3];
    std::snprintf(text, sizeof text, "^c9^%s", Nickname(club));
    add(text, x, y, 1);
    StandingLineFormat(club, leader, 0, 0, text);
    add(text, x, y - 20, 1);
    StandingLineFormat(club, wildcard, 1, club == leader, text);
    add(text[0] != '\0' ? text : " ", x, y - 40, 1);
  }
  PlayoffLengthLineFormat(text);
  const float at[2] = {320, 126};
  lengthLine = fe->StringAdd(text, at, 1, 0, FeMessageBox::kTextColour, kOverBox);
}

// ---- States ----

void SchedScreen::SeasonEndNotice() {
  if (Setting(61) != 0) BoxOpen(kMsgCareer, 11);
  else if (Setting(kSettingGameMode) == 9) BoxOpen(kMsgFranchiseOver, 12);
  else Leave(-1);
}

void SchedScreen::Browse() {
  const uint32_t up = FePressed(-1, kFeUp), down = FePressed(-1, kFeDown);
  if (up || down) {
    if (g_feListMan != nullptr && list >= 0) {
      g_feListMan->SelectMove(list, down ? 1 : 0);
      viewedDay = g_feListMan->lists[list].selected;
    } else {
      viewedDay = (viewedDay + (down ? 1 : seasonDays - 1)) % (seasonDays > 0 ? seasonDays : 1);
    }
    DayShow();
    return;
  }
  if (FePressed(-1, kSimButton)) {
    BoxOpen(kMsgSimulate, 1);
    if (g_feListMan != nullptr) {
      simList = g_feListMan->Create(SimScroll::kRows, SimScroll::kRows, 0, 1, int(kOverBox), &simRows, 0, 400, 3, 320, 250);
      g_feListMan->StyleSet(simList, 1);
      g_feListMan->FadeStart(simList, 0, 255, 1, kFade, 0, nullptr, 0, 0);
    }
    afterSim = 2;
    state = 3;
    return;
  }
  if (FePressed(-1, kStandingsButton)) {
    StandingsSummaryOpen();
    return;
  }
  if (FePressed(-1, kL1 | kR1) && IsClub(userClub[1])) {
    viewedClub = viewedClub == userClub[0] ? userClub[1] : userClub[0];
    if (g_feListMan != nullptr && list >= 0) g_feListMan->RowCountSet(list, seasonDays, 0);
    DayShow();
    return;
  }
  const bool over = Setting(kSettingDay) >= seasonDays;
  if (FePressed(-1, kFeBack)) {
    if (over) SeasonEndNotice();
    else Leave(-1);
    return;
  }
  if (FePressed(-1, kFeConfirm)) {
    if (over) {
      SeasonEndNotice();
      return;
    }
    if (viewedDay == kAllStarDay && seasonGames == 162) {
      AllStarGameLaunch();
      return;
    }
    ScheduleEntry e;
    EntryGet(viewedClub, viewedDay, seasonGames, &e);
    if (!e.hasGame) return;
    if (GameBooked(viewedClub, viewedDay)) {
      BoxOpen(kMsgPlayed, 0);
      return;
    }
    UserGameLaunch(viewedClub, viewedDay, e);
    nextScreen = kToLaunched;
  }
}

void SchedScreen::SimMenu() {
  // The list answers only once the box is fully open; the box itself closes on accept or back.
  // (The box has taken this frame's answer before the screen looks: states 6 and up.)
  if (g_feMessageBox != nullptr && g_feMessageBox->state < 5) {
    if (g_feMessageBox->state == 0) state = 6;
    return;
  }
  const uint32_t up = FePressed(-1, kFeUp), down = FePressed(-1, kFeDown);
  if ((up || down) && g_feListMan != nullptr && simList >= 0) {
    g_feListMan->SelectMove(simList, down ? 1 : 0);
    return;
  }
  const bool back = FePressed(-1, kFeBack) != 0, accept = FePressed(-1, kFeConfirm) != 0;
  if (!back && !accept) return;
  afterSim = 2;
  if (accept) {
    const int row = g_feListMan != nullptr && simList >= 0 ? g_feListMan->lists[simList].selected : 0;
    afterSim = 5;
    simMode = row == 0 ? 1 : 2;
    targetDay = row == 2 ? seasonDays - 1 : viewedDay;
    if (targetDay < Setting(kSettingDay)) {
      simMode = 0;
      afterSim = 2;
    }
  }
  if (g_feListMan != nullptr && simList >= 0) g_feListMan->FadeStart(simList, 255, 0, 0, kFade, 0, nullptr, 0, 1);
  simList = -1;
  if (g_feMessageBox == nullptr) {
    BoxWaitKind1Done();
    return;
  }
  state = 6;
}

void SchedScreen::StepResultOpen(const DayStep& step) {
  afterBox = state;
  switch (step.event) {
    case 2: {
      const int lines = TradeOfferShow();
      BoxOpen(kMsgTradeOffer + std::clamp(lines, 4, 8) - 4, 5);
      return;
    }
    case 4:
    case 5:
    case 6:
      BoxOpen(kMsgInjury + step.event - 4, 3, injuredClub, injuredPlayer, injuredDays);
      return;
    case 7:
      BoxOpen(kMsgProspect, 8, 0, breakoutPlayer);
      return;
    default:
      break;
  }
  if (step.warning) BoxOpen(kMsgStaff, 9, viewedClub);
}

int SchedScreen::TradeOfferShow() {
  TradeOfferLinesFade();
  if (SeasonLog::Count() == 0) return 0;
  char lines[kOfferLines][128];
  int n = 0;
  const auto playerLine = [&](int id) {
    const PlayerRecord* p = LowMem_Player(id);
    if (p == nullptr || n >= kOfferLines) return;
    char name[64];
    PlayerNameFormat(p, 1, 1, name, 1000.0f);
    std::snprintf(lines[n++], 128, "^c%d^%s", 4, name);
  };
  std::snprintf(lines[n++], 128, "The ^c%d^%s^c%d^ are offering", FeMessageBox::kClubColour, Nickname(SeasonLog::Word(0, 8)),
                FeMessageBox::kTextColour);
  for (int w = 2; w <= 4; ++w) playerLine(SeasonLog::Word(0, w));
  std::snprintf(lines[n++], 128, "to the ^c%d^%s^c%d^, in exchange for", FeMessageBox::kClubColour, Nickname(SeasonLog::Word(0, 9)),
                FeMessageBox::kTextColour);
  for (int w = 5; w <= 7; ++w) playerLine(SeasonLog::Word(0, w));
  offerLineCount = n;
  if (FeFontEngine* fe = Fe()) {
    for (int i = 0; i < n; ++i) {
      const float at[2] = {320.0f, float(224 + n * 10 - i * 20)};
      offerLine[i] = fe->StringAdd(lines[i], at, 1, 1, FeMessageBox::kTextColour, kOverBox);
      fe->StringFadeStart(offerLine[i], 0, 255, kFade, kFade, 0, nullptr, 0, 0);
    }
  }
  return n;
}

void SchedScreen::ListRefresh() {
  DayShow();
  if (g_feListMan != nullptr && list >= 0) g_feListMan->RowCountSet(list, seasonDays, 0);
}

void SchedScreen::TradeOfferLinesFade() {
  FeFontEngine* fe = Fe();
  for (int32_t& s : offerLine) {
    if (fe != nullptr && fe->Live(s)) fe->StringFadeStart(s, 255, 0, kFade, 0, 0, nullptr, 0, 1);
    s = -1;
  }
}

void SchedScreen::Simulating() {
  if (simMode == 1) {
    simMode = 0;
    state = 2;
    if (ClubGameSimulate(viewedDay, 0, 1)) BoxOpen(kMsgStaff, 9, viewedClub);
    return;
  }
  if (simMode != 2 || FePressed(-1, kFeBack)) {
    simMode = 0;
    state = 2;
    return;
  }
  const DayStep step = DaySimulate();
  if (!step.done) return;
  if (g_feListMan != nullptr && list >= 0) g_feListMan->RowCountSet(list, seasonDays, 0);
  if (step.atTarget) {
    simMode = 0;
    state = 2;
    DayShow();
    if (step.event != 0 || step.warning) {
      StepResultOpen(step);
      return;
    }
    if (Setting(kSettingDay) >= seasonDays) {
      StandingsSummaryOpen();
    } else if (Setting(kSettingGameMode) == 9) {
      afterBox = 2;
      BoxOpen(kMsgFranchise, 10);
    }
    return;
  }
  if (g_feListMan != nullptr && list >= 0) g_feListMan->SelectMove(list, 1);
  DayShow();
  if (step.event != 0 || step.warning) StepResultOpen(step);
}

void SchedScreen::BoxWaitKind1Done() {
  if (simMode == 2) {
    viewedDay = Setting(kSettingDay);
    if (viewedDay >= seasonDays) viewedDay = seasonDays - 1;
    if (g_feListMan != nullptr && list >= 0) g_feListMan->SelectSetQuiet(list, viewedDay);
    DayShow();
  }
  state = afterSim;
}

void SchedScreen::BoxWait() {
  int answer = kFeConfirm;
  if (g_feMessageBox != nullptr) {
    if (g_feMessageBox->state != 0) {
      // The trade offer's lines go with the box once it has taken its answer (a press
      // while it is still opening is not one).
      if (boxKind == 5 && g_feMessageBox->state >= 6) TradeOfferLinesFade();
      return;
    }
    answer = g_feMessageBox->result != 0 ? g_feMessageBox->result : int(kFeConfirm);
  }
  const bool accept = answer == int(kFeConfirm), alternative = answer == int(kAlternative);
  switch (boxKind) {
    case 0:
    case 2:
      SummaryFree();
      state = 2;
      break;
    case 1:
      BoxWaitKind1Done();
      break;
    case 3:
      if (alternative && boxTemplate != kMsgInjury) {
        nextScreen = kToLineup;
        Leave(1);
      } else {
        state = afterBox;
      }
      break;
    case 4:
      if (alternative) {
        nextScreen = kToTradeUpdates;
        Leave(1);
      } else {
        state = afterBox;
      }
      break;
    case 5:
      TradeOfferLinesFade();
      TradeOfferAnswer(accept ? 1 : 0);
      if (accept) BoxOpen(kMsgTradeDone, 6);
      else state = afterBox;
      break;
    case 6:
      if (alternative) {
        nextScreen = kToLineup;
        Leave(1);
      } else {
        state = afterBox;
      }
      break;
    case 7:
      if (accept) {
        targetDay = viewedDay;
        simMode = 2;
        viewedDay = Setting(kSettingDay);
        if (viewedDay >= seasonDays) viewedDay = seasonDays - 1;
        if (g_feListMan != nullptr && list >= 0) g_feListMan->SelectSetQuiet(list, viewedDay);
        DayShow();
        state = targetDay < Setting(kSettingDay) ? 2 : 5;
        if (state == 2) simMode = 0;
      } else {
        state = 2;
      }
      break;
    case 8:
      state = afterBox;
      break;
    case 9:
    case 10:
      if (alternative) {
        nextScreen = kToPlayerPool;
        Leave(1);
      } else {
        state = afterBox;
      }
      break;
    case 11:
    case 12:
      Leave(-1);
      break;
    default:
      state = 2;
      break;
  }
}

void SchedScreen::Leave(int code) {
  exitCode = code;
  HintTitleSet(code);
  SummaryFree();
  if (g_feListMan != nullptr) {
    if (list >= 0) g_feListMan->FadeStart(list, 255, 0, 0, kFade, 0, nullptr, 0, 1);
    if (simList >= 0) g_feListMan->FadeStart(simList, 255, 0, 0, kFade, 0, nullptr, 0, 1);
  }
  list = simList = -1;
  FeFontEngine* fe = Fe();
  int32_t* strings[] = {&header, &teamLabel[0], &teamLabel[1], &vs, &record[0], &record[1],
                        &pitcher[0], &pitcher[1], &pitcherLine[0], &pitcherLine[1]};
  for (int32_t* s : strings) {
    if (fe != nullptr && fe->Live(*s)) fe->StringFadeStart(*s, 255, 0, kFade, 0, 0, nullptr, 0, 1);
    *s = -1;
  }
  if (FeRodMan* rm = g_feRodMan)
    for (int32_t& r : rods)
      if (r >= 0) rm->FadeStart(r, 255, 0, kFade, 0, nullptr, 0, 1);
  if (FeClumpMan* c = g_feClumpMan)
    for (int32_t& l : logos)
      if (l >= 0) c->FadeStart(l, 255, 0, kFade, 0, nullptr, 0, 1);
  rods[0] = rods[1] = logos[0] = logos[1] = -1;
  if (g_feBoxMan != nullptr)
    for (int32_t* b : {&frame, &plates[0], &plates[1], &headerPlate, &vsPlate}) {
      if (*b >= 0) g_feBoxMan->FadeStart(*b, 255, 0, 0, kFade, 0, nullptr, 0, 1);
      *b = -1;
    }
  counter = kFade + 1;
  nextState = 8;
  state = 1;
}

int SchedScreen::Update() {
  switch (state) {
    case 0:
      Enter();
      return 0;
    case 1:
      if (--counter <= 0) state = nextState;
      return 0;
    case 2:
      Browse();
      return 0;
    case 3:
      SimMenu();
      return 0;
    case 4: {
      if (g_feMessageBox != nullptr && g_feMessageBox->state == 0) {
        SummaryFree();
        state = 2;
        return 0;
      }
      if (FePressed(-1, kRight | kLeft)) {
        SettingSet(57, Setting(57) == 0 ? 1 : 0);
        FeSoundPost(3);
        char text[128];
        PlayoffLengthLineFormat(text);
        if (Fe() != nullptr && Fe()->Live(lengthLine)) Fe()->StringTextSet(lengthLine, text);
        return 0;
      }
      if (FePressed(-1, kFeConfirm)) {
        // The box closes on its own answer; the summary goes with it.
        if (g_feMessageBox == nullptr) SummaryFree();
        boxKind = 2;
        state = 6;
      }
      return 0;
    }
    case 5:
      Simulating();
      return 0;
    case 6:
      BoxWait();
      return 0;
    case 7:
      BoxOpen(kMsgSimToDay, 7);
      return 0;
    case 8: {
      AwardsCompute(AwardsRecord::Get());
      justBooked = 0;
      const int code = exitCode;
      state = 0;
      return code;
    }
    default:
      state = 0;
      return 0;
  }
}
