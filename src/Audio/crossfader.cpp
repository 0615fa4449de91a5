/*
 * Turns slowly moving control values into the volumes and second values of looping sounds. A
 * registered file image takes a free slot in one shared table, and each update steps the slot's
 * controllers before its elements read their curves at the new positions. Parameters go to the
 * sound library only when they differ from those last sent. CrossFader_Init must come first, and
 * an image must stay in memory until its handle is removed, because rates and curves are read from
 * it on each update.
 */
#include "src/Audio/crossfader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/rand.h"
#include "src/Audio/717snd/snd.h"

namespace {

// Positions and rates are 16.16 fixed point, so 300 is held as 300 * 65536. The wobble is added to
// cur only when curves are read and never shifts the ramp itself.
struct ControllerState {
  int32_t cur, target, wobble, wobbleTarget;
  int64_t nextChange;
  int32_t wobbleRate;
  int direction;
};

// sound is 0 when nothing plays, -1 from the play request until its reply, and otherwise the
// handle of the play. Both volume scales count 1024 as unchanged.
struct ElementState {
  int32_t sound;
  int volumeScale, secondOffset, panWord, modVolumeScale, modSecondOffset;
  int volume, second;
  int lastVolume, lastSecond, lastRegister;
};

struct Handle {
  uint8_t* file;
  std::vector<ControllerState> controllers;
  std::vector<ElementState> elements;
  int32_t user;
};

struct Table {
  bool live;
  int maxElements, maxControllers;
  int64_t lastUpdate;
  std::vector<Handle> handles;
};
Table g;

int32_t Rd32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
int16_t Rd16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

const uint8_t* Controller(const Handle& h, int c) { return h.file + Rd32(h.file + 20) + c * kXfxControllerBytes; }
const uint8_t* Element(const Handle& h, int e) { return h.file + Rd32(h.file + 24) + e * kXfxElementBytes; }
int ControllerCount(const Handle& h) { return Rd32(h.file + 12); }
int ElementCount(const Handle& h) { return Rd32(h.file + 16); }

// Null for a bad index, an empty slot or a table that isn't live, which turns the public calls on
// such a handle into no-ops.
Handle* Get(int handle) {
  if (!g.live || handle < 0 || handle >= static_cast<int>(g.handles.size()) || !g.handles[handle].file) return nullptr;
  return &g.handles[handle];
}

// user carries the address of an element's sound field, so the elements must not move while a play
// awaits its reply.
void StoreSound(int32_t result, uint64_t user) { *reinterpret_cast<int32_t*>(user) = result; }

void ElementsInit(Handle& h) {
  h.elements.assign(static_cast<size_t>(ElementCount(h)), ElementState{});
  for (ElementState& e : h.elements) {
    e = ElementState{0, 1024, 0, 0, 1024, 0, 0, 0, -100000, -100000, -100000};
  }
  h.controllers.assign(static_cast<size_t>(ControllerCount(h)), ControllerState{});
}

// dt is shared by the handle's controllers: once one of them caps it, the cap also holds for its
// own wobble and for the controllers after it.
void StepController(Handle& h, int c, int64_t now, int64_t* dt) {
  ControllerState& s = h.controllers[c];
  const uint8_t* rec = Controller(h, c);
  int seg = 0;
  if (s.cur > Rd16(rec + 8) * 65536) {
    seg = 0;
    for (int j = 1; j <= 3; ++j) {
      if (s.cur <= Rd16(rec + 8 + 2 * j) * 65536) {
        seg = j;
        break;
      }
    }
  }
  const int32_t rate = s.cur < s.target ? Rd32(rec + 16 + 4 * seg) : Rd32(rec + 32 + 4 * seg);
  if (rate == 0) {
    s.cur = s.target;
  } else {
    // Keeps a long pause from making the ramp leap: at rate 655, 20000 ms would move about 200
    // units, but 5000 ms move about 50.
    if (*dt > 5000) *dt = 5000;
    const int32_t step = static_cast<int32_t>(static_cast<int64_t>(rate) * *dt);
    if (s.cur < s.target) s.cur = std::min(s.target, s.cur + std::max(0, step));
    else s.cur = std::max(s.target, s.cur - std::max(0, step));
  }
  // The wobble swings to alternate sides of zero. It lands exactly on the old target, then draws a
  // new depth and period: from +3 with depth 5, direction 1 and a period of 800 ms, the rate is (5
  // + 3) * 65536 / 800 = 655 a millisecond.
  if (now > s.nextChange) {
    s.wobble = s.wobbleTarget;
    s.direction = !s.direction;
    const int32_t dmin = Rd32(rec + 56), dmax = Rd32(rec + 60), pmin = Rd32(rec + 48), pmax = Rd32(rec + 52);
    const int32_t depth = (dmin + (dmax > dmin ? plat::Rand() % (dmax - dmin) : 0)) << 16;
    s.wobbleTarget = s.direction == 1 ? -depth : depth;
    const int32_t period = pmin + (pmax > pmin ? plat::Rand() % (pmax - pmin) : 0);
    s.nextChange = now + period;
    // A zero period can't be divided by, so the rate becomes 511 units a millisecond.
    if (period == 0) s.wobbleRate = 0x1FF0000;
    else s.wobbleRate = s.direction == 1 ? (depth + s.wobble) / period : (depth - s.wobble) / period;
  } else {
    const int64_t move = static_cast<int64_t>(s.wobbleRate) * *dt;
    if (s.direction == 0) s.wobble = static_cast<int32_t>(std::min<int64_t>(0x1FF0000, s.wobble + move));
    else s.wobble = static_cast<int32_t>(std::max<int64_t>(-0x1FF0000, s.wobble - move));
  }
}

void UpdateElement(Handle& h, int i) {
  const uint8_t* rec = Element(h, i);
  ElementState& e = h.elements[i];
  const int c = static_cast<int8_t>(rec[20]);
  if (c < 0 || c >= ControllerCount(h)) return;
  const ControllerState& cs = h.controllers[c];
  // Each curve has 512 points, and a target or the wobble can carry the sum past either end.
  const int index = std::clamp((cs.cur + cs.wobble) >> 16, 0, 511);
  const int vc = Rd16(rec + 24 + 2 * index);
  const int sc = Rd16(rec + 1048 + 2 * index);
  // With 1024 as unity, a curve value of 600 at volumeScale 512 gives 300. The second curve is
  // centred on 512: 768 gives 256 * 32767 / 512 = 16383.
  const int volume = e.modVolumeScale * (e.volumeScale * vc / 1024) / 1024;
  const int second = std::clamp(e.secondOffset + e.modSecondOffset + (sc - 512) * 32767 / 512, -32768, 32767);
  const int type = static_cast<int8_t>(rec[0]);
  // A sound still awaiting its handle is passed over with its last values untouched, so the change
  // goes out on the first update after the reply.
  if (type == 0 && e.sound != 0 && e.sound != -1) {
    const int mask = rec[21];
    // The register is a quarter of the control value without the wobble: 300 gives 75 and 511
    // gives 127, which still fits a signed byte.
    if (mask && (cs.cur >> 18) != e.lastRegister) {
      for (int r = 0; r < 4; ++r) {
        if (mask >> r & 1) snd_SetSoundRegister(e.sound, r, static_cast<int8_t>(cs.cur >> 18));
      }
      e.lastRegister = cs.cur >> 18;
    }
    if (volume != e.lastVolume || second != e.lastSecond) {
      snd_SetSoundParams(e.sound, 17, volume, 0, 0, second);
      e.lastVolume = volume;
      e.lastSecond = second;
    }
  } else if (type == 2) {
    // A modulator whose target lies outside the file's elements is skipped.
    const int t = static_cast<int8_t>(rec[19]);
    if (t >= 0 && t < static_cast<int>(h.elements.size())) {
      // A target later in the file uses this in the same update, an earlier one in the next.
      h.elements[t].modVolumeScale = volume;
      h.elements[t].modSecondOffset = second;
    }
    e.lastRegister = -10000;
    e.lastVolume = volume;
    e.lastSecond = second;
  }
  e.volume = volume;
  e.second = second;
}

}  // namespace

