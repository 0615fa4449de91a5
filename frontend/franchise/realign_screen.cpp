/*
 * Runs the screen that moves clubs between divisions by copying whole team records from one table
 * place to another. Update is a state machine: a view is built, Wait lets its fades run, then
 * LeagueInput or CustomInput reads the pads and picks the next state. The league view's random and
 * standard orders change the table at once, while the custom view only collects places in slots
 * and writes them when no club is left over. Both views share the same text, list and panel
 * handles, so LeagueViewFree must run before the other one is built. The users' club ids are taken
 * on entry and looked up again on leaving, because their places may have changed.
 */
#include "frontend/franchise/realign_screen.h"

#include <cstdio>
#include <cstring>

#include "core/league_data.h"
#include "core/record_field.h"
#include "core/team_record.h"
#include "frontend/franchise/draft_board.h"
#include "frontend/franchise/franchise_messages.h"
#include "frontend/franchise/franchise_panel.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_pads.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_message_box.h"
#include "osd/fe_pools.h"
#include "osd/fe_system.h"
#include "osd/osd_widgets.h"
#include "vevuz/plugin/random/rprandom.h"

namespace {

// Pad bits for FePressed; kTriangle is also compared with the message box's result in state 8.
constexpr uint32_t kCircle = 0x20, kSquare = 0x80, kTriangle = 0x10, kCross = 0x40, kL1 = 0x04, kR1 = 0x08;
// kFade serves both as the length of the fades and as the frames given to Wait, so the two must
// stay equal for a view to be gone before the next is built.
constexpr int kFade = 15, kClubs = 30;
// The rod runs across the top behind the titles; in the custom view its bar (x 9 to 302)
// hangs behind the division list down to the available list's panel's foot.
constexpr float kRodY = 352, kRodDepth = 112, kBarHeight = 186;

// The league view's panel and the title's plate have an opaque body: through the usual one, a
// quarter of the ball park shows, and the scoreboard's lights and the foul pole behind the
// division titles and clubs left them on no even ground.
const char* const kDivisionWords[3] = {"EAST", "CENTRAL", "WEST"};

// The list sources hold no pointer to their screen, so FormatLine reaches it through this; it is
// set in state 0 and cleared when the screen ends.
RealignScreen* s_shown = nullptr;

// The result points into the record itself, so after a reorder the same pointer shows the name of
// whichever club has moved to that place.
const char* ClubName(int place) {
  const TeamRecord* t = TeamTable_Get(place);
  return t ? reinterpret_cast<const char*>(t->header + TeamRecord::kNickname) : "";
}

// Unlike the place, the id travels with the record, which is what lets a club be found again after
// a reorder.
int ClubId(int place) {
  const TeamRecord* t = TeamTable_Get(place);
  return t ? recfield::Get16(t->header + TeamRecord::kClubCode) : -1;
}

// A missing record also gives the id -1, so callers must rule out negative ids first, as
// UsersFollow does.
int PlaceOfId(int id) {
  for (int place = 0; place < kClubs; ++place)
    if (ClubId(place) == id) return place;
  return -1;
}

}  // namespace

// With no screen up the row is a single blank.
void RealignRows::FormatLine(int32_t row, int32_t user, char* text, int32_t selected) {
  if (s_shown) s_shown->RowFormat(user, row, selected, text);
  else std::snprintf(text, 128, " ");
}

int RealignScreen::NextScreen(int) { return previousScreen; }

void RealignScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "REALIGN"); }

