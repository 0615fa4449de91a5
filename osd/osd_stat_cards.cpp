// The match-up stat cards (screen 14): while the fielding player holds L1 in the pitcher's
// turn, the batter's card and the pitcher's card, the pitcher's with the strikes, balls and
// pitches he has thrown in this game.
#include <cstdio>
#include <initializer_list>

#include "core/event_man.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "osd/fe_box.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_pools.h"
#include "osd/osd_graphics.h"
#include "osd/osd_stats.h"
#include "osd/osd_widgets.h"
#include "osd/overlay_world.h"

namespace {

constexpr int kPerGameSet = 2, kHitChart = 21;
// The cards' labels and values are drawn near-white and light blue rather than the plain
// grey (0) and steel blue (1): those two sink into the dark cards.
constexpr int kLabel = osdw::kTextPlain, kValue = osdw::kTextHeading;

OsdStatCards s_cards;

int Str(const char* text, float x, float y, int justification, int font, int colour) {
  OsdStatCards& C = s_cards;
  int s = osdw::Text(text, x, y, justification, font, colour);
  if (C.stringCount < int(sizeof C.strings / sizeof C.strings[0])) C.strings[C.stringCount++] = s;
  else osdw::TextFree(s);
  return s;
}

// A line that fades in over 8 frames after 8.
void Line(const char* text, float x, float y, int font, int colour) { osdw::TextFadeIn(Str(text, x, y, 0, font, colour), 8, 8); }

int Logo(int side, float x, float y) {
  if (g_feClumpMan == nullptr) return -1;
  const int c = g_feClumpMan->Add(side == 0 ? FeClumpMan::kAwayLogo : FeClumpMan::kHomeLogo, 0, x, y, 25, 0.6f);
  g_feClumpMan->LightingSet(c, 1);
  g_feClumpMan->AnglesSet(c, 0, 180, 0);
  g_feClumpMan->ScaleStart(c, 8, 0, nullptr, 0, 0, 0.6f, 1.0f);
  return c;
}

int Bar(float x, float y, float w, float h) {
  return g_feBarMan != nullptr ? g_feBarMan->Create(0, 25, x, y, w, h, 255) : -1;
}

}  // namespace


void OsdStatScreensReset() {
  OsdStatScreenGet() = OsdStatScreen{};
  s_cards = OsdStatCards{};
}

int OSDGraphics::PitchCountHandler(int event, const void* payload, uint64_t) {
  OverlayWorld* w = OverlayWorldGet();
  const int side = w->BattingSideGet() == 0 ? 1 : 0;
  const TeamRecord* t = LowMem_GameTeam(side);
  const int pitcher = t != nullptr ? t->roster.PlayerAt(0) : -1;
  OsdPitchCount& r = s_cards.counts[side];
  if (r.pitcher != pitcher) r = OsdPitchCount{pitcher, 0, 0, 0};
  if (event == EVENT_PITCH_THROWN) {
    ++r.pitches;
  } else if (event == EVENT_PITCH_RESULT && payload != nullptr) {
    // The word after the ball's position and the pitch value is the scorer's last-pitch
    // word: 1 a strike, 0 a ball.
    if (static_cast<const PitchResultEvent*>(payload)->strike != 0) ++r.strikes;
    else ++r.balls;
  }
  return r.pitches;
}

