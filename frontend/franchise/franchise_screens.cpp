/*
 * Runs the franchise team select, player pool, manager's menu and club info pages, with the roster
 * and price checks behind them. Each page's Update is a state machine: state 0 sets the page up,
 * later states wait or take buttons, and the end hands back exitCode. Lists pull their rows
 * through FranchiseRows::FormatLine, which reaches the page on show through a static pointer. Team
 * select and pool share a FranchisePool kept in the front end's work buffer, so it must be filled
 * before rows are drawn. A purchase or sale goes from check to message box to answer, and only
 * then changes the roster.
 */
#include "frontend/franchise/franchise_screens.h"

#include <cstdio>
#include <cstdlib>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/record_field.h"
#include "core/team_record.h"
#include "frontend/franchise/draft_board.h"
#include "frontend/franchise/franchise_messages.h"
#include "frontend/franchise/franchise_panel.h"
#include "frontend/roster/roster_messages.h"
#include "frontend/season/awards.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_pads.h"
#include "frontend/shell/menu_screen.h"
#include "frontend/teamsel/side_users.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_message_box.h"
#include "osd/osd_widgets.h"

namespace {

constexpr uint32_t kSquare = 0x80, kTriangle = 0x10, kCross = 0x40;
constexpr uint32_t kLeft = 0x8000, kRight = 0x2000, kL1 = 0x04, kR1 = 0x08;
constexpr int kFade = 15, kClubs = 30, kSquadRows = 11;
// The help is five consecutive boxes, 272 to 276; helpPage counts from 0 and is added to the
// first.
constexpr int kHelpFirst = 272, kHelpPages = 5;
const char* const kPositionCodes[10] = {"P", "C", "1B", "2B", "3B", "SS", "LF", "CF", "RF", "DH"};
const char* const kSkills[3] = {"Rookie", "Veteran", "All-Star"};

// A missing record or a position past the ten codes gives an empty string, so the result can go
// straight into a format.
const char* PositionCode(const PlayerRecord* p) { return p && p->Position() < 10 ? kPositionCodes[p->Position()] : ""; }

const char* ClubName(int club) {
  const TeamRecord* t = TeamTable_Get(club);
  return t ? reinterpret_cast<const char*>(t->header + TeamRecord::kNickname) : "";
}

// The logo follows the club code in the record, not the place in the table: after a realignment
// the two can differ. The place itself serves when there is no record.
int ClubModel(int club) {
  const TeamRecord* t = TeamTable_Get(club);
  return t ? recfield::Get16(t->header + TeamRecord::kClubCode) : club;
}

// kStarts holds the first place of each division, and d moves on while the next division has
// begun. Club 11 passes 5 and 10 but not 14, so d ends at 2, AL West. The test d < 5 keeps d + 1
// inside the table.
const char* DivisionName(int club) {
  static const char* const kNames[6] = {"AL East", "AL Central", "AL West", "NL East", "NL Central", "NL West"};
  static constexpr int kStarts[6] = {0, 5, 10, 14, 19, 25};
  int d = 0;
  while (d < 5 && club >= kStarts[d + 1]) ++d;
  return kNames[d];
}

// The row sources: the screen shown answers, by the user value of its list.
FranchiseTselScreen* s_tsel = nullptr;
// Each pointer is set in its screen's state 0 and cleared at its end, but only if it still names
// that screen, so a screen that has taken over keeps its rows.
FranchisePoolScreen* s_pool = nullptr;
FranchiseInfoScreen* s_info = nullptr;

// A player without a record counts as no pitcher; the buy and sell checks turn such a player away
// themselves.
bool IsPitcher(int player) {
  const PlayerRecord* p = LowMem_Player(player);
  return p && p->Position() == 0;
}

// Writes name, position and overall rating as one row; out must hold 128 bytes. A missing player
// gives a single blank. The width limits the name so that it stays clear of the position column at
// 180.
void PlayerLine(int player, int selected, int nameWidth, char* out) {
  const PlayerRecord* p = LowMem_Player(player);
  if (!p || player < 0) {
    std::snprintf(out, 128, " ");
    return;
  }
  char name[64];
  PlayerNameFormat(p, 2, 0, name, static_cast<float>(nameWidth));
  std::snprintf(out, 128, "^c%d^%s^m%d^^j1^%s^m%d^^j2^%d", selected ? 4 : kFranchiseTextColour, name, 180, PositionCode(p), 230, p->Overall());
}

}  // namespace

