// The stadium's big video screen: a model whose "megavue" material shows either a picture
// composed into the grandstand texture camera (the batter's picture over a background) or
// the live view of the frame being drawn, switched by game events (25 the picture, 36 a
// batted ball: the live view) and by each new at-bat.
#pragma once

#include "scene/model_layer.h"

struct FeMug;
class MainCamera;
class TextureCamera;

class BigScreen {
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

  // The live view's texture addresses the frame in power-of-two texels, so the frame is
  // only part of it (640 x 448 of 1,024 x 512); the picture's texture is the grandstand
  // camera's. The screen's face keeps the texture coordinates of its model for the picture
  // and takes the same box scaled onto the frame for the live view.
  struct FaceVertex {
    RpGeometryObj* geometry;
    int32_t index;
    float u, v;  // the model's own
  };
  static constexpr int kFaceVertices = 32;

  Texture* live = nullptr;
  Texture* mugBackground = nullptr;
  int mode = 1;  // 0 composed picture, 1 live
  int mugSlot = -1;  // the mug manager's slot of the batter's picture, -1 none
  ClumpInstance* model = nullptr;
  int frontEnd = 0;
  FaceVertex face[kFaceVertices] = {};
  int faceCount = 0;
  float liveBox[4] = {0, 0, 1, 1};  // the frame in the live texture: u0, v0, u1, v1
  int faceLive = 0;                 // the face is mapped onto the frame
  // The front end's composed picture stands still: the mug raster it was last drawn with
  // (null none) and whether one was drawn. Its raster then keeps its place in video memory
  // (StillRaster), and it is drawn again only when what it shows changes or the raster lost
  // that place: a pass empties the texture cache, and would send every texture again.
  const Raster* stillMug = nullptr;
  int stillDrawn = 0;
  // The grandstand raster the front end keeps in video memory between frames, else null.
  Raster* StillRaster() const;

  // The camera the picture is composed in (made by the stadium's load).
  static TextureCamera* grandstand;

 private:
  const FeMug* Mug() const;
  // Puts the texture on the screen's material and maps the face for it.
  void Show(Texture* texture);
  void FaceCollect();
  void FaceMap(bool onFrame);
};
