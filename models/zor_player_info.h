// The per-player facts a player's models need: names, handedness, line-up position, skin
// tone, number, equipment role, jersey switches and stains, filled from the player's part of
// the league data block; and the body and height scales computed from his height and weight.
#pragma once

#include <cstdint>

struct PlayerRecord;
class ZorPlayer;

// Offsets in the player's part of the league data block (the player record from its byte 4).
struct PlayerDataBytes {
  static constexpr int kId = 0, kFirstName = 2, kLastName = 18, kWeight = 34, kHeight = 36, kNumber = 37;
  static constexpr int kPosition = 38, kSkinTone = 40, kFaceVariant = 44, kLongPants = 45, kGlove = 46;
  static constexpr int kGuards = 47, kThrowsLeft = 48, kBatsLeft = 49, kMaskStyle = 53, kBattingGloves = 58;
  static constexpr int kSize = 288;
};

// Equipment roles (-1 none).
enum ZorRole : int8_t { kRoleNone = -1, kRoleFielder = 0, kRolePitcher = 1, kRoleCatcher = 2, kRoleBatter = 3,
                        kRoleRunner = 4 };

struct ZorPlayerInfo {
  static constexpr int kNameSize = 64, kShortNameSize = 14;

  ZorPlayerInfo();
  ~ZorPlayerInfo();
  ZorPlayerInfo(const ZorPlayerInfo&) = delete;
  ZorPlayerInfo& operator=(const ZorPlayerInfo&) = delete;

  void CopyFrom(const ZorPlayerInfo& other);
  void SetName(const char* text);       // at most 63 characters
  void SetShortName(const char* text);  // at most 13 characters; sets the odd-length flag
  void SetHeadFolder(const char* text);
  // Names, number, handedness, position, head folder, skin tone and mask style from the
  // player's part of the league data block.
  void GeneratePlayerProfile(const uint8_t* playerData);
  // A change of hand re-equips the owner when the new hand shows: a current batter's side
  // (SetBatHand), a current fielder's or pitcher's glove hand (SetThrowHand).
  void SetBatHand(int left);
  void SetThrowHand(int left);
  void AddDirt(float amount);
  void AddGrass(float amount);
  void Print() const;

  // The whole league record whose player data this is (null without), and binding one.
  PlayerRecord* Record() const;
  void SetRecord(PlayerRecord* record);
  // Player-data values (0 without player data).
  int Height() const;  // inches
  int Weight() const;  // pounds

  char* headFolder = nullptr;
  char name[kNameSize];
  char shortName[kShortNameSize];
  int32_t batsLeft = 0;
  int32_t throwsLeft = 0;
  int32_t shortNameOdd = 0;
  uint8_t position = 0;
  int32_t firstTeam = 0;
  int32_t created = 0;
  uint8_t skinTone = 0;
  int16_t number = 72;
  int8_t role = kRoleNone;
  int32_t maskStyle = 0;
  int32_t showName = 1;
  int32_t showNumber = 1;
  int32_t fieldingHelmet = 0;
  int32_t gumChewer = 0;
  int32_t chewsWhileBatting = 0;
  ZorPlayer* owner = nullptr;           // the player model wearing this info (set by ApplyInfo)
  const uint8_t* playerData = nullptr;  // null for coaches
  int32_t dirt = 0;
  int32_t grass = 0;
  int32_t slideStainPending = 0;
};

// Head folder of a player: "data/heads/<last>_<first>/", each name kept to its letters and
// digits (so no separator, drive or parent step from the league data reaches a path).
void ZorHeadFolderMake(const char* first, const char* last, char* out, int capacity);

// Height and body scale from height (inches) and weight (pounds), before the hidden modes.
void ZorScaleCompute(int heightInches, int weightPounds, float* heightScale, float* bodyScale);
