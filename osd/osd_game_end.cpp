// The panels that frame the game: the section header several full screens share, the
// LINESCORE panel (between half-innings with the batters due up, at the end of the game
// with the pitchers of record) and the POST GAME REPORT menu.
#include <cstdio>
#include <cstring>

#include "core/event_man.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "core/pad.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "osd/fe_box.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_message_box.h"
#include "osd/fe_pools.h"
#include "osd/fe_system.h"
#include "osd/osd_game_end.h"
#include "osd/osd_graphics.h"
#include "osd/osd_widgets.h"
#include "osd/overlay_world.h"

using namespace osdw;

namespace {

// Bits of the pressed-button masks. Cross and Triangle are also tested against the message box's
// result, and Cross stands in as the answer when there is no message box.
constexpr uint32_t kUp = 0x1000, kDown = 0x4000, kCross = 0x40, kTriangle = 0x10;

// One header record serves whichever panel is up, so HeaderHide has to come before the next
// HeaderShow; otherwise the new handles overwrite the old ones and the earlier rod and ball can no
// longer be faded out.
OsdHeader s_header;
OsdLineScore s_line;
OsdPostGame s_post;

OverlayWorld* W() { return OverlayWorldGet(); }
FeFontEngine* Fonts() { return g_feFontEngine; }
FeClumpMan* Clumps() { return g_feClumpMan; }

// The display name of a player, "NONE" when there is nobody.
void NameOrNone(int player, char* out) {
  const PlayerRecord* p = LowMem_Player(player);
  if (p == nullptr) {
    std::snprintf(out, 64, "NONE");
    return;
  }
  PlayerNameFormat(p, 0, 2, out, 256);
}

// A pitcher of record is named when his club's roster holds him.
int OnRoster(int side, int player) {
  // A missing team record, a negative id or a player without a roster slot gives -1. The id is
  // tested before SlotOf, so a negative one is not looked up.
  const TeamRecord* t = LowMem_GameTeam(side);
  return t != nullptr && player >= 0 && t->roster.SlotOf(player) >= 0 ? player : -1;
}

}  // namespace

// This forgets the handles without fading or releasing any widget. Enter calls it through Reset
// and then makes the managers afresh, so the old handles would mean nothing there.
void OsdGameEndReset() {
  s_header = OsdHeader{};
  s_line = OsdLineScore{};
  s_post = OsdPostGame{};
}

// ---- section header ----

void OSDGraphics::HeaderShow(int y) {
  // The height is kept because the title and HeaderHide place themselves by it, so HeaderShow must
  // run first.
  s_header.y = y;
  s_header.rod = g_feRodMan != nullptr ? g_feRodMan->Create("", 0, float(y), 2, 50) : -1;
  if (g_feRodMan != nullptr) g_feRodMan->FadeStart(s_header.rod, 0, 255, 8, 0, nullptr, 0, 0);
  s_header.ball = Clumps() != nullptr ? Clumps()->Add(0, 0, -220, float(y + 5), 40, 0.4f) : -1;
  if (Clumps() != nullptr) {
    Clumps()->LightingSet(s_header.ball, 1);
    // The ball slides in from beyond the left edge: for y = 380 it goes from (-220, 385) to (100,
    // 385).
    Clumps()->MoveStart(s_header.ball, 8, 8, nullptr, 0, 0, -220, float(y + 5), 100, float(y + 5));
    Clumps()->WobbleParamsSet(s_header.ball, 60, 60, 2, 0.5f, 0.5f, 0.7f);
  }
}

void OSDGraphics::HeaderHide() {
  if (g_feRodMan != nullptr) g_feRodMan->FadeStart(s_header.rod, 255, 0, 8, 0, nullptr, 0, 1);
  if (Clumps() != nullptr)
    Clumps()->MoveStart(s_header.ball, 8, 0, nullptr, 0, 1, 100, float(s_header.y), -220, float(s_header.y));
  // Dropping the handles as the fades begin lets the next panel's HeaderShow store its own at
  // once. The title handle stays, since HeaderTitleHide is called after this.
  s_header.rod = s_header.ball = -1;
}

