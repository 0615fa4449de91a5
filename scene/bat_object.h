// A bat model. Least form: the bat keeps its colour; it is neither loaded nor drawn yet.
#pragma once

class BatObject {
 public:
  explicit BatObject(int indexArg) : index(indexArg) {}
  void Update(float dt);
  void Render(void* engineCamera);
  void SetColor(int colour, float envMapCoefficient);

  int index;
  int colour = 0;
  float envMapCoefficient = 0.0f;
};