void OSDGraphics::StatCardsOpen(int controller, int fielding, int battingPosition) {
  OsdStatCards& C = s_cards;
  OverlayWorld* w = OverlayWorldGet();
  const OsdPitchCount counts[2] = {C.counts[0], C.counts[1]};
  C = OsdStatCards{};
  C.counts[0] = counts[0], C.counts[1] = counts[1];
  C.controller = controller;
  C.fielding = fielding == 1 ? 1 : 0;
  const int batting = 1 - C.fielding;
  TeamRecord* bt = LowMem_GameTeam(batting);
  TeamRecord* ft = LowMem_GameTeam(C.fielding);
  C.batter = bt != nullptr ? bt->roster.PlayerAtPosition(battingPosition) : -1;
  C.pitcher = ft != nullptr ? ft->roster.PlayerAt(0) : -1;
  PlayerRecord* batter = LowMem_Player(C.batter);
  PlayerRecord* pitcher = LowMem_Player(C.pitcher);
  const int seasonSet = w->SettingGet(1) == 5 ? 0 : 1;
  const int keep = PlayerStats::Selected();

  // The boxes slide in: the batter's at the bottom right, the pitcher's at the top left.
  if (g_feBoxMan != nullptr) {
    const struct {
      int w, h, side;
      float x, y;
    } boxes[4] = {{420, 180, 1, 268, 20}, {260, 32, 1, 428, 208}, {420, 180, 0, -48, 248}, {260, 32, 0, -48, 208}};
    for (int i = 0; i < 4; ++i) {
      // Opaque (shade kind 2): seen through, the cards take the sky, the scoreboard and the
      // stands behind them, and a card's line crossing from one to the other reads on neither.
      C.boxes[i] = g_feBoxMan->Create(boxes[i].w, boxes[i].h, 0, 1, 2, 30);
      g_feBoxMan->GrowStart(C.boxes[i], boxes[i].side, 8, 0, nullptr, 0, 0, boxes[i].x, boxes[i].y);
    }
  }
  Str("BATTER", 452, 209, 0, 2, kValue);
  Str("PITCHER", 188, 209, 2, 2, kValue);
  C.logos[0] = Logo(batting, 324, 50);
  C.logos[1] = Logo(C.fielding, 56, 278);
  // Names, each with a rule beneath.
  char name[64] = "";
  if (batter != nullptr) PlayerNameFormat(batter, 0, 2, name, 420);
  Str(name, 371, 170, 0, 2, 4);
  name[0] = '\0';
  if (pitcher != nullptr) PlayerNameFormat(pitcher, 0, 2, name, 420);
  Str(name, 103, 398, 0, 2, 4);
  C.bars[0] = Bar(371, 164, 240, 2);
  C.bars[1] = Bar(103, 392, 240, 2);
  // The hit chart and the batter's spray values under it.
  if (g_feClumpMan != nullptr) {
    C.logos[2] = g_feClumpMan->Add(kHitChart, 0, 570, 75, 25, 0.9f);
    g_feClumpMan->LightingSet(C.logos[2], 2);
    g_feClumpMan->AnglesSet(C.logos[2], 10, 158, 0);
  }
  Str("'03 Hit Chart", 570, 145, 1, 1, kLabel);
  char text[128];
  {
    uint8_t* r = batter != nullptr ? batter->Ratings() : nullptr;
    std::snprintf(text, sizeof text, "%d^m50^%d^m100^%d", r != nullptr ? PlayerRecord::RatingGroupBAdd(r, 8, 0) : 0,
                  r != nullptr ? PlayerRecord::RatingGroupBAdd(r, 9, 0) : 0,
                  r != nullptr ? PlayerRecord::RatingGroupBAdd(r, 10, 0) : 0);
    Str(text, 520, 125, 1, 0, kValue);
  }
  C.bars[2] = Bar(500, 20, 3, 148);
  // The batter's lines.
  char value[32] = "";
  PlayerStats::SetSelect(seasonSet);
  const struct {
    const char* label;
    int kind;
    float y;
  } batting3[3] = {{"Avg.", 54, 136}, {"HR", 23, 112}, {"RBI", 31, 88}};
  for (const auto& b : batting3) {
    value[0] = '\0';
    if (batter != nullptr) PlayerBatStatFormat(batter, b.kind, value);
    std::snprintf(text, sizeof text, "%s^m120^^j%d^^c%d^%s", b.label, 2, kValue, value);
    Line(text, 371, b.y, 1, kLabel);
  }
  PlayerStats::SetSelect(1);
  const int streak = batter != nullptr ? int(PlayerBatStatFormat(batter, 53, value)) : 0;
  if (w->SettingGet(1) == 5 || streak == 0) {
    PlayerStats::SetSelect(kPerGameSet);
    PlayerStats* st = PlayerStats::Get(batter);
    std::snprintf(text, sizeof text, "Today^r120^^j%d^^c%d^%d for %d", 2, kValue, st != nullptr ? st->BattingAdd(11, 0) : 0,
                  st != nullptr ? st->BattingAdd(1, 0) : 0);
  } else {
    std::snprintf(text, sizeof text, "Hit Streak^r0^^c%d^%d ^c%d^game%s", kValue, streak, kLabel, streak >= 2 ? "s" : "");
  }
  Line(text, 371, 48, 1, kLabel);
  // The pitcher's lines: the record and earned-run average of the season, the rest of
  // this game, with the pitch count.
  PlayerStats::SetSelect(seasonSet);
  PlayerStats* st = PlayerStats::Get(pitcher);
  std::snprintf(text, sizeof text, "W - L^m120^^j%d^^c%d^%d - %d", 2, kValue, st != nullptr ? st->PitchingAdd(4, 0) : 0,
                st != nullptr ? st->PitchingAdd(7, 0) : 0);
  Line(text, 103, 372, 1, kLabel);
  value[0] = '\0';
  if (pitcher != nullptr) PlayerPitchStatFormat(pitcher, 29, value);
  std::snprintf(text, sizeof text, "ERA^m120^^j%d^^c%d^%s", 2, kValue, value);
  Line(text, 243, 372, 1, kLabel);
  PlayerStats::SetSelect(kPerGameSet);
  st = PlayerStats::Get(pitcher);
  const OsdPitchCount& pc = C.counts[C.fielding];
  const bool counted = pc.pitcher == C.pitcher && C.pitcher >= 0;
  const struct {
    const char* format;
    int value;
    float x, y;
  } pitching[5] = {{"K^m120^^j%d^^c%d^%d", st != nullptr ? st->PitchingAdd(22, 0) : 0, 103, 340},
                   {"H^m120^^j%d^^c%d^%d", st != nullptr ? st->PitchingAdd(15, 0) : 0, 103, 316},
                   {"Strikes^m120^^j%d^^c%d^%d", counted ? pc.strikes : 0, 243, 340},
                   {"Balls^m120^^j%d^^c%d^%d", counted ? pc.balls : 0, 243, 316},
                   {"Pitch Count^m160^^j%d^^c%d^%d", counted ? pc.pitches : 0, 203, 292}};
  for (const auto& p : pitching) {
    std::snprintf(text, sizeof text, p.format, 2, kValue, p.value);
    Line(text, p.x, p.y, 1, kLabel);
  }
  // Rules, and the stamina meter.
  C.bars[3] = Bar(103, 366, 269, 2);
  C.bars[4] = Bar(103, 288, 269, 2);
  Str("Stamina", 103, 260, 0, 1, kLabel);
  if (g_feSliderMan != nullptr) {
    const float at[2] = {190, 265};
    C.meter = g_feSliderMan->CreateMeter(at, 0, 100, st != nullptr ? st->PitchingAdd(25, 0) : 0, 100, 8, 25);
    g_feSliderMan->AlphaSet(C.meter, 0, 0, 0, 0);
    g_feSliderMan->FadeStart(C.meter, 0, 255, 8, 8, nullptr, 0, 0);
  }
  PlayerStats::SetSelect(keep);
  // The pictures; the end of the pitcher's fade opens the cards.
  C.state = 1;
  if (g_feMugMan != nullptr)
    for (int i = 0; i < 2; ++i) {
      const float at[2] = {i == 0 ? 276.0f : 8.0f, i == 0 ? 78.0f : 306.0f};
      C.mugs[i] = g_feMugMan->Add(i == 0 ? C.batter : C.pitcher, at, 25);
      g_feMugMan->SizeSet(C.mugs[i], 0.7f, 0.6f);
      g_feMugMan->AlphaSet(C.mugs[i], 0);
      g_feMugMan->FadeStart(C.mugs[i], 0, 255, 8, 8, i == 1 ? &C.state : nullptr, 0, 0);
    }
  if (C.mugs[1] < 0) C.state = 0;
  osdw::Sound(17);
}

