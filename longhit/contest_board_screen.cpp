#include "longhit/contest_board_screen.h"

#include <cstdio>
#include <initializer_list>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "longhit/contest_board.h"
#include "longhit/contest_panels.h"
#include "longhit/home_run_contest.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_message_box.h"
#include "osd/fe_pools.h"
#include "osd/osd_widgets.h"

using namespace osdw;

namespace {

constexpr int kButtonBack = 0x10, kButtonConfirm = 0x40;
constexpr int kCornerModel = 0;
constexpr int kFirstPlate = 24, kFirstPlateBack = 25, kPlate = 26, kPlateBack = 27;
constexpr int kFade = 8;
constexpr int kNoticeReplay = 307;
constexpr int kSoundOpen = 17, kSoundScroll = 12, kSoundClose = 8;
constexpr int kWinnerHeading = 9;
constexpr float kWinnerNameY = 296;
constexpr float kWinnerNameX = 390, kWinnerNameWidth = 170;

const PlayerRecord* EntrantPlayer(int entrant, int* id) {
  const TeamRecord* team = LowMem_GameTeam(0);
  *id = team ? team->roster.PlayerAt(entrant) : -1;
  return LowMem_Player(*id);
}

void PlateMove(int c, float fromX, float y, float toX, int32_t* done, int value) {
  if (g_feClumpMan != nullptr && c >= 0) g_feClumpMan->MoveStart(c, kFade, 0, done, value, 0, fromX, y, toX, y);
}

}  // namespace

// ---- standings board ------------------------------------------------------------------------

void ContestStandingsBoard::DerbyStandingsShow(const HomeRunContest& contest, int padArg, int modeArg, int replayArg) {
  if (shown) return;
  pad = padArg;
  mode = modeArg;
  replay = replayArg;
  entrants = contest.entrantCount;
  round = contest.round;
  rows = 0;
  offset = 0.0f;
  fadedIn = 0;
  announce = -1;
  cursor = 0;
  for (int& r : entrantRow) r = -1;
  const ContestBoardLayout layout = ContestBoardLayoutGet(entrants, round);
  page = layout.page;
  for (int g = 0; g < layout.columns; ++g) {
    const ContestBoardColumn& col = layout.column[g];
    for (int i = 0; i < col.rows && rows < kRowsMax; ++i, ++rows) {
      const float x = col.x, y = col.y - kBoardRowStep * float(i);
      rowX[rows] = x;
      rowY[rows] = y;
      plates[rows][0] = Clump(i == 0 ? kFirstPlate : kPlate, x, y, 55, 1.0f);
      plates[rows][1] = Clump(i == 0 ? kFirstPlateBack : kPlateBack, x, y, 55, 1.0f);
      ClumpFade(plates[rows][0], 0, 255, kFade, 0, 0);
      ClumpFade(plates[rows][1], 0, 180, kFade, 0, 0);
      texts[rows] = numbers[rows] = -1;
      const int e = ContestBoardRowEntrant(contest, g, i);
      if (e < 0) continue;  // a round not reached yet, or nobody left for the row
      int id = -1;
      const PlayerRecord* p = EntrantPlayer(e, &id);
      char name[128] = "";
      PlayerNameFormat(p, 3, 1, name, 165.0f);
      char line[192];
      ContestBoardRowFormat(line, sizeof line, name, contest.entrants[e].roundHomeRuns[g],
                            contest.entrants[e].roundLongest[g]);
      // Plain grey and black cannot be read on the plates' blues: both take the near-white.
      texts[rows] = Text(line, x + 37.0f, y - 10.0f, 0, 1, kFeRodTextPlain, 40);
      std::snprintf(line, sizeof line, "%d", i + 1);
      numbers[rows] = Text(line, x + 25.0f, y - 5.0f, 1, 0, kFeRodTextPlain, 40);
      TextFadeIn(texts[rows], kFade, 0);
      TextFadeIn(numbers[rows], kFade, 0);
      if (g == 0) entrantRow[e] = texts[rows];
    }
  }
  corner = Clump(kCornerModel, 550, 68, 40, 0.4f);
  ClumpFade(corner, 0, 255, kFade, 0, 0, &fadedIn, 1);
  if (g_feButtonBar != nullptr && mode != kModeIntroduction) {
    g_feButtonBar->LegendSet(mode == kModeMenu ? (page ? 121 : 58) : (page ? 124 : 123));
  }
  Sound(kSoundOpen);
  state = kAnimating;
  shown = 1;
  // Without the overlay's widgets there is no fade to wait for.
  if (corner < 0) fadedIn = 1;
}

