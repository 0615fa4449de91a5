/*
 * Looks up overlay colours by index, colours and maps the shared 2D brush, and steps the small
 * linear fader. Update advances the frame counter and recomputes the pulsing entries into a
 * separate array, leaving the base table as it was; ColorGet reads that array for pulsing entries
 * and the table for fixed ones. Brush settings stay in force until the next call changes them, so
 * each widget sets what it needs before it draws.
 */
#include "osd/fe_palette.h"

#include <cmath>
#include <cstring>

#include "osd/fe_mover.h"

namespace {

// Just entries 8 and 11 have a second colour and so pulse.
const FePaletteEntry kTable[FePalette::kColours] = {
    {{128, 128, 128, 255}, {}}, {{60, 100, 160, 255}, {}}, {{60, 100, 160, 255}, {}},
    {{180, 40, 40, 255}, {}},   {{200, 200, 64, 255}, {}}, {{64, 64, 64, 255}, {}},
    {{200, 200, 16, 255}, {}},  {{128, 128, 128, 255}, {}}, {{150, 180, 255, 255}, {180, 200, 255, 255}},
    {{150, 180, 255, 255}, {}}, {{0, 0, 0, 255}, {}},      {{170, 170, 255, 200}, {100, 100, 150, 140}},
    {{128, 32, 32, 255}, {}},   {{0, 0, 0, 196}, {}},      {{32, 32, 32, 255}, {}},
    {{180, 40, 40, 255}, {}},   {{80, 30, 30, 255}, {}},   {{114, 26, 26, 255}, {}},
    {{26, 26, 114, 255}, {}},   {{240, 240, 240, 255}, {}}, {{240, 200, 0, 255}, {}},
    {{255, 128, 0, 255}, {}},   {{220, 64, 64, 255}, {}},  {{80, 80, 150, 255}, {}},
    {{128, 128, 128, 255}, {}}, {{48, 48, 200, 255}, {}},  {{112, 112, 112, 255}, {}},
    {{220, 64, 64, 255}, {}},   {{255, 128, 0, 255}, {}},  {{48, 48, 200, 255}, {}},
    {{160, 32, 32, 255}, {}},   {{128, 128, 255, 255}, {}}, {{8, 128, 8, 255}, {}},
    {{128, 128, 255, 255}, {}}, {{128, 16, 16, 255}, {}},  {{160, 32, 32, 255}, {}},
    {{128, 128, 255, 255}, {}}, {{200, 32, 32, 255}, {}},  {{255, 128, 0, 255}, {}},
    {{128, 16, 16, 255}, {}},   {{64, 64, 180, 255}, {}},  {{200, 48, 48, 255}, {}},
    {{100, 100, 32, 255}, {}},  {{100, 100, 32, 255}, {}}, {{200, 200, 16, 255}, {}},
    {{220, 64, 64, 255}, {}},   {{200, 50, 200, 255}, {}}, {{128, 32, 200, 255}, {}},
    {{64, 64, 200, 255}, {}},   {{255, 128, 0, 255}, {}},  {{200, 80, 0, 255}, {}},
    {{255, 50, 50, 255}, {}},   {{50, 50, 255, 255}, {}},  {{225, 100, 100, 255}, {}},
    {{0, 0, 0, 0}, {}},
};

const Rt2dUV kUV[14] = {{0, 1},    {1, 1},     {1, 0},    {0, 0},    {0.75f, 1},  {0.75f, 0},  {0.05f, 0},
                        {0.05f, 1}, {0.95f, 0}, {0.95f, 1}, {0, 0.75f}, {1, 0.75f}, {0.885f, 0}, {0.885f, 1}};

// Each row picks four points of kUV for the brush corners. Row 0 is the whole texture, row 1
// mirrors it left to right, and row 2 takes u from 0 to 0.75.
const int kPresetCorners[FePalette::kPresets][4] = {{0, 1, 2, 3},  {1, 0, 3, 2}, {0, 4, 5, 3}, {4, 0, 3, 5},
                                                    {4, 1, 2, 5},  {7, 1, 2, 6}, {0, 9, 8, 3}, {0, 7, 6, 3},
                                                    {9, 1, 2, 8},  {10, 11, 2, 3}, {0, 13, 12, 3}};

bool Pulses(const FePaletteEntry& e) { return e.pulseTo[0] | e.pulseTo[1] | e.pulseTo[2] | e.pulseTo[3]; }

}  // namespace