int CrossFader_Init(int maxHandles, int maxElements, int maxControllers) {
  g = Table{};
  g.live = true;
  g.maxElements = maxElements;
  g.maxControllers = maxControllers;
  g.handles.assign(static_cast<size_t>(maxHandles), Handle{});
  return 1;
}

void CrossFader_Shutdown() {
  for (int i = 0; i < static_cast<int>(g.handles.size()); ++i) CrossFader_Remove(i);
  g = Table{};
}

int CrossFader_AddCrossFader(void* file, int32_t user) {
  uint8_t* f = static_cast<uint8_t*>(file);
  if (std::memcmp(f, "XFDX", 4) != 0) {
    std::printf("CrossFader_AddCrossFader: Not a crossfader file\n");
    return -1;
  }
  if (Rd32(f + 4) != 0x20000) {
    std::printf("CrossFader_AddCrossFader: Incorrect Crossfader file version\n");
    return -1;
  }
  // A negative count would turn into a huge size when the state arrays are allocated.
  if (Rd32(f + 16) > g.maxElements || Rd32(f + 16) < 0) {
    std::printf(
        "CrossFader_AddCrossFader: Crossfader file requires system to be initted with a higher maxElementsPerHandle "
        "(%d)\n",
        Rd32(f + 16));
    return -1;
  }
  // The handle keeps room for a fixed number of controllers: a file asking for more
  // would step past it.
  if (Rd32(f + 12) > g.maxControllers || Rd32(f + 12) < 0) {
    std::printf("CrossFader_AddCrossFader: Crossfader file has more controllers (%d) than a handle holds (%d)\n",
                Rd32(f + 12), g.maxControllers);
    return -1;
  }
  if (Rd32(f + 8) == 0) {
    const int32_t one = 1;
    std::memcpy(f + 8, &one, 4);
  }
  for (int i = 0; i < static_cast<int>(g.handles.size()); ++i) {
    Handle& h = g.handles[i];
    if (h.file) continue;
    h.file = f;
    h.user = user;
    ElementsInit(h);
    return i;
  }
  std::printf("CrossFader_AddCrossFader: Out of handles\n");
  return -1;
}

