// Lights: frame-bearing objects with a type, a colour, a radius and a cone value.
// Types with bit 7 set are positional; the others are global.
#pragma once

#include "vevuz/world/rpmaterial.h"

struct RpWorldObj;

constexpr uint8_t RpLightDirectional = 1;
constexpr uint8_t RpLightAmbient = 2;
constexpr uint8_t RpLightPoint = 0x80;
constexpr uint8_t RpLightSpot = 0x81;
constexpr uint8_t RpLightSpotSoft = 0x82;

// Light flags.
constexpr uint8_t RpLightLightAtomics = 0x1;
constexpr uint8_t RpLightLightWorld = 0x2;
// Private flags.
constexpr uint8_t RpLightPrivateGrey = 0x1;

struct RpLightObj {
  FramedObject object;  // type 3, subtype = light type; parent = frame
  float radius;
  RwRGBAReal color;
  float minusCosAngle;  // the cone value
  RwLink worldSectorsInLight;  // ring of the light's sector ties
  RwLink inWorld;              // in one of its world's light rings
  uint16_t lightFrame;
  // plugin data follows at the light registry's offsets
};

inline bool RpLightIsPositional(const RpLightObj* light) { return light->object.header.subType >= 0x80; }
inline Frame* RpLightFrameGet(const RpLightObj* light) { return static_cast<Frame*>(light->object.header.parent); }

RpLightObj* RpLightMake(int32_t type);
bool RpLightFree(RpLightObj* light);
RpLightObj* RpLightColourSet(RpLightObj* light, const RwRGBAReal* colour);
RpLightObj* RpLightRadiusSet(RpLightObj* light, float radius);
// Published light setting; the light chunk reader sets the cone itself.
RpLightObj* RpLightConeAngleSet(RpLightObj* light, float cone);

// LIGHT chunk (type 0x12): the reader takes the stream after the header.
RpLightObj* RpLightChunkRead(Stream* stream);
const RpLightObj* RpLightChunkWrite(const RpLightObj* light, Stream* stream);
uint32_t RpLightChunkSize(const RpLightObj* light);  // body length
