/*
 * Runs the player card as a small state machine stepped by Update. State 0 picks the team table,
 * lists the club's players and builds the menu, state 2 waits, state 3 reads the pads for the
 * menu, state 4 reads them for the card, and state 6 hands back the exit code. The shared card
 * renderer draws the card, while this code tells it which player, club and page to show. The
 * highlighted item and the page on the card are kept apart, so moving through the menu turns
 * nothing until Cross is pressed.
 */
#include "frontend/roster/pcard_screen.h"

#include <cstdio>
#include <initializer_list>

#include "core/league_data.h"
#include "frontend/roster/card_renderer.h"
#include "frontend/roster/card_rows.h"
#include "frontend/shell/fe_pads.h"
#include "osd/fe_box.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_pools.h"

namespace {

constexpr uint32_t kUp = 0x1000, kDown = 0x4000, kLeft = 0x8000, kRight = 0x2000, kL1 = 0x04, kR1 = 0x08;
constexpr int kRostersScreen = 3, kClubs = 30, kDepth = 100, kChosenLabel = 9;

// y grows upward, so later items stand lower: item 0 at 300, item 4 at 156.
float ItemY(int i) { return 300.0f - 36.0f * float(i); }

// The menu's boxes slide in from and out to the screen's right edge.
constexpr float kPlainX = 405, kRaisedX = 395, kOffX = 640, kRaisedDrop = 6;
// Must stay within the 30 frames waited on leaving, so the slide ends before the screen does.
constexpr int kSlideFrames = 10;

}  // namespace

int PcardScreen::NextScreen(int) { return previousScreen; }

void PcardScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "PLAYER CARD"); }

void PcardScreen::PlayersList() {
  count = CardPlayerList(club, players);
  // Keeps the place in the list across clubs where it exists: index 24 in a club of 20 starts
  // again at 0. An empty list also gives 0, and CurrentPlayer then answers -1.
  if (playerIndex >= count) playerIndex = 0;
}

void PcardScreen::Wait(int frames, int then) {
  counter = frames;
  nextState = then;
  state = 2;
}

void PcardScreen::MenuBuild() {
  FeFontEngine* fe = g_feFontEngine;
  for (int i = 0; i < kItems; ++i) {
    if (g_feBoxMan) {
      // Opaque bodies: through a translucent one the ball park's scoreboard darkens half a
      // label's backdrop.
      boxes[i] = g_feBoxMan->Create(235, 30, 0, 1, 2, kDepth);
      // Both boxes of an item exist from the start; the one not in use is parked at x 640.
      g_feBoxMan->CornerSet(boxes[i], i == item ? kOffX : kPlainX, ItemY(i));
      raisedBoxes[i] = g_feBoxMan->Create(245, 30, 0, 1, 2, kDepth - 5);
      g_feBoxMan->CornerSet(raisedBoxes[i], i == item ? kRaisedX : kOffX, ItemY(i) - kRaisedDrop);
    }
    if (fe) {
      // Each label sits 20 right of and 5 above its own box's corner, whichever of the two is
      // showing.
      const float at[2] = {425, ItemY(i) + 5}, raisedAt[2] = {415, ItemY(i) - 1};
      // Near-white on the item's dark box; grey reads under 4.5 there.
      labels[i] = fe->StringAdd(kCardPageLabels[i], at, 0, 1, kFeRodTextPlain, kDepth - 2);
      raisedLabels[i] = fe->StringAdd(kCardPageLabels[i], raisedAt, 0, 2, 4, kDepth - 7);
    }
    MenuLabelsRaise(i, i == item);
  }
}

// The selected item stands raised: its plain box slides off to the right edge as the raised
// box slides in from it, and the labels change places; the item left goes the other way.
void PcardScreen::MenuRaise(int i, bool raised) {
  if (g_feBoxMan) {
    g_feBoxMan->MoveToStart(boxes[i], kSlideFrames, 0, nullptr, 0, 0, raised ? kOffX : kPlainX, ItemY(i));
    g_feBoxMan->MoveToStart(raisedBoxes[i], kSlideFrames, 0, nullptr, 0, 0, raised ? kRaisedX : kOffX,
                            ItemY(i) - kRaisedDrop);
  }
  MenuLabelsRaise(i, raised);
}

void PcardScreen::MenuLabelsRaise(int i, bool raised) {
  if (FeFontEngine* fe = g_feFontEngine) {
    if (labels[i] >= 0) fe->StringHideSet(labels[i], raised);
    if (raisedLabels[i] >= 0) fe->StringHideSet(raisedLabels[i], !raised);
  }
}

