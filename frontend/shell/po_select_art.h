// The playoff tree's league pictures: two slots, each showing one of four pictures (two per
// league) as a body and an end piece, with a position, a colour and a fade.
#pragma once

#include <cstdint>

struct Texture;

class PoSelectArt {
 public:
  static constexpr int kSlots = 2;
  static constexpr int kPictures = 4;
  struct Slot {
    int32_t active;
    float x, y;
    int32_t picture;
    float scale;
    int32_t width;  // the body: 260 for pictures 0-1, 320 for 2-3
    float r, g, b, a;
    // The fade of the alpha, from and to (0-255), over `frames` after `delay`.
    int32_t fading;
    float fadeFrom, fadeTo;
    int32_t fadeFrames, fadeLeft, fadeDelay;
    int32_t* donePtr;
    int32_t doneValue;
    int32_t freeWhenDone;
    int32_t finished;  // the fade ended with free-when-done: cleared at the next draw
  };

  // Both slots reset, the four pictures read from the front end's art (missing ones draw
  // untextured).
  PoSelectArt();
  void Show(int slot, float x, float y, int picture, float scale);
  void PosSet(int slot, float x, float y);
  void ColorSet(int slot, float r, float g, float b, float a);  // the pictures' set; the tree only fades
  void FadeStart(int slot, float from, float to, int frames, int delay, int32_t* donePtr, int32_t doneValue,
                 int freeWhenDone);
  // Steps the fades and draws the active slots.
  void Render();

  Slot slots[kSlots] = {};
  Texture* pictures[kPictures] = {};
};

extern PoSelectArt* g_poSelectArt;