// Gives -1 for a setting outside 0 to 29, so callers can test the sign before using it as a table
// index.
int FranchiseClubOf(int setting) {
  const int club = Setting(setting);
  return club >= 0 && club < kClubs ? club : -1;
}

// Rows count filled places only. With places holding 7, -1, 12, row 1 passes 7, skips the gap
// without counting it and returns 12. A row past the last player, or a negative one, gives -1.
int RosterRowPlayer(const Roster& roster, int row) {
  for (int place = 0; place < Roster::kPlaces; ++place) {
    const int id = roster.PlayerAtSlot(place);
    if (id >= 0 && row-- == 0) return id;
  }
  return -1;
}

// Valid rows for RosterRowPlayer run from 0 to one less than this count.
int RosterRowCount(const Roster& roster) {
  int n = 0;
  for (int place = 0; place < Roster::kPlaces; ++place) n += roster.PlayerAtSlot(place) >= 0;
  return n;
}

// Returns the number of the box to open: 0 when club or player is missing, 277 to 280 for a
// refusal, 283 to ask for confirmation. The first rule broken decides, so a full roster is
// reported before a lack of points.
int FranchiseBuyCheck(int club, int player) {
  const TeamRecord* t = TeamTable_Get(club);
  if (!t || !LowMem_Player(player)) return 0;
  RosterCounts c;
  t->roster.CountByPosition(&c);
  const bool pitcher = IsPitcher(player);
  // The counts are those before the purchase, so equality already refuses: 25 players would become
  // 26. A club with 20 players, 4 of them pitchers, has 16 fielders and may still add a pitcher
  // but no fielder.
  if (c.total >= 25) return 277;
  if (pitcher && c.pitchers >= 16) return 278;
  if (!pitcher && c.total - c.pitchers >= 16) return 279;
  // A club whose value equals the price can buy and ends at 0.
  if (FranchiseValueGet(club) < PlayerSalary(player)) return 280;
  return 283;
}

// Works like FranchiseBuyCheck, with 281 and 282 as refusals and 284 as the question. Nothing is
// changed here; the sale itself waits for the answer in the pool screen's state 4.
int FranchiseSellCheck(int club, int player) {
  const TeamRecord* t = TeamTable_Get(club);
  const PlayerRecord* p = LowMem_Player(player);
  if (!t || !p) return 0;
  RosterCounts c;
  t->roster.CountByPosition(&c);
  // The counts still include the player to be sold, so two pitchers are too few: the sale would
  // leave one.
  if (p->Position() == 0 && c.pitchers < 3) return 281;
  // The last player at a position cannot go. The test against 10 guards the index into the
  // position counts.
  if (p->Position() < 10 && c.byPosition[p->Position()] < 2) return 282;
  return 284;
}

void FranchiseRecordText(int club, char* out) {
  const uint8_t* r = ClubRecord::Get(club);
  const int wins = r ? r[ClubRecord::kWins] : 0;
  // Losses are not read directly but taken as games less wins: 40 games with 25 wins give 15. A
  // club without a record shows 0 and 0.
  const int losses = r ? static_cast<uint8_t>(r[ClubRecord::kGames] - r[ClubRecord::kWins]) : 0;
  std::snprintf(out, 128, "^j1^^c%d^W - ^c%d^%d^m125^^c%d^L - ^c%d^%d", kFranchiseLabelColour, kFranchiseTextColour, wins, kFranchiseLabelColour, kFranchiseTextColour, losses);
}

void FranchiseStreakText(int club, char* out) {
  const uint8_t* r = ClubRecord::Get(club);
  // The streak is a signed byte, positive for wins and negative for losses: a stored 253 reads as
  // -3 and shows as L 3. Without the cast it would show as a long winning run.
  const int streak = r ? static_cast<int8_t>(r[ClubRecord::kStreak]) : 0;
  if (streak == 0) std::snprintf(out, 128, "^c%d^NO STREAK", kFranchiseLabelColour);
  else std::snprintf(out, 128, "^c%d^STREAK - ^c%d^%c %d", kFranchiseLabelColour, kFranchiseTextColour, streak > 0 ? 'W' : 'L', std::abs(streak));
}

// The user value is the one each list was created with: 0 the dealt squad, 1 the club's roster, 2
// the pool, 3 the info roster. The blank goes in first because the row methods may return without
// writing, and the buffer's old contents would then show.
void FranchiseRows::FormatLine(int32_t row, int32_t user, char* text, int32_t selected) {
  std::snprintf(text, 128, " ");
  if (user == 0 && s_tsel) s_tsel->SquadRow(row, text);
  else if (user == 1 && s_pool) s_pool->RosterRow(row, selected, text);
  else if (user == 2 && s_pool) s_pool->PoolRow(row, selected, text);
  else if (user == 3 && s_info) s_info->RosterRow(row, selected, text);
}

