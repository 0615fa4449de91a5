#include "scene/fireworks.h"

void Fireworks::Init() {}
void Fireworks::Update(float) {}
void Fireworks::Render(void*) {}
