/*
 * Keeps the state behind the farm page and carries out its roster moves, leaving the page's layout
 * to Update. Enter has to run first, since it selects team table B and the club that RosterShown
 * reads. Recount then derives the row and player counts that bound PlayerOfRow and PromoteDemote,
 * so it must follow each change of club or roster. Marks belong to rows, not to players, and are
 * cleared whenever the rows can come to mean someone else.
 */
#include <cstdio>
#include <cstring>

#include "core/league_data.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/roster/farm_screen.h"
#include "frontend/roster/offseason_screen.h"
#include "frontend/roster/trade_screen.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_pads.h"
#include "osd/fe_library.h"
#include "osd/fe_message_box.h"

namespace {

constexpr int kOffseasonScreen = 50;
constexpr int kMostMajors = 25, kLeastMajors = 10, kMostProspects = 7;

bool ClubNumber(int value) { return value >= 0 && value < kClubCount; }

}  // namespace

void MinorScreen::MessageOpen(int index) {
  // The index is stored even without a message box, so PromoteDemote can return its outcome either
  // way.
  lastMessage = index;
  if (g_feMessageBox) g_feMessageBox->Open(index, 0, 0, 0);
}

void MinorScreen::MarksClear() {
  std::memset(majorMarks, 0, sizeof majorMarks);
  std::memset(farmMarks, 0, sizeof farmMarks);
}

Roster* MinorScreen::RosterShown() const {
  TeamRecord* t = TeamTable_Get(clubShown);
  return t ? &t->roster : nullptr;
}

void MinorScreen::Recount() {
  const Roster* r = RosterShown();
  majorRows = r ? TradeRowCount(*r, 0) : 0;
  // PlayerOfRow checks rows against majorRows, which keeps MarkToggle inside the 25 entries of
  // majorMarks.
  if (majorRows > kMajorRows) majorRows = kMajorRows;
  // Players are summed from groups 0 to 3 apart from the rows, because a row can be an empty
  // place.
  majorCount = 0;
  for (int g = 0; r && g < 4; ++g) majorCount += r->Count(g);
  farmCount = r ? r->Count(4) : 0;
  if (activeSide == 1 && farmCount == 0) activeSide = 0;
}

int MinorScreen::Enter(int fromScreen) {
  TeamTable_Use(TeamTableId::kB);
  PlayerStats::SetSelect(1);
  const int user1 = Setting(kSettingUser1Club), user2 = Setting(kSettingUser2Club);
  club1 = ClubNumber(user1) ? user1 : 0;
  club2 = ClubNumber(user2) ? user2 : -1;
  clubShown = club1;
  activeSide = 0;
  MarksClear();
  Recount();
  lastMessage = 0;
  if (fromScreen == kOffseasonScreen && !OffseasScreen::hintFlag) {
    OffseasScreen::hintFlag = 1;
    MessageOpen(40);
    return 40;
  }
  return 0;
}

int MinorScreen::PlayerOfRow(int side, int row) const {
  const Roster* r = RosterShown();
  if (!r || row < 0) return -1;
  if (side == 0) return row < majorRows ? TradeRowPlayer(*r, 0, row) : -1;
  return row < farmCount ? r->PlayerInGroup(4, row) : -1;
}

int MinorScreen::MarkToggle(int side, int row) {
  if (PlayerOfRow(side, row) < 0) return 0;  // an empty place holds nobody to mark
  int32_t& mark = side == 0 ? majorMarks[row] : farmMarks[row];
  mark = !mark;
  FeSoundPost(mark ? 4 : 5);
  return 1;
}

int MinorScreen::PromoteDemote() {
  // The limits are tested on the sizes after the move: 25 major leaguers with one demotion and two
  // promotions would be 26, so message 37 opens and nobody moves.
  int d = 0, p = 0;
  for (int row = 0; row < kMajorRows; ++row) d += majorMarks[row] != 0;
  for (int row = 0; row < kFarmRows; ++row) p += farmMarks[row] != 0;
  if (d == 0 && p == 0) {
    MessageOpen(41);
  } else if (majorCount - d + p > kMostMajors) {
    MessageOpen(37);
  } else if (majorCount - d + p < kLeastMajors) {
    MessageOpen(38);
  } else if (farmCount - p + d > kMostProspects) {
    MessageOpen(39);
  } else {
    Roster* r = RosterShown();
    int32_t down[kMajorRows], up[kFarmRows];
    // Every marked row's player is read before anyone moves.
    for (int row = 0; row < kMajorRows; ++row) down[row] = majorMarks[row] ? PlayerOfRow(0, row) : -1;
    for (int row = 0; row < kFarmRows; ++row) up[row] = farmMarks[row] ? PlayerOfRow(1, row) : -1;
    // Both directions leave their old groups before anyone is placed, so a full farm can still
    // swap: 7 prospects less 1 promoted leaves a place for 1 demoted.
    for (int id : down)
      if (id >= 0) r->Remove(id);
    for (int id : up)
      if (id >= 0) r->Remove(id);
    for (int id : down)
      if (id >= 0 && !r->Insert(4, id, -1))
        std::printf("Unable to find place in minors for player.  Team %d is full, trying to place %d\n", clubShown, id);
    for (int id : up)
      if (id >= 0) r->Add(id);
    r->AutoArrange(false);
    MarksClear();
    activeSide = 0;
    Recount();
    MessageOpen(177);
  }
  return lastMessage;
}

bool MinorScreen::ClubSwitch() {
  if (club2 < 0) return false;
  clubShown = clubShown == club1 ? club2 : club1;
  MarksClear();
  Recount();
  return true;
}
