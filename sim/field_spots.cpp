/*
 * Fills the fixed tables of places on the field, composes each side's nine default fielder spots
 * from them, and loads one stadium's position record. StaticInit expands the constant (x, z)
 * tables into the global ones and builds both sides. Build turns a side's four alignment indexes
 * into spots and lays the hold, one state shared by both sides, over slot 2. The setters and
 * HoldClear change just those inputs, so the spots follow at the next Build, Reset or HoldSet.
 * LoadFrom publishes a record once it has passed the checks, and LinesCompute works from the base
 * points, then resets the alignment.
 */
#include "sim/field_spots.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/file.h"
#include "platform/debug_log.h"

Vec3 g_basePoints[6];
Vec3 g_baserunnerPositions[5];
// Entry 2 is the one the hold rewrites. HoldClear puts back the same -45 as a literal, so change
// both together. By the frame's rule, entry 1 at 180 looks along -z, from behind the plate toward
// the rubber.
float g_defaultFacings[10] = {0.0f, 180.0f, -45.0f, -22.0f, 45.0f, 22.0f, 30.0f, 0.0f, -30.0f, 0.0f};
Vec3 g_infieldTable[6][6][4];
Vec3 g_outfieldTable[3][3][3];
Vec3 g_umpireSpots[2][8][4];
Vec3 g_coachSpots[2][2];
Vec3 g_baseLineNormals[4];

// Derived data: a row is valid for the alignment and hold at the time of its last Build.
Vec3 FieldSpots::spots[2][9];
int32_t FieldSpots::alignment[2][4];
Vec3 FieldSpots::holdPoint;
int FieldSpots::holdOn;

PosInfoRecord PosInfo::stadium;

