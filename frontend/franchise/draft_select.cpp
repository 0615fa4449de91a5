/*
 * Runs a form where two users each pick a club, a pick time and starting points, and the second
 * also picks a controller or the computer. Update drives it: state 0 builds the widgets, 1 waits,
 * 2 shuffles random clubs, 3 takes buttons and 4 ends the screen. The timed states share counter
 * and nextState, which WaitStep works on. Buttons change the public fields and PanelsRefresh
 * redraws from them. On exit code 1, NextScreen copies them into the draft screen's draft.
 */
#include "frontend/franchise/draft_select.h"

#include <cstdio>

#include "core/team_record.h"
#include "core/league_data.h"
#include "frontend/franchise/draft_screen.h"
#include "frontend/franchise/franchise_panel.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_pads.h"
#include "frontend/shell/fe_screen_manager.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_library.h"
#include "osd/fe_system.h"
#include "osd/osd_widgets.h"

namespace {

constexpr uint32_t kCircle = 0x20, kTriangle = 0x10, kCross = 0x40;
constexpr uint32_t kLeft = 0x8000, kRight = 0x2000, kL1 = 0x04, kR1 = 0x08;
constexpr int kFade = 15, kClubs = 30;
const char* const kTimerTexts[4] = {"Timer : ^j2^^m100^15 sec.", "Timer : ^j2^^m100^30 sec.", "Timer : ^j2^^m100^45 sec.",
                                    "Timer : ^j2^^m100^60 sec."};
// The starting points stand as the bare figure, under the timer's labelled line: the panel
// gives the points no label of their own.
const char* const kPointsTexts[4] = {"14000", "16000", "18000", "20000"};

}  // namespace

void DraftSelTeamScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "DRAFT TEAM SELECT"); }

int DraftSelTeamScreen::NextScreen(int code) {
  if (code != 1) return previousScreen;
  DraftScreen* draft = g_feScreenManager ? dynamic_cast<DraftScreen*>(g_feScreenManager->Screen(kDraftScreen)) : nullptr;
  if (draft) {
    Draft& d = draft->draft;
    d.seasonFlag = 0;
    d.userClub[0] = club[0];
    // With user 2 left to the computer, -1 takes the place of his club; his timer and points
    // options are still copied below.
    d.userClub[1] = control[1] == 1 ? club[1] : -1;
    for (int u = 0; u < 2; ++u) {
      d.timerOption[u] = timerOption[u];
      d.pointsOption[u] = pointsOption[u];
    }
  }
  return kDraftScreen;
}

void DraftSelTeamScreen::RowText(int user, int r, char* out) const {
  const TeamRecord* t = TeamTable_Get(club[user]);
  switch (r) {
    case 0:
      std::snprintf(out, 64, "%s", t ? reinterpret_cast<const char*>(t->header + TeamRecord::kNickname) : "");
      break;
    case 1:
      std::snprintf(out, 64, "%s", user == 0 || control[user] == 1 ? (user == 0 ? "Controller 1" : "Controller 2") : "CPU");
      break;
    case 2:
      // The mask keeps the index within the four texts: 5 & 3 gives 1.
      std::snprintf(out, 64, "%s", kTimerTexts[timerOption[user] & 3]);
      break;
    default:
      std::snprintf(out, 64, "%s", kPointsTexts[pointsOption[user] & 3]);
      break;
  }
}

void DraftSelTeamScreen::ValueStep(int step) {
  const int u = column;
  switch (row) {
    case 0: {
      club[u] = FeWrapIndex(club[u], step, kClubs, 0);
      // The two clubs must differ. A step onto the other user's club is taken once more the same
      // way: from 9 with the other on 10, R1 goes to 10 and then 11.
      if (club[u] == club[1 - u]) club[u] = FeWrapIndex(club[u], step, kClubs, 0);
      break;
    }
    case 1:
      if (u == 1) control[1] = control[1] == 1 ? 2 : 1;
      break;
    case 2:
      timerOption[u] = FeWrapIndex(timerOption[u], step, 4, 0);
      break;
    default:
      pointsOption[u] = FeWrapIndex(pointsOption[u], step, 4, 0);
      break;
  }
}

// Starts the widgets fading, then waits 60 frames, longer than the 15-frame fade, before state 4
// lets Update return the code.
void DraftSelTeamScreen::Leave(int code, int sound) {
  for (auto& user : texts_)
    for (int32_t& s : user) osdw::TextFadeOut(s, kFade);
  for (int32_t& s : headings_) osdw::TextFadeOut(s, kFade);
  for (int32_t& c : logos_) osdw::ClumpFadeOut(c, kFade);
  for (int32_t& b : panels_) osdw::BoxFadeOut(b, kFade);
  FranchiseLeaveStart(*this, code, sound, 60, 4, counter, nextState);
}

