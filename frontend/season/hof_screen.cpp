#include "frontend/season/hof_screen.h"

#include <cstdio>

#include "core/league_data.h"
#include "core/player_record.h"
#include "frontend/roster/card_renderer.h"
#include "frontend/shell/fe_pads.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_message_box.h"
#include "osd/fe_pools.h"
#include "osd/osd_widgets.h"

namespace {

constexpr uint32_t kDown = 0x4000;
constexpr int kCountdown = 45;
// The rod's two bars (x from the rod's left end, width, height): one standing above the rod
// behind the title, and one hanging under it behind all eleven rows of the list, so that the
// names read on the panel's dark body rather than on the stands. Both lie inside the
// screen's right part, clear of the card on the left, and slide out with the rod.
constexpr float kTitleBar[3] = {40, 160, 30};
constexpr float kRowsBar[3] = {2, 236, 250};
// Inside the hanging bar, from the rows' left to their right and from under the rod to the
// bar's foot, an opaque box behind the names: the bar's translucent body let a floodlight's
// pole show through behind a name's last letters. It fades in once the rod has slid in.
constexpr float kRowsBacking[4] = {406, 62, 226, 238};
// The selected row's colour while the card has the focus, and the list's selection bar: a
// deep maroon, on which the lit and the light-blue rows both read (on the league's red, 17,
// the light blue reads about 4.2 to 1).
constexpr int kAwayColour = osdw::kTextHeading, kBarColour = 16;

}  // namespace

void HallOfFameScreenScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  const HallOfFameScreen* s = owner_;
  text[0] = '\0';
  if (s == nullptr || row < 0 || row >= s->count) return;
  char name[64] = "";
  PlayerNameFormat(LowMem_Player(s->players[row]), 2, 1, name, 210);
  // The selected row shows in the focus colour while the card has the focus; the others
  // light on the rod's dark hanging bar (the mid grey of colour 0 sinks into it). While the
  // card has the focus the selected row steps back to light blue: the dark grey of colour 5
  // reads about 1.2 to 1 on the bar.
  const int colour = selected ? (s->cardFocus ? kAwayColour : 4) : kFeRodTextPlain;
  std::snprintf(text, 128, "^m%d^^j1^^c%d^%.60s, (%d)", 110, colour, name, int(s->numbers[row]));
}

int HallOfFameScreen::NextScreen(int) { return previousScreen; }

void HallOfFameScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "717 GREATS"); }

void HallOfFameScreen::ListBuild() {
  count = 0;
  for (int id = 0; id < kPlayerCount && count < kMostListed; ++id) {
    const PlayerRecord* p = LowMem_Player(id);
    if (p == nullptr || p->Availability() >= 0 || p->Attr(PlayerRecord::kCareerFlag) == 0) continue;
    players[count] = id;
    clubs[count] = p->Attr(PlayerRecord::kRetiredClub);
    numbers[count] = -p->Availability();
    ++count;
  }
}

int HallOfFameScreen::Selected() const {
  int row = 0;
  if (g_feListMan != nullptr && list >= 0) row = g_feListMan->lists[list].selected;
  return row >= 0 && row < count ? row : 0;
}

void HallOfFameScreen::RowsRecount() {
  if (g_feListMan != nullptr && list >= 0) g_feListMan->RowCountSet(list, count, 0);
}

void HallOfFameScreen::Leave() {
  FeCardRenderer_Instance()->Close(0);
  if (g_feRodMan != nullptr && rod >= 0) {
    float x = 400, y = 320;
    g_feRodMan->PosGet(rod, &x, &y);
    g_feRodMan->MoveStart(rod, 15, 0, nullptr, 0, 1, x, y, 640, y);
  }
  rod = -1;
  osdw::BoxFadeOut(rowsBacking, 15);
  osdw::TextFadeOut(titleString, 15);
  osdw::ListFadeOut(list, 15);
  exitCode = -1;
  HintTitleSet(-1);
  FeSoundPost(8);
  counter = kCountdown;
  nextState = 5;
  state = 1;
}

