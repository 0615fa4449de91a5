// Services of the console device that are built later, each in its least form: the
// texture-memory cache (nothing is uploaded; a texture put is accepted), the blit work
// rasters and the 2D immediate-mode entries. Each moves out when its owner builds it.
#include "vevuz/driver/kv2/kv2device.h"

int32_t RwKv2TexCacheOpen(uint32_t, uint32_t) { return 1; }
void RwKv2TexCacheClose() {}
void RwKv2TexCacheFlush() {}
void RwKv2TexCacheFrameEnd() {}
int32_t RwKv2TexCacheRasterPrepare(Raster*) { return 1; }
void RwKv2TexCacheResend() {}
void RwKv2TexCacheRasterRemove(Raster*) {}
int32_t RwKv2BlitRastersMake() { return 1; }
void RwKv2BlitRastersFree() {}
void RwKv2Im2DFunctionsInstall() {}
