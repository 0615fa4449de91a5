// Four fixed pools of overlay widgets that screens create by slot, animate, fade and free:
// sliders (value bars with a number), bars (plain or textured rectangles), rods (labelled
// bars with up to three drop-down panels) and mugs (player pictures read from the disc).
// Create returns the first free slot or -1; operations ignore slots outside the pool.
#pragma once

#include <cstdint>

#include "osd/fe_mover.h"
#include "osd/fe_palette.h"

struct Raster;
struct Texture;
struct Rt2dPathObj;

struct FeSlider {
  enum : uint32_t { kInUse = 0x1, kHighlighted = 0x2, kHidden = 0x4, kFreeOnFade = 0x8, kFreeOnMove = 0x10 };
  FeMover mover;
  uint32_t flags;
  int32_t value, minimum, maximum;
  int32_t width;
  float depth;
  int32_t valueString;
  float meterHeight;
  int32_t style;
};

class FeSliderMan {
 public:
  static constexpr int kSliders = 16;
  FeSliderMan();
  int Create(const float position[2], int minimum, int maximum, int value, int style, int width, float depth);
  // A slider whose value text reads 100 minus its value (style 1).
  int CreateReversed(const float position[2], int minimum, int maximum, int value, int width, float depth) {
    return Create(position, minimum, maximum, value, 1, width, depth);
  }
  int CreateMeter(const float position[2], int minimum, int maximum, int value, int width, float meterHeight,
                  float depth);
  void ValueSet(int slot, int value);
  void MoveStart(int slot, int length, int delay, int32_t* donePtr, int32_t doneValue, int freeWhenDone, float fromX,
                 float fromY, float toX, float toY);
  void FadeStart(int slot, int from, int to, int length, int delay, int32_t* donePtr, int32_t doneValue,
                 int freeWhenDone);
  void AlphaSet(int slot, int a0, int a1, int a2, int a3);
  void HighlightSet(int slot, int flag);
  void HideSet(int slot, int flag);
  void Free(int slot);
  void Draw();
  // The filled width of a slider (0 for a free slot).
  float Fill(int slot) const;
  FeSlider sliders[kSliders];
  Texture* meter;

 private:
  FeSlider* Get(int slot) { return slot >= 0 && slot < kSliders && (sliders[slot].flags & FeSlider::kInUse) ? &sliders[slot] : nullptr; }
};

struct FeBar {
  int32_t hidden, untextured, spare;
  float x, y, w, h;
  int32_t colour;
  FeFader fader;
  float alpha;
  float fadeStart, fadeEnd;
  int32_t freeWhenDone;
  int32_t inUse;
  int32_t depth;
  float drawnAlpha;  // the alpha of the last drawing (tests)
  int32_t flags;     // the screen's own word
};

class FeBarMan {
 public:
  static constexpr int kBars = 20;
  FeBarMan();
  int Create(int colour, int depth, float x, float y, float w, float h, float alpha);
  void FadeStart(int bar, int from, int to, int length, int delay, int32_t* donePtr, int32_t doneValue,
                 int freeWhenDone);
  void UntexturedSet(int bar, int flag);
  void FlagsSet(int bar, int32_t value);
  void PosSet(int bar, float x, float y);
  void SizeSet(int bar, float width, float height);
  void HideSet(int bar, int flag);
  void Free(int bar);
  void Draw();
  FeBar bars[kBars];
  Texture* texture;

 private:
  FeBar* Get(int bar) { return bar >= 0 && bar < kBars && bars[bar].inUse ? &bars[bar] : nullptr; }
};

struct FeRodPanel {
  enum : uint32_t { kOpening = 0x1, kClosing = 0x2, kVisible = 0x4, kHanging = 0x8, kBehind = 0x10, kTab = 0x20,
                    kAnnounced = 0x40 };
  uint32_t flags;
  float x, y, width, height, target;
  int32_t length, delay, counter;
  int32_t* donePtr;
  int32_t doneValue;
  float tabHeight;
  int32_t tabColour, tabKind;
};

// Colour codes of text on a rod's dark slab: plain (inactive) near-white, lit (active) light
// blue. The rods' own labels use them, and so do the pages that write their texts over a rod.
constexpr int kFeRodTextPlain = 19, kFeRodTextLit = 8;
// The strength (alpha) of a greyed-out menu item's near-white words, drawn on an opaque dark
// plate: dimmer than the items that can be chosen, yet reading at 4.5:1 or more, the thin
// strokes of an "l" or an "i" (which the glyph filter blends half into the plate) too. The
// palette's greys are too dark to read so in the menus' small fonts.
constexpr int kFeGreyedTextAlpha = 175;

struct FeRod {
  // kOpaquePanels: the drop-down panels are filled opaque rather than see-through (the match's
  // full screens, whose panels hang over the moving park).
  enum : uint32_t { kInUse = 0x1, kHighlighted = 0x2, kScaling = 0x4, kFreeOnFade = 0x8, kFreeOnMove = 0x10,
                    kOpaquePanels = 0x20 };
  static constexpr int kBars = 9;  // the LED bars a rod carries
  FeMover mover;
  uint32_t flags;
  FeRodPanel panels[kBars];
  float anchorX, anchorY;  // every rod hangs from (0, 16); the drawing and the menus measure from it
  int32_t style;
  float depth;
  int32_t label;
  float length;
  float scaleX, scaleY;
  // The rod's scale animation: its step is built, but no screen starts one.
  float scaleStartX, scaleStartY, scaleEndX, scaleEndY;
  int32_t scaleDelay, scaleCounter, scaleLength;
  int32_t* scaleDonePtr;
  int32_t scaleDoneValue;
};

