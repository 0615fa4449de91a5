#include "longhit/contest_panels.h"

#include <cstdio>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "longhit/home_run_contest.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_format.h"
#include "osd/osd_widgets.h"

using namespace osdw;

namespace {

constexpr int kCameraBehindPitcher = 4;
constexpr int kPanelLegend = 51;
constexpr int kPlateLeft = 29, kPlateRight = 30, kBoxFront = 31, kBoxBack = 32;
constexpr int kMeterFrame = 3, kBandFront = 33, kBandBack = 34, kDigitsFront = 35, kDigitsBack = 36;

const PlayerRecord* EntrantPlayer(int entrant) {
  const TeamRecord* team = LowMem_GameTeam(0);
  return team ? LowMem_Player(team->roster.PlayerAt(entrant)) : nullptr;
}

void ClumpMove(int c, float fromX, float fromY, float toX, float toY, int delay) {
  if (g_feClumpMan != nullptr && c >= 0) g_feClumpMan->MoveStart(c, 7, delay, nullptr, 0, 0, fromX, fromY, toX, toY);
}

void ClumpHide(int c, int hidden) {
  if (g_feClumpMan != nullptr && c >= 0) g_feClumpMan->HideSet(c, hidden);
}

void TextHide(int s, int hidden) {
  if (g_feFontEngine != nullptr && s >= 0) g_feFontEngine->StringHideSet(s, hidden);
}

}  // namespace

int ContestPanelSide(int cameraSetting, int battingSideFlag) {
  return cameraSetting != kCameraBehindPitcher && battingSideFlag ? 1 : 0;
}

// ---- batter panel -------------------------------------------------------------------------

void ContestBatterPanel::Show(const HomeRunContest& contest, int e, int sideArg) {
  if (shown) {
    if (sideArg == 2 || sideArg == side) return;
    Hide();
  }
  if (sideArg != 2) side = sideArg;
  entrant = e;
  const bool right = side == 1;
  const float x = right ? 640.0f : 0.0f, from = right ? x + 256.0f : x - 256.0f;
  // The plates, turned to face the screen's edge they stand at.
  const int models[2] = {kPlateLeft, kPlateRight};
  for (int i = 0; i < 2; ++i) {
    plates[i] = Clump(models[i], from, 224, 55, 1.2f);
    if (!right) ClumpTurn(plates[i], 0, 180, 0);
    ClumpMove(plates[i], from, 224, x, 224, 0);
  }
  const PlayerRecord* p = EntrantPlayer(e);
  char line[128] = "";
  PlayerNameFormat(p, 0, 1, line, 165.0f);
  name = right ? Text(line, 731, 214, 0, 1, 10) : Text(line, -91, 214, 2, 1, 10);
  TextMove(name, right ? 731.0f : -91.0f, 214, right ? 475.0f : 165.0f, 214);
  std::snprintf(line, sizeof line, "%d", p != nullptr ? p->b[PlayerRecord::kUniform] : 0);
  number = Text(line, right ? 708.0f : -68.0f, 214, 1, 1, 0);
  TextMove(number, right ? 708.0f : -68.0f, 214, right ? 452.0f : 188.0f, 214);
  // HR is always the column nearest the screen's edge.
  if (right) std::snprintf(line, sizeof line, "^c%d^HR^m%d^^c%d^OUT^m%d^^c%d^BEST", 2, 52, 3, 104, 4);
  else std::snprintf(line, sizeof line, "^c%d^BEST^m%d^^c%d^OUT^m%d^^c%d^HR", 4, 52, 3, 104, 2);
  const float x0 = right ? 492.0f : 44.0f;
  header = Text(line, right ? 748.0f : -212.0f, 192, 1, 0, 10);
  TextMove(header, right ? 748.0f : -212.0f, 192, x0, 192);
  for (int i = 0; i < 3; ++i) {
    const float bx = x0 + 52.0f * float(i);
    int& front = boxes[2 * i];
    int& back = boxes[2 * i + 1];
    front = Clump(kBoxFront, bx, 202, 55, 1.2f);
    back = Clump(kBoxBack, bx, 202, 55, 1.2f);
    ClumpFade(front, 0, 255, 1, 7, 0);
    ClumpFade(back, 0, 180, 1, 7, 0);
    ClumpMove(front, bx, 202, bx, 180, 7);
    ClumpMove(back, bx, 202, bx, 180, 7);
    // Left to right: HR, OUT, BEST on the right; BEST, OUT, HR on the left.
    const int value = right ? i : 2 - i;
    values[value] = Text("", bx, 170, 1, 1, 0);
    TextFadeIn(values[value], 7, 14);
  }
  shown = 1;
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(kPanelLegend);
  Update(contest);
}

