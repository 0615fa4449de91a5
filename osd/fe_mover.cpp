/*
 * Runs the frame-counted animations of one overlay element. A start method stores the parameters,
 * zeroes that animation's counter and sets its flag; the matching update, meant to be called once
 * per frame, spends the delay, advances the counter and writes position, alpha, scale or angle. On
 * the last step it clears the flag, stores the done value through the done pointer if there is
 * one, and returns 1; otherwise it returns 0. Moves and fades share one announcement flag, so
 * whichever leaves its delay first posts the sound event. The spline object is owned here and
 * freed on arrival, by a new move, by Reset and on destruction.
 */
#include "osd/fe_mover.h"

#include <cmath>
#include <cstring>

#include "core/event_man.h"
#include "core/game_events.h"
#include "vevuz/plugin/spline/rpspline.h"

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;

// The falling and rising halves of the fade curve, truncated toward zero.
int32_t FadeLevel(int32_t start, int32_t end, float theta) {
  // theta runs from 0 to pi/2, so the level changes fast at first and settles gently. At pi/4 a
  // rise from 0 to 255 gives 180 and a fall from 255 to 0 gives 74.
  const int32_t d = end - start;
  const float s = std::sin(theta);
  if (d >= 0) return start + int32_t(float(d) * s);
  return end + int32_t(float(-d) * (1.0f - s));
}

}  // namespace

// x is not clamped; outside the range the line simply goes on: FeLerp(0, 10, 100, 200, 12) is 220.
float FeLerp(float x0, float x1, float y0, float y1, float x) { return y0 + (y1 - y0) / (x1 - x0) * (x - x0); }

FeMover::FeMover() {
  // Must come before Reset, which reads the spline pointer to free it and masks flags instead of
  // assigning them.
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  Reset();
}

FeMover::~FeMover() { SplineFree(); }

void FeMover::SplineFree() {
  if (spline != nullptr) RpSplineFree(spline);
  spline = nullptr;
}

void FeMover::Reset() {
  SplineFree();
  // The fade, scale and rotation timers keep their old values: with these bits off no update reads
  // them, and each start method rewrites its own set.
  flags &= ~uint32_t(kMoving | kSpline | kStraight | kFading | kScaling | kRotatingX | kRotatingY | kRotatingZ |
                     kAnnounced);
  flags |= kEased;
  x = y = moveStartX = moveStartY = moveTargetX = moveTargetY = 0.0f;
  scaleX = scaleY = scaleZ = 0.0f;
  angle[0] = angle[1] = angle[2] = 0.0f;
  for (int32_t& a : alpha) a = 255;
  moveCounter = moveLength = moveDelay = 0;
  moveDonePtr = nullptr;
  moveDoneValue = 0;
  soundCode = 0;
}

void FeMover::Announce() {
  // The flag is cleared by a new move or by Reset but not by FadeStart, so a fade that follows an
  // announced move stays silent.
  if (flags & kAnnounced) return;
  int32_t payload[9] = {soundCode};
  EventMan::Post(EVENT_INTERFACE_SOUND, payload, 0);
  flags |= kAnnounced;
}

void FeMover::MoveStart(int32_t length, int32_t delay, int32_t* donePtr, int32_t doneValue, float fromX, float fromY,
                        float toX, float toY) {
  // A spline interrupted by a straight move would otherwise stay allocated for good.
  SplineFree();
  x = moveStartX = fromX;
  y = moveStartY = fromY;
  moveTargetX = toX;
  moveTargetY = toY;
  moveLength = length;
  moveDelay = delay;
  moveCounter = 0;
  moveDonePtr = donePtr;
  moveDoneValue = doneValue;
  // Update tests kSpline first, so the bit must go together with the spline freed above.
  flags = (flags | kMoving | kStraight) & ~uint32_t(kSpline | kAnnounced);
  // A caller's sound code has to be set after this call and before the delay runs out; one set
  // earlier is lost here.
  soundCode = 0;
}