namespace {

// Half the diamond's diagonal in this frame: neighbouring base points lie 62.757 x sqrt(2), about
// 88.75 ft, apart.
constexpr float kHomeZ = 62.757f;

// (x, z) pairs on the ground.
struct XZ {
    float x, z;
};

// At depth 0 the second baseman stands at x = 50 for shift 0 and x = 10 for shifts 1 and 2, toward
// third; the shortstop goes from -50 to -10 for shifts 3 and 4, toward first.
constexpr XZ kInfield[6][6][4] = {
    {{{72, -29.5f}, {50, -80}, {-50, -80}, {-65, -25.5f}},
     {{59.5f, -35.5f}, {10, -91}, {-55, -75}, {-79, -23}},
     {{60, -43}, {10, -95}, {-60, -70}, {-70, -20.5f}},
     {{79, -23}, {60, -70}, {-10, -91}, {-59.5f, -35.5f}},
     {{75, -20.5f}, {65, -70}, {-10, -95}, {-55, -75.5f}},
     {{79, -23}, {50, -80}, {-50, -80}, {-79, -23}}},
    {{{60, -20}, {35, -70}, {-35, -70}, {-60, -20}},
     {{55, -25}, {15, -80}, {-50, -60}, {-65, -11}},
     {{55, -25}, {5, -80}, {-60, -55}, {-65, -11.5f}},
     {{65, -11}, {50, -60}, {-15, -80}, {-55, -25}},
     {{65, -11}, {60, -55}, {-5, -80}, {-55, -25}},
     {{65, -11}, {35, -70}, {-35, -70}, {-65, -11}}},
    {{{56.5f, -6}, {35, -45}, {-35, -45}, {-55.5f, -7}},
     {{50, -10}, {30, -50}, {-40, -40}, {-55, -2.5f}},
     {{50, -10}, {10, -65}, {-50, -35}, {-55, -2.5f}},
     {{55, -2.5f}, {40, -40}, {-30, -50}, {-50, -10}},
     {{55, -2.5f}, {45, -40}, {-10, -65}, {-40, -40}},
     {{58, -2}, {35, -45}, {-35, -45}, {-58, -2}}},
    {{{50.5f, -7}, {50, -80}, {-50, -80}, {-50.5f, -7}},
     {{46, -13.5f}, {40, -85}, {-57.5f, -72.5f}, {-55, -2.5f}},
     {{46, -13.5f}, {15, -90}, {-65, -65}, {-55, -2.5f}},
     {{55, -2.5f}, {57.5f, -72.5f}, {-40, -85}, {-46, -13.5f}},
     {{55, -2.5f}, {65, -65}, {-15, -90}, {-46, -13.5f}},
     {{55, -2}, {50, -80}, {-50, -80}, {-55, -2}}},
    {{{50.5f, -7}, {30, -35}, {-30, -35}, {-50.5f, -7}},
     {{45, -10}, {22.5f, -42.5f}, {-35, -30}, {-55, 0}},
     {{45, -10}, {12.5f, -52.5f}, {-40, -30}, {-55, 0}},
     {{55, 0}, {30, -37.5f}, {-20, -45}, {-45, -10}},
     {{55, 0}, {35, -30}, {-5, -55}, {-30, -30}},
     {{55, 0}, {30, -35}, {-30, -35}, {-55, 0}}},
    {{{45, 5}, {40, -45}, {-30, -50}, {-45, 5}},
     {{40, -5}, {30, -55}, {-40, -50}, {-50, 5}},
     {{40, -5}, {15, -70}, {-50, -45}, {-50, 5}},
     {{50, 5}, {40, -50}, {-30, -55}, {-40, -5}},
     {{50, 5}, {50, -45}, {-15, -70}, {-40, -5}},
     {{50, 5}, {40, -45}, {-30, -50}, {-50, 5}}},
};

// The depth index does not run from near to far: at shift 0 the centre fielder's z is -250, -230,
// -280 for depths 0, 1, 2. Distances count from the diamond's centre, so -250 is about 313 ft from
// the plate.
constexpr XZ kOutfield[3][3][3] = {
    {{{-149, -179}, {0, -250}, {149, -179}},
     {{-165, -170}, {-35, -250}, {110, -220}},
     {{-110, -220}, {35, -250}, {165, -170}}},
    {{{-129, -159}, {0, -230}, {129, -159}},
     {{-150, -150}, {-35, -225}, {130, -200}},
     {{-130, -200}, {35, -225}, {150, -150}}},
    {{{-170, -200}, {0, -280}, {170, -200}},
     {{-180, -190}, {-50, -275}, {125, -220}},
     {{-125, -220}, {50, -275.5f}, {185, -195}}},
};

// Umpire rows of set 0 by base situation: situations 1 and 3 share a row, 2 and 4, and 5 to 7.
constexpr XZ kUmpireSet0[4][4] = {
    {{0, 74}, {95, -32}, {5, -100}, {-95, -32}},
    {{0, 74}, {68.125f, -12}, {-6, -49}, {-95, -32}},
    {{0, 74}, {75, -12}, {-6, -49}, {-95, -32}},
    {{0, 74}, {95, -32}, {-6, -49}, {-95, -32}},
};
// Situation 6 picks row 3, for example, which puts umpire 2 at (-6, -49); row 0, for situation 0
// alone, has him deep at (5, -100).
constexpr int kUmpireSet0Row[8] = {0, 1, 2, 1, 2, 3, 3, 3};
constexpr XZ kUmpireSet1[4] = {{0, 70}, {65.125f, -15}, {-6, -49}, {-68.125f, -12}};

Vec3 Ground(const XZ& p) { return Vec3{p.x, 0.0f, p.z}; }

// The tables are filled before main, as the program's static constructors do.
struct StaticInitRunner {
    // Objects in one source file are constructed in the order they are defined, so this one must
    // stay below the tables and the FieldSpots members it fills. Static constructors in other
    // source files cannot count on it having run.
    StaticInitRunner() { FieldPoints::StaticInit(); }
} g_fieldPointsInit;

}  // namespace

void FieldPoints::StaticInit() {
    g_basePoints[0] = Vec3{0, 0, kHomeZ};
    g_basePoints[1] = Vec3{kHomeZ, 0, 0};
    g_basePoints[2] = Vec3{0, 0, -kHomeZ};
    g_basePoints[3] = Vec3{-kHomeZ, 0, 0};
    // Home again, so that a base path can run from 0 to 4 without wrapping round.
    g_basePoints[4] = Vec3{0, 0, kHomeZ};
    g_basePoints[5] = Vec3{0, 0, 3.1396f};

    // Runner points at first, second and third lie 1 to 1.6 ft off the base points, outward and on
    // the side of the next base.
    g_baserunnerPositions[0] = Vec3{0, 0, kHomeZ};
    g_baserunnerPositions[1] = Vec3{63.4569f, 0, -1.37f};
    g_baserunnerPositions[2] = Vec3{-1.018f, 0, -63.376f};
    g_baserunnerPositions[3] = Vec3{-63.637f, 0, 1.069f};
    g_baserunnerPositions[4] = Vec3{0, 0, kHomeZ};

    for (int d = 0; d < 6; ++d) {
        for (int s = 0; s < 6; ++s) {
            for (int k = 0; k < 4; ++k) {
                g_infieldTable[d][s][k] = Ground(kInfield[d][s][k]);
            }
        }
    }
    for (int d = 0; d < 3; ++d) {
        for (int s = 0; s < 3; ++s) {
            for (int k = 0; k < 3; ++k) {
                g_outfieldTable[d][s][k] = Ground(kOutfield[d][s][k]);
            }
        }
    }
    // Set 1 repeats its single row for all eight situations, so both sets are indexed the same
    // way.
    for (int situation = 0; situation < 8; ++situation) {
        for (int u = 0; u < 4; ++u) {
            g_umpireSpots[0][situation][u] = Ground(kUmpireSet0[kUmpireSet0Row[situation]][u]);
            g_umpireSpots[1][situation][u] = Ground(kUmpireSet1[u]);
        }
    }
    for (int set = 0; set < 2; ++set) {
        g_coachSpots[set][0] = Vec3{72.5f, 0, 15};
        g_coachSpots[set][1] = Vec3{-72.5f, 0, 15};
    }
    // Build reads the alignment and the hold, so both are cleared before the two calls below. The
    // default facings are not touched here; HoldClear restores entry 2.
    std::memset(FieldSpots::alignment, 0, sizeof(FieldSpots::alignment));
    FieldSpots::holdPoint = Vec3{0, 0, 0};
    FieldSpots::holdOn = 0;
    FieldSpots::Build(0);
    FieldSpots::Build(1);
}

