// Matrix chunk (type 0x0D): a plain-data chunk of four axes and the flags word.
#pragma once

#include "vevuz/src/plcore/batype.h"

const Matrix* RwMatrixChunkWrite(const Matrix* matrix, Stream* stream);
Matrix* RwMatrixChunkRead(Stream* stream, Matrix* matrix);
uint32_t RwMatrixChunkSize();
