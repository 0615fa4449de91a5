/*
 * Runs the draft as a state machine that Update steps once a frame. A build state creates a view's
 * widgets, Wait parks the machine in state 2 while they fade, and an input state then reads the
 * pads; ViewLeave fades the view out and names the next build state. On the board, PickBegin and
 * HumanPickInput pass each turn between the computer and the users, and AfterPick refreshes the
 * page or moves on to the rosters. The Draft object holds the order, picks, points and timer, and
 * the row and text formatters read it afresh, so they need its board set up first.
 */
#include "frontend/franchise/draft_screen.h"

#include <cstdio>
#include <cstdlib>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "frontend/franchise/franchise_messages.h"
#include "frontend/franchise/franchise_panel.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_pads.h"
#include "osd/fe_box.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_format.h"
#include "osd/fe_list.h"
#include "osd/fe_message_box.h"
#include "osd/fe_pools.h"
#include "osd/fe_system.h"
#include "osd/osd_widgets.h"

namespace {

constexpr uint32_t kCircle = 0x20, kSquare = 0x80, kTriangle = 0x10, kCross = 0x40;
constexpr uint32_t kLeft = 0x8000, kRight = 0x2000, kL1 = 0x04, kR1 = 0x08;
constexpr int kFade = 15, kTickerFrames = 120, kTickerTravel = 300;
// Labels, positions and the ticker's picks in the light blue of headings: the headings' dark
// blue read at about 2 to 1 on the rod's dark bars.
constexpr int kLabel = 9;
constexpr int kUserColour = 4;
// Every text of the draft's pages stands on a rod's slab or on a dark panel: the plain words
// near-white, as the rods' own plain labels.
constexpr int kPlain = kFeRodTextPlain;
// The rod's dark face runs from about 15 pixels above its y to 17 below: at 364 it holds the
// ticker (drawn at y 364, its letters up to 14 pixels above) and the titles at y 350.
constexpr float kRodY = 364, kRodDepth = 112;
// The draft's panels are opaque: through a translucent body the stands and the scoreboard
// make uneven ground, on which the rows' points and colons read under 4.5.
constexpr int kPanelShade = kFeBoxOpaque;

// Gives an empty string when the table has no record for the club, so callers can print the result
// with %s unchecked.
const char* ClubName(int club) {
  const TeamRecord* t = TeamTable_Get(club);
  return t ? reinterpret_cast<const char*>(t->header + TeamRecord::kNickname) : "";
}

}  // namespace

// The text buffer must hold at least 128 characters, the limit used here and in RowFormat. A
// source not yet tied to a screen gives a blank row.
void DraftRows::FormatLine(int32_t row, int32_t user, char* text, int32_t selected) {
  if (screen) screen->RowFormat(user, row, selected, text);
  else std::snprintf(text, 128, " ");
}

DraftScreen::DraftScreen() {
  for (int list = 0; list < 6; ++list) RowSource(list)->screen = this;
}

// The index here must match the user value given to the list manager when a list is created,
// because FormatLine passes that value on to RowFormat as the list number.
DraftRows* DraftScreen::RowSource(int list) {
  DraftRows* const sources[6] = {&order1Scroller, &order2Scroller, &order3Scroller,
                                 &playerScroller, &rosters1Scroller, &rosters2Scroller};
  return sources[list];
}

// The exit code is ignored: the way back depends only on where the draft was launched from, so
// seasonFlag must keep its value until the screen is left.
int DraftScreen::NextScreen(int) { return draft.seasonFlag ? kSeasonSetup : kRostersMenu; }

void DraftScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "DRAFT"); }

// Has to run before draft.SetUp, which works from these clubs and options.
void DraftScreen::SeasonLaunchSet() {
  draft.seasonFlag = 1;
  const int user1 = Setting(kSettingUser1Club), user2 = Setting(kSettingUser2Club);
  // A setting outside the club range, such as 255, becomes -1, meaning that this user has no club
  // in the draft.
  draft.userClub[0] = user1 >= 0 && user1 < DraftBoard::kClubs ? user1 : -1;
  draft.userClub[1] = user2 >= 0 && user2 < DraftBoard::kClubs ? user2 : -1;
  // The levels run opposite to the options: level 0 gives option 2, the longest time and most
  // points, and level 2 gives option 0. SetUp then replaces the timer's option with a count of
  // frames, which is what PickBegin copies.
  for (int u = 0; u < 2; ++u) draft.timerOption[u] = draft.pointsOption[u] = 2 - Setting(11 + u);
}

