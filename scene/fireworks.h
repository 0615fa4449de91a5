// Fireworks over the stadium after a home run: five launchers whose shells rise from a point
// of the stadium and burst into coloured sparks with fading trails. Event 111 (word 0 of 0
// or 2) starts launches at the point it carries, event 112 stops new ones; each launch and
// burst posts event 108 for its sound. All storage is fixed; the frame loop steps them and
// the frame render draws them after the particles.
#pragma once

#include <cstdint>

struct EngineCamera;

class Fireworks {
 public:
  struct Particle {
    float velocity[3];
    float position[3];
    int32_t trailIndex;
    int32_t trailLength;
    float trail[10][3];
    uint8_t trailColour[10][4];
  };
  struct Launcher {
    int32_t inUse;
    int32_t state;  // 0 idle, 1 rising, 2 bursting, 3 fading
    int32_t shape;  // 0 ring, 1 spray, 2 sphere
    float time;
    float burstLength;
    uint8_t start[4], end[4], current[4];
    Particle shell;
    Particle sparks[49];
  };

  static void Init();
  static int OnStart(int event, const void* payload, uint64_t user);
  static int OnStop(int event, const void* payload, uint64_t user);
  static void Update(float dt);
  static void Render(void* engineCamera);
  // A particle step: moves it (when `move`), records the trail for shapes other than 0,
  // fades the trail; true while any trail alpha is at least 25.5. `velocityBefore` gets
  // the velocity before the step.
  static bool ParticleStep(Particle* p, const uint8_t colour[4], bool move, int shape, float dt,
                           float velocityBefore[3]);

  static int32_t active;
  static float launchPoint[3];
  static float launchTimer;
  static Launcher launchers[5];
};
