// Our own player models for the sample disc: the skinned bodies of three levels of
// detail with their gear, the hands and gloves that hang on the wrists, the plain heads
// with their headgear, the default face pictures and the textures every player shares
// ("data/models/Player.tex/"). Built as engine objects (the engine must run with the
// world library, the animation-hierarchy and the skin plugins).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RpClumpObj;

namespace playerset {

// Body atomics: 0 the body (skin, jersey, sleeves, trousers, socks, shoes), then the gear
// the equipment roles show and hide.
enum BodyAtomic {
  kBody = 0,
  kRightArmGuard = 1,
  kLeftArmGuard = 2,
  kChestProtector = 3,
  kShinGuards = 4,
  kRightLegGuard = 5,
  kLeftLegGuard = 6,
  kLeftWristBand = 7,
  kRightWristBand = 8,
  kChestStrap = 9,
  kBodyAtomics = 10,
};

// The body of level 0-2 (fewer sides the higher), skinned to the 23-bone skeleton, the
// animation hierarchy on the pelvis frame.
RpClumpObj* BodyClump(int level);

// The hand row: 0 right hand, 1 right glove, 2 left hand, 3 left glove, 4 left catcher's
// mitt, 5 right catcher's mitt; in the wrist bone's frame (the arm along -x on the right,
// +x on the left, as the skeleton's base pose lies).
enum HandKind { kRightHand, kRightMitt, kLeftHand, kLeftMitt, kCatcherMittLeft, kCatcherMittRight };
RpClumpObj* HandClump(int kind, int level);

// A plain head of level 1 or 2 with the headgear atomics the morphing head has: 0 the head
// ("face"), 1 the right ear flap, 2 the left ear flap, 3 the batting helmet, 4 the cap. In
// the head bone's frame.
RpClumpObj* PlainHeadClump(int level);

// The umpire's body of level 0-2 (atomic 0 the body in navy and grey, 1 the chest
// protector under the shirt), skinned like the players'.
RpClumpObj* UmpireBodyClump(int level);
// The umpire's head of level 0-2, also the catchers' masked heads: 0 the head
// ("UmpFace00"), 1 the caged mask ("cage"), 2 the catcher's hockey-style mask ("cmask2"),
// 3 the umpire's plain mask ("UmpMask"), 4 the umpire's cap ("UmpUni"), 5 the catcher's
// helmet worn backwards ("UmpMask").
RpClumpObj* UmpireHeadClump(int level);
// "data/models/ump01.tex/texdict.tex": the mask textures, the umpire's uniform and face.
bool UmpireTexDict(std::vector<uint8_t>* out, std::string* error);

// The shadow caster: the body's outline without gear, one dark material.
RpClumpObj* ShadowClump(int level);

// A file of the sample disc: its path ("data/...") and bytes.
struct DataFile {
  std::string path;
  std::vector<uint8_t> bytes;
};
// The player model files: the bodies, hand row, catcher's mitts, umpire bodies and heads,
// shadow casters and far head of data/models/, the plain heads of data/heads/RootHead/, the created players' heads
// and faces by skin tone (data/heads/Custom/), the error face and the two base coaches'
// folders. Empty when a model cannot be made.
std::vector<DataFile> ModelFiles();

// Writes the shared player textures as "<folder>/<name>.tga" and gives their names.
bool PlayerPicturesWrite(const std::string& folder, std::vector<std::string>* names, std::string* error);
// The dictionary file "data/models/Player.tex/TexDict.tex" of those textures (the texture
// writer's engine running, texdict::EngineStart).
bool PlayerTexDict(std::vector<uint8_t>* out, std::string* error);

// A 128 x 128 face picture file (".raw": width, height, stride, 256 RGBA colours, indices)
// for a skin tone 0-4 and a look 0-3 (hair and brows).
std::vector<uint8_t> FaceRaw(int tone, int look);

// A head vertex file (magic 99) of the clump's atomics: per atomic its vertex count,
// positions, normals and texture coordinates.
std::vector<uint8_t> HeadBin(RpClumpObj* clump);
// The head vertex file of the plain head of level 0 or 1 (head01, head02) in one of three
// shapes: 0 as modelled, 1 broader and shorter, 2 narrower and longer (the head atomic
// only; the headgear stays). Empty when the head cannot be made.
constexpr int kHeadShapes = 3;
std::vector<uint8_t> HeadBinShaped(int level, int shape);

// A league player's own head folder, where the loader looks for it ("data/heads/<last>_
// <first>/"): head01.bin and head02.bin in head shape id % 3, face.raw of his skin tone and
// look id % 4, info.bin with the body and height scales of his height and weight. The heads
// are made once (the engine with the world modules running).
class PlayerFolders {
 public:
  bool Init();
  // The four files of the player with that id and league record data (from its byte 4).
  std::vector<DataFile> Files(const uint8_t* playerData, int id);

 private:
  std::vector<uint8_t> heads_[2][kHeadShapes];
  std::vector<uint8_t> faces_[5][4];
};

}  // namespace playerset
