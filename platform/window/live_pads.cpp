#include "platform/window/live_pads.h"

#include <algorithm>

namespace plat {
namespace {

// Pad button bits (platform/pad.h) and pressure places.
constexpr uint16_t kL2 = 0x0001, kR2 = 0x0002, kL1 = 0x0004, kR1 = 0x0008, kTriangle = 0x0010, kCircle = 0x0020,
                   kCross = 0x0040, kSquare = 0x0080, kSelect = 0x0100, kL3 = 0x0200, kR3 = 0x0400,
                   kStart = 0x0800, kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000;
constexpr uint16_t kPressureButton[12] = {kRight, kLeft, kUp, kDown, kTriangle, kCircle,
                                          kCross, kSquare, kL1,  kR1,  kL2,       kR2};

struct KeyButton {
  SDL_Scancode key;
  uint16_t button;
};
constexpr KeyButton kKeyButtons[] = {
    {SDL_SCANCODE_UP, kUp},         {SDL_SCANCODE_RIGHT, kRight},  {SDL_SCANCODE_DOWN, kDown},
    {SDL_SCANCODE_LEFT, kLeft},     {SDL_SCANCODE_X, kCross},      {SDL_SCANCODE_C, kCircle},
    {SDL_SCANCODE_Z, kSquare},      {SDL_SCANCODE_V, kTriangle},   {SDL_SCANCODE_RETURN, kStart},
    {SDL_SCANCODE_TAB, kSelect},    {SDL_SCANCODE_Q, kL1},         {SDL_SCANCODE_E, kR1},
    {SDL_SCANCODE_1, kL2},          {SDL_SCANCODE_3, kR2},         {SDL_SCANCODE_LSHIFT, kL3},
    {SDL_SCANCODE_RSHIFT, kR3},
};

// Stick keys: for each stick byte (right x, right y, left x, left y) the key that pushes
// it to 0 and the one that pushes it to 255.
struct StickKeys {
  SDL_Scancode low, high;
};
constexpr StickKeys kStickKeys[4] = {
    {SDL_SCANCODE_J, SDL_SCANCODE_L}, {SDL_SCANCODE_I, SDL_SCANCODE_K},
    {SDL_SCANCODE_A, SDL_SCANCODE_D}, {SDL_SCANCODE_W, SDL_SCANCODE_S},
};

struct PadButton {
  SDL_GameControllerButton button;
  uint16_t bit;
};
constexpr PadButton kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, kCross},
    {SDL_CONTROLLER_BUTTON_B, kCircle},
    {SDL_CONTROLLER_BUTTON_X, kSquare},
    {SDL_CONTROLLER_BUTTON_Y, kTriangle},
    {SDL_CONTROLLER_BUTTON_BACK, kSelect},
    {SDL_CONTROLLER_BUTTON_START, kStart},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, kL3},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kR3},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kL1},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kR1},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kRight},
};

// The stick bytes' axes, in the pad's order.
constexpr SDL_GameControllerAxis kStickAxes[4] = {SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY,
                                                  SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY};

// A trigger counts as held past a quarter of its travel.
constexpr int kTriggerHeld = 8192;

uint8_t StickByte(int16_t axis) { return uint8_t((int(axis) + 32768) >> 8); }

}  // namespace

LivePads::Controller* LivePads::Find(int id) {
  for (Controller& c : controllers_)
    if (c.id == id) return &c;
  return nullptr;
}

void LivePads::Event(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.keysym.scancode >= 0 && e.key.keysym.scancode < SDL_NUM_SCANCODES) {
        keys_[size_t(e.key.keysym.scancode)] = e.type == SDL_KEYDOWN;
        // A key let go within the frame it went down in still reaches the game once. The
        // keyboard's own repeats of a held key are not presses: the pages repeat a held
        // direction at their own pace.
        if (e.type == SDL_KEYDOWN && !e.key.repeat)
          for (const KeyButton& k : kKeyButtons)
            if (k.key == e.key.keysym.scancode) Press(0, k.button);
      }
      return;
    case SDL_CONTROLLERDEVICEADDED: {
      Controller c{-1, 0, {}};
      c.id = opener_ ? opener_(e.cdevice.which, &c.buttons, c.axes) : -1;
      if (c.id < 0 || Find(c.id)) return;
      const int id = c.id;
      controllers_.push_back(c);
      for (int& place : place_)
        if (place < 0) {
          place = id;
          break;
        }
      return;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const int id = e.cdevice.which;
      std::erase_if(controllers_, [id](const Controller& c) { return c.id == id; });
      for (int& place : place_) {
        if (place != id) continue;
        place = -1;
        // A controller waiting for a place takes the one freed.
        for (const Controller& c : controllers_)
          if (std::find(std::begin(place_), std::end(place_), c.id) == std::end(place_)) {
            place = c.id;
            break;
          }
      }
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (Controller* c = Find(e.cbutton.which); c && e.cbutton.button < 32) {
        const uint32_t bit = 1u << e.cbutton.button;
        c->buttons = e.type == SDL_CONTROLLERBUTTONDOWN ? (c->buttons | bit) : (c->buttons & ~bit);
        if (e.type == SDL_CONTROLLERBUTTONDOWN) Latch(c->id, [&](int pad) {
            for (const PadButton& b : kPadButtons)
              if (b.button == e.cbutton.button) Press(pad, b.bit);
          });
      }
      return;
    case SDL_CONTROLLERAXISMOTION:
      if (Controller* c = Find(e.caxis.which); c && e.caxis.axis < SDL_CONTROLLER_AXIS_MAX) {
        const int16_t was = c->axes[e.caxis.axis];
        c->axes[e.caxis.axis] = e.caxis.value;
        const bool left = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
        if ((left || e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) && was < kTriggerHeld &&
            e.caxis.value >= kTriggerHeld)
          Latch(c->id, [&](int pad) { Press(pad, left ? kL2 : kR2); });
      }
      return;
    default:
      return;
  }
}

