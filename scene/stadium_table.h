// The per-stadium constants of the 36 ball parks, shared by the game (the World) and the
// stadium generator (tools/), so that the light towers the generator builds stand where the
// night's glows and flares are drawn: folder codes, key-light records, fog colours, dirt
// classes, and the glow and flare positions of the light towers.
#pragma once

#include <cstdint>

namespace stadium {

constexpr int kCount = 36;  // 30 clubs, five spring fields, the contest field

// Folder codes by stadium index ("BAL" .. "HRD").
extern const char* const kCodes[kCount];
// The ball parks' names as the match-up header shows them.
extern const char* const kNames[kCount];

// Key-light rotation angles in degrees about x, y and z, then the fog distance in feet.
struct LightRecord {
  float x, y, z, fogDistance;
};
extern const LightRecord kDayLight[kCount];
extern const LightRecord kNightLight;

extern const uint8_t kFogColour[kCount][3];
// Low three bits: 1 (most), 2 or 4; sets the infield's dust colour.
extern const uint8_t kDirtClass[kCount];
extern const int32_t kBloomCount[kCount];
extern const int32_t kFlareCount[kCount];
constexpr int kBloomTotal = 1012;
constexpr int kFlareTotal = 399;

// The stadium's positions (3 floats each, feet), kBloomCount / kFlareCount of them; null
// outside 0-35.
const float* BloomPositions(int index);
const float* FlarePositions(int index);

// Light towers: every park has kTowers of them, each with a lamp bank facing home plate.
// A lamp bank's first lamp is at TowerLampCorner; lamp k of a tower sits kLampPitch feet
// along the bank's right vector per column (kLampColumns per row) and up per row.
constexpr int kTowers = 6;
constexpr int kLampColumns = 6;
constexpr float kLampPitch = 4.0f;
struct Tower {
  float corner[3];  // the first lamp
  float right[3];   // level, unit, across the bank
};
Tower TowerGet(int tower);
// Lamp j of a stadium's list (glows or flares) is lamp j / kTowers of tower j % kTowers.
void LampPosition(int lamp, float out[3]);

// Stadiums whose players get no grass stains.
bool NoStain(int index);

}  // namespace stadium
