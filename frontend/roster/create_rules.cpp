#include <cstdio>
#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "frontend/roster/create_screen.h"
#include "frontend/roster/putrook_screen.h"
#include "frontend/shell/fe_keyboard.h"
#include "frontend/shell/fe_screen_manager.h"

namespace {

// A name takes letters, spaces and no digits, as wide as the card's name field shows. The
// keyboard stands where the card browser's does: its slide ends at the point it opens at, and
// further left its keys would leave the screen.
void KeyboardStart(FeKeyboard& keyboard) { keyboard.Open(340, 50, PlayerRecord::kNameSize - 1, 160, 1); }

PlayerRecord* Copy(CreateEditor& e) { return reinterpret_cast<PlayerRecord*>(e.copy); }
const PlayerRecord* Copy(const CreateEditor& e) { return reinterpret_cast<const PlayerRecord*>(e.copy); }

}  // namespace

int CreateScreen::FirstPage() {
  editor.spring = kind == kSpringPlayer ? 1 : 0;
  if (kind == kSpringPlayer) {
    // The spring player is always a fielder, whatever the rookie slot last held.
    const auto load = [this] {
      CreatedPlayerLoad(&editor, kRookieSlot);
      if (Copy(editor)->Position() == 0) editor.copy[PlayerRecord::kPosition] = 2;
    };
    load();
    if (reeditFlag) {
      reeditFlag = 0;
      return 8;
    }
    CareerPlayerReset(1);
    load();
    editor.positionLocked = 0;
    return 10;
  }
  if (reeditFlag) {
    reeditFlag = 0;
    return 8;
  }
  if (careerFlag == 1) CareerPlayerReset(0);
  kind = kPositionPlayer;
  return 2;
}

int CreateScreen::KindTake() {
  const int slot = CreatedPlayerSlotFind();
  if (slot < 0 && !careerFlag) return 8;
  CreatedPlayerLoad(&editor, careerFlag ? kRookieSlot : slot);
  const bool pitcher = kind == kPitcher;
  editor.copy[PlayerRecord::kPosition] = static_cast<uint8_t>(pitcher ? 0 : 2);
  editor.positionLocked = pitcher ? 1 : 0;
  return 0;
}

int CreateScreen::ListTake(int row) {
  const int player = kFirstCreatedSlot + row;
  if (row < 0 || row >= kCreatedSlots || !CreatedSlotEditable(player)) return 14;
  CreatedPlayerLoad(&editor, player);
  kind = Copy(editor)->Position() == 0 ? kPitcher : kPositionPlayer;
  if (kind == kPitcher || CreatedPlayerClubFind(player) >= 0) editor.positionLocked = 1;
  return 0;
}

void CreateScreen::NameSet(int which, const char* text) {
  // The keyboard's buffer is longer than a name field: the record's own setter keeps 15
  // characters and the terminator.
  char name[PlayerRecord::kNameSize + 1] = {};
  std::snprintf(name, sizeof name, "%.*s", PlayerRecord::kNameSize, text ? text : "");
  if (which == 0) PlayerRecord::FirstNameSet(Copy(editor)->NameBlock(), name);
  else PlayerRecord::LastNameSet(Copy(editor)->NameBlock(), name);
}

const char* CreateScreen::Name(int which) const {
  return which == 0 ? Copy(editor)->FirstName() : Copy(editor)->LastName();
}

int CreateScreen::NameDone(int which) {
  if (Name(which)[0] == '\0') return 12;
  Copy(editor)->Int16Set(PlayerRecord::kSpokenName, CreatedNameSpeechLookup(Name(0), Name(1)));
  return 0;
}

void CreateScreen::GeneralBack() {
  if (Name(0)[0] != '\0' && Name(1)[0] != '\0') return;
  NameSet(0, "");
  NameSet(1, "");
}

int CreateScreen::SaveQuestion() const { return CreatedPlayerClubFind(editor.player) < 0 ? 9 : 13; }

int CreateScreen::BattingCross() {
  if (careerFlag == 1 || kind == kSpringPlayer) {
    CreatedPlayerSave(&editor);
    return 0;
  }
  return SaveQuestion();
}

CreateScreen::SaveAnswer CreateScreen::SaveAnswerTake(int message, uint32_t presses) {
  constexpr uint32_t kTriangle = 0x10, kCircle = 0x20, kCross = 0x40;
  if (presses & kCross) {
    CreatedPlayerSave(&editor);
    return message == 9 ? SaveAnswer::kSavedAndPlace : SaveAnswer::kSavedAndLeave;
  }
  if (message == 9 && (presses & kCircle)) {
    CreatedPlayerSave(&editor);
    return SaveAnswer::kSavedAndLeave;  // he stays a free agent
  }
  if (presses & kTriangle) return SaveAnswer::kBackToBatting;
  return SaveAnswer::kIgnored;
}

void CreateScreen::KeyboardOpen(FeKeyboard& keyboard) {
  KeyboardStart(keyboard);
  keyboard.Slide(0, 45, 0, 0);
  if (Name(0)[0] != '\0' || Name(1)[0] != '\0') {
    keyboardMode = 1;
    std::snprintf(savedName, sizeof savedName, "%s", Name(nameRow));
    keyboard.TextSet(savedName);
  } else {
    keyboardMode = 2;
    nameRow = 0;
    savedName[0] = '\0';
  }
}

bool CreateScreen::KeyboardFrame(const FeKeyboard& keyboard) {
  if (keyboardMode == 0 || std::strcmp(keyboard.text, Name(nameRow)) == 0) return false;
  NameSet(nameRow, keyboard.text);
  return true;
}

CreateScreen::KeyDone CreateScreen::KeyboardDone(FeKeyboard& keyboard) {
  if (Name(nameRow)[0] == '\0') return KeyDone::kRefused;
  if (keyboardMode == 2 && nameRow == 0) {
    // The accepted first name is what a cancel of the last name keeps.
    nameRow = 1;
    savedName[0] = '\0';
    // Opened afresh in place, so the last name starts empty and with a capital like the first.
    keyboard.Close();
    KeyboardStart(keyboard);
    return KeyDone::kNextName;
  }
  keyboard.Slide(1, 45, 0, 1);
  keyboardMode = 0;
  NameDone(nameRow);
  return KeyDone::kClosed;
}

void CreateScreen::KeyboardCancel(FeKeyboard& keyboard) {
  keyboard.Slide(1, 45, 0, 1);
  keyboard.TextSet(savedName);
  KeyboardFrame(keyboard);
  keyboardMode = 0;
}

int CreateScreen::NextScreen(int code) {
  if (code == 1) {
    placedRookie = editor.player;
    if (auto* place = g_feScreenManager ? dynamic_cast<PutrookScreen*>(g_feScreenManager->Screen(44)) : nullptr)
      place->rookie = editor.player;
    return 44;
  }
  return previousScreen == 47 ? 15 : previousScreen;
}

void CreateScreen::GetTitle(char* out) {
  std::snprintf(out, kTitleTextSize, "%s",
                careerFlag == 1 ? "CAREER MODE" : kind == kSpringPlayer ? "SPRING TRAINING" : "CREATE PLAYER");
}
