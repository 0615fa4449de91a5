// The overlay system: the two controllers' buttons as the overlay reads them, the
// full-screen fade to and from a palette colour (which tells the audio to fade with it),
// the full-screen loading pictures, and the loading ring of 13 segments drawn straight
// into the frame buffer while the match program starts. One program-wide object.
#pragma once

#include <cstdint>

struct EngineCamera;

class FeSystem {
 public:
  // Level 255 (covered) and target 255, no colour chosen: the program starts covered and
  // its first reveal (fade kind 0) uncovers the picture.
  static void Construct();
  // Uncovered, no fade (tests and the state of a fresh start before the overlay exists).
  static void Reset();

  static void PadsRead();
  // pad 0, 1 or -1 for either: the buttons held this frame, masked.
  static uint32_t PadButtonsGet(int pad, uint32_t mask);

  // kind 0 uncovers the picture (level to 0), any other kind covers it (to 255). A fade
  // towards the target it already has is ignored: no event, no done value.
  static void FadeStart(int kind, int32_t* donePtr, int32_t doneValue, int colour, float seconds);
  // Once per overlay update: steps the fade; at its end writes the done value.
  static void FadeUpdate(float dt);
  // Puts the cover at a level at once (no fade, no event); a following fade runs from
  // there and a fade to the same level is ignored.
  static void CoverSet(int level);
  // Fills the screen with the fade colour at the current level (nothing at level 0).
  static void FadeDraw();

  // Shows a loading picture (kinds 0-4) in the camera; mode 1 draws it once for the
  // next present, other modes into both display buffers.
  static void LoadScreenShow(int kind, EngineCamera* camera, int stadium, int night, int mode);
  // Shows the full-screen picture "Frontend\\Art\\Loading\\NAME" in the camera, into both
  // display buffers (the memory-card warnings of the start-up).
  static void PictureShow(const char* name, EngineCamera* camera);
  // The loading picture's texture name for a kind (empty for kinds it has no picture for).
  static void LoadScreenName(int kind, int stadium, int night, int gameType, char* out, int capacity);

  static uint32_t buttonsEither, buttons0, buttons1;
  static int fadeActive;
  static float fadeElapsed;
  static float fadeDuration;
  static int fadeStart;
  static int fadeTarget;
  static int fadeCurrent;
  static int32_t* fadeDonePtr;
  static int32_t fadeDoneValue;
  static int fadeKind;
  static int fadeColour;  // palette index; -1 before any fade chose one (drawn as colour 10)
};

// The menus' cursor wrap: index + step, past count back to first, below first to count - 1.
int32_t FeWrapIndex(int32_t index, int32_t step, int32_t count, int32_t first);

// The loading ring.
void LoadProgressBegin(EngineCamera* camera);
// Stores the fraction (0-1); while the ring is shown, draws it and presents the frame.
void LoadProgressSet(float fraction);
void LoadProgressEnd();
void LoadProgressDraw();
// Draws the ring for a fraction into the camera's frame (without presenting it); false
// when the camera cannot begin drawing.
bool LoadProgressRingDraw(EngineCamera* camera, float fraction);
// Segments the ring shows for a fraction: those below fraction x 13, and the last one
// as well once 12 show.
int LoadProgressSegmentsShown(float fraction);
// The ring's state (tests).
struct LoadProgressState {
  int shown;
  float fraction;
  EngineCamera* camera;
  int draws;  // frames drawn and presented
};
const LoadProgressState& LoadProgressStateGet();
