/*
 * Holds the typed text and key cursor of one keyboard and keeps its frame, label strings and
 * cursor bar in step with them. Open makes the objects, Slide may then set them moving, and
 * Update, called once a frame, either advances the slide or passes the new presses to Input, then
 * has Layout place everything about x, y. Input moves the cursor or edits the text, and Refresh
 * copies the text to its string. Closing after a slide takes one more Update, which frees the
 * objects and resets the state.
 */
#include "frontend/shell/fe_keyboard.h"

#include <cstdio>
#include <cstring>

#include "frontend/shell/fe_pads.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_pools.h"

FeKeyboard* g_feKeyboard = nullptr;

namespace {

constexpr uint32_t kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000, kSquare = 0x80, kCross = 0x40;

// Each row of 13 keys is split over four strings, indexed 4 * row + i. kSmall must keep the same
// split, since CaseSet swaps the labels index by index.
const char* const kCapitals[8] = {"A^m27^B^m52^C^m79^D",     "^m107^E^m135^F^m157^G^m184^H",
                                  "^m214^I^m239^J^m264^K^m292^L", "^m317^M",
                                  "N^m26^O^m54^P^m78^Q",     "^m105^R^m133^S^m157^T^m184^U",
                                  "^m210^V^m233^W^m264^X^m290^Y", "^m317^Z"};
const char* const kSmall[8] = {"a^m27^b^m54^c^m80^d",     "^m107^e^m135^f^m159^g^m185^h",
                               "^m214^i^m240^j^m264^k^m292^l", "^m315^m",
                               "n^m27^o^m54^p^m80^q",     "^m108^r^m135^s^m159^t^m185^u",
                               "^m212^v^m236^w^m264^x^m290^y", "^m318^z"};
const char* const kDigits[4] = {"0^m27^1^m54^2^m80^3", "^m106^4^m134^5^m158^6^m186^7", "^m212^8^m239^9^m268^.^m288^ ",
                                "^m317^ "};

// The slide's path, ending at (440, 142): the keyboard is moved along it so that the
// slide in ends at the origin the caller opened it at.
const float kSlideIn[4][2] = {{-64, -64}, {150, 112}, {320, 224}, {440, 142}};

// Covers the ten digits and the point; backspace and space, 37 and 38, stay reachable in a locked
// row.
bool Locked(int key) { return key >= 26 && key <= 36; }

}  // namespace

FeKeyboard::FeKeyboard() { Reset(); }

// Forgets the object ids without freeing them, so an open keyboard should end through Close, which
// frees first.
void FeKeyboard::Reset() {
  upperCase = 1;
  frameObject = -1;
  textString = -1;
  cursorBar = -1;
  for (int32_t& l : labels) l = -1;
  active = 0;
  inputEnabled = 0;
  closePending = 0;
  cursor = 0;
  maxLength = 0;
  maxWidth = 0;
  mover.Reset();
  sliding = 0;
  std::memset(text, 0, sizeof text);
  if (g_feFontEngine != nullptr) g_feFontEngine->ModalCoverClear(FeFontEngine::kModalKeyboard);
}

void FeKeyboard::Open(float ox, float oy, int length, int width, int locked) {
  if (active) return;
  x = originX = ox;
  y = originY = oy;
  upperCase = 1;
  // At most 31, as text has 32 bytes and needs one for the terminator.
  maxLength = length < 0 ? 0 : (length > 31 ? 31 : length);
  maxWidth = width;
  digitsLocked = locked;
  cursor = 0;
  std::memset(text, 0, sizeof text);
  if (g_feClumpMan != nullptr) frameObject = g_feClumpMan->Add(68, 0, -100, -100, kFrameDepth, 1);
  if (g_feFontEngine != nullptr) {
    // Everything is made at (-100, -100) and gets its real place from Layout at the next Update.
    const float at[2] = {-100, -100};
    for (int row = 0; row < 3; ++row)
      for (int i = 0; i < 4; ++i) {
        const char* label = row == 2 ? kDigits[i] : kCapitals[4 * row + i];
        // The keys near-white on the frame's dark blue, where the grey of colour 0 reads about
        // 3.5 to 1; a locked digits row stays dark grey.
        labels[4 * row + i] = g_feFontEngine->StringAdd(label, at, 0, 0, row == 2 && locked ? 5 : kFeRodTextPlain, 25);
      }
    textString = g_feFontEngine->StringAdd("", at, 0, 1, kFeRodTextPlain, 25);
  }
  if (g_feBarMan != nullptr) cursorBar = g_feBarMan->Create(4, 24, -100, -100, 23, 23, 64);
  Refresh();
  inputEnabled = 1;
  active = 1;
}

