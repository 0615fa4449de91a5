// World library entry used by the program's start-up, least form.
#pragma once

#include <cstdint>

// Registers the world library's modules; succeeds (non-zero) while there are none.
int32_t RpWorldModulesInstall();