void FeMover::SplineMoveStart(const float points[4][3], int32_t length, int32_t delay, int32_t* donePtr,
                              int32_t doneValue) {
  SplineFree();
  std::memcpy(splinePoints, points, sizeof splinePoints);
  Vector3 v[4];
  for (int i = 0; i < 4; ++i) v[i] = Vector3{points[i][0], points[i][1], points[i][2]};
  spline = RpSplineMake(4, rpSPLINETYPEOPENLOOPBSPLINE, v);
  // With a length of 0 the parameter never reaches 1 and the move would never end.
  moveLength = length < 1 ? 1 : length;
  moveDelay = delay;
  moveCounter = 0;
  moveDonePtr = donePtr;
  moveDoneValue = doneValue;
  x = points[0][0];
  y = points[0][1];
  flags = (flags | kMoving | kSpline) & ~uint32_t(kStraight | kAnnounced);
  // Without a spline object the element stays at the first control point, Update returns 0 and the
  // done value is not written.
  if (spline == nullptr) flags &= ~uint32_t(kMoving | kSpline);
  soundCode = 0;
}

int32_t FeMover::Update() {
  if (!(flags & (kSpline | kStraight))) return 0;
  if (moveDelay > 0) {
    --moveDelay;
    return 0;
  }
  Announce();
  if (flags & kSpline) {
    // The counter advances after the evaluation, so a length of 4 shows t = 0, 0.25, 0.5, 0.75 and
    // 1: five calls, against four for a straight move.
    const float t = float(moveCounter) / float(moveLength);
    Vector3 p{};
    if (RpSplineEvaluate(spline, rpSPLINEPATHSMOOTH, &p, nullptr, t) != nullptr) {
      x = p.x;
      y = p.y;
    }
    // The exact comparison holds because the counter climbs by one to moveLength, and a number
    // divided by itself is exactly 1.
    if (t == 1.0f) {
      flags &= ~uint32_t(kMoving | kSpline);
      if (moveDonePtr != nullptr) *moveDonePtr = moveDoneValue;
      SplineFree();
      return 1;
    }
    ++moveCounter;
    return 0;
  }
  ++moveCounter;
  if (moveCounter >= moveLength) {
    x = moveTargetX;
    y = moveTargetY;
    flags &= ~uint32_t(kMoving | kStraight);
    if (moveDonePtr != nullptr) *moveDonePtr = moveDoneValue;
    return 1;
  }
  const float f = float(moveCounter) / float(moveLength);
  // Eased moves cover about 0.71 of the distance in the first half of their frames.
  const float t = (flags & kEased) ? std::sin(kHalfPi * f) : f;
  x = moveStartX + t * (moveTargetX - moveStartX);
  y = moveStartY + t * (moveTargetY - moveStartY);
  return 0;
}

void FeMover::FadeStart(int32_t from, int32_t to, int32_t length, int32_t delay, int32_t mode, int32_t* donePtr,
                        int32_t doneValue) {
  // The alphas are left alone here: during a delay the element keeps the levels it had, not the
  // start level.
  fadeStartLevel = from;
  fadeEndLevel = to;
  fadeLength = length;
  fadeDelay = delay;
  fadeMode = mode;
  fadeDonePtr = donePtr;
  fadeDoneValue = doneValue;
  fadeCounter = 0;
  flags |= kFading;
}

int32_t FeMover::FadeUpdate() {
  if (!(flags & kFading)) return 0;
  if (fadeDelay > 0) {
    --fadeDelay;
    return 0;
  }
  Announce();
  ++fadeCounter;
  // Testing the end before any division lets a length of 0 or 1 finish on the first step.
  if (fadeCounter >= fadeLength) {
    for (int32_t& a : alpha) a = fadeEndLevel;
    flags &= ~uint32_t(kFading);
    if (fadeDonePtr != nullptr) *fadeDonePtr = fadeDoneValue;
    return 1;
  }
  if (fadeMode == 0) {
    const int32_t level = FadeLevel(fadeStartLevel, fadeEndLevel, kHalfPi * float(fadeCounter) / float(fadeLength));
    for (int32_t& a : alpha) a = level;
    return 0;
  }
  // An unknown mode holds the alphas still until the end step sets all four.
  if (fadeMode < 1 || fadeMode > 4) return 0;
  // In each row the first two corners lead and the last two follow.
  static const int kPairs[4][4] = {{2, 3, 0, 1}, {1, 2, 0, 3}, {0, 1, 2, 3}, {0, 3, 1, 2}};
  const int* pair = kPairs[fadeMode - 1];
  // The leading pair finishes at three quarters of the length and the following pair starts at one
  // quarter: with length 8, counters 6 and 2.
  const float threeQuarters = float(0.75 * double(fadeLength));
  const float quarter = float(0.25 * double(fadeLength));
  const float thetaA = kHalfPi * float(fadeCounter) / threeQuarters;
  const int32_t levelA = thetaA < kHalfPi ? FadeLevel(fadeStartLevel, fadeEndLevel, thetaA) : fadeEndLevel;
  alpha[pair[0]] = alpha[pair[1]] = levelA;
  if (double(fadeCounter) >= 0.25 * double(fadeLength)) {
    const float thetaB = kHalfPi * (float(fadeCounter) - quarter) / (float(fadeLength) - quarter);
    const int32_t levelB = FadeLevel(fadeStartLevel, fadeEndLevel, thetaB);
    alpha[pair[2]] = alpha[pair[3]] = levelB;
  }
  return 0;
}