void FeKeyboard::Slide(int path, int frames, int delay, int closeWhenDone) {
  float points[4][3] = {};
  for (int i = 0; i < 4; ++i) {
    // Both directions share one table: path 1 reads it backwards. With the origin at (300, 100)
    // the first point in is (300 - 64 - 440, 100 - 64 - 142), which is (-204, -106), and the last
    // is the origin itself.
    const float* p = kSlideIn[path == 0 ? i : 3 - i];
    points[i][0] = originX + p[0] - kSlideIn[3][0];
    points[i][1] = originY + p[1] - kSlideIn[3][1];
  }
  mover.SplineMoveStart(points, frames, delay, nullptr, 0);
  // Without the engine's spline support (no spline made) it slides straight from the path's
  // start to its end in the same time.
  if (!(mover.flags & FeMover::kMoving))
    mover.MoveStart(frames, delay, nullptr, 0, points[0][0], points[0][1], points[3][0], points[3][1]);
  slideCloses = closeWhenDone;
  sliding = 1;
}

void FeKeyboard::Close() {
  if (g_feClumpMan != nullptr && frameObject >= 0) g_feClumpMan->Free(frameObject);
  if (g_feFontEngine != nullptr) {
    for (int32_t l : labels)
      if (l >= 0) g_feFontEngine->StringFree(l);
    if (textString >= 0) g_feFontEngine->StringFree(textString);
  }
  if (g_feBarMan != nullptr && cursorBar >= 0) g_feBarMan->Free(cursorBar);
  // Reset puts the ids back to -1, so a second Close frees nothing.
  Reset();
}

void FeKeyboard::TextSet(const char* t) {
  // The text is cut at 31 characters and not at maxLength; Add refuses further keys while it is
  // that long or longer. t must point to a string, and the case is left as it was.
  std::snprintf(text, sizeof text, "%s", t);
  Refresh();
}

void FeKeyboard::InputEnable(int flag) {
  if (active) inputEnabled = flag;
}

void FeKeyboard::Update() {
  // Checked first, so the close comes one call after the slide's last step, which is still laid
  // out.
  if (closePending) {
    Close();
    return;
  }
  if (!active) return;
  if (sliding) {
    mover.Update();
    x = mover.x;
    y = mover.y;
    if (!(mover.flags & FeMover::kMoving)) {
      sliding = 0;
      // The flag given to Slide takes effect only here, at the end of the path.
      closePending = slideCloses;
    }
  } else if (inputEnabled) {
    Input(FePressed(-1, 0xFFFF));
  }
  Layout();
}

void FeKeyboard::Move(uint32_t presses) {
  if (presses & kUp) {
    // cursor / kColumns is the row and cursor % kColumns the column. Moves wrap within the column
    // or row: up from 5 gives 31, left from 13 gives 25. The directions are tested one after
    // another, so a diagonal press applies both.
    cursor = cursor / kColumns == 0 ? cursor + 2 * kColumns : cursor - kColumns;
    FeSoundPost(2);
  }
  if (presses & kDown) {
    cursor = cursor / kColumns == 2 ? cursor - 2 * kColumns : cursor + kColumns;
    FeSoundPost(2);
  }
  if (presses & kLeft) {
    cursor = cursor % kColumns == 0 ? cursor + kColumns - 1 : cursor - 1;
    FeSoundPost(2);
  }
  if (presses & kRight) {
    cursor = cursor % kColumns == kColumns - 1 ? cursor - (kColumns - 1) : cursor + 1;
    FeSoundPost(2);
  }
}

void FeKeyboard::Input(uint32_t presses) {
  if (presses & (kUp | kDown | kLeft | kRight)) {
    Move(presses);
    // The locked digits are passed over in the direction of the move; a row has 13 keys,
    // so 13 steps always leave them.
    for (int i = 0; i < kColumns && digitsLocked && Locked(cursor); ++i) Move(presses);
  }
  // Square returns early, so cross in the same frame types nothing. A direction with cross types
  // the key the cursor has just reached.
  if (presses & kSquare) {
    CaseSet(!upperCase);
    FeSoundPost(3);
    return;
  }
  if (presses & kCross) {
    if (cursor == kBackspace) {
      Erase();
      FeSoundPost(21);
    } else {
      Add(cursor);
      FeSoundPost(20);
    }
    Refresh();
  }
}