void ContestStandingsBoard::DerbyStandingsHighlight(int entrant, int previous) {
  if (g_feFontEngine == nullptr) return;
  if (previous >= 0 && previous < 10 && entrantRow[previous] >= 0)
    g_feFontEngine->StringColorCodeSet(entrantRow[previous], kFeRodTextPlain);
  if (entrant >= 0 && entrant < 10 && entrantRow[entrant] >= 0) g_feFontEngine->StringColorCodeSet(entrantRow[entrant], 4);
}

void ContestStandingsBoard::DerbyStandingsScroll(float by) {
  // Everything moves on from where it stands now.
  for (int r = 0; r < rows; ++r) {
    for (int k = 0; k < 2; ++k) {
      float at[2] = {rowX[r] + offset, rowY[r]};
      if (g_feClumpMan != nullptr) g_feClumpMan->PosGet(plates[r][k], at);
      PlateMove(plates[r][k], at[0], at[1], at[0] + by, k == 1 ? &state : nullptr, kTaking);
    }
    if (g_feFontEngine == nullptr) continue;
    for (const int s : {texts[r], numbers[r]}) {
      if (s < 0) continue;
      float at[2] = {0, 0};
      g_feFontEngine->StringPosGet(s, at);
      g_feFontEngine->StringMoveStart(s, kFade, 0, nullptr, 0, 0, at[0], at[1], at[0] + by, at[1]);
    }
  }
  offset += by;
  Sound(kSoundScroll);
  state = kAnimating;
  if (g_feClumpMan == nullptr) state = kTaking;
}

int ContestStandingsBoard::DerbyStandingsUpdate(int pressed, int announcerIdle, int noticeResult) {
  // A closed board is no longer shown, so the next request builds a new one at once; only a
  // closing introduction (or a fade still under way) is stepped on to its end.
  if (!shown && state != kAnimating && state != kClosed) return 0;
  if (state == kAnimating && fadedIn == 1) {
    fadedIn = 2;
    if (mode == kModeIntroduction) {
      state = kIntroducing;
      cursor = 0;
      DerbyStandingsHighlight(0, -1);
      announce = 0;
    } else if (mode == kModeAfterRound && replay) {
      state = kNotice;
      // The notice slides in from the right edge, as every message box does, and stops centred.
      if (g_feMessageBox != nullptr) g_feMessageBox->Open(kNoticeReplay, 0, 0, 0);
    } else {
      state = kTaking;
    }
    return 0;
  }
  switch (state) {
    case kTaking: {
      float shift = 0.0f;
      const int next = ContestBoardPageTurn(page, pressed, &shift);
      if (next != page) {
        page = next;
        DerbyStandingsScroll(shift);
        return 0;
      }
      if (pressed & (kButtonBack | kButtonConfirm)) {
        DerbyStandingsClose();
        return 1;
      }
      return 0;
    }
    case kIntroducing:
      if (pressed & kButtonConfirm || (announcerIdle && cursor + 1 >= entrants)) {
        DerbyStandingsClose();
        if (state != kClosed) state = kAnimating;
      } else if (announcerIdle) {
        ++cursor;
        DerbyStandingsHighlight(cursor, cursor - 1);
        announce = cursor;
      }
      return 0;
    case kNotice:
      if (noticeResult != 0) state = kTaking;
      return 0;
    case kClosed:
      shown = 0;
      state = kTaking;
      return 1;
    default:
      return 0;
  }
}

void ContestStandingsBoard::DerbyStandingsClose() {
  if (!shown) return;
  shown = 0;
  for (int r = 0; r < rows; ++r) {
    ClumpFade(plates[r][0], 255, 0, kFade, 0, 1);
    ClumpFade(plates[r][1], 180, 0, kFade, 0, 1);
    plates[r][0] = plates[r][1] = -1;
    TextFadeOut(texts[r], kFade);
    TextFadeOut(numbers[r], kFade);
  }
  for (int& r : entrantRow) r = -1;
  if (corner >= 0) {
    ClumpFade(corner, 255, 0, kFade, 0, 1, &state, kClosed);
    corner = -1;
  } else {
    state = kClosed;
  }
  Sound(kSoundClose);
}

// ---- winner screen ---------------------------------------------------------------------------

