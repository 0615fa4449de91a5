/*
 * Checks the field tables, the composed fielder spots, the first-base hold, the base-line normals
 * and the loading of the stadium record. The code under test keeps its state in globals, so the
 * fixture puts the tables, alignment, hold and record back before each test. The spot tests change
 * an index or the hold and look at the spots before and after a Build, to pin down when a change
 * shows. The record tests feed LoadFrom files made in memory and compare the stored bytes and the
 * printed message.
 */
#include "sim/field_spots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/file.h"
#include "tools/posinfo_writer.h"

namespace {

// The checks are non-fatal, so one wrong point reports each coordinate that differs.
void ExpectPoint(const Vec3& p, float x, float y, float z) {
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
    EXPECT_FLOAT_EQ(p.z, z);
}

class FieldSpotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The file layer hands out its records once its engine hook is installed; no disc.
        File::RemoveEngineHooks(nullptr, 0, 0);
        // A failed assertion in SetUp makes the framework skip the test body, though TearDown
        // still runs.
        ASSERT_EQ(File::Init("/ZOR2002.WAD", "cdrom0:"), 1);
        // Already ran before main; running it again undoes the alignment and the hold an earlier
        // test left.
        FieldPoints::StaticInit();
        // StaticInit does not write the facings, so this is what brings entry 2 back to -45 after
        // a hold test. It comes before Reset so that the rebuild sees no hold.
        FieldSpots::HoldClear();
        FieldSpots::Reset();
        // The stadium record is outside StaticInit's reach and needs its own clearing.
        std::memset(&PosInfo::stadium, 0, sizeof(PosInfo::stadium));
    }
    void TearDown() override { File::RemoveEngineHooks(nullptr, 0, 0); }
};

TEST_F(FieldSpotsTest, StaticTables) {
    ExpectPoint(g_basePoints[0], 0, 0, 62.757f);
    ExpectPoint(g_basePoints[1], 62.757f, 0, 0);
    ExpectPoint(g_basePoints[3], -62.757f, 0, 0);
    ExpectPoint(g_basePoints[5], 0, 0, 3.1396f);
    ExpectPoint(g_baserunnerPositions[2], -1.018f, 0, -63.376f);
    // Entry 2 is -45 here because no hold is on.
    const float facings[10] = {0, 180, -45, -22, 45, 22, 30, 0, -30, 0};
    for (int i = 0; i < 10; ++i) {
        EXPECT_FLOAT_EQ(g_defaultFacings[i], facings[i]) << i;
    }
    // Umpires: situations 1 and 3 share a row, as do 2 and 4 and 5 to 7; set 1 is one row.
    struct Case {
        int set, situation, umpire;
        float x, z;
    } cases[] = {
        {0, 0, 2, 5, -100}, {0, 1, 1, 68.125f, -12}, {0, 3, 1, 68.125f, -12}, {0, 2, 1, 75, -12},
        {0, 4, 1, 75, -12}, {0, 7, 1, 95, -32},     {0, 6, 2, -6, -49},       {0, 5, 0, 0, 74},
        {1, 0, 0, 0, 70},   {1, 6, 3, -68.125f, -12},
    };
    // The case {0, 7, 1, 95, -32} goes through row 3 of set 0, umpire 1.
    for (const Case& k : cases) {
        ExpectPoint(g_umpireSpots[k.set][k.situation][k.umpire], k.x, 0, k.z);
    }
    // One coach from each set: the two sets hold the same pair of spots, mirrored in x.
    ExpectPoint(g_coachSpots[1][0], 72.5f, 0, 15);
    ExpectPoint(g_coachSpots[0][1], -72.5f, 0, 15);
}

