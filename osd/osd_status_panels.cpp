// The panels of the pitcher's turn: the pitcher's player-status panel (stamina meter, his
// four pitches and their buttons), the batter's Guess Pitch legend with its POWER text, and
// the two defence cards (OUTFIELD on R1, INFIELD on R2) through which the fielding player
// sets his club's alignment.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/event_man.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_pools.h"
#include "osd/osd_graphics.h"
#include "osd/osd_panels.h"
#include "osd/osd_widgets.h"
#include "osd/overlay_world.h"

using namespace osdw;

namespace {

// Value of setting 9 that PitcherCamBool tests for. While it is set, both the status panel and the
// Guess Pitch legend are forced to side 0, whatever side the caller asks for.
constexpr int kPitcherCam = 4;
// The Guess Pitch legend's texts stand on its dark panel and blue band: near-white in place
// of the plain grey (0) and black (10), and POWER ON in a light red (53) in place of the deep
// red (3), which the dark panel swallows.
constexpr int kLegendText = kTextPlain, kPowerOn = 53;
constexpr uint32_t kR1 = 0x8, kR2 = 0x2, kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000;

// One record per panel. Its handles stay in use only while shown is nonzero, so the methods below
// test shown before touching them.
OsdPlayerStatus s_status;
OsdGuessPitch s_guess;
// Indexed by card number, which DefenceCardsControl also passes as the kind: 0 is opened by R1, 1
// by R2. The rod manager is handed a pointer to a card's state, so these records must stay at a
// fixed address.
OsdDefenceCard s_cards[2];  // OUTFIELD, INFIELD

OverlayWorld* W() { return OverlayWorldGet(); }
FeClumpMan* Clumps() { return g_feClumpMan; }
int PitcherCamBool() { return W()->SettingGet(9) == kPitcherCam ? 1 : 0; }

// x + n on the left, x - n on the right.
float Off(int side, float x, float n) { return side == 1 ? x - n : x + n; }

// Uses the same length, 7, as the clump and text fades, so the meter appears and disappears in
// step with the panel around it.
void SliderFade(int slot, int from, int to, int freeWhenDone) {
  if (g_feSliderMan != nullptr) g_feSliderMan->FadeStart(slot, from, to, 7, 0, nullptr, 0, freeWhenDone);
}

// Two panel pieces sliding in from the side's edge, turned round on the right.
void PiecesAdd(int* clumps, const int models[2], const int alphas[2], float start, float rest, float y, int side) {
  // The move and the fade share the length 7, so a piece reaches its full alpha as it comes to
  // rest. The alphas given here must match the ones the Fade methods start from or return to.
  for (int i = 0; i < 2; ++i) {
    clumps[i] = Clump(models[i], start, y, 30, 1);
    if (side == 1) ClumpTurn(clumps[i], 0, 180, 0);
    if (Clumps() != nullptr) Clumps()->MoveStart(clumps[i], 7, 0, nullptr, 0, 0, start, y, rest, y);
    ClumpFade(clumps[i], 0, alphas[i], 7, 0, 0);
  }
}

// Moves along x only and fades in over the same 7 as the panel pieces, so the text seems fixed to
// them.
void StringSlide(int s, float fromX, float toX, float y) {
  TextMove(s, fromX, y, toX, y);
  TextFadeIn(s, 7, 0);
}

// ---- defence cards ----

const char* const kInfieldAlignment[6] = {"Normal", "Double Play", "Halfway", "Corners In", "In", "Bunt Defense"};
// The order matters in all four tables: the alignment word kept by the world is the index into
// them, and DefenceCardValueStep wraps at their lengths, 6 for INFIELD and 3 for OUTFIELD.
const char* const kInfieldShift[6] = {"Straight Up", "Shift Left", "Extreme Left", "Shift Right", "Extreme Right",
                                      "Guard Lines"};
const char* const kOutfieldDepth[3] = {"Normal", "Shallow", "Deep"};
const char* const kOutfieldShift[3] = {"Straight Up", "Shift Left", "Shift Right"};

// The x of the rod off screen and at rest, then those of its panel and its texts. Entry 0 comes in
// from the right (640 to 390), entry 1 from the left (-320 to -70), 250 each way.
struct CardGeometry {
  float rodFrom, rodTo, panelX, textX;
};
constexpr CardGeometry kCardGeometry[2] = {{640, 390, 15, 515}, {-320, -70, 80, 125}};
// Both cards can be open on the same side at once. The OUTFIELD card's lowest text is at 300 - 84
// = 216, clear of the INFIELD rod at 150.
float CardY(int kind) { return kind == 0 ? 300.0f : 150.0f; }

// The alignment word a card's row shows: INFIELD rows are words 0 and 1, OUTFIELD 2 and 3.
int WordIndex(int kind, int row) { return kind == 1 ? row : 2 + row; }

}  // namespace

