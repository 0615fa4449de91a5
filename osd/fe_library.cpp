#include "osd/fe_library.h"

FePalette* g_fePalette = nullptr;