TEST_F(FieldSpotsTest, DefaultSpotsFromTheAlignment) {
    for (int side = 0; side < 2; ++side) {
        ExpectPoint(FieldSpots::spots[side][0], 0, 0, 3.14f);
        ExpectPoint(FieldSpots::spots[side][1], 0, 0, 70.83f);
        // Alignment 0, 0, 0, 0. The corner men are not mirror images at this depth (72 against
        // -65), so swapped slots would show.
        ExpectPoint(FieldSpots::spots[side][2], 72, 0, -29.5f);
        ExpectPoint(FieldSpots::spots[side][4], -65, 0, -25.5f);
        ExpectPoint(FieldSpots::spots[side][7], 0, 0, -250);
    }
    // Double-play depth: setting does not rebuild; Build does, for that side only.
    FieldSpots::InfieldDepthSet(0, 1);
    EXPECT_EQ(FieldSpots::InfieldDepthGet(0), 1);
    // Still the spot of depth 0, shift 0.
    ExpectPoint(FieldSpots::spots[0][3], 50, 0, -80);
    FieldSpots::Build(0);
    // Now from depth 1, shift 0: (35, -70) for slot 3 and (-35, -70) for slot 5.
    ExpectPoint(FieldSpots::spots[0][3], 35, 0, -70);
    ExpectPoint(FieldSpots::spots[0][5], -35, 0, -70);
    // Side 1 has its own alignment row and was not built, so it stays at depth 0.
    ExpectPoint(FieldSpots::spots[1][3], 50, 0, -80);
    // A shifted outfield, and the infield entry's order into slots 2, 3, 5, 4.
    FieldSpots::InfieldDepthSet(1, 5);
    FieldSpots::InfieldShiftSet(1, 4);
    FieldSpots::OutfieldDepthSet(1, 2);
    FieldSpots::OutfieldShiftSet(1, 2);
    FieldSpots::Build(1);
    // The infield entry for depth 5, shift 4 is (50, 5), (50, -45), (-15, -70), (-40, -5), with
    // four different points, so a wrong slot order cannot pass.
    ExpectPoint(FieldSpots::spots[1][2], 50, 0, 5);
    ExpectPoint(FieldSpots::spots[1][3], 50, 0, -45);
    ExpectPoint(FieldSpots::spots[1][5], -15, 0, -70);
    ExpectPoint(FieldSpots::spots[1][4], -40, 0, -5);
    // Outfield depth 2, shift 2, middle entry. Its z of -275.5 differs from the -275 of shift 1,
    // which tells the two apart.
    ExpectPoint(FieldSpots::spots[1][7], 50, 0, -275.5f);
    EXPECT_EQ(FieldSpots::OutfieldShiftGet(1), 2);
    FieldSpots::Reset();
    EXPECT_EQ(FieldSpots::InfieldShiftGet(1), 0);
    // Reset rebuilds by itself; no Build call is needed after it.
    ExpectPoint(FieldSpots::spots[1][2], 72, 0, -29.5f);
}

TEST_F(FieldSpotsTest, FirstBaseHold) {
    const Vec3 cover{61.0f, 0, -1.0f};
    // Sets and builds in one call, so the held point shows at once.
    FieldSpots::HoldSet(0, &cover, -85.531f);
    ExpectPoint(FieldSpots::spots[0][2], 61, 0, -1);
    ExpectPoint(FieldSpots::spots[1][2], 72, 0, -29.5f);  // the other side is not rebuilt
    // The facings have no side: this one entry serves both.
    EXPECT_FLOAT_EQ(g_defaultFacings[2], -85.531f);
    FieldSpots::HoldClear();
    EXPECT_FLOAT_EQ(g_defaultFacings[2], -45.0f);
    ExpectPoint(FieldSpots::spots[0][2], 61, 0, -1);  // until the next Build
    FieldSpots::Build(0);
    ExpectPoint(FieldSpots::spots[0][2], 72, 0, -29.5f);
    // The angle of 10 is dropped with the missing point, so the facing below stays at -45.
    FieldSpots::HoldSet(0, nullptr, 10.0f);  // no point: just cleared
    EXPECT_EQ(FieldSpots::holdOn, 0);
    EXPECT_FLOAT_EQ(g_defaultFacings[2], -45.0f);
}

TEST_F(FieldSpotsTest, LinesComputePrintsTheFirstNormalAndResets) {
    // Not built here; HoldSet below builds side 0 with it. LinesCompute must bring it back to 0.
    FieldSpots::InfieldDepthSet(0, 3);
    const Vec3 cover{61.0f, 0, -1.0f};
    FieldSpots::HoldSet(0, &cover, -80.0f);
    testing::internal::CaptureStdout();
    PosInfo::LinesCompute();
    // Home to first runs (62.757, 0, -62.757); turned to (z, 0, -x) and divided by its length of
    // about 88.75, both parts become -0.707107. The exact match also fixes the format and that
    // nothing else is printed.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "0 = (-0.707107 0.000000 -0.707107)\n");
    // Second to third runs (-62.757, 0, 62.757), so both parts are positive: this normal too
    // points into the diamond.
    EXPECT_NEAR(g_baseLineNormals[2].x, 0.707107f, 1e-6f);  // second -> third
    EXPECT_NEAR(g_baseLineNormals[2].z, 0.707107f, 1e-6f);
    EXPECT_EQ(FieldSpots::InfieldDepthGet(0), 0);
    EXPECT_EQ(FieldSpots::holdOn, 0);
    ExpectPoint(FieldSpots::spots[0][2], 61, 0, -1);  // rebuilt before the hold was cleared
}