// Clears the records only. No clump, meter, string or rod is released here, so whatever the
// handles stood for has to be released elsewhere.
void OsdStatusPanelsReset() {
  s_status = OsdPlayerStatus{};
  s_guess = OsdGuessPitch{};
  s_cards[0] = s_cards[1] = OsdDefenceCard{};
}

// ---- player-status panel ----

int OSDGraphics::PlayerStatusHiddenBool() {
  // Three conditions must hold together: the camera setting is on and both world flags read zero.
  // Either flag being nonzero is enough to show the panel.
  return PitcherCamBool() && !W()->OffenseCpuBool() && !W()->DefenseCpuBool() ? 1 : 0;
}

// Hiding is separate from fading and from shown: the pieces keep their handles and alphas, and a
// later call with 0 brings them back as they were.
void OSDGraphics::PlayerStatusHideSet(int hidden) {
  OsdPlayerStatus& P = s_status;
  P.hidden = hidden ? 1 : 0;
  if (Clumps() != nullptr)
    for (int c : P.clumps) Clumps()->HideSet(c, P.hidden);
  if (g_feSliderMan != nullptr) g_feSliderMan->HideSet(P.meter, P.hidden);
  if (g_feFontEngine != nullptr)
    for (int s : P.strings)
      if (g_feFontEngine->Live(s)) g_feFontEngine->StringHideSet(s, P.hidden);
}

int OSDGraphics::PlayerStatusShownBool() { return s_status.shown; }

