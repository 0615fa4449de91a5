#include "tools/anim_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/diamond.h"
#include "models/anim_channel.h"
#include "models/anim_man.h"
#include "tools/file_out.h"

namespace animset {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kN = kSkeletonBones;

Quat Mul(const Quat& p, const Quat& q) {
  return Quat{p.w * q.x + q.w * p.x + (p.y * q.z - p.z * q.y), p.w * q.y + q.w * p.y + (p.z * q.x - p.x * q.z),
              p.w * q.z + q.w * p.z + (p.x * q.y - p.y * q.x), p.w * q.w - (p.x * q.x + p.y * q.y + p.z * q.z)};
}

// Turns a bone about one of its own axes.
void Turn(Pose* p, int bone, char axis, float angle) {
  const Vec3 a = axis == 'x' ? Vec3{1, 0, 0} : axis == 'y' ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
  Quat q;
  QuatFromAxisAngle(&q, &a, angle);
  p->rot[bone] = Mul(p->rot[bone], q);
}

// Points an arm (shoulder bone 6 or 11) along a direction in the chest's frame: the
// shortest turn from the arm's base direction (+x left, -x right) to it.
void ArmPoint(Pose* p, int shoulder, Vec3 d) {
  const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  d = Vec3{d.x / l, d.y / l, d.z / l};
  const Vec3 a{shoulder == 6 ? 1.0f : -1.0f, 0.0f, 0.0f};
  Vec3 axis{a.y * d.z - a.z * d.y, a.z * d.x - a.x * d.z, a.x * d.y - a.y * d.x};
  const float s = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  const float c = a.x * d.x + a.y * d.y + a.z * d.z;
  if (s < 1e-6f) return;
  axis = Vec3{axis.x / s, axis.y / s, axis.z / s};
  Quat q;
  QuatFromAxisAngle(&q, &axis, std::atan2(s, c));
  p->rot[shoulder] = q;
}

// A direction in the y-z plane: angle 0 down, pi/2 ahead, pi up, -pi/2 behind; x aside.
Vec3 Swing(float angle, float aside) { return Vec3{aside, -std::cos(angle), std::sin(angle)}; }

float Smooth(float u) {
  u = std::clamp(u, 0.0f, 1.0f);
  return u * u * (3.0f - 2.0f * u);
}

// A bump that rises to 1 at `peak` and falls back to 0 at the clip's ends.
float Bump(float t, float peak, float d) {
  if (t <= peak) return peak > 0.0f ? Smooth(t / peak) : 1.0f;
  return d > peak ? Smooth((d - t) / (d - peak)) : 1.0f;
}

void Put32(std::vector<uint8_t>& out, uint32_t w) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(w >> (8 * i)));
}
void PutF(std::vector<uint8_t>& out, float f) {
  uint32_t w;
  std::memcpy(&w, &f, 4);
  Put32(out, w);
}

// ---- Poses of the archetypes ----

void Breathe(Pose* p, float t, float d) {
  PoseRest(p);
  Turn(p, 1, 'x', 0.03f * std::sin(2.0f * kPi * t / d));
  Turn(p, 4, 'y', 0.1f * std::sin(2.0f * kPi * t / d));
}

void Stride(Pose* p, float t, float cycle, float amp) {
  PoseRest(p);
  const float ph = 2.0f * kPi * t / cycle;
  const float s = std::sin(ph);
  Turn(p, 15, 'x', -amp * s);
  Turn(p, 19, 'x', amp * s);
  Turn(p, 16, 'x', amp * 0.9f * (1.0f + std::cos(ph)) * 0.5f);
  Turn(p, 20, 'x', amp * 0.9f * (1.0f - std::cos(ph)) * 0.5f);
  ArmPoint(p, 6, Swing(amp * 0.8f * s, 0.15f));
  ArmPoint(p, 11, Swing(-amp * 0.8f * s, -0.15f));
  Turn(p, 7, 'y', 0.6f * amp);
  Turn(p, 12, 'y', -0.6f * amp);
  Turn(p, 1, 'x', 0.15f * amp);
  p->root.y = 3.2f - 0.08f * amp * std::fabs(std::cos(ph));
}

// The glove arm reaches toward a height and side, strongest at the tag time.
void Reach(Pose* p, float t, float d, float tagTime, float height, float side, float crouch) {
  PoseRest(p);
  const float w = Bump(t, tagTime, d);
  // Height 0 (ground) to 1 (overhead): the shoulder turns the arm forward and up.
  ArmPoint(p, 6, Swing(w * (0.4f + 2.4f * height), 0.15f + w * side));
  Turn(p, 7, 'y', w * 0.3f);
  const float c = w * crouch;
  Turn(p, 15, 'x', -c);
  Turn(p, 19, 'x', -c);
  Turn(p, 16, 'x', 2.0f * c);
  Turn(p, 20, 'x', 2.0f * c);
  Turn(p, 1, 'x', 0.5f * c);
  p->root.y = 3.2f - 1.45f * (1.0f - std::cos(c));
}

// The throwing arm winds back and comes forward over the top, highest at release.
void Throw(Pose* p, float t, float d, float release, float windup) {
  PoseRest(p);
  // Angle of the throwing arm: down, back and up, over the top, forward at release.
  float a;
  const float back = release * 0.55f;
  if (t < back) {
    a = -2.0f * Smooth(t / back);
  } else if (t < release) {
    a = -2.0f - 2.08f * Smooth((t - back) / (release - back));
  } else {
    a = -4.08f - 1.2f * Smooth((t - release) / std::max(d - release, 0.01f));
  }
  ArmPoint(p, 11, Swing(a, -0.3f));
  Turn(p, 12, 'y', -0.4f);
  Turn(p, 2, 'y', 0.5f * std::sin(std::clamp(t / d, 0.0f, 1.0f) * kPi) * (a > 0 ? 1.0f : -1.0f));
  // The front leg lifts during the wind-up.
  const float lift = windup * Bump(t, back, release);
  Turn(p, 15, 'x', -1.2f * lift);
  Turn(p, 16, 'x', 1.6f * lift);
  ArmPoint(p, 6, Swing(0.3f + 0.8f * Bump(t, release, d), 0.3f));
}

void Swing(Pose* p, float t, float d, float contact, float level) {
  PoseRest(p);
  float a;
  if (t < contact) {
    a = -0.8f + 0.8f * Smooth(t / contact);
  } else {
    a = 1.3f * Smooth((t - contact) / std::max(d - contact, 0.01f));
  }
  Turn(p, 2, 'y', a);
  ArmPoint(p, 6, Swing(1.2f + 0.4f * level, -0.3f));
  ArmPoint(p, 11, Swing(1.2f + 0.4f * level, 0.3f));
  Turn(p, 15, 'x', -0.2f);
  Turn(p, 16, 'x', 0.3f);
  Turn(p, 19, 'x', -0.2f);
  Turn(p, 20, 'x', 0.3f);
}

void Crouch(Pose* p, float t, float d, float depth) {
  PoseRest(p);
  const float c = depth * (0.95f + 0.05f * std::sin(2.0f * kPi * t / d));
  Turn(p, 15, 'x', -c);
  Turn(p, 19, 'x', -c);
  Turn(p, 16, 'x', 2.0f * c);
  Turn(p, 20, 'x', 2.0f * c);
  Turn(p, 1, 'x', 0.5f * c);
  ArmPoint(p, 6, Swing(0.7f * c, 0.3f));
  ArmPoint(p, 11, Swing(0.5f * c, -0.3f));
  p->root.y = 3.2f - 1.45f * (1.0f - std::cos(c));
}

// ---- The catcher ----
// He waits, takes the pitch and gives the ball back squatting behind the plate, where the
// cameras behind it look over him: thighs near level and spread, shins folded back, feet
// flat, so his head is at about the height of a standing man's hips.
constexpr float kCatcherSquat = 1.2f;  // hip and knee angle of the full squat, radians