int ContestWinnerScreen::WinnerShow(const HomeRunContest& contest, const uint8_t* settings, int padArg) {
  if (shown) return player;
  pad = padArg;
  const int e = ContestWinnerGet(contest);
  int id = -1;
  const PlayerRecord* p = e >= 0 ? EntrantPlayer(e, &id) : nullptr;
  player = id;
  const int homeRuns = e >= 0 ? contest.entrants[e].totalHomeRuns : 0;
  const int far = e >= 0 ? static_cast<int>(contest.entrants[e].longestOverall) : 0;
  const int league = e >= 0 && settings != nullptr ? EntrantSelectionGet(settings, 74, e) : 0;

  constexpr int kDelay = 16;
  if (g_feRodMan != nullptr) {
    rod = g_feRodMan->Create("", 0, 335, 2, 50);
    if (rod >= 0) g_feRodMan->FadeStart(rod, 0, 255, kFade, 0, nullptr, 0, 0);
    // The title's bar on the rod and, hanging below it, the bar the name, the logo, the
    // picture and the two figures stand on, lit along the rod.
    g_feRodMan->BarSet(rod, 0, 1, 8, 8, nullptr, 0, 40, 145, 350, 0, 0);
    g_feRodMan->BarSet(rod, 1, 1, 8, 8, nullptr, 0, 210, 160, 320, 1, 1);
    g_feRodMan->BarValueSet(rod, 1, 6, 0, 32);
    // Opaque bars: through the see-through ones the park (a scoreboard's edge against the
    // sky) showed behind the figures, half dark and half light under one line.
    g_feRodMan->PanelsOpaqueSet(rod);
  }
  // The title and the figures stand on the rod's dark bars: the heading and the values in
  // light blue, the labels in near-white (dark blue and grey sink into the bars).
  title = Text("Home Run Derby Winner", 320, 356, 1, 2, kWinnerHeading, 35);
  char line[128] = "";
  PlayerNameFormat(p, 0, 2, line, kWinnerNameWidth);
  // The name, in black, stands wholly on the lit band under the rod: at the height of the
  // band's top its capitals crossed the rod's dark lower edge. So low, it reaches down to the
  // top of the mug shot, so it is centred over the band right of the mug (x 300 to 480) and
  // fitted to that width: centred on the screen its initial stood over the mug's frame.
  name = Text(line, kWinnerNameX, kWinnerNameY, 1, 2, 10, 30);
  logo = Clump(ContestLeagueLogo(league), 386, 273, 35, 1.0f);
  if (g_feClumpMan != nullptr && logo >= 0) {
    g_feClumpMan->LightingSet(logo, 1);
    g_feClumpMan->AnglesSet(logo, 0, 180, 0);
    g_feClumpMan->SpinSet(logo, 1, 1, 1);
    g_feClumpMan->WobbleParamsSet(logo, 40, 40, 2, 1.0f, 1.2f, 1.4f);
    ClumpFade(logo, 0, 255, kFade, kDelay, 0);
  }
  std::snprintf(line, sizeof line, "^c%d^HR Total:^r0^^c%d^%d", kFeRodTextPlain, kWinnerHeading, homeRuns);
  total = Text(line, 386, 207, 1, 2, kFeRodTextPlain, 35);
  std::snprintf(line, sizeof line, "^c%d^Longest:^r0^^c%d^%d", kFeRodTextPlain, kWinnerHeading, far);
  longest = Text(line, 386, 149, 1, 2, kFeRodTextPlain, 35);
  for (int s : {title, name, total, longest}) TextFadeIn(s, kFade, kDelay);
  state = kAppearing;
  if (g_feMugMan != nullptr && id >= 0) {
    const float at[2] = {172, 119};
    mug = g_feMugMan->Add(id, at, 35);
    if (mug >= 0) g_feMugMan->FadeStart(mug, 0, 255, kFade, kDelay, &state, kTaking, 0);
  }
  if (mug < 0) state = kTaking;  // nothing to wait for
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(58);
  shown = 1;
  return player;
}

int ContestWinnerScreen::WinnerUpdate(int pressed) {
  if (state == kTaking && shown && (pressed & (kButtonBack | kButtonConfirm))) WinnerClose();
  return state == kClosed ? 1 : 0;
}

void ContestWinnerScreen::WinnerClose() {
  if (!shown) return;
  shown = 0;
  for (int* s : {&title, &name, &total, &longest}) TextFadeOut(*s, kFade);
  ClumpFadeOut(logo, kFade);
  if (g_feMugMan != nullptr && mug >= 0) g_feMugMan->FadeStart(mug, 255, 0, kFade, 0, nullptr, 0, 1);
  mug = -1;
  if (g_feRodMan != nullptr && rod >= 0) {
    for (int bar = 0; bar < 2; ++bar) g_feRodMan->BarFadeStart(rod, bar, 255, 0, kFade, 0);
    g_feRodMan->FadeStart(rod, 255, 0, kFade, 16, &state, kClosed, 1);
  } else {
    state = kClosed;
  }
  rod = -1;
  Sound(kSoundClose);
}
