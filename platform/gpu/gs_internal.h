// Shared inside the host graphics processor only.
#pragma once
#include "platform/gpu/gs.h"

namespace plat {

GsCounters& GsCountersMutable();

}  // namespace plat
