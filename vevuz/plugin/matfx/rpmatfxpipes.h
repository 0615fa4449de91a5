// The material effects plugin's pipelines (built at the plugin's first open, freed at its
// last close).
#pragma once

#include "vevuz/plugin/matfx/rpmatfx.h"

bool MatFXPipelinesCreate();
void MatFXPipelinesDestroy();
