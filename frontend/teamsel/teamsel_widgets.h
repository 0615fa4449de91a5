// The widgets the team-select screens build their panels from, made and taken down the same
// way on every screen. Every helper does nothing without its widget pool (tests, a full
// pool) and clears the handle it takes down, so no screen works on a missing widget.
#pragma once

#include <cstdint>

#include "osd/fe_box.h"
#include "osd/scroll_strings.h"

namespace teamsel {

// A list's row source that writes its rows from its screen's state.
template <class Screen>
class ScreenRows : public ScrollStrings {
 public:
  Screen* screen = nullptr;
};

// A text that fades in over 15 frames after `delay`, at `depth` (in front of the boxes and
// rods unless it is given).
int32_t TextIn(const char* text, float x, float y, int justification, int font, int colour, int delay,
               float depth = 100);
void TextSet(int32_t s, const char* text);
void TextColour(int32_t s, int colour);
// A panel's heading ("AWAY", "HOME", "USER", "02 STATS(RANK)") written centred on x above its
// rod, where the open backdrop behind it runs from light sky to the dark scoreboard and no one
// colour reads over both: it stands on a dark box of its own (`plate`), sized to the word in
// its font and fading in with it, in the light colour of headings on dark panels. Take both
// down together (TextOut, BoxOut without delay).
constexpr int kSideHeadingColour = 9;
int32_t SideHeadingIn(const char* text, float x, float y, int font, int delay, int32_t* plate);
// The colour of the texts written on a side panel's rod (the division name, the two player
// season's "USER 1" / "USER 2"): near-white on its dark slab.
constexpr int kDivisionColour = 19;
// A division name written on the rod's slab right above a club's logo, in that colour, with
// a drop shadow. The highlighted logo's pulse sends fading copies of it out to 1.2 times its
// size, over the name: the name stands on a dark plate of its own (`plate`) in front of the
// logo (the logo at depth 40, the plate at `kFrontPlateDepth`, the name in front of it), as
// wide as the widest division name, fading in with it (on the quick start, whose logos sit
// closer, a highlighted logo's top edge passes under it). Take both down together. The plate's
// body is see-through unless `shadeKind` asks for an opaque one.
constexpr int kFrontPlateDepth = 30;
constexpr float kLogoDepth = 40;
int32_t DivisionNameIn(const char* text, float x, float y, int delay, int32_t* plate, int shadeKind = kFeBoxSeeThrough);
// The texts written in the panels' boxes (controller, level, login, the statistics' figures,
// "VS", the lengths) and the labels beside them. The boxes' body is opaque and dark, and a
// box's outline may cross a line: grey and the dark blue of labels read under 3 there, the
// near-white and the light blue of texts on dark panels at 5 or more. A selected item is lit
// in yellow (4) instead.
constexpr int kPanelTextColour = 19;
constexpr int kPanelLabelColour = 9;
// Fades a text out over 15 frames, then frees it.
void TextOut(int32_t& s);
// The stacking of the panels: texts in front (100), then the rods (120), then the boxes (125),
// so that a rod crossing a box's top keeps the text written on it on its light slab.
constexpr float kRodDepth = 120;
constexpr int kBoxDepth = 125;
// A rod with an empty label sliding over 15 frames.
int32_t RodIn(float fromX, float fromY, float toX, float toY, float depth = kRodDepth);
void RodOut(int32_t& rod, float toX, float toY, int delay);
// A framed box of half sizes (w, h) with its corner at (x, y), fading in.
int32_t BoxIn(int w, int h, float x, float y, int length, int delay, int depth = kBoxDepth);
void BoxOut(int32_t& box, int delay);
void BoxMove(int32_t box, float toX, float toY, int length, int delay);
// A club's logo (model = its club code), scaling from 0 to `scale`.
int32_t LogoIn(int club, float x, float y, float scale, int delay);
void LogoClub(int32_t logo, int club);
void LogoOut(int32_t& logo);
// Lit, pulsing (highlighted) or plain, facing front.
void LogoHighlight(int32_t logo, int on);
// A front-end model (not a club's logo) growing from 0 to `scale`; `swing` sets it swinging
// and wobbling up to `peak`. LogoOut takes it down.
int32_t ModelIn(int model, float x, float y, float scale, int swing, float peak);
// A player's mug shot (his picture number) with its corner at (x, y), at `scale`, fading in.
// A player below 0 shows the blank picture.
int32_t MugIn(int player, float x, float y, float scale, int delay);
void MugPlayer(int32_t mug, int player);
void MugOut(int32_t& mug);
// A list widget's rows written again from its source: `rows` rows, the selection at `row`
// and kept in view.
void ListShow(int32_t list, int rows, int row);
// Fades a list out, then frees it.
void ListOut(int32_t& list);
void Legend(int n);
void Sound(int code);

}  // namespace teamsel