void OSDGraphics::PlayerStatusShow(int side, int pitcher, int pitchoutAllowed) {
  OsdPlayerStatus& P = s_status;
  // A panel already up is left alone, even for another pitcher. To change pitcher, the old pieces
  // must be freed and shown cleared first, as PlayerStatusFade does.
  if (P.shown) return;
  if (PitcherCamBool()) side = 0;
  P.side = side = side == 1 ? 1 : 0;
  P.pitcher = pitcher;
  P.pitchout = pitchoutAllowed;
  // R is the screen edge at which the panel rests, S the same edge 240 further out, where it
  // starts. Off measures every x inwards from one of them, so a single set of offsets serves both
  // sides.
  const float R = side == 1 ? 640.0f : 0.0f, S = side == 1 ? 880.0f : -240.0f;
  static const int kModels[2] = {5, 6}, kAlphas[2] = {255, 150};
  PiecesAdd(P.clumps, kModels, kAlphas, S, R, 240, side);
  const PlayerRecord* p = LowMem_Player(pitcher);
  // Set 2 is the pitcher's line for this game. Without a record or a line the meter is drawn at 0.
  PlayerStats* st = p != nullptr ? PlayerStats::GetSet(p, 2) : nullptr;
  if (g_feSliderMan != nullptr) {
    const float at[2] = {Off(side, S, 47), 260};
    P.meter = g_feSliderMan->CreateMeter(at, 0, 100, st != nullptr ? st->Pitching(25) : 0, 140, 5, 30);
    // On the right the meter's own length of 140 is taken off as well, so it rests from 453 to
    // 593, the mirror image of 47 to 187 on the left.
    g_feSliderMan->MoveStart(P.meter, 7, 0, nullptr, 0, 0, at[0], 260, side == 1 ? R - 47 - 140 : R + 47, 260);
    SliderFade(P.meter, 0, 255, 0);
  }
  char name[64] = "", line[160];
  if (p != nullptr) PlayerNameFormat(p, 0, 0, name, -1);
  // The name starts 25 from the number towards the panel's own screen edge: at 206 - 25 = 181 on
  // the left, at 434 + 25 = 459 on the right.
  std::snprintf(line, sizeof line, "%d^m%d^^c%d^^j%d^%s", p != nullptr ? p->b[PlayerRecord::kUniform] : 0,
                side == 1 ? 25 : -25, kTextPlain, side == 1 ? 0 : 2, name);
  // Number and name stand on the band's blue, where the plain grey and black do not read:
  // both near-white.
  P.strings[0] = Text(line, Off(side, S, 206), 234, 1, 1, kTextPlain);
  StringSlide(P.strings[0], Off(side, S, 206), Off(side, R, 206), 234);
  const char* pitches[4];
  // The pitch entries lie 4 bytes apart in the record, and the low three bits of each choose the
  // name. Without a record all four show the name for 0.
  for (int k = 0; k < 4; ++k) pitches[k] = FePitchShortName(p != nullptr ? p->b[PlayerRecord::kPitches + 4 * k] & 7 : 0);
  std::snprintf(line, sizeof line, "%s^m%d^%s^m%d^%s^m%d^%s", pitches[0], 37, pitches[1], 74, pitches[2], 111, pitches[3]);
  // The row is not reversed on the right, only shifted. Its columns stand at 49, 86, 123 and 160
  // on the left and at 480, 517, 554 and 591 on the right, and 640 - 160 = 480 makes the two
  // mirror each other.
  const float from = side == 1 ? S - 160 : S + 49, to = side == 1 ? R - 160 : R + 49;
  P.strings[1] = Text(line, from, 209, 1, 0, kTextPlain);
  StringSlide(P.strings[1], from, to, 209);
  // The buttons use the same 37, 74 and 111 steps as the pitch names, so each stands in its
  // pitch's column. Change both lines together.
  std::snprintf(line, sizeof line, "^b0^^m%d^^b2^^m%d^^b3^^m%d^^b1^", 37, 74, 111);
  P.strings[2] = Text(line, from, 181, 1, 1, 0);
  StringSlide(P.strings[2], from, to, 181);
  // The label is drawn near-white: the plain grey sinks into the dark panel.
  P.strings[3] = Text("^b6^ Player Status", Off(side, R, 107), 151, 1, 0, kTextPlain);
  TextFadeIn(P.strings[3], 7, 7);
  P.shown = 1;
  panels.playerStatus = 1;
  // Comes last because it works on the handles just created; called earlier, it would miss the new
  // pieces.
  PlayerStatusHideSet(PlayerStatusHiddenBool());
}

void OSDGraphics::PitchoutLegendShow() {
  OsdPlayerStatus& P = s_status;
  if (!P.shown) return;
  if (g_feFontEngine != nullptr && g_feFontEngine->Live(P.strings[1])) g_feFontEngine->StringColorCodeSet(P.strings[1], 5);
  // Only the label depends on the pitchout permission given to PlayerStatusShow; the names are
  // recoloured and the panel flag is set either way.
  if (P.pitchout) TextSet(P.strings[3], "^b7^+^b0^ Pitchout");
  panels.pitchout = 1;
}