// ---- The franchise team select ----

int FranchiseTselScreen::NextScreen(int code) { return code == 1 ? kSeasonSetup : previousScreen; }

void FranchiseTselScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "FRANCHISE TEAM SELECT"); }

// Reads the dealt squads rather than the team records, since no roster is filled until the user
// starts the franchise. An unusable row leaves out as it was.
void FranchiseTselScreen::SquadRow(int row, char* out) const {
  if (!pool || row < 0 || row >= kSquadRows) return;
  const int id = pool->dealt[club][row];
  const PlayerRecord* p = LowMem_Player(id);
  if (!p || id < 0) return;
  char name[64];
  PlayerNameFormat(p, 2, 0, name, 150);
  std::snprintf(out, 128, "^c%d^%s^m%d^^j1^%s^m%d^^j2^%d", kFranchiseTextColour, name, 180, PositionCode(p), 230, p->Overall());
}

// Rewrites the five texts that depend on the choices; texts_[5] and texts_[6] are fixed headings.
// Colour 4 marks the option row that Left and Right will change.
void FranchiseTselScreen::Refresh() {
  char text[128];
  osdw::TextSet(texts_[0], ClubName(club));
  osdw::TextSet(texts_[1], DivisionName(club));
  std::snprintf(text, sizeof text, "^c%d^%s", optionRow == 0 ? 4 : kFranchiseTextColour, kSkills[skill]);
  osdw::TextSet(texts_[2], text);
  std::snprintf(text, sizeof text, "^c%d^%s", optionRow == 1 ? 4 : kFranchiseTextColour, teamsel::UserNameGet(teamsel::SideUserGet(0)));
  osdw::TextSet(texts_[3], text);
  std::snprintf(text, sizeof text, "^c%d^Value:^m180^^j2^^c%d^%d", kFranchiseLabelColour, kFranchiseTextColour, pool ? static_cast<int>(pool->clubValue[club]) : 0);
  osdw::TextSet(texts_[4], text);
}

// The 45-frame wait outlasts the 15-frame fade; state 4 then falls to the default case of Update,
// which returns the code.
void FranchiseTselScreen::Leave(int code, int sound) {
  for (int32_t& s : texts_) osdw::TextFadeOut(s, kFade);
  osdw::ListFadeOut(list_, kFade);
  osdw::ClumpFadeOut(logo_, kFade);
  for (int32_t& b : panels_) osdw::BoxFadeOut(b, kFade);
  FranchiseLeaveStart(*this, code, sound, 45, 4, counter, nextState);
}

void FranchiseTselScreen::HelpInput() {
  FeMessageBox* box = g_feMessageBox;
  // Nothing happens while the box is open or has no answer yet, so this can be called on every
  // frame.
  if (box && (box->state != 0 || box->result == 0)) return;
  // Without a message box each call counts as Cross, so the pages run out in five frames and the
  // screen still reaches its input state.
  const uint32_t answer = box ? static_cast<uint32_t>(box->result) : kCross;
  // The answer is cleared once read, so that it cannot turn a second page.
  if (box) box->result = 0;
  int next = -1;
  // From page 2, box 274, Cross opens 275 and Triangle 273. Cross on page 4 or Triangle on page 0
  // leaves next at -1, which ends the help.
  if (answer == kCross && helpPage < kHelpPages - 1) next = helpPage + 1;
  else if (answer == kTriangle && helpPage > 0) next = helpPage - 1;
  if (next >= 0) {
    helpPage = next;
    if (box) box->Open(kHelpFirst + helpPage, 0, 0, 0);
    return;
  }
  // Cross after the last page, Triangle on the first, Circle on the others: the help ends.
  helpPage = 0;
  state = 2;
}