// The text sits 14 below the header's stored height, at 366 for the 380 both panels here use.
void OSDGraphics::HeaderTitleShow(const char* text) {
  // On the header's rod: the rods' near-white, light blue does not read on its grey.
  const int s = s_header.title = Text(text, 580, float(s_header.y - 14), 2, 2, kFeRodTextPlain, 40);
  if (Fonts() != nullptr && s >= 0) Fonts()->StringShadowSet(s, 1);
  TextFadeIn(s, 8, 8);
}

void OSDGraphics::HeaderTitleHide() { TextFadeOut(s_header.title, 8); }

// ---- line score ----

void OSDGraphics::InningPendingHandlerApply(int inning, int top) {
  // The event counts innings from 1 and the record from 0, so inning 3 is stored as 2. The pair
  // waits as pending until InningCurrentHandler copies it; a panel opened before then still shows
  // the previous half.
  s_line.pendingInning = inning - 1;
  s_line.pendingTop = top;
}
int OSDGraphics::InningPendingHandler(int, const void* payload, uint64_t) {
  // A missing payload leaves both words 0, which makes the pending inning -1; LineScoreShow treats
  // a negative inning as the first.
  int32_t w[2] = {};
  if (payload != nullptr) std::memcpy(w, payload, sizeof w);
  InningPendingHandlerApply(w[0], w[1]);
  return 0;
}
int OSDGraphics::InningCurrentHandler(int, const void*, uint64_t) {
  s_line.inning = s_line.pendingInning;
  s_line.top = s_line.pendingTop;
  return 0;
}

