/*
 * Steps and draws a fixed pool of launchers, driven by events. A start event stores the launch
 * point and arms a timer; Update counts it down, hands a free launcher to Launch and moves each
 * launcher in use through rising, bursting and fading, then back to idle. ParticleStep does the
 * motion and trail fading for shells and sparks alike. Render turns what is in use into small
 * screen-space triangles, gathered in one shared vertex buffer that Flush sends out, so the view
 * and camera it stores must be set before a point is queued.
 */
#include "scene/fireworks.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/event_man.h"
#include "platform/rand.h"
#include "scene/model_layer.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/pipe/p2/p2im3d.h"
#include "platform/debug_log.h"

int32_t Fireworks::active = 0;
float Fireworks::launchPoint[3] = {};
float Fireworks::launchTimer = 0;
Fireworks::Launcher Fireworks::launchers[5];

namespace {

constexpr int kBatch = 394;
// Points come in threes and the flush test runs after each one, so the count peaks at 396, the
// first multiple of three at or above 394. The six spare vertices cover that overshoot.
Im2DVertex s_vertices[kBatch + 6];
int s_count = 0;
Matrix s_view{};
EngineCamera* s_camera = nullptr;

float R() { return float(plat::Rand()) * (1.0f / 2147483648.0f); }
// Keeps colours off black: a random value of 0 gives 32 and a value of 1 gives 255.
uint8_t Channel() { return uint8_t(int(R() * 223.0f + 32.0f)); }

void Post108(int kind, const float p[3]) {
  struct {
    int32_t kind;
    float x, y, z;
  } payload{kind, p[0], p[1], p[2]};
  EventMan::Post(108, &payload, 0);
}

void Flush() {
  if (s_count == 0) return;
  auto put = [](int32_t state, intptr_t v) { RwDrawStatePut(state, reinterpret_cast<void*>(v)); };
  // Sparks are untextured, alpha-blended and depth-tested but never hide what is drawn
  // after them. The states are left as they are: whatever draws next sets its own.
  put(8, 0);   // depth write off
  put(6, 1);   // depth test on
  put(7, 2);   // shading
  put(9, 2);   // texture filter
  put(1, 0);   // no texture
  put(2, 1);   // texture addressing
  put(5, 0);   // no perspective correction
  put(12, 1);  // vertex alpha
  put(10, 5);  // source blend
  put(11, 6);  // destination blend
  put(14, 0);  // fog off
  RwIm2DPrimDraw(RwPrimTypeTriList, s_vertices, s_count);
  s_count = 0;
}

// Projects a world point to a 640 x 448 screen and queues one triangle around it. The negated
// range tests also drop NaN coordinates. Only the centre is tested, so a triangle near the border
// may reach past it. Its size falls with distance: 25 pixels each way at depth 10, 2.5 at depth
// 100.
void Point(const float p[3], const uint8_t c[4]) {
  const Matrix& m = s_view;
  const float z = p[0] * m.right.z + p[1] * m.up.z + p[2] * m.at.z + m.pos.z;
  if (!(z > 0.5f && z < 500.0f)) return;
  const float x = 640.0f * (p[0] * m.right.x + p[1] * m.up.x + p[2] * m.at.x + m.pos.x) / z;
  if (!(x > 0 && x < 640)) return;
  const float y = 448.0f * (p[0] * m.right.y + p[1] * m.up.y + p[2] * m.at.y + m.pos.y) / z;
  if (!(y > 0 && y < 448)) return;
  const float e = 250.0f / z;
  const float depth = s_camera ? (1.0f / z) * s_camera->zScale + s_camera->zShift : 1.0f / z;
  const RwRGBA colour{c[0], c[1], c[2], c[3]};
  Im2DVertexSet(&s_vertices[s_count++], x - e, y - e, depth, 1.0f / depth, colour, 0, 0);
  Im2DVertexSet(&s_vertices[s_count++], x + e, y - e, depth, 1.0f / depth, colour, 0, 0);
  Im2DVertexSet(&s_vertices[s_count++], x - e, y + e, depth, 1.0f / depth, colour, 0, 0);
  if (s_count >= kBatch) Flush();
}

void Trail(const Fireworks::Particle& p) {
  // Slots fill from 0 upwards, so the first trailLength slots are the written ones even before the
  // ring of ten wraps. They are not in order of age, which does not matter because each point is
  // drawn by itself.
  for (int i = 0; i < p.trailLength; ++i) Point(p.trail[i], p.trailColour[i]);
}

void Launch(Fireworks::Launcher* l, const float point[3]) {
  for (int i = 0; i < 3; ++i) l->start[i] = Channel();
  l->start[3] = 255;
  for (int i = 0; i < 3; ++i) l->end[i] = Channel();
  l->end[3] = 255;
  // The burst lasts 2 to 3 seconds, and the shell leaves at 40 to 80 upwards with up to 50
  // sideways on either axis.
  l->burstLength = R() + 2.0f;
  l->inUse = 1;
  l->state = 1;
  const float vx = R() * 100 - 50, vy = R() * 40 + 40, vz = R() * 100 - 50;
  l->shell.velocity[0] = vx, l->shell.velocity[1] = vy, l->shell.velocity[2] = vz;
  std::memcpy(l->shell.position, point, sizeof l->shell.position);
  l->shell.trailIndex = l->shell.trailLength = 0;
  Post108(0, point);
  l->time = 0;
}

void Burst(Fireworks::Launcher* l) {
  // Of the six outcomes, 0 and 1 give a spray, 2 and 3 a sphere, 4 a flat ring in the x-y plane
  // and 5 one in the y-z plane. The speed is drawn once per burst, so the sparks of a sphere or
  // ring leave equally fast and keep the shape as they spread.
  const int c = plat::Rand() % 6;
  const float f = R() * 40 + 20, g = R() * 10 + 20;
  const float* at = l->shell.position;
  if (c == 2 || c == 3) Post108(4, at);
  else if (c == 4) Post108(2, at);
  else if (c == 5) Post108(1, at);
  else {
    Post108(3, at);
    Post108(5, at);
  }
  for (Fireworks::Particle& s : l->sparks) {
    float v[3];
    if (c == 2 || c == 3) {
      v[0] = R() * 2 - 1, v[1] = R() * 2 - 1, v[2] = R() * 2 - 1;
      const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      // A zero vector has no direction, so it is left as it is instead of being divided by its
      // length.
      for (float& x : v) x = (len > 0 ? x / len : x) * f;
      l->shape = 2;
    } else if (c == 4 || c == 5) {
      if (c == 4) v[0] = R() * 2 - 1, v[1] = R() * 2 - 1, v[2] = 0;
      else v[0] = 0, v[1] = R() * 2 - 1, v[2] = R() * 2 - 1;
      const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      for (float& x : v) x = (len > 0 ? x / len : x) * g;
      l->shape = 0;
    } else {
      v[0] = R() * 60 - 30, v[1] = R() * 30 + 10, v[2] = R() * 60 - 30;
      l->shape = 1;
    }
    std::memcpy(s.velocity, v, sizeof v);
    std::memcpy(s.position, at, sizeof s.position);
    s.trailIndex = s.trailLength = 0;
    std::memset(s.trailColour, 0, sizeof s.trailColour);
  }
  l->state = 2;
}

void Step(Fireworks::Launcher* l, float dt) {
  float before[3];
  switch (l->state) {
    case 1: {
      const uint8_t white[4] = {255, 255, 255, 255};
      std::memcpy(l->current, white, 4);
      Fireworks::ParticleStep(&l->shell, l->current, true, l->shape, dt, before);
      // The test uses the vertical velocity from before the step, so the shell bursts one step
      // after it has begun to fall, just past its highest point.
      if (before[1] < 0) Burst(l);
      break;
    }
    case 2:
      l->time += dt;
      for (int i = 0; i < 3; ++i) {
        const float h = l->time / l->burstLength;
        // Blends each channel from start to end over the burst: from 32 to 232, halfway through,
        // gives 132.
        l->current[i] = uint8_t(int(float(l->start[i]) + float(int(l->end[i]) - int(l->start[i])) * h));
      }
      l->current[3] = 255;
      // The shell no longer moves once it has burst; this call only fades the trail it left.
      Fireworks::ParticleStep(&l->shell, l->current, false, l->shape, dt, before);
      for (Fireworks::Particle& s : l->sparks) Fireworks::ParticleStep(&s, l->current, true, l->shape, dt, before);
      if (l->time > l->burstLength) l->state = 3;
      break;
    case 3: {
      l->current[3] = l->current[3] >= 25.5f ? uint8_t(l->current[3] - 25) : 0;
      Fireworks::ParticleStep(&l->shell, l->current, false, l->shape, dt, before);
      bool live = false;
      // The sparks are reset together and stepped with the same colour and shape, so their trail
      // alphas stay equal and the last spark's answer holds for the whole burst. Ring sparks have
      // no trail, so a ring is released on its first fading step.
      for (Fireworks::Particle& s : l->sparks) live = Fireworks::ParticleStep(&s, l->current, true, l->shape, dt, before);
      if (!live) {
        l->state = 0;
        l->inUse = 0;
      }
      break;
    }
    default: break;
  }
}

}  // namespace