// The presses form one chain, so a frame takes a single action, with L1 and R1 first. Leaving
// skips the Refresh at the end, as the texts are already fading.
void FranchiseTselScreen::Input() {
  if (FePressed(-1, kL1) || FePressed(-1, kR1)) {
    // Adding 29 before the remainder steps back without going negative: club 0 becomes 29.
    club = FePressed(-1, kR1) ? (club + 1) % kClubs : (club + kClubs - 1) % kClubs;
    if (logo_ >= 0) {
      osdw::ClumpFree(logo_);
      logo_ = osdw::Clump(ClubModel(club), 170, 290, 100, 1.0f);
      FranchiseLogoSpin(logo_);
    }
    // The row count stays at eleven, but it is set again because a different squad now stands
    // behind the rows.
    if (g_feListMan) g_feListMan->RowCountSet(list_, kSquadRows, 1);
    FeSoundPost(3);
  } else if (FePressed(-1, kFeUp) || FePressed(-1, kFeDown)) {
    optionRow = 1 - optionRow;
    FeSoundPost(2);
  } else if (FePressed(-1, kLeft) || FePressed(-1, kRight)) {
    if (optionRow == 0) {
      // Adding 2 modulo 3 is one step back: from Rookie, 0, Left gives 2, All-Star.
      skill = (skill + (FePressed(-1, kRight) ? 1 : 2)) % 3;
      FeSoundPost(3);
    } else {
      // The user before the step is kept for comparison: a step that changes nothing gets sound 10
      // in place of 3.
      const int was = teamsel::SideUserGet(0);
      FeSoundPost(teamsel::SideUserStep(0, FePressed(-1, kRight) ? 1 : -1) == was ? 10 : 3);
    }
  } else if (FePressed(-1, kSquare)) {
    // HelpInput leaves helpPage at 0 when it ends, so Square starts again from the first page.
    if (g_feMessageBox) g_feMessageBox->Open(kHelpFirst + helpPage, 0, 0, 0);
    state = 3;
  } else if (FePressed(-1, kTriangle)) {
    Leave(-1, 8);
    return;
  } else if (FePressed(-1, kCross)) {
    // The season, league and awards are reset before FranchiseLeagueStart sets up the new league
    // from the dealt pool; resets run after it could undo its work. The pool must still be the one
    // dealt on entry, as its squads are those the user saw.
    SeasonReset(0);
    NewLeagueInit();
    AwardsReset(AwardsRecord::Get());
    SettingSet(61, 0);
    TeamTable_Use(TeamTableId::kB);
    FranchiseLeagueStart(pool, club);
    Leave(1, 6);
    return;
  }
  Refresh();
}

int FranchiseTselScreen::Update() {
  switch (state) {
    case 0: {
      s_tsel = this;
      FranchiseMessagesSet(g_feMessageBox);
      exitCode = 0;
      // A club kept from an earlier visit is reused; one outside the table falls back to 0.
      club = club >= 0 && club < kClubs ? club : 0;
      pool = FranchisePool::Of(FeWorkBuffer());
      // Deals afresh on each entry, and before Refresh and the list, which read club values and
      // squads from the pool.
      FranchisePool::Deal(pool);
      teamsel::SideUserSet(1, -1);  // the franchise has one user
      texts_[0] = osdw::Text(" ", 170, 220, 1, 1, kFranchiseTextColour, 100);
      texts_[1] = osdw::Text(" ", 170, 195, 1, 0, kFranchiseLabelColour, 100);
      texts_[2] = osdw::Text(" ", 170, 160, 1, 0, kFranchiseTextColour, 100);
      texts_[3] = osdw::Text(" ", 170, 135, 1, 0, kFranchiseTextColour, 100);
      texts_[4] = osdw::Text(" ", 60, 100, 0, 0, kFranchiseTextColour, 100);
      // The dealt squad under its label and a header whose columns stand over the rows'
      // position codes and ranks.
      texts_[5] = osdw::Text("Roster", 470, 358, 1, 1, kFranchiseLabelColour, 100);
      texts_[6] = osdw::Text("^m20^NAME^m160^^j1^POS^m220^^j1^RANK", 350, 334, 0, 0, kFranchiseLabelColour, 100);
      logo_ = osdw::Clump(ClubModel(club), 170, 290, 100, 1.0f);
      FranchiseLogoSpin(logo_);
      panels_[0] = FranchisePanel(40, 80, 260, 250, kFade, kFeBoxOpaque);
      panels_[1] = FranchisePanel(320, 90, 300, 290, kFade, kFeBoxOpaque);
      if (g_feListMan) {
        list_ = g_feListMan->Create(kSquadRows, kSquadRows, 0, 0, 100, &squadScroll, 0, 280, 3, 330, 314);
        g_feListMan->FadeStart(list_, 0, 255, 1, kFade, 0, nullptr, 0, 0);
      }
      if (g_feButtonBar) g_feButtonBar->LegendSet(37);
      Refresh();
      helpPage = 0;
      if (g_feMessageBox) g_feMessageBox->Open(kHelpFirst, 0, 0, 0);
      // The page opens in the help state, not the wait state: the buttons act on the page only
      // after the help is closed.
      state = 3;
      return 0;
    }
    case 1:
      WaitStep(counter, nextState);
      return 0;
    case 2:
      Input();
      return 0;
    case 3:
      HelpInput();
      return 0;
    default:
      state = 0;
      if (s_tsel == this) s_tsel = nullptr;
      return exitCode;
  }
}