// The legs bent by angle c (0 standing, kCatcherSquat the squat) with the feet kept flat on
// the ground under the hips.
void CatcherLegs(Pose* p, float c) {
  const float spread = 0.35f * c / kCatcherSquat;
  for (int hip : {15, 19}) {
    Turn(p, hip, 'y', hip == 15 ? spread : -spread);
    Turn(p, hip, 'x', -c);
    Turn(p, hip + 1, 'x', 2.0f * c);
    Turn(p, hip + 2, 'x', -c);
  }
  // Hip 0.1 below the root, thigh and shin 1.45 each, the ankle 0.2 above the sole.
  p->root.y = 0.3f + 2.9f * std::cos(c);
}

// The squat: the glove held up in front as the pitcher's target, the bare hand low behind it.
void CatcherSquat(Pose* p, float t, float d) {
  PoseRest(p);
  CatcherLegs(p, kCatcherSquat * (0.98f + 0.02f * std::sin(2.0f * kPi * t / d)));
  Turn(p, 1, 'x', 0.3f);
  ArmPoint(p, 6, Swing(1.2f, 0.25f));
  ArmPoint(p, 11, Swing(0.5f, -0.1f));
}

// The receive: still squatting (rising a little for a high pitch), the glove goes from the
// target to the pitch's height and side, there at the tag time.
void CatcherReceive(Pose* p, float t, float d, float tagTime, float height, float side) {
  PoseRest(p);
  const float w = Bump(t, tagTime, d);
  CatcherLegs(p, kCatcherSquat * (1.0f - 0.35f * w * height));
  Turn(p, 1, 'x', 0.3f);
  ArmPoint(p, 6, Swing(1.2f + w * (2.0f * height - 0.6f), 0.25f + w * side));
  Turn(p, 7, 'y', w * 0.3f);
  ArmPoint(p, 11, Swing(0.5f, -0.1f));
}

// The return throw to the pitcher: he rises out of the squat as he throws, standing at the
// release, and settles back into it.
void CatcherReturn(Pose* p, float t, float d, float release) {
  Throw(p, t, d, release, 0.0f);
  CatcherLegs(p, kCatcherSquat * (1.0f - Bump(t, release, d)));
}

void Gesture(Pose* p, float t, float d, int bone, float amount);

// ---- The batter's grip ----
// A right-handed batter (left-handed ones play the clips mirrored) holds the bat up behind
// his head while he waits: the bottom (left) hand in front of the rear shoulder at shoulder
// height, the top hand just above it, the bat rising up and back towards the catcher. The
// game hangs the bat along the left hand tip's z axis, so the arms are solved once, in the
// chest's frame, for that hand position and direction; every pose that holds the bat takes
// the same arms whatever the legs and spine do.
struct ArmAngles {
  float shoulder[3];
  float elbow;  // bend, 0 (straight) to 2.7, always forwards
  float wrist[3];
};

Quat EulerQuat(const float a[3]) {
  Quat q{0, 0, 0, 1};
  for (int i = 0; i < 3; ++i) {
    const Vec3 axis = i == 0 ? Vec3{1, 0, 0} : i == 1 ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
    Quat r;
    QuatFromAxisAngle(&r, &axis, a[i]);
    q = Mul(q, r);
  }
  return q;
}

void ArmSet(Pose* p, int shoulder, const ArmAngles& a) {
  p->rot[shoulder] = EulerQuat(a.shoulder);
  const Vec3 y{0, 1, 0};
  // The left arm lies along +x, the right along -x: a forward bend turns them opposite ways.
  QuatFromAxisAngle(&p->rot[shoulder + 1], &y, shoulder == 6 ? -a.elbow : a.elbow);
  p->rot[shoulder + 2] = EulerQuat(a.wrist);
}

const Vec3 kGripHand{-0.3f, 0.3f, 0.95f};     // left hand tip, chest frame
const Vec3 kGripBat{-0.35f, 1.0f, -0.3f};    // the bat's direction, chest frame (normalised below)
constexpr float kGripHands = 0.32f;          // top hand above the bottom one along the bat

Vec3 Normalised(Vec3 v) {
  const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return Vec3{v.x / l, v.y / l, v.z / l};
}

// How far an arm's hand tip misses its target (squared, plus a little for a bent wrist) and,
// for the bottom hand, how far its z axis turns from the bat's direction.
float GripMiss(int shoulder, const ArmAngles& a) {
  Pose p;
  PoseRest(&p);
  p.root = Vec3{0, 0, 0};
  ArmSet(&p, shoulder, a);
  Matrix4 m[kN];
  PoseMatrices(p, m);
  const Vec3 chest{m[2].m[12], m[2].m[13], m[2].m[14]};
  const int tip = shoulder + 3;
  const Vec3 at{m[tip].m[12] - chest.x, m[tip].m[13] - chest.y, m[tip].m[14] - chest.z};
  const Vec3 bat = Normalised(kGripBat);
  Vec3 want = kGripHand;
  if (shoulder == 11) want = Vec3{want.x + bat.x * kGripHands, want.y + bat.y * kGripHands, want.z + bat.z * kGripHands};
  const float dx = at.x - want.x, dy = at.y - want.y, dz = at.z - want.z;
  float miss = dx * dx + dy * dy + dz * dz;
  if (shoulder == 6) miss += 2.0f * (1.0f - (m[tip].m[8] * bat.x + m[tip].m[9] * bat.y + m[tip].m[10] * bat.z));
  for (float w : a.wrist) miss += 0.01f * w * w;
  return miss;
}

// Coordinate descent from a few starting arms; deterministic.
ArmAngles SolveGrip(int shoulder) {
  ArmAngles best{};
  float bestMiss = 1e30f;
  for (int start = 0; start < 8; ++start) {
    ArmAngles a{};
    a.shoulder[0] = 0.8f * float(start % 2 ? 1 : -1);
    a.shoulder[1] = (shoulder == 6 ? -1.0f : 1.0f) * (0.4f + 0.4f * float(start / 2 % 2));
    a.shoulder[2] = 0.6f * float(start / 4 ? 1 : -1);
    a.elbow = 1.5f;
    float miss = GripMiss(shoulder, a);
    for (float step = 0.5f; step > 1e-4f;) {
      bool better = false;
      for (int k = 0; k < 7; ++k) {
        float* v = k < 3 ? &a.shoulder[k] : k == 3 ? &a.elbow : &a.wrist[k - 4];
        for (float sign : {1.0f, -1.0f}) {
          const float was = *v;
          *v += sign * step;
          if (k == 3) *v = std::clamp(*v, 0.0f, 2.7f);
          const float m = GripMiss(shoulder, a);
          if (m < miss) {
            miss = m;
            better = true;
          } else {
            *v = was;
          }
        }
      }
      if (!better) step *= 0.5f;
    }
    if (miss < bestMiss) bestMiss = miss, best = a;
  }
  return best;
}

void HoldBat(Pose* p) {
  static const ArmAngles left = SolveGrip(6), right = SolveGrip(11);
  ArmSet(p, 6, left);
  ArmSet(p, 11, right);
}

// The batter waiting for the pitch: knees bent, the bat up behind his head.
void BatStance(Pose* p, float t, float d, float depth) {
  Crouch(p, t, d, depth);
  HoldBat(p);
}

// The stride: the front (left) foot lifts as the pitch leaves the hand and is planted again as it
// comes in; he holds it there while he watches the pitch into the catcher's mitt.
constexpr float kStridePlant = 0.45f;

void BatStride(Pose* p, float t) {
  Gesture(p, std::min(t, kStridePlant), kStridePlant, 15, 0.5f);
  HoldBat(p);
}