// With out set, the panel fades away, and is given up if freeWhenDone is set. Otherwise it comes
// back, rebuilt if the pitcher or side has changed. A side of 2 means keep the present one.
void OSDGraphics::PlayerStatusFade(int out, int freeWhenDone, int side) {
  OsdPlayerStatus& P = s_status;
  if (!P.shown) return;
  if (out) {
    ClumpFade(P.clumps[0], 255, 0, 7, 0, freeWhenDone);
    ClumpFade(P.clumps[1], 150, 0, 7, 0, freeWhenDone);
    SliderFade(P.meter, 255, 0, freeWhenDone);
    for (int s : P.strings) TextFade(s, 255, 0, 7, 0, freeWhenDone);
    // The fades free the pieces when they finish, so the handles are forgotten now; otherwise a
    // later call could act on a slot that has since gone to something else. shown is left for
    // PlayerStatusHide to clear.
    if (freeWhenDone) {
      P.clumps[0] = P.clumps[1] = P.meter = -1;
      for (int& s : P.strings) s = -1;
    }
    return;
  }
  // Worked out afresh, since the camera setting or the flags may have changed while the panel was
  // faded out.
  PlayerStatusHideSet(PlayerStatusHiddenBool());
  if (PitcherCamBool()) side = 0;
  const int pitcher = W()->PitcherIdGet();
  if ((side != 2 && side != P.side) || pitcher != P.pitcher) {
    for (int& c : P.clumps) ClumpFree(c);
    if (g_feSliderMan != nullptr) g_feSliderMan->Free(P.meter);
    P.meter = -1;
    for (int& s : P.strings) TextFree(s);
    // Must be cleared before PlayerStatusShow, which returns at once while it is set.
    P.shown = 0;
    PlayerStatusShow(side == 2 ? P.side : side, pitcher, P.pitchout);
    return;
  }
  ClumpFade(P.clumps[0], 0, 255, 7, 0, 0);
  ClumpFade(P.clumps[1], 0, 150, 7, 0, 0);
  SliderFade(P.meter, 0, 255, 0);
  for (int s : P.strings) TextFade(s, 0, 255, 7, 0, 0);
}

// shown is cleared after the fade because PlayerStatusFade does nothing without it. The handles
// are already dropped by then, so a new panel can be shown while the old one is still fading.
void OSDGraphics::PlayerStatusHide() {
  if (!s_status.shown) return;
  PlayerStatusFade(1, 1, 2);
  s_status.shown = 0;
  panels.playerStatus = 0;
  panels.pitchout = 0;
}

// ---- Guess Pitch legend ----

int OSDGraphics::GuessPitchShow(int batter, int side) {
  // Returns 1 on every path, whether the legend was already up or has just been built. A side of 2
  // reuses the side of the last showing.
  OsdGuessPitch& G = s_guess;
  if (G.shown) return 1;
  if (PitcherCamBool()) side = 0;
  else if (side == 2) side = G.side;
  G.side = side = side == 1 ? 1 : 0;
  G.batter = batter;
  G.power = W()->PitchGuessWordGet();
  const float R = side == 1 ? 640.0f : 0.0f, S = side == 1 ? 930.0f : -290.0f;
  static const int kModels[2] = {7, 8}, kAlphas[2] = {255, 200};
  PiecesAdd(G.clumps, kModels, kAlphas, S, R, 84, side);
  // A blank placeholder: PowerEventHandler writes the POWER text into it on the event posted at
  // the end of this method.
  G.strings[0] = Text(" ", side == 1 ? S - 44 : S + 44, 51, 0, 0, kLegendText);
  StringSlide(G.strings[0], side == 1 ? S - 44 : S + 44, side == 1 ? R - 164 : R + 44, 51);
  const PlayerRecord* p = LowMem_Player(batter);
  char name[64] = "", number[16];
  if (p != nullptr) PlayerNameFormat(p, 0, 1, name, 256);
  // Name and number stand on the band's blue, where the plain black and grey do not read:
  // both near-white, as on the pitcher's band.
  G.strings[1] = Text(name, Off(side, S, 180), 78, side == 1 ? 0 : 2, 1, kLegendText);
  StringSlide(G.strings[1], Off(side, S, 180), Off(side, R, 180), 78);
  std::snprintf(number, sizeof number, "%d", p != nullptr ? p->b[PlayerRecord::kUniform] : 0);
  G.strings[2] = Text(number, Off(side, S, 204), 78, 1, 1, kLegendText);
  StringSlide(G.strings[2], Off(side, S, 204), Off(side, R, 204), 78);
  G.strings[3] = Text("^b7^Guess Pitch ", Off(side, S, 44), 24, 1, 0, kLegendText);
  StringSlide(G.strings[3], Off(side, S, 44), Off(side, R, 104), 24);
  // Must be set before the event is posted, since PowerEventHandler ignores events while the
  // legend is not shown.
  G.shown = 1;
  const int32_t word = G.power != 0 ? 1 : 0;
  EventMan::Post(EVENT_POWER_SWING, &word, 0, sizeof word);
  return 1;
}