// ---- The franchise player pool ----

int FranchisePoolScreen::NextScreen(int code) { return code == 1 ? kLineupScreen : previousScreen; }

void FranchisePoolScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "FRANCHISE POOL"); }

// Turns the highlighted row of a side into a player id: side 0 looks in the club's roster, side 1
// in the pool's current category. An empty or overrun row gives -1. Without a list manager row 0
// is taken.
int FranchisePoolScreen::SelectedPlayer(int whichSide) const {
  const FeList* l = g_feListMan ? g_feListMan->Get(lists_[whichSide]) : nullptr;
  const int row = l ? l->selected : 0;
  if (whichSide == 0) {
    const TeamRecord* t = TeamTable_Get(club);
    return t ? RosterRowPlayer(t->roster, row) : -1;
  }
  const FranchiseList& list = pool->lists[category];
  return row >= 0 && row < list.count ? list.ids[row] : -1;
}

void FranchisePoolScreen::RosterRow(int row, int selected, char* out) const {
  const TeamRecord* t = TeamTable_Get(club);
  const int id = t ? RosterRowPlayer(t->roster, row) : -1;
  const PlayerRecord* p = LowMem_Player(id);
  if (!p || id < 0) return;
  char name[64];
  PlayerNameFormat(p, 2, 0, name, 140);
  // Both lists keep a selected row, but only the one on the active side is shown in yellow.
  std::snprintf(out, 128, "^c%d^%s^m%d^^j1^%s", selected && side == 0 ? 4 : kFranchiseTextColour, name, 160, PositionCode(p));
}

void FranchisePoolScreen::PoolRow(int row, int selected, char* out) const {
  if (!pool) return;
  const FranchiseList& list = pool->lists[category];
  if (row >= 0 && row < list.count) PlayerLine(list.ids[row], selected && side == 1, 150, out);
}

// resetRows is for after a transaction, when a player has moved and both lists have new lengths;
// plain cursor moves keep the counts.
void FranchisePoolScreen::Refresh(bool resetRows) {
  char text[128];
  osdw::TextSet(texts_[0], ClubName(club));
  osdw::TextSet(texts_[1], kDraftCategoryNames[category]);
  std::snprintf(text, sizeof text, "^c%d^TEAM - ^c%d^%d", kFranchiseLabelColour, kFranchiseTextColour, FranchiseValueGet(club));
  osdw::TextSet(texts_[2], text);
  const int player = SelectedPlayer(side);
  const int salary = player >= 0 ? PlayerSalary(player) : 0;
  // The figure is what the action on this side would move: the full price in the pool, half of it
  // for a player sold. The division drops a remainder, so 325 gives 162.
  std::snprintf(text, sizeof text, "^c%d^PLAYER - ^c%d^%d", kFranchiseLabelColour, kFranchiseTextColour, side == 1 ? salary : salary / 2);
  osdw::TextSet(texts_[3], text);
  if (g_feListMan && resetRows) {
    const TeamRecord* t = TeamTable_Get(club);
    g_feListMan->RowCountSet(lists_[0], t ? RosterRowCount(t->roster) : 0, 0);
    g_feListMan->RowCountSet(lists_[1], pool->lists[category].count, 1);
  }
  if (g_feListMan) {
    if (side == 0) g_feListMan->SelectedRowLit(lists_[0]), g_feListMan->SelectedRowPlain(lists_[1]);
    else g_feListMan->SelectedRowLit(lists_[1]), g_feListMan->SelectedRowPlain(lists_[0]);
  }
}

// The number is remembered because states 3 and 4 read the answer frames later and need to know
// which box it belongs to. An old result is cleared first, so it cannot pass for the new answer.
void FranchisePoolScreen::MessageOpen(int message) {
  lastMessage = message;
  if (g_feMessageBox) {
    g_feMessageBox->result = 0;
    g_feMessageBox->Open(message, club, 0, 0);
  }
}

// States 3 to 5 belong to the transaction here, so the wait leads to 6, which falls to the default
// case.
void FranchisePoolScreen::Leave(int code, int sound) {
  for (int32_t& s : texts_) osdw::TextFadeOut(s, kFade);
  for (int32_t& l : lists_) osdw::ListFadeOut(l, kFade);
  for (int32_t& b : panels_) osdw::BoxFadeOut(b, kFade);
  FranchiseLeaveStart(*this, code, sound, 45, 6, counter, nextState);
}

