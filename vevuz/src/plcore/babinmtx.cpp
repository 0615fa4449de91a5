/*
 * Stores a matrix as a matrix chunk that wraps one struct chunk with twelve floats and a flags
 * word. The reader starts inside the matrix chunk, so the caller must have consumed the outer
 * header. Matrices flagged orthonormal are renormalised both on writing and on reading.
 */
#include "vevuz/src/plcore/babinmtx.h"

#include <cstring>

#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/plcore/bamatrix.h"
#include "vevuz/src/plcore/bastream.h"

namespace {

// The 52-byte plain-data body of a matrix chunk.
struct MatrixBody {
  float right[3];
  float up[3];
  float at[3];
  float pos[3];
  uint32_t flags;
};
static_assert(sizeof(MatrixBody) == 52, "matrix chunk body is 52 bytes");

// The struct chunk's 12-byte header plus the 52-byte body; the outer header is not counted.
constexpr uint32_t kChunkSize = 64;

}  // namespace

uint32_t RwMatrixChunkSize() { return kChunkSize; }

const Matrix* RwMatrixChunkWrite(const Matrix* matrix, Stream* stream) {
  Matrix copy = *matrix;
  // Works on the copy, so the caller's matrix is not changed by saving it.
  if ((matrix->flags & RwMatrixOrthonormal) == RwMatrixOrthonormal) RwMatrixRenormalize(&copy, matrix);
  MatrixBody body;
  std::memcpy(body.right, &copy.right, 12);
  std::memcpy(body.up, &copy.up, 12);
  std::memcpy(body.at, &copy.at, 12);
  std::memcpy(body.pos, &copy.pos, 12);
  body.flags = copy.flags & RwMatrixOrthonormal;
  if (!RwStreamChunkHeadPut(stream, RwChunkMatrix, kChunkSize, RwLibraryVersion, RwLibraryBuild) ||
      !RwStreamChunkHeadPut(stream, RwChunkStruct, sizeof(body), RwLibraryVersion, RwLibraryBuild) ||
      !RwStreamWordsPut(stream, &body, sizeof(body))) {
    RwErrorPostCode(RwCoreId, RwErrWriteShort);
    return nullptr;
  }
  return matrix;
}

Matrix* RwMatrixChunkRead(Stream* stream, Matrix* matrix) {
  uint32_t length = 0;
  if (!RwStreamChunkSeek(stream, RwChunkStruct, &length, nullptr)) return nullptr;
  MatrixBody body;
  if (!RwStreamStructBodyGet(stream, length, &body, sizeof(body))) return nullptr;
  RwWordsFromFileOrder(&body, sizeof(body));
  // Reached only after the whole body was read, so a failed read neither alters the caller's
  // matrix nor leaves a new one behind.
  Matrix* m = matrix ? matrix : RwMatrixMake();
  if (!m) return nullptr;
  // The identity flag is never read back.
  m->flags = body.flags & RwMatrixOrthonormal;
  std::memcpy(&m->right, body.right, 12);
  std::memcpy(&m->up, body.up, 12);
  std::memcpy(&m->at, body.at, 12);
  std::memcpy(&m->pos, body.pos, 12);
  if (m->flags == RwMatrixOrthonormal) RwMatrixRenormalize(m, m);
  return m;
}
