/*
 * Writes the stadium position file to a temporary folder, reads it back and compares it with the
 * bytes built in memory, then checks that a failed write returns false with the path in its
 * message.
 */
#include "tools/posinfo_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(PosInfoWriterTest, WritesThirtySixRecordsThatReadBack) {
    const std::string path = testing::TempDir() + "/PosInfo.bin";
    std::string error;
    ASSERT_TRUE(posinfo::WriteFile(path, posinfo::kStadiumCount, &error)) << error;
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Larger than the 7200 bytes expected, so a file with trailing bytes raises the count instead
    // of being cut to fit.
    std::vector<uint8_t> back(8000);
    const size_t n = std::fread(back.data(), 1, back.size(), f);
    std::fclose(f);
    ASSERT_EQ(n, 36u * 200u);
    back.resize(n);
    EXPECT_EQ(back, posinfo::FileMake(posinfo::kStadiumCount));
    // Record 2's home waiting point at offset 128, little-endian floats.
    const std::vector<uint8_t> r = posinfo::RecordMake(2);
    // Record 2 starts at 2 * 200 = 400.
    EXPECT_EQ(std::memcmp(back.data() + 400, r.data(), 200), 0);
    float x;
    const uint32_t bits = r[128] | r[129] << 8 | r[130] << 16 | static_cast<uint32_t>(r[131]) << 24;
    std::memcpy(&x, &bits, 4);
    // For stadium 2, 80 + 2 % 5 + 6 = 88.
    EXPECT_FLOAT_EQ(x, 88.0f);
    // The fields the match does not read stay zero.
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(r[i], 0) << i;
    }
    std::remove(path.c_str());
}

TEST(PosInfoWriterTest, UnwritablePathIsReported) {
    std::string error;
    EXPECT_FALSE(posinfo::WriteFile("/nonexistent-dir/x/PosInfo.bin", 1, &error));
    EXPECT_NE(error.find("cannot write /nonexistent-dir/x/PosInfo.bin"), std::string::npos);
}

}  // namespace