void FeMover::ScaleStart(int32_t length, int32_t delay, int32_t* donePtr, int32_t doneValue, float fromScale,
                         float toScale) {
  scaleLength = length;
  scaleDelay = delay;
  scaleDonePtr = donePtr;
  scaleDoneValue = doneValue;
  scaleStart = fromScale;
  scaleEnd = toScale;
  scaleCounter = 0;
  flags |= kScaling;
}

int32_t FeMover::ScaleUpdate() {
  if (!(flags & kScaling)) return 0;
  if (scaleDelay > 0) {
    --scaleDelay;
    return 0;
  }
  ++scaleCounter;
  if (scaleCounter >= scaleLength) {
    // scaleZ takes no part in this animation.
    scaleX = scaleY = scaleEnd;
    flags &= ~uint32_t(kScaling);
    if (scaleDonePtr != nullptr) *scaleDonePtr = scaleDoneValue;
    return 1;
  }
  const float s = std::sin(kHalfPi * float(scaleCounter) / float(scaleLength));
  const float d = scaleEnd - scaleStart;
  scaleX = scaleY = d >= 0 ? scaleStart + d * s : scaleEnd + (-d) * (1.0f - s);
  return 0;
}

void FeMover::RotateStart(int32_t axis, int32_t length, int32_t delay, int32_t eased, int32_t* donePtr,
                          int32_t doneValue, float start, float target) {
  if (axis < 0 || axis > 2) return;
  rotationLength[axis] = length;
  rotationDelay[axis] = delay;
  rotationEased[axis] = eased;
  rotationDonePtr[axis] = donePtr;
  rotationDoneValue[axis] = doneValue;
  rotationStart[axis] = start;
  rotationTarget[axis] = target;
  rotationCounter[axis] = 0;
  // The three rotation bits are consecutive, so shifting by the axis selects the right one.
  flags |= kRotatingX << axis;
}

int32_t FeMover::RotateUpdate(int32_t axis) {
  if (axis < 0 || axis > 2 || !(flags & (kRotatingX << axis))) return 0;
  // Delay, counter and angle go in by reference, so EaseStep advances this axis's own entries.
  if (EaseStep(rotationEased[axis], rotationDelay[axis], rotationCounter[axis], rotationLength[axis], angle[axis],
               rotationTarget[axis], rotationStart[axis]) != 1)
    return 0;
  flags &= ~uint32_t(kRotatingX << axis);
  if (rotationDonePtr[axis] != nullptr) *rotationDonePtr[axis] = rotationDoneValue[axis];
  return 1;
}

void FeMover::PosGet(float* outX, float* outY) const {
  *outX = x;
  *outY = y;
}

int32_t FeMover::EaseStep(int32_t eased, int32_t& delay, int32_t& counter, const int32_t& length, float& value,
                          float target, float start) {
  // A spin adds start on each call and ignores delay, length and target; as it returns 0,
  // RotateUpdate leaves its bit set.
  if (eased == 0) {
    value += start;
    return 0;
  }
  if (delay > 0) {
    --delay;
    return 0;
  }
  ++counter;
  if (counter >= length) {
    value = target;
    return 1;
  }
  // Here the counter is below the length, so the length is at least 2 and both halves are
  // non-empty, which keeps FeLerp from dividing by zero.
  const int32_t half = length / 2;
  const float d = target - start;
  const float halfD = std::fabs(d) / 2.0f;
  const float sign = d < 0 ? -1.0f : 1.0f;
  float offset;
  // Slow start, fastest in the middle, slow end: 0 to 180 over 4 frames gives 26.36, 90, 153.64
  // and 180.
  if (counter <= half) {
    const float theta = FeLerp(0.0f, float(half), kHalfPi, kPi, float(counter));
    offset = halfD * (1.0f - std::sin(theta));
  } else {
    const float theta = FeLerp(float(half), float(length), 0.0f, kHalfPi, float(counter));
    offset = halfD + halfD * std::sin(theta);
  }
  value = start + sign * offset;
  return 0;
}
