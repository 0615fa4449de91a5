#include "longhit/contest_menu.h"

#include "osd/fe_box.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_pools.h"
#include "osd/osd_graphics.h"
#include "osd/osd_widgets.h"

using osdw::Sound;

namespace {

constexpr int kUp = 0x1000;
constexpr int kDown = 0x4000;
constexpr int kConfirm = 0x0040;
constexpr int kBack = 0x0010;
constexpr int kStart = 0x0800;

constexpr int kSoundMove = 1;
constexpr int kSoundClose = 8;
constexpr int kSoundOpen = 17;
constexpr int kLegendPause = 29, kLegendEnd = 125;
constexpr float kLabelRight = 246.0f;
constexpr int kOpaque = kFeBoxOpaque;

struct Item {
  const char* label;
  int choice;
};
const Item kPauseItems[] = {{"Resume Game", ContestMenu::kResume}, {"Standings", ContestMenu::kStandings},
                            {"Batting View", ContestMenu::kBattingView}, {"Options", ContestMenu::kOptions},
                            {"Restart", ContestMenu::kRestart},        {"Quit", ContestMenu::kQuit}};
const Item kEndItems[] = {{"Standings", ContestMenu::kStandings},
                          {"Winner", ContestMenu::kWinner},
                          {"Restart", ContestMenu::kRestart},
                          {"Quit", ContestMenu::kQuit}};

const Item* Items(int kind) { return kind == ContestMenu::kPause ? kPauseItems : kEndItems; }

}  // namespace

int ContestMenu::ItemCount() const {
  return kind == kPause ? int(sizeof kPauseItems / sizeof *kPauseItems) : int(sizeof kEndItems / sizeof *kEndItems);
}

int ContestMenu::ChoiceGet() const { return Items(kind)[selected].choice; }

void ContestMenu::Build(int kindArg, int forPad) {
  kind = kindArg == kPause ? kPause : kEnd;
  pad = forPad;
  confirm = 0;
  const int count = ItemCount();
  if (selected < 0 || selected >= count) selected = 0;
  OSDGraphics::HeaderShow(380);
  OSDGraphics::HeaderTitleShow("Home Run Derby");
  for (int i = 0; i < count; ++i) {
    const float y = 280.0f - 40.0f * float(i);
    if (g_feBoxMan != nullptr) {
      // Opaque bodies (shade kind 2): through the see-through ones the park showed its
      // scoreboard and sky behind one label, half dark and half light.
      small[i] = g_feBoxMan->Create(300, 32, 0, 1, kOpaque, 30);
      large[i] = g_feBoxMan->Create(316, 40, 0, 1, kOpaque, 30);
      g_feBoxMan->StyleBitSet(large[i], 1);
      g_feBoxMan->GrowStart(small[i], 0, 8, 0, nullptr, 0, 0, -32.0f, y);
      g_feBoxMan->GrowStart(large[i], 0, 8, 0, nullptr, 0, 0, -32.0f, y - 4);
    }
    const char* label = Items(kind)[i].label;
    // On the items' dark boxes a plain label reads in near-white (grey sinks into them over
    // the bright park), as the match's pause menu writes its own.
    // The labels end at x 246, six short of the menu's own 252: a confirmation's title box
    // opens at x 250 over the first item's row, and a label reaching it runs onto its rim.
    plain[i] = osdw::Text(label, kLabelRight, y + 6, 2, 1, kFeRodTextPlain, 25);
    lit[i] = osdw::Text(label, kLabelRight, y, 2, 2, 4, 25);
    if (g_feFontEngine != nullptr) g_feFontEngine->StringHideSet(lit[i], 1);
    osdw::TextFadeIn(plain[i], 8, 8);
    osdw::TextFadeIn(lit[i], 8, 8);
  }
  shown = 1;
  Highlight(selected, -1);
  // The pause menu's bar is already up (the overlay put it up with the menu); the end menu
  // puts up its own, with the dark strip its words read on over the field.
  if (kind == kEnd) OSDGraphics::ButtonBarUp();
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(kind == kPause ? kLegendPause : kLegendEnd);
  state = kAnimating;
  frames = kOpenFrames;
  closedState = kReady;
  Sound(kSoundOpen);
}

void ContestMenu::Highlight(int now, int old) {
  auto show = [this](int item, int on) {
    if (item < 0 || item >= ItemCount()) return;
    if (g_feBoxMan != nullptr) {
      // The style bit moves to the box the item does not show.
      g_feBoxMan->StyleBitSet(large[item], on ? 0 : 1);
      g_feBoxMan->StyleBitSet(small[item], on ? 1 : 0);
    }
    if (g_feFontEngine != nullptr) {
      g_feFontEngine->StringHideSet(lit[item], on ? 0 : 1);
      g_feFontEngine->StringHideSet(plain[item], on ? 1 : 0);
    }
  };
  if (!shown) return;
  if (old >= 0) show(old, 0);
  show(now, 1);
}

void ContestMenu::Close() {
  if (shown) {
    OSDGraphics::HeaderHide();
    OSDGraphics::HeaderTitleHide();
    for (int i = 0; i < kItemsMost; ++i) {
      osdw::BoxFadeOut(small[i], kCloseFrames);
      osdw::BoxFadeOut(large[i], kCloseFrames);
      osdw::TextFadeOut(plain[i], kCloseFrames);
      osdw::TextFadeOut(lit[i], kCloseFrames);
    }
    shown = 0;
  }
  state = kAnimating;
  frames = kCloseFrames;
  closedState = kClosed;
  Sound(kSoundClose);
}

int ContestMenu::Update(int pressed, int answer) {
  switch (state) {
    case kAnimating:
      if (--frames <= 0) state = closedState;
      return state == kClosed ? 1 : 0;
    case kReady:
      if (kind == kPause && (pressed & (kBack | kStart))) {
        // Back or Start leave the pause menu as Resume Game does.
        Highlight(0, selected);
        selected = 0;
        Close();
      } else if (pressed & (kUp | kDown)) {
        const int old = selected;
        selected = FeWrapIndex(selected, (pressed & kUp) ? -1 : 1, ItemCount(), 0);
        Highlight(selected, old);
        Sound(kSoundMove);
      } else if (pressed & kConfirm) {
        const int choice = ChoiceGet();
        if (choice == kRestart || choice == kQuit) {
          // Both end the contest as it stands, so the player is asked first.
          confirm = asked = choice == kQuit ? kConfirmQuit : kConfirmRestart;
          state = kConfirming;
        } else {
          Close();
        }
      }
      return 0;
    case kConfirming:
      if (answer == kBack) {
        confirm = 0;
        state = kReady;
      } else if (answer == kConfirm) {
        confirm = 0;
        Close();
      }
      return 0;
    case kClosed:
      return 1;
    default:
      return 0;
  }
}
