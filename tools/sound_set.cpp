/*
 * Computes sounds sample by sample from sines, seeded noise and one-pole filters, and packs them
 * into banks inside two containers. The generators share one pattern: Make sizes the buffer, a
 * loop multiplies a source by an envelope, and Clip turns the result into 16 bits. The bank
 * builders fix which sound sits at which index, and the two container functions put control data
 * first and banks after it. Noise and filter state lives inside each call, so a sound depends on
 * its arguments alone.
 */
#include "tools/sound_set.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/sound/sound_format.h"
#include "src/Audio/audio_tuning.h"
#include "tools/swad_writer.h"
#include "tools/xfx_writer.h"

namespace tools {
namespace {

constexpr double kPi = 3.14159265358979;

// A small deterministic noise source.
struct Noise {
  // Arithmetic wraps modulo 2^32. The multiplication spreads neighbouring seeds apart, and the
  // added 1 gives seed 0 a state of 1.
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed * 2654435761u + 1u) {}
  double Next() {
    // The low 8 bits are dropped because they repeat soonest in a generator of this kind. The 24
    // bits left, divided by 2^23, run from 0 to just under 2, so the result is at least -1 and
    // below 1.
    state = state * 1664525u + 1013904223u;
    return (static_cast<double>(state >> 8) / 8388608.0) - 1.0;
  }
};

// One-pole low-pass and the high-pass beside it.
struct OnePole {
  // The last output, y, is the filter's memory. One filter therefore serves one signal and takes
  // its samples in order, one call each.
  double a, y = 0;
  OnePole(double hz, int rate) : a(1.0 - std::exp(-2 * kPi * hz / rate)) {}
  double Low(double x) { return y += a * (x - y); }
  // High is the input minus the low-passed part, so it advances y as well. Calling Low and High on
  // one filter for the same sample would step it twice.
  double High(double x) { return x - Low(x); }
};

// The length is rounded down to whole samples: 0.25 s at 22050 Hz gives 5512, not 5512.5. The
// buffer starts silent.
plat::BankSound Make(int rate, double seconds, bool loops) {
  plat::BankSound s;
  s.rate = static_cast<uint32_t>(rate);
  s.loops = loops;
  s.samples.resize(static_cast<size_t>(seconds * rate));
  return s;
}

// The clamp has to come before the cast, since converting a double outside the range of int16_t is
// undefined.
int16_t Clip(double v) { return static_cast<int16_t>(std::clamp(v, -32767.0, 32767.0)); }

// A bat crack: a click and a ringing wooden body; brighter and louder when harder.
plat::BankSound Crack(double hardness, uint32_t seed) {
  const int rate = 22050;
  plat::BankSound s = Make(rate, 0.22, false);
  Noise n(seed);
  OnePole hp(1500.0 + 2500.0 * hardness, rate);
  // Hardness raises ring, filter corner and level together. At 1.0 the body rings at 1800 Hz with
  // a gain of 1; at 0.15 it rings at 1035 Hz with a gain of about 0.53.
  const double ring = 900.0 + 900.0 * hardness;
  for (size_t i = 0; i < s.samples.size(); ++i) {
    const double t = double(i) / rate;
    // The click dies with a time constant of 8 ms, while the body's runs from 40 ms to 80 ms with
    // hardness, so the ring outlasts the click.
    const double click = hp.High(n.Next()) * std::exp(-t / 0.008);
    const double body = std::sin(2 * kPi * ring * t) * std::exp(-t / (0.04 + 0.04 * hardness));
    s.samples[i] = Clip((0.45 + 0.55 * hardness) * 32000.0 * (1.2 * click + 0.9 * body));
  }
  return s;
}

// Band-limited noise under an envelope: whooshes, slides, bounces, pops, crowds.
plat::BankSound Shaped(int rate, double seconds, double lowHz, double highHz, double level, uint32_t seed,
                       double (*envelope)(double t, double length), bool loops = false) {
  plat::BankSound s = Make(rate, seconds, loops);
  Noise n(seed);
  // Two low-passes in a row cut the top twice as steeply as the single high-pass cuts the bottom.
  // Each needs its own object because each keeps its own memory.
  OnePole lp(highHz, rate), lp2(highHz, rate), hp(lowHz, rate);
  for (size_t i = 0; i < s.samples.size(); ++i) {
    const double t = double(i) / rate;
    const double x = lp2.Low(lp.Low(hp.High(n.Next())));
    s.samples[i] = Clip(level * 32767.0 * 2.5 * x * envelope(t, seconds));
  }
  return s;
}

// A squared sine: 0 at the start, 1 half way and 0 at the end, with no corner at either end. The
// min holds the phase at pi for times past the length.
double Swell(double t, double len) { return std::sin(kPi * std::min(t / len, 1.0)) * std::sin(kPi * std::min(t / len, 1.0)); }
double Decay(double t, double) { return std::exp(-t / 0.05); }
double ShortDecay(double t, double) { return std::exp(-t / 0.015); }
double Steady(double, double) { return 1.0; }
// Full level is reached after 0.15 s and left for the last 40% of the length. A cheer of 0.8 s is
// at full level from 0.15 s to 0.48 s.
double Cheer(double t, double len) { return std::min(1.0, t / 0.15) * std::min(1.0, (len - t) / (0.4 * len)); }
// Climbs for 80% of the length, holds, and drops in the last 0.1 s: for 1.5 s the top is reached
// at 1.2 s and left at 1.4 s.
double Rise(double t, double len) { return std::min(1.0, t / (0.8 * len)) * std::min(1.0, (len - t) / 0.1); }

// A low tone that thumps and decays: bounces, footsteps, booms.
plat::BankSound Thump(int rate, double seconds, double hz, double level, double decay, uint32_t seed) {
  plat::BankSound s = Make(rate, seconds, false);
  Noise n(seed);
  OnePole lp(hz * 3, rate);
  for (size_t i = 0; i < s.samples.size(); ++i) {
    const double t = double(i) / rate;
    // The noise is low-passed at three times the tone's pitch, so it roughens the thump without
    // adding much hiss.
    const double x = std::sin(2 * kPi * hz * t) + 0.5 * lp.Low(n.Next());
    s.samples[i] = Clip(level * 32767.0 * x * std::exp(-t / decay));
  }
  return s;
}

// A voiced grunt: a buzz with a falling pitch.
plat::BankSound Grunt(double hz, uint32_t seed) {
  const int rate = 22050;
  plat::BankSound s = Make(rate, 0.3, false);
  Noise n(seed);
  OnePole lp(900, rate);
  double phase = 0;
  for (size_t i = 0; i < s.samples.size(); ++i) {
    const double t = double(i) / rate;
    // Phase is summed in cycles instead of being computed from t, so the pitch can fall without a
    // jump in the wave. From 140 Hz it reaches 98 Hz at 0.3 s.
    phase += (hz * (1.0 - 0.3 * t / 0.3)) / rate;
    const double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
    s.samples[i] = Clip(0.4 * 32767.0 * lp.Low(saw + 0.1 * n.Next()) * Swell(t, 0.3));
  }
  return s;
}

// A menu beep.
plat::BankSound Beep(double hz, double seconds) {
  const int rate = 22050;
  plat::BankSound s = Make(rate, seconds, false);
  for (size_t i = 0; i < s.samples.size(); ++i) {
    const double t = double(i) / rate;
    // The 3 ms rise and the 20 ms fall bring both ends to zero level, where a bare sine cut off at
    // full level would click.
    s.samples[i] = Clip(0.3 * 32767.0 * std::sin(2 * kPi * hz * t) * std::min(1.0, (seconds - t) / 0.02) *
                        std::min(1.0, t / 0.003));
  }
  return s;
}

// A crowd voice mass: noise through a vowel-like band, amplitude breathing.
plat::BankSound Crowd(double seconds, double lowHz, double highHz, double level, double breath, uint32_t seed,
                      double (*envelope)(double, double), bool loops, double glide = 0.0) {
  const int rate = 11025;
  plat::BankSound s = Make(rate, seconds, loops);
  Noise n(seed);
  OnePole lp(highHz, rate), lp2(highHz, rate), hp(lowHz, rate);
  for (size_t i = 0; i < s.samples.size(); ++i) {
    const double t = double(i) / rate;
    const double x = lp2.Low(lp.Low(hp.High(n.Next())));
    // The product of two slow sines keeps the level within 1 plus or minus breath. Because glide
    // multiplies t squared, the faster sine's rate is 1.3 + 2 * glide * t, and a negative glide
    // slows it at first.
    const double mod = 1.0 + breath * std::sin(2 * kPi * (1.3 + glide * t) * t) * std::sin(2 * kPi * 0.37 * t);
    s.samples[i] = Clip(level * 32767.0 * 2.5 * x * mod * envelope(t, seconds));
  }
  if (loops) {
    // A seamless loop: the last 0.25 s fade into the first.
    const size_t k = static_cast<size_t>(0.25 * rate), m = s.samples.size();
    // At i = 0 the weight is 0, so the new first sample is the one that followed the last sample
    // kept, and the wrap has no step. The sound must be at least 0.5 s long, or the blend would
    // read samples it has already changed.
    for (size_t i = 0; i < k; ++i) {
      const double w = double(i) / k;
      s.samples[i] = Clip(s.samples[i] * w + s.samples[m - k + i] * (1.0 - w));
    }
    // The tail is now mixed into the start and would be heard twice if kept. A sound of 3.25 s has
    // 35831 samples, loses 2756 and loops over 33075, exactly 3 s.
    s.samples.resize(m - k);
  }
  return s;
}

std::vector<plat::BankSound> GameFx() {
  // The position in the vector is the sound's number in the bank. Slots 0 to 46 are filled once
  // each, and each seed equals its slot, so the noise differs from sound to sound.
  std::vector<plat::BankSound> fx(47);
  // Bat contact: 3 hardest, 2, 0, then 1; 5 a bunt.
  fx[3] = Crack(1.0, 3);
  fx[2] = Crack(0.8, 2);
  fx[0] = Crack(0.6, 0);
  fx[1] = Crack(0.4, 1);
  fx[5] = Crack(0.15, 5);
  fx[4] = Thump(22050, 0.1, 400, 0.3, 0.02, 4);
  for (int i = 6; i <= 10; ++i) fx[i] = Thump(22050, 0.12, 500 + 60 * i, 0.3, 0.02, i);  // bat taps and drops
  fx[11] = Thump(22050, 0.2, 90, 0.5, 0.05, 11);   // grass
  fx[12] = Thump(22050, 0.2, 120, 0.5, 0.04, 12);  // dirt
  fx[13] = Thump(22050, 0.2, 160, 0.5, 0.05, 13);  // track and warning path
  fx[14] = Thump(22050, 0.25, 70, 0.6, 0.08, 14);  // wall
  fx[15] = Thump(22050, 0.2, 110, 0.6, 0.05, 15);  // hit by pitch
  fx[16] = Thump(22050, 0.15, 200, 0.4, 0.03, 16);
  for (int i = 0; i < 4; ++i) fx[17 + i] = Shaped(22050, 0.12, 300, 3500, 0.9 - 0.18 * i, 17 + i, ShortDecay);  // gloves
  for (int i = 0; i < 3; ++i) fx[21 + i] = Shaped(22050, 0.15, 200, 4500, 1.0 - 0.25 * i, 21 + i, ShortDecay);  // mitt
  for (int i = 0; i < 3; ++i) fx[24 + i] = Shaped(22050, 0.45, 400 + 150 * i, 2500 + 500 * i, 1.0, 24 + i, Swell);  // pitches
  fx[27] = Shaped(22050, 0.25, 300, 2000, 0.3, 27, Swell);  // swing
  for (int i : {28, 29, 41, 42, 43}) fx[i] = Thump(22050, 0.08, 90 + i, 0.25, 0.015, i);  // footsteps
  for (int i : {30, 31, 32, 33}) fx[i] = Shaped(22050, 0.5, 150, 1500, 0.3, i, Swell);  // slides and falls
  fx[34] = Grunt(140, 34);
  fx[35] = Grunt(110, 35);
  // The level falls as the number rises, from 0.23 for sound 36 to 0.15 for sound 40.
  for (int i : {36, 37, 38, 39, 40}) fx[i] = Shaped(22050, 0.2, 300, 3000, 0.15 + 0.02 * (40 - i), i, Decay);  // deliveries
  fx[44] = Thump(22050, 0.15, 250, 0.4, 0.03, 44);
  fx[45] = Shaped(22050, 0.6, 120, 1200, 0.35, 45, Swell);
  fx[46] = Shaped(22050, 0.4, 150, 1500, 0.3, 46, Swell);
  return fx;
}

std::vector<plat::BankSound> CrowdBank() {
  // Seeds are 100 plus the slot, which keeps the crowd's noise apart from that of the game
  // effects.
  std::vector<plat::BankSound> c(25);
  c[0] = Crowd(3.25, 150, 900, 0.1, 0.15, 100, Steady, true);    // murmur
  c[1] = Crowd(3.25, 250, 1800, 0.14, 0.25, 101, Steady, true);  // busy
  c[2] = Crowd(3.25, 300, 3000, 0.2, 0.35, 102, Steady, true);   // roaring
  // Reactions: cheers (3-7), boos (8-12), groans falling away (13-17), a held swell of
  // anticipation (18-20), the game's greeting (21) and the home-run reactions (22-24).
  for (int i = 0; i < 5; ++i) c[3 + i] = Crowd(0.8 + 0.3 * i, 400, 3000, 0.12 + 0.05 * i, 0.3, 103 + i, Cheer, false);
  for (int i = 0; i < 5; ++i) c[8 + i] = Crowd(0.9 + 0.2 * i, 80, 500, 0.15 + 0.05 * i, 0.5, 108 + i, Cheer, false);
  for (int i = 0; i < 5; ++i) c[13 + i] = Crowd(0.9 + 0.2 * i, 120, 700, 0.12 + 0.05 * i, 0.2, 113 + i, Cheer, false, -0.8);
  for (int i = 0; i < 3; ++i) c[18 + i] = Crowd(1.5 + 0.5 * i, 300, 2500, 0.12 + 0.06 * i, 0.1, 118 + i, Rise, false);
  c[21] = Crowd(2.5, 400, 3200, 0.4, 0.3, 121, Cheer, false);
  c[22] = Crowd(3.0, 400, 3500, 0.45, 0.35, 122, Cheer, false);
  c[23] = Crowd(1.5, 80, 500, 0.35, 0.5, 123, Cheer, false);
  c[24] = Crowd(1.5, 120, 700, 0.35, 0.2, 124, Cheer, false, -0.8);
  return c;
}

std::vector<plat::BankSound> Menu(int base) {
  std::vector<plat::BankSound> m;
  // Pitches climb by 40 Hz, so a base of 520 ends at 1440 Hz, and lengths cycle through five
  // values from 60 ms to 72 ms.
  for (int i = 0; i < 24; ++i) m.push_back(Beep(base + 40.0 * i, 0.06 + 0.003 * (i % 5)));
  return m;
}

std::vector<plat::BankSound> Fireworks() {
  std::vector<plat::BankSound> f;
  for (int i = 0; i < 7; ++i) f.push_back(Thump(11025, 1.0, 40 + 8 * i, 0.8, 0.25, 200 + i));
  return f;
}

// Volume over 512 control positions, from 0 to 1024. Curve(0, 0, 220, 420) stays full up to 220,
// is 512 at 320 and is 0 from 420. Equal ramp-up ends of 0 skip the division, and a ramp-down past
// 511 is never entered.
std::vector<int16_t> Curve(int rampUpFrom, int rampUpTo, int rampDownFrom, int rampDownTo) {
  std::vector<int16_t> c(512);
  for (int k = 0; k < 512; ++k) {
    double v = 1.0;
    if (k < rampUpFrom) v = 0.0;
    else if (k < rampUpTo) v = double(k - rampUpFrom) / (rampUpTo - rampUpFrom);
    if (k > rampDownFrom) v *= k >= rampDownTo ? 0.0 : 1.0 - double(k - rampDownFrom) / (rampDownTo - rampDownFrom);
    c[k] = static_cast<int16_t>(1024 * v);
  }
  return c;
}

}  // namespace