bool Fireworks::ParticleStep(Particle* p, const uint8_t colour[4], bool move, int shape, float dt,
                             float velocityBefore[3]) {
  std::memcpy(velocityBefore, p->velocity, sizeof p->velocity);
  if (move) {
    const float* v = velocityBefore;
    // Gravity takes 9 per second, but the 0.95 drag applies once per call whatever dt is, so the
    // flight depends on the step rate. The position then moves by the average of the old and new
    // velocities.
    const float w[3] = {v[0] * 0.95f, (v[1] - 9.0f * dt) * 0.95f, v[2] * 0.95f};
    for (int i = 0; i < 3; ++i) {
      p->position[i] += (v[i] + w[i]) * 0.5f * dt;
      p->velocity[i] = w[i];
    }
    if (shape != 0) {
      std::memcpy(p->trail[p->trailIndex], p->position, sizeof p->position);
      std::memcpy(p->trailColour[p->trailIndex], colour, 4);
      p->trailIndex = (p->trailIndex + 1) % 10;
      if (p->trailLength < 10) ++p->trailLength;
    }
  }
  bool live = false;
  // Runs even when the particle stands still, and also over the point just recorded: an alpha of
  // 255 is stored as 230 by the end of the same step.
  for (auto& c : p->trailColour) {
    if (c[3] >= 25.5f) {
      c[3] = uint8_t(c[3] - 25);
      live = true;
    } else {
      c[3] = 0;
    }
  }
  return live;
}

