#include "frontend/season/leaders_screen.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/season/leader_lists.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_pads.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_pools.h"
#include "osd/osd_widgets.h"

namespace {

constexpr uint32_t kLeft = 0x8000, kRight = 0x2000, kDown = 0x4000, kL1 = 0x04, kR1 = 0x08, kCross = 0x40;
constexpr int kCountdown = 60;
constexpr int kEra = 12, kFirstPitching = 9;
// The list rod's hanging bar (x from the rod's left end, width, height): behind the twelve rows.
constexpr float kRowsBar[3] = {5, 300, 250};
// The list rod's other bar (x from the rod's left end, width, height): above it, behind the
// category's title (y 365 to 383), its top edge clear of the title and short of the screen's
// title box.
constexpr float kTitleBar[3] = {0, 290, 50};
// The box framing the panel (lower-left corner, width, height): from under the value line
// (y 84) up under the rods' slab (y 304 to 338, depth 120), round the name line (y 288) and
// the mug shot; drawn behind the slab, so that its top edge hides under it.
constexpr float kFrame[4] = {60, 68, 240, 250};
constexpr int kFrameDepth = 125;
// The rod's bars and boxes let a quarter of the ball park through: light sky above the stands,
// the dark scoreboard and its lights behind the rows' right ends, so that one row stood on
// two grounds. The frame's body is opaque (as shade kind 2 gives), and an opaque flat bar of
// the rod slab's dark grey (colour 14) covers the hanging bar's fill below the slab, in front
// of the fill and behind the outline: the second row, which the slab's lower edge crosses, then
// reads on one ground. It keeps 3 pixels inside the outline's sides and 20 above its foot,
// where the bar's corners round off below the last row.
constexpr int kRowsBackingDepth = 124, kRowsBackingColour = 14;
constexpr float kRowsBackingInset = 3, kRowsBackingFoot = 20;

const char* const kLeagueNames[3] = {"AMERICAN LEAGUE", "NATIONAL LEAGUE", "MAJOR LEAGUE"};
const int kLeagueModels[3] = {30, 31, 62};
const char* const kNoEntries = "No players have qualified^r0^for this statistic.";

const char* ClubName(int club) {
  static char name[20];
  const TeamRecord* t = LowMem_TeamB(club);
  std::snprintf(name, sizeof name, "%.16s", t != nullptr ? reinterpret_cast<const char*>(t->header + TeamRecord::kNickname) : "");
  return name;
}

int Picture(int player) {
  const PlayerRecord* p = LowMem_Player(player);
  return p != nullptr ? p->Int16(PlayerRecord::kFace) : 0;
}

// The games played by the club (team table B) whose roster holds the player; 0 for a
// player of no club.
int ClubGamesOf(int player) {
  for (int club = 0; club < kClubCount; ++club) {
    const TeamRecord* t = LowMem_TeamB(club);
    if (t != nullptr && t->roster.SlotOf(player) >= 0) return ClubRecord::Games(club);
  }
  return 0;
}

void Text(int32_t s, const char* text) {
  if (g_feFontEngine != nullptr && g_feFontEngine->Live(s)) g_feFontEngine->StringTextSet(s, text);
}

int32_t TextAdd(const char* text, float x, float y, int justification, int font, int colour) {
  if (g_feFontEngine == nullptr) return -1;
  const float at[2] = {x, y};
  const int32_t s = g_feFontEngine->StringAdd(text, at, justification, font, colour, 40);
  g_feFontEngine->StringAlphaSet(s, 0, 0, 0, 0);
  g_feFontEngine->StringFadeStart(s, 0, 255, 15, 0, 0, nullptr, 0, 0);
  return s;
}

}  // namespace

const LeaderCategory LeaderScreen::kCategory[kCategories] = {
    {"BATTING AVERAGE", 54, 1, "AVG"},    {"HOME RUNS", 23, 1, "HR(s)"},        {"RBI'S", 31, 1, "RBI(s)"},
    {"HITS", 11, 1, "HIT(s)"},            {"DOUBLES", 21, 1, "DOUBLE(s)"},      {"TRIPLES", 22, 1, "TRIPLE(s)"},
    {"SLUG %", 64, 1, "SLUG %"},          {"RUNS", 30, 1, "RUN(s)"},            {"STOLEN BASES", 48, 1, "SB(s)"},
    {"WINS", 4, 0, "WIN(s)"},             {"LOSSES", 7, 0, "LOSS(es)"},         {"SAVES", 10, 0, "SAVE(s)"},
    {"ERA", 29, 0, "ERA"},                {"HOME RUNS ALLOWED", 20, 0, "HRA"},  {"SHUT OUTS", 3, 0, "SO(s)"},
    {"STRIKE OUTS", 22, 0, "K(s)"},       {"COMPLETE GAMES", 2, 0, "CG(s)"},    {"INNINGS PITCHED", 24, 0, "IP"},
    {"WALKS", 21, 0, "BB(s)"},
};

void LeaderScreenScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  const LeaderScreen* s = owner_;
  char name[64] = "", value[32] = "";
  if (s != nullptr && row >= 0 && row < s->count) {
    const int id = s->ids[row];
    if (s->mode == 1) std::snprintf(name, sizeof name, "%s", ClubName(id));
    else PlayerNameFormat(LowMem_Player(id), 2, 1, name, 150);
    s->ValueFormat(id, value);
  }
  // Plain rows light on the list rod's dark bar; the chosen row gold, which reads on the
  // rod's lighter slab behind the first row as well (the list's yellow 4 falls under 4.5 there).
  const int colour = selected ? LeaderScreen::kChosenRow : kFeRodTextPlain;
  std::snprintf(text, 128, "^c%d^%d^m30^%.60s^m%d^^j2^%.24s", colour, int(row + 1), name, 250, value);
}

int LeaderScreen::NextScreen(int) { return previousScreen; }

void LeaderScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "LEAGUE LEADERS"); }

void LeaderScreen::ValueFormat(int id, char* out) const {
  char text[64] = "";
  const LeaderCategory& c = kCategory[category];
  if (mode == 1) {
    if (c.batting) TeamBatStatFormat(id, c.statistic, text);
    else TeamPitchStatFormat(id, c.statistic, text);
  } else {
    const PlayerRecord* p = LowMem_Player(id);
    if (c.batting) PlayerBatStatFormat(p, c.statistic, text);
    else PlayerPitchStatFormat(p, c.statistic, text);
  }
  std::snprintf(out, 24, "%.23s", text);
}

bool LeaderScreen::Qualifies(int player, int category) {
  const PlayerRecord* p = LowMem_Player(player);
  if (p == nullptr || category < 0 || category >= kCategories) return false;
  const LeaderCategory& c = kCategory[category];
  const bool pitcher = p->Position() == 0;
  if (c.batting) {
    if (pitcher || PlayerBatStatFormat(p, c.statistic, nullptr) <= 0.0f) return false;
    // 3.1 plate appearances a game of his club's season: counted against his own games
    // alone, a player who batted four times in one game would lead the league at 1.000.
    const float appearances = PlayerBatStatFormat(p, 40, nullptr);
    const float games = std::max(PlayerBatStatFormat(p, 0, nullptr), float(ClubGamesOf(player)));
    return 10.0f * appearances > 31.0f * games;
  }
  if (category == kEra) {
    if (!pitcher) return false;
    const int outs = int(PlayerPitchStatFormat(p, 24, nullptr));
    const float innings = float(outs / 3) + float(outs % 3) / 10.0f;
    const float games = PlayerPitchStatFormat(p, 0, nullptr), starts = PlayerPitchStatFormat(p, 1, nullptr);
    return innings >= 5.0f * games && 5.0f * starts > 4.0f * games;
  }
  return pitcher && PlayerPitchStatFormat(p, c.statistic, nullptr) > 0.0f;
}

void LeaderScreen::RankingBuild() {
  const LeaderCategory& c = kCategory[category];
  if (mode == 1) {
    count = TeamLeadersList(league, c.statistic, c.batting, ids);
    return;
  }
  const int all = LeagueLeadersList(league, c.statistic, c.batting, ids);
  count = 0;
  for (int k = 0; k < all && count < kMostPlayers; ++k)
    if (Qualifies(ids[k], category)) ids[count++] = ids[k];
}

