// The controllers: the console's pad and multitap libraries as the program calls them.
//
// Two ports, each with one controller or a multitap of four slots. A controller is
// addressed by (port, slot); "pad number" below means port x 4 + slot (0-3 port 0,
// 4-7 port 1). With no script (KORVO_PADS unset) nothing is plugged in anywhere, unless
// the window is on (KORVO_WINDOW=1): then the keyboard and the first game controller are
// pad 0 (the player's pad 1) and the second controller pad 4 (pad 2), pressure pads
// whose mapping platform/window/live_pads.h gives. A script wins over the window.
//
// KORVO_PADS names a plain-text script. Each line is one change that holds from the
// given frame on until a later line changes it; '#' starts a comment, blank lines are
// skipped. Frame 0 is the first PadFrameBegin (the program's first pad poll), so frame
// numbers are the program's frame numbers. Every number is decimal digits ("0300" is 300; a
// sign, "0x" or any other byte refuses the line), but for a button mask, which is "0x" and
// one to four hex digits; a NUL byte anywhere refuses its line. Lines may come in any order
// (a script may write one pad's or one kind's presses after another's); changes of one
// frame apply in file order, and the run says how many lines came after a later frame's,
// and the first of them ("Pad script: N lines come after a later frame's ...").
//
//   FRAME tap PORT on|off              a multitap on port 0 or 1 (slots 1-3 need one)
//   FRAME plug PAD digital|analog|pressure
//                                      a controller: digital only (kind 0x41); analog
//                                      (starts in digital mode, 0x73 once the program
//                                      switches it, two motors); pressure (as analog,
//                                      0x79 once pressure mode is on)
//   FRAME unplug PAD                   the controller is pulled out
//   FRAME analog PAD on|off            the analog button: off drops an analog pad back
//                                      to digital mode, on switches it to analog mode
//   FRAME buttons PAD NAME...          the held buttons, replacing the previous set;
//                                      names: l2 r2 l1 r1 triangle circle cross square
//                                      select l3 r3 start up right down left, "none",
//                                      or a 16-bit mask such as 0x0040
//   FRAME sticks PAD RX RY LX LY       stick bytes 0-255 (128 is the centre, y down)
//   FRAME pressure PAD BUTTON VALUE    what a held button's pressure reads (default 255;
//                                      a released button reads 0); BUTTON is one of
//                                      right left up down triangle circle cross square
//                                      l1 r1 l2 r2
//   FRAME fail PAD                     the pad's next mode request completes as failed
//   FRAME stop                         the run ends cleanly at that frame (status 0)
//   FRAME await TEXT...                waits for a page: from FRAME on (counted as the
//                                      lines before it count theirs) the first frame
//                                      whose overlay text (platform/text_notes.h) holds a
//                                      string containing TEXT is frame 0 of the lines
//                                      after it, up to the next "await" or "run" line;
//                                      the run prints "Pad script: TEXT seen at frame N"
//   FRAME answer PAD BUTTON TEXT...    a notice answered whenever it comes: from FRAME on
//                                      (the program's frame, whatever stage it is in),
//                                      each frame on which a drawn string holds TEXT
//                                      presses BUTTON on PAD (with what the script holds)
//                                      for two frames, then lets go; the same notice still
//                                      drawn 40 frames later is answered again. The run
//                                      prints "Pad script: TEXT answered at frame N"
//   FRAME card PORT-SLOT out           the memory card in that slot is pulled out
//   FRAME card PORT-SLOT in [console|pocket|foreign] [formatted|unformatted] [free KB]
//                                      a card goes in (default: this console's, formatted,
//                                      with its earlier files); another kind or unformatted
//                                      is a fresh card; free KB sets its free space.
//                                      Card lines of frame 0 hold from the program's start,
//                                      before its first pad poll
//   run N                              the lines after it, up to the next "run" line,
//                                      hold only in run N (the Nth program of a chain of
//                                      program changes, the first being 1); lines before
//                                      any "run" line hold in every run
//
// Example: a pressure pad on port 0 presses cross at frame 30 for two frames.
//   0 plug 0 pressure
//   30 buttons 0 cross
//   32 buttons 0 none
//
// A script that cannot be read or parsed stops the program with a message naming the
// file and line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