class FeRodMan {
 public:
  static constexpr int kRods = 16;
  FeRodMan();
  int Create(const char* label, float x, float y, int style, float depth);
  void MoveStart(int rod, int length, int delay, int32_t* donePtr, int32_t doneValue, int freeWhenDone, float fromX,
                 float fromY, float toX, float toY);
  void FadeStart(int rod, int from, int to, int length, int delay, int32_t* donePtr, int32_t doneValue,
                 int freeWhenDone);
  void SoundSet(int rod, int soundCode);
  void PanelSet(int rod, int panel, int open, int length, int delay, int32_t* donePtr, int32_t doneValue, float x,
                float width, float height, int hanging, int behind);
  // The rod's drop-down panels filled opaque: over the live park the see-through body lets
  // the stands, lights and players break the even dark behind the words on them.
  void PanelsOpaqueSet(int rod);
  void PanelTabSet(int rod, int panel, int colour, int kind, float tabHeight);
  void PanelClose(int rod, int panel, int length, int delay, int32_t* donePtr, int32_t doneValue);
  // The LED bars (0-8) as the screens lay them out. A bar of kind 1 grows open over
  // `length` frames after `delay` (any other kind closes it), `height` pixels high from x
  // to x + width; it stands on the rod (hanging 0) or hangs below it (1), and a bar
  // `behind` is drawn behind the rod. The done word gets its value when the bar has grown.
  void BarSet(int rod, int bar, int kind, int length, int delay, int32_t* donePtr, int32_t doneValue, float height,
              float x, float width, int hanging, int behind);
  // How a bar is lit: a band of palette colour `value` across it, along the rod (maximum
  // 0) or along its far edge (1), `scale` pixels deep (at least 20).
  void BarValueSet(int rod, int bar, int value, int maximum, float scale);
  // Closes a bar (to 0) or grows it open again to the size it was set to, over `length`
  // frames after `delay`.
  void BarFadeStart(int rod, int bar, int from, int to, int length, int delay);
  void Free(int rod);
  void Draw();
  // The front end's rod operations. A panel (LED bar 0-2) grows from 0 to `length`
  // (direction 1) or shrinks from its length (0), spanning x 9 to 302 below the rod;
  // interface sound 17 or 18 goes with it.
  void BarGrowStart(int rod, int bar, int direction, int length, int delay, int32_t* donePtr, int32_t doneValue,
                    float barLength);
  // A lit rod draws its label in colour code 8, otherwise 19.
  void LabelLitSet(int rod);
  void LabelLitClear(int rod);
  void PosGet(int rod, float* x, float* y) const;
  // The tip of an active bar; nothing for a bar that is not active.
  void RodPartPosGet(int rod, int bar, float* x, float* y) const;
  // The right end of an active bar: x 284, y its length less 18; nothing otherwise.
  void BarEndGet(int rod, int bar, float* x, float* y) const;
  // The rod's drawn length (its end cap at length - 6).
  void RodLevelSet(int rod, float length);
  FeRod rods[kRods];
  Texture* cap;
  Texture* led;

 private:
  FeRod* Get(int rod) { return rod >= 0 && rod < kRods && (rods[rod].flags & FeRod::kInUse) ? &rods[rod] : nullptr; }
  void PanelStep(FeRodPanel& p);
  void PanelDraw(const FeRod& r, const FeRodPanel& p);
};

struct FeMug {
  int32_t state;  // 0 free, 1 load wanted, 2 loading, 3 shown, 4 picture missing
  int32_t player;  // requested, -1 none
  int32_t freeRequest;  // 1 free, 2 release (after a read in progress)
  int32_t loaded;
  float scaleX, scaleY;
  float alpha;
  int32_t fadeActive;
  int16_t fadeFrom, fadeTo;
  int32_t fadeDelay, fadeCounter, fadeLength, fadeFreeWhenDone;
  int32_t* fadeDonePtr;
  int32_t fadeDoneValue;
  int32_t startSoundPosted;
  int32_t hidden;
  float x, y, depth;
  Raster* raster;
  int32_t soundCode;
};

class FeMugMan {
 public:
  static constexpr int kMugs = 6;
  static constexpr int kRecordBytes = 18432;  // 9 sectors: 128 x 128 indices and 256 RGBA colours
  explicit FeMugMan(int smallBuffer);
  ~FeMugMan();
  int Add(int player, const float position[2], float depth);
  void PlayerSet(int slot, int player);
  void FadeStart(int slot, int from, int to, int length, int delay, int32_t* donePtr, int32_t doneValue,
                 int freeWhenDone);
  void SizeSet(int slot, float scaleX, float scaleY);
  void HideSet(int slot, int flag);
  void AlphaSet(int slot, float alpha);
  void Free(int slot);
  // Marks the picture slot for release: its update frees it once no picture load is in
  // progress for it.
  void Release(int slot);
  void Draw();
  int Found() const { return found_; }
  // The slot's picture (128 x 128), which stays the pool's: a model may show it as a texture.
  Raster* Picture(int slot) { return slot >= 0 && slot < kMugs ? mugs[slot].raster : nullptr; }
  FeMug mugs[kMugs];
  int reads = 0;  // pictures read (tests)

 private:
  FeMug* Get(int slot) { return slot >= 0 && slot < kMugs && mugs[slot].state != 0 ? &mugs[slot] : nullptr; }
  void Load(FeMug& m);
  int found_ = 0;
  uint32_t sector_ = 0;
  uint32_t size_ = 0;
  uint8_t* buffer_ = nullptr;
  int bufferBytes_ = 0;
  int busy_ = -1;  // the slot whose read is in flight
};