void Slide(Pose* p, float t, float d, float contact, bool headFirst) {
  PoseRest(p);
  const float w = Smooth(t / std::max(contact * 0.6f, 0.01f));
  if (headFirst) {
    Turn(p, 0, 'x', 1.3f * w);
    ArmPoint(p, 6, Swing(2.6f * w, 0.2f));
    ArmPoint(p, 11, Swing(2.6f * w, -0.2f));
    p->root.y = 3.2f - 2.5f * w;
  } else {
    Turn(p, 0, 'x', -1.0f * w);
    Turn(p, 15, 'x', -0.5f * w);
    Turn(p, 19, 'x', -0.9f * w);
    Turn(p, 16, 'x', 0.8f * w);
    p->root.y = 3.2f - 2.2f * w;
  }
  (void)d;
}

void Gesture(Pose* p, float t, float d, int bone, float amount) {
  PoseRest(p);
  const float w = Bump(t, d * 0.5f, d);
  if (bone == 6 || bone == 11) {
    ArmPoint(p, bone, Swing(amount * w, bone == 6 ? 0.2f : -0.2f));
    Turn(p, bone + 1, 'y', (bone == 6 ? 0.5f : -0.5f) * amount * w);
  } else {
    Turn(p, bone, 'x', -amount * w);
    Turn(p, bone + 1, 'x', 0.5f * amount * w);
  }
}

// ---- The runner's lead ----
// He faces the infield square to the base line, so the next base lies at his right (-x): he
// shuffles there crouched, the right foot reaching out and the left one closing up behind
// it, the hips bobbing a little with each step. `hop` lifts the hips more (the secondary
// lead's bounce), `dir` -1 steps toward the next base, +1 back toward the bag.
void LeadShuffle(Pose* p, float t, float cycle, float hop, float dir) {
  Crouch(p, 0.0f, 1.0f, 0.4f);
  const float ph = 2.0f * kPi * t / cycle;
  const float reach = 0.5f - 0.5f * std::cos(ph);          // the leading foot out and back in
  const float close = 0.5f - 0.5f * std::cos(ph - 0.9f);   // the trailing foot follows
  // Turning a leg about z by +a carries its foot toward +x.
  const int lead = dir < 0.0f ? 19 : 15, trail = dir < 0.0f ? 15 : 19;
  Turn(p, lead, 'z', dir * 0.28f * reach);
  Turn(p, trail, 'z', -dir * 0.12f * close);
  p->root.y += hop * std::fabs(std::sin(ph));
  ArmPoint(p, 6, Swing(0.5f, 0.35f));
  ArmPoint(p, 11, Swing(0.5f, -0.35f));
}

// ---- Dives and leaps ----
// A dive: he turns his chest toward `heading` (0 ahead, pi behind, -pi/2 to his right,
// pi/2 to his left: turning about y by a carries +z to (sin a, 0, cos a)), springs off both
// feet, lays out with the glove arm stretched past his head, has the ball in the glove at
// the tag (the body pitched `pitch` from upright, the hips `height` high, the glove arm
// `droop` below the line of the spine) and lands on his chest at `land`, where he lies
// until the clip ends.
struct DiveShape {
  float heading, tag, land, pitch, height, droop;
};

constexpr float kGather = 0.12f;    // crouch before the spring, seconds
constexpr float kProneHips = 0.45f; // hip height lying on the chest
constexpr float kPronePitch = 1.5f; // the body nearly flat on the ground

void Dive(Pose* p, float t, const DiveShape& s) {
  PoseRest(p);
  float pitch, hips, arm, knees, yaw;
  if (t < kGather) {
    const float g = Smooth(t / kGather);
    yaw = s.heading * g;
    pitch = 0.3f * g;
    knees = 0.5f * g;
    hips = 3.2f - 1.45f * (1.0f - std::cos(knees)) - 0.05f * g;
    arm = 0.4f + 0.6f * g;
  } else if (t < s.tag) {
    // Off the ground: the hips rise fast and level out at the catch, the body tips over.
    const float u = (t - kGather) / (s.tag - kGather);
    const float up = 1.0f - (1.0f - u) * (1.0f - u);
    yaw = s.heading;
    pitch = 0.3f + (s.pitch - 0.3f) * Smooth(u);
    knees = 0.5f * (1.0f - up) + 0.2f * up;
    const float start = 3.2f - 1.45f * (1.0f - std::cos(0.5f)) - 0.05f;
    // The spring lifts the hips before a low dive brings them down to the ball.
    hips = start + (s.height - start) * up + (0.15f + 0.5f * std::max(start - s.height, 0.0f)) * 4.0f * u * (1.0f - u);
    arm = 1.0f + (kPi - s.droop - 1.0f) * Smooth(u * 1.4f);
  } else if (t < s.land) {
    // Falling onto the chest, arms out ahead on the ground.
    const float u = (t - s.tag) / (s.land - s.tag);
    yaw = s.heading;
    pitch = s.pitch + (kPronePitch - s.pitch) * Smooth(u);
    knees = 0.2f;
    hips = s.height + (kProneHips - s.height) * u * u;
    arm = kPi - s.droop + s.droop * Smooth(u);
  } else {
    yaw = s.heading;
    pitch = kPronePitch;
    knees = 0.2f * (1.0f - Smooth((t - s.land) / 0.2f));
    hips = kProneHips;
    arm = kPi;
  }
  Turn(p, 0, 'y', yaw);
  Turn(p, 0, 'x', pitch);
  // Legs stretched out behind, a little bent; the feet point along the legs.
  for (int hip : {15, 19}) {
    Turn(p, hip, 'x', knees * 0.5f);
    Turn(p, hip + 1, 'x', knees);
    Turn(p, hip + 2, 'x', 1.2f * Smooth((pitch - 0.3f) / 1.2f));
  }
  ArmPoint(p, 6, Swing(arm, 0.25f));
  ArmPoint(p, 11, Swing(std::min(arm, kPi - 0.3f), -0.35f));
  p->root.y = hips;
}

// A leap: a quick crouch, a spring straight up with the glove arm stretched over the head
// (toward `side` and leaning back by `back`), the ball taken at the top of the jump at the
// tag, then down onto bent knees and up again.
constexpr float kLeapCrouch = 0.2f, kLeapHang = 0.3f;
constexpr float kLeapHips = 4.9f;  // hip height at the top of the jump: the feet 1.7 ft up

void Leap(Pose* p, float t, float d, float tag, float side, float back) {
  PoseRest(p);
  const float land = tag + kLeapHang;
  float hips, bend, reach;
  if (t < kLeapCrouch) {
    const float g = Smooth(t / kLeapCrouch);
    bend = 0.55f * g;
    hips = 3.2f - 1.45f * (1.0f - std::cos(bend));
    reach = 0.5f * g;
  } else if (t < tag) {
    const float u = (t - kLeapCrouch) / (tag - kLeapCrouch);
    const float up = 1.0f - (1.0f - u) * (1.0f - u);
    const float start = 3.2f - 1.45f * (1.0f - std::cos(0.55f));
    bend = 0.55f * (1.0f - Smooth(u * 2.0f));
    hips = start + (kLeapHips - start) * up;
    reach = 0.5f + 0.5f * Smooth(u * 1.5f);
  } else if (t < land) {
    const float u = (t - tag) / kLeapHang;
    bend = 0.45f * u * u;
    hips = kLeapHips + (3.2f - 1.45f * (1.0f - std::cos(bend)) - kLeapHips) * u * u;
    reach = 1.0f - 0.3f * u;
  } else {
    const float u = Smooth((t - land) / std::max(d - land, 0.01f));
    bend = 0.45f * (1.0f - u);
    hips = 3.2f - 1.45f * (1.0f - std::cos(bend));
    reach = 0.7f * (1.0f - u);
  }
  const float air = t > kLeapCrouch && t < land ? Bump(t, tag, land) : 0.0f;
  for (int hip : {15, 19}) {
    Turn(p, hip, 'x', -bend);
    Turn(p, hip + 1, 'x', 2.0f * bend);
  }
  // In the air the right knee comes up and the feet point down.
  Turn(p, 19, 'x', -0.7f * air);
  Turn(p, 20, 'x', 1.2f * air);
  Turn(p, 17, 'x', 0.5f * air);
  Turn(p, 21, 'x', 0.5f * air);
  ArmPoint(p, 6, Swing(0.4f + (kPi - 0.55f + back) * reach, 0.15f + side * reach));
  ArmPoint(p, 11, Swing(0.4f + 1.6f * reach, -0.3f));
  Turn(p, 1, 'x', -0.15f * back * reach);
  p->root.y = hips;
}

