// Growable arrays: grow by a quarter of their capacity.
#pragma once

#include "vevuz/src/plcore/batype.h"

struct GrowArray {
  void* data;
  int32_t used;
  int32_t capacity;  // 20 at creation
  int32_t entrySize;
};

GrowArray* RwGrowArrayMake(int32_t entrySize);
bool RwGrowArrayFree(GrowArray* array);
GrowArray* RwGrowArrayEmpty(GrowArray* array);
void* RwGrowArrayData(const GrowArray* array);
void* RwGrowArrayAt(const GrowArray* array, int32_t index);
void* RwGrowArrayAppend(GrowArray* array);
void* RwGrowArrayAppendN(GrowArray* array, int32_t n);
int32_t RwGrowArrayCount(const GrowArray* array);
// Published: hands the block to its new owner and leaves the array empty.
void* RwGrowArrayDetach(GrowArray* array);
