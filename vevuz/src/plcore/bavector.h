// Vectors, batch transforms with replaceable routines, and bounding boxes.
#pragma once

#include "vevuz/src/plcore/batype.h"

// Batch routine slot. The transform functions ignore what the routine returns and hand back out
// themselves.
typedef Vector3* (*RwVec3TransformRoutine)(Vector3* out, const Vector3* in, int32_t count,
                                           const Matrix* matrix);

float RwVec3Length(const Vector3* v);
// Returns the source's length; a zero vector gives zero in dest and posts an error.
float RwVec3Unit(Vector3* dest, const Vector3* source);
// Returns one over the length, or 0 for a zero vector.
float RwVec3UnitFast(Vector3* dest, const Vector3* source);
Vector3* RwVec3PointsTransform(Vector3* out, const Vector3* in, int32_t count, const Matrix* matrix);
Vector3* RwVec3DirectionsTransform(Vector3* out, const Vector3* in, int32_t count, const Matrix* matrix);
// A null argument selects the plain routine for that slot.
bool RwVec3TransformsInstall(RwVec3TransformRoutine points, RwVec3TransformRoutine directions);

void* RwVectorModuleOpen(void* engine, int32_t offset, int32_t size);
void* RwVectorModuleClose(void* engine, int32_t offset, int32_t size);

BoundingBox* RwBBoxCalculate(BoundingBox* box, const Vector3* points, int32_t count);
BoundingBox* RwBBoxInitialize(BoundingBox* box, const Vector3* point);
BoundingBox* RwBBoxAddPoint(BoundingBox* box, const Vector3* point);