void FranchisePoolScreen::Input() {
  bool resetRows = false;
  if (side == 0) {
    if (FePressed(-1, kFeUp) || FePressed(-1, kFeDown)) {
      if (g_feListMan) g_feListMan->SelectMove(lists_[0], FePressed(-1, kFeDown) ? 1 : 0);
      // Moving through the roster turns the pool to the selected player's category, so the players
      // on the right are comparable with the one on the left. A negative category leaves the pool
      // where it is.
      const int c = PlayerCategoryOf(SelectedPlayer(0));
      if (c >= 0 && c != category) {
        category = c;
        if (g_feListMan) g_feListMan->RowCountSet(lists_[1], pool->lists[category].count, 1);
      }
    } else if (FePressed(-1, kCross)) {
      FeSoundPost(3);
      const int player = SelectedPlayer(0);
      const int message = FranchiseSellCheck(club, player);
      if (message != 0) {
        // The player is fixed now, since the sale happens only after the box is answered.
        pendingPlayer = player;
        MessageOpen(message);
        // 284 is the question and goes to state 4, which acts on the answer; a refusal goes to
        // state 3, which merely waits for it. Buying splits the same way on 283.
        state = message == 284 ? 4 : 3;
        return;
      }
    }
  } else {
    if (FePressed(-1, kFeUp) || FePressed(-1, kFeDown)) {
      if (g_feListMan) g_feListMan->SelectMove(lists_[1], FePressed(-1, kFeDown) ? 1 : 0);
    } else if (FePressed(-1, kL1) || FePressed(-1, kR1)) {
      category = FePressed(-1, kR1) ? (category + 1) % kPlayerCategories
                                    : (category + kPlayerCategories - 1) % kPlayerCategories;
      if (g_feListMan) g_feListMan->RowCountSet(lists_[1], pool->lists[category].count, 1);
      FeSoundPost(3);
    } else if (FePressed(-1, kCross) && pool->lists[category].count > 0) {
      FeSoundPost(7);
      const int player = SelectedPlayer(1);
      const int message = FranchiseBuyCheck(club, player);
      if (message != 0) {
        pendingPlayer = player;
        MessageOpen(message);
        state = message == 283 ? 4 : 3;
        return;
      }
    }
  }
  // Tested apart from the presses above, so a cursor move and a change of side can share a frame;
  // an opened box has already returned.
  if (FePressed(-1, kLeft) || FePressed(-1, kRight)) {
    side = 1 - side;
    if (g_feButtonBar) g_feButtonBar->LegendSet(side == 1 ? 40 : 39);
    FeSoundPost(1);
  } else if (FePressed(-1, kTriangle)) {
    Leave(-1, 8);
    return;
  }
  Refresh(resetRows);
}

