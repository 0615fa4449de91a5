/*
 * Defines the global pointer to the diagram layer, null at start.
 */
#include "frontend/shell/lineup_field_diagram.h"

LineupFieldDiagram* g_lineupFieldDiagram = nullptr;
