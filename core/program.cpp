/*
 * Defines the shared program word, which starts as the match.
 */
#include "core/program.h"

int g_program = kProgramMatch;
