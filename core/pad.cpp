/*
 * Keeps one record per controller and refreshes it by polling. After OpenAll, PollAll runs once a
 * frame and steps the pads through UpdateState until they are set up; from then on Read decodes
 * the raw bytes into buttons, sticks, edges, history and auto-repeat. The press and hold queries
 * look at what the last poll left in the shared records. Delays and durations count successful
 * reads, not seconds.
 */
#include "core/pad.h"

#include <cmath>
#include <cstring>

#include "platform/pad.h"

namespace {

PadRecord records[Pad::kCount];
PadRecord savedRecords[Pad::kCount];  // while paused, during movies
alignas(plat::kPadDmaAlign) uint8_t dmaBuffers[Pad::kCount][plat::kPadDmaSize];

constexpr uint8_t kMotorAlign[6] = {0, 1, 255, 255, 255, 255};
constexpr uint16_t kDirections = kPadUp | kPadRight | kPadDown | kPadLeft;

// The button each pressure byte belongs to, in the record's pressure order.
constexpr uint16_t kPressureButton[12] = {kPadRight, kPadLeft, kPadUp,    kPadDown, kPadTriangle, kPadCircle,
                                          kPadCross, kPadSquare, kPadL1, kPadR1,   kPadL2,       kPadR2};

bool ReadsSticks(int kind) {
  return kind == 0x23 || kind == 0x53 || kind == 0x63 || kind == kPadKindAnalog || kind == kPadKindPressure;
}

// Stick byte to -1..1: the odd half-step is rounded up so that 127 and 128 are both centre.
float StickValue(int byte) { return static_cast<float>(((byte + 1) & ~1) - 128) / 128.0f; }

// Squared for finer control near the centre; small values fall into the dead zone.
float Shape(float v, float deadZone) {
  // The square loses the sign, so it is put back on return. The dead zone applies to the square:
  // 0.01 cuts off deflections below 0.1.
  float s = v * v;
  if (s < deadZone) return 0.0f;
  return v < 0.0f ? -s : s;
}

void ShapeSticks(PadRecord* r, int kind) {
  r->rightX = Shape(StickValue(r->rightStickX), 0.01f);
  r->rightY = Shape(-StickValue(r->rightStickY), 0.01f);
  r->leftX = Shape(StickValue(r->leftStickX), 0.02f);
  r->leftY = Shape(-StickValue(r->leftStickY), 0.02f);

  if (kind == kPadKindDigital) {
    // A digital pad's stick eases in and out over four frames.
    if (r->buttons & kDirections) {
      r->rightMagnitude = std::fmin(1.0f, r->rightMagnitude + 0.25f);
      r->rightAngle = std::atan2(r->rightX, r->rightY);
    } else {
      r->rightMagnitude = std::fmax(0.0f, r->rightMagnitude - 0.25f);
      if (r->rightMagnitude == 0.0f) r->rightAngle = 0.0f;
    }
    r->leftAngle = r->rightAngle;
    r->leftMagnitude = r->rightMagnitude;
    return;
  }
  // X comes first in atan2, so 0 is up and pi/2 is right.
  r->rightAngle = std::atan2(r->rightX, r->rightY);
  r->rightMagnitude = std::fmin(1.0f, std::sqrt(r->rightX * r->rightX + r->rightY * r->rightY));
  r->leftAngle = std::atan2(r->leftX, r->leftY);
  r->leftMagnitude = std::fmin(1.0f, std::sqrt(r->leftX * r->leftX + r->leftY * r->leftY));
}

void SticksAsButtons(PadRecord* r) {
  uint16_t added = 0;
  if (r->leftStickAsButtons) {
    if (r->leftStickX <= 29) added |= kPadLeft;
    if (r->leftStickX > 225) added |= kPadRight;
    if (r->leftStickY < 30) added |= kPadUp;
    if (r->leftStickY > 225) added |= kPadDown;
  }
  if (added == 0 && r->rightStickAsButtons) {
    if (r->rightStickX < 30) added |= kPadLeft;
    if (r->rightStickX > 225) added |= kPadRight;
    if (r->rightStickY < 30) added |= kPadUp;
    if (r->rightStickY > 225) added |= kPadDown;
  }
  r->buttons |= added;
}

// Takes the masked buttons out of pressed and lets them back in as a first edge or as timed
// repeats. With delay 10 and interval 3, a button held from read 1 passes its edge at once, runs
// the delay down through read 10 and the timer through read 13, and repeats on reads 14, 18 and
// 22: the period is interval + 1. It must run once per read, after pressed is worked out.
void AutoRepeat(PadRecord* r) {
  if (r->repeatDelay == 0) return;
  uint16_t edge = r->pressed;
  r->pressed &= static_cast<uint16_t>(~r->repeatMask);
  if (r->buttons & r->repeatMask) {
    if (r->repeatCountdown != 0) {
      r->pressed = edge;
    } else if (r->repeatTimer == 0) {
      r->repeatTimer = r->repeatInterval;
      r->pressed = r->buttons & r->repeatMask & r->repeatButtons;
    } else {
      --r->repeatTimer;
    }
    if (r->repeatTimer == r->repeatInterval) r->repeatButtons = r->buttons;
    if (r->repeatCountdown > 0) --r->repeatCountdown;
  } else {
    r->repeatCountdown = r->repeatDelay;
    r->repeatTimer = r->repeatInterval;
    r->repeatButtons = 0;
  }
}

}  // namespace

