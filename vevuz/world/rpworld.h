// The world library in one include: modules and registries, materials, geometry,
// meshes, atomics, clumps, lights, worlds and their ties, and the pipeline seam.
#pragma once

#include "vevuz/world/rpatomic.h"
#include "vevuz/world/rpclump.h"
#include "vevuz/world/rpgeometry.h"
#include "vevuz/world/rplight.h"
#include "vevuz/world/rpmaterial.h"
#include "vevuz/world/rpmesh.h"
#include "vevuz/world/rppipeseam.h"
#include "vevuz/world/rpties.h"
#include "vevuz/world/rpworldmod.h"
#include "vevuz/world/rpworldobj.h"
