/*
 * Attaches named arrays of integers, reals or strings to geometries, world sectors, frames,
 * cameras, lights, materials and textures. Each object holds an RpUserDataList inside its own
 * memory, at the offset the extension callbacks are given. These callbacks only locate the list
 * and hand it to the RpUserDataList functions, which free, copy, measure, read and write it. A
 * list owns its array block, and each array owns its name, its data and, for strings, every
 * element. The stream size, write and read functions share one layout and must change together.
 */
#include "vevuz/plugin/userdata/rpusrdat.h"

#include <climits>
#include <cstring>

#include "vevuz/src/bacamera.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/rwcore.h"
#include "vevuz/world/rpworldmod.h"

namespace {

int32_t s_openCount = 0;

MemoryFunctions* Mem() { return RwMemoryFunctionsGet(); }

// offset counts bytes from the start of the object to the list stored inside it.
RpUserDataList* ListAt(void* object, int32_t offset) {
  return reinterpret_cast<RpUserDataList*>(static_cast<uint8_t*>(object) + offset);
}
const RpUserDataList* ListAt(const void* object, int32_t offset) {
  return reinterpret_cast<const RpUserDataList*>(static_cast<const uint8_t*>(object) + offset);
}

// Null for a null object, and also when the plugin is not registered for that kind of object.
RpUserDataList* ListIn(ExtensionRegistry* registry, void* object) {
  if (!object) return nullptr;
  int32_t offset = RwExtensionOffsetFind(registry, rwID_USERDATAPLUGIN);
  return offset < 0 ? nullptr : ListAt(object, offset);
}

// The text must not be null. The caller owns the copy, which is null when memory runs out.
char* StringCopy(const char* text) {
  size_t n = std::strlen(text) + 1;
  auto* out = static_cast<char*>(Mem()->alloc(n));
  if (out) std::memcpy(out, text, n);
  return out;
}

// Works on half-filled arrays too: string slots start zeroed, so those never reached are skipped.
// format must still be the one the data was allocated for, since it decides whether the elements
// are freed as pointers.
void ArrayClear(RpUserDataArrayObj* a) {
  if (a->name) Mem()->free(a->name);
  if (a->data) {
    if (a->format == rpSTRINGUSERDATA) {
      char** strings = static_cast<char**>(a->data);
      for (int32_t i = 0; i < a->count; ++i) {
        if (strings[i]) Mem()->free(strings[i]);
      }
    }
    Mem()->free(a->data);
  }
  *a = RpUserDataArrayObj{};
}

// Bytes an array's elements take in memory (strings are host pointers).
size_t DataBytes(int32_t format, int32_t count) {
  // Differs from the file, where RpUserDataElementSizeGet gives 4 for strings as well: on a host
  // with 8-byte pointers three strings take 24 bytes here.
  size_t each = format == rpSTRINGUSERDATA ? sizeof(char*) : size_t(RpUserDataElementSizeGet(format));
  return each * size_t(count);
}

// Reads exactly `bytes` or nothing counts; `left` is what the chunk still holds.
bool Take(Stream* stream, void* out, uint32_t bytes, uint32_t* left) {
  // Tested before reading, so a bad length in the data cannot pull bytes from whatever follows
  // this chunk.
  if (bytes > *left) return false;
  if (RwStreamBytesGet(stream, out, bytes) != bytes) return false;
  *left -= bytes;
  return true;
}
bool TakeInt(Stream* stream, int32_t* out, uint32_t* left) {
  // Assembled byte by byte, lowest first, so the result does not depend on the host's byte order:
  // 01 02 00 00 is 513.
  uint8_t b[4];
  if (!Take(stream, b, 4, left)) return false;
  *out = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
  return true;
}

// Reads one array's fields; false leaves what was not read empty.
bool ArrayRead(Stream* stream, RpUserDataArrayObj* a, uint32_t* left) {
  // The layout is name length, name, format, count, then the elements. On false the array may hold
  // a partial result, which the caller has to clear.
  int32_t nameLength = 0;
  if (!TakeInt(stream, &nameLength, left)) return false;
  // The length includes the terminator; zero or less means the array has no name.
  if (nameLength > 0) {
    if (uint32_t(nameLength) > *left) return false;
    a->name = static_cast<char*>(Mem()->alloc(size_t(nameLength)));
    if (!a->name || !Take(stream, a->name, uint32_t(nameLength), left)) return false;
    // Forces the terminator, whatever the file holds there, because later code runs strlen on the
    // name. The strings below get the same treatment.
    a->name[nameLength - 1] = '\0';
  }
  int32_t format = 0, count = 0;
  if (!TakeInt(stream, &format, left) || !TakeInt(stream, &count, left)) return false;
  if (format < rpINTUSERDATA || format > rpSTRINGUSERDATA || count < 0) return false;
  // Every element takes at least 4 bytes of the chunk.
  if (uint32_t(count) > *left / 4) return false;
  a->format = format;
  if (count == 0) return true;
  // Zeroed so that ArrayClear can tell the strings read from those not reached when a later read
  // fails.
  a->data = Mem()->zeroAlloc(size_t(count), format == rpSTRINGUSERDATA ? sizeof(char*) : 4);
  if (!a->data) return false;
  // Set only once the data block exists, so an array with a positive count has data behind it.
  // RpUserDataArrayAdd and RpUserDataListCopy keep the same order.
  a->count = count;
  if (format == rpINTUSERDATA || format == rpREALUSERDATA) {
    if (!Take(stream, a->data, uint32_t(count) * 4, left)) return false;
    RwWordsFromFileOrder(a->data, uint32_t(count) * 4);
    return true;
  }
  char** strings = static_cast<char**>(a->data);
  for (int32_t i = 0; i < count; ++i) {
    int32_t length = 0;
    if (!TakeInt(stream, &length, left)) return false;
    // A null string is stored as length 0 and stays null here. An empty string has length 1 for
    // its terminator, so the two remain distinct.
    if (length <= 0) continue;
    if (uint32_t(length) > *left) return false;
    strings[i] = static_cast<char*>(Mem()->alloc(size_t(length)));
    if (!strings[i] || !Take(stream, strings[i], uint32_t(length), left)) return false;
    strings[i][length - 1] = '\0';
  }
  return true;
}

// The counterpart of TakeInt: lowest byte first on any host.
bool PutInt(Stream* stream, int32_t v) {
  uint32_t w = uint32_t(v);
  uint8_t b[4] = {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
  return RwStreamBytesPut(stream, b, 4) != nullptr;
}

// ---- Extension callbacks

void* RpUserDataInit(void* object, int32_t offset, int32_t) {
  *ListAt(object, offset) = RpUserDataList{};
  return object;
}
// Leaves the list empty but usable, since RpUserDataListFree resets it.
void* RpUserDataDeinit(void* object, int32_t offset, int32_t) {
  RpUserDataListFree(ListAt(object, offset));
  return object;
}
// The copy starts by freeing the destination's list, so that list must have been initialised. The
// result is not passed on: if memory runs out, the destination keeps what was copied so far.
void* RpUserDataCopy(void* destination, const void* source, int32_t offset, int32_t) {
  RpUserDataListCopy(ListAt(destination, offset), ListAt(source, offset));
  return destination;
}
Stream* RpUserDataStreamRead(Stream* stream, int32_t length, void* object, int32_t offset, int32_t) {
  RpUserDataListStreamRead(stream, length, ListAt(object, offset));
  return stream;
}
// Null tells the caller that the write failed.
Stream* RpUserDataStreamWrite(Stream* stream, int32_t, const void* object, int32_t offset, int32_t) {
  return RpUserDataListStreamWrite(stream, ListAt(object, offset)) ? stream : nullptr;
}
int32_t RpUserDataStreamSize(const void* object, int32_t offset, int32_t) {
  return RpUserDataListStreamSize(ListAt(object, offset));
}

void* Open(void* engine, int32_t, int32_t) {
  ++s_openCount;
  return engine;
}
void* Close(void* engine, int32_t, int32_t) {
  if (s_openCount > 0) --s_openCount;
  return engine;
}

// The bytes each extended object reserves for its list; the arrays themselves are allocated
// separately.
constexpr int32_t kListSize = int32_t(sizeof(RpUserDataList));

}  // namespace

// The engine extension needs no bytes of its own. For each kind of object the memory callbacks are
// registered before the stream callbacks, under the same id. The chain stops at the first refusal,
// and what was registered before it stays registered.
bool RpUserDataInstall() {
  if (RwEngineExtensionRegister(0, rwID_USERDATAPLUGIN, Open, Close) < 0) return false;
  const int32_t id = rwID_USERDATAPLUGIN;
  const auto read = RpUserDataStreamRead;
  const auto write = RpUserDataStreamWrite;
  const auto size = RpUserDataStreamSize;
  return RpGeometryExtensionRegister(kListSize, id, RpUserDataInit, RpUserDataDeinit, RpUserDataCopy) >= 0 &&
         RpGeometryExtensionStreamRegister(id, read, write, size) >= 0 &&
         RpWorldSectorExtensionRegister(kListSize, id, RpUserDataInit, RpUserDataDeinit, RpUserDataCopy) >= 0 &&
         RpWorldSectorExtensionStreamRegister(id, read, write, size) >= 0 &&
         RwFrameExtensionRegister(kListSize, id, RpUserDataInit, RpUserDataDeinit, RpUserDataCopy) >= 0 &&
         RwFrameExtensionStreamSet(id, read, write, size) >= 0 &&
         RwCameraExtensionRegister(kListSize, id, RpUserDataInit, RpUserDataDeinit, RpUserDataCopy) >= 0 &&
         RwCameraExtensionStreamSet(id, read, write, size) >= 0 &&
         RpLightExtensionRegister(kListSize, id, RpUserDataInit, RpUserDataDeinit, RpUserDataCopy) >= 0 &&
         RpLightExtensionStreamRegister(id, read, write, size) >= 0 &&
         RpMaterialExtensionRegister(kListSize, id, RpUserDataInit, RpUserDataDeinit, RpUserDataCopy) >= 0 &&
         RpMaterialExtensionStreamRegister(id, read, write, size) >= 0 &&
         RwTextureExtensionRegister(kListSize, id, RpUserDataInit, RpUserDataDeinit, RpUserDataCopy) >= 0 &&
         RwTextureExtensionStreamSet(id, read, write, size) >= 0;
}

// The size of an element's fixed part in the stream. Zero marks an unknown format, and
// RpUserDataArrayAdd and RpUserDataListStreamWrite use it as their validity test.
int32_t RpUserDataElementSizeGet(int32_t format) {
  return format >= rpINTUSERDATA && format <= rpSTRINGUSERDATA ? 4 : 0;
}

// The result points into the sector itself, so it must not be freed and is valid only as long as
// the sector.
RpUserDataList* RpUserDataSectorListGet(RpWorldSectorObj* sector) {
  return ListIn(RpWorldSectorRegistryGet(), sector);
}
RpUserDataList* RpUserDataGeometryListGet(RpGeometryObj* geometry) { return ListIn(RpGeometryRegistryGet(), geometry); }

// The pointer leads into the list's array block, which RpUserDataArrayAdd may move. Fetch it again
// after adding an array.
RpUserDataArrayObj* RpUserDataSectorArrayGet(RpWorldSectorObj* sector, int32_t n) {
  RpUserDataList* list = RpUserDataSectorListGet(sector);
  if (!list || n < 0 || n >= list->count) return nullptr;
  return &list->arrays[n];
}

// Zero stands for every refusal, so it cannot be told from a stored 0. A real array is let through
// and yields the raw bits: 1.0f comes back as 1065353216.
int32_t RpUserDataArrayIntGet(const RpUserDataArrayObj* array, int32_t i) {
  if (!array || !array->data || i < 0 || i >= array->count || array->format == rpSTRINGUSERDATA) return 0;
  return static_cast<const int32_t*>(array->data)[i];
}

// Builds the new array completely in a local before touching the list, so a failure at any step
// leaves the list as it was. A null name is allowed.
RpUserDataArrayObj* RpUserDataArrayAdd(RpUserDataList* list, const char* name, int32_t format, int32_t count) {
  if (!list || RpUserDataElementSizeGet(format) == 0 || count < 0) return nullptr;
  RpUserDataArrayObj a{};
  a.format = format;
  if (name && !(a.name = StringCopy(name))) return nullptr;
  if (count > 0) {
    a.data = Mem()->zeroAlloc(size_t(count), DataBytes(format, 1));
    if (!a.data) {
      ArrayClear(&a);
      return nullptr;
    }
    a.count = count;
  }
  // For the first array list->arrays is still null, so resize has to act as an allocation. On
  // failure the old block is still the list's.
  void* grown = Mem()->resize(list->arrays, sizeof(RpUserDataArrayObj) * size_t(list->count + 1));
  if (!grown) {
    ArrayClear(&a);
    return nullptr;
  }
  list->arrays = static_cast<RpUserDataArrayObj*>(grown);
  // Ownership of the name and data moves with this plain copy, so a must not be cleared from here
  // on.
  list->arrays[list->count] = a;
  return &list->arrays[list->count++];
}

// Resetting the list to empty makes a second call harmless. The list itself is not freed, as it
// lives inside its object.
void RpUserDataListFree(RpUserDataList* list) {
  for (int32_t i = 0; i < list->count; ++i) ArrayClear(&list->arrays[i]);
  if (list->arrays) Mem()->free(list->arrays);
  *list = RpUserDataList{};
}

bool RpUserDataListCopy(RpUserDataList* destination, const RpUserDataList* source) {
  // Source and destination must be different lists, or the source would be gone before it is
  // copied.
  RpUserDataListFree(destination);
  if (source->count <= 0) return true;
  destination->arrays =
      static_cast<RpUserDataArrayObj*>(Mem()->zeroAlloc(size_t(source->count), sizeof(RpUserDataArrayObj)));
  if (!destination->arrays) return false;
  // Set before the arrays are filled. The block is zeroed, so after a failure below
  // RpUserDataListFree can still walk all entries and free the partial copy.
  destination->count = source->count;
  for (int32_t i = 0; i < source->count; ++i) {
    const RpUserDataArrayObj& s = source->arrays[i];
    RpUserDataArrayObj& d = destination->arrays[i];
    d.format = s.format;
    if (s.name && !(d.name = StringCopy(s.name))) return false;
    // An array without elements keeps its name and format, with a count of 0.
    if (!s.data || s.count <= 0) continue;
    d.data = Mem()->zeroAlloc(size_t(s.count), DataBytes(s.format, 1));
    if (!d.data) return false;
    d.count = s.count;
    if (s.format == rpSTRINGUSERDATA) {
      char* const* from = static_cast<char* const*>(s.data);
      char** to = static_cast<char**>(d.data);
      for (int32_t k = 0; k < s.count; ++k) {
        if (from[k] && !(to[k] = StringCopy(from[k]))) return false;
      }
    } else {
      std::memcpy(d.data, s.data, DataBytes(s.format, s.count));
    }
  }
  return true;
}

// Must give exactly the bytes RpUserDataListStreamWrite puts out. One integer array named "ab"
// with 3 values takes 4 for the list count, 4 + 3 for the name, 8 for format and count, and 12 for
// the values: 31.
int32_t RpUserDataListStreamSize(const RpUserDataList* list) {
  if (list->count <= 0) return 0;
  int64_t size = 4;
  for (int32_t i = 0; i < list->count; ++i) {
    const RpUserDataArrayObj& a = list->arrays[i];
    size += 4 + (a.name ? int64_t(std::strlen(a.name)) + 1 : 0) + 8;
    if (a.format == rpSTRINGUSERDATA) {
      const char* const* strings = static_cast<const char* const*>(a.data);
      // A null string costs only its 4-byte length; "hi" costs 4 + 3.
      for (int32_t k = 0; k < a.count; ++k) size += 4 + (strings && strings[k] ? int64_t(std::strlen(strings[k])) + 1 : 0);
    } else {
      size += int64_t(4) * a.count;
    }
  }
  // Summed in 64 bits, so a huge list is capped here instead of wrapping to a negative size.
  return size > INT32_MAX ? INT32_MAX : int32_t(size);
}

// Replaces whatever the list held. It returns true even for damaged or short data, so the result
// does not tell whether all arrays arrived.
bool RpUserDataListStreamRead(Stream* stream, int32_t length, RpUserDataList* list) {
  RpUserDataListFree(list);
  // A negative length counts as an empty chunk, and the first TakeInt then fails.
  uint32_t left = length > 0 ? uint32_t(length) : 0;
  int32_t count = 0;
  // A short read leaves the object without arrays; every array takes at least 12 bytes.
  if (!TakeInt(stream, &count, &left) || count <= 0 || uint32_t(count) > left / 12) return true;
  list->arrays = static_cast<RpUserDataArrayObj*>(Mem()->zeroAlloc(size_t(count), sizeof(RpUserDataArrayObj)));
  if (!list->arrays) return true;
  // The count stays at the number announced even if reading stops early, so the indices of the
  // arrays that were read do not shift.
  list->count = count;
  for (int32_t i = 0; i < count; ++i) {
    // A failed array keeps nothing it read, and the arrays after it stay empty.
    if (!ArrayRead(stream, &list->arrays[i], &left)) {
      ArrayClear(&list->arrays[i]);
      break;
    }
  }
  return true;
}

// An empty list writes nothing, not even a count, in line with its stream size of 0. After a false
// return the bytes already written remain in the stream.
bool RpUserDataListStreamWrite(Stream* stream, const RpUserDataList* list) {
  if (list->count <= 0) return true;
  if (!PutInt(stream, list->count)) return false;
  for (int32_t i = 0; i < list->count; ++i) {
    const RpUserDataArrayObj& a = list->arrays[i];
    if (RpUserDataElementSizeGet(a.format) == 0) return false;
    int32_t nameLength = a.name ? int32_t(std::strlen(a.name)) + 1 : 0;
    if (!PutInt(stream, nameLength)) return false;
    if (nameLength > 0 && !RwStreamBytesPut(stream, a.name, uint32_t(nameLength))) return false;
    if (!PutInt(stream, a.format) || !PutInt(stream, a.count)) return false;
    if (a.count <= 0) continue;
    if (a.format == rpSTRINGUSERDATA) {
      const char* const* strings = static_cast<const char* const*>(a.data);
      for (int32_t k = 0; k < a.count; ++k) {
        // Missing strings are written as length 0, so the number of entries still matches the
        // count written before.
        const char* text = strings ? strings[k] : nullptr;
        int32_t n = text ? int32_t(std::strlen(text)) + 1 : 0;
        if (!PutInt(stream, n) || (n > 0 && !RwStreamBytesPut(stream, text, uint32_t(n)))) return false;
      }
    } else {
      for (int32_t k = 0; k < a.count; ++k) {
        // Reals pass through here as their 32-bit patterns, without conversion to integers.
        // Missing data is written as zeros to keep the size as announced.
        int32_t v = a.data ? static_cast<const int32_t*>(a.data)[k] : 0;
        if (!PutInt(stream, v)) return false;
      }
    }
  }
  return true;
}
