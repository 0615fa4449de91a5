#include "scene/bat_object.h"

void BatObject::Update(float) {}
void BatObject::Render(void*) {}

void BatObject::SetColor(int c, float coefficient) {
  colour = c;
  envMapCoefficient = coefficient;
}
