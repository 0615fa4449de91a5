/*
 * Finds the scoreboard materials of a world by the names of their textures and swaps digit or
 * panel textures into them. CollectMaterials walks the world twice, first to size the lists and
 * then to fill them; the setters bind through SetSlotTexture and SetRowTexture. Collecting has to
 * come before the first swap, since a swapped cell no longer carries the name that identifies it.
 * Update binds only values that differ from those last shown, while the static count calls act on
 * whichever board World returns.
 */
#include "scene/scoreboard.h"

#include <cstdio>
#include <cstring>

#include "core/league_data.h"
#include "scene/model_layer.h"
#include "scene/world.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/batextur.h"
#include "vevuz/world/rpworld.h"

// The count belongs to the class, not to a board, so it is kept even while World has no scoreboard
// to show it.
int Scoreboard::balls = 0;
int Scoreboard::strikes = 0;
int Scoreboard::outs = 0;

// Each character is read only after the one before it has matched, so a short name is not read
// past its end. "sh_05" gives team 1 and slot 4. The team may already be written when a name is
// then refused, so callers must look at the returned kind first.
Scoreboard::Kind Scoreboard::ParseName(const char* n, int* slot, int* team, int* row) {
  if (!n) return kIgnored;
  if (n[0] == 's' && (n[1] == 'h' || n[1] == 'v')) {
    if (n[2] != '_') return kIgnored;
    *team = n[1] == 'h' ? 1 : 0;
    switch (n[3]) {
      case '0':
        if (n[4] >= '1' && n[4] <= '9') {
          *slot = n[4] - '1';
          return kSlot;
        }
        return kError;
      case '1':
        if (n[4] != '0') return kIgnored;
        *slot = 9;
        return kSlot;
      // A '0' picks the tens cell and any other character the ones: "sh_R0" is slot 10, "sh_Rx"
      // slot 11.
      case 'R': *slot = n[4] == '0' ? 10 : 11; return kSlot;
      case 'H': *slot = n[4] == '0' ? 12 : 13; return kSlot;
      case 'E': *slot = n[4] == '0' ? 14 : 15; return kSlot;
      default: return kIgnored;
    }
  }
  if (n[0] == 's') {
    if (std::strcmp(n, "strike") != 0) return kIgnored;
    *row = 1;
    return kRow;
  }
  if (std::strcmp(n, "ball") == 0) return *row = 0, kRow;
  if (std::strcmp(n, "out") == 0) return *row = 2, kRow;
  static const char* const kPanels[2][3] = {{"Away1", "Away2", "Away3"}, {"Home1", "Home2", "Home3"}};
  // Panels follow the digit cells, so "Home2" becomes team 1, slot 17.
  for (int t = 0; t < 2; ++t)
    for (int k = 0; k < 3; ++k)
      if (std::strcmp(n, kPanels[t][k]) == 0) {
        *team = t;
        *slot = 16 + k;
        return kSlot;
      }
  return kIgnored;
}

// Only the pointer arrays are freed; the materials they point to are left alone.
Scoreboard::~Scoreboard() {
  for (auto& team : slots)
    for (RpMaterialObj**& list : team) delete[] list;
  for (RpMaterialObj**& list : rows) delete[] list;
}

namespace {
struct Pass {
  Scoreboard* board;
  int fill;  // 0 counts, 1 fills
};
RpMaterialObj* Visit(RpMaterialObj* m, void* data) {
  auto* pass = static_cast<Pass*>(data);
  // A material without a texture has no name to read.
  if (!m || !m->texture) return m;
  int slot = 0, team = 0, row = 0;
  switch (Scoreboard::ParseName(m->texture->name, &slot, &team, &row)) {
    case Scoreboard::kSlot:
      // The counts are bytes, so counting stops at 255 instead of wrapping to 0. With 300 cells of
      // one name the list gets 255 entries and the fill pass reports the other 45 as overflow.
      if (pass->fill) pass->board->AddHomeAwayMaterial(slot, team, m);
      else if (pass->board->slotCounts[team][slot] < 255) ++pass->board->slotCounts[team][slot];
      break;
    case Scoreboard::kRow:
      if (pass->fill) pass->board->AddMaterial(row, m);
      else if (pass->board->rowCounts[row] < 255) ++pass->board->rowCounts[row];
      break;
    case Scoreboard::kError: std::printf("Scoreboard: Error 1 !!\n"); break;
    case Scoreboard::kIgnored: break;
  }
  return m;
}
}  // namespace

