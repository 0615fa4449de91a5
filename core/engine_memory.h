// The engine's memory functions as the core uses them (t_string, tuning pages, the
// linear allocator). Kept in one spot so the core follows the engine's table.
#pragma once

void* EngineMemAlloc(unsigned size);
void EngineMemFree(void* block);
// count x size bytes, cleared; null on overflow or when none is left.
void* EngineMemZeroAlloc(unsigned count, unsigned size);
