// The stadium's big video screen: a model whose "megavue" material shows either a picture
// composed into the grandstand texture camera (the batter's picture over a background) or
// the live view of the frame being drawn, switched by game events (25 the picture, 36 a
// batted ball: the live view) and by each new at-bat.
#pragma once
#include "core/heap.h"

#include "scene/model_layer.h"

struct FeMug;
class MainCamera;
class TextureCamera;

class BigScreen : public HeapObject {
 public:
  BigScreen() = default;
  ~BigScreen();
  BigScreen(const BigScreen&) = delete;
  BigScreen& operator=(const BigScreen&) = delete;

  // 1, or 0 when the stadium has no screen model.
  int Load(const char* folder, int frontEnd);
  // Makes the live texture on the main camera's frame buffer.
  void CreateMegavue(MainCamera* camera);
  // The player's picture (from the mug manager, as it loads) over the background.
  void ShowPlayer(int player);
  void Render(EngineCamera* camera);
  void OnEvent(int event);

  Texture* live = nullptr;
  Texture* mugBackground = nullptr;
  int mode = 1;  // 0 composed picture, 1 live
  int mugSlot = -1;  // the mug manager's slot of the batter's picture, -1 none
  ClumpInstance* model = nullptr;
  int frontEnd = 0;
  Raster* liveRaster = nullptr;

  // The camera the picture is composed in (made by the stadium's load).
  static TextureCamera* grandstand;

 private:
  const FeMug* Mug() const;
};
