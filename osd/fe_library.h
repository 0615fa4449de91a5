// The widget managers of the overlay, made once by the overlay's start-up in a fixed
// order and read by every screen. Null until made (and where the overlay could not be
// made at all, so nothing is drawn).
#pragma once

class FePalette;

extern FePalette* g_fePalette;

class FeFontEngine;
class FeBoxMan;
class FeClumpMan;
class FeButtonBar;

extern FeFontEngine* g_feFontEngine;
extern FeBoxMan* g_feBoxMan;
extern FeClumpMan* g_feClumpMan;
extern FeButtonBar* g_feButtonBar;
class FeMessageBox;
extern FeMessageBox* g_feMessageBox;
class FeListMan;
extern FeListMan* g_feListMan;
class FeSliderMan;
class FeBarMan;
class FeRodMan;
class FeMugMan;
extern FeSliderMan* g_feSliderMan;
extern FeBarMan* g_feBarMan;
extern FeRodMan* g_feRodMan;
extern FeMugMan* g_feMugMan;