// Up from a dive: from lying on the chest he pushes up into a squat, the feet drawn in flat
// under the hips and the body leaning forward, and stands.
void DiveGetUp(Pose* p, float t, float d) {
  PoseRest(p);
  const float squat = 0.5f * d, lean = 0.5f, bend = kCatcherSquat;
  float pitch, hip, knee, ankle, hips, arm;
  if (t < squat) {
    // The knees fold first, so the feet come in over the ground, not through it.
    const float u = Smooth(t / squat), k = Smooth(2.0f * t / squat);
    pitch = kPronePitch + (lean - kPronePitch) * u;
    hip = (-bend - lean) * u;
    knee = 0.2f + (2.0f * bend - 0.2f) * k;
    ankle = 1.2f + (-bend - 1.2f) * u;
    hips = kProneHips + (0.3f + 2.9f * std::cos(bend) - kProneHips) * u + 0.55f * std::sin(kPi * u);
    arm = kPi + (0.3f - kPi) * u;
  } else {
    const float u = Smooth((t - squat) / (d - squat));
    const float c = bend * (1.0f - u);
    pitch = lean * (1.0f - u);
    hip = -c - pitch;
    knee = 2.0f * c;
    ankle = -c;
    hips = 0.3f + 2.9f * std::cos(c);
    arm = 0.3f;
  }
  Turn(p, 0, 'x', pitch);
  for (int h : {15, 19}) {
    Turn(p, h, 'x', hip);
    Turn(p, h + 1, 'x', knee);
    Turn(p, h + 2, 'x', ankle);
  }
  ArmPoint(p, 6, Swing(arm, 0.3f));
  ArmPoint(p, 11, Swing(arm, -0.3f));
  p->root.y = hips;
}

// ---- Archetypes ----

ClipDef Loop(float d, std::function<void(Pose*, float)> f, float vz = 0.0f, float step = 0.1f) {
  ClipDef c;
  c.duration = d;
  c.keyStep = step;
  c.options = kAnimOptLoop;
  c.blendIn = 0.25f;
  c.exitLead = 0.0f;
  c.velocityZ = vz;
  c.pose = std::move(f);
  return c;
}

ClipDef Once(float d, std::function<void(Pose*, float)> f, std::vector<TagDef> tags = {}, float step = 0.1f) {
  ClipDef c;
  c.duration = d;
  c.keyStep = step;
  c.options = 0;
  c.blendIn = 0.2f;
  c.exitLead = 0.1f;
  c.tags = std::move(tags);
  c.pose = std::move(f);
  return c;
}

ClipDef IdleClip(float d = 2.0f) {
  return Loop(d, [d](Pose* p, float t) { Breathe(p, t, d); }, 0.0f, 0.25f);
}

// Sound tags game audio reads: 7 a runner's slide reaching the base (the body's thud and, half
// the time, a grunt), 9 a foot on dirt, 11 a foot on grass (its footsteps), 17 the bat leaving
// the batter's hands; 8 a foot planted hard (the batter's stride), 10 a foot planted to throw
// or landing from a leap, 12 the body landing from a dive, 13 the body going down into a
// slide, 18 the bat tapped on the plate. Tag 19 is no sound: the batter bailing out of a pitch
// at him, which the crowd and the commentary take up.
constexpr uint32_t kTagSlide = 7, kTagFootDirt = 9, kTagFootGrass = 11, kTagBatDrop = 17;
constexpr uint32_t kTagStridePlant = 8, kTagFootPlant = 10, kTagDiveLand = 12, kTagSlideDown = 13, kTagBatTap = 18,
                   kTagBailOut = 19;

ClipDef RunClip(float cycle, float amp, float speed) {
  ClipDef c = Loop(cycle, [cycle, amp](Pose* p, float t) { Stride(p, t, cycle, amp); }, speed, cycle / 8.0f);
  c.tags = {{kTagFootDirt, SkeletonDesc::kRightFoot, 0.25f * cycle}, {kTagFootGrass, SkeletonDesc::kLeftFoot, 0.75f * cycle}};
  return c;
}

ClipDef CatchClip(float height, float side, float crouch, float vz = 0.0f, float d = 1.0f, float tagTime = 0.55f) {
  ClipDef c = Once(d, [=](Pose* p, float t) { Reach(p, t, d, tagTime, height, side, crouch); },
                    {{2, SkeletonDesc::kLeftHand, tagTime}});
  c.velocityZ = vz;
  c.blendIn = 0.15f;
  return c;
}

// A dive of one catch row: toward its direction class (0 ahead, 1 behind, 2 the fielder's
// right, 3 his left) with the glove at its height band's height (0 near the ground, 1 about
// waist high, 2 above the head) at the catch tag. He leaves the ground moving
// kDiveSpeed that way and slides on after landing until the clip ends.
constexpr float kDiveSpeed = 8.0f, kDiveTag = 0.42f, kDiveLand = 0.64f, kDiveLength = 1.0f;

ClipDef DiveClip(int dir, int band) {
  const float heading = dir == 0 ? 0.0f : dir == 1 ? kPi : dir == 2 ? -0.5f * kPi : 0.5f * kPi;
  DiveShape s{heading, kDiveTag, kDiveLand, 1.2f, 1.5f, 0.6f};
  if (band == 1) s.pitch = 0.95f, s.height = 2.7f, s.droop = 0.2f;
  if (band == 2) s.pitch = 0.6f, s.height = 3.9f, s.droop = 0.0f;
  ClipDef c = Once(kDiveLength, [=](Pose* p, float t) { Dive(p, t, s); },
                   {{2, SkeletonDesc::kLeftHand, kDiveTag}, {kTagDiveLand, SkeletonDesc::kLeftHand, kDiveLand}}, 0.05f);
  c.velocityX = kDiveSpeed * std::sin(heading);
  c.velocityZ = kDiveSpeed * std::cos(heading);
  c.blendIn = 0.1f;
  return c;
}

// A leaping catch of a height-band-3 row: the ball taken over the head at the top of the jump.
ClipDef LeapClip(float side, float back, float vz) {
  const float d = 1.1f, tag = 0.5f;
  ClipDef c = Once(d, [=](Pose* p, float t) { Leap(p, t, d, tag, side, back); },
                   {{2, SkeletonDesc::kLeftHand, tag}, {kTagFootPlant, SkeletonDesc::kLeftFoot, tag + kLeapHang}}, 0.05f);
  c.velocityZ = vz;
  c.blendIn = 0.15f;
  return c;
}

ClipDef DiveGetUpClip() {
  const float d = 1.2f;
  ClipDef c = Once(d, [=](Pose* p, float t) { DiveGetUp(p, t, d); }, {}, 0.1f);
  c.blendIn = 0.25f;
  return c;
}