template <typename F>
void LivePads::Latch(int id, F&& f) {
  for (int pad = 0; pad < kLivePads; ++pad)
    if (place_[pad] == id) f(pad);
}

void LivePads::Press(int pad, uint16_t bits) {
  for (int b = 0; b < 16; ++b) {
    const uint16_t bit = uint16_t(1u << b);
    if (!(bits & bit)) continue;
    if ((latched_[pad] | gap_[pad]) & bit) {
      if (waiting_[pad][b] < 255) ++waiting_[pad][b];
    } else {
      latched_[pad] |= bit;
    }
  }
}

void LivePads::PressesTaken() {
  for (int pad = 0; pad < kLivePads; ++pad) {
    // A button read let go between two presses is pressed again now.
    const uint16_t again = gap_[pad];
    gap_[pad] = 0;
    latched_[pad] = again;
    for (int b = 0; b < 16; ++b) {
      const uint16_t bit = uint16_t(1u << b);
      if (!(again & bit) && waiting_[pad][b] > 0) {
        --waiting_[pad][b];
        gap_[pad] |= bit;
      }
    }
  }
}

int LivePads::ControllerOf(int pad) const { return pad >= 0 && pad < kLivePads ? place_[pad] : -1; }

LivePad LivePads::Pad(int pad) const {
  LivePad p{};
  if (pad < 0 || pad >= kLivePads) return p;
  const Controller* c = nullptr;
  for (const Controller& k : controllers_)
    if (k.id == place_[pad]) c = &k;
  p.connected = pad == 0 || c != nullptr;
  if (!p.connected) return p;
  p.pressed = latched_[pad];
  std::fill(std::begin(p.sticks), std::end(p.sticks), uint8_t(128));
  uint8_t fromKeys[12] = {}, fromPad[12] = {};
  if (pad == 0) {
    for (const KeyButton& k : kKeyButtons)
      if (keys_[k.key]) p.buttons |= k.button;
    for (int s = 0; s < 4; ++s) {
      const bool low = keys_[kStickKeys[s].low], high = keys_[kStickKeys[s].high];
      if (low != high) p.sticks[s] = low ? 0 : 255;
    }
    for (int i = 0; i < 12; ++i)
      if (p.buttons & kPressureButton[i]) fromKeys[i] = 255;
  }
  if (c) {
    uint16_t held = 0;
    for (const PadButton& b : kPadButtons)
      if (c->buttons & (1u << b.button)) held |= b.bit;
    const int16_t left = c->axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT], right = c->axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT];
    if (left >= kTriggerHeld) held |= kL2;
    if (right >= kTriggerHeld) held |= kR2;
    for (int i = 0; i < 12; ++i)
      if (held & kPressureButton[i]) fromPad[i] = 255;
    fromPad[10] = left >= kTriggerHeld ? uint8_t(left >> 7) : 0;
    fromPad[11] = right >= kTriggerHeld ? uint8_t(right >> 7) : 0;
    // A stick the keys leave alone reads the controller's.
    for (int s = 0; s < 4; ++s)
      if (p.sticks[s] == 128) p.sticks[s] = StickByte(c->axes[kStickAxes[s]]);
    p.buttons |= held;
  }
  for (int i = 0; i < 12; ++i)
    p.pressure[i] = (gap_[pad] & kPressureButton[i]) ? 0 : std::max(fromKeys[i], fromPad[i]);
  // Between two presses of one button the pad reads it let go for a take, so the game sees
  // the second press as a press of its own even while the button is held again.
  p.buttons &= uint16_t(~gap_[pad]);
  return p;
}

void LivePads::Clear() {
  controllers_.clear();
  place_[0] = place_[1] = -1;
  std::fill(keys_.begin(), keys_.end(), false);
  std::fill(std::begin(latched_), std::end(latched_), uint16_t(0));
  std::fill(std::begin(gap_), std::end(gap_), uint16_t(0));
  for (auto& w : waiting_) std::fill(std::begin(w), std::end(w), uint8_t(0));
}

}  // namespace plat
