// The engine core in one include: engine record and errors, memory and free lists,
// growable arrays, plugin registries, streams and the file and string tables, the
// chunked binary format, matrices and vectors, life cycle, frames.
#pragma once

#include "vevuz/src/badevice.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/plcore/babinmtx.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/plcore/bafsys.h"
#include "vevuz/src/plcore/balist.h"
#include "vevuz/src/plcore/bamatrix.h"
#include "vevuz/src/plcore/bamemory.h"
#include "vevuz/src/plcore/bastream.h"
#include "vevuz/src/plcore/batkreg.h"
#include "vevuz/src/plcore/batype.h"
#include "vevuz/src/plcore/bavector.h"
#include "vevuz/src/plcore/rwstring.h"
