/*
 * Holds the facts about one player that his models are dressed from, and works out his head folder
 * and scales. GeneratePlayerProfile fills the info from the player's bytes in the league data and
 * keeps a pointer to them, from which Height, Weight and Record read later. Those bytes are not
 * owned and must outlive the info, while the head folder is its own heap copy. Changing a hand
 * through its setter can re-equip the owning model; filling or copying the info writes the hands
 * directly and does not.
 */
#include "models/zor_player_info.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/player_record.h"
#include "models/zor_player.h"
#include "platform/debug_log.h"

namespace {

const char* RoleName(int role) {
  static const char* const kNames[] = {"Fielder", "Pitcher", "Cathers", "Batter", "Runner"};
  return role >= 0 && role <= 4 ? kNames[role] : "Undefined";
}

const char* PositionName(int position) {
  static const char* const kNames[] = {"Pitcher",   "Catcher",   "First Base", "Second Base",  "Third Base",
                                       "Short Stop", "Left Field", "Center Field", "Right Field", "DH Deep"};
  return position >= 0 && position <= 9 ? kNames[position] : "Uninitialized";
}

// A name of the data block: at most 15 characters, terminated within 16 bytes.
void NameFrom(const uint8_t* p, char out[17]) {
  std::memcpy(out, p, 16);
  out[16] = '\0';
}

// Letters and digits only.
void Keep(const char* in, char* out, int capacity) {
  // `n` counts kept characters only, so skipped ones use no room. The cast matters because isalnum
  // is undefined for negative char values.
  int n = 0;
  for (; *in && n < capacity - 1; ++in)
    if (std::isalnum(static_cast<unsigned char>(*in))) out[n++] = *in;
  out[n] = '\0';
}

}  // namespace

// "UnInited" has eight letters, which agrees with the default shortNameOdd of 0.
ZorPlayerInfo::ZorPlayerInfo() {
  std::snprintf(name, sizeof name, "%s", "no Init");
  std::snprintf(shortName, sizeof shortName, "%s", "UnInited");
}

ZorPlayerInfo::~ZorPlayerInfo() { delete[] headFolder; }

// The owner stays as it was, since it belongs to this info and not to its contents. The head
// folder is duplicated, but playerData is shared with the source.
void ZorPlayerInfo::CopyFrom(const ZorPlayerInfo& o) {
  SetName(o.name);
  SetShortName(o.shortName);
  SetHeadFolder(o.headFolder);
  // The hands are taken as they are: the owner re-equips itself once the whole info is in
  // (ZorPlayer::ApplyInfo), and re-equipping from a half-copied info would dress the model
  // from what it wore before (its old club among them).
  batsLeft = o.batsLeft;
  throwsLeft = o.throwsLeft;
  position = o.position;
  firstTeam = o.firstTeam;
  created = o.created;
  skinTone = o.skinTone;
  number = o.number;
  role = o.role;
  maskStyle = o.maskStyle;
  showName = o.showName;
  showNumber = o.showNumber;
  fieldingHelmet = o.fieldingHelmet;
  gumChewer = o.gumChewer;
  chewsWhileBatting = o.chewsWhileBatting;
  playerData = o.playerData;
  dirt = o.dirt;
  grass = o.grass;
  slideStainPending = o.slideStainPending;
}

void ZorPlayerInfo::SetName(const char* text) { std::snprintf(name, sizeof name, "%s", text ? text : ""); }

void ZorPlayerInfo::SetShortName(const char* text) {
  std::snprintf(shortName, sizeof shortName, "%s", text ? text : "");
  // Taken from the stored text, after the cut to 13 characters: a 14-letter name is kept as 13 and
  // counts as odd. ZorTeam::PaintJersey picks the 13-cell strip for odd names and the 10-cell one
  // for even.
  shortNameOdd = int32_t(std::strlen(shortName) & 1);
}

void ZorPlayerInfo::SetHeadFolder(const char* text) {
  // The old folder is freed before the text is read, so `text` must not point into it.
  delete[] headFolder;
  headFolder = nullptr;
  if (!text) return;
  headFolder = new char[std::strlen(text) + 1];
  std::strcpy(headFolder, text);
}