// The lead's shuffles toward the next base (dir -1) or back to the bag (+1), `speed` feet a
// second sideways. The lead step carries tag 1 at the right foot's last plant: the lead
// placement puts a runner whom the pitcher's set finds still stepping where it lands.
ClipDef LeadClip(float d, float cycle, float hop, float dir, float speed, float tag = -1.0f) {
  std::vector<TagDef> tags;
  if (tag >= 0.0f) tags.push_back({1, SkeletonDesc::kRightFoot, tag});
  ClipDef c = Once(d, [=](Pose* p, float t) { LeadShuffle(p, t, cycle, hop, dir); }, std::move(tags), 0.05f);
  c.velocityX = dir * speed;
  c.blendIn = 0.2f;
  return c;
}

// The front (left) foot comes down just before the release.
ClipDef ThrowClip(float d = 1.2f, float release = 0.7f, float windup = 0.3f) {
  return Once(d, [=](Pose* p, float t) { Throw(p, t, d, release, windup); },
              {{kTagFootPlant, SkeletonDesc::kLeftFoot, 0.85f * release}, {3, SkeletonDesc::kRightHand, release}});
}

ClipDef TagClip(float d = 0.9f, float mark = 0.4f) {
  return Once(d, [=](Pose* p, float t) { Reach(p, t, d, mark, 0.05f, 0.3f, 0.6f); }, {{4, SkeletonDesc::kLeftHand, mark}});
}

ClipDef ArriveClip(float vz, float contact = 0.45f, float d = 0.9f) {
  ClipDef c = Once(d, [=](Pose* p, float t) { Stride(p, t, 0.6f, 0.7f * (1.0f - t / d)); }, {{1, SkeletonDesc::kRightFoot, contact}});
  c.velocityZ = vz;
  c.blendIn = 0.1f;
  return c;
}

ClipDef SlideClip(bool headFirst) {
  const float d = 1.3f, contact = 0.8f;
  const uint32_t lead = headFirst ? SkeletonDesc::kRightHand : SkeletonDesc::kRightFoot;
  // The body goes down most of the way to the ground half-way to the base.
  ClipDef c = Once(d, [=](Pose* p, float t) { Slide(p, t, d, contact, headFirst); },
                    {{kTagSlideDown, lead, 0.5f * contact}, {1, lead, contact}, {kTagSlide, lead, contact}});
  c.velocityZ = 14.0f;
  c.blendIn = 0.1f;
  return c;
}

ClipDef ReturnClip() {
  const float d = 1.1f;
  ClipDef c = Once(d, [=](Pose* p, float t) { Slide(p, t, d, 0.7f, true); },
                    {{0, SkeletonDesc::kRightHand, 0.1f},
                     {kTagSlideDown, SkeletonDesc::kRightHand, 0.35f},
                     {1, SkeletonDesc::kRightHand, 0.7f}});
  c.velocityZ = 6.0f;
  c.blendIn = 0.1f;
  return c;
}

ClipDef SwingClip(float level, bool bunt) {
  const float d = bunt ? 1.0f : 1.1f, contact = bunt ? 0.5f : 0.45f;
  ClipDef c = Once(d, [=](Pose* p, float t) { Swing(p, t, d, contact, level); },
                    {{4, SkeletonDesc::kRightHand, contact}, {kTagBatDrop, SkeletonDesc::kRightHand, 0.9f * d}});
  c.blendIn = 0.1f;
  return c;
}

ClipDef StanceClip(float d = 1.5f, float depth = 0.25f) {
  return Loop(d, [=](Pose* p, float t) { Crouch(p, t, d, depth); }, 0.0f, 0.25f);
}

ClipDef BatStanceClip(float d, float depth) {
  return Loop(d, [=](Pose* p, float t) { BatStance(p, t, d, depth); }, 0.0f, 0.25f);
}

ClipDef GestureClip(float d, int bone, float amount) {
  return Once(d, [=](Pose* p, float t) { Gesture(p, t, d, bone, amount); }, {}, 0.25f);
}

ClipDef DeliveryClip(float scale) {
  const float d = 2.2f * scale, firstPart = 1.3f * scale, release = 1.9f * scale;
  ClipDef c = Once(d, [=](Pose* p, float t) { Throw(p, t, d, release, 1.0f); },
                    {{6, SkeletonDesc::kRightHand, firstPart}, {3, SkeletonDesc::kRightHand, release}});
  c.blendIn = 0.15f;
  return c;
}

// A clip that holds at its end instead of looping.
void PlayOnce(ClipDef* c) {
  c->options &= ~kAnimOptLoop;
  if (c->exitLead <= 0.0f) c->exitLead = 0.1f;
}

// Ids of one kind.
void Fill(std::vector<ClipDef>& v, std::initializer_list<int> ids, const ClipDef& c) {
  for (int id : ids) v[size_t(id)] = c;
}
void FillRange(std::vector<ClipDef>& v, int from, int to, const ClipDef& c) {
  for (int id = from; id <= to; ++id) v[size_t(id)] = c;
}

}  // namespace

void PoseRest(Pose* p) {
  for (Quat& q : p->rot) q = Quat{0, 0, 0, 1};
  p->root = SkeletonDesc::kBasePose[0];
  // Arms hang down a little away from the body.
  ArmPoint(p, 6, Vec3{0.15f, -1.0f, 0.0f});
  ArmPoint(p, 11, Vec3{-0.15f, -1.0f, 0.0f});
}

void PoseBones(const Pose& p, Vec3 out[kSkeletonBones]) {
  Matrix4 world[kN];
  PoseMatrices(p, world);
  for (int i = 0; i < kN; ++i) out[i] = Vec3{world[i].m[12], world[i].m[13], world[i].m[14]};
}

void PoseMatrices(const Pose& p, Matrix4 world[kSkeletonBones]) {
  for (int i = 0; i < kN; ++i) {
    Matrix4 local;
    Matrix4FromQuat(&local, &p.rot[i]);
    const Vec3 t = i == 0 ? p.root : SkeletonDesc::kBasePose[i];
    local.m[12] = t.x, local.m[13] = t.y, local.m[14] = t.z, local.m[15] = 1.0f;
    const int parent = SkeletonDesc::kParent[i];
    if (parent < 0) {
      world[i] = local;
    } else {
      Matrix4Multiply(&world[i], &local, &world[parent]);
    }
  }
}

namespace {

std::vector<float> KeyTimes(const ClipDef& c) {
  std::vector<float> times;
  const int n = std::max(1, int(std::ceil(c.duration / c.keyStep - 1e-4f)));
  for (int i = 0; i <= n; ++i) times.push_back(std::min(c.duration, c.duration * float(i) / float(n)));
  return times;
}

}  // namespace

std::vector<uint8_t> ClipBytes(const ClipDef& clip, bool compressed) {
  const std::vector<float> times = KeyTimes(clip);
  const int frames = int(times.size());
  const uint32_t keySize = compressed ? kCompressedKeySize : kStdKeySize;
  std::vector<uint8_t> out;
  Put32(out, compressed ? kCompressedKeyTypeId : rpHANIMSTDKEYTYPEID);
  Put32(out, uint32_t(frames * kN));
  Put32(out, 0);
  PutF(out, clip.duration);
  // Every bone has a key at every key time, so the keys lie frame by frame in node order:
  // that is the order the interpolator takes them in.
  CompressedKeyCharacter character{SkeletonDesc::kBasePose, kN};
  CompressedKeyCharacter* saved = g_CompressedKeyCharacter;
  g_CompressedKeyCharacter = &character;
  for (int f = 0; f < frames; ++f) {
    Pose pose;
    clip.pose(&pose, times[size_t(f)]);
    for (int b = 0; b < kN; ++b) {
      uint8_t key[kStdKeySize] = {};
      const int32_t previous = f == 0 ? -1 : int32_t(uint32_t((f - 1) * kN + b) * keySize);
      std::memcpy(key, &previous, 4);
      std::memcpy(key + 4, &times[size_t(f)], 4);
      const Quat& q = pose.rot[b];
      const Vec3 t = b == 0 ? pose.root : SkeletonDesc::kBasePose[b];
      if (compressed) {
        key[8] = uint8_t(b);
        CompressedKeyEncode(key, b, CompressedKeyDecoded{q, t});
      } else {
        const float v[7] = {q.x, q.y, q.z, q.w, t.x, t.y, t.z};
        std::memcpy(key + 8, v, sizeof v);
      }
      out.insert(out.end(), key, key + keySize);
    }
  }
  g_CompressedKeyCharacter = saved;
  return out;
}