// The clubs in the near-white of texts on dark panels and the rod's bar, the chosen one in
// yellow; grey reads under 4.5 on them.
void RealignScreen::RowFormat(int list, int row, int selected, char* text) const {
  // The blank goes in first so that rows outside the list's range, which return or fall through
  // below, still leave a valid string.
  std::snprintf(text, 128, " ");
  if (list <= 2) {
    // Lists 0 to 2 become divisions 3 to 5 when logo 31 is shown: list 1 is then division 4, whose
    // six rows are places 19 to 24.
    const int d = list + (leagueLogo == 31 ? 3 : 0);
    if (row >= 0 && row < kDivisionSize[d])
      std::snprintf(text, 128, "^c%d^%s", kFeRodTextPlain, ClubName(kDivisionStart[d] + row));
  } else if (list == 3) {
    if (row < 0 || row >= kDivisionSize[division]) return;
    // A slot holds a club's present place, or -1 while open; an open slot shows just its number,
    // so the user sees how many remain.
    const int slot = slots[kDivisionStart[division] + row];
    if (slot < 0) std::snprintf(text, 128, "^c%d^%d.", kFeRodTextPlain, row + 1);
    else std::snprintf(text, 128, "^c%d^%d. %s", kFeRodTextPlain, row + 1, ClubName(slot));
  } else if (row >= 0 && row < availableCount) {
    std::snprintf(text, 128, "^c%d^%s", selected ? 4 : kFeRodTextPlain, ClubName(available[row]));
  }
}

// Copying directly within the table would fail on a swap: with from[0] = 7 and from[7] = 0, place
// 7 would read back the record just written to place 0. An entry outside 0 to 29 leaves its place
// as it was.
void RealignScreen::RecordsReorder(const int32_t* from) {
  // The records are copied aside first: record i takes the old record from[i].
  uint8_t* work = FeWorkBuffer();
  for (int i = 0; i < kClubs; ++i)
    if (TeamTable_Get(i)) std::memcpy(work + i * sizeof(TeamRecord), TeamTable_Get(i), sizeof(TeamRecord));
  for (int i = 0; i < kClubs; ++i)
    if (TeamTable_Get(i) && from[i] >= 0 && from[i] < kClubs)
      std::memcpy(TeamTable_Get(i), work + from[i] * sizeof(TeamRecord), sizeof(TeamRecord));
}

// Starting from the identity and only swapping keeps the order a permutation, so no club is lost
// or doubled; drawing a equal to b changes nothing. Clubs may cross from one league to the other.
void RealignScreen::RandomAlign() {
  int32_t order[kClubs];
  for (int i = 0; i < kClubs; ++i) order[i] = i;
  for (int k = 0; k < 100; ++k) {
    const int a = static_cast<int>(RpRandomNext() % kClubs), b = static_cast<int>(RpRandomNext() % kClubs);
    const int32_t keep = order[a];
    order[a] = order[b];
    order[b] = keep;
  }
  RecordsReorder(order);
}

// The available entries are places in the table as it stands now, so the table must not be
// reordered between this and CustomCommit.
void RealignScreen::CustomReset() {
  for (int i = 0; i < kClubs; ++i) {
    slots[i] = -1;
    available[i] = i;
  }
  availableCount = kClubs;
  for (int32_t& c : divisionCounts) c = 0;
  division = 0;
}

// Fills the division's next open slot: in division 3 with two clubs placed, that is slots[14 + 2].
// The row's later entries then close up, so the available list has no gaps.
bool RealignScreen::Place(int row) {
  if (divisionCounts[division] >= kDivisionSize[division] || row < 0 || row >= availableCount) return false;
  slots[kDivisionStart[division] + divisionCounts[division]++] = available[row];
  std::memmove(&available[row], &available[row + 1], sizeof(int32_t) * size_t(availableCount - row - 1));
  --availableCount;
  return true;
}

// Takes back the club placed last in this division; it joins the end of the available list, not
// its former row.
bool RealignScreen::Remove() {
  if (divisionCounts[division] <= 0) return false;
  int32_t& slot = slots[kDivisionStart[division] + --divisionCounts[division]];
  available[availableCount++] = slot;
  slot = -1;
  return true;
}

// The division sizes add up to thirty, so an empty available list means that every slot is filled
// and slots can serve directly as the reorder's source list.
void RealignScreen::CustomCommit() {
  if (availableCount == 0) RecordsReorder(slots);
}