void Scoreboard::CollectMaterials(RpWorldObj* world) {
  if (!world) return;
  Pass pass{this, 0};
  RpWorldVisitMaterials(world, Visit, &pass);
  for (int t = 0; t < 2; ++t)
    for (int s = 0; s < kSlots; ++s) {
      slotFill[t][s] = 0;
      delete[] slots[t][s];
      // One entry more than the count, all starting as null, so the entry after the last material
      // stays null.
      slots[t][s] = new RpMaterialObj*[slotCounts[t][s] + 1]();
    }
  for (int r = 0; r < kRows; ++r) {
    rowFill[r] = 0;
    delete[] rows[r];
    rows[r] = new RpMaterialObj*[rowCounts[r] + 1]();
  }
  pass.fill = 1;
  RpWorldVisitMaterials(world, Visit, &pass);
}

// Does nothing until CollectMaterials has made the lists.
void Scoreboard::AddHomeAwayMaterial(int slot, int team, RpMaterialObj* material) {
  if (slot < 0 || slot >= kSlots || team < 0 || team > 1 || !slots[team][slot]) return;
  if (slotFill[team][slot] >= slotCounts[team][slot]) {
    std::printf("Scoreboard::AddHomeAwayMaterial () Overflow for texture %d, team %d\n", slot, team);
    return;
  }
  slots[team][slot][slotFill[team][slot]++] = material;
}

void Scoreboard::AddMaterial(int row, RpMaterialObj* material) {
  if (row < 0 || row >= kRows || !rows[row]) return;
  if (rowFill[row] >= rowCounts[row]) {
    std::printf("Scoreboard::AddMaterial () Overflow for texture %d\n", row);
    return;
  }
  rows[row][rowFill[row]++] = material;
}

void Scoreboard::LoadDigits(const char* folder) {
  char path[300];
  std::snprintf(path, sizeof path, "%s/shell.tex/", folder ? folder : "");
  RwImageSearchPathSet(path);
  for (int d = 0; d < 10; ++d) {
    char name[12];
    std::snprintf(name, sizeof name, "%02d", d);
    // A digit that is not found stays null, and the setters ignore a null texture, so its cells
    // keep what they showed before.
    digits[d] = ModelTextureFind(name, nullptr);
    if (!digits[d]) PictureRefused("Scoreboard::LoadDigits", path, name, "the scoreboard shows no such digit");
  }
}

void Scoreboard::SetSlotTexture(int slot, int team, Texture* texture) {
  if (slot < 0 || slot >= kSlots || team < 0 || team > 1 || !slots[team][slot] || !texture) return;
  for (int i = 0; i < slotFill[team][slot]; ++i) RpMaterialTextureBind(slots[team][slot][i], texture);
}

void Scoreboard::SetRowTexture(int row, Texture* texture) {
  if (row < 0 || row >= kRows || !rows[row] || !texture) return;
  for (int i = 0; i < rowFill[row]; ++i) RpMaterialTextureBind(rows[row][i], texture);
}

Texture* Scoreboard::SlotTexture(int slot, int team) const {
  return slots[team][slot] && slotFill[team][slot] ? slots[team][slot][0]->texture : nullptr;
}
Texture* Scoreboard::RowTexture(int row) const { return rows[row] && rowFill[row] ? rows[row][0]->texture : nullptr; }

