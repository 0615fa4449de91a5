// Fireworks over the stadium. Least form: none are shown yet.
#pragma once

class Fireworks {
 public:
  static void Init();
  static void Update(float dt);
  static void Render(void* engineCamera);
};