constexpr int kPadPorts = 2;
constexpr int kPadSlots = 4;
constexpr int kPadDataSize = 32;     // bytes PadRead delivers
constexpr int kPadDmaSize = 256;     // per-pad buffer handed to PadOpen
constexpr int kPadDmaAlign = 64;

// Library states of one pad (PadState).
constexpr int kPadStateDisconnected = 0;
constexpr int kPadStateFinding = 2;
constexpr int kPadStateStable = 6;

// Request states (PadRequestState).
constexpr int kPadRequestComplete = 0;
constexpr int kPadRequestFailed = 1;
constexpr int kPadRequestBusy = 2;

// ---- multitap library ----
// Its ports 0 and 1 are the controller sides of the two controller ports, 2 and 3 their
// memory-card sides: a tap in controller port 0 is seen through port 0 and port 2, each
// once opened.
constexpr int kTapPorts = 4;
bool PadTapInit();
bool PadTapOpen(int port);
bool PadTapClose(int port);
bool PadTapConnected(int port);  // a multitap is plugged in, seen through an opened port

// ---- pad library ----
bool PadInit();  // loads the KORVO_PADS script unless a test supplied one
void PadEnd();
// The buffer must hold kPadDmaSize bytes aligned to kPadDmaAlign.
bool PadOpen(int port, int slot, void* dmaBuffer);
bool PadClose(int port, int slot);
// Latches the controllers' state for the next frame (the first call is frame 0).
void PadFrameBegin();
int PadState(int port, int slot);
int PadRequestState(int port, int slot);
int PadCurrentId(int port, int slot);   // 4 digital mode, 7 analog mode, 0 none
int PadExtendedId(int port, int slot);  // 0 when the pad has no other modes
bool PadSetMainMode(int port, int slot, int analog, int locked);  // accepted or not
int PadActuatorCount(int port, int slot);
bool PadSetActuatorAlign(int port, int slot, const uint8_t align[6]);
bool PadPressureCapable(int port, int slot);
bool PadEnterPressureMode(int port, int slot);
// Fills kPadDataSize bytes (status, kind, two inverted button bytes, right x, right y,
// left x, left y, twelve pressure bytes); false when the pad does not answer.
bool PadRead(int port, int slot, uint8_t* data);
// Sends the six motor bytes; false when the pad cannot take them now.
bool PadSetActuators(int port, int slot, const uint8_t motors[6]);

// ---- for tests and tools ----
struct PadVibration {
  int frame;
  int port, slot;
  uint8_t motors[6];
  bool accepted;
};

// Uses this script text instead of the KORVO_PADS file (name is used in messages).
void PadHostLoadScript(const std::string& text, const std::string& name);
// Parses a script without loading it: false, with "line N: WHAT" in *error, where the
// load would stop the program.
bool PadHostCheckScript(const std::string& text, std::string* error);
// Forgets the script, the controllers and the recorded requests; the frame counter
// starts again, and the next PadInit reads KORVO_PADS again.
void PadHostReset();
int PadHostFrame();  // the current frame, -1 before the first PadFrameBegin
// True once nothing the controllers hold can change any more: every line of the script
// has been applied (or there is no script), and the window's keyboard and controllers do
// not feed the pads. A run that waits for a button then waits for ever.
bool PadHostInputEnded();
const std::vector<PadVibration>& PadHostVibrations();

// A player that a test program installs in place of a script: called at every
// PadFrameBegin (after the script's changes of that frame, and wins over the window's
// pads) with the frame number, it holds buttons and sticks on the pads it plays through
// PadHostHold, as a person's hands do. nullptr removes it. While one is installed and
// still plays a plugged-in pad, input has not ended (PadHostInputEnded).
using PadHostPlayer = void (*)(int frame);
void PadHostPlayerSet(PadHostPlayer player);
// From this frame on, the pad (port x 4 + slot) holds these buttons (a 16-bit mask) and
// stick bytes (right x, right y, left x, left y); an unplugged pad is plugged in as an
// analog controller first.
void PadHostHold(int pad, uint16_t buttons, const uint8_t sticks[4]);
// The player lets go of the pad: it is pulled out.
void PadHostRelease(int pad);

}  // namespace plat
