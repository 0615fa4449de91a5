// The stadium's scoreboard: cells of the shell world whose texture names say what they show
// (an inning's runs of one side, a digit of the runs, hits or errors, the ball, strike and
// out lamps, the name panels of both sides). The scoreboard finds those materials once and
// swaps digit textures into them as the line score and the count change. The match scorer
// sets the count through the static calls, which reach the loaded stadium's scoreboard.
#pragma once

#include <cstdint>

struct RpMaterialObj;
struct RpWorldObj;
struct Texture;

class Scoreboard {
 public:
  static constexpr int kSlots = 19;  // innings 1-10, runs, hits and errors (tens, ones), 3 name panels
  static constexpr int kRows = 3;    // balls, strikes, outs

  // What a texture name selects. Slot (team 0 visitors, 1 home) or row; kError is the
  // malformed inning name ("sh_0a").
  enum Kind { kIgnored, kSlot, kRow, kError };
  static Kind ParseName(const char* name, int* slot, int* team, int* row);

  Scoreboard() = default;
  ~Scoreboard();
  Scoreboard(const Scoreboard&) = delete;
  Scoreboard& operator=(const Scoreboard&) = delete;

  void CollectMaterials(RpWorldObj* world);
  void AddHomeAwayMaterial(int slot, int team, RpMaterialObj* material);
  void AddMaterial(int row, RpMaterialObj* material);
  void LoadDigits(const char* folder);
  void SetSlotTexture(int slot, int team, Texture* texture);
  void SetRowTexture(int row, Texture* texture);
  void SetInning(int team, int inning, int value);
  void SetRuns(int team, int value);
  void SetHits(int team, int value);
  void SetErrors(int team, int value);
  void SetTeamTextures(int team, Texture* const textures[3]);
  // Refreshes innings and totals from the line score.
  void Update();
  int SlotCount(int slot, int team) const { return slotCounts[team][slot]; }
  int RowCount(int row) const { return rowCounts[row]; }
  // The texture a slot's first material shows (tests).
  Texture* SlotTexture(int slot, int team) const;
  Texture* RowTexture(int row) const;

  // The count rows as the match scorer sets them: balls from 5 and strikes or outs from 4
  // are ignored. Reset shows 0 in every cell and row.
  static void SetBalls(int value);
  static void SetStrikes(int value);
  static void SetOuts(int value);
  static void Reset();
  static int balls;
  static int strikes;
  static int outs;

  RpMaterialObj** slots[2][kSlots] = {};
  uint8_t slotCounts[2][kSlots] = {};
  uint8_t slotFill[2][kSlots] = {};
  RpMaterialObj** rows[kRows] = {};
  uint8_t rowCounts[kRows] = {};
  uint8_t rowFill[kRows] = {};
  Texture* digits[10] = {};
  int shownInnings[2][10] = {};
  int shownHits[2] = {}, shownRuns[2] = {}, shownErrors[2] = {};

 private:
  void Digits(int team, int tensSlot, int value);
  void ResetBoard();
};
