/*
 * Gives the overlay's shared palette, font engine and widget manager pointers their single
 * definition, so all includers reach the same objects.
 */
#include "osd/fe_library.h"

FePalette* g_fePalette = nullptr;
FeFontEngine* g_feFontEngine = nullptr;
FeBoxMan* g_feBoxMan = nullptr;
FeClumpMan* g_feClumpMan = nullptr;
FeButtonBar* g_feButtonBar = nullptr;
FeMessageBox* g_feMessageBox = nullptr;
FeListMan* g_feListMan = nullptr;
FeSliderMan* g_feSliderMan = nullptr;
FeBarMan* g_feBarMan = nullptr;
FeRodMan* g_feRodMan = nullptr;
FeMugMan* g_feMugMan = nullptr;
