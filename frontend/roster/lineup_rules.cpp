/*
 * Decides which clubs the line-up page shows, which player stands on which row, and how two rows
 * change places. Enter picks the clubs and the team table, FunctionSet picks the function, and the
 * row methods then turn a row number into a roster group and place according to that function.
 * Exchange repeats that translation before it changes the roster, so a change to the row layout
 * has to be made in both. Messages are reported by number, with 0 for none.
 */
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/roster/lineup_screen.h"
#include "frontend/season/playoff_seeding.h"
#include "frontend/season/roster_ops.h"
#include "frontend/season/team_tables.h"
#include "osd/fe_library.h"
#include "osd/fe_message_box.h"

namespace {

constexpr int kTradeScreen = 10, kPregameScreen = 14;
constexpr int kSettingSide1 = 40, kFinalSeriesOnly = 8, kFinalSeries = 6;
const char* const kSlotCodes[10] = {"P", "C", "1B", "2B", "3B", "SS", "LF", "CF", "RF", "DH"};

int32_t g_handClub1 = 0, g_handClub2 = -1, g_handLeague = 1;

bool ClubNumber(int value) { return value >= 0 && value < kClubCount; }

}  // namespace

// The values wait here until Enter is called with the trade screen as its origin; the other ways
// in leave them unread.
void LineupScreen::Handover(int club1, int club2, int league) {
  g_handClub1 = club1;
  g_handClub2 = club2;
  g_handLeague = league;
}

void LineupScreen::MessageOpen(int index) {
  lastMessage = index;
  if (g_feMessageBox) g_feMessageBox->Open(index, 0, 0, 0);
}

void LineupScreen::Enter(int fromScreen) {
  if (fromScreen == kTradeScreen) {
    club1 = g_handClub1;
    club2 = g_handClub2;
    leagueFlag = g_handLeague;
  } else if (fromScreen == kPregameScreen) {
    club1 = Setting(kSettingHomeClub);
    club2 = Setting(kSettingAwayClub);
    // Side 1 puts the away club first: home 4 and away 9 give club1 9 and club2 4.
    if (Setting(kSettingSide1) == 1) {
      const int c = club1;
      club1 = club2;
      club2 = c;
    }
    leagueFlag = 0;
  } else {
    leagueFlag = 1;
    if (Setting(kSettingGameMode) == kFinalSeriesOnly) {
      club1 = PlayoffSeries::Field(kFinalSeries, 1);
      club2 = PlayoffSeries::Field(kFinalSeries, 2);
    } else {
      club1 = Setting(kSettingUser1Club);
      club2 = Setting(kSettingUser2Club);
    }
  }
  // Only clubs of the league are shown: anything else is club 0, or no second club.
  if (!ClubNumber(club1)) club1 = 0;
  // Tested after club1 has been put right: user clubs 40 and 0 both come to 0, which leaves a
  // single club.
  if (!ClubNumber(club2) || club2 == club1) club2 = -1;
  // RosterShown looks a club up without naming a table, so the table has to be chosen before a row
  // is read.
  TeamTable_Use(leagueFlag ? TeamTableId::kB : TeamTableId::kA);
  PlayerStats::SetSelect(leagueFlag ? 1 : 0);
  clubShown = club1;
  lastMessage = 0;
  FunctionSet(kOrderDh);
}

Roster* LineupScreen::RosterShown() const {
  TeamRecord* t = TeamTable_Get(clubShown);
  return t ? &t->roster : nullptr;
}

// Positioning, the rotation and the pitching substitutions leave the DH setting as the function
// before them left it.
void LineupScreen::FunctionSet(int f) {
  function = f;
  if (f == kOrderDh || f == kSubstitutions) SettingSet(kSettingDhGame, 1);
  if (f == kOrderNoDh) SettingSet(kSettingDhGame, 0);
}

int LineupScreen::Rows() const {
  const Roster* r = RosterShown();
  switch (function) {
    case kOrderDh:
    case kSubstitutions: return 10;
    case kOrderNoDh:
    case kPositioning: return 9;
    // The first row is the pitcher in fixed place 0 and the rest are group 2, so four men in that
    // group make five rows.
    default: return r ? r->Count(2) + 1 : 1;
  }
}

// Gives the fixed place behind a row, or -1 where there is none. In the batting orders row 9 is
// the pitcher in place 0; in positioning row 5 is place 6, the left fielder.
int LineupScreen::SlotOfRow(int row) const {
  Roster* r = RosterShown();
  if (!r || row < 0 || row >= Rows()) return -1;
  switch (function) {
    case kOrderDh:
    case kOrderNoDh:
    case kSubstitutions:
      if (row == 9) return 0;
      return r->LineupSlotOfPosition(row);
    case kPositioning: return row + 1;
    default: return row == 0 ? 0 : -1;
  }
}

