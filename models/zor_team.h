// One club's uniform for a match: the textures of its uniform dictionary and the layout
// that paints a player's number, arched name and stains onto the shared jersey target,
// one 256 x 128 render texture ("CAMERATEXTURE") that every body's "jersey" material
// shows, repainted just before each player is drawn.
#pragma once

#include <cstdint>

#include "models/quad_list.h"
#include "scene/model_layer.h"

struct Texture;
struct TextureDictionary;
struct ZorPlayerInfo;
class ZorPlayer;
class TextureCamera;

class ZorTeam {
 public:
  enum Slot {
    kCap, kHelmet, kJersey, kLetters, kNumbers, kPants, kPantsHigh, kSleeves, kBatGlove, kWristBandBat,
    kWristBandField, kExtra00, kChestProStrap, kCatcherEquipment, kTeamName0, kTeamName1, kTeamName2,
    kUmpMask, kCatcherMask2, kStrap, kCage, kSlotCount
  };
  static const char* const kSlotNames[kSlotCount];
  enum Strip { kSmall1, kSmall2, kLarge1, kLarge2, kName10, kName13, kStripCount };

  ZorTeam();
  ~ZorTeam();
  ZorTeam(const ZorTeam&) = delete;
  ZorTeam& operator=(const ZorTeam&) = delete;

  // Loads "<folder><code>/home|away/TexDict.tex" (or "<folder><code>/alternate/home|away/
  // TexDict.tex") and prepares the jersey.
  void GameInit(const char* folder, const char* code, int isHome, int alternate);
  void SetupJersey();
  // Puts the club's textures on the player's three models (attachments included): the
  // gear by name, the trousers by the player's long-trousers byte, the jersey target on
  // "jersey". Nothing for a null player or one without models.
  void ApplyToPlayer(ZorPlayer* player);
  // Paints one player's jersey into the jersey target (inside an open jersey pass).
  void PaintJersey(const ZorPlayerInfo* info);

  // The placement code of the number-placement table for a club code (0 when absent).
  static int PlacementFor(const char* code, int home, int alternate);

  Texture* textures[kSlotCount];
  TextureDictionary* dictionary;
  char* path;
  QuadList jerseyQuad;
  // The jersey picture under each quad the last paint drew (the digits of both numbers, the
  // name's letters, the stains): repainting after a player of the same club restores only
  // these.
  static constexpr int kPatchCapacity = 2 + 2 + 13 + 1;
  QuadList jerseyPatches;
  void KeepPatch(const Im2DVertex* quad);
  QuadList strips[kStripCount];
  char code[8];
  int32_t isHome;
  int32_t home;
  int32_t alternate;
  int32_t smallNumber;  // 1: the small number is drawn
  float smallCentre[2];
  Texture* dirtTexture;
  Texture* grassTexture;
  Im2DVertex stainQuad[4];
  int32_t stainQuadBuilt;
};

// The shared jersey target, made by the first team that needs it; null before.
TextureCamera* JerseyTarget();
Texture* JerseyTexture();
// Passes nest; only the outermost pair flushes the cache and pins, and unpins, the target.
void JerseyPassBegin();
void JerseyPassEnd();
int JerseyPassDepth();
// The texture flush before a player: every pinned raster is let go but the jersey target
// while a pass is open (a target that is not pinned is read from main memory, where it
// holds nothing: the body showed black) and the raster the player is drawn into (a texture
// camera's, such as the picture-in-picture window's: let go, it could no longer be drawn
// into, and the window showed whatever the cache put there next).
void JerseyTexFlush(const Raster* drawing = nullptr);
// Frees the jersey target (the engine is going down).
void JerseyTargetRelease();
