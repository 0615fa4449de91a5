// The overlay system's full-screen fade, least form: it keeps the levels, steps the fade,
// writes the caller's done value and posts the fade events for the audio; nothing is
// drawn yet.
#pragma once

class FeSystem {
 public:
  // kind 0 uncovers the picture (level to 0), any other kind covers it (to 255). A fade
  // towards the target it already has is ignored: no event, no done value.
  static void FadeStart(int kind, int* donePtr, int doneValue, int colour, float seconds);
  // Once per overlay update: steps the fade; at its end writes the done value.
  static void FadeUpdate(float dt);
  // Puts the cover at a level at once (no fade, no event): the picture is covered (255)
  // or clear (0), and a following fade runs from there.
  static void CoverSet(int level);
  static void Reset();  // uncovered, no fade (start of the program, tests)

  static int fadeActive;
  static float fadeElapsed;
  static float fadeDuration;
  static int fadeStart;
  static int fadeTarget;
  static int fadeCurrent;
  static int fadeKind;
  static int fadeColour;
  static int* fadeDonePtr;
  static int fadeDoneValue;
};
