/*
 * Implements arrays of fixed-size entries as two blocks, a header and its data, both taken from
 * the engine record's memory functions, which must be in place first. Appending returns the
 * address of entries whose contents the caller has to fill in. Growth may move the data, so such
 * addresses must not be kept across a later append.
 */
#include "vevuz/src/plcore/balist.h"

#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/baerror.h"

namespace {

// Large enough that a quarter of it is not zero; growth therefore makes progress: 20, 25, 31, 38.
constexpr int32_t kInitialCapacity = 20;

MemoryFunctions& Table() { return RwEngineInstance->memoryFunctions; }

// Resizes to `capacity` entries; false (0x80000013) leaves the array as it was.
bool Grow(GrowArray* array, int64_t capacity) {
  // Computed in 64 bits so that the limits are checked before anything is narrowed.
  int64_t bytes = capacity * int64_t(array->entrySize);
  if (capacity > INT32_MAX || bytes > int64_t(UINT32_MAX)) {
    RwErrorPostCode(RwCoreId, RwErrorCodeMake(RwErrNoMemory, bytes));
    return false;
  }
  // The result stays in a local until it is known to be good; a failed resize must not lose the
  // old block.
  void* data = Table().resize(array->data, size_t(bytes));
  if (!data) {
    RwErrorPostCode(RwCoreId, RwErrorCodeMake(RwErrNoMemory, bytes));
    return false;
  }
  array->data = data;
  array->capacity = int32_t(capacity);
  return true;
}

}  // namespace

GrowArray* RwGrowArrayMake(int32_t entrySize) {
  auto* array = static_cast<GrowArray*>(Table().alloc(sizeof(GrowArray)));
  if (!array) {
    RwErrorPostCode(RwCoreId, RwErrorCodeMake(RwErrNoMemory, sizeof(GrowArray)));
    return nullptr;
  }
  array->data = Table().alloc(size_t(entrySize) * kInitialCapacity);
  if (!array->data) {
    Table().free(array);
    RwErrorPostCode(RwCoreId, RwErrorCodeMake(RwErrNoMemory, entrySize * kInitialCapacity));
    return nullptr;
  }
  array->used = 0;
  array->capacity = kInitialCapacity;
  array->entrySize = entrySize;
  return array;
}

bool RwGrowArrayFree(GrowArray* array) {
  if (array->data && array->capacity != 0) Table().free(array->data);
  Table().free(array);
  return true;
}

GrowArray* RwGrowArrayEmpty(GrowArray* array) {
  array->used = 0;
  return array;
}

// Null for an empty array, even though its block is still allocated.
void* RwGrowArrayData(const GrowArray* array) { return array->used == 0 ? nullptr : array->data; }

void* RwGrowArrayAt(const GrowArray* array, int32_t index) {
  return static_cast<uint8_t*>(array->data) + int64_t(index) * array->entrySize;
}

void* RwGrowArrayAppend(GrowArray* array) {
  if (array->used >= array->capacity && !Grow(array, int64_t(array->capacity) + array->capacity / 4)) {
    return nullptr;
  }
  return RwGrowArrayAt(array, array->used++);
}

// Reserves n adjacent entries and returns the first. Growth adds n on top of the quarter: 15 used
// of 20 plus 5 more gives 5 + 20 + 5 = 30. On failure the count is unchanged.
void* RwGrowArrayAppendN(GrowArray* array, int32_t n) {
  if (n < 0) return nullptr;
  // Grows also when the n entries would fit exactly.
  if (int64_t(array->used) + n >= array->capacity &&
      !Grow(array, int64_t(n) + array->capacity + array->capacity / 4)) {
    return nullptr;
  }
  void* first = RwGrowArrayAt(array, array->used);
  array->used += n;
  return first;
}

int32_t RwGrowArrayCount(const GrowArray* array) { return array->used; }

// Frees the header, so the array pointer is dead afterwards, and passes ownership of the data
// block to the caller. An empty array gives null and its block is freed here.
void* RwGrowArrayDetach(GrowArray* array) {
  void* data = array->data;
  if (array->used == 0) {
    if (data && array->capacity != 0) Table().free(data);
    data = nullptr;
  }
  Table().free(array);
  return data;
}
