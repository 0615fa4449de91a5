// The stadium of the match program: the shell world read from the stadium folder (also the
// collision world of the ball and the characters), thirteen ground and sky layers drawn in
// a fixed order over it, the bases, crowd stands, scoreboard, big screen, flags, night
// glows and flares, water, and the per-stadium constants the rest of the scene reads (key
// light, fog, dust colour, the surface map that tells dirt from grass). One World; its state
// lives in the module, not in an object. Everything runs on the frame-loop thread.
#pragma once

#include <cstdint>

class MainCamera;
class Scoreboard;
class BigScreen;
class ProCrowd;
struct Frame;
struct Matrix;
struct RpWorldObj;
struct RpClumpObj;
struct Texture;
struct Raster;

class World {
 public:
  static constexpr int kStadiumCount = 36;  // 30 clubs, five spring fields, the contest field
  static constexpr int kLayerCount = 13;
  enum Layer {
    kSky, kBlock, kGrass, kPattern, kDirt, kDirt2, kDirt3, kDirtExtra1, kDirtEdge, kLines, kShadow, kAlpha,
    kMoundColor
  };

  // Stores the index (outside 0-35 taken as 0, with a message), the stadium's fog distance
  // and colour and the no-stain flag.
  static void SetStadium(int index);
  static void SetDayFlag(int day);
  static int DayFlag();
  static int StadiumIndex();
  static int NoStain();
  static const int* GetFogColor();  // red, green, blue 0-255
  static float GetFogDistance();
  // Rotation angles about x, y, z in degrees and the fog distance: the stadium's record by
  // day, the night record at night.
  static const float* GetLightVector(int index);
  static void ResetLayers();
  // Loads the stadium of the folder ("data/stadiums/d/KC"); returns the shell world.
  static RpWorldObj* Load(const char* folder, const char* dictionaryName, int frontEnd);
  // The park's world file when the last load could not read it (the park then stands
  // empty), else "": a program that cannot play in an empty park stops on it.
  static const char* ShellRefused();
  static void AddCamera(void* engineCamera);
  // The parallel camera the big screen shows the grandstand through (made by the load).
  static void CreateGrandstandCamera();
  static void AddLight(void* engineLight);
  static void CameraSetup(MainCamera* camera);
  static void SetLayerVisible(int layer, int hidden);
  static void SetMipKBias(float bias);
  static void RestoreMipK();
  static float MipKBias();
  static void BeginReplay();
  static void EndReplay();
  static void SetChalkLineAlpha(int alpha);
  static void SetChalkLineFade(int flag);
  static void PreInstance();
  static void AddTuning();
  // The surface under a world point: 0 dirt, 1 grass, 2 no map or off the map.
  static int SurfaceAt(float x, float z);
  static void MoveSkyToCamera(void* engineCamera);
  static void Render(void* engineCamera);
  static void RenderCrowd(void* engineCamera);
  static void StartHomeRunAnimation();
  // The batter of a new at-bat on the big screen.
  static void ShowPlayerOnMegavue(int player);
  static void MakePipBackdrops();
  // Draws a base view (first base, or third) into the picture-in-picture camera between
  // the drawing camera's end and begin; its raster stays pinned until UnpinPipCamera.
  static Raster* RenderPipBaseView(void* engineCamera, int battingSide, int firstBase);
  static void UnpinPipCamera();
  static void CreateSnapShotCrowd(int unused);
  static void UseSnapShotCrowd(int flag);
  static void ToggleProCrowd();

  // The shell world the cameras and lights are put in (null before a load).
  static void* EngineWorld();
  // The surface map's 2,048 words (a set bit is dirt), or null without a map.
  static const uint32_t* SurfaceMap();
  // Reads the stadium's surface map file ("PhysMtl.bin", exactly 8,192 bytes) in place of the
  // one held; false, with none held, when the file is missing or of another size.
  static bool SurfaceMapLoad(const char* path);
  // A copy of 2,048 words becomes the surface map; null leaves none.
  static void SurfaceMapSet(const uint32_t* words);
  // The stadium's folder code ("BAL" .. "HRD"); "" outside the table.
  static const char* StadiumFolder(int index);
  // The loaded stadium's short name (the folder's last component, at most 3 characters).
  static const char* ShortName();
  static RpClumpObj* LayerClump(int layer);
  static int LayerFlag(int layer);
  static int ChalkVertexCount();
  // The stadium's animated crowd (none in front-end mode or before a stadium loads).
  static ProCrowd* ProCrowdGet();
  static Texture* EnvMapTexture();
  static Frame* EnvMapFrame();
  static Scoreboard* GetScoreboard();
  static BigScreen* GetBigScreen();
  // What the load made (tests and tuning).
  // The animated props: -1 without the prop, else 1 while it plays (the home-run prop) or
  // loops (the continuous one), 0 when idle; `node` gets its node's world matrix, `time`
  // its animation's time.
  static int PropState(int continuous, int node, Matrix* matrix, float* time);
  static int FountainJets();
  static class Fountain* GetFountain();
  static bool HasWater();
  static int CustomAnimFrames();
  static int CustomAnimMaterials();
  static bool FlagsAnimate();
  static int CrowdClumps();
  static struct TextureDictionary* TextureDictionary();
  static int DualCrowd();
  static void SetDualCrowd(int on);

  // The stadium-selection flag: 1 until the match program chooses its stadium (flags always
  // animate, the big screen keeps no player picture then).
  static int selectingStadium;
  // A test's view of World::Render: each step's name as it happens, or null.
  static void (*trace)(const char* step);
};