void DraftScreen::RowFormat(int list, int row, int selected, char* text) const {
  // A blank row is written first, so that each early return below still leaves a terminated
  // string.
  text[0] = ' ';
  text[1] = '\0';
  const DraftBoard* b = draft.board;
  if (!b) return;
  if (list <= 2) {
    // Each order column holds ten clubs: row 3 of list 1 gives k = 13, shown as number 14.
    const int k = row + 10 * list;
    if (k < 0 || k >= DraftBoard::kClubs) return;
    const int club = b->order[k];
    std::snprintf(text, 128, "^c%d^%d. ^c%d^%s", kPlain, k + 1, b->controller[club] ? kUserColour : kPlain, ClubName(club));
    return;
  }
  if (list == 3) {
    const FranchiseList& l = b->categories[category];
    const PlayerRecord* p = row >= 0 && row < l.count ? LowMem_Player(l.ids[row]) : nullptr;
    if (!p) return;
    char name[64];
    PlayerNameFormat(p, 1, 1, name, 0);
    const int hand = category <= kCategoryCloser ? p->Attr(52) : p->Attr(53);
    const char* hands[3] = {"R", "L", "S"};
    char salary[16];
    const int pay = PlayerSalary(l.ids[row]);
    if (pay == 0) std::snprintf(salary, sizeof salary, "MIN");
    else std::snprintf(salary, sizeof salary, "%d", pay);
    // Name, overall rating, hand and salary in columns with no heading row: the board has
    // none, the category's label above the list naming what it holds.
    std::snprintf(text, 128, "^c%d^%s^m300^%d^m375^%s^m450^%s", selected ? kUserColour : kPlain, name, p->Overall(),
                  hand >= 0 && hand < 3 ? hands[hand] : "R", salary);
    return;
  }
  // The second rosters column carries on after the first one's 13 rows: its row 0 is pick index
  // 13, shown as 14.
  const int pickIndex = row + (list == 5 ? 13 : 0);
  if (pickIndex < 0 || pickIndex >= DraftBoard::kRounds) return;
  const int club = draft.clubShown;
  const PlayerRecord* p = club >= 0 && club < DraftBoard::kClubs ? LowMem_Player(b->picks[club][pickIndex]) : nullptr;
  // A negative entry is a pick not made yet; its row shows the number alone.
  if (!p || b->picks[club][pickIndex] < 0) {
    std::snprintf(text, 128, "^c%d^%d.", kPlain, pickIndex + 1);
    return;
  }
  char name[64];
  PlayerNameFormat(p, 2, 0, name, 180);
  // The name's column moves from 52 to 61 once the number has two digits, that is from index 9,
  // shown as 10.
  std::snprintf(text, 128, "^c%d^%d. ^c%d^%s^m%d^^c%d^%s", kPlain, pickIndex + 1, kLabel, PlayerPositionCodeGet(p, 1),
                pickIndex < 9 ? 52 : 61, kPlain, name);
}

void DraftScreen::PointsLine(char* out) const {
  const int club = draft.PickingClub();
  // Rounds and picks count from 0 inside and from 1 on the page: round 2, pick 4 reads as Pk 65 (2
  // * 30 + 4 + 1) and Rnd 3.
  std::snprintf(out, 128, "^c%d^Pts: ^c%d^%d^m130^^c%d^Pk: ^c%d^%d^m210^^c%d^Rnd: ^c%d^%d", kLabel, kPlain,
                static_cast<int>(draft.board->points[club]), kLabel, kPlain, draft.round * 30 + draft.pick + 1, kLabel, kPlain,
                draft.round + 1);
}

void DraftScreen::CategoryLabel(char* out) const {
  std::snprintf(out, 128, "%s (%d remaining)", kDraftCategoryNames[category],
                static_cast<int>(draft.board->categories[category].count));
}

void DraftScreen::TimerText(char* out) const {
  // The timer counts frames at 60 to the second and is negative while paused, hence the absolute
  // value: 2700 and -2700 both read :45, and 599 reads :09.
  const int seconds = std::abs(draft.timer / 60);
  std::snprintf(out, 16, seconds < 10 ? ":0%d" : ":%d", seconds);
}