void Scoreboard::SetInning(int team, int inning, int value) {
  if (inning < 1 || inning > 10) return;
  // One cell holds one digit: 12 shows 2, and the second remainder brings a negative value into
  // range, so -3 shows 7.
  SetSlotTexture(inning - 1, team, digits[((value % 10) + 10) % 10]);
}

void Scoreboard::Digits(int team, int tensSlot, int value) {
  // Negative totals show as 00 and only the last two digits are kept: 107 shows 0 and 7.
  const int v = (value < 0 ? 0 : value) % 100;
  SetSlotTexture(tensSlot, team, digits[v / 10]);
  SetSlotTexture(tensSlot + 1, team, digits[v % 10]);
}
void Scoreboard::SetRuns(int team, int value) { Digits(team, 10, value); }
void Scoreboard::SetHits(int team, int value) { Digits(team, 12, value); }
void Scoreboard::SetErrors(int team, int value) { Digits(team, 14, value); }

void Scoreboard::SetTeamTextures(int team, Texture* const textures[3]) {
  for (int k = 0; k < 3; ++k) SetSlotTexture(16 + k, team, textures[k]);
}

void Scoreboard::Update() {
  const uint8_t* line = LowMem_LineScore();
  // The home half, then the visitors'.
  for (int team = 1; team >= 0; --team) {
    // Each half takes 66 bytes, visitors first. Inning j + 1 is at byte 6 * j + 1, so the home
    // side's third inning is byte 66 + 13 = 79; the totals sit behind the ten innings.
    const uint8_t* half = line + 66 * team;
    for (int j = 0; j < 10; ++j) {
      const int a = half[6 * j + 1];
      // The shown values start at 0, so a cell that has never been set is not bound for a score of
      // 0; ResetBoard is what puts the zeros up.
      if (a != shownInnings[team][j]) {
        shownInnings[team][j] = a;
        SetInning(team, j + 1, a);
      }
    }
    if (half[60] != shownHits[team]) SetHits(team, shownHits[team] = half[60]);
    if (half[61] != shownRuns[team]) SetRuns(team, shownRuns[team] = half[61]);
    if (half[62] != shownErrors[team]) SetErrors(team, shownErrors[team] = half[62]);
  }
}

// Binds the zeros without comparing and then clears the shown values, so that the next Update
// compares against what the cells really show. The name panels are not touched.
void Scoreboard::ResetBoard() {
  for (int team = 0; team < 2; ++team) {
    for (int inning = 1; inning <= 10; ++inning) SetInning(team, inning, 0);
    SetRuns(team, 0);
    SetHits(team, 0);
    SetErrors(team, 0);
    for (int& v : shownInnings[team]) v = 0;
    shownHits[team] = shownRuns[team] = shownErrors[team] = 0;
  }
  for (int r = 0; r < kRows; ++r) SetRowTexture(r, digits[0]);
}

void Scoreboard::SetBalls(int value) {
  if (value < 0 || value >= 5) return;
  // Stored before the board is looked up, so the count is right with or without one. A refused
  // value changes neither the count nor the cells.
  balls = value;
  if (Scoreboard* b = World::GetScoreboard()) b->SetRowTexture(0, b->digits[value]);
}
void Scoreboard::SetStrikes(int value) {
  if (value < 0 || value >= 4) return;
  strikes = value;
  if (Scoreboard* b = World::GetScoreboard()) b->SetRowTexture(1, b->digits[value]);
}
void Scoreboard::SetOuts(int value) {
  if (value < 0 || value >= 4) return;
  outs = value;
  if (Scoreboard* b = World::GetScoreboard()) b->SetRowTexture(2, b->digits[value]);
}
void Scoreboard::Reset() {
  balls = strikes = outs = 0;
  if (Scoreboard* b = World::GetScoreboard()) b->ResetBoard();
}
