// The users and their records in the league data block (5,524 bytes at block offset
// 262,332): up to eight human users known by three-letter initials, their head-to-head
// wins, the two login sides of the team-select screens, and sixteen top-ten tables of
// single-game feats. User 8 is the computer: always in use, named "CPU".
#pragma once

#include <cstddef>
#include <cstdint>

// One user (44 bytes): in use (0/1), initials (up to 3 characters and a zero; "---" when
// free), and his wins against users 0-8.
struct UserRecord {
  int32_t inUse;
  char initials[4];
  int32_t wins[9];
};
static_assert(sizeof(UserRecord) == 44, "a user is 44 bytes");

// One entry of a feat table (32 bytes): the player's or club's name, the user's initials and
// the value (-1 when empty).
struct UserFeatEntry {
  char text[24];
  char initials[4];
  float value;
};
static_assert(sizeof(UserFeatEntry) == 32, "a feat entry is 32 bytes");

namespace UserRecords {

constexpr int kBytes = 5524;
constexpr int kUsers = 9;
constexpr int kComputer = 8;
constexpr int kCategories = 16;
constexpr int kEntries = 10;
constexpr int kFeatTextSize = 24;
extern const char* const kCategoryLabels[kCategories];

// The records of the league data block.
uint8_t* Block();

// Cold start: every user free ("---", no wins), every feat empty (value -1), both logins
// none, user 8 "CPU" and in use.
void Init(uint8_t* records);
void Init();
int SideUserGet(const uint8_t* records, int side);  // -1 for a side other than 0 or 1
int SideUserSet(uint8_t* records, int side, int user);
// Moves the side's login to the next (direction 1) or previous user in use that the other
// side does not hold: none (-1), 0, 1, ..., 7, none; the computer is never chosen.
int SideUserStep(uint8_t* records, int side, int direction);
// Frees the user, zeroes every user's wins against him, and clears the logins that hold
// him; his rows in the feat tables stay.
void UserClear(uint8_t* records, int user);
const char* UserNameGet(const uint8_t* records, int user);  // "---" for -1
void UserNameSet(uint8_t* records, int user, const char* text);
int UserInUse(const uint8_t* records, int user);
int UsersInUse(const uint8_t* records);
int WinsTotal(const uint8_t* records, int user);
int LossesTotal(const uint8_t* records, int user);
int WinsAgainst(const uint8_t* records, int user, int other);
void WinAdd(uint8_t* records, int winner, int loser);
int FeatCount(const uint8_t* records, int category);
// Entry n of a category's table, highest first.
const char* FeatText(const uint8_t* records, int category, int n);
const char* FeatInitials(const uint8_t* records, int category, int n);
float FeatValue(const uint8_t* records, int category, int n);
// Offers a value to a category's table: it enters when above the lowest kept one (0 never
// enters). The text is cut to 23 characters.
void FeatOffer(uint8_t* records, int category, const char* text, const char* initials, float value);

// Books the last game (line score, settings 1, 40 and 41, the per-game lines) for the
// users logged in on the two sides.
void GameBook(uint8_t* records);
void GameBook();
// Games booked since the program started (tests).
int BookedCount();

}  // namespace UserRecords
