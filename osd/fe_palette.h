// The overlay's 55 colours by index, two of which pulse, and the one 2D brush every flat
// overlay widget draws with, with its texture-coordinate presets.
#pragma once

#include <cstdint>

#include "vevuz/tool/2d/rt2d.h"

struct Texture;

struct FePaletteEntry {
  uint8_t colour[4];   // R, G, B, A
  uint8_t pulseTo[4];  // all zero: a fixed colour
};

class FePalette {
 public:
  static constexpr int kColours = 55;
  static constexpr int kPresets = 11;

  FePalette();
  ~FePalette();
  FePalette(const FePalette&) = delete;
  FePalette& operator=(const FePalette&) = delete;

  void ColorGet(int index, uint8_t out[4]) const;
  // The four brush corners := colour `index`; unless a0 is -1, corner i's alpha := a_i.
  void BrushColorSet(int index, int a0, int a1, int a2, int a3);
  void BrushUVSet(int preset);
  void BrushTextureSet(Texture* texture);
  void Update();
  Rt2dBrushObj* Brush() { return brush_; }
  // A path kept for the rectangles the widgets fill.
  Rt2dPathObj* RectPath() { return rectPath_; }
  const Rt2dRGBA* BrushCorners() const { return corners_; }
  // The entry the full-screen fade writes its level into.
  FePaletteEntry* Entry(int index) { return &table_[index]; }

  int frameCounter;
  int period;

 private:
  FePaletteEntry table_[kColours];
  uint8_t current_[kColours][4];
  Rt2dRGBA corners_[4];
  Rt2dBrushObj* brush_;
  Rt2dPathObj* rectPath_;
  Rt2dUV uv_[14];
};

// The small linear fader of bars, lists and boxes: counts frames after a delay and
// returns the fraction 0-1; at 1 it writes the done value and stops.
struct FeFader {
  int32_t active;
  int32_t* donePtr;
  int32_t doneValue;
  float delay;
  float counter;
  float length;

  void Start(float length, float delay, int32_t* donePtr, int32_t doneValue);
  void Stop() { *this = FeFader{}; }
  float Step();
};
