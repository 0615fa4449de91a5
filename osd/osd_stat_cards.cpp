// The match-up stat cards (screen 14): the batter's card (season line, hit chart, today or
// his hit streak) against the pitcher's (record, ERA, strike-outs and hits of the day, his
// pitch count split into strikes and balls, stamina), opened with L1 by the player who
// fields during the pitcher's turn and closed when he lets go of every button. The pitch
// count follows events 49 (a pitch thrown) and 52 (its result: the word after the ball's
// four is the scorer's last-pitch word, 1 for a strike).
#include <cstdio>
#include <cstring>

#include "core/game_events.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "osd/fe_box.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_pools.h"
#include "osd/osd_graphics.h"
#include "osd/osd_panels.h"
#include "osd/osd_widgets.h"
#include "osd/overlay_world.h"

using namespace osdw;

namespace {

constexpr int kEventPitchThrown = 49, kEventPitchResult = 52;

OsdPitchCount s_counts[2];
OsdStatCards s_cards;

int String(const char* text, float x, float y, int justification, int font, int colour, int delay) {
  OsdStatCards& S = s_cards;
  const int s = Text(text, x, y, justification, font, colour);
  TextFadeIn(s, 8, delay);
  if (S.stringCount < 20) S.strings[S.stringCount++] = s;
  return s;
}

int Bar(float x, float y, float w, float h) {
  if (g_feBarMan == nullptr) return -1;
  const int b = g_feBarMan->Create(0, 25, x, y, w, h, 0);
  g_feBarMan->FadeStart(b, 0, 255, 8, 0, nullptr, 0, 0);
  return b;
}

}  // namespace

const OsdPitchCount& OsdPitchCountGet(int side) { return s_counts[side & 1]; }
const OsdStatCards& OsdStatCardsGet() { return s_cards; }
void OsdStatCardsReset() {
  s_counts[0] = s_counts[1] = OsdPitchCount{};
  s_cards = OsdStatCards{};
}

int OSDGraphics::PitchCountHandler(int event, const void* payload, uint64_t) {
  OverlayWorld* w = OverlayWorldGet();
  const int side = 1 - w->BattingSideGet();
  OsdPitchCount& C = s_counts[side & 1];
  const TeamRecord* t = LowMem_GameTeam(side);
  const int pitcher = t != nullptr ? t->roster.PlayerAt(0) : -1;
  if (pitcher != C.pitcher) C = OsdPitchCount{pitcher, 0, 0, 0};
  if (event == kEventPitchThrown) return ++C.pitches;
  if (event == kEventPitchResult) {
    PitchResultEvent result{};
    if (payload != nullptr) std::memcpy(&result, payload, sizeof result);
    return result.strike != 0 ? ++C.strikes : ++C.balls;
  }
  return 0;
}

