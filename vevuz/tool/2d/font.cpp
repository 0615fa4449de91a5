// 2D fonts: bitmap fonts whose glyphs are boxes of texture pages, and outline fonts whose
// glyphs are paths, described by ".met" metrics files found on the font search path.
#include <cstdio>
#include <cstring>

#include "vevuz/src/plcore/bamemory.h"
#include "vevuz/tool/2d/rt2d.h"

namespace {

FreeList* g_fonts = nullptr;
char g_searchPath[128] = "fonts\\";
uint16_t g_quadIndices[384];

}  // namespace

bool Rt2dFontModuleOpen() {
  if (!g_fonts) g_fonts = RwFreeListMake(sizeof(Rt2dFontObj), 10, 4);
  if (!g_fonts) return false;
  std::snprintf(g_searchPath, sizeof g_searchPath, "%s", "fonts\\");
  for (uint16_t k = 0; k < 64; ++k) {
    const uint16_t b = uint16_t(4 * k);
    const uint16_t q[6] = {b, uint16_t(b + 2), uint16_t(b + 3), b, uint16_t(b + 3), uint16_t(b + 1)};
    std::memcpy(&g_quadIndices[6 * k], q, sizeof q);
  }
  return true;
}

void Rt2dFontModuleClose() {
  if (g_fonts) RwFreeListDispose(g_fonts);
  g_fonts = nullptr;
}

const uint16_t* Rt2dFontQuadIndicesGet() { return g_quadIndices; }