// Row, column and value presses are tested apart, so one frame can take all three in that order.
// Circle, Triangle and Cross exclude one another, and the two that leave return early so that
// fading texts are not written again.
void DraftSelTeamScreen::Input() {
  if (FePressed(-1, kFeUp) || FePressed(-1, kFeDown)) {
    const int step = FePressed(-1, kFeDown) ? 1 : -1;
    row = FeWrapIndex(row, step, 4, 0);
    // User 1 always drafts on controller 1: his control row is never selected.
    if (column == 0 && row == 1) row = FeWrapIndex(row, step, 4, 0);
    FeSoundPost(2);
  }
  if (FePressed(-1, kLeft) || FePressed(-1, kRight)) {
    column = FeWrapIndex(column, 1, 2, 0);
    // User 1 has no selectable control row, so from user 2's control row the cursor stays in
    // column 1.
    if (row == 1 && column == 0) column = 1;
    FeSoundPost(1);
  }
  if (FePressed(-1, kL1) || FePressed(-1, kR1)) {
    ValueStep(FePressed(-1, kR1) ? 1 : -1);
    FeSoundPost(3);
  }
  if (FePressed(-1, kCircle)) {
    // State 2 draws new clubs when counter is a multiple of 8, so a start at 25 gives draws at 24,
    // 16 and 8 on the way down.
    counter = 25;
    nextState = 3;
    state = 2;
    FeSoundPost(7);
  } else if (FePressed(-1, kTriangle)) {
    Leave(-1, 8);
    return;
  } else if (FePressed(-1, kCross)) {
    Leave(1, 6);
    return;
  }
  PanelsRefresh();
}

void DraftSelTeamScreen::PanelsBuild() {
  for (int u = 0; u < 2; ++u) {
    const float x = u == 0 ? 170.0f : 470.0f;
    // Each user's column on a dark panel: its rows stand over the stands and the grass.
    // Opaque: the timer's and points' stops and colons read under 4.5 on a translucent body.
    panels_[u] = FranchisePanel(x - 135, 95, 270, 280, kFade, kFeBoxOpaque);
    headings_[u] = osdw::Text(u == 0 ? "USER 1" : "USER 2", x, 350, 1, 1, kFranchiseLabelColour, 100);
    for (int r = 0; r < 4; ++r) texts_[u][r] = osdw::Text(" ", x, 185.0f - 25.0f * r, 1, 0, kFranchiseTextColour, 100);
    logos_[u] = osdw::Clump(club[u], x, 265, 100, 1.0f);
    logoClub_[u] = club[u];
    // -1 equals neither 0 nor 1, so the next refresh is sure to set this logo's motion.
    logoWobbles_[u] = -1;
  }
  PanelsRefresh();
}

void DraftSelTeamScreen::PanelsRefresh() {
  // The logos follow their clubs.
  for (int u = 0; u < 2; ++u)
    if (logos_[u] >= 0 && logoClub_[u] != club[u]) {
      osdw::ClumpFree(logos_[u]);
      logos_[u] = osdw::Clump(club[u], u == 0 ? 170.0f : 470.0f, 265, 100, 1.0f);
      logoClub_[u] = club[u];
      logoWobbles_[u] = -1;
    }
  // The logo of the user whose club row is selected faces front and wobbles; the other spins.
  for (int u = 0; u < 2; ++u) {
    const int wobble = u == column && row == 0 ? 1 : 0;
    // Refreshes come on nearly every input frame; setting an unchanged motion again would keep
    // turning the logo back to its first angle.
    if (logos_[u] < 0 || logoWobbles_[u] == wobble) continue;
    logoWobbles_[u] = wobble;
    FranchiseLogoSpin(logos_[u]);
    if (wobble && g_feClumpMan != nullptr) {
      g_feClumpMan->SwingSet(logos_[u], 0);
      g_feClumpMan->WobbleParamsSet(logos_[u], 60, 60, 2, 0.8f, 0.8f, 1.2f);
    }
  }
  char text[64], coloured[80];
  for (int u = 0; u < 2; ++u)
    for (int r = 0; r < 4; ++r) {
      RowText(u, r, text);
      std::snprintf(coloured, sizeof coloured, "^c%d^%s", u == column && r == row ? 4 : kFranchiseTextColour, text);
      osdw::TextSet(texts_[u][r], coloured);
    }
}

int DraftSelTeamScreen::Update() {
  switch (state) {
    case 0:
      // Chosen before PanelsBuild, whose rows read the club names through TeamTable_Get.
      TeamTable_Use(previousScreen == 3 ? TeamTableId::kA : TeamTableId::kB);
      exitCode = 0;
      // Two equal clubs on entry are parted by moving user 2 one on, with 29 wrapping to 0.
      if (club[0] == club[1]) club[1] = FeWrapIndex(club[0], 1, kClubs, 0);
      PanelsBuild();
      if (g_feButtonBar) g_feButtonBar->LegendSet(104);
      counter = 54;
      nextState = 3;
      state = 1;
      return 0;
    case 1:
      WaitStep(counter, nextState);
      return 0;
    case 2:
      if (counter % 8 == 0) {
        RandomTeamsPick(1, &club[0], &club[1]);
        PanelsRefresh();
        FeSoundPost(3);
      }
      WaitStep(counter, nextState);
      return 0;
    case 3:
      Input();
      return 0;
    default:
      state = 0;
      return exitCode;
  }
}
