#include <cstdio>
#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "frontend/roster/create_screen.h"

namespace {

PlayerRecord* Copy(CreateEditor& e) { return reinterpret_cast<PlayerRecord*>(e.copy); }
const PlayerRecord* Copy(const CreateEditor& e) { return reinterpret_cast<const PlayerRecord*>(e.copy); }

}  // namespace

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
  std::strncpy(name, text ? text : "", PlayerRecord::kNameSize);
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

int CreateScreen::NextScreen(int code) {
  if (code == 1) {
    placedRookie = editor.player;
    return 44;
  }
  return previousScreen == 47 ? 15 : previousScreen;
}

void CreateScreen::GetTitle(char* out) {
  std::snprintf(out, kTitleTextSize, "%s",
                careerFlag == 1 ? "CAREER MODE" : kind == kSpringPlayer ? "SPRING TRAINING" : "CREATE PLAYER");
}