void DraftScreen::TickerItem(char* out) const {
  const DraftBoard* b = draft.board;
  if (tickerPick < 0) {
    std::snprintf(out, 128, "^c%d^ROUND %d", kLabel, tickerRound + 1);
    return;
  }
  const int club = b->order[tickerPick];
  const int n = std::snprintf(out, 128, "^c%d^%d. ^c%d^%s-", kPlain, tickerRound * 30 + tickerPick + 1,
                              b->controller[club] ? kUserColour : kPlain, ClubName(club));
  // A pick still to come leaves just the number and club. The check on n matters because snprintf
  // returns the length it wanted, which on a cut text would put out + n past the buffer.
  const PlayerRecord* p = LowMem_Player(b->picks[club][tickerRound]);
  if (p && b->picks[club][tickerRound] >= 0 && n > 0 && n < 128) {
    char name[64];
    PlayerNameFormat(p, 1, 0, name, 0);
    std::snprintf(out + n, 128 - size_t(n), "^c%d^%s ^c%d^%s", kLabel, PlayerPositionCodeGet(p, 0), kLabel, name);
  }
}

void DraftScreen::Wait(int frames, int next) {
  counter = frames;
  nextState = next;
  state = 2;
}

// Fades the widgets of all three views, whichever is up, but not the rod, which outlasts them and
// goes in state 8. Clearing view_ keeps BoardRefresh and TimerStep off the board's texts until it
// is built again.
void DraftScreen::ViewLeave(int next) {
  for (int32_t& s : texts_) osdw::TextFadeOut(s, kFade);
  for (int32_t& s : tickers_) osdw::TextFadeOut(s, kFade);
  osdw::TextFadeOut(title_, kFade);
  for (int32_t& l : lists_) osdw::ListFadeOut(l, kFade);
  osdw::BoxFadeOut(band_, kFade);
  osdw::BoxFadeOut(panel_, kFade);
  view_ = kNone;
  Wait(kFade, next);
}

void DraftScreen::OrderViewBuild() {
  view_ = kOrder;
  title_ = osdw::Text("DRAFT ORDER", 320, 350, 1, 1, kPlain, 100);
  panel_ = FranchisePanel(30, 140, 580, 190, kFade, kPanelShade);
  if (g_feListMan)
    for (int i = 0; i < 3; ++i) {
      lists_[i] = g_feListMan->Create(10, 10, 0, 0, 100, RowSource(i), i, 180, 3, 40 + 186 * i, 315);
      g_feListMan->FadeStart(lists_[i], 0, 255, 1, kFade, 0, nullptr, 0, 0);
    }
  // The legend follows OrderInput, where Circle works only until the board has been shown.
  if (g_feButtonBar) g_feButtonBar->LegendSet(boardShown ? 75 : 72);
  Wait(kFade, 5);
}

void DraftScreen::BoardBuild() {
  view_ = kBoard;
  texts_[0] = osdw::Text(" ", 50, 325, 0, 1, kPlain, 100);
  texts_[1] = osdw::Text(" ", 50, 302, 0, 0, kPlain, 100);
  // Near-white: the category label's thin brackets read under 4.5 in the light blue of labels.
  texts_[2] = osdw::Text(" ", 50, 280, 0, 0, kPlain, 100);
  texts_[3] = osdw::Text(" ", 590, 325, 2, 1, kPlain, 100);
  panel_ = FranchisePanel(40, 60, 560, 285, kFade, kPanelShade);
  if (g_feBoxMan) {
    // Without an edge: the ticker's capitals reach the band's top, where an edge would run
    // through them.
    band_ = g_feBoxMan->Create(640, 28, 0, 0, 0, 110);
    g_feBoxMan->CornerSet(band_, 0, 350);
    g_feBoxMan->FadeStart(band_, 0, 255, 0, kFade, 0, nullptr, 0, 0);
  }
  for (int i = 0; i < 3; ++i) tickers_[i] = osdw::Text(" ", 650, 364, 0, 0, kPlain, 90);
  if (g_feListMan) {
    lists_[0] = g_feListMan->Create(draft.board->categories[category].count, 11, 0, 0, 100, &playerScroller, 3, 540, 3,
                                    50, 250);
    g_feListMan->FadeStart(lists_[0], 0, 255, 1, kFade, 0, nullptr, 0, 0);
  }
  // The ticker starts at the current round's heading (pick -1), and a countdown of 1 sends it off
  // on the first TickerStep.
  tickerRound = draft.round;
  tickerPick = -1;
  tickerCountdown = 1;
  if (g_feButtonBar) g_feButtonBar->LegendSet(73);
  // Stays set until the next set-up: from here on the order can no longer be shuffled, and
  // quitting from the order view asks first.
  boardShown = 1;
  BoardRefresh();
  Wait(kFade, 3);
}