std::vector<uint8_t> FileInfoBytes(const ClipDef& clip) {
  std::vector<uint8_t> out;
  Put32(out, clip.options);
  PutF(out, clip.blendIn);
  PutF(out, clip.exitLead);
  PutF(out, clip.velocityX);
  PutF(out, clip.velocityZ);
  Put32(out, uint32_t(clip.tags.size()));
  Put32(out, 0);
  for (const TagDef& tag : clip.tags) {
    Pose pose;
    clip.pose(&pose, tag.time);
    Vec3 bones[kN];
    PoseBones(pose, bones);
    const Vec3 at = bones[std::min<uint32_t>(tag.bodyPoint, kN - 1)];
    Put32(out, tag.code);
    Put32(out, tag.bodyPoint);
    PutF(out, tag.time);
    PutF(out, at.x);
    PutF(out, at.y);
    PutF(out, at.z);
  }
  return out;
}

namespace {
// A bin-data block of the pieces; offsets from the block's first byte.
std::vector<uint8_t> Block(const std::vector<std::vector<uint8_t>>& pieces) {
  std::vector<uint8_t> out;
  Put32(out, uint32_t(pieces.size()));
  uint32_t offset = 4 + 8 * uint32_t(pieces.size());
  for (const auto& p : pieces) {
    Put32(out, uint32_t(p.size()));
    Put32(out, offset);
    offset += uint32_t((p.size() + 3) & ~size_t(3));
  }
  for (const auto& p : pieces) {
    out.insert(out.end(), p.begin(), p.end());
    out.resize((out.size() + 3) & ~size_t(3), 0);
  }
  return out;
}
}  // namespace

std::vector<uint8_t> DatabaseBytes(const std::vector<ClipDef>& clips, bool compressed) {
  std::vector<std::vector<uint8_t>> a, b;
  for (const ClipDef& c : clips) {
    a.push_back(ClipBytes(c, compressed));
    b.push_back(FileInfoBytes(c));
  }
  // Section B starts right where section A's last entry ends, so A must not be padded
  // past it: the last clip's size is a multiple of 4 already (16 + keys x 24).
  std::vector<uint8_t> out = Block(a);
  std::vector<uint8_t> sb = Block(b);
  out.insert(out.end(), sb.begin(), sb.end());
  if (compressed) {
    Put32(out, kN);
    for (const Vec3& v : SkeletonDesc::kBasePose) {
      PutF(out, v.x);
      PutF(out, v.y);
      PutF(out, v.z);
    }
  }
  return out;
}