int OSDGraphics::PowerEventHandler(int, const void* payload, uint64_t) {
  OsdGuessPitch& G = s_guess;
  if (!G.shown) return 0;
  int32_t word = 0;
  // The payload is untyped bytes, so it is copied out rather than read through a cast. A null
  // payload counts as 0 and shows POWER OFF.
  if (payload != nullptr) std::memcpy(&word, payload, sizeof word);
  G.power = word;
  char text[48];
  if (word != 0) std::snprintf(text, sizeof text, "^b2^^c%d^ POWER ON", kPowerOn);
  else std::snprintf(text, sizeof text, "^b2^^c%d^ POWER OFF", kLegendText);
  TextSet(G.strings[0], text);
  return 0;
}

// Works as PlayerStatusFade does, with the batter as the key: a new batter or side frees the
// pieces and builds the legend again, which also reads the power word afresh.
void OSDGraphics::GuessPitchFade(int out, int freeWhenDone, int side) {
  OsdGuessPitch& G = s_guess;
  if (!G.shown) return;
  if (out) {
    ClumpFade(G.clumps[0], 255, 0, 7, 0, freeWhenDone);
    ClumpFade(G.clumps[1], 200, 0, 7, 0, freeWhenDone);
    for (int s : G.strings) TextFade(s, 255, 0, 7, 0, freeWhenDone);
    if (freeWhenDone) {
      G.clumps[0] = G.clumps[1] = -1;
      for (int& s : G.strings) s = -1;
    }
    return;
  }
  if (PitcherCamBool()) side = 0;
  const int batter = W()->BatterIdGet();
  if ((side != 2 && side != G.side) || batter != G.batter) {
    for (int& c : G.clumps) ClumpFree(c);
    for (int& s : G.strings) TextFree(s);
    G.shown = 0;
    GuessPitchShow(batter, side == 2 ? G.side : side);
    return;
  }
  ClumpFade(G.clumps[0], 0, 255, 7, 0, 0);
  ClumpFade(G.clumps[1], 0, 200, 7, 0, 0);
  for (int s : G.strings) TextFade(s, 0, 255, 7, 0, 0);
}

void OSDGraphics::GuessPitchHide() {
  if (!s_guess.shown) return;
  GuessPitchFade(1, 1, 2);
  s_guess.shown = 0;
}

// ---- defence cards ----

void OSDGraphics::DefenceCardTextFormat(int card, int row, char* out) {
  // The mask keeps the index within the two cards for any argument.
  const OsdDefenceCard& C = s_cards[card & 1];
  const int value = W()->AlignmentGet(C.side, WordIndex(C.kind, row));
  const char* text = "";
  // The remainder wraps a word past the end of its table: 7 on the INFIELD shift row gives 7 % 6 =
  // 1, Shift Left.
  if (C.kind == 1) text = row == 0 ? kInfieldAlignment[value % 6] : kInfieldShift[value % 6];
  else text = row == 0 ? kOutfieldDepth[value % 3] : kOutfieldShift[value % 3];
  // Both rows take colour 5 when the card does not have the d-pad. On the active card the chosen
  // row takes 4 and the other 0.
  const int colour = !C.active ? 5 : C.row == row ? 4 : 0;
  // The buffer passed in must hold at least 48 characters, as the one in DefenceCardTextSet does.
  std::snprintf(out, 48, "^c%d^%s", colour, text);
}

