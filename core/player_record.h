// The 292-byte player record of the league data block, its season history records and the
// small packed records the league keeps. Every field is read through an accessor so that the
// layout stays byte-exact and little-endian.
#pragma once
#include <cstdint>

// One season of a player's history (16 bytes).
struct CareerYear {
  uint8_t b[16];
  // Batting ids 0 at-bats, 1 hits, 2 home runs, 3 runs batted in (16-bit).
  // Pitching ids 0 wins, 1 (byte), 2 saves (bytes), 3 earned runs, 4 outs (16-bit).
  // Add the delta (0 reads) and return the new value; other ids return 0.
  static int BattingAdd(CareerYear* year, int id, int delta);
  static int PitchingAdd(CareerYear* year, int id, int delta);
};
static_assert(sizeof(CareerYear) == 16);

struct PlayerRecord {
  // Field offsets.
  static constexpr int kSpokenName = 4, kFirstName = 6, kLastName = 22, kNameSize = 16;
  static constexpr int kUniform = 41, kPosition = 42, kPitcherRole = 43, kNoLeaderFlag = 46;
  static constexpr int kOverall = 47, kThrows = 52, kBats = 53, kRetiredClub = 66;
  static constexpr int kAvailability = 67, kMark = 68, kCareerFlag = 69, kFace = 70;
  static constexpr int kRatings = 80, kPitches = 102, kStatsLinks = 120, kHistory = 132;
  static constexpr int kHistoryCount = 10;

  uint8_t b[292];

  // Attribute number = byte offset; numbers outside the record read 0 and change nothing.
  int Attr(int n) const;
  void AttrSet(int n, int value);
  int Int16(int off) const;
  void Int16Set(int off, int value);
  uint32_t Word(int off) const;
  void WordSet(int off, uint32_t value);

  const char* FirstName() const { return reinterpret_cast<const char*>(b + kFirstName); }
  const char* LastName() const { return reinterpret_cast<const char*>(b + kLastName); }
  int Position() const { return b[kPosition]; }
  int PitcherRole() const { return b[kPitcherRole]; }
  int Overall() const { return b[kOverall]; }
  int Speed() const { return b[kRatings + 10]; }
  int Availability() const { return static_cast<int8_t>(b[kAvailability]); }
  bool Marked() const { return b[kMark] != 0; }
  void MarkSet(bool on) { b[kMark] = on ? 1 : 0; }
  uint8_t* NameBlock() { return b + kSpokenName; }
  uint8_t* Ratings() { return b + kRatings; }
  // Pitch slot n (0..3): type, speed in miles per hour, quality.
  int PitchType(int n) const { return (n >= 0 && n < 4) ? b[kPitches + 4 * n] : 0; }
  int PitchSpeed(int n) const { return (n >= 0 && n < 4) ? b[kPitches + 4 * n + 1] : 0; }
  int PitchQuality(int n) const { return (n >= 0 && n < 4) ? b[kPitches + 4 * n + 2] : 0; }
  void PitchSet(int n, int type, int speed, int quality);
  // Console address of the record in statistics set 0, 1 or 2 (0 when none).
  uint32_t StatsLink(int set) const;
  void StatsLinkSet(int set, uint32_t addr);
  CareerYear* History(int n);  // null outside 0..9

  // The name block is the record from byte 4 on: spoken-name id, first name, last name.
  // At most 15 characters are stored, then a terminator.
  static void FirstNameSet(uint8_t* nameBlock, const char* text);
  static void LastNameSet(uint8_t* nameBlock, const char* text);
  // Rating groups A (ids 0..3), B (0..10, the odd ids are complements), C (0..4), D (0..5):
  // add the delta (0 reads) and return the new byte; ids outside read 0 and change nothing.
  static int RatingGroupAAdd(uint8_t* ratings, int id, int delta);
  static int RatingGroupBAdd(uint8_t* ratings, int id, int delta);
  static int RatingGroupCAdd(uint8_t* ratings, int id, int delta);
  static int RatingGroupDAdd(uint8_t* ratings, int id, int delta);
  static void FlagsClearAll();            // the mark byte of all 865 players
  static int CareerStandard(int playerId);  // 1 when the history meets the standard
  // Seasons of history that count for a retired player: minus byte 67, at most 10.
  int HistorySeasons() const;
};
static_assert(sizeof(PlayerRecord) == 292);
static_assert(alignof(PlayerRecord) == 1);

// Ten bit fields of a 32-bit word, widths 1, 5, 5, 3, 3, 5, 3, 1, 1, 1 from bit 0 upward.
struct PackedFields {
  static int Get(uint32_t word, int field);
  static void Set(uint32_t* word, int field, int value);
};

// A record of 56 floats read and written by index.
struct RatioRecord {
  static constexpr int kCount = 56;
  static float Get(const uint8_t* record, int index);
  static void Set(uint8_t* record, int index, float value);
  static void Add(uint8_t* record, int index, float value);
};

extern const char* const kPitchTypeNames[8];