std::vector<ClipDef> CoreClips() {
  std::vector<ClipDef> v(AM_MAX_ANIMS, GestureClip(1.0f, 11, 0.6f));
  // Standing, walking and running: the idle clip and the speed blend's three clips.
  v[0] = IdleClip();
  v[1] = RunClip(1.0f, 0.45f, 4.5f);
  v[2] = RunClip(0.8f, 0.6f, 12.0f);
  v[2].tags = {{kTagFootDirt, SkeletonDesc::kRightFoot, 0.2f},
               {1, SkeletonDesc::kRightFoot, 0.4f},
               {kTagFootGrass, SkeletonDesc::kLeftFoot, 0.6f}};
  // The run: a sprinter's stride, two steps of some 6 ft in 0.46 s (27 ft/s). A body runs at
  // the speed its ratings give it, the clip played faster or slower to match, so the stride is
  // what the clip sets: at a runner's 25 to 27 ft/s his feet land about 4.3 times a second.
  v[3] = RunClip(0.46f, 0.9f, 27.0f);
  v[4] = RunClip(0.44f, 0.95f, 29.0f);
  // Directional locomotion of the default blend set.
  for (int i = 0; i < 8; ++i) {
    ClipDef c = RunClip(0.8f, 0.4f, i % 2 ? 6.0f : 3.0f);
    c.velocityX = (i / 2) % 2 ? -4.0f : 4.0f;
    v[size_t(17 + i)] = c;
  }
  // Batter: bunts, stances, swings and the rest of the batter's table.
  FillRange(v, 5, 9, StanceClip(1.2f, 0.45f));
  v[10] = StanceClip(1.0f, 0.5f);
  Fill(v, {11, 13}, SwingClip(0.0f, true));
  Fill(v, {12, 14}, SwingClip(1.0f, true));
  v[15] = SwingClip(0.5f, true);
  v[31] = IdleClip(1.6f);
  Fill(v, {33, 34, 442, 443, 444, 445, 446, 447}, RunClip(1.0f, 0.4f, 3.5f));
  // Settling into the box he taps the plate with the bat.
  ClipDef settle = BatStanceClip(1.5f, 0.3f);
  settle.tags = {{kTagBatTap, SkeletonDesc::kLeftHand, 0.6f}};
  FillRange(v, 35, 45, settle);
  v[448] = settle;
  FillRange(v, 46, 55, SwingClip(0.5f, false));
  // Strides: the batter strides as the delivery ends and watches the pitch in (his stance
  // tags run on the stride's clip), so a stride lasts until the slowest pitch is caught.
  FillRange(v, 56, 64,
            Once(2.0f, [](Pose* p, float t) { BatStride(p, t); },
                 {{kTagStridePlant, SkeletonDesc::kLeftFoot, kStridePlant}}, 0.075f));
  Fill(v, {65, 66}, SwingClip(0.0f, false));
  Fill(v, {67, 68}, SwingClip(1.0f, false));
  FillRange(v, 69, 81, Once(1.0f, [](Pose* p, float t) { Swing(p, 0.9f + 0.1f * t, 1.0f, 0.45f, 0.5f); }, {}, 0.2f));
  FillRange(v, 82, 86, BatStanceClip(1.5f, 0.3f));
  Fill(v, {88, 89}, ArriveClip(-3.0f, 0.4f, 0.8f));
  FillRange(v, 90, 94, Once(0.9f, [](Pose* p, float t) { Slide(p, t, 0.9f, 0.4f, false); }, {}, 0.15f));
  // The inside pitch's reactions: he is out of the pitch's way as he goes down.
  for (int id : {90, 91}) v[size_t(id)].tags = {{kTagBailOut, SkeletonDesc::kLeftHand, 0.3f}};
  Fill(v, {429}, BatStanceClip(1.5f, 0.3f));
  Fill(v, {449, 450, 451, 452, 72, 73}, RunClip(1.0f, 0.45f, 4.5f));
  // Catcher: a new catcher's entry and idles and his stand with the ball are standing
  // stances; the settle, default, prep, set-up and ready rows squat; receives by height
  // (0 high, 1 middle, 2 low) and side from the squat; the return throw rises out of it
  // and back; throws to the bases and the pitch-out's rows stand.
  Fill(v, {95, 96, 122, 123}, StanceClip(1.5f, 0.2f));
  FillRange(v, 97, 101, Loop(1.5f, [](Pose* p, float t) { CatcherSquat(p, t, 1.5f); }, 0.0f, 0.25f));
  for (int side = 0; side < 3; ++side) {
    for (int h = 0; h < 3; ++h) {
      const float height = h == 0 ? 0.75f : h == 1 ? 0.45f : 0.15f, aside = 0.5f * float(1 - side);
      ClipDef c = Once(1.0f, [=](Pose* p, float t) { CatcherReceive(p, t, 1.0f, 0.5f, height, aside); },
                       {{2, SkeletonDesc::kLeftHand, 0.5f}});
      c.blendIn = 0.15f;
      v[size_t(108 - 3 * h + side)] = c;
    }
  }
  v[111] = Once(1.4f, [](Pose* p, float t) { CatcherReturn(p, t, 1.4f, 0.9f); },
                {{6, SkeletonDesc::kRightHand, 0.5f}, {3, SkeletonDesc::kRightHand, 0.9f}});
  Fill(v, {112, 113, 114, 115, 116, 117, 118}, ThrowClip(1.2f, 0.6f, 0.0f));
  // Fielders: catches by height band (0 low to 3 high), tags, throws, stances.
  struct Catch {
    int id, band, dir;
  };
  static const Catch kCatches[] = {
      {173, 0, 0}, {174, 1, 0}, {171, 2, 0}, {172, 3, 0}, {152, 0, 2}, {130, 0, 3}, {153, 1, 2}, {131, 1, 3},
      {150, 2, 2}, {128, 2, 3}, {151, 3, 0}, {431, 3, 1}, {129, 3, 3}, {156, 0, 0}, {134, 0, 3}, {160, 2, 1},
      {157, 1, 2}, {135, 1, 3}, {154, 2, 2}, {132, 2, 3}, {155, 3, 0}, {133, 3, 3}, {127, 0, 0}, {161, 0, 0},
      {140, 0, 0}, {141, 1, 0}, {139, 2, 0}, {143, 0, 0}, {142, 0, 1}, {148, 0, 2}, {145, 0, 3}, {149, 1, 2},
      {146, 1, 3}, {147, 2, 2}, {144, 2, 3}, {137, 0, 0}, {138, 1, 0}, {136, 2, 0}, {426, 2, 0}, {159, 2, 2},
      {158, 2, 3}, {427, 2, 2}, {428, 2, 3}, {206, 1, 0},
  };
  for (const Catch& c : kCatches) {
    const float height = c.band == 0 ? 0.1f : c.band == 1 ? 0.35f : c.band == 2 ? 0.6f : 0.95f;
    const float side = c.dir == 2 ? 0.8f : c.dir == 3 ? -0.8f : 0.0f;
    const float vz = (c.id >= 128 && c.id <= 161 && c.id != 136 && c.id != 137 && c.id != 138) ? 10.0f : 0.0f;
    v[size_t(c.id)] = CatchClip(height, side, c.band == 0 ? 0.6f : 0.1f, vz);
  }
  // The dives (group 5: ahead and behind for every band, each side by band) leave the ground
  // and land; the leaping catches of height band 3 jump for the ball.
  static const int kDives[][3] = {{143, 0, 0}, {142, 1, 0}, {148, 2, 0}, {149, 2, 1}, {147, 2, 2},
                                  {145, 3, 0}, {146, 3, 1}, {144, 3, 2}};
  for (const auto& d : kDives) v[size_t(d[0])] = DiveClip(d[1], d[2]);
  v[172] = LeapClip(0.0f, 0.0f, 0.0f);
  Fill(v, {151, 155}, LeapClip(0.0f, 0.0f, 10.0f));
  v[431] = LeapClip(0.0f, 0.6f, 10.0f);
  Fill(v, {129, 133}, LeapClip(0.5f, 0.0f, 10.0f));
  for (int id = 164; id <= 170; ++id) v[size_t(id)] = CatchClip(0.45f, 0.0f, 0.1f, 0.0f, 1.0f, 0.45f);
  for (int oct = 0; oct < 8; ++oct) {
    static const int kPoint[8] = {175, 178, 179, 177, 176, 180, 182, 181};
    v[size_t(kPoint[oct])] = CatchClip(0.45f, 0.6f * std::sin(float(oct) * kPi / 4.0f), 0.1f, 0.0f, 1.0f, 0.5f);
  }
  FillRange(v, 183, 190, TagClip());
  Fill(v, {162, 163, 124, 119}, TagClip(0.8f, 0.35f));
  Fill(v, {120, 125, 430}, StanceClip(1.2f, 0.5f));
  FillRange(v, 191, 197, Once(0.8f, [](Pose* p, float t) { Breathe(p, t, 0.8f); }, {}, 0.2f));
  FillRange(v, 198, 205, StanceClip(1.2f, 0.4f));
  Fill(v, {207, 208, 209, 210, 213, 214}, IdleClip(2.0f));
  FillRange(v, 215, 313, ThrowClip(1.2f, 0.7f, 0.3f));
  FillRange(v, 314, 333, Once(0.8f, [](Pose* p, float t) { Breathe(p, t, 0.8f); }, {}, 0.2f));
  FillRange(v, 320, 323, Once(0.8f, [](Pose* p, float t) { Breathe(p, t, 0.8f); }, {}, 0.2f));
  // The dive's get-up (also the after-catch stance of variant 1, which only dives reach).
  v[320] = DiveGetUpClip();
  // Pitcher (main database): rest cycle, fidgets, pick-offs.
  FillRange(v, 334, 341, GestureClip(1.5f, 6, 0.4f));
  Fill(v, {345, 348, 351, 352}, GestureClip(1.5f, 6, 0.4f));
  Fill(v, {346, 347, 349, 350}, StanceClip(2.0f, 0.1f));
  FillRange(v, 342, 344, ThrowClip(1.1f, 0.55f, 0.2f));
  // Runner.
  v[353] = StanceClip(1.5f, 0.3f);
  v[357] = StanceClip(1.5f, 0.4f);
  // The lead (he faces the infield; the next base is at his -x): the lead step carries him
  // about 14 ft off the bag, where he stands while the pitcher is set; a person's lead steps
  // add or take back 3 ft each; the secondary lead hops 3 ft further with the delivery.
  v[354] = LeadClip(2.4f, 0.6f, 0.04f, -1.0f, 7.2f, 2.1f);
  v[355] = LeadClip(0.7f, 0.35f, 0.04f, -1.0f, 4.3f);
  v[356] = LeadClip(0.7f, 0.35f, 0.04f, 1.0f, 4.3f);
  v[358] = LeadClip(1.0f, 0.5f, 0.12f, -1.0f, 3.6f);
  Fill(v, {359, 361, 373}, [] {
    ClipDef c = RunClip(0.7f, 0.7f, 14.0f);
    c.options = 0;
    c.exitLead = 0.1f;
    return c;
  }());
  Fill(v, {360, 362, 366, 369, 376, 380}, ArriveClip(16.0f));
  Fill(v, {365, 386, 370}, ArriveClip(10.0f, 0.4f, 0.8f));
  Fill(v, {371, 372, 378, 379}, ArriveClip(6.0f, 0.4f, 0.8f));
  v[381] = SlideClip(false);
  v[384] = SlideClip(true);
  Fill(v, {363, 364}, ReturnClip());
  Fill(v, {374, 377, 382, 383, 385}, GestureClip(1.2f, 0, 0.3f));
  v[368] = StanceClip(1.5f, 0.2f);
  Fill(v, {375, 432, 433, 434, 435, 436, 437, 438}, GestureClip(1.5f, 11, 2.6f));
  v[441] = GestureClip(1.2f, 11, 1.0f);
  // Umpires and base coaches: stances and signals.
  FillRange(v, 387, 425, GestureClip(1.4f, 11, 2.2f));
  Fill(v, {387, 395, 397, 401, 413, 414, 417}, StanceClip(1.6f, 0.35f));
  // Actions end when a one-shot clip ends: the battery's stances, idles and walks and the
  // fielders' fidgets and stance changes play once and hold (the bunt hold, the catcher's
  // crouch and the pitcher's two idles keep looping).
  static const int kOnce[][2] = {{5, 9},     {11, 26},   {33, 55},   {56, 64},   {65, 81},   {82, 86},
                                 {88, 94},   {442, 452}, {455, 456}, {334, 345}, {347, 348}, {350, 352},
                                 {95, 97},   {99, 123},  {214, 214}, {286, 286}, {289, 289}, {292, 292},
                                 // fielder fidgets, ready variant, tag-stance entry and step-off
                                 {207, 210}, {213, 213}, {125, 125}, {430, 430}};
  for (const auto& r : kOnce) {
    for (int id = r[0]; id <= r[1]; ++id) PlayOnce(&v[size_t(id)]);
  }
  return v;
}

