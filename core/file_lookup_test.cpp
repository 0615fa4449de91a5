/*
 * Checks the offset-table look-ups on well-formed and lying tables, then the loader's refusals.
 * Table builds each image in memory, so the look-up tests need no disc. Both look-ups run on the
 * same images, because they differ in which word they use and in whether they print.
 */
#include "core/file_lookup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// An offset table: count, then {relative start, offset} per entry, then data.
std::vector<unsigned char> Table(uint32_t count, const std::vector<std::pair<uint32_t, uint32_t>>& entries,
                                 size_t dataBytes) {
    std::vector<unsigned char> t;
    auto word = [&t](uint32_t v) {
        // Low byte first, the order in which the look-ups assemble their words.
        for (int i = 0; i < 4; ++i) t.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    word(count);
    for (auto [start, offset] : entries) {
        word(start);
        word(offset);
    }
    t.resize(t.size() + dataBytes, 0xAB);
    return t;
}

// Entry 0 is {8, 28}: its block lies at 28 and its following section at 8 + 28 = 36. Index 3
// equals the count and -1 precedes the table, so each gets its own message.
TEST(FileLookup, BlocksOfAnOffsetTable) {
    // Three entries, 28 bytes of header, 40 bytes of data: 68 bytes.
    std::vector<unsigned char> t = Table(3, {{8, 28}, {4, 36}, {0, 60}}, 40);
    const int size = static_cast<int>(t.size());
    unsigned char* base = t.data();
    struct Case {
        int index;
        void* pointer;  // GetBinDataPointer
        void* entry;    // BinData_Entry
        const char* message;
    } cases[] = {
        {0, base + 28, base + 36, ""},
        {1, base + 36, base + 40, ""},
        {2, base + 60, base + 60, ""},
        {3, nullptr, nullptr, "GetBinDataPointer() - DataNum 3 >= NumBlocks 3\n"},
        {-1, nullptr, nullptr, "GetBinDataPointer() - DataNum -1 lies outside the table\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(GetBinDataPointer(c.index, base, size), c.pointer) << c.index;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        testing::internal::CaptureStdout();
        EXPECT_EQ(BinData_Entry(c.index, base, size), c.entry) << c.index;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // silent
    }
    EXPECT_EQ(BinData_Entry(0, nullptr, size), nullptr);
}

// One entry takes 4 + 8 = 12 bytes, so offset 12 is the first byte after the header. With 4 data
// bytes the table is 16 long: {100, 12} gives a valid block, but its section at 112 is refused. A
// claimed count of 500 still leaves room for one entry, so index 1 fails.
TEST(FileLookup, LyingTablesAreRefused) {
    struct Case {
        std::vector<unsigned char> table;
        int index;
        bool pointerOk, entryOk;
    } cases[] = {
        {Table(1, {{0, 1000}}, 4), 0, false, false},      // offset past the end
        {Table(1, {{100, 12}}, 4), 0, true, false},       // start + offset past the end
        {Table(1, {{0, 12}}, 0), 0, true, true},          // empty block right at the end
        {Table(500, {{0, 12}}, 4), 1, false, false},      // count larger than the entries present
        {Table(0xFFFFFFFF, {{0, 12}}, 4), 0, true, true}, // a huge count: only present entries
        {Table(0x80000000u, {{0, 12}}, 4), 5, false, false},
        {Table(1, {{0xFFFFFFFF, 0xFFFFFFFF}}, 4), 0, false, false},
    };
    for (Case& c : cases) {
        int size = static_cast<int>(c.table.size());
        testing::internal::CaptureStdout();
        EXPECT_EQ(GetBinDataPointer(c.index, c.table.data(), size) != nullptr, c.pointerOk);
        // The text is dropped, as only acceptance matters here; the call also ends the capture so
        // that the next case can start one.
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(BinData_Entry(c.index, c.table.data(), size) != nullptr, c.entryOk);
    }
    // Two bytes cannot hold the count word, so the table counts as having no entries.
    unsigned char tiny[2] = {1, 0};
    testing::internal::CaptureStdout();
    EXPECT_EQ(GetBinDataPointer(0, tiny, 2), nullptr);
    testing::internal::GetCapturedStdout();
}

// The assertion ends the process, so EXPECT_EXIT runs the call in a child and matches its exit
// code and standard error.
TEST(FileLookupDeathTest, MissingTableIsAnAssertion) {
    EXPECT_EXIT(GetBinDataPointer(0, nullptr, 0), ::testing::ExitedWithCode(1),
                "data.h - MY_ASSERT got a release mode assertion\n");
}

TEST(FileLookup, MissingFileLoadsNothing) {
    int size = -1;
    EXPECT_EQ(LoadFileFromArchive("data/no/such/file.bin", nullptr, 0, &size), nullptr);
    // The size starts at -1 to show that a failed load leaves it alone.
    EXPECT_EQ(size, -1);
    EXPECT_EQ(LoadFileFromArchive(nullptr, nullptr), nullptr);
}

}  // namespace