// States: 0 builds, 1 waits, 2 takes input, 3 waits for an acknowledgement, 4 for a confirmation,
// 5 reports the completed transaction, and 6 ends.
int FranchisePoolScreen::Update() {
  switch (state) {
    case 0: {
      s_pool = this;
      FranchiseMessagesSet(g_feMessageBox);
      RosterMessagesSet(g_feMessageBox);  // the completed transaction's box
      PlayerStats::SetSelect(1);
      TeamTable_Use(TeamTableId::kB);
      exitCode = 0;
      pool = FranchisePool::Of(FeWorkBuffer());
      // The pool has to be built before the lists below, which take their row counts from its
      // categories.
      FranchisePool::Build(pool, FeWorkBuffer());
      const int own = FranchiseClubOf(kSettingUser1Club);
      club = own >= 0 ? own : 0;
      const TeamRecord* t = TeamTable_Get(club);
      // The pool starts at the category of the roster's first player, or at 0 for an empty roster,
      // in step with how Input pairs the two lists.
      const int first = t ? PlayerCategoryOf(RosterRowPlayer(t->roster, 0)) : -1;
      category = first >= 0 ? first : 0;
      side = 0;
      texts_[0] = osdw::Text(" ", 170, 360, 1, 1, kFranchiseTextColour, 100);
      texts_[1] = osdw::Text(" ", 470, 360, 1, 1, kFranchiseLabelColour, 100);
      texts_[2] = osdw::Text(" ", 60, 335, 0, 0, kFranchiseTextColour, 100);
      texts_[3] = osdw::Text(" ", 360, 335, 0, 0, kFranchiseTextColour, 100);
      // The panels reach above the titles: the sky behind them can be as light as the text.
      panels_[0] = FranchisePanel(40, 140, 280, 248, kFade, kFeBoxOpaque);
      panels_[1] = FranchisePanel(330, 140, 280, 248, kFade, kFeBoxOpaque);
      if (g_feListMan) {
        lists_[0] =
            g_feListMan->Create(t ? RosterRowCount(t->roster) : 0, 9, 0, 0, 100, &teamScroll, 1, 260, 3, 50, 310);
        lists_[1] = g_feListMan->Create(pool->lists[category].count, 9, 0, 0, 100, &poolScroll, 2, 260, 3, 340, 310);
        for (int32_t l : lists_) g_feListMan->FadeStart(l, 0, 255, 1, kFade, 0, nullptr, 0, 0);
      }
      if (g_feButtonBar) g_feButtonBar->LegendSet(39);
      Refresh(false);
      counter = 45;
      nextState = 2;
      state = 1;
      return 0;
    }
    case 1:
      WaitStep(counter, nextState);
      return 0;
    case 2:
      Input();
      return 0;
    case 3: {
      // A refusal's OK, or the completed transaction's OK or LINEUP.
      FeMessageBox* box = g_feMessageBox;
      if (box && (box->state != 0 || box->result == 0)) return 0;
      const uint32_t answer = box ? static_cast<uint32_t>(box->result) : kCross;
      if (box) box->result = 0;
      // Only the completed transaction's box, 177, gives Square a meaning: code 1, which
      // NextScreen turns into the lineup screen.
      if (lastMessage == 177 && answer == kSquare) {
        Leave(1, 6);
        return 0;
      }
      state = 2;
      Refresh(false);
      return 0;
    }
    case 4: {
      FeMessageBox* box = g_feMessageBox;
      if (box && (box->state != 0 || box->result == 0)) return 0;
      const uint32_t answer = box ? static_cast<uint32_t>(box->result) : kCross;
      if (box) box->result = 0;
      // Anything but Cross cancels, and the roster and pool stay as they were.
      if (answer != kCross) {
        state = 2;
        return 0;
      }
      // Only 283 and 284 lead to this state, so whatever is not a sale is a purchase.
      if (lastMessage == 284) FranchisePool::Release(pool, club, pendingPlayer, FeWorkBuffer());
      else FranchisePool::Acquire(pool, club, pendingPlayer, FeWorkBuffer());
      Refresh(true);
      state = 5;
      return 0;
    }
    case 5:
      // This overwrites lastMessage with 177, which is how state 3 tells a finished transaction
      // from a refusal.
      MessageOpen(177);
      state = 3;
      return 0;
    default:
      state = 0;
      if (s_pool == this) s_pool = nullptr;
      return exitCode;
  }
}

// ---- The franchise manager's menu ----

const int FranchiseScreen::kTargets[5] = {33, 34, 42, 18, 17};

int FranchiseScreen::NextScreen(int code) {
  // While the menu runs, the live cursor is used; once Update has seen the exit, the stored one.
  const int item = FranchiseMenuItem(*this, cursor);
  if (code == 1 && item >= 0 && item < 5) return kTargets[item];
  return previousScreen;
}

int FranchiseScreen::Update() {
  if (g_menuScreen == nullptr) return 0;
  if (state == 0) {
    // The order must match kTargets, which NextScreen indexes with the same cursor: Lineup is item
    // 3 and leads to 18.
    static const char* const kItems[5] = {"Player Pool", "Franchise Info", "Disabled List", "Lineup", "Options"};
    MenuItem items[5];
    for (int i = 0; i < 5; ++i) {
      items[i] = MenuItem{};
      items[i].enabled = 1;
      std::snprintf(items[i].text, sizeof items[i].text, "%s", kItems[i]);
    }
    // A cursor kept from the last visit puts the user back on the item he chose.
    g_menuScreen->ItemsSet(5, items, "FRANCHISE MANAGER", previousScreen, cursor >= 0 && cursor < 5 ? cursor : 0);
    state = 1;
    return 0;
  }
  const int code = g_menuScreen->Update();
  if (code == 0) return 0;
  exitCode = code;
  state = 0;
  // Stored before returning, because state is 0 again and NextScreen will then rely on this copy.
  cursor = g_menuScreen->cursor;
  return code;
}

// ---- The franchise info ----

int FranchiseInfoScreen::NextScreen(int) { return previousScreen; }

void FranchiseInfoScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "FRANCHISE INFO"); }

