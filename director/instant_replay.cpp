#include "director/instant_replay.h"

InstantReplay g_instantReplay;