// A nonzero dueUpMode adds the next three batters and takes precedence over footer, which adds the
// pitchers of record. With both zero only the table appears. Resuming from pause asks for the
// first, the post-game report for the second.
void OSDGraphics::LineScoreShow(int dueUpMode, int, int footer) {
  OsdLineScore& L = s_line;
  // A second call while the panel is up would overwrite the handles that LineScoreClose needs.
  if (L.shown) return;
  const int n = L.inning < 0 ? 0 : L.inning;
  HeaderShow(380);
  HeaderTitleShow("LINESCORE");
  L.box = g_feBoxMan != nullptr ? g_feBoxMan->Create(616, 108, 0, 1, 0, 50) : -1;
  if (g_feBoxMan != nullptr) {
    g_feBoxMan->CornerSet(L.box, 12, 232);
    g_feBoxMan->FadeStart(L.box, 0, 255, 0, 4, 0, nullptr, 0, 0);
  }
  // The first 13 bars are the column rules, at x = 82, 124 and so on to 586; the last two are the
  // row rules. Column text is centred at 103 + 42c, 21 to the right of its rule, so the spacing
  // here and in the cells must change together.
  for (int k = 0; k < 15; ++k) {
    int& b = L.bars[k];
    if (g_feBarMan == nullptr) break;
    b = k < 13 ? g_feBarMan->Create(0, 40, 82.0f + 42.0f * float(k), 232, 2, 108, 0)
               : g_feBarMan->Create(0, 40, 12, k == 13 ? 268 : 304, 616, 1, 255);
    g_feBarMan->FadeStart(b, 0, 255, 4, 0, nullptr, 0, 0);
  }
  char t[96];
  for (int c = 0; c < 13; ++c) {
    // The headings go in pages of ten: inning index 12 gives 11 to 20, and index 9 still gives 1
    // to 10.
    if (c < 10) std::snprintf(t, sizeof t, "%d", 10 * (n / 10) + c + 1);
    else std::snprintf(t, sizeof t, "%s", c == 10 ? "R" : c == 11 ? "H" : "E");
    L.cells[0][c] = Text(t, 103.0f + 42.0f * float(c), 307, 1, 2, kTextPlain, 30);
  }
  // The number of innings to print for the away and home rows. At index 4 the top half gives 5 and
  // 4, and the bottom half gives 5 and 5.
  const int filled[2] = {n % 10 + 1, L.top == 0 ? n % 10 + 1 : n % 10};
  for (int side = 0; side < 2; ++side) {
    for (int c = 0; c < 13; ++c) {
      // Innings not yet batted stay blank, which sets them apart from an inning without runs,
      // printed as 0.
      if (c < 10 && c >= filled[side]) continue;
      if (c < 10) std::snprintf(t, sizeof t, "%d", LineScore::Get(side, c, LineScore::kRuns));
      else
        std::snprintf(t, sizeof t, "%d",
                      LineScore::Get(side, 10, c == 10 ? LineScore::kRuns : c == 11 ? LineScore::kHits : LineScore::kErrors));
      L.cells[1 + side][c] = Text(t, 103.0f + 42.0f * float(c), side == 0 ? 271 : 235, 1, 2, kTextPlain, 30);
    }
  }
  for (auto& row : L.cells)
    for (int s : row) TextFadeIn(s, 4, 4);
  // Input stays blocked until the away logo's fade writes 0 here, so this must be set before that
  // fade starts. Without a clump manager no fade would report, hence the direct 0 below.
  L.state = 2;
  if (Clumps() != nullptr) {
    L.logos[1] = Clumps()->Add(FeClumpMan::kHomeLogo, 0, 47, 250, 41, 0.75f);
    L.logos[0] = Clumps()->Add(FeClumpMan::kAwayLogo, 0, 47, 286, 41, 0.75f);
    for (int c : L.logos) Clumps()->AnglesSet(c, 0, 180, 0);
    Clumps()->FadeStart(L.logos[1], 0, 255, 4, 0, nullptr, 0, 0);
    Clumps()->FadeStart(L.logos[0], 0, 255, 4, 0, &L.state, 0, 0);
  } else {
    L.state = 0;
  }
  if (dueUpMode != 0) {
    // The side due up is the one that did not bat in the current half: after a top half (1) it is
    // the home side, 1.
    const int side = L.top == 1 ? 1 : 0;
    L.extraBox = g_feBoxMan != nullptr ? g_feBoxMan->Create(640, 32, 1, 2, 0, 50) : -1;
    if (g_feBoxMan != nullptr) g_feBoxMan->CornerSet(L.extraBox, 0, 188);
    if (Clumps() != nullptr) Clumps()->PulseStart(L.logos[side], 40, 40, 2, 0.75f, 1.0f, 1.25f);
    const TeamRecord* team = LowMem_GameTeam(side);
    std::snprintf(t, sizeof t, "Due Up: %.15s", team != nullptr ? reinterpret_cast<const char*>(team->header + TeamRecord::kNickname) : "");
    L.extra[0] = Text(t, 320, 191, 1, 2, kTextPlain, 30);
    TextFadeIn(L.extra[0], 4, 4);
    int position = W()->DueUpPositionGet(side);
    for (int j = 0; j < 3; ++j, ++position) {
      // The order wraps after the ninth batter: starting from position 7, the three cards show 7,
      // 8 and 0.
      if (position >= 9) position = 0;
      const float x = 136.0f + 184.0f * float(j), y = 106;
      const int player = team != nullptr ? const_cast<TeamRecord*>(team)->roster.PlayerAtPosition(position) : -1;
      // This is the class's list of player ids, -1 when the team is missing; L.dueUp holds the
      // text handles of the cards.
      dueUp[j] = player;
      const PlayerRecord* p = LowMem_Player(player);
      PlayerStats* st = p != nullptr ? PlayerStats::GetSet(p, 2) : nullptr;
      char name[64] = "", line[128];
      PlayerNameFormat(p, 0, 0, name, -1);
      // The batter's lines stand on his dark card: near-white, the number line yellow.
      std::snprintf(line, sizeof line, "^c%d^%d^m91^^c%d^%s", kTextPlain, j + 1, kTextPlain, name);
      L.dueUp[j][0] = Text(line, x - 75, y + 55, 1, 0, kTextPlain, 30);
      // A batter without a record or a stat set still gets his line, filled with zeros.
      std::snprintf(line, sizeof line, "%d for %d^r0^%d HR^r0^%d RBI^r0^%d K", st ? st->Batting(11) : 0,
                    st ? st->Batting(1) : 0, st ? st->Batting(23) : 0, st ? st->Batting(31) : 0, st ? st->Batting(36) : 0);
      L.dueUp[j][1] = Text(line, x + 25, y + 18, 0, 0, 19, 30);
      char average[16];
      std::snprintf(average, sizeof average, "%.3f", st != nullptr ? double(st->BattingRatio(0)) : 0.0);
      std::snprintf(line, sizeof line, "^c%d^%d^m39^^c%d^%s^m98^^c%d^%s BA", 4, p ? p->b[PlayerRecord::kUniform] : 0, kTextPlain,
                    FePositionCode(team != nullptr ? const_cast<TeamRecord*>(team)->roster.LineupSlotOfPosition(position) : -1), 4,
                    average);
      FeLeadingZeroStrip(line);
      L.dueUp[j][2] = Text(line, x - 43, y - 68, 1, 0, 4, 30);
      for (int s : L.dueUp[j]) TextFadeIn(s, 4, 4);
      for (int k = 0; k < 2; ++k) {
        int& c = L.dueUpClumps[j][k];
        c = Clumps() != nullptr ? Clumps()->Add(1 + k, 0, x, y, 41, 5.5f) : -1;
        if (Clumps() != nullptr) {
          Clumps()->AnglesSet(c, 0, 180, 0);
          // The second model stops at 180 instead of 255, so it stays partly see-through.
          Clumps()->FadeStart(c, 0, k == 0 ? 255 : 180, 4, 0, nullptr, 0, 0);
        }
      }
      if (g_feMugMan != nullptr && player >= 0) {
        const float at[2] = {x - 61, y - 46};
        L.mugs[j] = g_feMugMan->Add(player, at, 30);
        g_feMugMan->SizeSet(L.mugs[j], 0.59f, 0.51f);
        g_feMugMan->FadeStart(L.mugs[j], 0, 255, 4, 0, nullptr, 0, 0);
      }
    }
  } else if (footer != 0) {
    L.extraBox = g_feBoxMan != nullptr ? g_feBoxMan->Create(320, 128, 0, 1, 0, 50) : -1;
    if (g_feBoxMan != nullptr) g_feBoxMan->CornerSet(L.extraBox, 160, 48);
    const int winSide = W()->WinnerSideGet();
    // The guard keeps an undecided winner (-1) from turning into side 2.
    const int loseSide = winSide < 0 ? -1 : 1 - winSide;
    char name[64];
    // Win and save are checked against the winner's roster and the loss against the loser's. A
    // pitcher not found there, or no winner at all, passes -1 on to the name lookup.
    NameOrNone(winSide < 0 ? -1 : OnRoster(winSide, W()->WinningPitcherGet()), name);
    std::snprintf(t, sizeof t, "Win: %s", name);
    L.extra[0] = Text(t, 320, 128, 1, 2, 4, 30);
    NameOrNone(loseSide < 0 ? -1 : OnRoster(loseSide, W()->LosingPitcherGet()), name);
    std::snprintf(t, sizeof t, "Loss: %s", name);
    L.extra[1] = Text(t, 320, 96, 1, 2, kTextPlain, 30);
    NameOrNone(winSide < 0 ? -1 : OnRoster(winSide, W()->SavePitcherGet()), name);
    std::snprintf(t, sizeof t, "Save: %s", name);
    L.extra[2] = Text(t, 320, 64, 1, 2, kTextPlain, 30);
    for (int s : L.extra) TextFadeIn(s, 4, 4);
  }
  // Both branches leave their box unfaded, and this one call serves either.
  if (g_feBoxMan != nullptr && L.extraBox >= 0) g_feBoxMan->FadeStart(L.extraBox, 0, 255, 0, 4, 0, nullptr, 0, 0);
  if (dueUpMode == 0 && g_feButtonBar != nullptr) g_feButtonBar->LegendSet(58);
  L.shown = 1;
  // Opening the pause menu reads this flag to decide whether to close the line score and bring it
  // back on resume.
  panels.lineScore = 1;
}