void CrossFader_Stop(int handle) {
  Handle* h = Get(handle);
  if (!h) return;
  for (ElementState& e : h->elements) {
    if (e.sound != 0 && e.sound != -1) snd_StopSound(e.sound);
    e.sound = 0;
  }
}

void CrossFader_Remove(int handle) {
  Handle* h = Get(handle);
  if (!h) return;
  CrossFader_Stop(handle);
  *h = Handle{};
}

void CrossFader_Start(int handle) {
  Handle* h = Get(handle);
  if (!h) return;
  CrossFader_Stop(handle);
  for (int i = 0; i < static_cast<int>(h->elements.size()); ++i) {
    const uint8_t* rec = Element(*h, i);
    ElementState& e = h->elements[i];
    if (static_cast<int8_t>(rec[0]) != 0) continue;
    // Set before the call, so that a reply arriving during it isn't overwritten.
    e.sound = -1;
    const uint64_t where = reinterpret_cast<uint64_t>(&e.sound);
    if (rec[1] != 0) {
      snd_PlaySoundEx_CB(h->user, e.volume, e.panWord, static_cast<uint64_t>(static_cast<int8_t>(rec[1])), 0, e.second,
                         StoreSound, where);
    } else {
      snd_PlaySound_CB(h->user, static_cast<int8_t>(rec[18]), e.volume, e.panWord, 0, e.second, StoreSound, where);
    }
    // These values went out with the play, so the next update sends only a difference. The
    // register gets a value no control can reach, which forces its first send.
    e.lastVolume = e.volume;
    e.lastSecond = e.second;
    e.lastRegister = -100000;
  }
}

void CrossFader_SetControllerTarget(int handle, int controller, int value) {
  Handle* h = Get(handle);
  // A target outside 0 to 511 is kept as it is; only the curve index is limited later.
  if (h && controller >= 0 && controller < static_cast<int>(h->controllers.size()))
    h->controllers[controller].target = value << 16;
}

void CrossFader_SetVolume(int handle, int scale) {
  if (Handle* h = Get(handle)) {
    for (ElementState& e : h->elements) e.volumeScale = scale;
  }
}

void CrossFader_Update(int64_t now) {
  if (!g.live) return;
  for (Handle& h : g.handles) {
    if (!h.file) continue;
    // Taken afresh for each handle, so a cap in one doesn't shorten another's step. After
    // CrossFader_Init lastUpdate is 0, which makes the first dt the whole clock value.
    int64_t dt = now - g.lastUpdate;
    for (int c = 0; c < static_cast<int>(h.controllers.size()); ++c) StepController(h, c, now, &dt);
    for (int i = 0; i < static_cast<int>(h.elements.size()); ++i) UpdateElement(h, i);
  }
  g.lastUpdate = now;
}
