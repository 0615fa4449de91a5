/*
 * Holds the stadiums' constants in parallel arrays that share one index, and works out where their
 * lamps stand. TowerGet gives a lamp bank's corner and direction, LampPosition turns a lamp number
 * into a point on a bank, and the Positions constructor runs it for each stadium's bloom and flare
 * counts. The results are packed end to end in one table, built on the first request, and
 * BloomPositions and FlarePositions return pointers into it.
 */
#include "scene/stadium_table.h"

#include <cmath>

namespace stadium {

// The place in this list is the stadium index for the other per-stadium tables and for the literal
// numbers in NoStain. Inserting or moving an entry means changing all of them alike.
const char* const kCodes[kCount] = {"BAL", "BOS", "NYY", "TB",  "TOR", "CHW", "CLE", "DET", "KC",
                                    "MIN", "ANA", "OAK", "SEA", "TEX", "ATL", "FLA", "MON", "NYM",
                                    "PHI", "CHC", "CIN", "HOU", "MIL", "PIT", "STL", "ARZ", "COL",
                                    "LA",  "SD",  "SF",  "ST1", "ST2", "ST3", "ST4", "ST5", "HRD"};

// A list that is too short still compiles and leaves null pointers at its end, so check the count
// when editing.
const char* const kNames[kCount] = {
    "Ashcombe Park",        "Brackwater Field",     "Calder Point Stadium",  "Dunmarrow Park",
    "Elmsford Bay Grounds", "Farrowmere Field",     "Greystead Park",        "Hollin Cross Field",
    "Irongate Falls Park",  "Juniper Flats Field",  "Kelverton Stadium",     "Lowmarsh Park",
    "Marrowdale Field",     "Northwick Sound Park", "Oakhollow Stadium",     "Pellston Ridge Park",
    "Quillan Hill Field",   "Redfern Basin Park",   "Saltmere Grounds",      "Thornbury Vale Park",
    "Umberlake Field",      "Varrow City Stadium",  "Westmoor Harbor Park",  "Yellowpine Field",
    "Zennor Bluff Park",    "Cobalt Springs Field", "Granite Mesa Park",     "Harrowfield Stadium",
    "Silverdune Park",      "Tarrant Heights Field", "Dunecrest Field",      "Palmhaven Park",
    "Sunridge Field",       "Cinder Flats Park",    "Bayleaf Grounds",       "Contest Park"};

const LightRecord kDayLight[kCount] = {
    {-64.847f, -6.336f, -16.265f, 265},  // BAL
    {-62.0f, 18.0f, 0.0f, 265},          // BOS
    {-58.0f, -12.0f, 0.0f, 265},         // NYY
    {-75.0f, -20.0f, 0.0f, 265},         // TB
    {-70.0f, 10.0f, 0.0f, 265},          // TOR
    {-55.0f, 30.0f, 0.0f, 265},          // CHW
    {-60.0f, -25.0f, 0.0f, 265},         // CLE
    {-65.0f, 35.0f, 0.0f, 265},          // DET
    {-60.0f, 25.0f, 0.0f, 265},          // KC
    {-75.0f, -20.0f, 0.0f, 265},         // MIN
    {-50.0f, 40.0f, 0.0f, 265},          // ANA
    {-57.0f, -30.0f, 0.0f, 265},         // OAK
    {-68.0f, 5.0f, 0.0f, 265},           // SEA
    {-52.0f, 45.0f, 0.0f, 265},          // TEX
    {-61.0f, -8.0f, 0.0f, 265},          // ATL
    {-72.0f, 22.0f, 0.0f, 265},          // FLA
    {-66.0f, -18.0f, 0.0f, 265},         // MON
    {-59.0f, 12.0f, 0.0f, 265},          // NYM
    {-126.581f, 57.589f, -74.948f, 265}, // PHI
    {-63.0f, -35.0f, 0.0f, 265},         // CHC
    {-54.0f, 28.0f, 0.0f, 265},          // CIN
    {-70.0f, -5.0f, 0.0f, 265},          // HOU
    {-67.0f, 32.0f, 0.0f, 265},          // MIL
    {-58.0f, -22.0f, 0.0f, 265},         // PIT
    {-62.0f, 8.0f, 0.0f, 265},           // STL
    {293.779f, -65.106f, -390.429f, 265},// ARZ
    {-56.0f, 38.0f, 0.0f, 265},          // COL
    {-64.0f, -15.0f, 0.0f, 265},         // LA
    {-53.0f, 20.0f, 0.0f, 265},          // SD
    {8.562f, 75.338f, 56.643f, 265},     // SF
    {-60.0f, 15.0f, 0.0f, 265},          // ST1
    {-60.0f, -15.0f, 0.0f, 265},         // ST2
    {-65.0f, 25.0f, 0.0f, 265},          // ST3
    {-55.0f, -25.0f, 0.0f, 265},         // ST4
    {-70.0f, 30.0f, 0.0f, 265},          // ST5
    {-60.0f, 0.0f, 0.0f, 265},           // HRD
};
// Night has a single record without a stadium index, so changing it changes every stadium's night
// light.
const LightRecord kNightLight = {-75.0f, -20.0f, 0.0f, 0.0f};

// All rows are equal at present; editing one affects only the stadium with that index.
const uint8_t kFogColour[kCount][3] = {
    {120, 120, 150}, {120, 120, 150}, {120, 120, 150}, {120, 120, 150}, {120, 120, 150}, {120, 120, 150},
    {120, 120, 150}, {120, 120, 150}, {120, 120, 150}, {120, 120, 150}, {120, 120, 150}, {120, 120, 150},
    {120, 120, 150}, {120, 120, 150}, {120, 120, 150}, {120, 120, 150}, {120, 120, 150}, {120, 120, 150},
    {120, 120, 150}, {120, 120, 150}, {120, 120, 150}, {120, 120, 150}, {120, 120, 150}, {120, 120, 150},
    {120, 120, 150}, {120, 120, 150}, {120, 120, 150}, {120, 120, 150}, {120, 120, 150}, {120, 120, 150},
    {120, 120, 150}, {120, 120, 150}, {120, 120, 150}, {120, 120, 150}, {120, 120, 150}, {120, 120, 150},
};

//                                  BAL BOS NYY TB TOR CHW CLE DET KC MIN ANA OAK SEA TEX ATL FLA MON NYM
const uint8_t kDirtClass[kCount] = {1,  1,  1,  1, 1,  1,  4,  1,  1, 1,  1,  2,  1,  2,  2,  2,  1,  1,
                                    // PHI CHC CIN HOU MIL PIT STL ARZ COL LA SD SF ST1 ST2 ST3 ST4 ST5 HRD
                                    1, 1, 2, 1, 1, 1, 1, 1, 1, 2, 1, 1, 4, 4, 4, 2, 2, 1};

// The Positions constructor writes this many lamps per stadium without a bounds check, so
// kBloomTotal must be at least the sum, now 1012. Raise it together with any count here.
const int32_t kBloomCount[kCount] = {20, 28, 36, 17, 36, 16, 12, 22, 24, 16, 21, 12, 29, 32, 32, 50, 72, 64,
                                     58, 26, 48, 23, 12, 28, 40, 32, 30, 40, 35, 14, 16, 12, 8,  23, 12, 16};
// The same rule ties these counts to kFlareTotal; they now add up to 399.
const int32_t kFlareCount[kCount] = {20, 7,  11, 17, 15, 8, 12, 7, 24, 8,  6, 6, 29, 8, 8, 10, 12, 28,
                                     12, 26, 22, 6,  2,  7, 10, 8, 6,  8, 9,  5, 16, 6, 4, 5, 3,  8};

namespace {

// Lamp-bank corners: both foul sides, the outfield gaps and behind the dugouts, 105 feet up.
constexpr float kTowerCorners[kTowers][3] = {
    {239.173f, 105.0f, -40.0f}, {-239.173f, 105.0f, -40.0f}, {130.0f, 105.0f, -330.0f},
    {-130.0f, 105.0f, -330.0f}, {150.0f, 105.0f, 170.0f},    {-150.0f, 105.0f, 170.0f},
};
constexpr float kHomeZ = 63.6396f;

// The start arrays count lamps, not floats. NYY (index 2) follows 20 + 28 blooms, so its
// bloomStart is 48 and its first coordinate is bloom[144].
struct Positions {
  float bloom[kBloomTotal * 3];
  float flare[kFlareTotal * 3];
  int bloomStart[kCount];
  int flareStart[kCount];
  Positions() {
    int b = 0, f = 0;
    for (int s = 0; s < kCount; ++s) {
      bloomStart[s] = b;
      flareStart[s] = f;
      // Lamp numbers restart at 0 for each stadium and for both lists, so flare j sits exactly
      // where bloom j does, and stadiums differ only in how many lamps they have.
      for (int j = 0; j < kBloomCount[s]; ++j) LampPosition(j, &bloom[3 * b++]);
      for (int j = 0; j < kFlareCount[s]; ++j) LampPosition(j, &flare[3 * f++]);
    }
  }
};

// Built once, on the first call, and kept until the program ends, so pointers into it stay valid
// for callers that store them.
const Positions& Table() {
  static const Positions table;
  return table;
}

}  // namespace

// Numbers past the last tower wrap round; a negative one would index outside the corner table.
Tower TowerGet(int tower) {
  Tower t{};
  const float* c = kTowerCorners[tower % kTowers];
  for (int i = 0; i < 3; ++i) t.corner[i] = c[i];
  // The bank faces home plate: its right vector is level and across that direction.
  float dx = -c[0], dz = kHomeZ - c[2];
  // No corner lies at x = 0, z = kHomeZ, so the length is never zero; keep that true when moving a
  // tower. Tower 0 gives the direction (-0.918, 0.398) in x and z, and so right = (-0.398, 0,
  // -0.918).
  const float len = std::sqrt(dx * dx + dz * dz);
  dx /= len;
  dz /= len;
  t.right[0] = -dz;
  t.right[1] = 0.0f;
  t.right[2] = dx;
  return t;
}

// Deals lamps out one tower at a time, so even a short list is spread over the banks. Lamp kTowers
// + 1 is slot 1 on tower 1. Slots fill a row of kLampColumns along the bank before starting the
// next row above it. The number must not be negative.
void LampPosition(int lamp, float out[3]) {
  const Tower t = TowerGet(lamp % kTowers);
  const int k = lamp / kTowers, column = k % kLampColumns, row = k / kLampColumns;
  for (int i = 0; i < 3; ++i) out[i] = t.corner[i] + t.right[i] * kLampPitch * float(column);
  out[1] += kLampPitch * float(row);
}

// Returns null for an index outside the table. The array has no end mark: its length is
// kBloomCount[index] lamps of three floats, and reading further runs into the next stadium's
// lamps.
const float* BloomPositions(int index) {
  return index >= 0 && index < kCount ? &Table().bloom[3 * Table().bloomStart[index]] : nullptr;
}
// As for the blooms, with kFlareCount[index] giving the length.
const float* FlarePositions(int index) {
  return index >= 0 && index < kCount ? &Table().flare[3 * Table().flareStart[index]] : nullptr;
}

// The numbers are places in kCodes: TB, TOR, MIN and MON. Any other index, even one out of range,
// gives false.
bool NoStain(int index) { return index == 3 || index == 4 || index == 9 || index == 16; }

}  // namespace stadium
