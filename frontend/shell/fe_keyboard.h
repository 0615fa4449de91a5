// The on-screen keyboard: the front end's one text-entry widget. A 13 x 3 grid (A-M, N-Z,
// then 0-9, ".", backspace and space) slides in, the direction buttons move the key
// cursor, cross types the key, square switches between capitals and small letters, and
// the caller takes the text when its own confirm arrives. One instance, reused; stepped
// once a frame by the front end's draw step.
#pragma once

#include <cstdint>

#include "osd/fe_mover.h"

class FeKeyboard {
 public:
  static constexpr int kKeys = 39;
  static constexpr int kColumns = 13;
  static constexpr int kBackspace = 37, kSpace = 38;
  // The frame's outline about the origin (pixels, y up) as the disc's art draws it, and its
  // depth: a window over the page, whose strings under it the text notes leave out.
  static constexpr float kFrameLeft = -188, kFrameBottom = -18, kFrameRight = 188, kFrameTop = 103;
  static constexpr float kFrameDepth = 80;

  FeKeyboard();

  // No effect while open; else sets origin, capitals, limits, cursor 0 and empty text, makes
  // the frame, labels and text, enables input and marks it active.
  void Open(float x, float y, int maxLength, int maxWidth, int digitsLocked);
  // path 0 slides in (ending at the origin), 1 slides out (starting there).
  void Slide(int path, int frames, int delay, int closeWhenDone);
  void Update();
  void Draw() { Update(); }
  void Close();
  void Reset();
  void TextSet(const char* text);
  void InputEnable(int flag);
  // One frame's new presses while active and not sliding (tests call it directly).
  void Input(uint32_t presses);

  bool Sliding() const { return sliding != 0; }

  float x = 0, y = 0;  // the origin, where the slide has it now
  int32_t active = 0;
  int32_t inputEnabled = 0;
  int32_t closePending = 0;
  int32_t upperCase = 1;
  char text[32] = {};
  int32_t cursor = 0;
  int32_t maxLength = 0;
  int32_t maxWidth = 0;
  int32_t frameObject = -1;
  int32_t textString = -1;
  int32_t labels[12] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int32_t cursorBar = -1;
  int32_t digitsLocked = 0;

 private:
  void Move(uint32_t presses);
  void Add(int key);
  void Erase();
  void Refresh();
  void CaseSet(int upper);
  void Layout();
  float originX = 0, originY = 0;
  // The slide: the mover runs the open spline through the path's four points.
  FeMover mover;
  int32_t sliding = 0, slideCloses = 0;
};

extern FeKeyboard* g_feKeyboard;
