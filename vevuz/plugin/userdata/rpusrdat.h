// User-data plugin: named arrays of integers, reals or strings that model and world files
// attach to geometries, world sectors, frames, cameras, lights, materials and textures.
// The stadium's collision world keeps one surface id per triangle in array 0 of each
// sector.
#pragma once

#include <cstdint>

#include "vevuz/world/rpworldobj.h"

constexpr int32_t rwID_USERDATAPLUGIN = 0x11F;

enum RpUserDataFormat : int32_t {
  rpINTUSERDATA = 1,
  rpREALUSERDATA = 2,
  rpSTRINGUSERDATA = 3,
};

struct RpUserDataArrayObj {
  char* name;  // owned; null when unnamed
  int32_t format;
  int32_t count;
  void* data;  // count int32s, floats or owned string pointers (null allowed)
};

// The extension every carrying object has.
struct RpUserDataList {
  int32_t count;
  RpUserDataArrayObj* arrays;
};

// Registers the extension on the seven kinds in order; false at the first refusal.
bool RpUserDataInstall();

int32_t RpUserDataElementSizeGet(int32_t format);  // 4 for formats 1 to 3, else 0

// The sector's array n, or null when n is outside its arrays (or the plugin is absent).
RpUserDataArrayObj* RpUserDataSectorArrayGet(RpWorldSectorObj* sector, int32_t n);
// Element i as an integer; 0 for a null array or an element outside it.
int32_t RpUserDataArrayIntGet(const RpUserDataArrayObj* array, int32_t i);

// The lists of the carrying kinds (null when the plugin is not installed).
RpUserDataList* RpUserDataSectorListGet(RpWorldSectorObj* sector);
RpUserDataList* RpUserDataGeometryListGet(RpGeometryObj* geometry);

// Adds an array of `count` zeroed elements (strings null) to a list; null on failure.
RpUserDataArrayObj* RpUserDataArrayAdd(RpUserDataList* list, const char* name, int32_t format, int32_t count);

// The stream callbacks and life cycle over a list (exposed for the tools and tests).
void RpUserDataListFree(RpUserDataList* list);
bool RpUserDataListCopy(RpUserDataList* destination, const RpUserDataList* source);
int32_t RpUserDataListStreamSize(const RpUserDataList* list);
bool RpUserDataListStreamRead(Stream* stream, int32_t length, RpUserDataList* list);
bool RpUserDataListStreamWrite(Stream* stream, const RpUserDataList* list);