void ContestBatterPanel::Update(const HomeRunContest& contest) {
  if (!shown || entrant < 0 || entrant >= kContestEntrantsMax) return;
  const ContestEntrant& r = contest.entrants[entrant];
  const int round = contest.round < kContestRounds ? contest.round : kContestRounds - 1;
  const int figures[3] = {r.roundHomeRuns[round], r.outs, static_cast<int>(r.roundLongest[round])};
  for (int i = 0; i < 3; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", figures[i]);
    osdw::TextSet(values[i], text);
  }
}

void ContestBatterPanel::Hide() {
  if (!shown) return;
  for (int& c : plates) ClumpFadeOut(c, 7);
  for (int& c : boxes) ClumpFadeOut(c, 7);
  TextFadeOut(name, 7);
  TextFadeOut(number, 7);
  TextFadeOut(header, 7);
  for (int& s : values) TextFadeOut(s, 7);
  shown = 0;
}

// ---- distance meter -----------------------------------------------------------------------------

void ContestDistanceMeter::Show(int sideArg) {
  if (shown) {
    if (sideArg == 2 || sideArg == side) return;
    Hide();
  }
  if (sideArg != 2) side = sideArg;
  const float x = side == 1 ? 520.0f : 120.0f;
  objects[0] = Clump(kMeterFrame, x + 256.0f, 360, 30, 1.5f);
  ClumpMove(objects[0], x + 256.0f, 360, x, 360, 0);
  const int bands[2] = {kBandFront, kBandBack};
  for (int i = 0; i < 2; ++i) {
    objects[1 + i] = Clump(bands[i], x - 1.0f, 418, 31, 0.69f);
    ClumpMove(objects[1 + i], x - 1.0f, 418, x - 1.0f, 400, 7);
    ClumpFade(objects[1 + i], 0, i == 0 ? 255 : 200, 1, 7, 0);
  }
  objects[3] = Clump(kDigitsFront, x - 1.0f, 400, 30, 0.69f);
  objects[4] = Clump(kDigitsBack, x - 1.0f, 400, 30, 0.69f);
  // The digits stay hidden until a ball in play has been measured.
  text = Text("888 ft.", x, 356, 1, 1, 0);
  digitsHidden = 0;
  DigitsHide(1);
  title = Text("HOME RUN DERBY", x, 378, 1, 1, 0);
  TextFadeIn(title, 7, 14);
  shown = 1;
}

void ContestDistanceMeter::TextSet(float readout) {
  if (!shown) return;
  char line[32];
  std::snprintf(line, sizeof line, "%d ft.", static_cast<int>(readout));
  osdw::TextSet(text, line);
}

void ContestDistanceMeter::DigitsHide(int hidden) {
  TextHide(text, hidden);
  ClumpHide(objects[3], hidden);
  ClumpHide(objects[4], hidden);
  digitsHidden = hidden;
}

void ContestDistanceMeter::Hide() {
  if (!shown) return;
  for (int& c : objects) ClumpFadeOut(c, 7);
  TextFadeOut(text, 7);
  TextFadeOut(title, 7);
  shown = 0;
}

// ---- batter card ------------------------------------------------------------------------------------

void ContestCardStatsFormat(char* out, int size, int homeRuns, int runsBattedIn, float average) {
  char avg[16];
  std::snprintf(avg, sizeof avg, "%.3f", double(average));
  FeLeadingZeroStrip(avg);
  // Each label and each value opens with its own colour code.
  std::snprintf(out, static_cast<size_t>(size), "HR ^c%d^%d^m100^^c%d^RBI ^c%d^%d^m190^^c%d^Avg ^c%d^%s", 0, homeRuns, 2,
                0, runsBattedIn, 2, 0, avg);
}