// The menu slides out to the right edge, its boxes let go when they get there.
void PcardScreen::MenuLeave() {
  for (int i = 0; i < kItems; ++i) {
    if (g_feBoxMan) {
      g_feBoxMan->MoveToStart(boxes[i], kSlideFrames, 0, nullptr, 0, 1, kOffX, ItemY(i));
      g_feBoxMan->MoveToStart(raisedBoxes[i], kSlideFrames, 0, nullptr, 0, 1, kOffX, ItemY(i) - kRaisedDrop);
    }
    if (FeFontEngine* fe = g_feFontEngine) {
      for (int32_t* s : {&labels[i], &raisedLabels[i]})
        if (*s >= 0) fe->StringFree(*s);
    }
    // The ids are dropped at once though the boxes are still sliding; the box manager finishes
    // with them alone.
    boxes[i] = raisedBoxes[i] = labels[i] = raisedLabels[i] = -1;
  }
}

void PcardScreen::MenuInput() {
  FeCardRenderer* card = FeCardRenderer_Instance();
  // Set on entry, so the first menu frame after the opening wait shows the face.
  if (pendingFace) {
    pendingFace = 0;
    card->FaceShow(CurrentPlayer(), club, item);
    card->FocusClear();
  }
  if (FePressed(-1, kUp) || FePressed(-1, kDown)) {
    MenuRaise(item, false);
    item = CardWrap(item, FePressed(-1, kDown) ? 1 : -1, kItems);
    MenuRaise(item, true);
    FeSoundPost(1);
  } else if (FePressed(-1, kFeBack)) {
    FeSoundPost(8);
    // Lasts only until Update sees it later in the same call; the switch has no case for 5.
    state = 5;
  } else if (FePressed(-1, kFeConfirm)) {
    // The chosen item's label turns blue: the light blue of labels, as the headings' dark blue
    // reads about 2 to 1 on the item's dark box.
    if (FeFontEngine* fe = g_feFontEngine)
      if (raisedLabels[item] >= 0) fe->StringColorCodeSet(raisedLabels[item], kChosenLabel);
    card->FocusSet();
    if (g_feButtonBar) g_feButtonBar->LegendSet(36);
    FeSoundPost(7);
    if (item == page) {
      state = 4;
    } else {
      // Needs the old page, so it runs before page is overwritten. Item 0 is the card's front, the
      // others its back.
      card->TurnStart(page, item == 0 ? 2 : 3);
      page = item;
      faceDue = 1;
      Wait(30, 4);
    }
  }
}

void PcardScreen::CardInput() {
  FeCardRenderer* card = FeCardRenderer_Instance();
  // Catches a turn that outlasts the 30-frame wait.
  if (faceDue && card->RestBool()) {
    faceDue = 0;
    card->FaceShow(CurrentPlayer(), club, item);
  }
  if (FePressed(-1, kL1) || FePressed(-1, kR1)) {
    club = CardWrap(club, FePressed(-1, kR1) ? 1 : -1, kClubs);
    // The list must be refilled before CurrentPlayer is read, or the card would get a player of
    // the club just left.
    PlayersList();
    card->PlayerSet(CurrentPlayer(), club, page);
    FeSoundPost(25);
  } else if (FePressed(-1, kLeft) || FePressed(-1, kRight)) {
    playerIndex = CardWrap(playerIndex, FePressed(-1, kRight) ? 1 : -1, count);
    card->PlayerSet(CurrentPlayer(), club, page);
    FeSoundPost(25);
  } else if (FePressed(-1, kUp) || FePressed(-1, kDown)) {
    card->ListScroll(item, FePressed(-1, kDown) ? 1 : 0);
  } else if (FePressed(-1, kFeBack)) {
    // Puts back colour 4, the one MenuBuild gave the raised label.
    if (FeFontEngine* fe = g_feFontEngine)
      if (raisedLabels[item] >= 0) fe->StringColorCodeSet(raisedLabels[item], 4);
    card->FocusClear();
    if (g_feButtonBar) g_feButtonBar->LegendSet(35);
    FeSoundPost(9);
    state = 3;
  }
}

int PcardScreen::Update() {
  FeCardRenderer* card = FeCardRenderer_Instance();
  switch (state) {
    case 0:
      // Chosen on each entry, before the list is read, as the screen may be reached from either
      // side.
      TeamTable_Use(previousScreen == kRostersScreen ? TeamTableId::kA : TeamTableId::kB);
      exitCode = 0;
      item = page = 0;
      PlayersList();
      MenuBuild();
      card->Open(CurrentPlayer(), club, 0);
      if (g_feButtonBar) g_feButtonBar->LegendSet(35);
      pendingFace = 1;
      Wait(30, 3);
      return 0;
    case 2:
      if (faceDue && card->RestBool()) {
        faceDue = 0;
        card->FaceShow(CurrentPlayer(), club, item);
      }
      WaitStep(counter, nextState);
      return 0;
    case 3:
      MenuInput();
      if (state == 5) {
        MenuLeave();
        card->Close(item);
        exitCode = -1;
        HintTitleSet(-1);
        Wait(30, 6);
      }
      return 0;
    case 4:
      CardInput();
      return 0;
    case 6:
      // The next visit builds everything anew, but club and playerIndex are left alone, so it
      // reopens on the same player where the list allows.
      state = 0;
      return exitCode;
    default:
      return 0;
  }
}