// ---- FieldSpots -------------------------------------------------------------------------

void FieldSpots::Build(int side) {
    // The four values index the tables unchecked: infield depth and shift must be 0 to 5, outfield
    // depth and shift 0 to 2.
    const int32_t* a = alignment[side];
    Vec3* s = spots[side];
    // Slots 0 and 1 do not depend on the alignment: one is at the rubber, the other about 8 ft
    // behind the plate point.
    s[0] = Vec3{0, 0, 3.14f};
    s[1] = Vec3{0, 0, 70.83f};
    // The infield entry is first, second, short, third; slots are 2, 3, 5, 4.
    const Vec3* in = g_infieldTable[a[0]][a[1]];
    // With depth 5 and shift 4 the entry is (50, 5), (50, -45), (-15, -70), (-40, -5): slot 5 gets
    // (-15, -70) and slot 4 gets (-40, -5).
    s[2] = in[0];
    s[3] = in[1];
    s[5] = in[2];
    s[4] = in[3];
    const Vec3* out = g_outfieldTable[a[2]][a[3]];
    s[6] = out[0];
    s[7] = out[1];
    s[8] = out[2];
    // Comes after the table copy, which would otherwise overwrite the held point. The hold has no
    // side of its own: building either side while it is on moves that side's slot 2.
    if (holdOn) {
        s[2] = holdPoint;
    }
}

// Leaves the hold as it is, so a hold that is on still shows in slot 2 of both rebuilt sides.
void FieldSpots::Reset() {
    for (int side = 0; side < 2; ++side) {
        for (int k = 0; k < 4; ++k) {
            alignment[side][k] = 0;
        }
        Build(side);
    }
}

// Does not rebuild: slot 2 keeps the held point until the side's next Build.
void FieldSpots::HoldClear() {
    holdPoint = Vec3{0, 0, 0};
    g_defaultFacings[2] = -45.0f;
    holdOn = 0;
}

// The old hold is cleared before the new point is read, so the point must not be holdPoint itself,
// which would by then be zero. A null point leaves the hold off and the angle unused.
void FieldSpots::HoldSet(int side, const Vec3* point, float angle) {
    HoldClear();
    if (point) {
        holdPoint = *point;
        g_defaultFacings[2] = angle;
        holdOn = 1;
    }
    // Runs with or without a point, so a null one sends this side's first baseman back to his
    // alignment spot.
    Build(side);
}

int FieldSpots::InfieldDepthGet(int side) { return alignment[side][0]; }
int FieldSpots::InfieldShiftGet(int side) { return alignment[side][1]; }
int FieldSpots::OutfieldDepthGet(int side) { return alignment[side][2]; }
int FieldSpots::OutfieldShiftGet(int side) { return alignment[side][3]; }
// The setters store the index without a range check or a rebuild; set as many as needed, then call
// Build once for the side.
void FieldSpots::InfieldDepthSet(int side, int index) { alignment[side][0] = index; }
void FieldSpots::InfieldShiftSet(int side, int index) { alignment[side][1] = index; }
void FieldSpots::OutfieldDepthSet(int side, int index) { alignment[side][2] = index; }
void FieldSpots::OutfieldShiftSet(int side, int index) { alignment[side][3] = index; }

// ---- PosInfo ---------------------------------------------------------------------------

int PosInfo::Load(int n) {
    File* file = File::Open(kFileName, "r");
    if (!file) {
        std::printf("ERROR -> %s not opened!\n", kFileName);
        // Returns before LoadFrom, so the stadium record stays as it was.
        return 0;
    }
    return LoadFrom(file, kFileName, n);
}