// Must run before any reorder, while the settings still match the table. A second user setting of
// 255 is kept as id -1, and so is any place out of range.
void RealignScreen::UsersSave() {
  const int user1 = Setting(kSettingUser1Club), user2 = Setting(kSettingUser2Club);
  userIds[0] = user1 >= 0 && user1 < kClubs ? ClubId(user1) : -1;
  userIds[1] = user2 != 255 && user2 >= 0 && user2 < kClubs ? ClubId(user2) : -1;
}

// If user 1 had the club at place 3 and its record now lies at place 17, the setting becomes 17. A
// setting whose id is unknown or not found stays unchanged.
void RealignScreen::UsersFollow() {
  const int place1 = userIds[0] >= 0 ? PlaceOfId(userIds[0]) : -1;
  if (place1 >= 0) SettingSet(kSettingUser1Club, place1);
  const int place2 = userIds[1] >= 0 ? PlaceOfId(userIds[1]) : -1;
  if (Setting(kSettingUser2Club) != 255 && place2 >= 0) SettingSet(kSettingUser2Club, place2);
}

// Overwrites state, so the last call in a frame decides where the screen goes on.
void RealignScreen::Wait(int frames, int next) {
  counter = frames;
  nextState = next;
  state = 1;
}

// Serves both views, despite its name. The logo and the rod are left alone because they are kept
// from one view to the next; only leaving the screen fades them.
void RealignScreen::LeagueViewFree() {
  for (int32_t& s : texts_) osdw::TextFadeOut(s, kFade);
  for (int32_t& l : lists_) osdw::ListFadeOut(l, kFade);
  osdw::BoxFadeOut(panel_, kFade);
  if (titlePlate_ >= 0) osdw::BoxFadeOut(titlePlate_, kFade);
  // Leaving the custom view, its bar goes back up into the rod.
  if (g_feRodMan != nullptr && rod_ >= 0 && (g_feRodMan->rods[rod_].panels[0].flags & FeRodPanel::kVisible))
    g_feRodMan->BarGrowStart(rod_, 0, 0, kFade, 0, nullptr, 0, 0);
}

// The check on rod_ keeps a single rod for the screen's whole run.
void RealignScreen::RodBuild() {
  if (g_feRodMan == nullptr || rod_ >= 0) return;
  rod_ = g_feRodMan->Create(" ", 0, kRodY, 0, kRodDepth);
  g_feRodMan->RodLevelSet(rod_, 640);
  g_feRodMan->FadeStart(rod_, 0, 255, kFade, 0, nullptr, 0, 0);
}

void RealignScreen::LeagueViewBuild() {
  const bool american = leagueLogo == 30;
  // The shown league's logo, spinning beside its title.
  if (FeClumpMan* c = g_feClumpMan) {
    if (logo_ < 0) {
      logo_ = osdw::Clump(leagueLogo, kLogoAt[0], kLogoAt[1], 40, 0.4f);
      FranchiseLogoSpin(logo_);
    } else {
      // The clump from the first build is reused: it takes the shown league's logo and is
      // unhidden, since the custom view hides it.
      c->ClumpSet(logo_, leagueLogo);
      c->HideSet(logo_, 0);
    }
  }
  char text[64];
  // The title crosses the rod's top edge, half over the sky and half over the rod's dark
  // slab: it stands on a dark plate in front of the rod (112) and behind the text (100), in
  // the light blue of headings on dark panels; the leagues' dark red and dark blue cannot be
  // read on either. The words and the logo tell the league.
  std::snprintf(text, sizeof text, "^c%d^%s LEAGUE", kTitleColour, american ? "AMERICAN" : "NATIONAL");
  texts_[0] = osdw::Text(text, 320, 360, 1, 1, 0, 100);
  if (g_feFontEngine != nullptr) {
    const float w = g_feFontEngine->TextWidthGet(text, 1) + 20;
    // Half the padded width is taken from 320, the title's own x: a text 180 wide gives a plate of
    // 200 starting at 220.
    titlePlate_ = osdw::BoxIn(static_cast<int>(w), FeFontEngine::FontHeightGet(1) + 6, 320 - w / 2, 358, 106, kFade, kFeBoxOpaque);
  }
  panel_ = FranchisePanel(10, 180, 620, 160, kFade, kFeBoxOpaque);
  ScrollStrings* const sources[3] = {&eastScroll, &centralScroll, &westScroll};
  for (int d = 0; d < 3; ++d) {
    std::snprintf(text, sizeof text, "%s %s", american ? "AL" : "NL", kDivisionWords[d]);
    texts_[1 + d] = osdw::Text(text, 110.0f + 210 * d, 320, 1, 0, kHeadingColour, 100);
    // The index d is handed over as the user value, which comes back to RowFormat as the list
    // number; the custom view passes 3 and 4 likewise.
    if (g_feListMan) {
      lists_[d] = g_feListMan->Create(kDivisionSize[d + (american ? 0 : 3)], 6, 0, 0, 100, sources[d], d, 180, 3,
                                      20.0f + 210 * d, 295);
      g_feListMan->FadeStart(lists_[d], 0, 255, 1, kFade, 0, nullptr, 0, 0);
    }
  }
  if (g_feButtonBar) g_feButtonBar->LegendSet(101);
  Wait(kFade, 4);
}

