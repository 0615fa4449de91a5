/*
 * Holds one install step that does no work and returns 1.
 */
#include "vevuz/world/rpworld.h"

int32_t RpWorldModulesInstall() { return 1; }
