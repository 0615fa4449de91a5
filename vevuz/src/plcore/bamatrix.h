// Matrices: make, free, product, inverse, combine, rotate, scale, translate,
// orthonormalise and flag refresh.
#pragma once

#include "vevuz/src/plcore/batype.h"

struct MatrixTolerances {
  float unitLength;
  float orthogonal;
  float identity;
};

typedef void (*RwMatrixMultiplyRoutine)(Matrix* out, const Matrix* a, const Matrix* b);

Matrix* RwMatrixMake();
bool RwMatrixFree(Matrix* matrix);
Matrix* RwMatrixSetIdentity(Matrix* matrix);  // identity with flags 0x20003
Matrix* RwMatrixProduct(Matrix* dest, const Matrix* a, const Matrix* b);
void RwMatrixProductGeneric(Matrix* out, const Matrix* a, const Matrix* b);
Matrix* RwMatrixInverseGet(Matrix* dest, const Matrix* source);
Matrix* RwMatrixRenormalize(Matrix* dest, const Matrix* source);
Matrix* RwMatrixCombine(Matrix* matrix, const Matrix* other, int32_t mode);
Matrix* RwMatrixRotationApply(Matrix* matrix, const Vector3* axis, float degrees, int32_t mode);
Matrix* RwMatrixScaleApply(Matrix* matrix, const Vector3* scale, int32_t mode);
Matrix* RwMatrixTranslationApply(Matrix* matrix, const Vector3* offset, int32_t mode);
Matrix* RwMatrixDirtyMark(Matrix* matrix);
Matrix* RwMatrixFlagsRefresh(Matrix* matrix, const MatrixTolerances* tolerances);
bool RwMatrixTolerancesSet(float unitLength, float orthogonal, float identity);
float RwMatrixDeterminant(const Matrix* matrix);
float RwMatrixNormalError(const Matrix* matrix);
float RwMatrixOrthogonalError(const Matrix* matrix);
bool RwMatrixProductInstall(RwMatrixMultiplyRoutine routine);
// The recorded multiply routine. RwMatrixProduct never goes through it, so what a device
// recorded at its start shows nowhere else.
RwMatrixMultiplyRoutine RwMatrixProductInstalled();

// Bytes of module statics the matrix module keeps in the engine record.
int32_t RwMatrixStaticsSize();

void* RwMatrixModuleOpen(void* engine, int32_t offset, int32_t size);
void* RwMatrixModuleClose(void* engine, int32_t offset, int32_t size);