void DraftScreen::BoardRefresh() {
  if (view_ != kBoard) return;
  char text[128];
  osdw::TextSet(texts_[0], ClubName(draft.PickingClub()));
  PointsLine(text);
  osdw::TextSet(texts_[1], text);
  CategoryLabel(text);
  osdw::TextSet(texts_[2], text);
  TimerText(text);
  osdw::TextSet(texts_[3], text);
}

void DraftScreen::RostersBuild() {
  view_ = kRosters;
  texts_[0] = osdw::Text(" ", 320, 350, 1, 1, kPlain, 100);
  texts_[4] = osdw::Text(" ", 320, 325, 1, 0, kPlain, 100);
  // Up to just under the rod, so that the points total below the club's name stands on it.
  panel_ = FranchisePanel(30, 60, 580, 285, kFade, kPanelShade);
  if (g_feListMan) {
    lists_[1] = g_feListMan->Create(13, 13, 0, 0, 100, &rosters1Scroller, 4, 260, 3, 40, 295);
    lists_[2] = g_feListMan->Create(12, 12, 0, 0, 100, &rosters2Scroller, 5, 260, 3, 330, 295);
    for (int i = 1; i < 3; ++i) g_feListMan->FadeStart(lists_[i], 0, 255, 1, kFade, 0, nullptr, 0, 0);
  }
  if (g_feButtonBar) g_feButtonBar->LegendSet(draft.complete ? 76 : 74);
  RostersRefresh();
  Wait(kFade, 15);
}

void DraftScreen::RostersRefresh() {
  char text[128];
  osdw::TextSet(texts_[0], ClubName(draft.clubShown));
  std::snprintf(text, sizeof text, "^c%d^Team Points Total: ^c%d^%d", 2, kPlain, draft.ClubPointsTotal(draft.clubShown));
  osdw::TextSet(texts_[4], text);
  if (g_feListMan) {
    g_feListMan->RowCountSet(lists_[1], 13, 1);
    g_feListMan->RowCountSet(lists_[2], 12, 1);
  }
}

void DraftScreen::TimerStep() {
  --draft.timer;
  if (view_ == kBoard) {
    char text[16];
    TimerText(text);
    osdw::TextSet(texts_[3], text);
  }
}

void DraftScreen::TickerStep() {
  // An item sets off every 120 frames and takes 300 to cross from x 650 to -300. With three
  // strings in turn, each is reused after 360 frames, when its last trip is over; a longer travel
  // or shorter interval would need more strings.
  if (--tickerCountdown > 0) return;
  tickerCountdown = kTickerFrames;
  char text[128];
  TickerItem(text);
  const int s = tickers_[tickerString];
  osdw::TextSet(s, text);
  if (g_feFontEngine && g_feFontEngine->Live(s)) {
    g_feFontEngine->StringMoveStart(s, kTickerTravel, 0, nullptr, 0, 0, 650, 364, -300, 364);
    g_feFontEngine->StringMoveLinearSet(s);
  }
  tickerString = (tickerString + 1) % 3;
  if (++tickerPick > 29) {
    // After the last of the 30 clubs comes the next round's heading; past the round being drafted,
    // the ticker goes back to round 0.
    tickerPick = -1;
    if (++tickerRound > draft.round) tickerRound = 0;
  }
}

// Stores a stopped turn as a negative timer: 1500 becomes -1500, and PickBegin turns it back to
// 1500 when the board returns. The test keeps a second call from setting it running.
void DraftScreen::Pause() {
  if (draft.timer > 0) draft.timer = -draft.timer;
}

// The result is cleared before opening so that MessageWait cannot take the answer to an earlier
// message. The kind selects what that answer leads to.
void DraftScreen::MessageOpen(int message, int kind) {
  lastMessage = message;
  messageKind = kind;
  if (g_feMessageBox) {
    g_feMessageBox->result = 0;
    g_feMessageBox->Open(message, 0, 0, 0);
  }
  state = 16;
}

