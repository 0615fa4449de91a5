// The eight controllers (two ports, four multitap slots each). Each has one PadRecord,
// kept in step with the pad library by a connection state machine and refreshed once
// per frame: held, newly pressed and released buttons, a 16-frame history, auto-repeat,
// sticks as raw bytes and as shaped values with angle and magnitude, pressure and
// vibration. Records are indexed 0 to 7 in polling order.
#pragma once
#include <cstdint>

// Button masks (1 = pressed).
constexpr uint16_t kPadL2 = 0x0001;
constexpr uint16_t kPadR2 = 0x0002;
constexpr uint16_t kPadL1 = 0x0004;
constexpr uint16_t kPadR1 = 0x0008;
constexpr uint16_t kPadTriangle = 0x0010;
constexpr uint16_t kPadCircle = 0x0020;
constexpr uint16_t kPadCross = 0x0040;
constexpr uint16_t kPadSquare = 0x0080;
constexpr uint16_t kPadSelect = 0x0100;
constexpr uint16_t kPadL3 = 0x0200;
constexpr uint16_t kPadR3 = 0x0400;
constexpr uint16_t kPadStart = 0x0800;
constexpr uint16_t kPadUp = 0x1000;
constexpr uint16_t kPadRight = 0x2000;
constexpr uint16_t kPadDown = 0x4000;
constexpr uint16_t kPadLeft = 0x8000;

// Kind bytes the pad reports with its data.
constexpr int kPadKindDigital = 0x41;
constexpr int kPadKindAnalog = 0x73;
constexpr int kPadKindPressure = 0x79;

struct PadRecord {
  int read;              // 1 when the pad was read this frame
  int wasRead;           // read of the previous frame
  int event;             // -2 just appeared, -1 just gone, 0 otherwise
  int kind;              // kind byte of this frame's read, 0 when not read
  int lastKind;          // kind byte of the last successful read
  int port, slot;        // where last polled, -1 after reset
  int connectState;      // 0, 40-42, 70-75, 99
  int vibrationPending;  // motor values must be sent
  uint8_t motors[6];     // small motor 0/1, large motor 0-255, four more sent as they are
  uint8_t motorAlign[6];  // copied from the fixed alignment table when the pad is set up
  uint8_t readBuffer[32];  // filled by the pad read: status, kind, two button bytes, rx, ry, lx, ly, twelve pressures
  int vibrationFrames;   // frames before the motors are stopped
  uint16_t buttons, previousButtons;
  uint16_t released, pressed;
  int repeatDelay, repeatCountdown, repeatInterval, repeatTimer;
  uint16_t repeatMask, repeatButtons;
  uint16_t rightStickX, leftStickX, rightStickY, leftStickY;  // 0-255, centre 128
  uint8_t pressure[12];  // right left up down triangle circle cross square L1 R1 L2 R2
  int rightStickAsButtons;  // 1 after reset; no caller switches it off
  int leftStickAsButtons;  // 1 after reset; no caller switches it off
  float rightAngle, leftAngle;          // atan2(x, y): 0 pushed up, positive to the right
  float rightMagnitude, leftMagnitude;  // 0-1
  float rightX, leftX, rightY, leftY;   // shaped, -1 to 1, up positive
  int historyIndex;
  uint16_t history[16];  // held buttons of the last 16 frames, a ring
};

namespace Pad {

constexpr int kCount = 8;

// The record at a polling index 0-7; null for any other index.
PadRecord* Record(int index);

int OpenAll();   // 1, or 0 when a pad cannot be opened
int CloseAll();  // 1
void Reset(PadRecord* record);
void PollAll();  // once per frame, before anything reads the pads
int UpdateState(PadRecord* record, int port, int slot);  // returns the event
int Read(PadRecord* record);                              // kind byte or 0

int FindPressed(uint16_t mask);
// Whether the record at an index was read this frame (a controller is plugged in there),
// and its newly pressed buttons (0 when it was not read).
int ConnectedBool(int index);
int PressedGet(int index);  // first read record that newly pressed any of mask, or -1
// Whether a controller is plugged in at an index: read this frame, or found in its port and
// still being set up (its mode asked for and its first record not yet read, a few frames
// after it is plugged in). A screen that asks for a missing controller asks by this, so a
// controller plugged in from the start is never asked for while it is being set up.
int PluggedBool(int index);
uint16_t ButtonHeldFor(const PadRecord* record, uint16_t mask, int frames);

void RepeatSet(PadRecord* record, int delay, int interval, uint16_t mask);
void RepeatClear(PadRecord* record);
void RepeatSetAll(int delay, int interval, uint16_t mask);
void RepeatClearAll();

int VibrationSet(PadRecord* record, int smallMotor, int largeMotor, int frames);  // 1
void VibrationStop(PadRecord* record);
void Vibrate(int index, int smallMotor, int largeMotor, int frames);

// Around the simulation while paused: the match sees no controller in between.
void SaveAndClearAll();
void RestoreAll();

}  // namespace Pad
