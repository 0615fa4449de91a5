// Roster operations only the front end needs: putting a player at an overall index,
// swapping two line-up places with their batting places, and advancing a club's starting
// rotation with the pitchers' recovery of stamina.
#pragma once
#include <cstdint>

struct Roster;

// Writes one place or one count of a group as stored (no repacking, no checks of content).
void Roster_PlaceWrite(Roster* roster, int group, int index, int player);
void Roster_CountWrite(Roster* roster, int group, int count);

// 1 when n is a valid overall index and its player was replaced; 0 and no change otherwise.
int Roster_PlayerAtIndexSet(Roster* roster, int n, int player);
// Swaps line-up places a and b; each player keeps his batting places in both orders.
int Roster_LineupPlacesSwap(Roster* roster, int a, int b);
// The batting place 0-8 of a line-up place in table 0 (without), 1 (with the designated
// hitter) or 2 (the one in force); -1 when none uses it or the table is unknown.
int Roster_PositionOfLineupSlot(Roster* roster, int slot, int table);
// Swaps batting places a and b of table 0, 1, 2 (in force) or 3 (both); 0 when a or b is
// not 0-8.
int Roster_PositionTableSwap(Roster* roster, int a, int b, int table);
// The next starter from group 2 takes place 0 of the line-up and the last one goes to the
// end of group 2; with the rest flag the new starter, group 2 and group 3 recover stamina.
void Roster_RotationAdvance(Roster* roster, int rest);
// Stamina recovery of one pitcher in the selected statistics set, by role.
void PlayerStaminaRecover(Roster* roster, int player);
