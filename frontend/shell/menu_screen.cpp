#include "frontend/shell/menu_screen.h"

#include <cstdio>
#include <cstring>

#include "frontend/shell/fe_pads.h"
#include "frontend/shell/fe_screen_manager.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_message_box.h"
#include "osd/fe_pools.h"
#include "osd/osd_widgets.h"

MenuScreen* g_menuScreen = nullptr;

namespace {
constexpr int kConfirmAnswer = 0x40, kBackAnswer = 0x10, kOtherAnswer = 128;
// An enabled item in the palette's white: the plain colour 0 leaves the font's grey, which
// reads at about 2:1 over the dark panel where the stands show through it.
constexpr int kItemColour = 19;
// A greyed item: the items' white at part strength on an opaque dark plate of its own, in
// front of the panel (50) and behind the words (45).
constexpr int kGreyedColour = kItemColour, kGreyedPlateDepth = 47;
// Its strength: 170 of 255; at 150 the strokes of the small letters, blended at their edges,
// fell to about 4.2 against the plate.
constexpr int kGreyedAlpha = 170;
// The title rod's bar lets a quarter of the ball park through, and an item over the
// scoreboard's edge or its lights stood on two grounds: an opaque box (as shade kind 2 gives)
// covers the bar's fill below the rod's slab, 3 pixels inside its outline, its corners rounded
// as the bar's; in front of the fill (the rod's depth + 5) and behind the outline (+ 3).
constexpr int kBackingBehindRod = 4;
constexpr float kBackingInset = 3;
}

void MenuScreen::ItemsSet(int count, const MenuItem* list, const char* title, int closeOnBack, int selected) {
  itemCount = count < 1 ? 1 : count > kMaxItems ? kMaxItems : count;
  for (int i = 0; i < itemCount; ++i) items[i] = list[i];
  cursor = selected;
  backAllowed = 1;
  rowGap = itemCount <= 8 ? 4 : 1;
  confirmCount = 0;
  for (int i = 0; i < kMaxItems; ++i) confirmMessages[i] = confirmItems[i] = -1;
  std::snprintf(titleText, sizeof titleText, "%s", title != nullptr ? title : "");
  closeTitleOnBack = closeOnBack;
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(29);
}

void MenuScreen::ItemConfirmSet(int count, const int* messages, const int* itemNumbers) {
  confirmCount = count < 0 ? 0 : count > kMaxItems ? kMaxItems : count;
  for (int i = 0; i < confirmCount; ++i) {
    confirmMessages[i] = messages[i];
    confirmItems[i] = itemNumbers[i];
  }
}

void MenuScreen::BackAllowedSet(int flag) {
  backAllowed = flag;
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(125);
}

int MenuScreen::NextEnabled(int from, int step) const {
  // One pass over the items: with none enabled the cursor stays where it was.
  int c = from;
  for (int n = 0; n < itemCount; ++n) {
    c = (c + step + itemCount) % itemCount;
    if (items[c].enabled) return c;
  }
  return from;
}

int MenuScreen::ItemAlpha(int item) const { return items[item].enabled ? 255 : kGreyedAlpha; }

void MenuScreen::PlateFadeOut(int item, int length, int delay) {
  if (plates[item] >= 0 && g_feBoxMan != nullptr) g_feBoxMan->FadeStart(plates[item], 255, 0, 0, length, delay, nullptr, 0, 1);
  plates[item] = -1;
}

void MenuScreen::BackingFadeOut(int length, int delay) {
  if (backing >= 0 && g_feBoxMan != nullptr) g_feBoxMan->FadeStart(backing, 255, 0, 0, length, delay, nullptr, 0, 1);
  backing = -1;
}