int LineupScreen::PlayerOfRow(int row) const {
  Roster* r = RosterShown();
  if (!r || row < 0 || row >= Rows()) return -1;
  // Rotation rows after the first lie outside the fixed places: row 3 is place 2 of group 2.
  if ((function == kRotation || function == kPitchingSubs) && row > 0) return r->PlayerInGroup(2, row - 1);
  const int slot = SlotOfRow(row);
  return slot < 0 ? -1 : r->PlayerInGroup(0, slot);
}

const char* LineupScreen::LabelOfRow(int row) const {
  if (function == kRotation || function == kPitchingSubs || row == 9) return "SP";
  const int slot = SlotOfRow(row);
  return slot >= 0 && slot <= 9 ? kSlotCodes[slot] : "";
}

int LineupScreen::SubKindFor(int highlighted) const {
  switch (function) {
    case kSubstitutions: return highlighted == 9 ? kStarters : kBench;
    case kPositioning: return kField;
    case kPitchingSubs: return kBullpen;
    default: return kNoSubList;
  }
}

int LineupScreen::SubRows(int kind) const {
  const Roster* r = RosterShown();
  if (!r) return 0;
  switch (kind) {
    case kBench: return r->Count(1);
    case kBullpen: return r->Count(3);
    case kStarters: return r->Count(2);
    default: return 0;
  }
}

int LineupScreen::SubPlayer(int kind, int row) const {
  const Roster* r = RosterShown();
  if (!r) return -1;
  switch (kind) {
    case kBench: return r->PlayerInGroup(1, row);
    case kBullpen: return r->PlayerInGroup(3, row);
    case kStarters: return r->PlayerInGroup(2, row);
    default: return -1;
  }
}

// A nonzero result is the number of the warning just opened, and the caller must then stay out of
// editing.
int LineupScreen::FunctionTake() {
  FunctionSet(function);
  if (function == kPitchingSubs && SubRows(kBullpen) == 0) {
    MessageOpen(21);
    return 21;
  }
  if (function == kSubstitutions && SubRows(kBench) == 0) {
    MessageOpen(22);
    return 22;
  }
  return 0;
}

// Substitutions do accept row 9, where a starter can replace the pitcher.
bool LineupScreen::RowPickable(int row) const {
  if (row < 0 || row >= Rows()) return false;
  return !(function == kOrderDh && row == 9);
}

// Swaps row p with row q of the same list, or with row q of the sub-list that subKind names. A
// result of 0 covers a finished swap as well as one refused for an unusable row; a nonzero result
// is the message opened, with the roster left as it was.
int LineupScreen::Exchange(int p, int q, int subKind) {
  Roster* r = RosterShown();
  if (!r || !RowPickable(p)) return 0;
  const bool fromSubList = subKind == kBench || subKind == kBullpen || subKind == kStarters;
  if (fromSubList) {
    const int sub = SubPlayer(subKind, q);
    if (sub < 0) return 0;
    const PlayerRecord* rec = LowMem_Player(sub);
    PlayerStats* stats = rec ? PlayerStats::Get(rec) : nullptr;
    // Adding 0 reads the value without changing it, and a nonzero value bars the substitute.
    if (stats && stats->BytePairAdd(1, 0) != 0) {
      MessageOpen(20);
      return 20;
    }
  } else if (!RowPickable(q) || q == p) {
    return 0;
  }
  // By group and place rather than by overall index: the places stay right when the
  // fixed places have a hole.
  const int subGroup = subKind == kBench ? 1 : (subKind == kBullpen ? 3 : 2);
  // Follows the layout of PlayerOfRow: row 0 is group 0, place 0, and row 3 is group 2, place 2.
  auto rotationPlace = [](int row, int* group) {
    *group = row == 0 ? 0 : 2;
    return row == 0 ? 0 : row - 1;
  };
  int g1, g2;
  switch (function) {
    case kOrderDh:
    case kOrderNoDh: Roster_PositionTableSwap(r, p, q, 2); break;
    // The swap is made in the fixed place, so the substitute takes over both the position and the
    // batting place of the man he replaces.
    case kSubstitutions: r->SwapPositions(0, p == 9 ? 0 : r->LineupSlotOfPosition(p), subGroup, q); break;
    case kPositioning: Roster_LineupPlacesSwap(r, p + 1, q + 1); break;
    case kRotation: {
      const int i1 = rotationPlace(p, &g1), i2 = rotationPlace(q, &g2);
      r->SwapPositions(g1, i1, g2, i2);
      break;
    }
    case kPitchingSubs: {
      const int i1 = rotationPlace(p, &g1);
      r->SwapPositions(g1, i1, subGroup, q);
      break;
    }
    default: break;
  }
  return 0;
}

bool LineupScreen::ClubSwitch() {
  if (club2 < 0) return false;
  clubShown = clubShown == club1 ? club2 : club1;
  return true;
}