// Puts the four bytes together low byte first, so the value read does not depend on the machine's
// byte order. The vector must hold at least offset + 4 bytes.
float FloatAt(const std::vector<uint8_t>& b, int offset) {
    uint32_t bits = static_cast<uint32_t>(b[offset]) | static_cast<uint32_t>(b[offset + 1]) << 8 |
                    static_cast<uint32_t>(b[offset + 2]) << 16 | static_cast<uint32_t>(b[offset + 3]) << 24;
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

TEST_F(FieldSpotsTest, PosInfoRecordsFromTheWriter) {
    const std::vector<uint8_t> file = posinfo::FileMake(posinfo::kStadiumCount);
    // 7,200 bytes is the largest file LoadFrom accepts, so the last record, 35, tests the upper
    // end.
    ASSERT_EQ(file.size(), 36u * 200u);
    // Every stadium's record lands whole in the stadium record.
    for (int n : {0, 5, 35}) {
        // Opened again for each stadium, because LoadFrom closes the file it is given.
        File* f = File::OpenMemory(file.data(), static_cast<int>(file.size()));
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(PosInfo::LoadFrom(f, PosInfo::kFileName, n), 1);
        // Compares the whole 200 bytes, the unused fields included.
        EXPECT_EQ(std::memcmp(&PosInfo::stadium, file.data() + n * 200, 200), 0);
        EXPECT_FLOAT_EQ(PosInfo::stadium.homeDugout[0], FloatAt(file, n * 200 + 32));
        // Offset 148 is the third float of the waiting point at 140: 140 + 2 x 4.
        EXPECT_FLOAT_EQ(PosInfo::stadium.awayWaiting[2], FloatAt(file, n * 200 + 148));
    }
    // The home dugout lies on the first-base side, the away one on the third-base side.
    EXPECT_GT(PosInfo::stadium.homeDugout[0], 60.0f);
    // These two look at the record the loop loaded last, stadium 35.
    EXPECT_LT(PosInfo::stadium.awayDugout[0], -60.0f);
}

TEST_F(FieldSpotsTest, PosInfoFailuresKeepTheZeroRecord) {
    const std::vector<uint8_t> one = posinfo::FileMake(1);
    std::vector<uint8_t> many = posinfo::FileMake(posinfo::kStadiumCount);
    many.resize(many.size() + 200);  // a 37th record
    // Makes a copy of the one good record with a single float replaced. Offset 36 is
    // homeDugout[1], 92 is awayDugout[3], the x of corner B, and 148 is awayWaiting[2].
    auto withFloat = [&](int offset, float v) {
        std::vector<uint8_t> bytes = one;
        std::memcpy(bytes.data() + offset, &v, 4);
        return bytes;
    };
    const std::string none = "ERROR -> No data found in data/stadiums/PosInfo.bin!\n";
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        // Can be less than the vector holds: 300 bytes of the long file give one whole record and
        // 100 bytes of the next.
        int size;  // bytes of the file offered
        int stadium;
        std::string message;  // empty: loaded
    } cases[] = {
        {"one record, stadium 0", one, 200, 0, ""},
        {"one record, stadium 1", one, 200, 1, none},  // no record for it
        {"short file", one, 199, 0, none},
        {"empty file", one, 0, 0, none},
        {"negative stadium", one, 200, -1, none},
        {"a record and a part", many, 300, 0,
         "ERROR -> data/stadiums/PosInfo.bin is 300 bytes, not a whole number of 200-byte records!\n"},
        {"37 records", many, int(many.size()), 0,
         "ERROR -> data/stadiums/PosInfo.bin holds more than 36 records: not a position file!\n"},
        {"dugout not a number", withFloat(36, std::nanf("")), 200, 0,
         "ERROR -> data/stadiums/PosInfo.bin: stadium 0's home dugout is not on the grounds!\n"},
        {"dugout far away", withFloat(92, -1.0e6f), 200, 0,
         "ERROR -> data/stadiums/PosInfo.bin: stadium 0's away dugout is not on the grounds!\n"},
        {"waiting point infinite", withFloat(148, INFINITY), 200, 0,
         "ERROR -> data/stadiums/PosInfo.bin: stadium 0's away waiting point is not on the grounds!\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Without this the record would still be zero from SetUp, and a refusal that forgot to
        // clear it would pass.
        PosInfo::stadium.homeWaiting[0] = 123.0f;  // left over from an earlier load
        File* f = File::OpenMemory(k.file.data(), k.size);
        ASSERT_NE(f, nullptr);
        testing::internal::CaptureStdout();
        EXPECT_EQ(PosInfo::LoadFrom(f, "data/stadiums/PosInfo.bin", k.stadium), k.message.empty() ? 1 : 0);
        const std::string out = testing::internal::GetCapturedStdout();
        // An exact match: a refusal prints its one message and nothing more, and a successful load
        // prints nothing.
        EXPECT_EQ(out, k.message);
        if (k.message.empty()) {
            EXPECT_EQ(std::memcmp(&PosInfo::stadium, k.file.data(), 200), 0);
        } else {
            const PosInfoRecord zero{};
            // The record is 50 floats without padding, so comparing raw bytes is exact.
            EXPECT_EQ(std::memcmp(&PosInfo::stadium, &zero, 200), 0);
        }
    }
}

TEST_F(FieldSpotsTest, PosInfoMissingFile) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(PosInfo::Load(0), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    // Searches for the message instead of comparing the whole output, so other lines printed while
    // opening the file do not matter.
    EXPECT_NE(out.find("ERROR -> data/stadiums/PosInfo.bin not opened!\n"), std::string::npos);
}

}  // namespace