void DraftScreen::AfterPick(int pickedCategory) {
  if (draft.complete) {
    if (g_feButtonBar) g_feButtonBar->LegendSet(76);
    ViewLeave(13);
    return;
  }
  // A pick from the shown category shortens the list on the page; a pick from another category
  // leaves its rows alone.
  if (pickedCategory == category && g_feListMan && view_ == kBoard)
    g_feListMan->RowCountSet(lists_[0], draft.board->categories[category].count, 0);
  BoardRefresh();
}

// Starts a turn. A computer's pick leaves the state at 3, so the next frame makes the next pick,
// until a user's turn comes or the draft is complete.
void DraftScreen::PickBegin() {
  TickerStep();
  // Stops at 0, because a count below it would be taken for a paused turn further down.
  if (draft.timer > 0) TimerStep();
  const int club = draft.PickingClub();
  if (draft.board->controller[club] == 0) {
    draft.ComputerPick();
    AfterPick(draft.lastCategory);
    return;
  }
  state = 4;
  // A paused turn resumes with the time it had left; any other turn gets the full time of the user
  // who owns the club.
  draft.timer = draft.timer < 0 ? -draft.timer : draft.timerOption[club == draft.userClub[0] ? 0 : 1];
  BoardRefresh();
}

void DraftScreen::HumanPickInput() {
  const int club = draft.PickingClub();
  // Controller value 1 is the first pad, any other value here the second, so one user cannot pick
  // for the other.
  const int pad = draft.board->controller[club] == 1 ? 0 : 1;
  auto pressed = [pad](uint32_t mask) { return FePressed(pad, mask) != 0; };
  TickerStep();
  TimerStep();
  const FranchiseList& shown = draft.board->categories[category];
  if (draft.timer <= 0) {
    FeSoundPost(3);
    // Set before AfterPick, which moves to the wait state when this was the last pick; setting it
    // afterwards would undo that. The club stays with its user, who gets his next turn as usual.
    state = 3;
    draft.ComputerPick();
    AfterPick(draft.lastCategory);
  } else if (FePressed(-1, kTriangle)) {
    Pause();
    if (g_feButtonBar) g_feButtonBar->LegendSet(75);
    FeSoundPost(9);
    ViewLeave(1);
  } else if (pressed(kSquare)) {
    const int user = draft.board->controller[club] == 1 ? 0 : 1;
    draft.clubShown = draft.userClub[user] >= 0 ? draft.userClub[user] : 0;
    Pause();
    if (g_feButtonBar) g_feButtonBar->LegendSet(74);
    FeSoundPost(7);
    ViewLeave(13);
  } else if (pressed(kLeft) || pressed(kRight)) {
    category = FeWrapIndex(category, pressed(kRight) ? 1 : -1, kPlayerCategories, 0);
    if (g_feListMan) g_feListMan->RowCountSet(lists_[0], draft.board->categories[category].count, 1);
    BoardRefresh();
    FeSoundPost(2);
  } else if (pressed(kCircle)) {
    // PickBegin sees the 0 on the next frame and makes this pick, and the club's later ones, for
    // the computer.
    draft.board->controller[club] = 0;
    FeSoundPost(3);
    state = 3;
  } else if ((pressed(kFeUp) || pressed(kFeDown)) && shown.count > 0) {
    if (g_feListMan) g_feListMan->SelectMove(lists_[0], pressed(kFeDown) ? 1 : 0);
  } else if (pressed(kCross) && shown.count > 0) {
    const FeList* l = g_feListMan ? g_feListMan->Get(lists_[0]) : nullptr;
    // Falls back to the first row when the list's selection lies past the end of the category.
    const int row = l && l->selected < shown.count ? l->selected : 0;
    // A salary equal to the points left is allowed; one point more is refused. The message's
    // answer leads back to state 3, where the turn starts again with its full time.
    if (draft.board->points[club] < PlayerSalary(shown.ids[row])) {
      MessageOpen(17, 2);
      return;
    }
    state = 3;
    FeSoundPost(4);
    draft.PickMake(category, row);
    AfterPick(category);
  }
}

void DraftScreen::OrderInput() {
  if (FePressed(-1, kCross)) {
    FeSoundPost(6);
    ViewLeave(10);
  } else if (FePressed(-1, kCircle) && !boardShown) {
    FeSoundPost(3);
    // Title and panel stay up, since state 6 builds just the three lists again after the shuffle.
    for (int32_t& l : lists_) osdw::ListFadeOut(l, kFade);
    Wait(kFade, 6);
  } else if (FePressed(-1, kTriangle)) {
    if (boardShown) {
      MessageOpen(15, 0);
    } else {
      FeSoundPost(8);
      ViewLeave(8);
    }
  }
}

