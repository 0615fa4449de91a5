/*
 * Creates, edits and destroys lights and moves them to and from streams. Records come from the
 * light free list and return to it, with plugin data set up and torn down through the light
 * registry in between. The grey private flag has to agree with the colour, so the chunk reader
 * sets its colour through RpLightColourSet. Writer and reader share one body layout: a 24-byte
 * struct, then the extension.
 */
#include "vevuz/world/rplight.h"

#include <cmath>
#include <cstring>

#include "vevuz/world/rpworld_internal.h"

namespace {

void* LightSync(void* light) { return light; }

struct LightStruct {
  float radius;
  float red, green, blue;
  float cone;
  uint16_t flags;
  uint16_t type;
};
static_assert(sizeof(LightStruct) == 24, "light struct is 24 bytes");

}  // namespace

RpLightObj* RpLightMake(int32_t type) {
  FreeList* list = RpLightFreeList();
  auto* l = static_cast<RpLightObj*>(RpRecordTake(list));
  if (!l) return nullptr;
  // Clears only the light's own fields; plugin data beyond sizeof *l is left to
  // RwExtensionObjectInit.
  std::memset(l, 0, sizeof *l);
  l->object.header.type = RpTypeLight;
  l->object.header.subType = uint8_t(type);
  l->object.header.flags = RpLightLightAtomics | RpLightLightWorld;
  l->object.header.privateFlags = RpLightPrivateGrey;
  RwLinkInit(&l->object.frameLink);
  l->object.syncCallback = LightSync;
  l->color = RwRGBAReal{1.0f, 1.0f, 1.0f, 1.0f};
  l->minusCosAngle = 1.0f;
  RwLinkInit(&l->worldSectorsInLight);
  RpLinkClear(&l->inWorld);
  // One behind the engine's counter, so a new light does not carry the current frame's number. In
  // 16 bits, 0 steps back to 65535.
  l->lightFrame = uint16_t(RwEngineInstance->lightFrameNumber - 1);
  if (!RwExtensionObjectInit(RpLightRegistryGet(), l)) {
    RpRecordGive(list, l);
    return nullptr;
  }
  return l;
}

bool RpLightFree(RpLightObj* l) {
  // A light leaves its world's light ring before it goes.
  if (RpWorldObj* world = RpTiesOffset(RpTypeLight) >= 0 ? RpLightWorldGet(l) : nullptr) {
    RpWorldLightExtract(world, l);
  }
  RwExtensionObjectDeinit(RpLightRegistryGet(), l);
  RwObjectFrameUnlink(l);
  RpRecordGive(RpLightFreeList(), l);
  return true;
}

RpLightObj* RpLightColourSet(RpLightObj* l, const RwRGBAReal* colour) {
  l->color = *colour;
  // The comparison is exact and ignores alpha: 0.5, 0.5, 0.5 is grey, while 0.5, 0.5, 0.25 clears
  // the flag.
  if (colour->red == colour->green && colour->red == colour->blue) {
    l->object.header.privateFlags |= RpLightPrivateGrey;
  } else {
    l->object.header.privateFlags &= uint8_t(~RpLightPrivateGrey);
  }
  return l;
}

RpLightObj* RpLightRadiusSet(RpLightObj* l, float radius) {
  l->radius = radius;
  return l;
}

RpLightObj* RpLightConeAngleSet(RpLightObj* l, float cone) {
  l->minusCosAngle = cone;
  return l;
}

RpLightObj* RpLightChunkRead(Stream* stream) {
  LightStruct s;
  uint32_t version = 0;
  if (!RpStructRead(stream, &s, sizeof s, sizeof s, nullptr, &version)) return nullptr;
  RpLightObj* l = RpLightMake(s.type & 0xFF);
  if (!l) return nullptr;
  l->radius = s.radius;
  RwRGBAReal colour{s.red, s.green, s.blue, 1.0f};
  RpLightColourSet(l, &colour);
  // Up to version 0x302FF the stream holds the tangent of the cone angle, turned here into minus
  // the cosine: a tangent of 1 (45 degrees) gives -1 / sqrt(2), about -0.707. Later versions hold
  // minus the cosine already.
  l->minusCosAngle = version > 0x302FF ? s.cone : -1.0f / std::sqrt(1.0f + s.cone * s.cone);
  l->object.header.flags = uint8_t(s.flags & 0xFF);
  if (!RwExtensionChunkRead(RpLightRegistryGet(), stream, l)) {
    RpLightFree(l);
    return nullptr;
  }
  return l;
}

uint32_t RpLightChunkSize(const RpLightObj* l) {
  // Struct header, struct and extension header make 48 bytes before plugin data; the light chunk's
  // own header is not counted.
  return 12 + sizeof(LightStruct) + 12 + uint32_t(RwExtensionChunkSize(RpLightRegistryGet(), l));
}

const RpLightObj* RpLightChunkWrite(const RpLightObj* l, Stream* stream) {
  LightStruct s{l->radius,        l->color.red,      l->color.green, l->color.blue,
                l->minusCosAngle, l->object.header.flags, l->object.header.subType};
  if (!RwStreamChunkHeadPut(stream, RwChunkLight, RpLightChunkSize(l), RwLibraryVersion, RwLibraryBuild) ||
      !RwStreamChunkHeadPut(stream, RwChunkStruct, sizeof s, RwLibraryVersion, RwLibraryBuild) ||
      !RwStreamWordsPut(stream, &s, sizeof s)) {
    return nullptr;
  }
  return RwExtensionChunkWrite(RpLightRegistryGet(), stream, l) ? l : nullptr;
}
