// The button legends: 134 fixed lists of (button picture, action word) shared by every
// screen of the three programs, and the ticker along the bottom of the overlay that
// glides a screen's legend from right to left, repeating. Each item also carries the
// controller button mask it stands for (the message box answers with it).
#pragma once

#include <cstdint>

struct FeLegendItem {
  uint32_t mask;
  char picture[20];  // markup of the button picture(s), e.g. "^b6^^b4^"
  char word[24];
};

struct FeLegend {
  static constexpr int kMostItems = 9;
  int32_t count;
  FeLegendItem items[kMostItems];
};

constexpr int kFeLegends = 134;
// Legend n (0-133), or null.
const FeLegend* FeLegendGet(int n);

class FeButtonBar {
 public:
  static constexpr int kEntries = 6;
  static constexpr float kSpeed = 2.5f;

  struct Entry {
    int32_t active;
    float x;
    int16_t string;
    float width;
  };

  void Init(int flag);
  void Shutdown();
  // Asks for another legend; non-zero when a change was queued or already is.
  int LegendSet(int n);
  void Update();

  int Initialised() const { return initialised; }
  int PendingLegend() const { return (state & 2) ? int((state >> 2) & 0xFFFF) : -1; }
  const FeLegend* legend = nullptr;
  float depth = 40.0f;
  float speed = 0.0f;
  uint32_t state = 0;  // bit 0 scrolling, bit 1 change pending, 2-17 its legend, 18-25 words' colour
  int32_t nextSlot = 0;
  int32_t nextItem = 0;
  int32_t initialised = 0;
  int32_t legendNumber = 0;
  Entry entries[kEntries] = {};

 private:
  void EntriesReset();
};
