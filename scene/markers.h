// The markers and the batting interface. CPlayerMarker spins on the ground under the
// fielder the controller steers, recoloured by its mode, and finds where the overlay's
// arrow stands when it is out of view. BallMarker spins at the ball's predicted landing
// point, growing with the ball's distance from it, and lays the ball's shadow under it.
// BattingInterface holds the 19 models the director switches on and places each frame;
// it draws through the character models' draw-order list. Markers lie 0.075 feet above
// the ground and bend over the pitcher's mound vertex by vertex.
#pragma once

#include <cstdint>
#include <vector>

#include "core/vector_math.h"
#include "scene/object.h"
#include "scene/vec3_sort.h"


// Fits a marker's vertices to the ground around P (bent over the mound within 13 feet,
// else flat once); `placement` turns the vertices. `flat` is the model's flat flag.
void MarkerGroundFit(Object* model, const Vec3& p, const Matrix& placement, int32_t* flat);

class CPlayerMarker : public Object {
 public:
  int Init() override;
  int SetMode(int mode);
  int IsOn() const { return requestedMode != 0; }
  int Update(const Vec3& position, float dt);
  using Object::Update;
  int Render(EngineCamera* camera) override;
  float ScreenAngle(EngineCamera* camera);
  static void EdgePosition(float* x, float* y, float angle);

  int32_t appliedMode = 2;
  float spin = 0.0f;
  Matrix placement{};
  int32_t flat = 0;
  int32_t recolourPending = 0;
  int32_t requestedMode = 0;
  int32_t arrowSlot = -1;
};

class BallMarker {
 public:
  void Init();
  // Follows the ball and its predicted landing point.
  void Update(const Vec3& ball, const Vec3& landing, float dt);
  // The landing marker shows while the ball is still on its way to the landing point and
  // goes once it is past it; at the landing time itself it keeps what it shows.
  void LandingFollow(float landingTime, float pathTime) {
    if (landingTime > pathTime) {
      showMarker = 1;
    } else if (landingTime < pathTime) {
      showMarker = 0;
    }
  }
  // The shadow's draw result, or 0.
  int Render(EngineCamera* camera);

  Object marker;
  Object shadow;
  float spin = 0.0f;
  Matrix working{};
  Vec3 position{};
  Vec3 scale{};
  int32_t markerFlat = 0, shadowFlat = 0;
  int showMarker = 0;  // the landing marker is drawn
  int showShadow = 0;  // the ball's shadow is drawn
};

class BattingInterface {
 public:
  static constexpr int kElements = 19;
  static constexpr int kPitchMarks = 7;
  struct Element {
    int32_t on = 0;
    int32_t heldBack = 0;  // an element is drawn only while it is not held back
    int32_t dirty = 1;
    SimpleObject model;
    Matrix matrix{};
    Vec3 position{}, angles{}, scale{1.0f, 1.0f, 1.0f};
  };

  // Loads the 19 elements and registers the interface in the draw-order list (none: not
  // registered).
  void Init(Vec3Sort* drawOrder = nullptr);
  void ElementEnable(int element, int on);
  // Stores each vector given and marks the element dirty; 1, or 0 when not ready or the
  // element is outside 0-18.
  int ShowElement(int element, const Vec3* position, const Vec3* angles, const Vec3* scale);
  void BatCursorShow(const Vec3& position, int power, int shown, int turned, int flashing, int pulsing, float size);
  // Mark 0-6 in pitch slot 0-3 at the position; anything else is refused.
  void PitchMarkShow(int mark, int pitchSlot, const Vec3& position);
  void Update();
  void Render(Camera* camera);
  static void Draw(void* self, Camera* camera);

  Element elements[kElements];
  int32_t ready = 0;
  int32_t flashCountdown = 0;
  int32_t flashIndex = 0;
  Vec3 defaultPosition{0.0f, 3.0f, 63.0f};
  DrawCallback callback{};
};

// Every material of the clump takes the colour (with a non-empty name: only materials
// whose texture is named exactly so); the geometries modulate by material colour.
void ClumpRecolour(RpClumpObj* clump, RwRGBA colour, const char* name);