void OSDGraphics::StatCardsOpen(int controller, int fieldingSide, int battingOrderPosition) {
  OsdStatCards& S = s_cards;
  S = OsdStatCards{};
  S.controller = controller;
  const int battingSide = 1 - fieldingSide;
  TeamRecord* batting = LowMem_GameTeam(battingSide);
  const TeamRecord* fielding = LowMem_GameTeam(fieldingSide);
  S.batter = batting != nullptr ? batting->roster.PlayerAtPosition(battingOrderPosition) : -1;
  S.pitcher = fielding != nullptr ? fielding->roster.PlayerAt(0) : -1;
  PlayerRecord* b = LowMem_Player(S.batter);
  const PlayerRecord* p = LowMem_Player(S.pitcher);
  // 1. The four boxes slide in, the batter's from the right, the pitcher's from the left.
  static const struct {
    int w, h, side;
    float x, y;
  } kBoxes[4] = {{420, 180, 1, 268, 20}, {260, 32, 1, 428, 208}, {420, 180, 0, -48, 248}, {260, 32, 0, -48, 208}};
  for (int i = 0; i < 4; ++i) {
    if (g_feBoxMan == nullptr) break;
    S.boxes[i] = g_feBoxMan->Create(kBoxes[i].w, kBoxes[i].h, 0, 1, 0, 30);
    g_feBoxMan->GrowStart(S.boxes[i], kBoxes[i].side, 8, 0, nullptr, 0, 0, kBoxes[i].x, kBoxes[i].y);
  }
  // 2. - 4.
  String("BATTER", 452, 209, 0, 2, 1, 0);
  String("PITCHER", 188, 209, 2, 2, 1, 0);
  const float logoAt[2][2] = {{324, 50}, {56, 278}};
  const int clubs[2] = {battingSide, fieldingSide};
  for (int k = 0; k < 2; ++k) {
    const int c = S.clumps[k] =
        Clump(clubs[k] == 1 ? FeClumpMan::kHomeLogo : FeClumpMan::kAwayLogo, logoAt[k][0], logoAt[k][1], 25, 0.6f);
    if (g_feClumpMan == nullptr) continue;
    g_feClumpMan->LightingSet(c, 1);
    g_feClumpMan->AnglesSet(c, 0, 180, 0);
    g_feClumpMan->ScaleStart(c, 8, 0, nullptr, 0, 0, 0.6f, 1.0f);
  }
  char name[64] = "", line[128], value[32];
  if (b != nullptr) PlayerNameFormat(b, 0, 2, name, 420);
  String(name, 371, 170, 0, 2, 4, 0);
  S.bars[0] = Bar(371, 164, 230, 2);
  name[0] = 0;
  if (p != nullptr) PlayerNameFormat(p, 0, 2, name, 420);
  String(name, 103, 398, 0, 2, 4, 0);
  S.bars[1] = Bar(103, 392, 269, 2);
  // 5. The hit chart.
  const int chart = S.clumps[2] = Clump(21, 570, 75, 25, 0.9f);
  if (g_feClumpMan != nullptr) {
    g_feClumpMan->LightingSet(chart, 2);
    g_feClumpMan->AnglesSet(chart, 10, 158, 0);
  }
  String("'03 Hit Chart", 570, 145, 1, 1, 0, 0);
  uint8_t* ratings = b != nullptr ? b->Ratings() : nullptr;
  auto rating = [&](int id) { return ratings != nullptr ? PlayerRecord::RatingGroupBAdd(ratings, id, 0) : 0; };
  std::snprintf(line, sizeof line, "%d^m50^%d^m100^%d", rating(8), rating(9), rating(10));
  String(line, 520, 125, 1, 0, 1, 0);
  S.bars[2] = Bar(500, 20, 3, 148);
  // 6. The batter's lines.
  const int gameType = OverlayWorldGet()->SettingGet(1);
  const int season = gameType == 5 ? 0 : 1;
  PlayerStats::SetSelect(season);
  static const struct {
    const char* label;
    int kind;
    float y;
  } kBatting[3] = {{"Avg.", 54, 136}, {"HR", 23, 112}, {"RBI", 31, 88}};
  for (const auto& k : kBatting) {
    PlayerBatStatFormat(b, k.kind, value);
    std::snprintf(line, sizeof line, "%s^m120^^j%d^^c%d^%s", k.label, 2, 1, value);
    String(line, 371, k.y, 0, 1, 0, 8);
  }
  const int streak = b != nullptr && PlayerStats::Get(b) != nullptr ? int(PlayerBatStatFormat(b, 53, value)) : 0;
  PlayerStats* today = b != nullptr ? PlayerStats::GetSet(b, 2) : nullptr;
  if (gameType == 5 || streak == 0)
    std::snprintf(line, sizeof line, "Today^r120^^j%d^^c%d^%d for %d", 2, 1, today ? today->Batting(11) : 0,
                  today ? today->Batting(1) : 0);
  else
    std::snprintf(line, sizeof line, "Hit Streak^r0^^c%d^%d ^c%d^game%s", 1, streak, 0, streak >= 2 ? "s" : "");
  String(line, 371, 48, 0, 1, 0, 8);
  // 7. The pitcher's lines: his record and ERA, then the day's figures and pitch count.
  PlayerStats::SetSelect(season);
  PlayerStats* st = p != nullptr ? PlayerStats::Get(p) : nullptr;
  std::snprintf(line, sizeof line, "W - L^m120^^j%d^^c%d^%d - %d", 2, 1, st ? st->Pitching(4) : 0, st ? st->Pitching(7) : 0);
  String(line, 103, 372, 0, 1, 0, 8);
  PlayerPitchStatFormat(p, 29, value);
  std::snprintf(line, sizeof line, "ERA^m120^^j%d^^c%d^%s", 2, 1, value);
  String(line, 243, 372, 0, 1, 0, 8);
  PlayerStats::SetSelect(2);
  st = p != nullptr ? PlayerStats::Get(p) : nullptr;
  const OsdPitchCount& count = s_counts[fieldingSide & 1];
  const int same = count.pitcher == S.pitcher;
  const struct {
    const char* format;
    int value;
    float x, y;
  } kPitching[5] = {{"K^m120^^j%d^^c%d^%d", st ? st->Pitching(22) : 0, 103, 340},
                    {"H^m120^^j%d^^c%d^%d", st ? st->Pitching(15) : 0, 103, 316},
                    {"Strikes^m120^^j%d^^c%d^%d", same ? count.strikes : 0, 243, 340},
                    {"Balls^m120^^j%d^^c%d^%d", same ? count.balls : 0, 243, 316},
                    {"Pitch Count^m160^^j%d^^c%d^%d", same ? count.pitches : 0, 203, 292}};
  for (const auto& k : kPitching) {
    std::snprintf(line, sizeof line, k.format, 2, 1, k.value);
    String(line, k.x, k.y, 0, 1, 0, 8);
  }
  // 8. Stamina.
  S.bars[3] = Bar(103, 366, 269, 2);
  S.bars[4] = Bar(103, 288, 269, 2);
  String("Stamina", 103, 260, 0, 1, 0, 0);
  if (g_feSliderMan != nullptr) {
    const float at[2] = {190, 265};
    S.meter = g_feSliderMan->CreateMeter(at, 0, 100, st != nullptr ? st->Pitching(25) : 0, 100, 8, 25);
    g_feSliderMan->AlphaSet(S.meter, 0, 0, 0, 0);
    g_feSliderMan->FadeStart(S.meter, 0, 255, 8, 0, nullptr, 0, 0);
  }
  // 9. The pictures; the pitcher's fade ends the opening (state 0).
  S.state = 1;
  const int players[2] = {S.batter, S.pitcher};
  const float mugAt[2][2] = {{276, 78}, {8, 306}};
  for (int k = 0; k < 2; ++k) {
    if (g_feMugMan == nullptr || LowMem_Player(players[k]) == nullptr) continue;
    S.mugs[k] = g_feMugMan->Add(players[k], mugAt[k], 25);
    g_feMugMan->SizeSet(S.mugs[k], 0.7f, 0.6f);
    g_feMugMan->AlphaSet(S.mugs[k], 0);
    g_feMugMan->FadeStart(S.mugs[k], 0, 255, 8, 8, k == 1 ? &S.state : nullptr, 0, 0);
  }
  if (S.mugs[1] < 0) S.state = 0;
  // 10.
  Sound(17);
}

