#include "frontend/franchise/spring_sched_screen.h"

#include <cstdio>

#include "core/league_data.h"
#include "core/record_field.h"
#include "core/team_record.h"
#include "frontend/franchise/franchise_panel.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_pads.h"
#include "frontend/shell/fe_screens.h"
#include "osd/fe_box.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_pools.h"
#include "osd/osd_widgets.h"

namespace {

constexpr int kFade = 15, kDepth = 100;
constexpr int kPostGame = 40, kSpringMenu = 48;
constexpr int kDivisionFirst[6] = {0, 5, 10, 14, 19, 25};
constexpr int kDivisionClubs[6] = {5, 5, 4, 5, 6, 5};
// Leaving, every widget slides this far to the left while it fades.
constexpr float kSlide = -420;
constexpr float kLogoAt[2][2] = {{239, 370}, {468, 352}};
constexpr float kListAt[2] = {102, 260};
// The scale's box (the second) reaches 6 pixels below its corner at y 50, where its lower
// line (at y 50 too) touched its outline.
constexpr float kBoxAt[5][2] = {{90, 156}, {124, 44}, {174, 315}, {408, 315}, {306, 335}};
// The scale's two lines stand a line of font 1 apart (18) on their box: 12 apart they
// overlapped.
constexpr float kStringAt[5][2] = {{102, 282}, {224, 112}, {128, 68}, {128, 50}, {356, 335}};

const char* Nickname(int club) {
  static char name[20];
  const TeamRecord* t = LowMem_TeamB(club);
  std::snprintf(name, sizeof name, "%.16s", t != nullptr ? reinterpret_cast<const char*>(t->header + TeamRecord::kNickname) : "");
  return name;
}

int LogoModel(int club) {
  const TeamRecord* t = LowMem_TeamB(club);
  return t != nullptr ? recfield::Get16(t->header + TeamRecord::kClubCode) : club;
}

}  // namespace

void SpschedScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  if (screen != nullptr) screen->RowFormat(row, selected, text);
  else std::snprintf(text, 128, " ");
}

bool SpschedScreen::GamesBuild(int club, SpringGame out[kGames]) {
  for (int i = 0; i < kGames; ++i) out[i] = SpringGame{};
  if (club < 0 || club >= kClubCount) return false;
  const int d = ClubDivisionGet(club);
  const int first = kDivisionFirst[d], n = kDivisionClubs[d];
  int walk = 0;
  for (int i = 0; i < kGames;) {
    const int c = first + walk % n;
    ++walk;
    if (c == club) continue;
    out[i].opponent = c;
    out[i].home = i % 2;
    ++i;
  }
  return true;
}

void SpschedScreen::GameSetUp(int club, int i, const SpringGame& game) {
  SettingSet(kSettingGameDay, i);
  SettingSet(41, 2);
  const int home = game.home ? club : game.opponent, visitors = game.home ? game.opponent : club;
  SettingSet(kSettingHomeClub, home);
  SettingSet(kSettingAwayClub, visitors);
  // The first controller plays the user's club; the second has no side.
  SettingSet(40, game.home ? 1 : 0);
  SettingSet(kSettingStadium, Stadium(club, i));
  SettingSet(kSettingNight, i % 2);
  TeamTable_Use(TeamTableId::kB);
  GameTeamsPrepare(home, visitors, 0, 0, 1);
  SettingSet(kSettingGameType, 4);
}

void SpschedScreen::RowFormat(int row, int selected, char* text) const {
  if (row < 0 || row >= kGames || games[row].opponent < 0) {
    std::snprintf(text, 128, " ");
    return;
  }
  const int8_t* pair = ClubRecord::Pair(club, row + 1);
  const int hour = row % 2 ? 7 : 1;
  const char* name = Nickname(games[row].opponent);
  if (pair == nullptr || pair[0] == pair[1]) {
    // A plain row near-white on its dark box.
    std::snprintf(text, 128, "^c%d^3/%d^m90^%d^m140^%dPM^m210^%s", selected ? 4 : kFeRodTextPlain, 16 + row, row + 1,
                  hour, name);
  } else {
    std::snprintf(text, 128, "3/%d^m90^%d^m140^%dPM^m210^%s^m410^%d-%d", 16 + row, row + 1, hour, name, pair[0], pair[1]);
  }
}

bool SpschedScreen::Launchable() const { return played >= 0 && played < count && games[played].opponent >= 0; }

