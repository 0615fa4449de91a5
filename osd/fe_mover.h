// The animation head every animated overlay element carries first: position, four corner
// alphas, scale and three angles, with a straight or spline move, a fade in five patterns,
// a scale animation and one rotation per axis. Every animation counts whole frames (one
// update call per frame), may wait before it starts, and reports its end through a done
// pointer the caller chose. The owner decides what an ended animation means.
#pragma once

#include <cstdint>

struct RpSplineObj;

// The linear mapping of x from [x0, x1] onto [y0, y1]; the caller keeps x0 and x1 apart.
float FeLerp(float x0, float x1, float y0, float y1, float x);

struct FeMover {
  enum : uint32_t {
    kMoving = 0x1,
    kSpline = 0x2,
    kStraight = 0x4,
    kFading = 0x8,
    kScaling = 0x10,
    kEased = 0x20,
    kRotatingX = 0x40,
    kRotatingY = 0x80,
    kRotatingZ = 0x100,
    kAnnounced = 0x200,
  };

  uint32_t flags;
  float x, y;
  float moveStartX, moveStartY;
  float moveTargetX, moveTargetY;
  RpSplineObj* spline;
  float splinePoints[4][3];
  int32_t moveCounter, moveLength, moveDelay;
  int32_t* moveDonePtr;
  int32_t moveDoneValue;
  int32_t fadeStartLevel, fadeEndLevel, fadeLength, fadeCounter, fadeDelay, fadeMode;
  int32_t* fadeDonePtr;
  int32_t fadeDoneValue;
  int32_t alpha[4];
  float scaleX, scaleY, scaleZ;
  float scaleStart, scaleEnd;
  int32_t scaleLength, scaleCounter, scaleDelay;
  int32_t* scaleDonePtr;
  int32_t scaleDoneValue;
  float angle[3];  // X, Y, Z in degrees
  float rotationStart[3];  // start angle, or the step per frame of a spin
  float rotationTarget[3];
  int32_t rotationLength[3], rotationCounter[3], rotationDelay[3];
  int32_t* rotationDonePtr[3];
  int32_t rotationDoneValue[3];
  int32_t rotationEased[3];
  int32_t soundCode;

  FeMover();
  ~FeMover();
  FeMover(const FeMover&) = delete;
  FeMover& operator=(const FeMover&) = delete;

  void Reset();
  void MoveStart(int32_t length, int32_t delay, int32_t* donePtr, int32_t doneValue, float fromX, float fromY, float toX,
                 float toY);
  // points: four (x, y, z) control points. A length below 1 runs as 1 frame.
  void SplineMoveStart(const float points[4][3], int32_t length, int32_t delay, int32_t* donePtr, int32_t doneValue);
  int32_t Update();
  void FadeStart(int32_t from, int32_t to, int32_t length, int32_t delay, int32_t mode, int32_t* donePtr,
                 int32_t doneValue);
  int32_t FadeUpdate();
  void ScaleStart(int32_t length, int32_t delay, int32_t* donePtr, int32_t doneValue, float fromScale, float toScale);
  int32_t ScaleUpdate();
  void RotateStart(int32_t axis, int32_t length, int32_t delay, int32_t eased, int32_t* donePtr, int32_t doneValue,
                   float start, float target);
  int32_t RotateUpdate(int32_t axis);
  void PosGet(float* outX, float* outY) const;
  static int32_t EaseStep(int32_t eased, int32_t& delay, int32_t& counter, const int32_t& length, float& value,
                          float target, float start);

 private:
  void Announce();
  void SplineFree();
};