void DraftScreen::RostersInput() {
  if (FePressed(-1, kTriangle)) {
    if (draft.complete) {
      MessageOpen(16, 1);
    } else {
      FeSoundPost(9);
      ViewLeave(10);
    }
  } else if (FePressed(-1, kCross) && draft.complete) {
    // The rosters are written here, before the message opens, so whatever the answer to it, the
    // draft has been accepted.
    draft.RostersAccept();
    FeSoundPost(4);
    MessageOpen(18, 3);
  } else if (FePressed(-1, kL1) || FePressed(-1, kR1)) {
    draft.clubShown = FeWrapIndex(draft.clubShown, FePressed(-1, kR1) ? 1 : -1, DraftBoard::kClubs, 0);
    RostersRefresh();
    FeSoundPost(2);
  }
}

void DraftScreen::MessageWait() {
  FeMessageBox* box = g_feMessageBox;
  // Goes on only when the box has closed and holds an answer.
  if (box && (box->state != 0 || box->result == 0)) return;
  // Without a message box the answer counts as Triangle, so a request to quit still leaves the
  // draft instead of waiting forever.
  const uint32_t answer = box ? static_cast<uint32_t>(box->result) : kTriangle;
  if (box) box->result = 0;
  switch (messageKind) {
    case 0:
      if (answer == kTriangle) ViewLeave(8);
      else state = 5;
      break;
    case 1:
      if (answer == kTriangle) ViewLeave(8);
      else state = 15;
      break;
    case 2:
      state = 3;
      break;
    default:
      ViewLeave(8);
      break;
  }
}

int DraftScreen::Update() {
  switch (state) {
    case 0:
      FranchiseMessagesSet(g_feMessageBox);
      // The order matters: the launch sets seasonFlag, which chooses the team table, and the clubs
      // and options that SetUp reads.
      if (previousScreen == kSeasonSetup) SeasonLaunchSet();
      TeamTable_Use(draft.seasonFlag ? TeamTableId::kB : TeamTableId::kA);
      draft.SetUp(FeWorkBuffer());
      boardShown = category = 0;
      exitCode = 0;
      tickerString = 0;
      if (g_feButtonBar) g_feButtonBar->LegendSet(72);
      // The rod across the top, behind the titles and the ticker, stays for the whole draft.
      if (g_feRodMan != nullptr && rod_ < 0) {
        rod_ = g_feRodMan->Create(" ", 0, kRodY, 0, kRodDepth);
        g_feRodMan->RodLevelSet(rod_, 640);
        g_feRodMan->FadeStart(rod_, 0, 255, kFade, 0, nullptr, 0, 0);
      }
      Wait(kFade, 1);
      return 0;
    case 1:
      OrderViewBuild();
      return 0;
    case 2:
      WaitStep(counter, nextState);
      return 0;
    case 3:
      PickBegin();
      return 0;
    case 4:
      HumanPickInput();
      return 0;
    case 5:
      OrderInput();
      return 0;
    case 6:
      draft.OrderShuffle();
      if (g_feListMan)
        for (int i = 0; i < 3; ++i) {
          lists_[i] = g_feListMan->Create(10, 10, 0, 0, 100, RowSource(i), i, 180, 3, 40 + 186 * i, 315);
          g_feListMan->FadeStart(lists_[i], 0, 255, 1, kFade, 0, nullptr, 0, 0);
        }
      Wait(kFade, 5);
      return 0;
    case 8:
      exitCode = -1;
      HintTitleSet(-1);
      osdw::RodFadeOut(rod_, kFade);
      // State 17 has no case of its own: after the fade it reaches the default, which returns the
      // exit code.
      ViewLeave(17);
      return 0;
    case 10:
      BoardBuild();
      return 0;
    case 13:
      RostersBuild();
      return 0;
    case 15:
      RostersInput();
      return 0;
    case 16:
      MessageWait();
      return 0;
    default:
      // Back to 0 so that the next visit to the screen starts with a fresh set-up. The other
      // states return 0, which keeps the screen running.
      state = 0;
      return exitCode;
  }
}
