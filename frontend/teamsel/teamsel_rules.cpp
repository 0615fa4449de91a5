/*
 * Works out which club or controller a step leads to, turns clubs into display texts through fixed
 * tables, and writes the chosen sides and the final series into the settings and playoff data. The
 * club and controller step functions return the new value and leave storing it to the caller. The
 * one state shared between functions is the pad mask: PadConnected reads it, and through
 * PadConnected it steers ControllerStep.
 */
#include "frontend/teamsel/teamsel_rules.h"

#include "core/league_data.h"
#include "core/pad.h"
#include "core/team_record.h"
#include "frontend/season/playoff_seeding.h"

namespace teamsel {

// TeamDivision's result is the index, so the two all-star entries must stay at 6 and 7.
const char* const DivisionNames[8] = {"AL East", "AL Central", "AL West",     "NL East",
                                       "NL Central", "NL West", "AL All-Star", "NL All-Star"};
const char* const ControllerNames[3] = {"Controller 1", "Controller 2", "CPU"};
const char* const LevelNames[3] = {"Rookie", "Veteran", "All-Star"};
const char* const OffOnNames[2] = {"Off", "On"};
const char* const SeasonLengthNames[3] = {"162", "29", "14"};
const char* const PlayoffLengthNames[2] = {"5-7-7", "1-1-1"};
const char* const SeriesLengthNames[2] = {"7 game series", "1 game"};

// The order must match the columns of kTeamStatValues and kTeamStatRanks, which are indexed with
// the same row.
const char* const kStatLabels[kStatRows] = {"WINS", "LOSSES", "BAT AVG", "HR",    "RBI",      "SLG %",
                                            "SB",   "ERA",    "WIN %",   "SAVES", "SHUT OUTS"};

namespace {
// Written by mkteamstats (tools/mkteamstats_main.cpp) from a simulated season of the sample
// league: values and ranks of clubs 0-31.
#include "frontend/teamsel/team_stat_table.inc"

// From 0 up the mask replaces the pads, so 0 means that neither controller is plugged in.
int s_padMask = -1;
}  // namespace

int TeamDivision(int club) {
  if (club < 0 || club > 31) return 0;
  if (club == 30) return 6;
  if (club == 31) return 7;
  if (club <= 4) return 0;
  if (club <= 9) return 1;
  if (club <= 13) return 2;
  if (club <= 18) return 3;
  if (club <= 24) return 4;
  return 5;
}

const char* DivisionText(int club) { return DivisionNames[TeamDivision(club)]; }

int ClubCode(int club) {
  const TeamRecord* t = TeamTable_Get(club);
  if (t == nullptr) return club;
  // The code is stored low byte first: bytes 0x2C, 0x01 give 300.
  return t->header[TeamRecord::kClubCode] | (t->header[TeamRecord::kClubCode + 1] << 8);
}

const char* StatValue(int club, int row) {
  if (club < 0 || club > 31 || row < 0 || row >= kStatRows) return "-";
  return kTeamStatValues[club][row];
}

const char* StatRank(int club, int row) {
  if (club < 0 || club > 31 || row < 0 || row >= kStatRows) return "-";
  return kTeamStatRanks[club][row];
}

bool PadConnected(int pad) {
  if (pad < 0 || pad > 1) return false;
  if (s_padMask >= 0) return (s_padMask >> pad) & 1;
  const PadRecord* p = Pad::Record(pad);
  return p != nullptr && p->read != 0;
}

void PadConnectedFix(int mask) { s_padMask = mask; }

int ClubStepFree(int club, int other, int up) {
  // 30 steps at most: the other club is passed over once.
  for (int i = 0; i < 31; ++i) {
    club = up ? (club >= 29 ? 0 : club + 1) : (club <= 0 ? 29 : club - 1);
    // Stepping up from 4 with `other` 5 reaches 5, goes round once more and ends at 6.
    if (club != other) break;
  }
  return club;
}

int ClubStepLeague(int club, int side, int up) {
  const int lo = side == 0 ? 14 : 0, hi = side == 0 ? 29 : 13;
  if (club < lo || club > hi) return lo;
  if (up) return club >= hi ? lo : club + 1;
  return club <= lo ? hi : club - 1;
}

int ControllerStep(int value, int other, int up) {
  int v = value;
  // Three values: the search ends at the computer at the latest.
  for (int i = 0; i < 3; ++i) {
    v = up ? (v >= 2 ? 0 : v + 1) : (v <= 0 ? 2 : v - 1);
    if (v == kCpu) return v;
    if (v != other && PadConnected(v)) return v;
  }
  // From 0-2 the loop has already returned; this serves a value too far outside that range to
  // reach the computer in three steps.
  return kCpu;
}

void SideSettingsWrite(uint8_t* settings, int awayController, int homeController) {
  // Both start at 2 because the lines below write only the controllers that a side holds. Away 1
  // and home 0 give setting 40 = 1 and setting 41 = 0.
  SetGameSetting(settings, 40, 2);
  SetGameSetting(settings, 41, 2);
  if (awayController == kController1) SetGameSetting(settings, 40, 0);
  if (awayController == kController2) SetGameSetting(settings, 41, 0);
  if (homeController == kController1) SetGameSetting(settings, 40, 1);
  if (homeController == kController2) SetGameSetting(settings, 41, 1);
}

void PlayoffTreeWorldSeriesSet(int away, int home) {
  for (int i = 0; i < 6; ++i) PlayoffSeries::Reset(PlayoffSeries::Get(i));
  PlayoffFinalSeriesSetUp(away, home);
}

bool Shuffle::Step() {
  if (counter < 0) return false;
  --counter;
  if (counter < 0) return false;
  // From 25 the picks fall on calls 1, 9, 17 and 25 (counter 24, 16, 8, 0); call 26 takes the
  // counter to -1 and ends the run.
  return counter % 8 == 0;
}

}  // namespace teamsel
