/*
 * Edits a club's roster in place: it writes player ids and group counts at their byte offsets,
 * finds and exchanges batting places, and turns the starting rotation over. A line-up swap moves
 * the players first and then the batting-order entries that name them by place. The rotation works
 * through the roster's own insert and remove calls, then credits stamina to pitchers' statistics.
 */
#include "frontend/season/roster_ops.h"

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/record_field.h"
#include "core/team_record.h"

namespace {

// Each group is a 16-bit count followed by 16-bit player ids, so place 9 of group 0 sits at 0 + 2
// + 18 = 20, right before group 1's count at 22.
constexpr int kCountAt[Roster::kGroups] = {0, 22, 36, 46, 58};

bool ValidPlace(int group, int index) {
  return group >= 0 && group < Roster::kGroups && index >= 0 && index < Roster::kCapacity[group];
}

uint8_t* OrderTable(Roster* roster, int table) {
  switch (table) {
    case 0: return roster->b + Roster::kOrderNoDh;
    case 1: return roster->b + Roster::kOrderDh;
    case 2: return roster->PositionTable();
    default: return nullptr;
  }
}

}  // namespace

void Roster_PlaceWrite(Roster* roster, int group, int index, int player) {
  if (!roster || !ValidPlace(group, index)) return;
  recfield::Set16(roster->b + kCountAt[group] + 2 + 2 * index, player);
}

void Roster_CountWrite(Roster* roster, int group, int count) {
  if (!roster || group < 0 || group >= Roster::kGroups) return;
  recfield::Set16(roster->b + kCountAt[group], count);
}

int Roster_PlayerAtIndexSet(Roster* roster, int n, int player) {
  if (!roster || n < 0) return 0;
  for (int g = 0; g < Roster::kGroups; ++g) {
    int count = roster->Count(g);
    if (n < count) {
      Roster_PlaceWrite(roster, g, n, player);
      return 1;
    }
    // With counts 10, 0, 3, 3 an index of 10 drops to 0, passes the empty group and lands on place
    // 0 of group 2.
    n -= count;
  }
  return 0;
}

int Roster_PositionOfLineupSlot(Roster* roster, int slot, int table) {
  const uint8_t* t = roster ? OrderTable(roster, table) : nullptr;
  if (!t) return -1;
  for (int place = 0; place < 9; ++place)
    if (t[place] == slot) return place;
  return -1;
}

int Roster_PositionTableSwap(Roster* roster, int a, int b, int table) {
  if (!roster || a < 0 || b < 0 || a > 8 || b > 8) return 0;
  auto swap = [&](uint8_t* t) {
    uint8_t keep = t[a];
    t[a] = t[b];
    t[b] = keep;
  };
  if (table == 3) {
    swap(OrderTable(roster, 0));
    swap(OrderTable(roster, 1));
  } else if (uint8_t* t = OrderTable(roster, table)) {
    swap(t);
  }
  // An unknown table also ends here with nothing changed: the 1 vouches only for a and b.
  return 1;
}

int Roster_LineupPlacesSwap(Roster* roster, int a, int b) {
  if (!roster) return 0;
  roster->SwapPositions(0, a, 0, b);
  // The tables hold line-up places, not players, so a and b must trade entries as well. A table
  // that lacks either one is left alone.
  for (int table = 1; table >= 0; --table) {
    int pa = Roster_PositionOfLineupSlot(roster, a, table);
    int pb = Roster_PositionOfLineupSlot(roster, b, table);
    if (pa >= 0 && pb >= 0) Roster_PositionTableSwap(roster, pa, pb, table);
  }
  return 1;
}

void PlayerStaminaRecover(Roster*, int player) {
  PlayerRecord* p = LowMem_Player(player);
  PlayerStats* s = PlayerStats::Get(p);
  if (!s) return;
  static constexpr int kRecovery[3] = {20, 40, 50};
  int role = p->PitcherRole();
  // A role above 2 gains nothing.
  if (role <= 2) s->PitchingAdd(25, kRecovery[role]);
}

void Roster_RotationAdvance(Roster* roster, int rest) {
  if (!roster) return;
  int next = roster->PlayerInGroup(2, 0);
  // Starter 100 with 110, 111, 112 in group 2 becomes starter 110 with 111, 112, 100. When group 2
  // is empty the starter stays.
  if (next != -1) {
    int used = roster->PlayerInGroup(0, 0);
    roster->RemoveAt(0, 0);
    roster->Insert(0, next, 0);
    roster->RemoveAt(2, 0);
    if (used != -1) roster->Insert(2, used, -1);
  }
  // Recovery comes after the move, so the man who just started, now last in group 2, gains too.
  if (!rest) return;
  PlayerStaminaRecover(roster, roster->PlayerInGroup(0, 0));
  for (int i = 0; i < roster->Count(2); ++i) PlayerStaminaRecover(roster, roster->PlayerInGroup(2, i));
  for (int i = 0; i < roster->Count(3); ++i) PlayerStaminaRecover(roster, roster->PlayerInGroup(3, i));
}