// Called each frame while the line score is the active screen; it returns 1 once the closing fade
// has ended, and the caller then goes back to the menu. While the state is 2, presses are ignored.
int OSDGraphics::LineScoreUpdate() {
  if (s_line.state == 0) {
    int pressed = 0;
    // Triangle on whichever of the eight pads closes the panel.
    for (int pad = 0; pad < 8; ++pad) pressed |= W()->PadPressedGet(pad);
    if (pressed & kTriangle) {
      Sound(8);
      LineScoreClose();
    }
  } else if (s_line.state == 1) {
    s_line.shown = 0;
    return 1;
  }
  return 0;
}

void OSDGraphics::LineScoreClose() {
  OsdLineScore& L = s_line;
  if (!L.shown) return;
  HeaderHide();
  HeaderTitleHide();
  // The closing box's fade reports the end (state 1).
  L.state = 2;
  // Without a box no fade would ever write the 1 that LineScoreUpdate waits for, so the state is
  // set directly.
  if (L.box >= 0) BoxFadeOut(L.box, 4, &L.state, 1);
  else L.state = 1;
  for (int& b : L.bars) BarFadeOut(b, 4);
  for (auto& row : L.cells)
    for (int& s : row) TextFadeOut(s, 4);
  for (int& c : L.logos) {
    // The due-up side's logo may be pulsing. Which side it was is not recorded, so both are
    // stopped before they fade.
    if (Clumps() != nullptr) Clumps()->PulseStop(c);
    ClumpFadeOut(c, 4);
  }
  for (int& s : L.extra) TextFadeOut(s, 4);
  BoxFadeOut(L.extraBox, 4);
  for (int j = 0; j < 3; ++j) {
    for (int& s : L.dueUp[j]) TextFadeOut(s, 4);
    for (int& c : L.dueUpClumps[j]) ClumpFadeOut(c, 4);
    if (g_feMugMan != nullptr) g_feMugMan->FadeStart(L.mugs[j], 255, 0, 4, 0, nullptr, 0, 1);
    // The fade call takes the handle by itself here, so it is cleared by hand to keep a later
    // close from fading an old mug.
    L.mugs[j] = -1;
  }
  L.shown = 0;
  panels.lineScore = 0;
}

