// Basic engine types shared by every core module: error record, object head,
// list links, vectors, matrices and boxes.
#pragma once

#include <cstddef>
#include <cstdint>

// {module or plugin identifier, code}. Common codes have the top bit set.
struct ErrorRecord {
  int32_t pluginId;
  int32_t code;
};

// Doubly linked list link; list heads are links that point to themselves when empty.
struct RwLink {
  RwLink* next;
  RwLink* prev;
};

// The head of every engine object that can hang on a frame or be listed by type.
struct ObjectHeader {
  uint8_t type;          // 0 frame, 1 atomic, 2 clump, 3 light, 4 camera, 6 dictionary, 7 world
  uint8_t subType;
  uint8_t flags;
  uint8_t privateFlags;  // a frame's dirty bits
  void* parent;          // parent frame, or the frame an object hangs on
};

enum RwObjectType : uint8_t {
  RwObjectTypeFrame = 0,
  RwObjectTypeAtomic = 1,
  RwObjectTypeClump = 2,
  RwObjectTypeLight = 3,
  RwObjectTypeCamera = 4,
  RwObjectTypeTexDictionary = 6,
  RwObjectTypeWorld = 7,
};

struct Vector3 {
  float x, y, z;
};

// Matrix flag bits.
constexpr uint32_t RwMatrixUnitAxes = 0x00001;
constexpr uint32_t RwMatrixOrthogonal = 0x00002;
constexpr uint32_t RwMatrixOrthonormal = 0x00003;
constexpr uint32_t RwMatrixIdentity = 0x20000;

// 4 x 3 row-vector transform. Each row is a 16-byte group; the flags word is the
// fourth word of the first row so that rows load and store as whole quadwords.
struct alignas(16) Matrix {
  Vector3 right;
  uint32_t flags;
  Vector3 up;
  uint32_t pad1;
  Vector3 at;
  uint32_t pad2;
  Vector3 pos;
  uint32_t pad3;
};
static_assert(sizeof(Matrix) == 64, "matrix rows are four quadwords");

struct BoundingBox {
  Vector3 sup;  // maximum corner
  Vector3 inf;  // minimum corner
};

// Combine modes of every matrix and frame apply operation.
enum RwCombineMode : int32_t {
  RwCombineReplace = 0,
  RwCombinePre = 1,
  RwCombinePost = 2,
};

// Generic function slot (device slots whose signatures belong to later modules).
typedef void (*RwGenericFunction)();

struct Stream;
struct FreeList;
struct EngineRecord;
