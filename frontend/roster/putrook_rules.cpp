/*
 * Puts a new player into one place on a club's roster and keeps what is needed to take him out
 * again. Enter picks the team table and the kind of rows, Place writes him in and notes the row
 * and the player he displaced, and Unplace writes that player back. The undo finds the same place
 * only while the club, the table and the row view stay as they were, so ClubStep does nothing once
 * he is placed.
 */
#include <cstdio>

#include "core/league_data.h"
#include "core/team_record.h"
#include "frontend/roster/create_screen.h"
#include "frontend/roster/created_player.h"
#include "frontend/roster/putrook_screen.h"
#include "frontend/season/roster_ops.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_screen_manager.h"

namespace {

constexpr int kSpringMode = 1;

// Follows the table in use, so TeamTable_Use has to come before the lookup.
TeamRecord* PlacedClub(int club) {
  return TeamTable_InUse() == TeamTableId::kB ? LowMem_TeamB(club) : LowMem_TeamA(club);
}

}  // namespace

bool PutrookScreen::LeagueTableFor(int player) { return player == kRookieSlot; }

void PutrookScreen::Enter() {
  club = 10;
  placed = 0;
  displaced = -1;
  placedRow = -1;
  rosterView = !(rookie == kRookieSlot && Setting(kSettingGameMode) == kSpringMode);
  TeamTable_Use(LeagueTableFor(rookie) ? TeamTableId::kB : TeamTableId::kA);
}

int PutrookScreen::Rows() const {
  if (!rosterView) return 8;
  const TeamRecord* t = PlacedClub(club);
  int n = 0;
  for (int g = 0; t && g < 4; ++g) n += t->roster.Count(g);
  return n;
}

// The starting places begin at roster index 1: row 0 is index 1 and row 7 is index 8.
int PutrookScreen::IndexOfRow(int row) const { return rosterView ? row : row + 1; }

int PutrookScreen::PlayerOfRow(int row) const {
  const TeamRecord* t = PlacedClub(club);
  return (t && row >= 0 && row < Rows()) ? t->roster.PlayerAt(IndexOfRow(row)) : -1;
}

void PutrookScreen::ClubStep(int step) {
  if (placed) return;
  // The remainder of a negative number is negative in C++, so the count is added and the remainder
  // taken again: with 30 clubs, -1 becomes 29.
  club = ((club + step) % kClubCount + kClubCount) % kClubCount;
}

bool PutrookScreen::Place(int row) {
  if (placed || row < 0 || row >= Rows()) return false;
  TeamTable_Use(LeagueTableFor(rookie) ? TeamTableId::kB : TeamTableId::kA);
  TeamRecord* t = PlacedClub(club);
  const int index = IndexOfRow(row);
  // Read before the write below replaces him; a refused write leaves the placement fields
  // untouched.
  const int held = t->roster.PlayerAt(index);
  if (!Roster_PlayerAtIndexSet(&t->roster, index, rookie)) return false;
  displaced = held;
  placedRow = row;
  placed = 1;
  return true;
}

void PutrookScreen::Unplace() {
  if (!placed) return;
  Roster_PlayerAtIndexSet(&PlacedClub(club)->roster, IndexOfRow(placedRow), displaced);
  placed = 0;
  displaced = -1;
  placedRow = -1;
}

void PutrookScreen::Confirmed() {
  if (rookie == kRookieSlot) {
    SettingSet(kSettingUser1Club, club);
    SettingSet(kSettingUser2Club, 255);
  }
}

int PutrookScreen::NextScreen(int code) {
  if (code == -1) {
    reeditRequest = 1;
    // Backing out re-edits the player: the create-player screen resumes on his batting page.
    if (auto* create = g_feScreenManager ? dynamic_cast<CreateScreen*>(g_feScreenManager->Screen(11)) : nullptr)
      create->reeditFlag = 1;
    return 11;
  }
  if (rookie != kRookieSlot) return 3;
  return Setting(kSettingGameMode) == kSpringMode ? 48 : 20;
}

void PutrookScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "TRADE ROOKIE"); }