void SpschedScreen::Build() {
  TeamTable_Use(TeamTableId::kB);
  club = Setting(kSettingUser1Club);
  played = Setting(kSettingDay);
  GamesBuild(club, games);
  FeFontEngine* fe = g_feFontEngine;
  if (g_feBoxMan != nullptr) {
    // The scale's box 10 pixels wider than its labels' "Star" needs, and 6 taller downwards.
    const int size[5][2] = {{460, 160}, {450, 42}, {130, 90}, {130, 90}, {100, 30}};
    // Solid bodies: the stands' edge and the scoreboard showed through a see-through one.
    constexpr int kSolid = kFeBoxOpaque;
    for (int i = 0; i < 5; ++i) {
      boxes[i] = g_feBoxMan->Create(size[i][0], size[i][1], 0, 1, kSolid, kDepth + 10);
      g_feBoxMan->CornerSet(boxes[i], kBoxAt[i][0], kBoxAt[i][1]);
    }
  }
  if (fe != nullptr) {
    const char* const texts[5] = {"Date^m70^Game^m140^Time^m210^Opponent^m395^Result", "ZOR STATUS",
                                  "Farm^m250^Major^m400^All-", "System^m250^League^m400^Star", "VS"};
    // The header light blue on its box; "ZOR STATUS" over its rod and the scale's labels on
    // their box near-white.
    const int justification[5] = {0, 1, 0, 0, 1};
    const int colour[5] = {9, kFeRodTextPlain, kFeRodTextPlain, kFeRodTextPlain, 4};
    for (int i = 0; i < 5; ++i)
      strings[i] = fe->StringAdd(texts[i], kStringAt[i], justification[i], 1, colour[i], kDepth);
    // "ZOR STATUS" stands half over the grass: a dark plate behind it, behind the rod too.
    const float w = fe->TextWidthGet(texts[1], 1);
    boxes[5] = osdw::PlateBehind(kStringAt[1][0] - w / 2, kStringAt[1][1], w, 1, kDepth + 10);
  }
  if (g_feListMan != nullptr) {
    list = g_feListMan->Create(kGames, kGames, 0, 1, kDepth, &scroll, 0, 440, 2, kListAt[0], kListAt[1]);
    if (Launchable()) {
      g_feListMan->SelectSetQuiet(list, played);
      g_feListMan->SelectedRowLit(list);
    } else {
      g_feListMan->SelectedRowPlain(list);
    }
    g_feListMan->FadeStart(list, 0, 255, 1, kFade, 0, nullptr, 0, 0);
  }
  if (g_feRodMan != nullptr) {
    rod = g_feRodMan->Create(" ", 100, 96, 0, kDepth + 5);
    g_feRodMan->FadeStart(rod, 0, 255, kFade, 0, nullptr, 0, 0);
  }
  if (FeClumpMan* c = g_feClumpMan) {
    const int shown[2] = {club >= 0 && club < kClubCount ? club : -1,
                          // After the sixth game there is no next opponent to show.
                          Launchable() ? games[played].opponent : -1};
    for (int i = 0; i < 2; ++i) {
      if (shown[i] < 0) continue;
      logos[i] = c->Add(LogoModel(shown[i]), 0, kLogoAt[i][0], kLogoAt[i][1], 40, 0.5f);
      FranchiseLogoSpin(logos[i]);
      c->FadeStart(logos[i], 0, 255, kFade, 0, nullptr, 0, 0);
    }
  }
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(99);
  counter = kFade;
}

void SpschedScreen::Leave() {
  FeFontEngine* fe = g_feFontEngine;
  for (int i = 0; i < 5; ++i) {
    if (fe != nullptr && fe->Live(strings[i])) {
      fe->StringMoveStart(strings[i], kFade, 0, nullptr, 0, 0, kStringAt[i][0], kStringAt[i][1],
                          kStringAt[i][0] + kSlide, kStringAt[i][1]);
      fe->StringFadeStart(strings[i], 255, 0, kFade, 0, 0, nullptr, 0, 1);
    }
    strings[i] = -1;
  }
  if (g_feListMan != nullptr && list >= 0) {
    g_feListMan->MoveStart(list, kFade, 0, nullptr, 0, 0, kListAt[0], kListAt[1], kListAt[0] + kSlide, kListAt[1]);
    g_feListMan->FadeStart(list, 255, 0, 0, kFade, 0, nullptr, 0, 1);
  }
  list = -1;
  for (int32_t& box : boxes) {
    if (const FeBox* b = g_feBoxMan != nullptr ? g_feBoxMan->Get(box) : nullptr) {
      g_feBoxMan->MoveToStart(box, kFade, 0, nullptr, 0, 1, b->x + kSlide, b->y);
      g_feBoxMan->SoundClear(box);  // the page's own sound is the only one
    }
    box = -1;
  }
  for (int i = 0; i < 2; ++i) {
    if (FeClumpMan* c = g_feClumpMan; c != nullptr && logos[i] >= 0) {
      c->MoveStart(logos[i], kFade, 0, nullptr, 0, 1, kLogoAt[i][0], kLogoAt[i][1], kLogoAt[i][0] + kSlide,
                   kLogoAt[i][1]);
      c->FadeStart(logos[i], 255, 0, kFade, 0, nullptr, 0, 0);
    }
    logos[i] = -1;
  }
  if (g_feRodMan != nullptr && rod >= 0) {
    g_feRodMan->MoveStart(rod, kFade, 0, nullptr, 0, 0, 100, 96, 100 + kSlide, 96);
    g_feRodMan->FadeStart(rod, 255, 0, kFade, 0, nullptr, 0, 1);
  }
  rod = -1;
  counter = kFade;
}

int SpschedScreen::Update() {
  switch (state) {
    case 0:
      exitCode = 0;
      Build();
      state = 1;
      return 0;
    case 1:
      WaitStep(counter, 2);
      return 0;
    case 2:
      if (FePressed(-1, kFeConfirm) && Launchable()) {
        GameSetUp(club, played, games[played]);
        exitCode = 1;
        FeSoundPost(6);
        FeLaunch(0);
        // A launch that returns (tests) leaves the screen for the post-game screen.
        Leave();
        state = 3;
      } else if (FePressed(-1, kFeBack)) {
        exitCode = -1;
        HintTitleSet(-1);
        FeSoundPost(8);
        Leave();
        state = 3;
      }
      return 0;
    case 3:
      WaitStep(counter, 4);
      return 0;
    default:
      state = 0;
      return exitCode;
  }
}

int SpschedScreen::NextScreen(int code) { return code == 1 ? kPostGame : kSpringMenu; }

void SpschedScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "SPRING SCHEDULE"); }
