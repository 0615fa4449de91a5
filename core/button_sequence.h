// Hidden modes switched by typing button sequences on the controller that operates the
// pause menu. Each recogniser compares newly pressed masks with its stored sequence; a
// completed sequence toggles its mode, gives the controller a short vibration and, for
// some modes, asks the player manager to refresh the players on the field.
#pragma once
#include <cstdint>

struct ButtonSequence {
  int active;                // the mode is on when 1 (other code reads this first word)
  int mode;                  // 0: a completion sets active, 1: it toggles active
  int progress;              // index of the next expected press
  int length;
  const uint16_t* sequence;  // new-press masks; a 0 ends a shorter sequence

  void Init(const uint16_t* masks, int count, int completionMode);
  // Steps with the controller's newly pressed mask; 1 when the press completed the
  // sequence. `number` is the recogniser's number 0-7 (it decides the refresh request).
  int Step(int controller, int number);
};

constexpr int kButtonSequenceCount = 8;

// Recognisers 0-7. Read by: 0, 1, 2 the player motion; 0 and 6 the player models; 0 and
// 7 the attached models; 4 the pitch set-up and the ball model.
extern ButtonSequence ButtonSequences_Modes[kButtonSequenceCount];
extern int ButtonSequences_ScaleRefresh;  // set by 0, 5 and 6; served by the player manager
extern int ButtonSequences_NameRefresh;   // set by 3; served by the player manager
extern uint16_t ButtonSequences_LastMask;

void ButtonSequences_Setup();              // once at start-up
void ButtonSequences_Step(int controller);  // every frame the pause menu waits for input
void ButtonSequences_Reset();