void OSDGraphics::DefenceCardTextSet(int card) {
  char line[48];
  for (int row = 0; row < 2; ++row) {
    DefenceCardTextFormat(card, row, line);
    TextSet(s_cards[card & 1].lines[row], line);
  }
}

void OSDGraphics::DefenceCardOpen(int card, int kind, int side, int panelSide) {
  OsdDefenceCard& C = s_cards[card & 1];
  const CardGeometry& g = kCardGeometry[panelSide == 1 ? 1 : 0];
  const float y = CardY(kind);
  C.side = side;
  C.panelSide = panelSide == 1 ? 1 : 0;
  C.kind = kind;
  // The states are 1 opening, 2 open, 4 closing and 0 idle. The rod's move is given the state's
  // address and the value to leave there at its end; without a rod the state goes straight to 2.
  C.state = 1;
  C.timer = 90;
  C.active = 1;
  C.row = 0;
  C.rod = g_feRodMan != nullptr ? g_feRodMan->Create("", g.rodFrom, y, panelSide == 1 ? 1 : 0, 100) : -1;
  if (g_feRodMan != nullptr && C.rod >= 0) {
    g_feRodMan->MoveStart(C.rod, 10, 0, &C.state, 2, 0, g.rodFrom, y, g.rodTo, y);
    g_feRodMan->PanelSet(C.rod, 0, 1, 10, 10, nullptr, 0, g.panelX, 220, 80, 1, 0);
    g_feRodMan->SoundSet(C.rod, 14);
  } else {
    C.state = 2;
  }
  C.label = Text(kind == 0 ? "OUTFIELD" : "INFIELD", g.textX, y - 12, 1, 2, 10, 90);
  // Both lines start empty, so the caller must follow with DefenceCardTextSet to fill them.
  C.lines[0] = Text("", g.textX, y - 40, 1, 1, 0, 90);
  C.lines[1] = Text("", g.textX, y - 62, 1, 1, 0, 90);
  C.button = Text("^b8^", g.textX, y - 84, 1, 1, 0, 90);
  for (int s : {C.label, C.lines[0], C.lines[1], C.button}) TextFadeIn(s, 10, 20);
}

void OSDGraphics::DefenceCardClose(int card) {
  OsdDefenceCard& C = s_cards[card & 1];
  const float y = CardY(C.kind);
  const CardGeometry& g = kCardGeometry[C.panelSide];
  // State 4 is neither idle, open nor busy, so R1 or R2 pressed while the card slides out does
  // nothing until the state is back at 0.
  C.state = 4;
  if (g_feRodMan != nullptr && C.rod >= 0 && (g_feRodMan->rods[C.rod].flags & FeRod::kInUse)) {
    g_feRodMan->PanelClose(C.rod, 0, 10, 10, nullptr, 0);
    g_feRodMan->MoveStart(C.rod, 10, 20, &C.state, 0, 1, g.rodTo, y, g.rodFrom, y);
  } else {
    C.state = 0;
  }
  C.rod = -1;
  Sound(15);
  TextFadeOut(C.label, 10);
  TextFadeOut(C.lines[0], 10);
  TextFadeOut(C.lines[1], 10);
  TextFadeOut(C.button, 10);
  C.kind = -1;
  // side is wiped here, so a caller that still has to apply the alignment must copy it before
  // closing.
  C.active = C.row = C.timer = C.side = 0;
}

void OSDGraphics::DefenceCardRowToggle(int card) {
  // With two rows, up and down come to the same thing. The caller redraws the text.
  s_cards[card & 1].row ^= 1;
  Sound(1);
}

