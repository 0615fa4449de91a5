// The skin plugin's pipelines (built at the plugin's first open, freed at its last
// close) and the matrix work buffer they share.
#pragma once

#include "vevuz/plugin/skin/rpskin.h"

bool SkinPipelinesCreate();
void SkinPipelinesDestroy();
// The KV2Manager skin pipeline's mesh callback: the weights of a freshly instanced mesh,
// and with the object's first mesh a packet of its skin matrices for address 0x2D0.
int32_t SkinManagerMeshCallback(void** arguments, int32_t count);