namespace {

// Where a record's coordinates can be: finite and within 1,000 ft of home plate.
bool OnTheGrounds(const float* v, int count) {
    // The finite test is needed for NaN, which compares false with everything and would pass the
    // limit. Each coordinate is tested by itself, and exactly 1,000 passes.
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(v[i]) || std::fabs(v[i]) > 1000.0f) return false;
    return true;
}

}  // namespace

int PosInfo::LoadFrom(File* file, const char* name, int n) {
    // The records are read into a table of 36 and one more byte, so that a longer file
    // shows: at most 7,201 bytes.
    static uint8_t records[kRecordsMax * kRecordSize + 1];
    // The buffer is static and still holds the last call's bytes.
    std::memset(records, 0, sizeof(records));
    const int bytes = File::Read(records, 1, static_cast<int>(sizeof(records)), file);
    // Closed before the checks, so no return below leaves the file open.
    File::Close(file);
    const int read = bytes / kRecordSize;
    // Zeroed before the first check, so each refusal leaves zeros and not an earlier stadium's
    // record.
    std::memset(&stadium, 0, sizeof(stadium));
    // A file that cannot be right is refused as a whole, with what is wrong with it; the
    // match then goes on with the zero record, as with no record for the stadium.
    if (bytes > kRecordsMax * kRecordSize) {
        // Tested first, because a 37-record file is cut at 7,201 bytes and would otherwise be
        // reported as a broken record (7,201 % 200 = 1).
        std::printf("ERROR -> %s holds more than %d records: not a position file!\n", name, kRecordsMax);
        return 0;
    }
    // 300 bytes are refused even for stadium 0, whose record is whole. Under 200 bytes there is no
    // record, and the next check reports that.
    if (bytes % kRecordSize != 0 && read >= 1) {
        std::printf("ERROR -> %s is %d bytes, not a whole number of %d-byte records!\n", name, bytes, kRecordSize);
        return 0;
    }
    // Also keeps n within the records read, before it is used as an offset below.
    if (read < 1 || n < 0 || n >= read) {
        std::printf("ERROR -> No data found in %s!\n", name);
        return 0;
    }
    PosInfoRecord record;
    // Copied as raw bytes, so the floats come out right on a little-endian machine.
    std::memcpy(&record, records + n * kRecordSize, sizeof(record));
    // A record of zeros puts every spot on the plate: what a zeroed copy of the file holds.
    bool zeros = true;
    // Needs its own test, since zeros are finite and near the origin and would pass OnTheGrounds.
    for (int i = 0; i < kRecordSize && zeros; ++i) zeros = records[n * kRecordSize + i] == 0;
    if (zeros) {
        std::printf("ERROR -> %s: stadium %d's record is all zeros!\n", name, n);
        return 0;
    }
    // The unused fields are not checked, so odd values there do not refuse a record.
    const struct {
        const char* what;
        const float* v;
        int count;
    } used[] = {{"home dugout", record.homeDugout, 6},
                {"away dugout", record.awayDugout, 6},
                {"home waiting point", record.homeWaiting, 3},
                {"away waiting point", record.awayWaiting, 3}};
    for (const auto& u : used) {
        if (!OnTheGrounds(u.v, u.count)) {
            std::printf("ERROR -> %s: stadium %d's %s is not on the grounds!\n", name, n, u.what);
            return 0;
        }
    }
    stadium = record;
    return 1;
}

void PosInfo::LinesCompute() {
    // Home is entry 4 at both ends, so the pairs are 4-1, 1-2, 2-3 and 3-4.
    static const int kLine[5] = {4, 1, 2, 3, 4};
    for (int i = 0; i < 4; ++i) {
        const Vec3& a = g_basePoints[kLine[i]];
        const Vec3& b = g_basePoints[kLine[i + 1]];
        // up x (end - start)
        const Vec3 d{b.x - a.x, b.y - a.y, b.z - a.z};
        // Points into the diamond: home to first is (62.757, 0, -62.757), which gives (-62.757, 0,
        // -62.757), or (-0.7071, 0, -0.7071) at unit length.
        Vec3 n{d.z, 0.0f, -d.x};
        const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // Two equal base points would give length 0; the normal then stays zero instead of
        // dividing by it.
        if (len > 0.0f) {
            n = Vec3{n.x / len, n.y / len, n.z / len};
        }
        g_baseLineNormals[i] = n;
    }
    plat::DebugPrint("0 = (%f %f %f)\n", g_baseLineNormals[0].x, g_baseLineNormals[0].y, g_baseLineNormals[0].z);
    // Reset builds while a hold may still be on, so slot 2 can keep the held point after
    // HoldClear, until the next Build.
    FieldSpots::Reset();
    FieldSpots::HoldClear();
}