// The five lines match texts_[0] to texts_[4] in order, and each row of out must hold 128 bytes.
void FranchiseInfoScreen::Texts(char out[5][128]) const {
  std::snprintf(out[0], 128, "%s", ClubName(club));
  FranchiseRecordText(club, out[1]);
  FranchiseStreakText(club, out[2]);
  std::snprintf(out[3], 128, "^c%d^VALUE - ^c%d^%d", kFranchiseLabelColour, kFranchiseTextColour, FranchiseValueGet(club));
  const TeamRecord* t = TeamTable_Get(club);
  std::snprintf(out[4], 128, "^c%d^ROSTER COUNT - ^c%d^%d", kFranchiseLabelColour, kFranchiseTextColour, t ? RosterRowCount(t->roster) : 0);
}

void FranchiseInfoScreen::RosterRow(int row, int selected, char* out) const {
  const TeamRecord* t = TeamTable_Get(club);
  PlayerLine(t ? RosterRowPlayer(t->roster, row) : -1, selected, 150, out);
}

void FranchiseInfoScreen::Refresh() {
  char texts[5][128];
  Texts(texts);
  for (int i = 0; i < 5; ++i) osdw::TextSet(texts_[i], texts[i]);
  const TeamRecord* t = TeamTable_Get(club);
  // Clubs hold different numbers of players, so the list length is set anew with each club shown.
  if (g_feListMan) g_feListMan->RowCountSet(list_, t ? RosterRowCount(t->roster) : 0, 1);
}

int FranchiseInfoScreen::Update() {
  switch (state) {
    case 0: {
      s_info = this;
      TeamTable_Use(TeamTableId::kB);
      // The page opens on the user's own club, or on 0 if the setting names none; L1 and R1 then
      // browse all thirty.
      const int own = FranchiseClubOf(kSettingUser1Club);
      club = own >= 0 ? own : 0;
      exitCode = 0;
      const float y[5] = {220, 190, 165, 140, 115};
      // The name centred over the panel, the figures from its left margin.
      for (int i = 0; i < 5; ++i)
        texts_[i] = osdw::Text(" ", i == 0 ? 170 : 72, y[i], i == 0 ? 1 : 0, i == 0 ? 1 : 0, kFranchiseTextColour, 100);
      texts_[5] = osdw::Text("ROSTER", 470, 355, 1, 1, kFranchiseLabelColour, 100);
      logo_ = osdw::Clump(ClubModel(club), 170, 290, 100, 1.0f);
      FranchiseLogoSpin(logo_);
      panels_[0] = FranchisePanel(40, 90, 260, 168, kFade, kFeBoxOpaque);
      panels_[1] = FranchisePanel(320, 150, 300, 238, kFade, kFeBoxOpaque);
      if (g_feListMan) {
        // Created empty; the Refresh below gives it the club's row count.
        list_ = g_feListMan->Create(0, 10, 0, 0, 100, &rosterScroll, 3, 280, 3, 330, 330);
        g_feListMan->FadeStart(list_, 0, 255, 1, kFade, 0, nullptr, 0, 0);
      }
      if (g_feButtonBar) g_feButtonBar->LegendSet(38);
      Refresh();
      counter = 54;
      nextState = 2;
      state = 1;
      return 0;
    }
    case 1:
      WaitStep(counter, nextState);
      return 0;
    case 2:
      if (FePressed(-1, kL1) || FePressed(-1, kR1)) {
        club = FePressed(-1, kR1) ? (club + 1) % kClubs : (club + kClubs - 1) % kClubs;
        // A logo is replaced only if one was made, and the new one is set spinning again since
        // motion belongs to the clump just freed.
        if (logo_ >= 0) {
          osdw::ClumpFree(logo_);
          logo_ = osdw::Clump(ClubModel(club), 170, 290, 100, 1.0f);
          FranchiseLogoSpin(logo_);
        }
        Refresh();
        FeSoundPost(3);
      } else if (FePressed(-1, kTriangle)) {
        for (int32_t& s : texts_) osdw::TextFadeOut(s, kFade);
        osdw::ListFadeOut(list_, kFade);
        osdw::ClumpFadeOut(logo_, kFade);
        for (int32_t& b : panels_) osdw::BoxFadeOut(b, kFade);
        // After 60 frames state 3 reaches the default case, which returns -1 and leaves the page
        // ready to be built again.
        FranchiseLeaveStart(*this, -1, 8, 60, 3, counter, nextState);
      }
      return 0;
    default:
      state = 0;
      if (s_info == this) s_info = nullptr;
      return exitCode;
  }
}
