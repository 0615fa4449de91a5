// Immediate-mode 3D moved to vevuz/src/pipe/p2; this include is kept until every
// includer names the new header.
#pragma once

#include "vevuz/src/pipe/p2/p2im3d.h"