std::vector<ClipDef> StanceClips() {
  std::vector<ClipDef> v;
  // Stance indices 0 to 25 of the player records. A batter's stance ends with its clip
  // (he steps back out of it), so it lasts through the pitcher's set, the wait in the set,
  // the delivery and the pitch's flight, and a person pitching takes his time over them: a
  // press that snaps the batter into his stance, another 8 s later that starts the delivery
  // (2.2 s) and the pitch's flight still end inside it, with some 4 s to spare.
  for (int i = 0; i < 26; ++i) {
    ClipDef c = BatStanceClip(16.0f + 0.25f * float(i % 5), 0.25f + 0.02f * float(i % 4));
    c.keyStep = 1.0f;  // his one slow breath over the clip: 17 keys keep it within a player's allocator
    // The build class of the batter: none, then 0x800, 0x1000, 0x2000, 0x4000.
    if (i % 5) c.options |= 0x800u << (i % 5 - 1);
    PlayOnce(&c);
    v.push_back(c);
  }
  return v;
}

ClipDef PitchingMotion(int k, int style) {
  const float s = 1.0f + 0.02f * float(style % 5);
  const bool windup = k >= 7;
  switch (k % 7) {
    case 0:
      return GestureClip(1.0f * s, 6, 0.5f);
    case 1: {
      ClipDef c = StanceClip(1.2f * s, 0.1f);
      c.options = 0;
      c.exitLead = 0.1f;
      return c;
    }
    case 2:
      return DeliveryClip(s * (windup ? 1.05f : 1.0f));
    case 3:
      return GestureClip(1.0f, 15, 0.3f);
    case 4:
      return GestureClip(2.0f, 6, 0.6f);
    case 5:
      return CatchClip(0.45f, 0.0f, 0.0f, 0.0f, 1.0f, 0.8f);
    default:
      return CatchClip(0.45f, 0.0f, 0.0f, 0.0f, 0.8f, 0.4f);
  }
}

std::vector<ClipDef> PitchingClips() {
  std::vector<ClipDef> v;
  for (int style = 0; style < kPitchingStyles; ++style) {
    for (int k = 0; k < 14; ++k) {
      v.push_back(PitchingMotion(k, style));
      PlayOnce(&v.back());
    }
  }
  return v;
}

std::vector<Vec3> AiLinePoints(int line) {
  // Bases in running order: home, first, second, third.
  const Vec3 bases[4] = {{0, 0, Field::kBaseDistance}, {Field::kBaseDistance, 0, 0}, {0, 0, -Field::kBaseDistance},
                         {-Field::kBaseDistance, 0, 0}};
  // Line 0 rounds each base on a curve bulging outward; line 1 takes a wider turn;
  // line 2, the trot, runs base to base a little inside the lines.
  const float bulge = line == 0 ? 6.0f : line == 1 ? 12.0f : -1.5f;
  std::vector<Vec3> out;
  for (int b = 0; b < 4; ++b) {
    const Vec3& a = bases[b];
    const Vec3& c = bases[(b + 1) % 4];
    const int steps = 18;
    for (int i = 0; i < steps; ++i) {
      const float u = float(i) / float(steps);
      Vec3 p{a.x + (c.x - a.x) * u, 0.0f, a.z + (c.z - a.z) * u};
      // Outward of the segment (away from the diamond's centre), largest mid-way.
      const float mx = (a.x + c.x) * 0.5f, mz = (a.z + c.z) * 0.5f;
      const float ml = std::sqrt(mx * mx + mz * mz);
      const float k = bulge * std::sin(u * kPi);
      if (ml > 0.0f) p = Vec3{p.x + mx / ml * k, 0.0f, p.z + mz / ml * k};
      out.push_back(p);
    }
  }
  out.push_back(bases[0]);
  return out;
}

std::vector<uint8_t> AiLineBytes(const std::vector<Vec3>& points) {
  std::vector<uint8_t> out;
  Put32(out, uint32_t(points.size()));
  for (const Vec3& p : points) {
    PutF(out, p.x);
    PutF(out, p.y);
    PutF(out, p.z);
  }
  return out;
}

// The front end's set (ids 0-50): the player model on its screens plays a pose three times
// and then a short gesture, stands and waits, or takes his stance and swings. Every clip
// plays once, so a sequence moves on to its next clip when one ends.
std::vector<ClipDef> FrontendClips() {
  std::vector<ClipDef> v(51);
  for (int i = 0; i < 4; ++i) v[size_t(i)] = GestureClip(0.6f + 0.1f * float(i), i % 2 ? 6 : 11, 0.4f);
  for (int i = 4; i < 18; ++i) v[size_t(i)] = GestureClip(1.0f, i % 2 ? 6 : 11, 0.3f);
  // The batter: stances 12 and 13, swings 16 and 17.
  v[12] = Once(1.5f, [](Pose* p, float t) { BatStance(p, t, 1.5f, 0.3f); }, {}, 0.25f);
  v[13] = Once(1.2f, [](Pose* p, float t) { BatStance(p, t, 1.2f, 0.25f); }, {}, 0.25f);
  v[16] = SwingClip(0.5f, false);
  v[17] = SwingClip(1.0f, false);
  v[16].tags.clear();
  v[17].tags.clear();
  // Standing and waiting: 18 breathes, 19-25 shift about.
  v[18] = Once(2.0f, [](Pose* p, float t) { Breathe(p, t, 2.0f); }, {}, 0.25f);
  for (int i = 19; i < 26; ++i) v[size_t(i)] = GestureClip(1.5f + 0.1f * float(i - 19), i % 2 ? 2 : 4, 0.2f);
  // The poses of the create-player screen.
  for (int i = 26; i < 51; ++i) v[size_t(i)] = GestureClip(1.2f + 0.02f * float(i - 26), i % 3 == 0 ? 6 : i % 3 == 1 ? 11 : 2, 0.5f);
  return v;
}

std::vector<File> SampleSet() {
  std::vector<File> files;
  // ".abn": standard keys, as the name tells the loader.
  files.push_back({"data/models/fe_core.abn", DatabaseBytes(FrontendClips(), false)});
  files.push_back({"data/models/ZorCore.xbn", DatabaseBytes(CoreClips(), true)});
  files.push_back({"data/models/ZorPbs.xbn", DatabaseBytes(StanceClips(), true)});
  files.push_back({"data/models/ZorPp.xbn", DatabaseBytes(PitchingClips(), true)});
  for (int i = 0; i < 3; ++i) {
    files.push_back({"data/models/path" + std::to_string(i) + ".blp", AiLineBytes(AiLinePoints(i))});
  }
  return files;
}

bool WriteSampleSet(const std::string& root, std::string* error) {
  for (const File& f : SampleSet()) {
    const std::filesystem::path path = std::filesystem::path(root) / f.path;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!tools::WriteFileWhole(path.string(), f.bytes.data(), f.bytes.size(), error)) return false;
  }
  return true;
}

}  // namespace animset