void Fireworks::Init() {
  plat::DebugPrint("sizeof Fireworks is %d\n", int(sizeof(int32_t) + sizeof launchPoint + sizeof launchTimer + sizeof launchers));
  active = 0;
  EventMan::Subscribe(111, OnStart, 0, 2);
  EventMan::Subscribe(112, OnStop, 0, 2);
}

int Fireworks::OnStart(int, const void* payload, uint64_t) {
  int32_t word0 = 0;
  float point[3] = {};
  // Without a payload the word stays 0 and the point stays at the origin, so the event still
  // starts launches.
  if (payload) {
    std::memcpy(&word0, payload, 4);
    std::memcpy(point, static_cast<const uint8_t*>(payload) + 4, sizeof point);
  }
  if (word0 == 0 || word0 == 2) {
    std::memcpy(launchPoint, point, sizeof point);
    active = 1;
    launchTimer = 2.0f;
  }
  return 0;
}

int Fireworks::OnStop(int, const void*, uint64_t) {
  active = 0;
  return 0;
}

void Fireworks::Update(float dt) {
  if (active) {
    launchTimer -= dt;
    if (launchTimer <= 0) {
      // The next try comes 0.5 to 3 seconds later. The timer is set again even when no launcher is
      // free, so that launch is skipped, not queued.
      launchTimer = R() * 2.5f + 0.5f;
      for (Launcher& l : launchers)
        if (!l.inUse) {
          Launch(&l, launchPoint);
          break;
        }
    }
  }
  // A launcher filled just above is stepped in the same update, which gives the shell its white
  // colour before it is first drawn.
  for (Launcher& l : launchers)
    if (l.inUse) Step(&l, dt);
}

void Fireworks::Render(void* engineCamera) {
  s_camera = static_cast<EngineCamera*>(engineCamera);
  if (!s_camera) return;
  s_view = s_camera->viewMatrix;
  s_count = 0;
  for (const Launcher& l : launchers) {
    if (!l.inUse) continue;
    switch (l.state) {
      case 1:
        Point(l.shell.position, l.current);
        Trail(l.shell);
        break;
      case 2:
        Trail(l.shell);
        for (const Particle& s : l.sparks) {
          Point(s.position, l.current);
          Trail(s);
        }
        break;
      case 3:
        Trail(l.shell);
        for (const Particle& s : l.sparks) Trail(s);
        break;
      default: break;
    }
  }
  Flush();
}

