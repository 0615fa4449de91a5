#include "models/zor_umpire.h"

void ZorUmpire::AddTuning() {}
