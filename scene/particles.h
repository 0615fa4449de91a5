// The dirt-clump and dust-puff particles. Least form: none are drawn yet.
#pragma once

class PTXClump {
 public:
  static void AddTuning();
  static PTXClump* Instance();
  static void Render(PTXClump* system, void* engineCamera, float dt);
};

class PTXPuff {
 public:
  static void AddTuning();
  static PTXPuff* Instance();
  static void Render(PTXPuff* system, void* engineCamera, float dt);
};