std::vector<uint8_t> SoundSetTuning() {
  AudioTuningBlock t;
  AudioTuning_Defaults(&t);
  t.duckers[0] = AudioDucker{1, 2, 2 | 16 | 32, 0.5f, 0.25f, 0.5f};
  // The file is the struct's memory image, so a change to the layout of AudioTuningBlock changes
  // the file.
  std::vector<uint8_t> out(sizeof t);
  std::memcpy(out.data(), &t, sizeof t);
  return out;
}

std::vector<uint8_t> SoundSetCrowdXfx() {
  XfxController c;
  c.rise = {6554, 6554, 6554, 6554};  // 100 control units a second
  c.fall = {1966, 1966, 1966, 1966};  // 30 a second
  c.periodMin = 1000;
  c.periodMax = 3000;
  c.depthMin = 2;
  c.depthMax = 10;
  std::vector<XfxElement> e(3);
  // Neighbouring curves overlap: the second layer rises from 90 and the first fades from 220, then
  // the third rises from 280 and the second fades from 400. No control position leaves the bed
  // silent.
  const std::vector<int16_t> curves[3] = {Curve(0, 0, 220, 420), Curve(90, 240, 400, 511), Curve(280, 480, 600, 700)};
  for (int i = 0; i < 3; ++i) {
    e[i].sound = static_cast<int8_t>(i);
    std::copy(curves[i].begin(), curves[i].end(), e[i].volume.begin());
    // Only the third layer's second curve moves, from 512 up to 575 at the top position.
    for (int k = 0; k < 512; ++k) e[i].second[k] = static_cast<int16_t>(512 + (i == 2 ? k / 8 : 0));
  }
  return XfxWrite({c}, e);
}

