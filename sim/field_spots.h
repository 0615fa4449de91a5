// The fixed places on the field that the people of the match use: base points, runner
// points on the bases, the default fielder spots and facings composed from alignment
// tables, the first-base hold, the umpires' and base coaches' spots, and the stadium's
// own position record read from "data/stadiums/PosInfo.bin".
//
// Field frame: feet, y up, origin at the diamond's centre, home plate toward +z (at
// z = 62.757 in these tables), first base on +x. Angles in the tables are degrees; a
// facing a looks along (sin a, 0, cos a).
#pragma once
#include <cstdint>

#include "core/vector_math.h"

class File;

// ---- static tables -------------------------------------------------------------------
// Base points by base number: 0 home, 1 first, 2 second, 3 third, 4 home (end of the
// base path), 5 the pitcher's rubber.
extern Vec3 g_basePoints[6];
// Where a runner stands on a base, base types 0..4 (home, first, second, third, home).
extern Vec3 g_baserunnerPositions[5];
// Default facings in degrees by line-up slot 0..9; entry 2 follows the first-base hold.
extern float g_defaultFacings[10];
// Infield alignment [depth 0-5][shift 0-5]: first baseman, second baseman, shortstop,
// third baseman.
extern Vec3 g_infieldTable[6][6][4];
// Outfield alignment [depth 0-2][shift 0-2]: left, centre, right fielder.
extern Vec3 g_outfieldTable[3][3][3];
// Umpire spots [set 0-1][base situation 0-7][umpire 0-3: plate, first, second, third].
extern Vec3 g_umpireSpots[2][8][4];
// Base-coach spots [set 0-1][coach 0 first-base, 1 third-base].
extern Vec3 g_coachSpots[2][2];
// Unit normals of the four base lines (home-first, first-second, second-third,
// third-home), written by PosInfo::LinesCompute.
extern Vec3 g_baseLineNormals[4];

// Fills the static tables (runs before main; callable again from tests).
class FieldPoints {
public:
    static void StaticInit();
};

// ---- default fielder spots -------------------------------------------------------------
class FieldSpots {
public:
    // side 0 away, 1 home; slots 0..8.
    static Vec3 spots[2][9];

    static void Build(int side);
    static void Reset();
    // Clears the hold; with a point, holds the first baseman there facing `angle`
    // degrees; then Build(side).
    static void HoldSet(int side, const Vec3* point, float angle);
    static void HoldClear();

    static int InfieldDepthGet(int side);
    static int InfieldShiftGet(int side);
    static int OutfieldDepthGet(int side);
    static int OutfieldShiftGet(int side);
    static void InfieldDepthSet(int side, int index);
    static void InfieldShiftSet(int side, int index);
    static void OutfieldDepthSet(int side, int index);
    static void OutfieldShiftSet(int side, int index);

    // Alignment indexes per side: infield depth, infield shift, outfield depth, outfield shift.
    static int32_t alignment[2][4];
    static Vec3 holdPoint;
    static int holdOn;
};

// ---- the stadium position record -----------------------------------------------------
// One 200-byte record per stadium in "data/stadiums/PosInfo.bin" (little-endian floats).
struct PosInfoRecord {
    float unused0[8];
    float homeDugout[6];      // offset 32: corner A (x, y, z), corner B (x, y, z)
    float unused56[6];
    float awayDugout[6];      // offset 80
    float unused104[6];
    float homeWaiting[3];     // offset 128: home team's waiting point while it bats
    float awayWaiting[3];     // offset 140
    float unused152[12];
};
static_assert(sizeof(PosInfoRecord) == 200, "PosInfo record is 200 bytes");

class PosInfo {
public:
    static constexpr int kRecordSize = 200;
    static constexpr int kRecordsMax = 36;
    static constexpr const char* kFileName = "data/stadiums/PosInfo.bin";

    // Reads the record of stadium n into the stadium record. 1, or 0 after a message.
    static int Load(int n);
    // The same from an open file (closed here); `name` is used in the messages.
    static int LoadFrom(File* file, const char* name, int n);
    // The base-line normals, then FieldSpots::Reset and FieldSpots::HoldClear.
    static void LinesCompute();

    // The match's stadium record: all zero until a load succeeds.
    static PosInfoRecord stadium;
};