void OSDGraphics::StatCardsClose() {
  OsdStatCards& C = s_cards;
  for (int i = 0; i < C.stringCount; ++i) osdw::TextFadeOut(C.strings[i], 8);
  C.stringCount = 0;
  for (int32_t& c : C.logos) osdw::ClumpFadeOut(c, 8);
  for (int32_t& b : C.bars) osdw::BarFadeOut(b, 8);
  if (g_feSliderMan != nullptr && C.meter >= 0) g_feSliderMan->FadeStart(C.meter, 255, 0, 8, 0, nullptr, 0, 1);
  C.meter = -1;
  for (int32_t& m : C.mugs) {
    if (g_feMugMan != nullptr && m >= 0) g_feMugMan->FadeStart(m, 255, 0, 8, 0, nullptr, 0, 1);
    m = -1;
  }
  // The boxes slide out the way they came; the last one's end closes the cards.
  C.state = 1;
  int last = -1;
  for (int i = 0; i < 4; ++i)
    if (C.boxes[i] >= 0) last = i;
  static constexpr int kSides[4] = {1, 1, 0, 0};
  for (int i = 0; i < 4; ++i)
    if (g_feBoxMan != nullptr && C.boxes[i] >= 0)
      g_feBoxMan->MoveStart(C.boxes[i], kSides[i], 8, 0, i == last ? &C.state : nullptr, 2, 1);
  if (last < 0 || g_feBoxMan == nullptr) C.state = 2;
  for (int32_t& b : C.boxes) b = -1;
  osdw::Sound(18);
}

int OSDGraphics::StatCardsUpdate() {
  OsdStatCards& C = s_cards;
  switch (C.state) {
    case 0:
      if (OverlayWorldGet()->PadHeldGet(C.controller) == 0) StatCardsClose();
      return 0;
    case 2:
      return 1;
    default:
      return 0;
  }
}
