// What the front end keeps on the memory card: one save directory with the icon
// description, the icon model, a marker file and up to ten game files, each one
// `SaveAllDefn` record (the league data block without its per-game parts, closed by a
// 32-bit byte sum).
#pragma once

#include <cstdint>
#include <string>

constexpr int kSaveAllBytes = 383824;
constexpr int kSaveCareerBytes = 379136;
constexpr int kSaveSumOffset = 383820;
constexpr int kIconSysBytes = 964;
constexpr int kIconFileBytes = 89712;
constexpr int kMarkerBytes = 32;
constexpr int kSupportBytes = kIconSysBytes + kIconFileBytes + kMarkerBytes;  // 90,708
constexpr int kSaveWorkRecordBytes = 409600;  // the record area of the work buffer
constexpr int kSaveRows = 10;
constexpr int kSaveNameMax = 8;
// At start-up a card without the directory and this much free or less is too full.
constexpr int kStartupLowBytes = 480255;

extern const char* const kIconSysName;   // "icon.sys"
extern const char* const kIconFileName;  // "slime1.ico"

// The record's regions: record offset, bytes, league-block offset (-1: the statistics of
// set 1, found through player 0's link).
struct SaveRegion {
  int recordOffset, bytes, blockOffset;
};
extern const SaveRegion kSaveRegions[12];

// Builds the record in `work` (at least 383,824 bytes) from the league data block; 383,824.
int SaveRecordBuild(uint8_t* work);
// Checks the record of `size` bytes in `work`: 0 good and copied into the block; 1 refused
// (another size, a bad sum, or saved fields no league can hold), nothing copied.
int SaveRecordApply(const uint8_t* work, int size);
// Why SaveRecordApply refuses the record: its size, its sum or the saved field that no
// league can hold; empty when it takes it.
std::string SaveRecordProblem(const uint8_t* work, int size);
// Why a record saved under `kind` (its file name's kind digit) is not of that kind: a
// season, playoffs or career file whose saved game mode belongs to another kind (rosters
// and spring training are saved in any mode). Empty when it is.
std::string SaveKindProblem(const uint8_t* work, int kind);
// The unsigned byte sum of the first length - 4 bytes; 0 for a length of 4 or less.
uint32_t SaveRecordSum(const uint8_t* work, int length);

// The console's icon description, "icon.sys": how the card's browser shows the save
// directory (background, lights, title and the icon model for each of its views). Laid
// out as the card holds it, little-endian.
struct IconSysRecord {
  char magic[4];               // "KV2D"
  uint16_t reserved0;
  uint16_t secondLineOffset;   // byte offset of the title's second line
  uint32_t reserved1;
  uint32_t transparency;       // of the background
  int32_t corners[4][4];       // the background's four corner colours {r, g, b, a}
  float lightDirections[3][4];
  float lightColours[3][4];
  float ambient[4];
  uint8_t title[68];           // up to 34 full-width characters, zero-terminated
  char listIcon[64];           // the icon model in the list view,
  char copyIcon[64];           // while copying
  char deleteIcon[64];         // and while deleting
  uint8_t reserved2[512];
};
static_assert(sizeof(IconSysRecord) == 964, "icon.sys is 964 bytes");

// The 964-byte icon description.
void IconSysBuild(uint8_t* out);
// Why an icon description read from the card (`size` bytes) is not one: its size or its
// magic; empty when it is.
std::string IconSysProblem(const uint8_t* bytes, int size);

// The save icon file begins with this tag (its terminating zero included); the rest is the
// icon model, which the front end only copies.
constexpr char kSaveIconTag[16] = "KORVO CARD ICON";
// Why the 89,712 bytes read from the disc's save icon file are not a save icon: nothing but
// zeros, or another beginning than the tag. Empty when they are.
std::string SaveIconProblem(const uint8_t* icon);
// The icon just read from the disc into `icon`: one that is no save icon is not copied onto
// the card as the save's icon (its bytes go back to zeros), and the file and why are named.
// Whether it was refused.
bool SaveIconRefused(uint8_t* icon);
uint8_t* IconSysRecordBytes();  // the one built at the card layer's start

// Kind of a save (what follows its load) by game mode (setting 44); 0 with a message for
// a mode no kind belongs to.
int SaveKindForGameMode(int mode);
// The screen a load of that kind leads to.
int SaveNextScreen(int kind);
const char* SaveTypeLabel(int type);  // "" outside 1-5
const char* SaveTitle(int type);      // "LOAD GAME", "SAVE ROSTERS", ...

// A game file's name: slot, kind and type digits, then the typed name.
void SaveFileNameBuild(char* out, int size, int row, int kind, int type, const char* name);
// Reads a listed name back. A name that is no save's (SaveFileNameProblem) gives kind 0 (an
// empty row).
struct SaveRowName {
  int row, kind, type;
  char name[12];
};
SaveRowName SaveFileNameParse(const char* fileName);
// Why a file name of the save directory is not a game file's: its row, kind or type is not
// a digit of the tables. Empty for a save's name (a row name is cut to 11 characters). The
// browser and mcread take and pass over the same names by it.
std::string SaveFileNameProblem(const char* fileName);

// Space: whether a save fits `freeKb` whole kilobytes, with or without the directory, over
// a file of `oldBytes` (0 for a free row); the start-up check's "too full".
bool SaveFits(int freeKb, bool directoryExists, int oldBytes);
bool SaveStartupLow(int freeKb);
// What the list shows as a file's size: bytes / 1,024 + 2 (0 for an empty row).
int SaveListKb(int bytes);