std::vector<uint8_t> SoundSetGame(const std::vector<SwadEntry>& resident) {
  std::vector<SwadEntry> e = {{"SOUND\\ZORAUDIO.TUN", SoundSetTuning()}, {"SOUND\\CROWD.XFX", SoundSetCrowdXfx()}};
  for (const SwadEntry& r : resident) {
    // The tuning file stays at index 0, and the name must match exactly, case included. If several
    // entries match, the last one wins.
    if (r.name == e[0].name) e[0].data = r.data;  // a tuning file of the caller's replaces ours
    else e.push_back(r);
  }
  e.push_back({"Sound\\GameMenu.bnk", plat::BankWrite("GameMenu", 0, Menu(660))});
  e.push_back({"Sound\\crowd.bnk", plat::BankWrite("crowd", 4, CrowdBank())});
  e.push_back({"Sound\\gamefx.bnk", plat::BankWrite("gamefx", 0, GameFx())});
  e.push_back({"Sound\\Firework.bnk", plat::BankWrite("Firework", 0, Fireworks())});
  return SwadWrite(e);
}

std::vector<uint8_t> SoundSetFrontEnd(const std::vector<SwadEntry>& resident) {
  std::vector<SwadEntry> e = {{"SOUND\\ZORAUDIO.TUN", SoundSetTuning()}};
  for (const SwadEntry& r : resident)
    if (r.name == "SOUND\\PXP.CTL" || r.name == "SOUND\\MUSIC.CTL") e.push_back(r);
  // The menu's beeps, and sound 24: the crowd loop the crowd-volume option plays.
  std::vector<plat::BankSound> menu = Menu(520);
  menu.push_back(Crowd(3.25, 150, 900, 0.1, 0.15, 124, Steady, true));
  e.push_back({"Sound\\FEMenu.bnk", plat::BankWrite("FEMenu", 0, menu)});
  return SwadWrite(e);
}

}  // namespace tools