void FeKeyboard::Add(int key) {
  // The key number gives the character: 33 is '0' + 7, and 3 is 'D' or 'd' by the current case.
  // digitsLocked is not looked at here; Input keeps the cursor off those keys.
  const int length = int(std::strlen(text));
  if (length >= maxLength) return;
  char c = 0;
  if (key == kSpace) {
    if (length == 0) return;
    c = ' ';
  } else if (key >= 26 && key <= 35) {
    c = char('0' + key - 26);
  } else if (key == 36) {
    c = '.';
  } else if (key >= 0 && key <= 25) {
    c = char((upperCase ? 'A' : 'a') + key);
  } else {
    return;
  }
  // The width as shown before this key: a text already past the limit takes no more.
  float shownWidth = 0;
  // Measured from the string on screen, so the caret counts when it is shown. Without a font
  // engine the width stays 0.
  if (g_feFontEngine != nullptr && textString >= 0) shownWidth = g_feFontEngine->StringWidthGet(textString);
  text[length] = c;
  text[length + 1] = '\0';
  // Whatever the first character is, it switches the keys to small letters.
  if (length + 1 == 1) CaseSet(0);
  if (shownWidth > float(maxWidth)) text[length] = '\0';
  // Needed when the width check has just taken back the first character: the line above it had
  // already switched to small letters.
  if (text[0] == '\0') CaseSet(1);
}

void FeKeyboard::Erase() {
  const size_t length = std::strlen(text);
  if (length > 0) text[length - 1] = '\0';
  // Runs on an empty text too, so backspace there brings back capitals even if square had chosen
  // small letters.
  if (text[0] == '\0') CaseSet(1);
}

void FeKeyboard::Refresh() {
  if (g_feFontEngine == nullptr || textString < 0) return;
  char shown[40];
  // The bar after the text shows that there is room by count; it goes when maxLength is reached.
  // 31 characters, the bar and the terminator fit in shown.
  std::snprintf(shown, sizeof shown, int(std::strlen(text)) < maxLength ? "%s|" : "%s", text);
  g_feFontEngine->StringTextSet(textString, shown);
}

void FeKeyboard::CaseSet(int upper) {
  if (upper == upperCase) return;
  // Set before the font engine check, because Add takes the letter case from it even when there
  // are no labels. Only labels 0 to 7 change, as the digits row has no case.
  upperCase = upper;
  if (g_feFontEngine == nullptr) return;
  for (int i = 0; i < 8; ++i)
    if (labels[i] >= 0) g_feFontEngine->StringTextSet(labels[i], upper ? kCapitals[i] : kSmall[i]);
}

void FeKeyboard::Layout() {
  if (g_feClumpMan != nullptr && frameObject >= 0) {
    const float at[2] = {x, y};
    g_feClumpMan->PosSet(frameObject, at);
  }
  if (g_feFontEngine != nullptr) {
    for (int row = 0; row < 3; ++row)
      for (int i = 0; i < 4; ++i) {
        const float at[2] = {x - 166, y + 41 - 26.5f * float(row)};
        if (labels[4 * row + i] >= 0) g_feFontEngine->StringPosSet(labels[4 * row + i], at);
      }
    const float at[2] = {x - 80, y + 80};
    if (textString >= 0) g_feFontEngine->StringPosSet(textString, at);
    // The frame stands over the page where it is placed now, so the page's rows under it are
    // not meant to be read while it is open.
    const float frame[4] = {x + kFrameLeft, y + kFrameBottom, x + kFrameRight, y + kFrameTop};
    if (active) g_feFontEngine->ModalCoverSet(FeFontEngine::kModalKeyboard, frame, nullptr, kFrameDepth);
  }
  if (g_feBarMan != nullptr && cursorBar >= 0) {
    FeBar& bar = g_feBarMan->bars[cursorBar];
    // One step per column and row: cursor 15 is column 2, row 1, so the bar stands at x - 170 +
    // 52.8 and y + 41 - 26. It is hidden during a slide.
    bar.x = x - 170 + float(cursor % kColumns) * 26.4f;
    bar.y = y + 41 - float(cursor / kColumns) * 26;
    bar.hidden = Sliding() ? 1 : 0;
  }
}