void OSDGraphics::LineScoreHide() { LineScoreClose(); }

// ---- post-game report ----

namespace {
// The order is fixed: the index is the choice that PostGameChoiceApply switches on, and 0 to 3
// open pages while 4 and 5 ask for confirmation first.
const char* const kItems[6] = {"Line Score", "Box Score", "Play Of The Game", "Player Of The Game", "Restart", "Quit"};
}

// Each item is made twice, plain and lit, and highlighting only swaps which of the two is hidden.
// The menu is built anew whenever a page returns to it, so the choice starts again at the first
// item.
void OSDGraphics::PostGameReportBuild() {
  OsdPostGame& P = s_post;
  P.choice = 0;
  HeaderShow(380);
  HeaderTitleShow("POST GAME REPORT");
  // The last item's fade-in writes 0 here and opens the menu to input; setting 1 afterwards could
  // undo that. Without fonts the state is set to 0 after the loop.
  P.state = 1;
  for (int i = 0; i < 6; ++i) {
    // Rows run downwards in steps of 40, from 280 for the first item to 80 for the sixth.
    const float y = 280.0f - 40.0f * float(i);
    if (g_feBoxMan != nullptr) {
      // Opaque plates, as the pause menu's: the park showing through (the lights, a player's
      // shirt) would break the even dark behind the words.
      P.boxes[i][0] = g_feBoxMan->Create(300, 32, 0, 1, 2, 30);
      P.boxes[i][1] = g_feBoxMan->Create(316, 40, 0, 1, 2, 30);
      g_feBoxMan->GrowStart(P.boxes[i][0], 0, 8, 0, nullptr, 0, 0, -32, y);
      g_feBoxMan->GrowStart(P.boxes[i][1], 0, 8, 0, nullptr, 0, 0, -32, y - 4);
      g_feBoxMan->HideSet(P.boxes[i][1], 1);
    }
    P.strings[i][0] = Text(kItems[i], 252, y + 6, 2, 1, kTextPlain, 25);
    P.strings[i][1] = Text(kItems[i], 273, y, 2, 2, 4, 25);
    if (Fonts() != nullptr) Fonts()->StringHideSet(P.strings[i][1], 1);
    TextFadeIn(P.strings[i][0], 8, 8, i == 5 ? &P.state : nullptr, 0);
    TextFadeIn(P.strings[i][1], 8, 8);
  }
  if (Fonts() == nullptr) P.state = 0;
  // There is no earlier item to unlight, and -1 is ignored by the highlighter.
  PostGameReportHighlight(P.choice, -1);
  Sound(17);
  ButtonBarUp();
  Pad::RepeatSetAll(20, 2, 0xFFFF);
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(125);
}