void LeaderScreen::PanelFill() {
  const int selected = g_feListMan != nullptr && list >= 0 && g_feListMan->Get(list) != nullptr
                           ? g_feListMan->Get(list)->selected
                           : 0;
  const int row = selected >= 0 && selected < count ? selected : 0;
  const LeaderCategory& c = kCategory[category];
  char name[64] = "", value[32] = "", line[96];
  if (mode == 1) {
    if (count > 0) {
      const int club = ids[row];
      const TeamRecord* t = LowMem_TeamB(club);
      if (g_feClumpMan != nullptr && clubModel >= 0 && t != nullptr) g_feClumpMan->ClumpSet(clubModel, t->header[TeamRecord::kClubCode]);
      std::snprintf(name, sizeof name, "%s", ClubName(club));
      ValueFormat(club, value);
    }
    std::snprintf(line, sizeof line, "%s %s", value, c.unit);
  } else if (count > 0) {
    const int player = ids[row];
    if (g_feMugMan != nullptr && mug >= 0) g_feMugMan->PlayerSet(mug, Picture(player));
    PlayerNameFormat(LowMem_Player(player), 2, 1, name, 230);
    ValueFormat(player, value);
    std::snprintf(line, sizeof line, "%s %s", value, c.unit);
  } else {
    if (g_feMugMan != nullptr && mug >= 0) g_feMugMan->PlayerSet(mug, 0);
    std::snprintf(name, sizeof name, "Card Unavailable");
    std::snprintf(line, sizeof line, "%s", c.unit);
  }
  if (g_feMugMan != nullptr && mug >= 0) g_feMugMan->HideSet(mug, mode == 1 ? 1 : 0);
  if (g_feClumpMan != nullptr && clubModel >= 0) g_feClumpMan->HideSet(clubModel, mode == 1 ? 0 : 1);
  Text(nameLine, name);
  Text(valueLine, line);
}

// `taking`: the screen takes input, so the notice changes at once rather than fading in.
void LeaderScreen::Recompute(bool taking) {
  RankingBuild();
  Text(titleString, kCategory[category].name);
  if (g_feListMan != nullptr && list >= 0) g_feListMan->RowCountSet(list, count, 1);
  FeFontEngine* fe = g_feFontEngine;
  if (fe != nullptr && fe->Live(notice)) {
    fe->StringHideSet(notice, count > 0 ? 1 : 0);
    if (count == 0 && !taking) {
      fe->StringAlphaSet(notice, 0, 0, 0, 0);
      fe->StringFadeStart(notice, 0, 255, 15, 0, 0, nullptr, 0, 0);
    }
  }
  PanelFill();
}

void LeaderScreen::LeagueShow() {
  Text(leagueName, kLeagueNames[league]);
  if (g_feClumpMan != nullptr && leagueModel >= 0) g_feClumpMan->ClumpSet(leagueModel, kLeagueModels[league]);
}

void LeaderScreen::Leave() {
  for (int32_t* s : {&leagueName, &nameLine, &valueLine, &titleString, &glyphs, &notice}) osdw::TextFadeOut(*s, 15);
  osdw::ListFadeOut(list, 15);
  for (int32_t* r : {&listRod, &panelRod}) osdw::RodFadeOut(*r, 15, true);
  osdw::BoxFadeOut(frame, 15);
  if (g_feBarMan != nullptr && rowsBacking >= 0) g_feBarMan->FadeStart(rowsBacking, 255, 0, 15, 0, nullptr, 0, 1);
  rowsBacking = -1;
  if (g_feMugMan != nullptr && mug >= 0) g_feMugMan->FadeStart(mug, 255, 0, 15, 0, nullptr, 0, 1);
  mug = -1;
  for (int32_t* m : {&clubModel, &leagueModel}) {
    if (g_feClumpMan != nullptr && *m >= 0) g_feClumpMan->Free(*m);
    *m = -1;
  }
  exitCode = -1;
  HintTitleSet(-1);
  FeSoundPost(8);
  counter = kCountdown;
  nextState = 3;
  state = 1;
}