void MenuScreen::ItemsFadeOut(int except, int length, int delay) {
  if (g_feFontEngine == nullptr) return;
  for (int i = 0; i < itemCount; ++i) {
    if (i == except || strings[i] < 0) continue;
    PlateFadeOut(i, length, delay);
    g_feFontEngine->StringFadeStart(strings[i], ItemAlpha(i), 0, length, delay, 0, nullptr, 0, 1);
    strings[i] = -1;
  }
}

void MenuScreen::Accept(bool sound) {
  ItemsFadeOut(cursor, 6, 0);
  PlateFadeOut(cursor, 6, 6);
  BackingFadeOut(6, 6);
  if (g_feFontEngine != nullptr && strings[cursor] >= 0)
    g_feFontEngine->StringFadeStart(strings[cursor], ItemAlpha(cursor), 0, 6, 6, 0, &state, 7, 1);
  else state = 7;
  strings[cursor] = -1;
  exitCode = 1;
  HintTitleSet(1);
  if (state != 7) state = 6;
  if (sound) FeSoundPost(6);
}

int MenuScreen::Update() {
  FeRodMan* rods = g_feRodMan;
  FeFontEngine* font = g_feFontEngine;
  switch (state) {
    case 0: {
      rowHeight = static_cast<float>(FeFontEngine::FontHeightGet(2));
      titleRod = g_feScreenManager != nullptr ? g_feScreenManager->TitleRodGet() : -1;
      const bool fresh = titleRod < 0;
      if (fresh && rods != nullptr) {
        titleRod = rods->Create(titleText, 320, 320, 0, 50.0f);
        rods->MoveStart(titleRod, 20, 0, nullptr, 0, 0, 720, 320, 320, 320);
        FeSoundPost(14);
      } else if (rods != nullptr && font != nullptr && titleRod < FeRodMan::kRods && rods->rods[titleRod].label >= 0) {
        // A rod handed over comes labelled with the title of the menu the user backed out of
        // ("CONTINUE SEASON" over the SEASON menu): as this menu's title it reads this menu's.
        font->StringTextSet(rods->rods[titleRod].label, titleText);
      }
      state = 1;
      const float height = static_cast<float>(itemCount) * (rowHeight + static_cast<float>(rowGap)) + 4 + 4;
      if (rods != nullptr && titleRod >= 0) rods->BarGrowStart(titleRod, 0, 1, 20, fresh ? 20 : 0, &state, 2, height);
      else state = 2;
      return 0;
    }
    case 2: {
      float x = 320, y = 320;
      if (rods != nullptr && titleRod >= 0) rods->PosGet(titleRod, &x, &y);
      state = 3;
      if (rods != nullptr && titleRod >= 0 && g_feBoxMan != nullptr && backing < 0) {
        const FeRod& r = rods->rods[titleRod];
        const FeRodPanel& bar = r.panels[0];
        const float foot = r.mover.y - r.anchorY * r.scaleY;  // the slab's lower edge
        const int w = static_cast<int>(bar.width - 2 * kBackingInset), h = static_cast<int>(bar.target - kBackingInset);
        backing = g_feBoxMan->Create(w, h, 0, 0, 2, static_cast<int>(r.depth) + kBackingBehindRod);
        if (backing >= 0) {
          g_feBoxMan->CornerSet(backing, r.mover.x - r.anchorX + bar.x + kBackingInset, foot - bar.target + kBackingInset);
          g_feBoxMan->FadeStart(backing, 0, 255, 0, 12, 0, nullptr, 0, 0);
        }
      }
      for (int i = 0; i < itemCount; ++i) {
        strings[i] = -1;
        if (font == nullptr) continue;
        const float at[2] = {x + 290, y - 18 - 4 - rowHeight - static_cast<float>(i) * (rowHeight + rowGap) + 8};
        strings[i] = font->StringAdd(items[i].text, at, 2, 0, items[i].enabled ? kItemColour : kGreyedColour, 45);
        font->StringAlphaSet(strings[i], 0, 0, 0, 0);
        font->StringFadeStart(strings[i], 0, ItemAlpha(i), 12, 2 * i, 0, i == itemCount - 1 ? &state : nullptr, 4, 0);
        plates[i] = -1;
        if (!items[i].enabled) {
          const float w = font->StringWidthGet(strings[i]);
          plates[i] = osdw::PlateBehind(at[0] - w, at[1], w, 0, kGreyedPlateDepth, 2);
          if (plates[i] >= 0) g_feBoxMan->FadeStart(plates[i], 0, 255, 0, 12, 2 * i, nullptr, 0, 0);
        }
        if (i == cursor) font->StringColorCodeSet(strings[i], 4);
      }
      if (font == nullptr) state = 4;
      return 0;
    }
    case 4: {
      const uint32_t up = FePressed(-1, kFeUp), down = FePressed(-1, kFeDown);
      if (up || down) {
        if (font != nullptr && strings[cursor] >= 0)
          font->StringColorCodeSet(strings[cursor], items[cursor].enabled ? kItemColour : kGreyedColour);
        cursor = NextEnabled(cursor, up ? -1 : 1);
        if (font != nullptr && strings[cursor] >= 0) font->StringColorCodeSet(strings[cursor], 4);
        FeSoundPost(1);
        return 0;
      }
      if (FePressed(-1, kFeBack) && backAllowed) {
        if (font != nullptr) {
          for (int i = 0; i < itemCount; ++i) {
            if (strings[i] < 0) continue;
            PlateFadeOut(i, 12, 0);
            font->StringFadeStart(strings[i], ItemAlpha(i), 0, 12, 0, 0, i == itemCount - 1 ? &state : nullptr, 7, 1);
            strings[i] = -1;
          }
        }
        BackingFadeOut(12, 0);
        exitCode = -1;
        HintTitleSet(-1);
        FeSoundPost(8);
        state = font != nullptr ? 6 : 7;
        return 0;
      }
      if (FePressed(-1, kFeConfirm)) {
        for (int i = 0; i < confirmCount; ++i) {
          if (confirmItems[i] != cursor) continue;
          if (g_feMessageBox != nullptr) g_feMessageBox->Open(confirmMessages[i], 0, 0, 0);
          state = 5;
          return 0;
        }
        Accept(true);
      }
      return 0;
    }
    case 5: {
      exitCode = 0;
      const int answer = g_feMessageBox != nullptr ? g_feMessageBox->result : kBackAnswer;
      if (answer == kBackAnswer) {
        state = 4;
      } else if (answer == kConfirmAnswer) {
        Accept(false);
      } else if (answer == kOtherAnswer) {
        exitCode = 2;
        state = 4;
        return 2;
      }
      return 0;
    }
    case 7: {
      state = 8;
      const int next = (closeTitleOnBack || exitCode != -1) ? 9 : 11;
      if (rods != nullptr && titleRod >= 0) rods->BarGrowStart(titleRod, 0, 0, 20, 0, &state, next, 0);
      else state = next;
      return 0;
    }
    case 9: {
      state = 8;
      float x = 320, y = 320;
      if (rods != nullptr && titleRod >= 0) {
        rods->PosGet(titleRod, &x, &y);
        rods->MoveStart(titleRod, 20, 0, &state, 10, 0, x, y, x + 400, y);
        rods->SoundSet(titleRod, 15);
      } else {
        state = 10;
      }
      return 0;
    }
    case 10:
      if (rods != nullptr && titleRod >= 0) rods->Free(titleRod);
      titleRod = -1;
      state = 0;
      if (g_feScreenManager != nullptr) g_feScreenManager->TitleRodSet(-1);
      return exitCode;
    case 11:
      state = 0;
      if (g_feScreenManager != nullptr) g_feScreenManager->TitleRodSet(titleRod);
      return exitCode;
    default:
      // 1, 3, 6 and 8 wait for a widget's done value.
      return 0;
  }
}