void OSDGraphics::PostGameReportHighlight(int now, int old) {
  auto show = [](int item, int lit) {
    if (item < 0 || item > 5) return;
    if (g_feBoxMan != nullptr) {
      g_feBoxMan->HideSet(s_post.boxes[item][1], lit ? 0 : 1);
      g_feBoxMan->HideSet(s_post.boxes[item][0], lit ? 1 : 0);
    }
    if (Fonts() != nullptr) {
      Fonts()->StringHideSet(s_post.strings[item][1], lit ? 0 : 1);
      Fonts()->StringHideSet(s_post.strings[item][0], lit ? 1 : 0);
    }
  };
  // The old item is handled last, so passing the same index twice would leave it unlit.
  show(now, 1);
  show(old, 0);
}

// Returns 1 once the closing fade has finished, which tells the caller to act on the choice.
// Opening and closing fades both use state 1, in which buttons do nothing.
int OSDGraphics::PostGameReportUpdate(int pressed) {
  OsdPostGame& P = s_post;
  if (P.state == 0) {
    // Moving takes precedence over Cross in the same frame, and Up over Down.
    if (pressed & (kUp | kDown)) {
      const int old = P.choice;
      P.choice = FeWrapIndex(P.choice, (pressed & kUp) ? -1 : 1, 6, 0);
      PostGameReportHighlight(P.choice, old);
      Sound(1);
    } else if (pressed & kCross) {
      if (P.choice <= 3) {
        Sound(6);
        // PostGameReportClose does not block input itself, so the state is set before it;
        // otherwise the menu would still react while fading.
        P.state = 1;
        PostGameReportClose();
      } else {
        if (g_feMessageBox != nullptr) g_feMessageBox->Open(P.choice == 4 ? 304 : 303, 0, 0, 0);
        P.confirmKind = P.choice == 4 ? 1 : 0;
        // The report stays on the screen beneath the question, so a refusal only has to return to
        // state 0.
        P.state = 3;
      }
    }
  } else if (P.state == 3) {
    if (g_feMessageBox == nullptr || g_feMessageBox->state == 0) {
      // With no message box the item counts as confirmed, so Restart and Quit still work. Triangle
      // is tested first and wins if both bits are set; with neither, the state stays 3 and the
      // answer is read again next frame.
      const int answer = g_feMessageBox != nullptr ? g_feMessageBox->result : kCross;
      if (answer & kTriangle) {
        P.state = 0;
      } else if (answer & kCross) {
        P.state = 1;
        PostGameReportClose();
      }
    }
  } else if (P.state == 2) {
    return 1;
  }
  return 0;
}

void OSDGraphics::PostGameReportClose() {
  OsdPostGame& P = s_post;
  HeaderHide();
  HeaderTitleHide();
  for (int i = 0; i < 6; ++i) {
    for (int& b : P.boxes[i]) BoxFadeOut(b, 8);
    // Both texts of the last item carry the state pointer, so whichever fade ends first writes the
    // 2 that PostGameReportUpdate waits for. Without fonts it is written directly below.
    TextFadeOut(P.strings[i][0], 8, i == 5 ? &P.state : nullptr, 2);
    TextFadeOut(P.strings[i][1], 8, i == 5 ? &P.state : nullptr, 2);
  }
  if (Fonts() == nullptr) P.state = 2;
}

// The choice outlasts the closing and is read after it; the next PostGameReportBuild sets it back
// to 0.
int OSDGraphics::PostGameReportChoiceGet() { return s_post.choice; }