void RealignScreen::CustomViewBuild() {
  if (g_feClumpMan != nullptr && logo_ >= 0) g_feClumpMan->HideSet(logo_, 1);
  texts_[0] = osdw::Text(" ", 170, 360, 1, 1, 0, 100);
  texts_[1] = osdw::Text("AVAILABLE TEAMS", 470, 360, 1, 1, kHeadingColour, 100);
  // The division list stands on the rod's bar, the available clubs on a panel.
  if (g_feRodMan != nullptr && rod_ >= 0) g_feRodMan->BarGrowStart(rod_, 0, 1, kFade, 0, nullptr, 0, kBarHeight);
  panel_ = FranchisePanel(330, kRodY - 16 - kBarHeight, 280, 195, kFade);
  if (g_feListMan) {
    lists_[0] = g_feListMan->Create(kDivisionSize[division], 6, 0, 0, 100, &divisionsScroll, 3, 240, 3, 50, 330);
    lists_[1] = g_feListMan->Create(availableCount, 9, 0, 0, 100, &availableTeamsScroll, 4, 240, 3, 350, 330);
    for (int i = 0; i < 2; ++i) g_feListMan->FadeStart(lists_[i], 0, 255, 1, kFade, 0, nullptr, 0, 0);
  }
  if (g_feButtonBar) g_feButtonBar->LegendSet(102);
  // The title was created blank, and this fills it in; it needs the text and list handles made
  // above.
  CustomRefresh();
  Wait(kFade, 7);
}

void RealignScreen::CustomRefresh() {
  char text[64];
  std::snprintf(text, sizeof text, "%s %s", division < 3 ? "AL" : "NL", kDivisionWords[division % 3]);
  osdw::TextSet(texts_[0], text);
  if (g_feListMan) {
    g_feListMan->RowCountSet(lists_[0], kDivisionSize[division], 0);
    g_feListMan->RowCountSet(lists_[1], availableCount, 0);
  }
}

void RealignScreen::LeagueInput() {
  if (FePressed(-1, kL1) || FePressed(-1, kR1)) {
    leagueLogo = leagueLogo == 30 ? 31 : 30;
    LeagueViewFree();
    Wait(kFade, 3);
    FeSoundPost(3);
  } else if (FePressed(-1, kCircle)) {
    // The deal works on the table as it now stands, so pressing again shuffles the last result
    // further.
    RandomAlign();
    LeagueViewFree();
    Wait(kFade, 3);
    FeSoundPost(7);
  } else if (FePressed(-1, kCross)) {
    LeagueViewFree();
    Wait(kFade, 5);
    FeSoundPost(7);
  } else if (FePressed(-1, kSquare)) {
    TeamTableDefaultOrder();
    LeagueViewFree();
    Wait(kFade, 3);
    FeSoundPost(7);
  } else if (FePressed(-1, kTriangle)) {
    LeagueViewFree();
    // Done only here, once all reorders of this visit are over.
    UsersFollow();
    osdw::ClumpFadeOut(logo_, kFade);
    osdw::RodFadeOut(rod_, kFade);
    exitCode = -1;
    HintTitleSet(-1);
    Wait(kFade, 9);
    FeSoundPost(8);
  }
}

