/*
 * Defines the cluster through which the nodes share their light list.
 */
#include "vevuz/world/pipe/p2/wpnodes.h"

RxClusterDefObj RxClLights{"Lights.csl", 0, 0, nullptr};