void OSDGraphics::DefenceCardValueStep(int card, int step) {
  const OsdDefenceCard& C = s_cards[card & 1];
  const int word = WordIndex(C.kind, C.row), count = C.kind == 1 ? 6 : 3;
  // Adding count keeps a step of -1 from going negative: from 0 on an INFIELD row, (0 - 1 + 6) % 6
  // = 5, the last word. The new word is stored at once but applied only when the card closes.
  const int value = (W()->AlignmentGet(C.side, word) + step + count) % count;
  W()->AlignmentSet(C.side, word, value);
  Sound(3);
}

void OSDGraphics::DefenceAlignmentApply(int side) { W()->AlignmentApply(side); }

int OSDGraphics::DefenceCardOpenBool(int card) { return s_cards[card & 1].state == 2 ? 1 : 0; }
int OSDGraphics::DefenceCardIdleBool(int card) { return s_cards[card & 1].state == 0 ? 1 : 0; }
int OSDGraphics::DefenceCardBusyBool(int card) {
  return s_cards[card & 1].state == 1 || s_cards[card & 1].state == 2 ? 1 : 0;
}

int OSDGraphics::DefenceCardsControl(int pressed, int side, int panelSide) {
  // R1 the OUTFIELD card, R2 the INFIELD card: open it, close an open active one (applying
  // the alignment), or make it the one that takes the d-pad.
  static const uint32_t kOpen[2] = {kR1, kR2};
  // With both buttons pressed and both cards idle, both open; the INFIELD card, handled second,
  // takes the d-pad from the OUTFIELD one.
  for (int card = 0; card < 2; ++card) {
    if (!(uint32_t(pressed) & kOpen[card])) continue;
    OsdDefenceCard& C = s_cards[card];
    bool activated = false;
    if (DefenceCardIdleBool(card)) {
      DefenceCardOpen(card, card, side, panelSide);
      DefenceCardTextSet(card);
      activated = true;
    } else if (DefenceCardOpenBool(card) && C.active) {
      const int fielding = C.side;
      DefenceCardClose(card);
      DefenceAlignmentApply(fielding);
      return 0;
    } else if (DefenceCardBusyBool(card)) {
      // Reached by a card still sliding in, or by an open one that had lost the d-pad to the
      // other.
      C.active = 1;
      C.timer = 90;
      DefenceCardTextSet(card);
      activated = true;
    }
    const int other = 1 - card;
    if (activated && DefenceCardBusyBool(other)) {
      // Keeps at most one card active, so a press of the d-pad never changes both. The other card
      // is redrawn to show it in the inactive colour.
      s_cards[other].active = 0;
      DefenceCardTextSet(other);
    }
  }
  for (int card = 0; card < 2; ++card) {
    OsdDefenceCard& C = s_cards[card];
    if (!DefenceCardOpenBool(card)) continue;
    // Runs for each fully open card, active or not. From 90, the 91st call without input takes it
    // below zero, and the card closes and applies its alignment as if by its button.
    if (--C.timer < 0) {
      const int fielding = C.side;
      DefenceCardClose(card);
      DefenceAlignmentApply(fielding);
    }
  }
  int any = 0;
  for (int card = 0; card < 2; ++card) {
    OsdDefenceCard& C = s_cards[card];
    // The state is not tested, so a card takes the d-pad while it is still sliding in. Closing
    // clears active, which keeps closing cards out.
    if (!C.active) continue;
    any = 1;
    const uint32_t p = uint32_t(pressed);
    if (!(p & (kUp | kDown | kLeft | kRight))) continue;
    // Up or down wins when pressed together with left or right: the row changes and the value
    // stays.
    if (p & (kUp | kDown)) DefenceCardRowToggle(card);
    else DefenceCardValueStep(card, (p & kLeft) ? -1 : 1);
    C.timer = 90;
    DefenceCardTextSet(card);
  }
  return any;
}

// Closes cards that are fully open and does not call DefenceAlignmentApply, unlike the close by
// button or by timer.
void OSDGraphics::DefenceCardsHide() {
  for (int card = 0; card < 2; ++card)
    if (DefenceCardOpenBool(card)) DefenceCardClose(card);
}