int LeaderScreen::Update() {
  switch (state) {
    case 0: {
      TeamTable_Use(TeamTableId::kB);
      PlayerStats::SetSelect(1);
      if (g_feRodMan != nullptr) {
        listRod = g_feRodMan->Create("", 330, 320, 2, 120.0f);
        panelRod = g_feRodMan->Create("", 20, 320, 2, 120.0f);
        for (const int32_t r : {listRod, panelRod})
          if (r >= 0) g_feRodMan->FadeStart(r, 0, 255, 15, 0, nullptr, 0, 0);
        // The list's rod carries a bar hanging behind all twelve rows and one behind the title.
        g_feRodMan->PanelSet(listRod, 0, 1, 15, 0, nullptr, 0, kTitleBar[0], kTitleBar[1], kTitleBar[2], 0, 0);
        g_feRodMan->PanelSet(listRod, 1, 1, 15, 0, nullptr, 0, kRowsBar[0], kRowsBar[1], kRowsBar[2], 1, 1);
      }
      frame = osdw::BoxIn(int(kFrame[2]), int(kFrame[3]), kFrame[0], kFrame[1], kFrameDepth, 15, kFeBoxOpaque);
      if (g_feRodMan != nullptr && listRod >= 0 && g_feBarMan != nullptr) {
        // The hanging bar runs from its height below the slab's foot (the rod's anchor) to 18
        // above it.
        const FeRod& r = g_feRodMan->rods[listRod];
        const float x = r.mover.x - r.anchorX + kRowsBar[0], foot = r.mover.y - r.anchorY * r.scaleY;
        rowsBacking = g_feBarMan->Create(kRowsBackingColour, kRowsBackingDepth, x + kRowsBackingInset,
                                         foot - kRowsBar[2] + kRowsBackingFoot, kRowsBar[1] - 2 * kRowsBackingInset,
                                         kRowsBar[2] - kRowsBackingFoot, 0);
        if (rowsBacking >= 0) {
          g_feBarMan->UntexturedSet(rowsBacking, 1);
          g_feBarMan->FadeStart(rowsBacking, 0, 255, 15, 0, nullptr, 0, 0);
        }
      }
      if (g_feMugMan != nullptr) {
        const float at[2] = {132, 110};
        mug = g_feMugMan->Add(0, at, 100);
        if (mug >= 0) g_feMugMan->SizeSet(mug, 0.75f, 0.75f);
      }
      if (g_feClumpMan != nullptr) {
        clubModel = g_feClumpMan->Add(32, 0, 180, 200, 100, 1);
        leagueModel = g_feClumpMan->Add(kLeagueModels[league], 0, 210, 380, 100, 1);
      }
      // The league's name and the category's title light blue on the list rod's bars.
      leagueName = TextAdd(kLeagueNames[league], 470, 67, 1, 1, 9);
      // Light on the frame's dark body.
      nameLine = TextAdd(" ", 180, 288, 1, 1, kFeRodTextPlain);
      valueLine = TextAdd(" ", 180, 84, 1, 1, kFeRodTextPlain);
      titleString = TextAdd(" ", 465, 365, 1, 1, 9);
      glyphs = TextAdd("^b11^^m310^^b12^", 305, 328, 0, 0, 0);
      // Near-white, as the panel's lines: the font's grey read under 3 on the bar.
      notice = TextAdd(kNoEntries, 465, 305, 1, 1, kFeRodTextPlain);
      if (g_feListMan != nullptr) {
        list = g_feListMan->Create(0, 12, 2, 1, 40, &source, 0, 280, 1, 345, 315);
        g_feListMan->FadeStart(list, 0, 255, 1, 15, 0, nullptr, 0, 0);
      }
      LeagueShow();
      Recompute(false);
      if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(45);
      counter = kCountdown;
      nextState = 2;
      state = 1;
      return 0;
    }
    case 1:
      WaitStep(counter, nextState);
      return 0;
    case 2: {
      if (FePressed(-1, kLeft)) {
        category = (category + kCategories - 1) % kCategories;
        Recompute(true);
        FeSoundPost(3);
      }
      if (FePressed(-1, kRight)) {
        category = (category + 1) % kCategories;
        Recompute(true);
        FeSoundPost(3);
      }
      if (count > 0 && g_feListMan != nullptr && list >= 0) {
        if (FePressed(-1, kFeUp) && g_feListMan->SelectMove(list, 0)) PanelFill();
        if (FePressed(-1, kDown) && g_feListMan->SelectMove(list, 1)) PanelFill();
      }
      if (FePressed(-1, kL1)) {
        league = (league + 2) % 3;
        LeagueShow();
        Recompute(true);
        FeSoundPost(1);
      }
      if (FePressed(-1, kR1)) {
        league = (league + 1) % 3;
        LeagueShow();
        Recompute(true);
        FeSoundPost(1);
      }
      if (FePressed(-1, kCross)) {
        mode = mode == 0 ? 1 : 0;
        Recompute(true);
        FeSoundPost(7);
      }
      if (FePressed(-1, kFeBack)) Leave();
      return 0;
    }
    default:
      state = 0;
      return exitCode;
  }
}