FePalette::FePalette() : frameCounter(0), period(120), corners_{}, brush_(nullptr), rectPath_(nullptr) {
  std::memcpy(table_, kTable, sizeof table_);
  std::memset(current_, 0, sizeof current_);
  // Gives pulsing entries their base colour until the first Update.
  for (int i = 0; i < kColours; ++i) std::memcpy(current_[i], table_[i].colour, 4);
  std::memcpy(uv_, kUV, sizeof uv_);
  // Without the 2D toolkit (tests of the colours alone) there is no brush to colour.
  brush_ = Rt2dBrushMake();
  rectPath_ = Rt2dPathMake();
}

// The brush and path go back with the toolkit's modules; the palette lives for the program.
FePalette::~FePalette() = default;

void FePalette::ColorGet(int index, uint8_t out[4]) const {
  if (index < 0 || index >= kColours) index = 0;
  // Fixed colours come straight from the table, so a change made through Entry shows at the next
  // lookup without waiting for Update.
  std::memcpy(out, Pulses(table_[index]) ? current_[index] : table_[index].colour, 4);
}

void FePalette::BrushColorSet(int index, int a0, int a1, int a2, int a3) {
  uint8_t c[4];
  ColorGet(index, c);
  const int alphas[4] = {a0, a1, a2, a3};
  for (int i = 0; i < 4; ++i) {
    corners_[i] = Rt2dRGBA{c[0], c[1], c[2], c[3]};
    // Only a0 is compared with -1; it decides for all four corners whether the palette's own alpha
    // stays.
    if (a0 != -1) corners_[i].a = uint8_t(alphas[i]);
  }
  if (brush_ != nullptr) Rt2dBrushColoursSet(brush_, &corners_[0], &corners_[1], &corners_[2], &corners_[3]);
}

void FePalette::BrushUVSet(int preset) {
  if (brush_ == nullptr || preset < 0 || preset > kPresets) return;
  // One past the last preset means no texture at all.
  if (preset == kPresets) {
    Rt2dBrushTextureBind(brush_, nullptr);
    return;
  }
  const int* k = kPresetCorners[preset];
  Rt2dBrushUVsSet(brush_, &uv_[k[0]], &uv_[k[1]], &uv_[k[2]], &uv_[k[3]]);
}

void FePalette::BrushTextureSet(Texture* texture) {
  if (brush_ != nullptr) Rt2dBrushTextureBind(brush_, texture);
}

void FePalette::Update() {
  ++frameCounter;
  const int k = frameCounter % period;
  // Half a sine wave per period: with 120 frames, entry 8's red is 150 at frame 0, 180 at frame
  // 60, and falls back towards 150.
  const float s = std::sin(FeLerp(0.0f, float(period), 0.0f, 3.14159f, float(k)));
  for (int i = 0; i < kColours; ++i) {
    if (!Pulses(table_[i])) continue;
    for (int c = 0; c < 4; ++c)
      current_[i][c] = uint8_t(int(FeLerp(0.0f, 1.0f, table_[i].colour[c], table_[i].pulseTo[c], s)));
  }
}

void FeFader::Start(float len, float wait, int32_t* done, int32_t value) {
  active = 1;
  length = len;
  delay = wait;
  counter = 0.0f;
  donePtr = done;
  doneValue = value;
}

float FeFader::Step() {
  // The 0 returned while waiting tells the caller that nothing has changed yet.
  if (delay >= 1.0f) {
    delay -= 1.0f;
    return 0.0f;
  }
  // Capping the counter makes it meet the length exactly, so the equality test below works for
  // fractional lengths, and a length of 0 ends at once without a division.
  counter = std::fmin(counter + 1.0f, length);
  if (counter != length) return counter / length;
  // Has to precede the reset below, which wipes the pointer and the value.
  if (donePtr != nullptr) *donePtr = doneValue;
  *this = FeFader{};
  return 1.0f;
}
