// Services of the console device that are built later, each in its least form: the
// texture-memory cache (nothing is uploaded; a texture put is accepted), the blit work
// rasters and the 2D immediate-mode entries. Each moves out when its owner builds it.
#include "vevuz/driver/kv2/kv2device.h"

