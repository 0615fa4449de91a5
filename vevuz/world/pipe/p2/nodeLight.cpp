// Light: per-vertex lighting on the main processor. Each light adds to the
// camera-space vertex colours (red, green, blue; alpha kept); PostLight clamps them.
#include <cmath>
#include <cstring>

#include "vevuz/src/baframe.h"
#include "vevuz/src/plcore/bamatrix.h"
#include "vevuz/src/plcore/bavector.h"
#include "vevuz/world/pipe/p2/wplight.h"
#include "vevuz/world/rplight.h"

namespace {

// Slot numbers into the clusters and requirements tables below, so their order must match: kLights
// is 3 because RxClLights is the fourth entry.
enum : uint32_t { kMesh, kObj, kCam, kLights, kVSteps };

float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector3 Unit(Vector3 v) {
  float len = std::sqrt(Dot(v, v));
  // A zero vector is returned unchanged, which avoids a division by zero; its dot products are
  // then 0.
  if (len > 0.0f) v = Vector3{v.x / len, v.y / len, v.z / len};
  return v;
}

// One light's reach in object space.
struct LightTerm {
  uint8_t type;
  float r, g, b;   // 255 x coefficient x colour
  Vector3 dir;     // directional: towards the light; spots: the light's axis
  Vector3 pos;
  float radius;
  // The light's minusCosAngle: the cosine of the cone's half angle with its sign turned, so a 60
  // degree cone holds -0.5.
  float cone;
};

// Brings the light to the vertices rather than the vertices to the light, so Reach can use
// untransformed positions and normals. A null inverse means object space is world space.
LightTerm TermOf(const RpLightObj* light, const Matrix* inverse, float scale, const RxMeshStateObj& ms) {
  LightTerm t{};
  t.type = light->object.header.subType;
  // With diffuse 0.8, k is 204, and a red of 0.5 gives t.r = 102.
  float k = 255.0f * (t.type == RpLightAmbient ? ms.ambient : ms.diffuse);
  const RwRGBAReal& c = light->color;
  bool grey = (light->object.header.privateFlags & RpLightPrivateGrey) != 0;
  t.r = k * c.red;
  t.g = k * (grey ? c.red : c.green);
  t.b = k * (grey ? c.red : c.blue);
  Frame* frame = RpLightFrameGet(light);
  // A light without a frame keeps zero dir and radius, so Reach gives 0 for it unless it is
  // ambient.
  if (t.type == RpLightAmbient || !frame) return t;
  const Matrix* world = RwFrameWorldMatrixGet(frame);
  // Copies, because the transforms below work in place and must not touch the frame's own matrix.
  Vector3 at = world->at, pos = world->pos;
  if (inverse) {
    RwVec3DirectionsTransform(&at, &at, 1, inverse);
    RwVec3PointsTransform(&pos, &pos, 1, inverse);
  }
  // A directional light's axis is normalised only when it was brought into object
  // space; a spot's axis always is.
  if (t.type == RpLightDirectional) {
    if (inverse) at = Unit(at);
    t.dir = Vector3{-at.x, -at.y, -at.z};
  } else {
    t.dir = Unit(at);
  }
  t.pos = pos;
  // The radius follows the object's scale: for an object scaled by 2 the factor is 0.5, so a
  // radius of 4 becomes 2 in object space.
  t.radius = light->radius * scale;
  t.cone = light->minusCosAngle;
  return t;
}

// The light one vertex receives from one light, as a factor of the light's colour.
float Reach(const LightTerm& t, const Vector3& v, const Vector3& n) {
  switch (t.type) {
    case RpLightAmbient:
      return 1.0f;
    case RpLightDirectional: {
      float k = Dot(n, t.dir);
      return k > 0.0f ? k : 0.0f;
    }
    case RpLightPoint:
    case RpLightSpot:
    case RpLightSpotSoft: {
      Vector3 d{t.pos.x - v.x, t.pos.y - v.y, t.pos.z - v.z};
      // Not yet divided by the distance: k is the distance times the cosine between the normal and
      // the direction to the light.
      float k = Dot(d, n);
      float d2 = Dot(d, d);
      // Squares are compared first, so the root is taken only for vertices in reach. A zero radius
      // also leaves here, before 1 / radius is needed.
      if (k <= 0.0f || d2 >= t.radius * t.radius) return 0.0f;
      float len = std::sqrt(d2);
      float inv = len > 0.0f ? 1.0f / len : 0.0f;  // a vertex at the light gets nothing
      // Equals cosine x (1 - distance / radius), a linear fade: 2 away with radius 4 and facing
      // the light gives 2 x (1/2 - 1/4) = 0.5.
      float reach = k * (inv - 1.0f / t.radius);
      if (t.type == RpLightPoint) return reach;
      float ds = Dot(d, t.dir);
      // d runs from vertex to light and dir away from the light, so ds is negative inside the
      // cone. At 45 degrees off the axis ds is -0.707 len, below -0.5 len, and the vertex is lit.
      if (!(ds < len * t.cone)) return 0.0f;
      if (t.type == RpLightSpotSoft) {
        float den = len + len * t.cone;
        if (den > 0.0f) {
          // f runs from 0 on the axis to 1 at the cone's edge; at 45 degrees in a 60 degree cone
          // it is 0.586, leaving 1 - 0.343 = 0.657 of the light.
          float f = (len + ds) / den;
          reach *= 1.0f - f * f;
        }
      }
      return reach;
    }
    default:
      return 0.0f;
  }
}

int32_t LightNodeBody(RxPipelineNodeObj* node, const RxPipelineParams*) {
  RxPacketObj* packet = RxPacketFetch(node);
  if (!packet) return 1;
  RxClusterObj* meshCl = RxClusterRead(packet, kMesh);
  RxClusterObj* obj = RxClusterRead(packet, kObj);
  RxClusterObj* lights = RxClusterRead(packet, kLights);
  RxClusterObj* cam = RxClusterLock(packet, kCam);
  if (meshCl && meshCl->data && obj && obj->data && cam && cam->data && lights && lights->data && lights->numUsed) {
    const auto& ms = *static_cast<const RxMeshStateObj*>(meshCl->data);
    // A non-zero clipFlagsAnd skips the lighting, but the packet is still dispatched below.
    if (ms.clipFlagsAnd == 0) {
      RxVertexWalk walk = RxVertexWalkOf(RxClusterRead(packet, kVSteps), cam->numUsed);
      RxLightVertices(ms, static_cast<const uint8_t*>(obj->data), obj->stride,
                      static_cast<RxCamSpaceVertexObj*>(cam->data), walk,
                      static_cast<RpLightObj* const*>(lights->data), lights->numUsed);
    }
  }
  RxPacketDispatch(node, 0);
  return 1;
}

RxClusterRefObj clusters[] = {{&RxClMeshState, 0, 0},
                              {&RxClObjSpace3DVertices, 0, 0},
                              {&RxClCamSpace3DVertices, 0, 0},
                              {&RxClLights, 0, 0},
                              {&RxClVSteps, 0, 0}};
uint32_t requirements[] = {RxClusterRequired, RxClusterRequired, RxClusterRequired, RxClusterOptional,
                           RxClusterOptional};
// Marks the camera-space vertices, the one cluster this node writes.
const uint32_t outValid[] = {0, 0, 1, 0, 0};
RxOutputSpecObj outputs[] = {{"Output", outValid, 0}};
RxNodeDefObj definition{"Light.csl", LightNodeBody, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        5, clusters, requirements, 1, outputs, 0, 0, 0};

}  // namespace