int OSDGraphics::StatCardsUpdate() {
  OsdStatCards& S = s_cards;
  if (S.state == 0) {
    if (OverlayWorldGet()->PadHeldGet(S.controller) == 0) StatCardsClose();
  } else if (S.state == 2) {
    return 1;
  }
  return 0;
}

void OSDGraphics::StatCardsClose() {
  OsdStatCards& S = s_cards;
  S.state = 1;
  for (int i = 0; i < S.stringCount; ++i) TextFadeOut(S.strings[i], 8);
  S.stringCount = 0;
  for (int& c : S.clumps) ClumpFadeOut(c, 8);
  for (int& b : S.bars) BarFadeOut(b, 8);
  if (g_feSliderMan != nullptr) g_feSliderMan->FadeStart(S.meter, 255, 0, 8, 0, nullptr, 0, 1);
  S.meter = -1;
  for (int& m : S.mugs) {
    if (g_feMugMan != nullptr) g_feMugMan->FadeStart(m, 255, 0, 8, 0, nullptr, 0, 1);
    m = -1;
  }
  // The boxes slide back out where they came from; the last one's end closes the cards.
  static const int kSides[4] = {1, 1, 0, 0};
  int last = -1;
  for (int i = 0; i < 4; ++i)
    if (g_feBoxMan != nullptr && g_feBoxMan->Get(S.boxes[i]) != nullptr) last = i;
  for (int i = 0; i < 4; ++i) {
    if (g_feBoxMan != nullptr && g_feBoxMan->Get(S.boxes[i]) != nullptr)
      g_feBoxMan->MoveStart(S.boxes[i], kSides[i], 8, 0, i == last ? &S.state : nullptr, 2, 1);
    S.boxes[i] = -1;
  }
  if (last < 0) S.state = 2;
  Sound(18);
}