void RealignScreen::CustomInput() {
  const FeList* l = g_feListMan ? g_feListMan->Get(lists_[1]) : nullptr;
  if (FePressed(-1, kL1) || FePressed(-1, kR1)) {
    division = FeWrapIndex(division, FePressed(-1, kR1) ? 1 : -1, 6, 0);
    if (g_feListMan) g_feListMan->RowCountSet(lists_[0], kDivisionSize[division], 1);
    FeSoundPost(3);
  } else if ((FePressed(-1, kFeUp) || FePressed(-1, kFeDown)) && availableCount > 0) {
    // Moving the selection changes neither counts nor title, hence the return without a refresh.
    if (g_feListMan) g_feListMan->SelectMove(lists_[1], FePressed(-1, kFeDown) ? 1 : 0);
    return;
  } else if (FePressed(-1, kCross)) {
    if (!Place(l ? l->selected : 0)) return;
    // Placing the last row leaves the selection one past the end: with ten clubs and row 9 chosen,
    // nine remain and the selection goes to 8.
    if (g_feListMan && l && l->selected >= availableCount && availableCount > 0)
      g_feListMan->SelectSetQuiet(lists_[1], availableCount - 1);
    FeSoundPost(4);
  } else if (FePressed(-1, kCircle)) {
    if (!Remove()) return;
    FeSoundPost(5);
  } else if (FePressed(-1, kTriangle)) {
    if (availableCount > 0) {
      lastMessage = 84;
      if (g_feMessageBox) {
        // Cleared before opening, since state 8 takes a nonzero result as the answer and would
        // otherwise act on an old one.
        g_feMessageBox->result = 0;
        g_feMessageBox->Open(84, 0, 0, 0);
      }
      state = 8;
      return;
    }
    // The table must have its new order before the league view is built again from it.
    CustomCommit();
    LeagueViewFree();
    Wait(kFade, 2);
    FeSoundPost(7);
    return;
  }
  CustomRefresh();
}

int RealignScreen::Update() {
  switch (state) {
    case 0:
      s_shown = this;
      FranchiseMessagesSet(g_feMessageBox);
      // Chosen before UsersSave, which reads the club ids through the current table.
      TeamTable_Use(TeamTableId::kB);
      leagueLogo = 30;
      exitCode = 0;
      UsersSave();
      RodBuild();
      LeagueViewBuild();
      Wait(kFade, 4);
      return 0;
    case 1:
      WaitStep(counter, nextState);
      return 0;
    case 2:
    case 3:
      // The build ends in Wait, so it runs for one frame only, whether reached from the custom
      // view (2) or from the league view (3).
      LeagueViewBuild();
      return 0;
    case 4:
      LeagueInput();
      return 0;
    case 5:
    case 6:
      CustomReset();
      CustomViewBuild();
      return 0;
    case 7:
      CustomInput();
      return 0;
    case 8: {
      FeMessageBox* box = g_feMessageBox;
      // Stays here until the box has closed and left an answer.
      if (box && (box->state != 0 || box->result == 0)) return 0;
      // Without a message box the answer counts as Triangle, so the screen can't hang here.
      // Triangle drops the unfinished alignment, as CustomCommit isn't called; any other answer
      // returns to the custom view with its slots intact.
      const uint32_t answer = box ? static_cast<uint32_t>(box->result) : kTriangle;
      if (box) box->result = 0;
      if (answer == kTriangle) {
        LeagueViewFree();
        Wait(kFade, 2);
      } else {
        state = 7;
      }
      return 0;
    }
    default:
      // State 9 ends up here; going back to 0 makes the next visit set everything up afresh.
      state = 0;
      if (s_shown == this) s_shown = nullptr;
      return exitCode;
  }
}
