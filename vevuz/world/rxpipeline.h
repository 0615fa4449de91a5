// Pipeline core module, least form: the engine registers its callbacks among the
// core modules; the pipeline kit itself comes with the world library.
#pragma once

#include <cstdint>

void* RxPipelineModuleOpen(void* engine, int32_t offset, int32_t size);
void* RxPipelineModuleClose(void* engine, int32_t offset, int32_t size);
