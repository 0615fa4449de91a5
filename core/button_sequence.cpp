/*
 * Feeds each change of the controller's new-press mask to eight independent recognisers, which
 * advance side by side. A completed sequence switches its mode and may raise a refresh request,
 * which stays set here for other code to serve.
 */
#include "core/button_sequence.h"

#include "core/pad.h"

ButtonSequence ButtonSequences_Modes[kButtonSequenceCount];
int ButtonSequences_ScaleRefresh;
int ButtonSequences_NameRefresh;
uint16_t ButtonSequences_LastMask;

namespace {

constexpr uint16_t U = kPadUp, D = kPadDown, L = kPadLeft, R = kPadRight;
constexpr uint16_t kSequences[kButtonSequenceCount][8] = {
    {R, R, D, D, kPadL1, kPadR1, kPadL1, kPadR1},
    {D, L, U, R, kPadL2, kPadR1, kPadL2, kPadR1},
    {kPadL2, kPadR2, kPadL2, kPadR2, U, U, D, D},
    {L, R, L, R, kPadR1, kPadL1, kPadR2, kPadL2},
    {D, D, L, L, kPadR1, kPadR1, U, U},
    {kPadR2, kPadL1, kPadR2, kPadL1, L, U, R, D},
    {D, U, D, U, kPadL2, kPadL2, kPadR1, kPadR1},
    {kPadR1, R, kPadL1, L, kPadR2, D, kPadL2, U},
};

uint16_t NewPresses(int controller) {
  const PadRecord* pad = Pad::Record(controller);
  return pad ? pad->pressed : 0;
}

}  // namespace

void ButtonSequence::Init(const uint16_t* masks, int count, int completionMode) {
  sequence = masks;
  length = count;
  mode = completionMode;
  progress = 0;
  active = 0;
}

int ButtonSequence::Step(int controller, int number) {
  uint16_t m = NewPresses(controller);
  if (m == 0) return 0;
  // A wrong press starts over; it is not tried as the first press of the sequence.
  if (m != sequence[progress]) {
    progress = 0;
    return 0;
  }
  ++progress;
  if (progress < length && sequence[progress] != 0) return 0;

  active = mode == 0 ? 1 : !active;
  Pad::Vibrate(controller, 1, 32, 5);
  if (number == 0 || number == 5 || number == 6) ButtonSequences_ScaleRefresh = 1;
  if (number == 3) ButtonSequences_NameRefresh = 1;
  progress = 0;
  return 1;
}

void ButtonSequences_Setup() {
  for (int i = 0; i < kButtonSequenceCount; ++i) ButtonSequences_Modes[i].Init(kSequences[i], 8, 1);
  ButtonSequences_LastMask = 0;
  ButtonSequences_ScaleRefresh = 0;
}

void ButtonSequences_Step(int controller) {
  uint16_t m = NewPresses(controller);
  // An unchanged mask is ignored, so the two R presses that open sequence 0 count separately only
  // if a step with another mask, usually 0, lies between them.
  if (m == ButtonSequences_LastMask) return;
  ButtonSequences_LastMask = m;
  for (int i = 0; i < kButtonSequenceCount; ++i) ButtonSequences_Modes[i].Step(controller, i);
}

void ButtonSequences_Reset() {
  // Only half-typed sequences are dropped; modes already switched on stay on.
  for (ButtonSequence& s : ButtonSequences_Modes) s.progress = 0;
}
