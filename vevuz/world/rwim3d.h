// Immediate-3D module, least form: registered among the engine's core modules.
#pragma once

#include <cstdint>

void* RwIm3DModuleOpen(void* engine, int32_t offset, int32_t size);
void* RwIm3DModuleClose(void* engine, int32_t offset, int32_t size);
// Registers nothing; counts as success.
int32_t RwIm3DAttach();
// Called by the default camera begin after the device's camera begin.
void RwIm3DCameraBeginHook();