int HallOfFameScreen::Update() {
  switch (state) {
    case 0:
      TeamTable_Use(TeamTableId::kB);
      ListBuild();
      if (count == 0) {
        if (g_feMessageBox != nullptr) {
          g_feMessageBox->EntrySet(kNobodyBox, "NOTICE", "No players qualified\\for the 717 Hall Of Greats.\\", 9);
          g_feMessageBox->Open(kNobodyBox, 0, 0, 0);
        }
        state = 4;
        return 0;
      }
      cardPending = 1;
      cardFocus = 0;
      FeCardRenderer_Instance()->Open(players[0], clubs[0], 0);
      if (g_feRodMan != nullptr) {
        rod = g_feRodMan->Create("", 640, 320, 2, 120);
        g_feRodMan->MoveStart(rod, 15, 0, nullptr, 0, 0, 640, 320, 400, 320);
        g_feRodMan->PanelSet(rod, 0, 1, 15, 0, nullptr, 0, kTitleBar[0], kTitleBar[1], kTitleBar[2], 0, 0);
        g_feRodMan->PanelSet(rod, 1, 1, 15, 0, nullptr, 0, kRowsBar[0], kRowsBar[1], kRowsBar[2], 1, 1);
      }
      if (g_feBoxMan != nullptr) {
        rowsBacking = g_feBoxMan->Create(int(kRowsBacking[2]), int(kRowsBacking[3]), 0, 0, 2, 110);
        g_feBoxMan->CornerSet(rowsBacking, kRowsBacking[0], kRowsBacking[1]);
        g_feBoxMan->FadeStart(rowsBacking, 0, 255, 0, 15, 15, nullptr, 0, 0);
      }
      // Near-white on the title's dark bar: the light blue of headings leaves the thin strokes
      // of its small letters under 4.5 there.
      titleString = osdw::Text("717 Greats", 520, 340, 1, 1, osdw::kTextPlain, 100);
      osdw::TextFadeIn(titleString, 15, 0);
      if (g_feListMan != nullptr) {
        list = g_feListMan->Create(count, 11, 2, 1, 100, &source, 0, 200, 3, 410, 280);
        g_feListMan->FadeStart(list, 0, 255, 1, 15, 0, nullptr, 0, 0);
        g_feListMan->HighlightSet(list, kBarColour);
      }
      if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(29);
      counter = kCountdown;
      nextState = 2;
      state = 1;
      return 0;
    case 1:
      WaitStep(counter, nextState);
      return 0;
    case 2: {
      FeCardRenderer* card = FeCardRenderer_Instance();
      if (cardPending) {
        cardPending = 0;
        card->FaceShow(players[Selected()], clubs[Selected()], 0);
        card->LegendVisibleSet(1);
      }
      if (FePressed(-1, kFeUp | kDown)) {
        if (g_feListMan != nullptr && list >= 0) g_feListMan->SelectMove(list, FePressed(-1, kDown) ? 1 : 0);
        card->PlayerSet(players[Selected()], clubs[Selected()], 0);
      } else if (FePressed(-1, kFeConfirm)) {
        card->FocusSet();
        cardFocus = 1;
        RowsRecount();
        if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(57);
        FeSoundPost(7);
        state = 3;
      } else if (FePressed(-1, kFeBack)) {
        Leave();
      }
      return 0;
    }
    case 3: {
      FeCardRenderer* card = FeCardRenderer_Instance();
      if (FePressed(-1, kFeUp | kDown)) {
        card->ListScroll(0, FePressed(-1, kDown) ? 1 : 0);
      } else if (FePressed(-1, kFeBack)) {
        card->FocusClear();
        cardFocus = 0;
        RowsRecount();
        if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(29);
        FeSoundPost(7);
        state = 2;
      }
      return 0;
    }
    case 4:
      if (g_feMessageBox == nullptr || g_feMessageBox->state == 0) {
        exitCode = -1;
        HintTitleSet(-1);
        FeSoundPost(8);
        state = 0;
        return -1;
      }
      return 0;
    default:
      state = 0;
      return exitCode;
  }
}