namespace Pad {

PadRecord* Record(int index) {
  if (index < 0 || index >= kCount) return nullptr;
  return &records[index];
}

int OpenAll() {
  int ok = 1;
  plat::PadTapInit();
  plat::PadTapOpen(0);
  plat::PadTapOpen(1);
  plat::PadInit();
  for (int port = 0; port < plat::kPadPorts; ++port) {
    for (int slot = 0; slot < plat::kPadSlots; ++slot) {
      int i = port * plat::kPadSlots + slot;
      Reset(&records[i]);
      if (!plat::PadOpen(port, slot, dmaBuffers[i])) ok = 0;
    }
  }
  return ok;
}

int CloseAll() {
  for (int port = 0; port < plat::kPadPorts; ++port)
    for (int slot = 0; slot < plat::kPadSlots; ++slot) plat::PadClose(port, slot);
  plat::PadTapClose(1);
  plat::PadTapClose(0);
  plat::PadEnd();
  return 1;
}

// Leaves buttons, history, repeat settings and motor values alone. A port of -1 makes Read refuse
// the record until a poll assigns a real one.
void Reset(PadRecord* record) {
  std::memset(record->readBuffer, 0, 4);
  record->read = 0;
  record->event = 0;
  record->kind = 0;
  record->lastKind = 0;
  record->connectState = 0;
  record->vibrationPending = 0;
  record->port = -1;
  record->slot = -1;
  record->rightStickAsButtons = 1;
  record->leftStickAsButtons = 1;
}

void PollAll() {
  plat::PadFrameBegin();
  int cursor = -1;
  for (int port = 0; port < plat::kPadPorts; ++port) {
    int slots = plat::PadTapConnected(port) ? plat::kPadSlots : 1;
    for (int slot = 0; slot < slots; ++slot) {
      // Records are filled without gaps: with no tap on port 0, the first pad of port 1 lands in
      // record 1, not at port * kPadSlots as in OpenAll.
      PadRecord* r = &records[++cursor];
      // UpdateState sets these again only on a successful read, so without clearing them a lost
      // pad would still look connected.
      r->read = 0;
      r->kind = 0;
      UpdateState(r, port, slot);
    }
  }
}

// Runs the connection steps and returns the event: -2 when reading starts, -1 when it stops,
// otherwise 0. States 40 to 42 switch the main mode, 70 to 75 set up motors and pressure, and 99
// reads input. A request still in progress leaves the state as it is, so the next poll asks again.
int UpdateState(PadRecord* r, int port, int slot) {
  r->port = port;
  r->slot = slot;
  int lib = plat::PadState(port, slot);
  if (lib == plat::kPadStateDisconnected) r->connectState = 0;
  bool ready = lib == plat::kPadStateStable || lib == plat::kPadStateFinding;

  // "go on at" steps fall through into the next state in the same frame.
  switch (r->connectState) {
    case 0:
      if (ready) {
        int id = plat::PadCurrentId(port, slot);
        if (id != 0) {
          int ext = plat::PadExtendedId(port, slot);
          if (ext <= 0) ext = id;
          r->connectState = ext == 4 ? 40 : ext == 7 ? 70 : 99;
        }
      }
      break;
    case 40:
      if (plat::PadExtendedId(port, slot) == 0) {
        r->connectState = 99;
        break;
      }
      r->connectState = 41;
      [[fallthrough]];
    case 41:
      if (plat::PadSetMainMode(port, slot, 1, 1)) r->connectState = 42;
      break;
    case 42: {
      int req = plat::PadRequestState(port, slot);
      // Failure sends the mode switch again; completion goes back to 0, because the pad has to be
      // identified anew in its new mode.
      if (req == plat::kPadRequestFailed) r->connectState = 41;
      else if (req == plat::kPadRequestComplete) r->connectState = 0;
      break;
    }
    case 70:
      if (plat::PadActuatorCount(port, slot) == 0) {
        r->connectState = 99;
        break;
      }
      std::memcpy(r->motorAlign, kMotorAlign, sizeof r->motorAlign);
      if (plat::PadSetActuatorAlign(port, slot, r->motorAlign)) r->connectState = 71;
      break;
    case 71: {
      int req = plat::PadRequestState(port, slot);
      if (req == plat::kPadRequestFailed) r->connectState = 70;
      else if (req == plat::kPadRequestComplete) r->connectState = 72;
      break;
    }
    case 72:
      if (!plat::PadPressureCapable(port, slot)) {
        r->lastKind = 0;
        r->connectState = 99;
        break;
      }
      r->connectState = 73;
      [[fallthrough]];
    case 73:
      r->connectState = plat::PadEnterPressureMode(port, slot) ? 74 : 72;
      break;
    case 74: {
      int req = plat::PadRequestState(port, slot);
      if (req == plat::kPadRequestFailed) r->connectState = 73;
      else if (req == plat::kPadRequestComplete) r->connectState = 75;
      break;
    }
    case 75:
      r->connectState = 99;
      break;
    case 99:
      if (ready) {
        r->kind = Read(r);
        if (r->kind != 0) {
          // A different kind while connected (the analog button) means detecting again.
          if (r->lastKind != 0 && r->lastKind != r->kind) {
            r->lastKind = 0;
            r->connectState = 0;
          }
          r->lastKind = r->kind;
          r->read = 1;
        }
      }
      break;
    default:
      r->connectState = 0;
      break;
  }

  if (r->read && !r->wasRead) r->event = -2;
  else if (!r->read && r->wasRead) r->event = -1;
  else r->event = 0;
  r->wasRead = r->read;
  return r->event;
}

// Returns the pad's kind, or 0 when no valid data came in. In that case buttons, edges and history
// keep their old values, so callers must check the record's read flag before using them.
int Read(PadRecord* r) {
  uint8_t* b = r->readBuffer;
  if (r->port < 0 || !plat::PadRead(r->port, r->slot, b) || b[0] != 0) return 0;
  int kind = b[1];

  r->previousButtons = r->buttons;
  // The pad sends a 0 bit for a button held down, hence the inversion: bytes 255 and 254 give
  // 0x0001.
  r->buttons = static_cast<uint16_t>(~((b[2] << 8) | b[3]));

  if ((kind == kPadKindAnalog || kind == kPadKindPressure) && r->vibrationPending) {
    if (plat::PadSetActuators(r->port, r->slot, r->motors)) r->vibrationPending = 0;
  }

  if (ReadsSticks(kind)) {
    r->rightStickX = b[4];
    r->rightStickY = b[5];
    r->leftStickX = b[6];
    r->leftStickY = b[7];
  } else if (kind == kPadKindDigital) {
    // Directions become full stick deflections. When opposite directions are held together, down
    // and right win because their lines come later.
    r->rightStickX = r->leftStickX = r->rightStickY = r->leftStickY = 128;
    if (r->buttons & kPadUp) r->rightStickY = r->leftStickY = 0;
    if (r->buttons & kPadDown) r->rightStickY = r->leftStickY = 255;
    if (r->buttons & kPadLeft) r->rightStickX = r->leftStickX = 0;
    if (r->buttons & kPadRight) r->rightStickX = r->leftStickX = 255;
  }
  if (kind == kPadKindPressure) {
    std::memcpy(r->pressure, b + 8, sizeof r->pressure);
  } else if (ReadsSticks(kind) || kind == kPadKindDigital) {
    for (int i = 0; i < 12; ++i) r->pressure[i] = (r->buttons & kPressureButton[i]) ? 255 : 0;
  }

  ShapeSticks(r, kind);
  // Done before history and edges, so that stick directions get presses, releases and repeats like
  // real buttons. A digital pad is left out, as its stick values already came from its direction
  // buttons.
  if (kind != kPadKindDigital) SticksAsButtons(r);

  r->historyIndex = (r->historyIndex + 1) % 16;
  r->history[r->historyIndex] = r->buttons;
  r->released = r->previousButtons & static_cast<uint16_t>(~r->buttons);
  r->pressed = r->buttons & static_cast<uint16_t>(~r->previousButtons);

  AutoRepeat(r);

  // The stop goes out on a later read: with 1 frame, one read sends the motor values and then
  // clears them, and the next sends the zeros. A count of 0 sets no time limit.
  if (r->vibrationFrames > 0 && --r->vibrationFrames == 0) VibrationStop(r);
  return kind;
}

int FindPressed(uint16_t mask) {
  for (int i = 0; i < kCount; ++i)
    if (records[i].read && (records[i].pressed & mask)) return i;
  return -1;
}

int ConnectedBool(int index) {
  const PadRecord* r = Record(index);
  return r != nullptr && r->read ? 1 : 0;
}

// A pad that stops reading keeps its last edges, so the connection is checked first; this also
// keeps a bad index from reaching a null record.
int PressedGet(int index) { return ConnectedBool(index) ? Record(index)->pressed : 0; }

int PluggedBool(int index) {
  const PadRecord* r = Record(index);
  if (r == nullptr) return 0;
  if (r->read) return 1;
  // Its connection steps pass through 0 again when an analog pad has been switched to its
  // mode: the port itself says whether a controller is in it.
  return r->port >= 0 && plat::PadState(r->port, r->slot) != plat::kPadStateDisconnected ? 1 : 0;
}

// Any one button of the mask is enough in each read, not necessarily the same one, and the whole
// mask is returned. More than 15 frames are cut to 15; 0 or fewer give the mask at once.
uint16_t ButtonHeldFor(const PadRecord* record, uint16_t mask, int frames) {
  int n = frames < 15 ? frames : 15;
  // Walks back from the newest entry. Adding 16 keeps the index from going negative: from entry 2,
  // five steps back is entry 13.
  for (int i = 0; i < n; ++i)
    if ((record->history[(record->historyIndex - i + 16) % 16] & mask) == 0) return 0;
  return mask;
}

void RepeatSet(PadRecord* record, int delay, int interval, uint16_t mask) {
  record->repeatDelay = delay;
  record->repeatInterval = interval;
  record->repeatMask = mask;
  record->repeatCountdown = delay;
  record->repeatTimer = interval;
  record->repeatButtons = 0;
}

void RepeatClear(PadRecord* record) { RepeatSet(record, 0, 0, 0); }

void RepeatSetAll(int delay, int interval, uint16_t mask) {
  for (PadRecord& r : records) RepeatSet(&r, delay, interval, mask);
}

void RepeatClearAll() {
  for (PadRecord& r : records) RepeatClear(&r);
}

int VibrationSet(PadRecord* record, int smallMotor, int largeMotor, int frames) {
  record->motors[0] = static_cast<uint8_t>(smallMotor);
  record->motors[1] = static_cast<uint8_t>(largeMotor);
  record->vibrationPending = 1;
  record->vibrationFrames = frames;
  return 1;
}

void VibrationStop(PadRecord* record) {
  record->motors[0] = 0;
  record->motors[1] = 0;
  record->vibrationPending = 1;
  record->vibrationFrames = 0;
}

void Vibrate(int index, int smallMotor, int largeMotor, int frames) {
  // A negative index (a side no controller plays) must not reach outside the records.
  PadRecord* r = Record(index);
  if (r != nullptr) VibrationSet(r, smallMotor, largeMotor, frames);
}

// Zeroing also resets the connection state, so later polls detect the pads again, and it turns off
// the repeat and stick-as-button settings until they are restored or set anew. There is one save
// slot: a second save replaces the first.
void SaveAndClearAll() {
  std::memcpy(savedRecords, records, sizeof records);
  std::memset(records, 0, sizeof records);
}

void RestoreAll() { std::memcpy(records, savedRecords, sizeof records); }

}  // namespace Pad