RxVertexWalk RxVertexWalkOf(RxClusterObj* vsteps, uint32_t count) {
  RxVertexWalk walk{nullptr, 0, count};
  if (vsteps && vsteps->data && (vsteps->flags & RxClusterFlagValid) && vsteps->numUsed > 0) {
    walk.steps = static_cast<const uint8_t*>(vsteps->data);
    // The first byte is the skip to the first vertex, so n bytes name n - 1 vertices.
    walk.count = vsteps->numUsed - 1;
  }
  return walk;
}

void RxLightVertices(const RxMeshStateObj& ms, const uint8_t* objVerts, uint32_t stride, RxCamSpaceVertexObj* cam,
                     const RxVertexWalk& walk, RpLightObj* const* lights, uint32_t numLights) {
  Matrix inverse;
  const Matrix* m = nullptr;
  float scale = 1.0f;
  if (!(ms.obj2World.flags & RwMatrixIdentity)) {
    RwMatrixInverseGet(&inverse, &ms.obj2World);
    m = &inverse;
    scale = RwVec3Length(&inverse.at);
  }
  // Lights form the outer loop, so each light is transformed once and not once per vertex.
  for (uint32_t l = 0; l < numLights; ++l) {
    LightTerm t = TermOf(lights[l], m, scale, ms);
    RxVertexWalkEach(walk, [&](uint32_t i) {
      const uint8_t* v = objVerts + size_t(i) * stride;
      Vector3 p, n{};
      std::memcpy(&p, v, 12);
      // The normal follows 12 bytes of position and 4 of colour. Shorter vertices keep a zero
      // normal, so only ambient light reaches them.
      if (stride >= 28) std::memcpy(&n, v + 16, 12);
      float k = Reach(t, p, n);
      if (k <= 0.0f) return;
      cam[i].red += t.r * k;
      cam[i].green += t.g * k;
      cam[i].blue += t.b * k;
    });
  }
}

RxNodeDefObj* RxLightNodeDefGet() { return &definition; }