void ZorPlayerInfo::GeneratePlayerProfile(const uint8_t* data) {
  if (!data) return;
  char first[17], last[17];
  NameFrom(data + PlayerDataBytes::kFirstName, first);
  NameFrom(data + PlayerDataBytes::kLastName, last);
  char full[40];
  std::snprintf(full, sizeof full, "%s %s", first, last);
  SetName(full);
  SetShortName(last);
  number = data[PlayerDataBytes::kNumber];
  throwsLeft = data[PlayerDataBytes::kThrowsLeft] == 1;
  batsLeft = data[PlayerDataBytes::kBatsLeft] == 1;
  int pos = data[PlayerDataBytes::kPosition];
  // A position above 9 is reported and the earlier one kept, so PositionName's table still covers
  // it.
  if (pos <= 9) {
    position = uint8_t(pos);
  } else {
    std::printf("ERROR!!!!! ZorPlayerInfo::GeneratePlayerProfile. What is position %d\n", pos);
  }
  char folder[64];
  ZorHeadFolderMake(first, last, folder, sizeof folder);
  SetHeadFolder(folder);
  playerData = data;
  role = kRoleNone;
  skinTone = data[PlayerDataBytes::kSkinTone];
  maskStyle = data[PlayerDataBytes::kMaskStyle] != 0;
}

void ZorPlayerInfo::SetBatHand(int left) {
  // Compared before the store, and stored before the call, so that SetEquipment already finds the
  // new hand in the info.
  const bool changed = batsLeft != left;
  batsLeft = left;
  if (changed && role == kRoleBatter && owner) owner->SetEquipment(kRoleBatter, 1);
}

void ZorPlayerInfo::SetThrowHand(int left) {
  const bool changed = throwsLeft != left;
  throwsLeft = left;
  if (changed && (role == kRoleFielder || role == kRolePitcher) && owner) owner->SetEquipment(role, 1);
}

void ZorPlayerInfo::AddDirt(float amount) {
  // The fraction is cut off and the sum stops at 255, the full alpha of the stain quad: three
  // calls with 0.5 give 127, 254 and then 255, not 381.
  dirt += int32_t(amount * 255.0f);
  if (dirt > 255) dirt = 255;
}

void ZorPlayerInfo::AddGrass(float amount) {
  grass += int32_t(amount * 255.0f);
  if (grass > 255) grass = 255;
}

// The player data is the league record from its byte 4 on.
PlayerRecord* ZorPlayerInfo::Record() const {
  // Valid only when playerData points 4 bytes into a whole record, as SetRecord leaves it.
  return playerData ? reinterpret_cast<PlayerRecord*>(const_cast<uint8_t*>(playerData) - 4) : nullptr;
}

void ZorPlayerInfo::SetRecord(PlayerRecord* record) { playerData = record ? record->b + 4 : nullptr; }

int ZorPlayerInfo::Height() const { return playerData ? playerData[PlayerDataBytes::kHeight] : 0; }

int ZorPlayerInfo::Weight() const {
  if (!playerData) return 0;
  // Stored low byte first and less 100: bytes 85 and 0 give 185 pounds, 44 and 1 give 300 + 100 =
  // 400.
  return (playerData[PlayerDataBytes::kWeight] | playerData[PlayerDataBytes::kWeight + 1] << 8) + 100;
}

void ZorPlayerInfo::Print() const {
  plat::DebugPrint("Player: %s, (%s) %s, # %d,\n\t Bats %s handed, fields %s handed, skin %d, current style %s\n", name,
              headFolder ? headFolder : "", PositionName(position), number, batsLeft ? "left" : "right",
              throwsLeft ? "left" : "right", skinTone, RoleName(role));
  if (playerData) plat::DebugPrint("\t  Height: %d, Weight %d\n", Height(), Weight());
}

void ZorHeadFolderMake(const char* first, const char* last, char* out, int capacity) {
  char f[17], l[17];
  Keep(first, f, sizeof f);
  Keep(last, l, sizeof l);
  // Last name first: first "Al" and last "De La" give "data/heads/DeLa_Al/".
  std::snprintf(out, size_t(capacity), "data/heads/%s_%s/", l, f);
}

void ZorScaleCompute(int h, int w, float* heightScale, float* bodyScale) {
  static const float kLine[5][2] = {{0.0040384615f, 0.2138462f},
                                    {0.002f, 0.6f},
                                    {0.0031578946f, 0.32842106f},
                                    {0.004f, 0.12999994f},
                                    {0.0033766231f, 0.22285712f}};
  // Height only picks the line; the weight is then put through it. The bounds belong to the class
  // above, so 72 inches is class 3: at 230 pounds s = 0.92 + 0.13 = 1.05, and the body scale is 1
  // + 0.05 * 0.8 = 1.04.
  int c = h < 68 ? 0 : h < 70 ? 1 : h < 72 ? 2 : h < 74 ? 3 : 4;
  float s = kLine[c][0] * float(w) + kLine[c][1];
  *heightScale = s;
  *bodyScale = s > 1.0f ? 1.0f + (s - 1.0f) * 0.8f : 1.0f - (1.0f - s) * 0.6f;
}
